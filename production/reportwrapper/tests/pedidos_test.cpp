// AbrirMapa: the parameter window built from the report's prompts and the parameter file, and
// its buttons sending the report on with the window's values.
#include <sqlite3.h>

#include <QApplication>

#include "automation/convert.h"
#include "controls/geometry.h"
#include "controls/tab_order.h"
#include "forms/msgbox.h"
#include "forms/twips.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/f_pedidos.h"
#include "ostrelim/data_access.h"
#include "wrapper_test_support.h"

namespace {

using forms::WindowAction;
using lumarck::CrystalReportMain;
using lumarck::fPedidos;
using nlohmann::json;
using wrappertest::Definicao;

// The two digits that open a prompt set the row's place in the window and are left out of its
// label: "01Cliente" becomes the first row, labelled Cliente.
json parametro(const std::string& nome, const std::string& prompt, const std::string& tipo) {
    return {{"name", nome}, {"prompt", prompt}, {"type", tipo}};
}

// Each test opens a report through abrir, then looks at the controls of janela_ or presses its
// buttons. Controls are indexed by row from 1, across all kinds, so a check box in the third row
// is chkCampo(3) and there is no txtCampo(3).
class Pedidos : public wrappertest::WrapperTest {
protected:
    // A report of the given parameters, with its parameter file when lines are given.
    std::shared_ptr<CrystalReportMain> abrir(const std::vector<json>& parametros,
                                             const std::vector<std::string>& linhas = {},
                                             const std::string& pedidos = "") {
        Definicao d;
        d.titulo = "Encomendas por cliente";
        d.parametros = json(parametros);
        d.tabelas = {{{"name", "Linhas"}, {"sql", "SELECT ARTIGO, QUANT FROM LINHAS"}}};
        // The report prints its parameters in the header, the first at 650 and the next ones 300
        // further down each time, so a value sent by the window can be found in the PDF.
        int y = 350;
        for (const auto& p : parametros)
            d.itensCabecalho.push_back(wrappertest::itemParametro(p["name"], y += 300));
        const std::string ficheiro = mapa("Pedidos.rpt", d.json());
        // Without lines no parameter file is written at all, which differs from a file that is too
        // short: the latter ends the build with an error.
        if (!linhas.empty()) {
            std::string texto;
            for (const auto& l : linhas) texto += l + "\r\n";
            // The file stands beside the report under the same name with the ending .txt, and
            // holds one line for each row of the window.
            wrappertest::escrever(dir_ / "Pedidos.txt", texto);
        }
        auto w = wrapper(ficheiro, lumarck::kDestinoPDF);
        // The fixture keeps its own reference, so a test can still look at the window after it was
        // closed or the wrapper was let go.
        janela_ = std::make_shared<fPedidos>();
        w->JanelaParametros = janela_;
        w->in_bd = baseDeDados();
        w->in_Servidor = "(sqlite)";
        w->In_NomeBaseDados = (dir_ / "empresa.db").string();
        if (!pedidos.empty()) w->setIn_Pedidos(pedidos);
        // A row that fails to build does not change this answer: AbrirMapa still returns true and
        // the window shows, as the tests with broken lines rely on.
        EXPECT_TRUE(w->AbrirMapa());
        return w;
    }

    std::shared_ptr<maker::OstrelimDataAccess> baseDeDados() {
        const auto ficheiro = dir_ / "empresa.db";
        // Created once in a test and then reused, so that a test opening several windows would
        // notice rows that an earlier one had deleted.
        if (!std::filesystem::exists(ficheiro)) {
            sqlite3* base = nullptr;
            sqlite3_open(ficheiro.c_str(), &base);
            // The clients cover the awkward values: a code and a name with a quote in them, and a
            // name that is NULL.
            sqlite3_exec(base,
                         "CREATE TABLE LINHAS (ARTIGO TEXT, QUANT REAL);"
                         "INSERT INTO LINHAS VALUES ('ART1', 1.5), ('ART2', 3);"
                         "CREATE TABLE CLIENTES (CODIGO TEXT, NOME TEXT);"
                         "INSERT INTO CLIENTES VALUES ('C001', 'Móveis Pelta'), ('O''N', 'O''Neil Lda'), "
                         "('C003', NULL);",
                         nullptr, nullptr, nullptr);
            sqlite3_close(base);
        }
        auto bd = std::make_shared<maker::OstrelimDataAccess>();
        bool ok = false;
        bd->AbrirLigacao("Provider=SQLOLEDB;Data Source=(sqlite);Initial Catalog=" + ficheiro.string(), ok);
        EXPECT_TRUE(ok);
        return bd;
    }

