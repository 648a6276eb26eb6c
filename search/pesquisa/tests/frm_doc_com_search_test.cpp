// The search window on a demo company of its own: the criteria grid, the operator lists, the
// value checks, a search through the buttons, and what closing writes.
#include "lumarck/search/frm_doc_com_search.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automation/paths.h"
#include "controls/geometry.h"
#include "controls/report_control.h"
#include "demo_session.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "forms/twips.h"
#include "lumarck/search/grelha_criterios.h"
#include "lumarck/search/lista_resultados.h"
#include "lumarck/search/uc_pesq_entre.h"
#include "profile/profile.h"

namespace lumarck {
namespace {

using controls::ReportControl;
using forms::WindowAction;

// Reads the file as raw bytes, without line end translation. A file that cannot be opened gives an
// empty text, so callers check that it exists first.
std::string conteudo(const std::filesystem::path& ficheiro) {
    std::ifstream in(ficheiro, std::ios::binary);
    std::ostringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// Drives the real window through scripted actions. A test opens it with abrir, sets criteria with
// condicao, clicks through agir, and compares listados with oraculo, which asks the database
// directly. Message boxes are answered from a queue filled beforehand and read back with caixas.
class FrmDocComSearchTest : public lumarck::testing::DemoSession {
protected:
    // The demo data comes first, then the driver session, which has to be active before a window
    // is opened.
    void SetUp() override {
        DemoSession::SetUp();
        sessao.emplace(driver().activate());
    }
    // The checks run while the session is still active: no action may have failed, and nothing may
    // be left pending. Then the order is the reverse of the setup: the form goes before the
    // session it was driven by, and the demo data it reads goes last.
    void TearDown() override {
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
        form.reset();
        sessao.reset();
        DemoSession::TearDown();
    }
    static forms::Interaction& driver() { return forms::Interaction::instance(); }

    // Writes to the settings file the form is given in abrir, so it has to be called before abrir
    // for an opening to see the value. The ASSERT leaves only this helper; the test itself
    // continues.
    void definir(std::string_view seccao, std::string_view chave, std::string_view valor) {
        ASSERT_TRUE(profile::writeString(files.settings, seccao, chave, valor));
    }
    // The default is an empty text, so a missing key and an empty value look the same to the
    // caller.
    std::string lerChave(std::string_view seccao, std::string_view chave) {
        return profile::readString(files.settings, seccao, chave, "", 4096);
    }

    // Creates the form only the first time; later calls run Editar on the same object, which is
    // how the tests reopen the window. A test that needs a newly built form resets the pointer
    // first.
    FrmDocComSearch& abrir() {
        if (!form) {
            form = std::make_unique<FrmDocComSearch>();
            form->load();
            // The settings path is given before Editar, since the opening takes the stored
            // position from that file.
            form->setFileSettings(files.settings.string());
        }
        form->Editar();
        return *form;
    }
    // Both grids are reached through the form, so a form must have been created before these are
    // called.
    ReportControl& criterios() { return form->criterios().grelha(); }
    ReportControl& resultados() { return form->resultados().grelha(); }
    template <class W>
    W& controlo(const char* nome) {
        // Looks the control up by its Qt object name among all descendants of the window, not just
        // its direct children.
        auto* w = form->window().findChild<W*>(nome);
        EXPECT_NE(w, nullptr) << nome;
        return *w;
    }
    // The actions run in the order given, against the window registered under this name.
    void agir(std::vector<WindowAction> acoes) { driver().perform("FrmDocComSearch", acoes); }

    // The shown row of a field: its record's column name (item 2).
    int linha(const std::string& coluna, const std::string& tabela = {}) {
        const auto& rows = criterios().rows();
        for (int i = 0; i < rows.count(); ++i) {
            // A row without a record, such as a group heading, has no items to compare and is
            // passed over.
            const auto* r = rows.at(i).record();
            if (r && automation::CStr(r->item(2).value()) == coluna &&
                (tabela.empty() || automation::CStr(r->item(1).value()) == tabela))
                return i;
        }
        // The failure is recorded and row 0 returned, so the test goes on and its later checks may
        // fail as a consequence.
        ADD_FAILURE() << "no row " << tabela << "." << coluna;
        return 0;
    }
    // The operator list belongs to the column, not to the row: it shows what the last focused row
    // left there. Select the row in question before reading it.
    std::vector<std::string> operadoresOferecidos() {
        std::vector<std::string> r;
        const auto& opcoes = criterios().columns().at(4).editOptions();
        for (int i = 0; i < opcoes.constraintCount(); ++i) r.push_back(opcoes.constraint(i).caption);
        return r;
    }
    // Gives the value as the grid stores it, after the check has converted it, which may differ
    // from what was typed.
    std::string valor(int row) { return automation::CStr(criterios().rows().at(row).record()->item(5).value()); }
    // The order matters. Selecting the row loads the operators for its type, the operator is then
    // chosen from that list, and only then is the value typed, because a value without an operator
    // is refused. For a child field the parent must be expanded beforehand.
    void condicao(const std::string& coluna, const std::string& operador, const std::string& texto,
                  const std::string& tabela = {}) {
        agir({WindowAction::selectRow("wndReport", linha(coluna, tabela)),
              WindowAction::chooseEntry("wndReport", linha(coluna, tabela), 4, operador),
              WindowAction::setCell("wndReport", linha(coluna, tabela), 5, texto)});
    }
    // Builds keys in the same form as oraculo, from the key stored in the result records. Being a
    // set, it hides a document listed twice; a test that cares about that also compares the record
    // count.
    std::set<std::string> listados() {
        std::set<std::string> r;
        for (const auto& registo : resultados().records()) {
            const auto chave = pesquisa::ListaResultados::chaveDe(*registo);
            r.insert(chave.tipo + " " + chave.serie + " " + std::to_string(chave.numero) + " " +
                     std::to_string(chave.ano));
        }
        return r;
    }
    // Asks the header table alone, so extension or line conditions have to come in as EXISTS.
    std::set<std::string> oraculo(const std::string& condicao) {
        std::set<std::string> r;
        auto rs = run("SELECT TPDOC, SERIE, NNUMDOC, ANO FROM DOCGCCAB WHERE " + condicao);
        for (; !rs->eof(); rs->moveNext())
            r.insert(automation::CStr(rs->value("TPDOC")) + " " + automation::CStr(rs->value("SERIE")) + " " +
                     automation::CStr(rs->value("NNUMDOC")) + " " + automation::CStr(rs->value("ANO")));
        return r;
    }
    // Returns every message box in the driver's event log so far, not just those of the last
    // action. A test that expects one box therefore counts them all, and an empty result means
    // there has been none up to that point.
    std::vector<forms::event::MessageBox> caixas() const {
        std::vector<forms::event::MessageBox> r;
        for (const auto& e : driver().events())
            if (const auto* c = std::get_if<forms::event::MessageBox>(&e)) r.push_back(*c);
        return r;
    }

    // Members are destroyed in reverse order, so even without TearDown the form would go before
    // the session.
    std::optional<forms::Interaction::Session> sessao;
    std::unique_ptr<FrmDocComSearch> form;
};

TEST_F(FrmDocComSearchTest, OpensWithTheCriteriaGroupedByTable) {
    abrir();
    EXPECT_EQ(form->caption(), "Pesquisa de Documentos");
    EXPECT_TRUE(form->visible());
    auto& grelha = criterios();
    struct Coluna {
        std::string titulo;
        int largura;
        bool visivel;
    };
    // Items 0 to 2 of a record hold the identifier, the table and the column name and stay hidden.
    // The user sees 3, the field's label, 4, the operator, and 5, the value; 6 is hidden again and
    // not editable.
    const std::vector<Coluna> colunas = {{"ID", 40, false},  {"TABELA", 200, false}, {"COLUNA", 400, false},
                                         {"", 80, true},     {"", 100, true},        {"", 150, true},
                                         {"", 150, false}};
    ASSERT_EQ(grelha.columns().count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(grelha.columns().at(i).caption(), colunas[i].titulo) << i;
        EXPECT_EQ(grelha.columns().at(i).width(), colunas[i].largura) << i;
        EXPECT_EQ(grelha.columns().at(i).visible(), colunas[i].visivel) << i;
    }
    EXPECT_TRUE(grelha.columns().at(3).treeColumn());
    EXPECT_FALSE(grelha.columns().at(6).editable());

    // The shown rows are sorted into two lists, the headings of the groups and the records without
    // a parent, so the grouping and the order of the fields can be checked separately.
    std::vector<std::string> grupos;
    std::vector<std::string> topo;
    for (int i = 0; i < grelha.rows().count(); ++i) {
        auto& row = grelha.rows().at(i);
        // A group heading has no record to read, so its text comes from the metrics the grid
        // paints with. For the others, the level and the missing parent keep child fields out of
        // the list.
        if (row.isGroupRow()) grupos.push_back(grelha.metrics(row, 3).text);
        else if (row.level() <= 1 && !row.record()->parentRecord()) topo.push_back(automation::CStr(row.record()->item(3).value()));
    }
    EXPECT_EQ(grupos, (std::vector<std::string>{"Cabeçalho do Documento", "Linhas do Documento",
                                                "Contramarca Cabeçalho", "Caracteristicas do Produto"}));
    // The header's top fields in the table's column order, then its parent row.
    const std::vector<std::string> inicio(topo.begin(), topo.begin() + 6);
    EXPECT_EQ(inicio, (std::vector<std::string>{"TPDOC", "SERIE", "NNUMDOC", "DATA", "TERCEIRO",
                                                "Outros campos do cabeçalho"}));
    // From here on only presence is checked, not the position within the grid.
    EXPECT_NE(std::find(topo.begin(), topo.end(), "Outros campos das Linhas"), topo.end());
    EXPECT_NE(std::find(topo.begin(), topo.end(), "CONTRAMARCA"), topo.end());
    EXPECT_NE(std::find(topo.begin(), topo.end(), "TRATAMENTONOME"), topo.end());
    // Every operator and value starts empty, and the result list is empty.
    for (const auto& registo : grelha.records()) {
        EXPECT_EQ(automation::CStr(registo->item(4).value()), "");
        EXPECT_EQ(automation::CStr(registo->item(5).value()), "");
    }
    EXPECT_EQ(resultados().records().count(), 0);
    EXPECT_EQ(resultados().paintManager().noItemsText(), "Não existem dados!");
    EXPECT_FALSE(form->ucPesqEntre1().isVisible());
    EXPECT_FALSE(controlo<QWidget>("UserControl11").isVisible());
}

// Checks the layout of the result list first, then runs a search and compares its cells with a
// direct query.
TEST_F(FrmDocComSearchTest, TheResultColumns) {
    abrir();
    struct Coluna {
        std::string titulo;
        int largura;
        controls::Alignment alinhamento;
    };
    using A = controls::Alignment;
    const std::vector<Coluna> esperadas = {{"ID", 40, A::Left},       {"Data", 200, A::Left},
                                           {"Tipo", 100, A::Center},  {"Série", 100, A::Center},
                                           {"Ano", 80, A::Right},     {"Número", 100, A::Right},
                                           {"Terceiro", 100, A::Left}, {"Terceiro Nome", 500, A::Left},
                                           {"Total", 200, A::Right}};
    auto& lista = resultados();
    ASSERT_EQ(lista.columns().count(), 9);
    for (int i = 0; i < 9; ++i) {
        const auto& c = lista.columns().at(i);
        EXPECT_EQ(c.caption(), esperadas[i].titulo);
        EXPECT_EQ(c.width(), esperadas[i].largura) << i;
        EXPECT_EQ(c.alignment(), esperadas[i].alinhamento) << i;
        // Only the identifier column is hidden.
        EXPECT_EQ(c.visible(), i != 0) << i;
        EXPECT_TRUE(c.resizable());
    }
    // Type, number and series are fixed but the year is left open, so the same document number is
    // found in two years.
    condicao("TPDOC", "é igual a", "ENC");
    condicao("NNUMDOC", "é igual a", "1");
    condicao("SERIE", "é igual a", "1");
    // Unchecking the box lifts the limit of a hundred rows for this search.
    controlo<QCheckBox>("chkbxTop").setChecked(false);
    agir({WindowAction::click("cmdSeach")});
    ASSERT_EQ(lista.records().count(), 2);  // this year's and last year's
    for (const auto& registo : lista.records()) {
        // The year from the row completes the document's key, so the query below returns exactly
        // the document this row stands for, whatever order the list is in.
        const auto ano = automation::CLng(registo->item(4).value());
        auto rs = run("SELECT D.DATA, D.TOTDOC, C.NOME FROM DOCGCCAB D JOIN CLIENTES C ON C.CODIGO = D.TERCEIRO "
                      "WHERE D.TPDOC='ENC' AND D.SERIE='1' AND D.NNUMDOC=1 AND D.ANO=" + std::to_string(ano));
        EXPECT_EQ(registo->item(0).value(), automation::Variant(std::int32_t(0)));
        EXPECT_EQ(automation::CStr(registo->item(1).value()), automation::CStr(rs->value("DATA")));
        EXPECT_EQ(automation::CStr(registo->item(2).value()), "ENC");
        EXPECT_EQ(automation::CStr(registo->item(3).value()), "1");
        EXPECT_EQ(automation::CLng(registo->item(5).value()), 1);
        // The name is taken from CLIENTES, the table the search uses for third parties of type 2.
        EXPECT_EQ(automation::CStr(registo->item(7).value()), automation::CStr(rs->value("NOME")));
        EXPECT_EQ(automation::CDbl(registo->item(8).value()), automation::CDbl(rs->value("TOTDOC")));
    }
    // The general date form: no time at midnight.
    EXPECT_EQ(automation::CStr(lista.records().at(0).item(1).value()).find(':'), std::string::npos);
}

TEST_F(FrmDocComSearchTest, WithoutExtensionTablesNoExtensionRows) {
    // An empty name and one made of blanks must both mean that there is no extension table. They
    // are written before abrir, because the criteria are built at the opening.
    definir("Extensao Cabecalhos", "CabVendas", "");
    definir("Extensao Linhas", "LinVendas", "  ");
    abrir();
    for (const auto& registo : criterios().records()) {
        const auto tabela = automation::CStr(registo->item(1).value());
        EXPECT_TRUE(tabela == "DOCGCCAB" || tabela == "DOCGCLIN") << tabela;
    }
    std::vector<std::string> grupos;
    for (int i = 0; i < criterios().rows().count(); ++i)
        if (criterios().rows().at(i).isGroupRow()) grupos.push_back(criterios().metrics(criterios().rows().at(i), 3).text);
    EXPECT_EQ(grupos, (std::vector<std::string>{"Cabeçalho do Documento", "Linhas do Documento"}));
    // The query joins no extension table either.
    agir({WindowAction::click("cmdSeach")});
    // The last statement sent is the search itself. Looking for the common prefix covers both
    // extension joins at once.
    EXPECT_EQ(sent.back().find("U_ZUL"), std::string::npos) << sent.back();
}

// Follows the focus from row to row, since the operator list and the editable cells depend on
// which row was selected last.
TEST_F(FrmDocComSearchTest, OperatorListsAndEditabilityFollowTheFocusedRow) {
    abrir();
    agir({WindowAction::selectRow("wndReport", linha("TERCEIRO"))});
    // A text field offers thirteen operators, against the seven of a numeric one, which lack the
    // pattern operators.
    EXPECT_EQ(operadoresOferecidos().size(), 13u);
    agir({WindowAction::selectRow("wndReport", linha("NNUMDOC"))});
    EXPECT_EQ(operadoresOferecidos(),
              (std::vector<std::string>{"qualquer valor", "é igual a", "é diferente de", "é menor que",
                                        "é menor ou igual que", "é maior que", "é maior ou igual que"}));
    // An entry carries its position as data beside the caption: the second one, "é igual a", holds
    // 1.
    EXPECT_EQ(criterios().columns().at(4).editOptions().constraint(1).data, automation::Variant(std::int32_t(1)));
    // A row of a type outside both groups keeps the list of the row before.
    auto& estranho = criterios().records().add();
    for (const automation::Variant& v : {automation::Variant(std::int32_t(0)), automation::Variant("DOCGCCAB"),
                                         automation::Variant("GUIA"), automation::Variant("GUIA"),
                                         automation::Variant(""), automation::Variant(""),
                                         automation::Variant(std::int32_t(72))})
        estranho.addItem(v);
    // A record added directly becomes a row only after the grid is populated again, and linha
    // searches rows.
    criterios().populate();
    // The list had seven entries from NNUMDOC. Selecting TERCEIRO makes it thirteen, and the added
    // row must leave it at thirteen.
    agir({WindowAction::selectRow("wndReport", linha("TERCEIRO")),
          WindowAction::selectRow("wndReport", linha("GUIA"))});
    EXPECT_EQ(operadoresOferecidos().size(), 13u);

    // The parent row takes neither operator nor value; its children do.
    const int pai = linha("Outros campos do cabeçalho");
    agir({WindowAction::selectRow("wndReport", pai)});
    auto* registoPai = criterios().rows().at(pai).record();
    ASSERT_TRUE(registoPai->hasChildren());
    EXPECT_FALSE(registoPai->item(4).editable());
    EXPECT_FALSE(registoPai->item(5).editable());
    // The child fields are not among the shown rows until the parent is expanded, so linha would
    // not find TOTDOC before this.
    agir({WindowAction::expand("wndReport", pai)});
    agir({WindowAction::selectRow("wndReport", linha("TOTDOC"))});
    auto* filho = criterios().rows().at(linha("TOTDOC")).record();
    EXPECT_TRUE(filho->item(4).editable());
    EXPECT_TRUE(filho->item(5).editable());
    // TOTDOC is numeric, so the list is short again; this also shows that a child row reloads it
    // like any other.
    EXPECT_EQ(operadoresOferecidos().size(), 7u);
}

TEST_F(FrmDocComSearchTest, ValuesAreCheckedAsTyped) {
    abrir();
    const int numero = linha("NNUMDOC");
    // No operator yet: the value is refused without a word.
    agir({WindowAction::setCell("wndReport", numero, 5, "5")});
    EXPECT_EQ(valor(numero), "");
    agir({WindowAction::chooseEntry("wndReport", numero, 4, "qualquer valor"),
          WindowAction::setCell("wndReport", numero, 5, "5")});
    EXPECT_EQ(valor(numero), "");
    // A value typed without a comparing operator is dropped quietly; the message box is kept for
    // values of the wrong kind.
    EXPECT_TRUE(caixas().empty());

    // The answer has to be queued before the action that opens the box, and TearDown fails if one
    // is left unused.
    driver().queueAnswer({forms::vbOK, "Pesquisa de Documentos"});
    // The 7 is accepted first so that the refusal of "abc" can be seen to restore the earlier
    // value instead of clearing the cell.
    agir({WindowAction::chooseEntry("wndReport", numero, 4, "é igual a"),
          WindowAction::setCell("wndReport", numero, 5, "7"), WindowAction::setCell("wndReport", numero, 5, "abc")});
    EXPECT_EQ(valor(numero), "7");
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].text, "Inteiro inválido.");
    EXPECT_EQ(caixas()[0].style, forms::vbExclamation);
    // Another operator keeps the value; "qualquer valor" empties it.
    agir({WindowAction::chooseEntry("wndReport", numero, 4, "é maior que")});
    EXPECT_EQ(valor(numero), "7");
    agir({WindowAction::chooseEntry("wndReport", numero, 4, "qualquer valor")});
    EXPECT_EQ(valor(numero), "");

