/*
 * Loads the search and viewer settings from the company's file into plain strings and writes part
 * of them back. Positions stay as text in memory: they are converted when asked for, so a
 * malformed one raises at the Get and not in Read. Read has to come before Save, because it
 * supplies the path as well as the values. The setters change memory alone; nothing reaches the
 * file until Save. Early-bound callers use the C++ methods, late-bound ones go by name through the
 * member table at the end.
 */
#include "lumarck/search/settings.h"

#include <array>
#include <utility>
#include <vector>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/variant.h"
#include "lumarck/cinifile.h"

namespace lumarck {
namespace {

// The two extension sections are read and never written here; the two window sections are both
// read and written.
constexpr std::string_view kCabecalhos = "Extensao Cabecalhos";
constexpr std::string_view kLinhas = "Extensao Linhas";
constexpr std::string_view kPesquisa = "Janela Pesquisa";
constexpr std::string_view kConsulta = "Janela Consulta";
constexpr std::int32_t kErroFicheiro = 75;  // path/file access error

// VB's Trim: spaces only.
std::string_view semBrancos(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The piece after the last ";" is kept even when empty, so n separators give n + 1 pieces:
// "1;2;3;4;" gives five, the last one empty, and "100;200" gives two. The pieces are views into
// `texto` and must not outlive it.
std::vector<std::string_view> campos(std::string_view texto) {
    std::vector<std::string_view> partes;
    for (auto fim = texto.find(';'); fim != std::string_view::npos; fim = texto.find(';')) {
        partes.push_back(texto.substr(0, fim));
        texto.remove_prefix(fim + 1);
    }
    partes.push_back(texto);
    return partes;
}

// Each value is given before the next one is converted, as the callers' by-reference arguments see it.
void lerCampos(std::string_view texto, const std::array<std::int32_t*, 4>& destinos) {
    if (semBrancos(texto).empty()) {
        for (auto* destino : destinos) *destino = -1;
        return;
    }
    const auto partes = campos(texto);
    // Four fields are wanted and pieces beyond the fourth are ignored, which is how the empty one
    // after a closing ";" passes. With "100;200;" the third piece exists but is empty, so the
    // conversion raises 13; with "100;200" it is missing and the subscript error 9 is raised.
    for (std::size_t i = 0; i < destinos.size(); ++i) {
        if (i >= partes.size()) automation::raise(automation::errSubscript);
        *destinos[i] = automation::CLng(automation::Variant(partes[i]));
    }
}

// Section and key are state held by `ini`, so both are set before the value is asked for.
std::string lerChave(cInifile& ini, std::string_view seccao, std::string_view chave) {
    ini.setSection(seccao);
    ini.setKey(chave);
    return ini.Value();
}

}  // namespace

std::string textoPosicao(const PosicaoJanela& p) {
    std::string texto;
    // The last value gets its ";" as well: -120, 0, 9000 and 6000 give "-120;0;9000;6000;".
    for (auto valor : {p.left, p.top, p.width, p.height}) texto += std::to_string(valor) + ";";
    return texto;
}

// When a field raises, the half-filled result is lost with the exception, whereas the Gets leave
// the earlier fields in the caller's variables.
PosicaoJanela lerPosicao(std::string_view texto) {
    PosicaoJanela p;
    lerCampos(texto, {&p.left, &p.top, &p.width, &p.height});
    return p;
}

// A name made of spaces counts as none; a tab would count as a name, since semBrancos strips
// spaces alone.
bool Settings::temNome(std::string_view nome) { return !semBrancos(nome).empty(); }

void Settings::Read(const std::string& fileSettings) {
    ficheiro_ = fileSettings;
    cInifile ini;
    ini.setPath(ficheiro_);
    const std::array<std::pair<std::string_view, std::string*>, 6> extensoes = {{
        {"CabCompras", &nomes_.cabCompras},
        {"CabVendas", &nomes_.cabVendas},
        {"CabStocks", &nomes_.cabStocks},
        {"LinCompras", &nomes_.linCompras},
        {"LinVendas", &nomes_.linVendas},
        {"LinStocks", &nomes_.linStocks},
    }};
    // The section depends on the position in the table: indexes 0 to 2 are header tables, 3 to 5
    // are line tables. A reordered or inserted entry would be looked up in the wrong section
    // unless the 3 moves with it.
    for (std::size_t i = 0; i < extensoes.size(); ++i)
        *extensoes[i].second = lerChave(ini, i < 3 ? kCabecalhos : kLinhas, extensoes[i].first);
    posicaoPesquisa_ = lerChave(ini, kPesquisa, "Posicao");
    posicaoConsulta_ = lerChave(ini, kConsulta, "Posicao");
    colunasCompras_ = lerChave(ini, kConsulta, "ColunasCompras");
    colunasVendas_ = lerChave(ini, kConsulta, "ColunasVendas");
    colunasStocks_ = lerChave(ini, kConsulta, "ColunasStocks");
}

void Settings::Save() {
    cInifile ini;
    ini.setPath(ficheiro_);
    // The order is the order of writing, and so decides which keys are already in the file when a
    // later one is refused.
    const std::array<std::tuple<std::string_view, std::string_view, const std::string*>, 5> chaves = {{
        {kPesquisa, "Posicao", &posicaoPesquisa_},
        {kConsulta, "Posicao", &posicaoConsulta_},
        {kConsulta, "ColunasCompras", &colunasCompras_},
        {kConsulta, "ColunasVendas", &colunasVendas_},
        {kConsulta, "ColunasStocks", &colunasStocks_},
    }};
    for (const auto& [seccao, chave, valor] : chaves) {
        ini.setSection(seccao);
        ini.setKey(chave);
        // setValue gets a copy, so the field stays as it was whatever the call does to its
        // argument.
        std::string texto = *valor;
        ini.setValue(texto);
        // Asked after each key, so the first refusal stops the loop and is not hidden by a later
        // success.
        if (!ini.Success())
            automation::raise(kErroFicheiro, "Não foi possível gravar as definições da pesquisa no ficheiro " +
                                                 ficheiro_);
    }
}

void Settings::WindowViewPositionSet(std::int32_t& left, std::int32_t& top, std::int32_t& width,
                                     std::int32_t& height) {
    posicaoConsulta_ = textoPosicao({left, top, width, height});
}

// The caller's own variables are filled directly, so after an error they hold a mix of new and old
// values.
void Settings::WindowViewPositionGet(std::int32_t& left, std::int32_t& top, std::int32_t& width,
                                     std::int32_t& height) {
    lerCampos(posicaoConsulta_, {&left, &top, &width, &height});
}

void Settings::WindowPesqPositionSet(std::int32_t& left, std::int32_t& top, std::int32_t& width,
                                     std::int32_t& height) {
    posicaoPesquisa_ = textoPosicao({left, top, width, height});
}

void Settings::WindowPesqPositionGet(std::int32_t& left, std::int32_t& top, std::int32_t& width,
                                     std::int32_t& height) {
    lerCampos(posicaoPesquisa_, {&left, &top, &width, &height});
}

// These parse the text on every call and can raise like the Gets; the setters below cannot leave a
// malformed text, as they build it from four numbers.
PosicaoJanela Settings::posicaoPesquisa() { return lerPosicao(posicaoPesquisa_); }
PosicaoJanela Settings::posicaoConsulta() { return lerPosicao(posicaoConsulta_); }
void Settings::setPosicaoPesquisa(const PosicaoJanela& posicao) { posicaoPesquisa_ = textoPosicao(posicao); }
void Settings::setPosicaoConsulta(const PosicaoJanela& posicao) { posicaoConsulta_ = textoPosicao(posicao); }

std::string Settings::colunasLinhas(AreaDocumento area) const {
    switch (area) {
        case AreaDocumento::Vendas: return colunasVendas_;
        case AreaDocumento::Compras: return colunasCompras_;
        case AreaDocumento::Stocks: return colunasStocks_;
    }
    // Reached by a number cast to the enum that matches none of the three areas.
    return {};
}

// An area outside the three changes nothing and raises nothing.
void Settings::setColunasLinhas(AreaDocumento area, std::string texto) {
    switch (area) {
        case AreaDocumento::Vendas: colunasVendas_ = std::move(texto); break;
        case AreaDocumento::Compras: colunasCompras_ = std::move(texto); break;
        case AreaDocumento::Stocks: colunasStocks_ = std::move(texto); break;
    }
}

// Built once, on the first call, and shared by all instances. The strings are the names late-bound
// callers use, so renaming a C++ method must leave them alone. The PosicaoJanela accessors, the
// by-area layout pair and ficheiro() are not listed and are reachable from C++ alone.
const automation::MemberTable<Settings>& Settings::members() {
    using S = Settings;
    static const auto tabela =
        automation::MemberTable<S>()
            .method("Read", &S::Read)
            .method("Save", &S::Save)
            .method("WindowViewPositionSet", &S::WindowViewPositionSet)
            .method("WindowViewPositionGet", &S::WindowViewPositionGet)
            .method("WindowPesqPositionSet", &S::WindowPesqPositionSet)
            .method("WindowPesqPositionGet", &S::WindowPesqPositionGet)
            .property("ColunasLinhasCompras", &S::ColunasLinhasCompras, &S::setColunasLinhasCompras)
            .property("ColunasLinhasVendas", &S::ColunasLinhasVendas, &S::setColunasLinhasVendas)
            .property("ColunasLinhasStocks", &S::ColunasLinhasStocks, &S::setColunasLinhasStocks)
            .property("DocTemExtensaoCabCompras", &S::DocTemExtensaoCabCompras, &S::setDocTemExtensaoCabCompras)
            .property("DocTemExtensaoCabVendas", &S::DocTemExtensaoCabVendas, &S::setDocTemExtensaoCabVendas)
            .property("DocTemExtensaoCabStocks", &S::DocTemExtensaoCabStocks, &S::setDocTemExtensaoCabStocks)
            .property("DocTemExtensaoLinCompras", &S::DocTemExtensaoLinCompras, &S::setDocTemExtensaoLinCompras)
            .property("DocTemExtensaoLinVendas", &S::DocTemExtensaoLinVendas, &S::setDocTemExtensaoLinVendas)
            .property("DocTemExtensaoLinStocks", &S::DocTemExtensaoLinStocks, &S::setDocTemExtensaoLinStocks)
            .property("DocNomeExtensaoCabCompras", &S::DocNomeExtensaoCabCompras, &S::setDocNomeExtensaoCabCompras)
            .property("DocNomeExtensaoCabVendas", &S::DocNomeExtensaoCabVendas, &S::setDocNomeExtensaoCabVendas)
            .property("DocNomeExtensaoCabStocks", &S::DocNomeExtensaoCabStocks, &S::setDocNomeExtensaoCabStocks)
            .property("DocNomeExtensaoLinCompras", &S::DocNomeExtensaoLinCompras, &S::setDocNomeExtensaoLinCompras)
            .property("DocNomeExtensaoLinVendas", &S::DocNomeExtensaoLinVendas, &S::setDocNomeExtensaoLinVendas)
            .property("DocNomeExtensaoLinStocks", &S::DocNomeExtensaoLinStocks, &S::setDocNomeExtensaoLinStocks);
    return tabela;
}

}  // namespace lumarck