    // Counts over a connection of its own, so it sees what was really stored in the file and not
    // the state of the window's connection.
    int contarClientes() {
        sqlite3* base = nullptr;
        sqlite3_open((dir_ / "empresa.db").c_str(), &base);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(base, "SELECT COUNT(*) FROM CLIENTES", -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(base);
        return n;
    }

    // Row numbers start at 1, in the order of the sorted prompts.
    std::string texto(int i) { return janela_->txtCampo()(i).text().toStdString(); }

    // What the last rendering gave the parameter named.
    std::vector<std::string> valoresDados(const std::string& nome) {
        // Needs at least one rendering, since it reads the last one. A parameter that is not there
        // gives a text naming it, so the failed comparison says what was missing instead of
        // showing an empty list.
        for (const auto& [parametro, valores] : rendered_.back().parameters)
            if (parametro == nome) return valores;
        return {"(no parameter " + nome + ")"};
    }

    void TearDown() override {
        // Closed before the base class tears down its part; some tests never open a window, hence
        // the check.
        if (janela_) janela_->unload();
        WrapperTest::TearDown();
    }

    std::shared_ptr<fPedidos> janela_;
};

TEST_F(Pedidos, RowsFollowTheSortedPromptsFourHundredTwipsApart) {
    // Ano is given first but its prompt sorts second. The file's lines follow the sorted rows, so
    // "fn{=C001}" goes to Cliente and "fn{ANOCORRENTE}" to Ano. The check box takes up the third
    // line without using its text.
    auto w = abrir({parametro("Ano", "02Ano", "string"), parametro("Cliente", "01Cliente", "string"),
                    parametro("Ativo", "03Ativo", "boolean")},
                   {"fn{=C001}", "fn{ANOCORRENTE}", "ignorada"});
    EXPECT_TRUE(janela_->visible());
    EXPECT_EQ(janela_->caption(), "Encomendas por cliente");
    EXPECT_EQ(janela_->lblCampo()(1).text(), "Cliente");
    EXPECT_EQ(janela_->lblCampo()(2).text(), "Ano");
    EXPECT_EQ(janela_->chkCampo()(3).text(), "Ativo");
    EXPECT_FALSE(janela_->lblCampo().exists(3));  // a check box row has no label
    EXPECT_EQ(texto(1), "C001");
    EXPECT_EQ(texto(2), std::to_string(automation::Year(automation::now())));
    // Indexed by row, so the leading 0 just fills the place of the row 0 that does not exist; row
    // i stands at 400 * i.
    const int topos[] = {0, 400, 800, 1200};
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(controls::top(janela_->lblCampo()(i)), topos[i]) << i;
        EXPECT_EQ(controls::top(janela_->txtCampo()(i)), topos[i]) << i;
        EXPECT_EQ(controls::tabIndex(janela_->txtCampo()(i)), i - 1) << i;
        EXPECT_TRUE(controls::visible(janela_->txtCampo()(i)));
    }
    EXPECT_EQ(controls::top(janela_->chkCampo()(3)), 1200);
    EXPECT_EQ(controls::tabIndex(janela_->chkCampo()(3)), 2);
    // One step of 400 above the rows plus three rows of 400 make 1600; the buttons follow 240
    // below the frame.
    EXPECT_EQ(controls::height(janela_->Frame()), 1600);
    EXPECT_EQ(controls::top(janela_->FrameBotoes()), controls::top(janela_->Frame()) + 1600 + 240);
    // The rows took the tab positions 0 to 2, so the buttons go on from 3 in this order, up to 7.
    int tab = 3;
    for (QPushButton* b : {&janela_->botao_ecran(), &janela_->Botao_Impressora(), &janela_->botao_conf(),
                           &janela_->Botao_Sair(), &janela_->Botao_pdf()})
        EXPECT_EQ(controls::tabIndex(*b), tab++) << b->objectName().toStdString();
    EXPECT_TRUE(passou("Inicio criação da Janela de Pedidos"));
    EXPECT_TRUE(passou("Fim criação da Janela de Pedidos"));
    EXPECT_TRUE(wrappertest::caixas().empty());
    EXPECT_EQ(w->JanelaParametros, janela_);
}

TEST_F(Pedidos, AReportWithoutParametersGetsAnEmptyFrame) {
    abrir({});
    const int topoBotoes = controls::top(janela_->FrameBotoes());
    // With no rows just the first step of 400 is left of the frame's height.
    EXPECT_EQ(controls::height(janela_->Frame()), 400);
    EXPECT_EQ(topoBotoes, controls::top(janela_->Frame()) + 400 + 240);
    // The window's height is kept in whole pixels.
    const int altura = topoBotoes + controls::height(janela_->FrameBotoes()) + 360;
    // Converting to pixels and back rounds the expected height the same way as the window does;
    // comparing with altura itself could miss by a few twips.
    EXPECT_EQ(janela_->height(), forms::pixelsToTwips(forms::twipsToPixels(altura)));
    EXPECT_TRUE(controls::visible(janela_->Frame()));
    EXPECT_TRUE(controls::visible(janela_->FrameBotoes()));
}

TEST_F(Pedidos, TextLinesGiveDefaultsAndListButtons) {
    // Six kinds of line: plain text, an expression in fn{ }, an expression without it, a list in
    // fl[ ], the same in capitals with spaces behind it, and an empty line.
    auto w = abrir(
        {parametro("A", "01A", "string"), parametro("B", "02B", "string"), parametro("C", "03C", "string"),
         parametro("D", "04D", "string"), parametro("E", "05E", "string"), parametro("F", "06F", "string")},
        {"ABCDEF", "fn{=X@01L0200Y}", "=ABC", "fl[SELECT CODIGO FROM CLIENTES]",
         "FL[SELECT NOME FROM CLIENTES]   ", ""});
    EXPECT_EQ(texto(1), "ABCDEF");
    // The expression puts the first two letters of row 1 between X and Y: ABCDEF gives AB, and so
    // XABY.
    EXPECT_EQ(texto(2), "XABY");
    // Outside fn{ } the equals sign has no meaning and stays in the text.
    EXPECT_EQ(texto(3), "=ABC");
    EXPECT_EQ(texto(4), "");
    EXPECT_EQ(texto(6), "");
    struct Botao {
        int posicao;
        bool visivel;
        const char* tag;
    };
    // A text row has its list button even when it offers no list; the button is then hidden and
    // its tag empty. The tag of a visible one keeps the query without the fl[ ] around it.
    for (const Botao b : {Botao{1, false, ""}, Botao{4, true, "SELECT CODIGO FROM CLIENTES"},
                          Botao{5, true, "SELECT NOME FROM CLIENTES"}, Botao{6, false, ""}}) {
        QPushButton& lista = janela_->Lista()(b.posicao);
        EXPECT_EQ(controls::visible(lista), b.visivel) << b.posicao;
        EXPECT_EQ(controls::tag(lista), b.tag) << b.posicao;
        EXPECT_EQ(controls::top(lista), controls::top(janela_->txtCampo()(b.posicao))) << b.posicao;
    }
    // The wrapper reads the window's current texts: three characters from the second of ABCDEF
    // give BCD, and the last one of XABY gives Y.
    EXPECT_EQ(w->Substitui("[@01M0203|@02R0100]"), "[BCD|Y]");
}

TEST_F(Pedidos, DefaultsComeFromTheCompanyDatabaseWithTheWindowsValuesPutIn) {
    abrir({parametro("Codigo", "01Código", "string"), parametro("Nome", "02Nome", "string"),
           parametro("Outro", "03Outro", "string"), parametro("Nulo", "04Nulo", "string")},
          {"O'N", "fn{SELECT NOME FROM CLIENTES WHERE CODIGO='@01X0000'}",
           "fn{SELECT NOME FROM CLIENTES WHERE CODIGO='C001'}",
           "fn{SELECT NOME FROM CLIENTES WHERE CODIGO='C003'}"});
    // The code O'N goes into the query as O''N; with a single quote the SQL text would end early
    // and no default would come back.
    EXPECT_EQ(texto(2), "O'Neil Lda");
    EXPECT_EQ(texto(3), "Móveis Pelta");
    EXPECT_EQ(texto(4), "");  // NULL
    EXPECT_TRUE(wrappertest::caixas().empty());
}

TEST_F(Pedidos, AFailingLineEndsTheBuildWithItsReportAndTheWindowStillShows) {
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        const char* erro;
    };
    // The second line is the one that fails in each case, by its content or by being absent. The
    // placeholder fails because rows are built in order and row 3 does not exist yet when row 2
    // asks for it.
    const Caso casos[] = {
        {"a query that returns no row",
         {"x", "fn{SELECT NOME FROM CLIENTES WHERE CODIGO='?'}", "y"},
         "Erro 3021\r\n"},
        {"a statement that changes data", {"x", "fn{DELETE FROM CLIENTES}", "y"}, "Erro 5\r\n"},
        {"stacked statements", {"x", "fn{SELECT 1; DELETE FROM CLIENTES}", "y"}, "Erro 5\r\n"},
        {"a placeholder of a later field", {"x", "fn{=@03X0000}", "y"}, "Erro 340\r\n"},
        {"a file with fewer lines than fields", {"x"}, "Erro 62\r\n"},
    };
    for (const Caso& c : casos) {
        driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
        abrir({parametro("A", "01A", "string"), parametro("B", "02B", "string"),
               parametro("C", "03C", "string")},
              c.linhas);
        const std::string relatorio = wrappertest::textosDasCaixas().back();
        // The position 0 limits the backward search to the start, so the report must open with the
        // expected error number.
        EXPECT_EQ(relatorio.rfind(c.erro, 0), 0u) << c.nome << ": " << relatorio;
        EXPECT_NE(relatorio.find("Na função pCriaCamposEcran do fPedidos"), std::string::npos) << c.nome;
        EXPECT_TRUE(janela_->visible()) << c.nome;
        EXPECT_EQ(texto(1), "x") << c.nome;  // the rows before the error stay
        // The build stops at the failing row and does not skip to the next, so row 3 is never
        // made. The frame is left hidden, although the window itself shows.
        EXPECT_FALSE(janela_->txtCampo().exists(3)) << c.nome;
        EXPECT_FALSE(controls::visible(janela_->Frame())) << c.nome;
        // The next round puts a new window into janela_, and TearDown closes just the last one, so
        // each is closed here.
        janela_->unload();
    }
    // The three clients are still there after both lines with a DELETE, so the statements were
    // refused before they changed anything.
    EXPECT_EQ(contarClientes(), 3);
}