    const int pai = linha("Outros campos do cabeçalho");
    agir({WindowAction::expand("wndReport", pai)});
    // The decimal comma is typed as the user writes it and stored as a point, so 1000,5 becomes
    // 1000.5 in the SQL.
    condicao("TOTDOC", "é maior que", "1000,5");
    EXPECT_EQ(valor(linha("TOTDOC")), "1000.5");
    // The day comes first when typed, and the stored form is year, month, day. The table is given
    // because DATA alone would not say which table's field is meant.
    condicao("DATA", "é igual a", "14/02/2024", "DOCGCCAB");
    EXPECT_EQ(valor(linha("DATA", "DOCGCCAB")), "2024-02-14");
    const int pai2 = linha("Outros campos das Linhas");
    agir({WindowAction::expand("wndReport", pai2)});
    // The word for true is stored as 1, the form the condition compares with.
    condicao("CONVERT", "é igual a", "Verdadeiro", "DOCGCLIN");
    EXPECT_EQ(valor(linha("CONVERT", "DOCGCLIN")), "1");
    // The conditions on children are in the WHERE text, each once, joined by AND.
    const std::string where = form->BuildWhere();
    // DATA comes before TOTDOC although it was typed second, so the text follows the grid and not
    // the order of entry. NNUMDOC is absent because its operator is back at "qualquer valor". The
    // double blank after AND comes from the blank each condition starts with.
    EXPECT_EQ(where,
              " ( DOCGCCAB.[DATA]='2024-02-14' ) \r\n AND  ( DOCGCCAB.[TOTDOC]>'1000.5' ) \r\n AND "
              " ( DOCGCLIN.[CONVERT]='1' ) \r\n");
}

// Takes one search for each table, typed into the grid and started with the button, and compares
// it with an EXISTS query on the same table.
TEST_F(FrmDocComSearchTest, HeaderLineAndExtensionSearches) {
    abrir();
    struct Caso {
        std::string coluna, tabela, operador, valor, oraculo;
    };
    const std::vector<Caso> casos = {
        {"TERCEIRO", "DOCGCCAB", "é igual a", "C001", "TERCEIRO = 'C001'"},
        {"ARTIGO", "DOCGCLIN", "começa com", "CX-JAN",
         "EXISTS (SELECT 1 FROM DOCGCLIN L WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND "
         "L.NNUMDOC = DOCGCCAB.NNUMDOC AND L.ANO = DOCGCCAB.ANO AND L.ARTIGO LIKE 'CX-JAN%')"},
        {"CATEGORIA", "U_ZUL_VNDLIN", "é igual a", "PREM",
         "EXISTS (SELECT 1 FROM U_ZUL_VNDLIN L WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND "
         "L.NNUMDOC = DOCGCCAB.NNUMDOC AND L.ANO = DOCGCCAB.ANO AND L.CATEGORIA = 'PREM')"},
        {"CONTRAMARCA", "U_ZUL_VNDCAB", "contem", "d'",
         "EXISTS (SELECT 1 FROM U_ZUL_VNDCAB E WHERE E.TPDOC = DOCGCCAB.TPDOC AND E.SERIE = DOCGCCAB.SERIE AND "
         "E.NNUMDOC = DOCGCCAB.NNUMDOC AND E.ANO = DOCGCCAB.ANO AND E.CONTRAMARCA LIKE '%d''%')"},
    };
    for (const auto& c : casos) {
        // Editar runs again on the same form, and the criteria of the case before must be gone, or
        // they would narrow this search too.
        abrir();  // each opening starts afresh
        condicao(c.coluna, c.operador, c.valor, c.tabela);
        agir({WindowAction::click("cmdSeach")});
        const auto esperados = oraculo(c.oraculo);
        // Without this, a case with no matching demo data would pass by comparing two empty sets.
        EXPECT_FALSE(esperados.empty()) << c.coluna;
        EXPECT_EQ(listados(), esperados) << c.coluna;
        // listados drops repetitions, so the number of records is what shows that a document with
        // several matching lines is listed once.
        EXPECT_EQ(static_cast<std::size_t>(resultados().records().count()), esperados.size()) << "once each";
    }
    EXPECT_TRUE(caixas().empty());
}

TEST_F(FrmDocComSearchTest, TheFirstHundredOrAll) {
    for (int i = 0; i < 120; ++i)
        run("SELECT 1");  // the session is warm; the rows come next
    // The recursion starts at 1 and adds one while i is below 150, giving 150 header rows numbered
    // 1 to 150. That lifts the company above the limit of a hundred, which the demo data alone
    // does not reach. They have no lines, so the outer joins must still keep them.
    ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
        "INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, TPTERC, TERCEIRO) "
        "SELECT 'ORC', 'X', i, 2000, '2000-01-01 00:00:00', 2, 'C001' FROM n"));
    abrir();
    agir({WindowAction::click("cmdSeach")});
    // The box is checked when the window opens, so the first search is cut at 100.
    EXPECT_EQ(resultados().records().count(), 100);
    agir({WindowAction::uncheck("chkbxTop"), WindowAction::click("cmdSeach")});
    // Once unchecked, the list must hold as many records as there are distinct documents in the
    // table.
    EXPECT_EQ(static_cast<std::size_t>(resultados().records().count()), oraculo("1=1").size());
}

