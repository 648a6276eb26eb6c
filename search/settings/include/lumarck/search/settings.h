#pragma once
// What the document search and the document viewer remember between openings, and the names of
// the ERP extension tables they search and show: kept in four sections of the company's settings
// file, read by Read and written by Save (the window keys only; the table names are configuration).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "automation/object.h"

namespace lumarck {

// A window's place and size in twips, as the position text holds it.
struct PosicaoJanela {
    std::int32_t left = -1;
    std::int32_t top = -1;
    std::int32_t width = -1;
    std::int32_t height = -1;
    bool definida() const { return left != -1 && top != -1 && width != -1 && height != -1; }
};

// Document areas as the viewer names its lines-grid layouts: 1 sales, 2 purchases, 3 stock.
enum class AreaDocumento : std::int32_t { Vendas = 1, Compras = 2, Stocks = 3 };

class Settings : public automation::Dispatchable<Settings> {
public:
    static constexpr std::string_view kClsid = "{2F1AFA75-B3E2-4E70-97B9-FC76E8CF5526}";
    static constexpr std::string_view kProgId = "Lumarck.Settings";

    static const automation::MemberTable<Settings>& members();
    std::string typeName() const override { return "Settings"; }

    // Keeps the path and replaces every field from the file; a missing key reads as "".
    void Read(const std::string& fileSettings);
    // Writes the five window keys to the path of the last Read. A write the profile refuses
    // raises 75 naming the file; the keys written before it stay written.
    void Save();

    // Position texts: four signed integers each followed by ";". The Gets answer -1 four times for
    // a blank text, and otherwise raise as the conversion does (9 a missing field, 13 not a
    // number, 6 beyond a Long), the fields before the failing one already given.
    void WindowViewPositionSet(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height);
    void WindowViewPositionGet(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height);
    void WindowPesqPositionSet(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height);
    void WindowPesqPositionGet(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height);
    PosicaoJanela posicaoPesquisa();
    PosicaoJanela posicaoConsulta();
    void setPosicaoPesquisa(const PosicaoJanela& posicao);
    void setPosicaoConsulta(const PosicaoJanela& posicao);

    // The viewer's lines-grid layouts, stored unchanged.
    const std::string& ColunasLinhasCompras() const { return colunasCompras_; }
    void setColunasLinhasCompras(std::string& vData) { colunasCompras_ = vData; }
    const std::string& ColunasLinhasVendas() const { return colunasVendas_; }
    void setColunasLinhasVendas(std::string& vData) { colunasVendas_ = vData; }
    const std::string& ColunasLinhasStocks() const { return colunasStocks_; }
    void setColunasLinhasStocks(std::string& vData) { colunasStocks_ = vData; }
    // By area; "" for an area that is none of the three.
    std::string colunasLinhas(AreaDocumento area) const;
    void setColunasLinhas(AreaDocumento area, std::string texto);

    // Whether the area has that extension table: its name is not blank. The Lets only keep the
    // value given; nothing reads it.
    bool DocTemExtensaoCabCompras() const { return temNome(nomes_.cabCompras); }
    bool DocTemExtensaoCabVendas() const { return temNome(nomes_.cabVendas); }
    bool DocTemExtensaoCabStocks() const { return temNome(nomes_.cabStocks); }
    bool DocTemExtensaoLinCompras() const { return temNome(nomes_.linCompras); }
    bool DocTemExtensaoLinVendas() const { return temNome(nomes_.linVendas); }
    bool DocTemExtensaoLinStocks() const { return temNome(nomes_.linStocks); }
    void setDocTemExtensaoCabCompras(bool& vData) { flags_.cabCompras = vData; }
    void setDocTemExtensaoCabVendas(bool& vData) { flags_.cabVendas = vData; }
    void setDocTemExtensaoCabStocks(bool& vData) { flags_.cabStocks = vData; }
    void setDocTemExtensaoLinCompras(bool& vData) { flags_.linCompras = vData; }
    void setDocTemExtensaoLinVendas(bool& vData) { flags_.linVendas = vData; }
    void setDocTemExtensaoLinStocks(bool& vData) { flags_.linStocks = vData; }

    const std::string& DocNomeExtensaoCabCompras() const { return nomes_.cabCompras; }
    const std::string& DocNomeExtensaoCabVendas() const { return nomes_.cabVendas; }
    const std::string& DocNomeExtensaoCabStocks() const { return nomes_.cabStocks; }
    const std::string& DocNomeExtensaoLinCompras() const { return nomes_.linCompras; }
    const std::string& DocNomeExtensaoLinVendas() const { return nomes_.linVendas; }
    const std::string& DocNomeExtensaoLinStocks() const { return nomes_.linStocks; }
    void setDocNomeExtensaoCabCompras(std::string& vData) { nomes_.cabCompras = vData; }
    void setDocNomeExtensaoCabVendas(std::string& vData) { nomes_.cabVendas = vData; }
    void setDocNomeExtensaoCabStocks(std::string& vData) { nomes_.cabStocks = vData; }
    void setDocNomeExtensaoLinCompras(std::string& vData) { nomes_.linCompras = vData; }
    void setDocNomeExtensaoLinVendas(std::string& vData) { nomes_.linVendas = vData; }
    void setDocNomeExtensaoLinStocks(std::string& vData) { nomes_.linStocks = vData; }

    // The path the last Read was given.
    const std::string& ficheiro() const { return ficheiro_; }

private:
    template <class T>
    struct PorArea {
        T cabCompras{}, cabVendas{}, cabStocks{}, linCompras{}, linVendas{}, linStocks{};
    };
    static bool temNome(std::string_view nome);

    PorArea<bool> flags_;
    PorArea<std::string> nomes_;
    std::string ficheiro_;
    std::string posicaoConsulta_;
    std::string posicaoPesquisa_;
    std::string colunasCompras_;
    std::string colunasVendas_;
    std::string colunasStocks_;
};

using SettingsRef = std::shared_ptr<Settings>;

// The position text of four values: "1200;900;9000;6000;".
std::string textoPosicao(const PosicaoJanela& posicao);
// The four values of a position text, raising as the Gets do; -1 four times for a blank text.
PosicaoJanela lerPosicao(std::string_view texto);

}  // namespace lumarck
