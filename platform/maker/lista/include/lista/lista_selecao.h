#pragma once
// The maker's selection list: a modal list of the rows of an SQL query, from which the user picks
// one row or several. The first column of the query is each row's key.
//
// For the interaction driver the window is "ListaSelecao"; its list is "lvwLista" (one row per
// record in the query's order, the key in column 0, so rows can be chosen by key text) and its
// buttons "cmdOk" and "cmdCancelar".
#include <ado/connection.h>
#include <automation/collection.h>
#include <automation/object.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace maker {

inline constexpr const char* kListaSelecaoClsid = "{00620955-2DCF-4189-A961-5B7A52443EA2}";
inline constexpr const char* kListaSelecaoProgId = "Ostrelim.ListaSelecao";

namespace lista_names {
inline constexpr const char* kWindow = "ListaSelecao";
inline constexpr const char* kList = "lvwLista";
inline constexpr const char* kOk = "cmdOk";
inline constexpr const char* kCancel = "cmdCancelar";
}  // namespace lista_names

// One column of the list, named after the query's field.
class ColunaLista : public automation::Dispatchable<ColunaLista> {
public:
    static constexpr float kLarguraPadrao = 1500;  // twips

    explicit ColunaLista(std::string titulo) : titulo_(std::move(titulo)) {}
    static const automation::MemberTable<ColunaLista>& members();
    std::string typeName() const override { return "ColunaLista"; }

    const std::string& titulo() const { return titulo_; }
    bool oculta() const { return oculta_; }
    void setOculta(bool oculta) { oculta_ = oculta; }
    float largura() const { return largura_; }  // twips
    void setLargura(float twips) { largura_ = twips; }

private:
    std::string titulo_;
    bool oculta_ = false;
    float largura_ = kLarguraPadrao;
};

// The columns, from 1.
class ColunasLista : public automation::Dispatchable<ColunasLista> {
public:
    static const automation::MemberTable<ColunasLista>& members();
    std::string typeName() const override { return "ColunasLista"; }

    int16_t count() const { return static_cast<int16_t>(colunas_.size()); }
    // Error 9 outside 1..count.
    const std::shared_ptr<ColunaLista>& item(int16_t index) const;
    void reset(const std::vector<std::string>& titulos);

private:
    std::vector<std::shared_ptr<ColunaLista>> colunas_;
};

class ListaSelecao : public automation::Dispatchable<ListaSelecao> {
public:
    ListaSelecao();
    static const automation::MemberTable<ListaSelecao>& members();
    std::string typeName() const override { return "ListaSelecao"; }

    const std::shared_ptr<ado::Connection>& ligacaoAdo() const { return ligacao_; }
    void setLigacaoAdo(std::shared_ptr<ado::Connection> ligacao) { ligacao_ = std::move(ligacao); }
    const std::string& sql() const { return sql_; }
    void setSql(std::string sql) { sql_ = std::move(sql); }
    const std::string& titulo() const { return titulo_; }
    void setTitulo(std::string titulo) { titulo_ = std::move(titulo); }
    int32_t larguraJanela() const { return larguraJanela_; }  // twips
    void setLarguraJanela(int32_t twips) { larguraJanela_ = twips; }
    bool selecaoMultipla() const { return selecaoMultipla_; }
    void setSelecaoMultipla(bool multipla) { selecaoMultipla_ = multipla; }

    // The keys (texts) of the rows chosen at the last Mostrar, in the list's order; empty after a cancel.
    const std::shared_ptr<automation::Collection>& selecionados() const { return selecionados_; }
    const std::shared_ptr<ColunasLista>& colunas() const { return colunas_; }

    // Runs the query on the connection (91 without one) and builds one column per field.
    void carregar();
    // Shows the list modally; answers the key of the first chosen row, "" when none.
    std::string mostrar();

    struct Linha {
        std::string chave;
        std::vector<std::string> textos;
    };
    const std::vector<Linha>& linhas() const { return linhas_; }

private:
    std::shared_ptr<ado::Connection> ligacao_;
    std::string sql_;
    std::string titulo_;
    int32_t larguraJanela_ = 6000;
    bool selecaoMultipla_ = false;
    std::shared_ptr<automation::Collection> selecionados_;
    std::shared_ptr<ColunasLista> colunas_;
    std::vector<Linha> linhas_;
};

}  // namespace maker