TEST_F(Pedidos, DateRowsTakeTheReportsDefaultOrTheirLine) {
    json comDefeito = parametro("C", "03Com", "date");
    comDefeito["defaults"] = {"2025-12-24"};
    // The named dates are understood in capitals or small letters and with spaces around them. The
    // third row has both a default and a line, to show which one counts; the fourth has neither
    // and falls back to a date in the current year.
    abrir({parametro("A", "01Inicio", "date"), parametro("B", "02Fim", "datetime"), comDefeito,
           parametro("D", "04Nada", "date")},
          {"  primeirodiames ", "15-03-2026", "ULTIMODIAANO", ""});
    const automation::Date hoje = automation::today();
    const auto& dt = janela_->dtCampo();
    EXPECT_EQ(dt(1).day(), 1);
    EXPECT_EQ(dt(1).month(), automation::Month(hoje));
    EXPECT_EQ(dt(2).value(), automation::makeDate(2026, 3, 15));
    EXPECT_EQ(dt(3).value(), automation::makeDate(2025, 12, 24));  // the default wins over the line
    EXPECT_EQ(dt(4).year(), automation::Year(hoje));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(dt(i).isEnabled()) << i;
    EXPECT_EQ(janela_->lblCampo()(2).text(), "Fim");
}

TEST_F(Pedidos, ChoicesOfTheReportBecomeCombosAndLists) {
    json lista = parametro("Tipos", "01Tipos", "string");
    // multipleValues alone makes a list box, even with nothing to choose from. Defaults without it
    // make a combo box, as for Zona below.
    lista["multipleValues"] = true;
    lista["defaults"] = {"ENC", "GR", "FT"};
    json listaVazia = parametro("Series", "02Series", "string");
    listaVazia["multipleValues"] = true;
    json combo = parametro("Zona", "03Zona", "number");
    combo["defaults"] = {1, 2, 3};
    abrir({lista, listaVazia, combo});
    controls::ListBox& tipos = janela_->EscolhaMultipla()(1);
    EXPECT_EQ(tipos.listCount(), 3);
    // The list starts with its first row current but not selected, so a row's being current does
    // not count as a choice. The combo, in contrast, opens with its first entry as its value.
    EXPECT_EQ(tipos.listIndex(), 0);
    EXPECT_EQ(tipos.text(), "ENC");
    EXPECT_FALSE(tipos.selected(0));
    EXPECT_TRUE(tipos.multiSelect());
    EXPECT_EQ(janela_->EscolhaMultipla()(2).listCount(), 0);
    // A list row is three rows of text high and the next row starts below two of them.
    const int altura = controls::height(tipos) / 3;
    EXPECT_EQ(controls::top(tipos), 400);
    EXPECT_EQ(controls::top(janela_->EscolhaMultipla()(2)), 50 + 400 + 2 * altura + 350);
    QComboBox& zona = janela_->Combo()(3);
    EXPECT_EQ(zona.count(), 3);
    EXPECT_EQ(zona.currentText(), "1");
}