// Covers both ways of storing the position, the closing button and the release of the form, and
// the grid state file written on closing.
TEST_F(FrmDocComSearchTest, ClosingStoresThePositionAndTheGridState) {
    abrir();
    // Within the offscreen screen, in whole pixels.
    form->move(600, 450, 9000, 6000);
    agir({WindowAction::click("CmdTerminar")});
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(lerChave("Janela Pesquisa", "Posicao"), "600;450;9000;6000;");
    const auto estado = automation::stateDir() / "file.xml";
    ASSERT_TRUE(std::filesystem::exists(estado));
    const std::string xml = conteudo(estado);
    EXPECT_NE(xml.find("Settings"), std::string::npos);
    EXPECT_NE(xml.find("ReportControl"), std::string::npos);
    // The path the form reports must be the one just found on disk.
    EXPECT_EQ(FrmDocComSearch::ficheiroEstado(), estado.string());

    // The next opening goes back there, and finds the grid fresh.
    abrir();
    EXPECT_EQ(form->left(), 600);
    EXPECT_EQ(form->top(), 450);
    EXPECT_EQ(form->width(), 9000);
    EXPECT_EQ(form->height(), 6000);
    // The release stores the place once more.
    form->move(1500, 1005, 7500, 6015);
    // No button is clicked this time: the window is hidden, unloaded and released by hand, in that
    // order.
    form->hide();
    form->unload();
    form->libertar();
    EXPECT_EQ(lerChave("Janela Pesquisa", "Posicao"), "1500;1005;7500;6015;");
}

