/*
 * Builds and fills the 15-column grid behind the map. construirColunas clears the grid and lays
 * out its columns, and preencherRegistos then walks a recordset and adds one record per row, so it
 * expects the columns to be there first. The items of a record are added in the order of the
 * columns, and that position is the only link between the two. During one fill a shared Formatacao
 * remembers article families and formatted texts, so rows that repeat a value don't repeat the
 * lookup or the formatting.
 */
#include "lumarck/mapa/grelha_mapa.h"

#include <automation/convert.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "controls/report_control.h"

namespace lumarck::mapa {
namespace {

using automation::Variant;

// Null and empty both become "", so CStr is reached only with a real value.
std::string textoOuVazio(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : automation::CStr(v); }

// Doubles each single quote for use inside an SQL text, as C0'01 becomes C0''01. The caller still
// has to put the outer quotes around the result.
std::string literal(std::string_view texto) {
    std::string out;
    for (char c : texto) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// ENCOMENDA is the order's type, number and year joined by "-".
std::vector<std::string> partes(const Variant& encomenda) {
    std::vector<std::string> out;
    const std::string texto = textoOuVazio(encomenda);
    std::size_t inicio = 0;
    // "ENC-15-2024" gives ENC and 15 here; the 2024 has no "-" after it and is left for the line
    // below the loop.
    for (std::size_t at; (at = texto.find('-', inicio)) != std::string::npos; inicio = at + 1)
        out.push_back(texto.substr(inicio, at - inicio));
    // Runs even when there is no "-", so the result has at least one element: the whole text, or
    // "" for a null order.
    out.push_back(texto.substr(inicio));
    return out;
}

// An order with fewer than three parts gives empty cells instead of reading past the end.
std::string parte(const std::vector<std::string>& p, std::size_t i) { return i < p.size() ? p[i] : std::string(); }

// The family ("Colecção") of each article, read once for all its lines.
class Familias {
public:
    Variant de(const Variant& artigo) {
        const std::string codigo = textoOuVazio(artigo);
        // One map search serves both cases: novo is true only when the code was not there yet, and
        // only then is the database read.
        auto [it, novo] = cache_.try_emplace(codigo);
        if (novo) it->second = ler(codigo);
        return it->second;
    }

private:
    // An article that isn't found gives an empty text, which de caches like any other family, so a
    // missing code is not queried again.
    static Variant ler(const std::string& codigo) {
        const auto rs = DalComandos::HlpDb_ArtigosGet("CODIGO='" + literal(codigo) + "' ", "");
        if (!rs || rs->recordCount() < 1) return std::string();
        rs->moveFirst();
        return rs->value("FAMILIA");
    }
    std::map<std::string, Variant> cache_;
};

// A value and its pattern always give the same text: the map's quantities and delivery dates repeat
// over many lines, so each distinct one is formatted once per fill.
class Formatos {
public:
    explicit Formatos(std::string_view padrao) : padrao_(padrao) {}

    std::string de(const Variant& v) {
        auto chave = chaveDe(v);
        if (!chave) return automation::Format(v, padrao_);
        auto [it, novo] = cache_.try_emplace(std::move(*chave));
        if (novo) it->second = automation::Format(v, padrao_);
        return it->second;
    }

private:
    // The kind is part of the key: the same number as another kind may show otherwise.
    using Chave = std::pair<automation::VarType, std::variant<double, std::string>>;
    // Gives no key for kinds other than text, number or date; de then formats those directly and
    // caches nothing.
    static std::optional<Chave> chaveDe(const Variant& v) {
        if (v.isString()) return Chave{v.type(), v.asString()};
        if (v.isNumber() || v.isDate()) return Chave{v.type(), automation::CDbl(v)};
        return std::nullopt;
    }

    // Only a view: the pattern's characters must outlive this object, as the string literals in
    // Formatacao do.
    std::string_view padrao_;
    std::map<Chave, std::string> cache_;
};

// Lives for a single fill, so the next one reads the families afresh. Each pattern needs its own
// Formatos because the cache key doesn't include the pattern.
struct Formatacao {
    Familias familias;
    Formatos quantidades{"###,##0"};
    Formatos datas{"yyyy-MM-dd"};
};

// Null and empty pass through unformatted, so a line without a date keeps an empty cell.
Variant formatado(const Variant& v, Formatos& formatos) {
    return v.isNull() || v.isEmpty() ? v : Variant(formatos.de(v));
}

// The order of the addItem calls is the column order of kColunasMapa; adding, removing or moving
// one means changing both.
void adicionarRegisto(controls::ReportControl& grelha, ado::Recordset& rs, Formatacao& f) {
    controls::ReportRecord& registo = grelha.records().add();
    const Variant quant = rs.value("QUANT");
    // The cell shows whole units; the item keeps the quantity itself for the export.
    controls::ReportRecordItem& quantidade = registo.addItem(quant);
    if (!quant.isNull() && !quant.isEmpty()) quantidade.setCaption(f.quantidades.de(quant));
    const Variant artigo = rs.value("ARTIGO");
    registo.addItem(artigo);
    registo.addItem(rs.value("DESCR"));
    registo.addItem(rs.value("OBSPT"));
    registo.addItem(rs.value("ACABAMENTONOME"));
    registo.addItem(rs.value("CATEGORIA"));
    const Variant encomenda = rs.value("ENCOMENDA");
    const auto chave = partes(encomenda);
    registo.addItem(encomenda);
    registo.addItem(parte(chave, 0));  // type
    registo.addItem(parte(chave, 2));  // under "Série": the year, as the map has always shown it
    registo.addItem(parte(chave, 1));  // number
    // The space is added even when the customer is null, so that cell then holds " " and not "".
    registo.addItem(textoOuVazio(rs.value("TERCEIRO")) + " ");
    registo.addItem(rs.value("NOME"));
    registo.addItem(formatado(rs.value("DATAENTREGA"), f.datas));
    registo.addItem(f.familias.de(artigo));
    registo.addItem(rs.value("TRATAMENTONOME"));
}

}  // namespace

void construirColunas(controls::ReportControl& grelha) {
    // Records are dropped along with the columns, so calling this again starts from an empty grid.
    // preencherRegistos itself only appends.
    grelha.records().removeAll();
    grelha.columns().removeAll();
    grelha.paintManager().setCaptionFont("Segoe UI", 9);
    grelha.paintManager().setTextFont("Verdana", 8);
    grelha.setAllowEdit(false);
    grelha.setMultipleSelection(true);
    for (int i = 0; i < static_cast<int>(kColunasMapa.size()); ++i) {
        const ColunaMapa& c = kColunasMapa[static_cast<std::size_t>(i)];
        // i is passed as the column's item index, which ties column i to the item added i-th in
        // adicionarRegisto.
        controls::ReportColumn& coluna = grelha.columns().add(i, std::string(c.titulo), c.largura, true);
        if (i == kColunaQuant) {
            coluna.setAlignment(controls::Alignment::Right);
            coluna.setHeaderAlignment(controls::Alignment::Right);
        }
        // Hidden rather than left out: its item still takes a place in each record, and the three
        // parts are shown in columns of their own.
        if (i == kColunaEncomenda) coluna.setVisible(false);
    }
}

void preencherRegistos(controls::ReportControl& grelha, const DalComandos::Recordset& linhas) {
    if (linhas && linhas->recordCount() > 0) {
        Formatacao formatacao;
        // Leaves the recordset at its end; a caller that wants to read it again must call
        // moveFirst.
        for (linhas->moveFirst(); !linhas->eof(); linhas->moveNext()) adicionarRegisto(grelha, *linhas, formatacao);
    }
    // Also runs for a null or empty recordset, so the grid is refreshed with no rows.
    grelha.populate();
}

}  // namespace lumarck::mapa