TEST_F(Pedidos, APresetWindowHidesItsTextRowsAndClosesItsChecksAndDates) {
    json combo = parametro("Zona", "05Zona", "string");
    combo["defaults"] = {"Norte", "Sul"};
    json lista = parametro("Tipos", "06Tipos", "string");
    lista["multipleValues"] = true;
    // The preset text is cut at the bars and its pieces go to the text rows in order: A to row 1,
    // B to row 2. The other kinds of row take nothing from it.
    abrir({parametro("A", "01A", "string"), parametro("B", "02B", "string"),
           parametro("Ativo", "03Ativo", "boolean"), parametro("Dia", "04Dia", "date"), combo, lista},
          {}, "A|B");
    for (int i = 1; i <= 2; ++i) {
        EXPECT_FALSE(controls::visible(janela_->txtCampo()(i))) << i;
        EXPECT_FALSE(controls::visible(janela_->lblCampo()(i))) << i;
        EXPECT_FALSE(janela_->txtCampo()(i).isEnabled()) << i;
        // A preset text row gets no list button at all, unlike an ordinary row, whose button
        // exists but is hidden.
        EXPECT_FALSE(janela_->Lista().exists(i)) << i;
    }
    EXPECT_EQ(texto(1), "A");
    EXPECT_EQ(texto(2), "B");
    EXPECT_FALSE(janela_->chkCampo()(3).isEnabled());
    EXPECT_FALSE(janela_->dtCampo()(4).isEnabled());
    // Combos and lists stay open for a choice, since the preset gave them no value.
    EXPECT_TRUE(janela_->Combo()(5).isEnabled());
    EXPECT_TRUE(janela_->EscolhaMultipla()(6).isEnabled());
}