TEST_F(FrmDocComSearchTest, AStoredPositionThatCannotBeUsed) {
    // The stored text, and whether it holds a usable but out of range place that has to be brought
    // back onto the screen.
    struct Caso {
        std::string posicao;
        bool movida;
    };
    // The unusable ones are a word instead of a number, too few parts, a number beyond 32 bits, a
    // negative left edge and blanks. The last case parses, but lies far outside the screen and is
    // larger than it, so both the place and the size must be cut.
    const std::vector<Caso> casos = {{"abc;;", false}, {"1;2;", false}, {"1;2;3;99999999999;", false},
                                     {"-1;0;9000;6000;", false}, {"   ", false},
                                     {"-60000;-60000;999999;999999;", true}};
    for (const auto& c : casos) {
        definir("Janela Pesquisa", "Posicao", c.posicao);
        // The form is built anew for each case, so nothing of the place used by the case before
        // remains in it.
        form.reset();
        abrir();
        EXPECT_TRUE(form->visible()) << c.posicao;
        EXPECT_GE(form->left(), 0) << c.posicao;
        EXPECT_GE(form->top(), 0) << c.posicao;
        // The right and lower edges can be compared only when the screen reports a size.
        if (c.movida && forms::screenWidth() > 0) {
            EXPECT_LE(form->left() + form->width(), forms::screenWidth()) << c.posicao;
            EXPECT_LE(form->top() + form->height(), forms::screenHeight()) << c.posicao;
        }
        // Closing overwrites the bad text, so reading it back must give a defined position and the
        // trouble does not return at the next opening.
        agir({WindowAction::click("CmdTerminar")});
        // The next close writes a good position.
        const auto guardada = lerPosicao(lerChave("Janela Pesquisa", "Posicao"));
        EXPECT_TRUE(guardada.definida()) << c.posicao;
    }
    EXPECT_TRUE(caixas().empty());
}

