/*
 * Builds a grid of search criteria, one row per table field, and turns what the user fills in into
 * the conditions of an SQL WHERE. construir lays out the columns and has to run before preencher,
 * which appends field rows without clearing earlier ones and groups them by table. While the user
 * edits, the grid's events pick the operators for the focused row's type, check and rewrite typed
 * values and lock parent rows. BuildWhere then reads the criteria straight back from the grid's
 * records, where the edits are held.
 */
#include "lumarck/search/grelha_criterios.h"

#include <array>
#include <string_view>

#include "ado/field.h"
#include "ado/recordset.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "controls/report_control.h"
#include "forms/msgbox.h"
#include "lumarck/search/operadores.h"

namespace lumarck::pesquisa {
namespace {

using automation::Variant;
using controls::ReportRecord;
using controls::ReportRecords;

constexpr std::string_view kCab = "DOCGCCAB";
constexpr std::string_view kLin = "DOCGCLIN";
constexpr std::string_view kCabExt = "U_ZUL_VNDCAB";
constexpr std::string_view kLinExt = "U_ZUL_VNDLIN";

// A plain text search: the name and ";" only have to occur somewhere in the list.
constexpr std::string_view kCabTopo = "TPDOC;NNUMDOC;DATA;SERIE;TERCEIRO;";
constexpr std::string_view kCabExtTopo = "CONTRAMARCA;";
constexpr std::string_view kLinTopo = "ARTIGO;DESCR;";
constexpr std::string_view kLinExtTopo =
    "ACABAMENTO;CATEGORIA;ALTERACAO;OBSPT;OBSIDIOMA;DATAENTREGA;COLIS;VOLUME;TRATAMENTO;CONTRAMARCA;"
    "INTRASTAT;ACABAMENTONOME;TRATAMENTONOME;";

constexpr std::string_view kOutrosCabecalho = "Outros campos do cabeçalho";
constexpr std::string_view kOutrosLinhas = "Outros campos das Linhas";

struct Titulo {
    std::string_view grelha;
    std::string_view mostrado;
};
// Matched against the whole caption, which carries the TABELA column title and the raw table name;
// if either changes, the entry here no longer matches and the raw caption is drawn.
constexpr std::array<Titulo, 4> kTitulosGrupos = {{
    {"TABELA: DOCGCCAB", "Cabeçalho do Documento"},
    {"TABELA: DOCGCLIN", "Linhas do Documento"},
    {"TABELA: U_ZUL_VNDLIN", "Caracteristicas do Produto"},
    {"TABELA: U_ZUL_VNDCAB", "Contramarca Cabeçalho"},
}};

struct DefColuna {
    std::string_view titulo;
    int largura;
    bool visivel;
};
// Positions are item indexes: itens adds its seven values in this same order. The hidden columns
// still carry the table, field name and type that the criteria are read from.
constexpr std::array<DefColuna, 7> kColunas = {{
    {"ID", 40, false},
    {"TABELA", 200, false},
    {"COLUNA", 400, false},
    {"", 80, true},
    {"", 100, true},
    {"", 150, true},
    {"", 150, false},
}};

constexpr std::int32_t kAdInteger = 3;

// Case-sensitive. With kCabTopo a field named DOC also counts as listed, because "DOC;" occurs
// inside "TPDOC;".
bool naLista(std::string_view lista, const std::string& nome) {
    return lista.find(nome + ";") != std::string_view::npos;
}

// The field name goes in twice: once for the hidden COLUNA item that feeds the SQL, once for the
// visible tree column. Operator and value start as empty strings, so an untouched row yields no
// condition.
void itens(ReportRecord& registo, std::string_view tabela, const std::string& coluna, Variant tipo) {
    registo.addItem(Variant(std::int32_t(0)));
    registo.addItem(Variant(std::string(tabela)));
    registo.addItem(Variant(coluna));
    registo.addItem(Variant(coluna));
    registo.addItem(Variant(std::string()));
    registo.addItem(Variant(std::string()));
    registo.addItem(std::move(tipo));
}

void criterio(ReportRecords& destino, std::string_view tabela, const CampoPesquisa& campo) {
    itens(destino.add(), tabela, campo.nome, Variant(campo.tipo));
}

// Top-level rows for the fields in `topo`, then, when `outros` is given, a parent row holding the rest.
void adicionar(ReportRecords& registos, std::string_view tabela, const CamposPesquisa& campos,
               std::string_view topo, std::string_view outros) {
    // Rows follow the order of the recordset's fields, not the order of the names in topo.
    for (const auto& campo : campos)
        if (naLista(topo, campo.nome)) criterio(registos, tabela, campo);
    // Without a parent title, fields outside topo get no row at all; this is how the extension
    // tables show just their listed fields.
    if (outros.empty()) return;
    auto& pai = registos.add();
    // The empty type marks the parent as no real field; its title sits where a column name would
    // be.
    itens(pai, tabela, std::string(outros), Variant(std::string()));
    for (const auto& campo : campos)
        if (!naLista(topo, campo.nome)) criterio(pai.childs(), tabela, campo);
}

std::string texto(const ReportRecord& registo, int item) { return automation::CStr(registo.item(item).value()); }

}  // namespace

// Reads field names and types only, without moving the recordset, and keeps the field order that
// the grid rows later follow.
CamposPesquisa camposDe(ado::Recordset& recordset) {
    CamposPesquisa campos;
    auto& fields = recordset.fields();
    for (long i = 0; i < fields.count(); ++i) {
        const auto field = fields.item(static_cast<std::size_t>(i));
        campos.push_back({field->name(), static_cast<std::int32_t>(field->type())});
    }
    return campos;
}

GrelhaCriterios::GrelhaCriterios(controls::ReportControl& grelha) : grelha_(grelha) {
    // The arguments are passed by reference because handlers answer through them: a new caption, a
    // corrected value or a cancel flag.
    eventos_ = grelha_.events().connect([this](std::string_view evento, automation::Args& args) {
        if (evento == "BeforeDrawRow") aoDesenhar(args);
        else if (evento == "FocusChanging") aoMudarFoco(args);
        else if (evento == "SelectionChanged") aoMudarSelecao();
        else if (evento == "ValueChanging") aoMudarValor(args);
        else if (evento == "ValueChanged") aoValorMudado(args);
        // InplaceButtonDown: the value cells are edited as text; the button does nothing.
    });
}

// The handler captures this, so it has to be disconnected before the object goes away.
GrelhaCriterios::~GrelhaCriterios() { eventos_.disconnect(); }

void GrelhaCriterios::construir() {
    grelha_.records().removeAll();
    grelha_.columns().removeAll();
    grelha_.paintManager().setCaptionFont("Segoe UI", 9);
    grelha_.paintManager().setTextFont("Verdana", 8);
    for (std::size_t i = 0; i < kColunas.size(); ++i) {
        const auto& def = kColunas[i];
        auto& coluna = grelha_.columns().add(static_cast<int>(i), std::string(def.titulo), def.largura, true);
        coluna.setVisible(def.visivel);
        coluna.setEditable(i == kOperador || i == kValor);
        if (i == kCampo) coluna.setTreeColumn(true);
        // The operator can only be picked from the constraint list; the value stays free text and
        // is checked by aoMudarValor.
        if (i == kOperador) {
            coluna.setAlignment(controls::Alignment::Left);
            coluna.editOptions().addComboButton();
            coluna.editOptions().setConstraintEdit(true);
        }
        if (i == kValor) coluna.editOptions().addExpandButton();
    }
    // Gives the column the comparison operators until a row is selected, as no type is known yet.
    listaOperadores(kAdInteger);
    grelha_.populate();
    grelha_.setVisible(true);
}

void GrelhaCriterios::preencher(const FontesCriterios& f) {
    auto& registos = grelha_.records();
    adicionar(registos, kCab, f.cabecalho, kCabTopo, kOutrosCabecalho);
    if (f.comCabecalhoExtensao) adicionar(registos, kCabExt, f.cabecalhoExtensao, kCabExtTopo, {});
    adicionar(registos, kLin, f.linhas, kLinTopo, kOutrosLinhas);
    if (f.comLinhasExtensao) adicionar(registos, kLinExt, f.linhasExtensao, kLinExtTopo, {});
    // Clearing first keeps a repeated call from grouping by the table column twice. Grouping uses
    // the raw table names; friendly titles replace them only during drawing.
    grelha_.groupsOrder().clear();
    auto& tabela = grelha_.columns().at(kTabela);
    tabela.setSortAscending(true);
    grelha_.groupsOrder().add(tabela);
    grelha_.populate();
}

Criterio GrelhaCriterios::criterioDe(const ReportRecord& registo) {
    Criterio c{texto(registo, kTabela), texto(registo, kColuna), texto(registo, kOperador), texto(registo, kValor), 0};
    const auto& tipo = registo.item(kTipo).value();
    // A parent row's type is an empty string, which has no number to convert, so the type stays 0.
    if (!automation::CStr(tipo).empty()) c.tipo = automation::CLng(tipo);
    return c;
}

// A parent contributes its children and never itself; only the top-level row's visibility is
// tested. If every condition is empty the result is a line break, not an empty string, so callers
// should test it with whereVazio.
std::string GrelhaCriterios::BuildWhere() const {
    return automation::withSource("BuildWhere", [&] {
        std::string where;
        for (const auto& registo : grelha_.records()) {
            if (!registo->visible()) continue;
            if (registo->hasChildren()) {
                for (const auto& filho : registo->childs()) juntarCondicao(where, BuildCriterio(criterioDe(*filho)));
            } else {
                juntarCondicao(where, BuildCriterio(criterioDe(*registo)));
            }
        }
        return where;
    });
}

void GrelhaCriterios::aoDesenhar(automation::Args& args) {
    // Column -1 marks the caption of a group row; ordinary cells are drawn unchanged.
    if (args.size() < 3 || automation::CLng(args[1]) != -1) return;
    // A copy, so the comparison still uses the original caption after args[2] is replaced.
    const std::string atual = automation::CStr(args[2]);
    for (const auto& t : kTitulosGrupos)
        if (t.grelha == atual) args[2] = Variant(std::string(t.mostrado));
}

// Sets the two cells of the row about to get focus: editable on a field row, locked on a parent.
// Group rows have no record and are skipped.
void GrelhaCriterios::aoMudarFoco(automation::Args& args) {
    const int indice = automation::CLng(args.at(0));
    if (indice < 0 || indice >= grelha_.rows().count()) return;
    auto* registo = grelha_.rows().at(indice).record();
    if (!registo) return;
    const bool editavel = !registo->hasChildren();
    registo->item(kOperador).setEditable(editavel);
    registo->item(kValor).setEditable(editavel);
}

// Reloads the shared operator list for the focused row's type, so moving from a text field to an
// integer one drops choices such as "começa com".
void GrelhaCriterios::aoMudarSelecao() {
    try {
        const auto* linha = grelha_.focusedRow();
        if (!linha || !linha->record() || linha->record()->hasChildren()) return;
        listaOperadores(automation::CInt(linha->record()->item(kTipo).value()));
    } catch (const automation::ComError&) {
        // A row without a type keeps the list it had.
    }
}

// The list belongs to the column: a type of neither group keeps the list built last.
void GrelhaCriterios::listaOperadores(std::int32_t tipo) {
    const auto lista = listaParaTipo(tipo);
    // Returns before the old constraints are removed, otherwise the column would be left with no
    // choices.
    if (lista == ListaOperadores::Nenhuma) return;
    auto& opcoes = grelha_.columns().at(kOperador).editOptions();
    opcoes.removeAllConstraints();
    for (const auto& o : operadores(lista)) opcoes.addConstraint(std::string(o.texto), Variant(o.codigo));
}

// Runs before the typed text is stored: args 1 is the column, 2 the new value, 3 the cancel flag.
// For a decimal field "12,5" is written back as "12.5".
void GrelhaCriterios::aoMudarValor(automation::Args& args) {
    try {
        if (automation::CLng(args.at(1)) != kValor) return;
        const auto* linha = grelha_.focusedRow();
        if (!linha || !linha->record()) return;
        const auto& registo = *linha->record();
        const auto resultado = verificarValor(texto(registo, kOperador), automation::CStr(args.at(2)),
                                              automation::CLng(registo.item(kTipo).value()));
        if (!resultado.aceite) {
            // A refusal has no message when no usable operator has been chosen; the edit is then
            // cancelled silently.
            if (!resultado.mensagem.empty())
                forms::MsgBox(resultado.mensagem, forms::vbExclamation, kTituloPesquisa);
            args.at(3) = Variant(true);
            return;
        }
        args.at(2) = Variant(resultado.valor);
    } catch (const automation::ComError&) {
        // An unreadable row takes the value as typed.
    }
}

// Choosing "any value" empties the value cell, so no leftover text stays beside an operator that
// ignores it. The redraw makes the cleared cell show.
void GrelhaCriterios::aoValorMudado(automation::Args& args) {
    if (automation::CLng(args.at(1)) != kOperador) return;
    auto* linha = grelha_.focusedRow();
    if (!linha || !linha->record()) return;
    if (texto(*linha->record(), kOperador) != kQualquerValor) return;
    linha->record()->item(kValor).setValue(Variant(std::string()));
    grelha_.redrawControl();
}

}  // namespace lumarck::pesquisa