TEST_F(Pedidos, AShortPresetEndsTheBuildAtTheFirstTextRowWithoutAValue) {
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    // One piece for two text rows: the first takes it, and asking for a second piece goes past the
    // end of the cut list.
    abrir({parametro("A", "01A", "string"), parametro("B", "02B", "string")}, {}, "só um");
    EXPECT_EQ(texto(1), "só um");
    EXPECT_EQ(wrappertest::textosDasCaixas().back(),
              "Erro 9\r\n(Subscript out of range)\r\nNa função pCriaCamposEcran do fPedidos");
}

TEST_F(Pedidos, ThePdfButtonGivesTheReportTheWindowsValues) {
    json lista = parametro("Tipos", "05Tipos", "string");
    lista["multipleValues"] = true;
    lista["defaults"] = {"ENC", "GR", "FT"};
    json combo = parametro("Zona", "06Zona", "number");
    combo["defaults"] = {1, 2, 3};
    // The seven lines keep step with the sorted rows, so check box, list and combo rows have an
    // empty line to hold their place.
    auto w = abrir({parametro("Cliente", "01Cliente", "string"), parametro("Valor", "02Valor", "number"),
                    parametro("Ativo", "03Ativo", "boolean"), parametro("Dia", "04Dia", "datetime"), lista,
                    combo, parametro("Preco", "07Preco", "currency")},
                   {"C001", "", "", "15-03-2026", "", "", "12,50"});
    // Must be set before the click, as the PDF button writes to the path held by the wrapper.
    w->FicheiroPDF = (dir_ / "pedidos.pdf").string();
    // Row numbers inside a list or combo start at 0: rows 0 and 2 of Tipos are ENC and FT, and row
    // 1 of Zona is 2.
    driver().perform("fPedidos",
                     {WindowAction::setText("txtCampo(1)", "O'Neil"), WindowAction::check("chkCampo(3)"),
                      WindowAction::chooseRows("EscolhaMultipla(5)", {0, 2}),
                      WindowAction::chooseRows("Combo(6)", {1}), WindowAction::click("Botao_pdf")});
    ASSERT_TRUE(std::filesystem::exists(dir_ / "pedidos.pdf"));
    EXPECT_NE(wrappertest::textoPdf(dir_ / "pedidos.pdf").find("O'Neil"), std::string::npos);
    EXPECT_EQ(valoresDados("Cliente"), std::vector<std::string>{"O'Neil"});
    // An empty text in a number row is sent as 0.
    EXPECT_EQ(valoresDados("Valor"), std::vector<std::string>{"0"});
    EXPECT_EQ(valoresDados("Ativo"), std::vector<std::string>{"True"});
    EXPECT_EQ(valoresDados("Dia"), std::vector<std::string>{"15/03/2026"});  // the day, without a time
    EXPECT_EQ(valoresDados("Tipos"), (std::vector<std::string>{"ENC", "FT"}));
    EXPECT_EQ(valoresDados("Zona"), std::vector<std::string>{"2"});
    // The text 12,50 reaches the report as a number and so loses its last zero when written out
    // again.
    EXPECT_EQ(valoresDados("Preco"), std::vector<std::string>{"12,5"});
    EXPECT_TRUE(passou("Inicio da atribuição de parametros ao mapa"));
    EXPECT_TRUE(passou("Fim da atribuição de parametros ao mapa"));
    EXPECT_TRUE(wrappertest::caixas().empty());
}