TEST_F(FrmDocComSearchTest, AMaximisedWindowStoresItsNormalPlace) {
    abrir();
    form->move(1500, 1200, 7500, 6000);
    // The normal place is set before maximising, because that is the one expected in the settings,
    // not the size that fills the screen.
    form->setWindowState(forms::vbMaximized);
    // Lets Qt deliver the window state change; the ASSERT after it makes sure the close really
    // happens from the maximised state.
    QCoreApplication::processEvents();
    ASSERT_EQ(form->windowState(), forms::vbMaximized);
    agir({WindowAction::click("CmdTerminar")});
    EXPECT_EQ(lerChave("Janela Pesquisa", "Posicao"), "1500;1200;7500;6000;");
}

TEST_F(FrmDocComSearchTest, ASettingsWriteThatFailsIsReportedAndTheWindowStillCloses) {
    // Built by hand instead of through abrir, which would point the form at the good settings
    // file. No folder named sem-pasta is created, so the write on closing has nowhere to go.
    form = std::make_unique<FrmDocComSearch>();
    form->setFileSettings((dir.path() / "sem-pasta" / "PELTA.DEMO").string());
    form->Editar();
    // Queued before the click, since the box opens while the window is closing.
    driver().queueAnswer({forms::vbOK, "Pesquisa de Documentos"});
    agir({WindowAction::click("CmdTerminar")});
    EXPECT_FALSE(form->visible());
    ASSERT_EQ(caixas().size(), 1u);
    // The message has to name the file, so the user can tell which write failed.
    EXPECT_NE(caixas()[0].text.find("PELTA.DEMO"), std::string::npos) << caixas()[0].text;
}

TEST_F(FrmDocComSearchTest, AStateFileThatCannotBeWrittenDoesNotKeepTheWindowOpen) {
    const auto estado = automation::stateDir() / "file.xml";
    // Clears whatever stands at that path first, since a folder cannot be created where a plain
    // file already is.
    std::filesystem::remove_all(estado);
    std::filesystem::create_directories(estado);  // a folder where the file would go
    abrir();
    agir({WindowAction::click("CmdTerminar")});
    EXPECT_FALSE(form->visible());
    // Unlike a failed settings write, a failed state file is passed over without a message.
    EXPECT_TRUE(caixas().empty());
}

// Positions and sizes are in twips, and the tolerance of 15 allows for one pixel of rounding.
TEST_F(FrmDocComSearchTest, TheLayoutFollowsTheWindow) {
    abrir();
    form->move(0, 0, 18000, 12000);
    const int w = form->scaleWidth();
    const int h = form->scaleHeight();
    auto& lista = resultados();
    EXPECT_NEAR(controls::width(criterios()), w - 200, 15);
    // The result list starts at a fixed 4940 and takes the rest of the height: 4940 plus h - 5620
    // ends at h - 680, which leaves 80 above the button at h - 600. The criteria grid above it
    // grows only in width here.
    EXPECT_NEAR(controls::top(lista), 4940, 15);
    EXPECT_NEAR(controls::height(lista), h - 5620, 15);
    EXPECT_NEAR(controls::top(controlo<QPushButton>("cmdSeach")), h - 600, 15);
    EXPECT_NEAR(controls::top(controlo<QCheckBox>("chkbxTop")), controls::top(controlo<QPushButton>("cmdSeach")) + 20, 15);
    // Too small for the layout: nothing fails.
    form->move(0, 0, 1500, 1500);
    // With at most 1500 of height, h - 5620 is negative, and the list has to stop at 0 instead of
    // taking a negative height.
    EXPECT_EQ(controls::height(lista), 0);
}

}  // namespace
}  // namespace lumarck