TEST_F(Pedidos, TheScreenButtonPreviewsWithTheWindowsValues) {
    auto w = abrir({parametro("Cliente", "01Cliente", "string")}, {"C001"});
    driver().perform("fPedidos", {WindowAction::click("botao_ecran")});
    ASSERT_TRUE(w->JanelaVisualizador);
    EXPECT_TRUE(w->JanelaVisualizador->visible());
    EXPECT_EQ(rendered_.back().destination, "screen");
    EXPECT_EQ(valoresDados("Cliente"), std::vector<std::string>{"C001"});
    // The preview is a window of its own, which the fixture's TearDown does not close by itself.
    w->JanelaVisualizador->unload();
}

TEST_F(Pedidos, ThePrinterButtonsPrintDirectlyOrAfterThePrinterMenu) {
    auto w = abrir({parametro("Cliente", "01Cliente", "string")}, {"C001"});
    driver().perform("fPedidos", {WindowAction::click("Botao_Impressora")});
    // The answers for the print dialog are queued before the click that opens it; an empty queue
    // afterwards proves that the dialog did come up for this button.
    driver().queueActions("PrintDialog", {WindowAction::click("cmdOk")});
    driver().perform("fPedidos", {WindowAction::click("botao_conf")});
    EXPECT_TRUE(driver().pending().empty());
    EXPECT_EQ(impressoes().size(), 2u);
}

TEST_F(Pedidos, AListButtonOffersItsRowsAndTheChoiceBecomesTheFieldsText) {
    abrir({parametro("Cliente", "01Cliente", "string"), parametro("Nome", "02Nome", "string")},
          {"fl[SELECT CODIGO, NOME FROM CLIENTES ORDER BY CODIGO]",
           "fl[SELECT NOME FROM CLIENTES WHERE CODIGO='@01X0000']"});
    // Queued first, because the click on the list button opens the selection window and its
    // actions must already be waiting.
    driver().queueActions(
        "ListaSelecao", {WindowAction::chooseRowsByText("lvwLista", {"O'N"}), WindowAction::click("cmdOk")});
    driver().perform("fPedidos", {WindowAction::click("Lista(1)")});
    // Of the two columns shown, it is the first, CODIGO, that goes into the field.
    EXPECT_EQ(texto(1), "O'N");
    // The second list puts the first field's value in, its quote doubled.
    driver().queueActions("ListaSelecao",
                          {WindowAction::chooseRows("lvwLista", {0}), WindowAction::click("cmdOk")});
    driver().perform("fPedidos", {WindowAction::click("Lista(2)")});
    EXPECT_EQ(texto(2), "O'Neil Lda");
    // Cancelling changes nothing.
    driver().queueActions("ListaSelecao", {WindowAction::click("cmdCancelar")});
    driver().perform("fPedidos", {WindowAction::click("Lista(1)")});
    EXPECT_EQ(texto(1), "O'N");
    EXPECT_TRUE(wrappertest::caixas().empty());
    // The last selection window was opened from row 1, so it carries that row's label and not
    // "Nome".
    EXPECT_EQ(wrappertest::janelasMostradas().back().caption, "Cliente");
}

TEST_F(Pedidos, TheExitButtonClosesTheWindowAndLetsTheWrapperGo) {
    auto w = abrir({parametro("Cliente", "01Cliente", "string")});
    // A weak reference lets the test see when the wrapper is destroyed without keeping it alive.
    std::weak_ptr<CrystalReportMain> fraco = w;
    w.reset();
    // Pending events are run before both checks, so the wrapper's survival, and later its end,
    // does not hang on work still waiting in the queue.
    forms::flushEvents();
    EXPECT_FALSE(fraco.expired());  // the window holds it
    driver().perform("fPedidos", {WindowAction::click("Botao_Sair")});
    // The fixture still holds the window object, so it is the closing that releases the wrapper
    // and not the destruction of the window.
    EXPECT_FALSE(janela_->isLoaded());
    forms::flushEvents();
    EXPECT_TRUE(fraco.expired());
}

TEST_F(Pedidos, AbrirMapaNeedsTheReportAndAParameterWindow) {
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    auto semMapa = wrapper("", lumarck::kDestinoPDF);
    semMapa->JanelaParametros = std::make_shared<fPedidos>();
    // An empty report path ends the opening after one message, before the parameter window is
    // loaded.
    EXPECT_FALSE(semMapa->AbrirMapa());
    EXPECT_FALSE(semMapa->JanelaParametros->isLoaded());
    EXPECT_EQ(steps_.front(), "Inicio Abre Mapa");

    // JanelaParametros is left unset here. The report itself opens, so the run gets as far as
    // needing the window and then fails with an exception, not with a false answer.
    auto semJanela = wrapper(mapa("Linhas.rpt", Definicao{}.json()), lumarck::kDestinoPDF);
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));  // its table has no database to log on to
    try {
        semJanela->AbrirMapa();
        ADD_FAILURE() << "opened without a window";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errObjectNotSet);
    }
}

}  // namespace
