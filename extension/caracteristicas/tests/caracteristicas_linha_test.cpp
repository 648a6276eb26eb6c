// Vendas_OnCampoValidarEx through Solucao on the demo company: the article opens the dialog and
// the line's values come back in Campos; the finish and treatment fields get their descriptions.
#include "lumarck/caracteristicas/caracteristicas_linha.h"

#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "ado/trace.h"
#include "ambiente.h"
#include "controls/list_box.h"
#include "forms/showing.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::Variant;
using forms::WindowAction;
using teste::ObjetoErp;

// Used both to queue actions for the dialog and to pick its events out of the driver's log, so it
// must match the window's object name.
constexpr const char* kJanela = "FrmCaracteristicasProd";

// The lower bound is 1, so the first value in the vector is the element the module reads as index
// 1.
Variant campos(std::vector<Variant> elementos) {
    return Variant(automation::Array(automation::VarType::Variant, 1, std::move(elementos)));
}

// A line as the sales window hands it over: finish 2, category PREM, special, two observations,
// 9.5 packages, treatment 4, volume 1.25, tariff code 99999999 and two stale descriptions.
std::vector<Variant> daLinha() {
    return {Variant(std::int16_t(2)), Variant("PREM"), Variant(std::int16_t(2)), Variant("Puxador à direita"),
            Variant("Poignée à droite"), Variant(9.5), Variant(std::int16_t(4)), Variant(1.25),
            Variant("99999999"), Variant("velha"), Variant("velho")};
}

// Copies a line and replaces some elements, numbered from 1 as in `Campos`: {6, 1.0} lands in slot
// 5 of the vector and replaces 9.5. When an index occurs twice the later pair wins, and one beyond
// the line throws.
std::vector<Variant> com(std::vector<Variant> base, std::vector<std::pair<int, Variant>> mudancas) {
    for (auto& [indice, valor] : mudancas) base.at(indice - 1) = std::move(valor);
    return base;
}

// The user's choice in the dialog: Anodizado bronze (4), Standard, personalised, new texts.
std::vector<WindowAction> escolher() {
    // chooseRows takes list positions, not codes: row 0 of the finishes is code 4 and row 4 of the
    // categories is STD. A changed order in either list breaks these numbers, not the module.
    return {WindowAction::chooseRows("lbxAcabamentos", {0}), WindowAction::chooseRows("lbxCategorias", {4}),
            WindowAction::check("rbtAlterPersonalizado"), WindowAction::setText("txtPt", "Vidro fosco"),
            WindowAction::setText("txtCliente", "Frosted glass"), WindowAction::click("cmdConf")};
}
// What `escolher` leaves in `Campos`. Element 10 follows from the chosen finish; 11 is absent
// because the treatment name depends on the article and differs from case to case.
const std::vector<std::pair<int, Variant>> kEscolhidos{{1, Variant(std::int16_t(4))},
                                                        {2, Variant("STD")},
                                                        {3, Variant(std::int16_t(3))},
                                                        {4, Variant("Vidro fosco")},
                                                        {5, Variant("Frosted glass")},
                                                        {10, Variant("Anodizado bronze")}};

// Runs a Solucao holding just this module, logged in to the demo company, and records the SQL that
// the calls under test send.
class Caracteristicas : public teste::Ambiente {
protected:
    // The Solucao must exist before the login. The trace hook comes last, so `sql_` starts without
    // the statements that create the company and log in.
    void SetUp() override {
        Ambiente::SetUp();
        solucao = std::make_shared<Solucao>([](const Sessao& sessao, Registos& registos) {
            Modulos modulos;
            modulos.push_back(std::make_unique<ModuloCaracteristicas>(sessao, registos));
            return modulos;
        });
        criarEmpresa("DEMO");
        ASSERT_EQ(entrar("DEMO"), Variant(false));
        ado::setTraceHook([this](std::string_view sql) { sql_.emplace_back(sql); });
    }
    void TearDown() override {
        // The hook captures `this`, so it is removed before the fixture goes away.
        ado::setTraceHook({});
        Ambiente::TearDown();
    }

    // A failed ASSERT here leaves only this helper; the test that called it is marked as failed
    // but runs on.
    void executar(const std::string& sql) { ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando(sql)); }

    // The hook as the sales window calls it; answers what came back in Campos.
    Variant validar(Variant nome, Variant valor, Variant dados, Variant api = Variant(std::make_shared<ObjetoErp>())) {
        // The call changes `args` in place, so the result is read from position 3, where `dados`
        // went in. The module ignores the fifth argument, which therefore has to come back False,
        // after an error as well.
        Args args{std::move(api), std::move(nome), std::move(valor), std::move(dados), Variant(false)};
        automation::call(solucao, "Vendas_OnCampoValidarEx", args);
        EXPECT_EQ(args[4], Variant(false));
        return args[3];
    }

    // Counts over the whole event log of the test, so a check on a single call has to compare the
    // counts before and after it.
    int dialogos() const {
        int n = 0;
        for (const auto& e : driver().events())
            if (const auto* w = std::get_if<forms::event::WindowShown>(&e); w && w->window == kJanela) ++n;
        return n;
    }

    std::vector<std::string> sql_;
};

// Runs the article path from end to end. Each case gives the line as it goes in, the clicks in the
// dialog and the complete line expected back, so an element changed by mistake fails the case too.
TEST_F(Caracteristicas, TheArticleOpensTheDialogAndRefreshesTheLine) {
    struct Caso {
        const char* nome;
        const char* campoNome;
        std::string artigo;
        std::vector<std::string> preparar;
        std::vector<Variant> entrada;
        std::vector<WindowAction> acoes;  // none: no dialog
        std::vector<Variant> saida;
    };
    // The values of CX-JAN-A45 in the demo data. The loop below restores the same four after each
    // case, so the two places must agree.
    const auto refrescados = std::vector<std::pair<int, Variant>>{
        {6, Variant(1.0)}, {7, Variant(std::int16_t(3))}, {8, Variant(0.35)}, {9, Variant("76101000")}};
    // Joins three sources: 1 to 5 and 10 from the dialog, 6 to 9 from the article, and 11 from the
    // refreshed treatment. The line came with treatment 4, the article sets 3, so the name
    // expected is that of 3, Lacagem.
    auto escolhidosERefrescados = kEscolhidos;
    escolhidosERefrescados.insert(escolhidosERefrescados.end(), refrescados.begin(), refrescados.end());
    escolhidosERefrescados.emplace_back(11, Variant("Lacagem"));
    // Element 11 shows which treatment won: when the article's is Null or there is no extension
    // row, code 4 stays and gives Sublimação; -9999 has no row and gives "". Without an article
    // row no dialog opens, but 10 and 11 are still rewritten from the line's own codes, so the
    // stale "velha" and "velho" go.
    const Caso casos[] = {
        {"confirmed", "ARTIGO", "CX-JAN-A45", {}, daLinha(), escolher(), com(daLinha(), escolhidosERefrescados)},
        {"cancelled: the five kept, the article's values refreshed", "ARTIGO", "CX-JAN-A45", {}, daLinha(),
         {WindowAction::click("cmdCancel")},
         com(daLinha(), {{6, Variant(1.0)}, {7, Variant(std::int16_t(3))}, {8, Variant(0.35)},
                         {9, Variant("76101000")}, {10, Variant("Lacado branco RAL 9010")}, {11, Variant("Lacagem")}})},
        {"lower case field name", "artigo", "CX-JAN-C70", {}, daLinha(), {WindowAction::click("cmdCancel")},
         com(daLinha(), {{6, Variant(2.0)}, {7, Variant(std::int16_t(2))}, {8, Variant(0.42)},
                         {9, Variant("76101000")}, {10, Variant("Lacado branco RAL 9010")},
                         {11, Variant("Anodização")}})},
        {"treatment -9999 keeps the four", "ARTIGO", "CX-JAN-A45", {},
         com(daLinha(), {{7, Variant(std::int16_t(-9999))}}), escolher(),
         com(com(daLinha(), kEscolhidos), {{7, Variant(std::int16_t(-9999))}, {11, Variant("")}})},
        {"no extension row: packages and treatment kept", "ARTIGO", "MO-INST", {}, daLinha(),
         {WindowAction::click("cmdCancel")},
         com(daLinha(), {{8, Variant(0.0)}, {9, Variant("")}, {10, Variant("Lacado branco RAL 9010")},
                         {11, Variant("Sublimação")}})},
        {"Null master values keep what the line had and what the user chose", "ARTIGO", "CX-JAN-A45",
         {"UPDATE ARTIGOS SET VOLUME = NULL, CODPAUTA = NULL WHERE CODIGO = 'CX-JAN-A45'",
          "UPDATE U_ZUL_ARTIGOS SET COLIS = NULL, TRATAMENTO = NULL WHERE CODIGO = 'CX-JAN-A45'"},
         daLinha(), escolher(), com(com(daLinha(), kEscolhidos), {{11, Variant("Sublimação")}})},
        {"one Null column alone", "ARTIGO", "CX-JAN-A45", {"UPDATE U_ZUL_ARTIGOS SET COLIS = NULL WHERE CODIGO = 'CX-JAN-A45'"}, daLinha(),
         {WindowAction::click("cmdCancel")},
         com(daLinha(), {{7, Variant(std::int16_t(3))}, {8, Variant(0.35)}, {9, Variant("76101000")},
                         {10, Variant("Lacado branco RAL 9010")}, {11, Variant("Lacagem")}})},
        {"unknown article: no dialog, the descriptions of the same codes", "ARTIGO", "NAO-EXISTE", {}, daLinha(), {},
         com(daLinha(), {{10, Variant("Lacado branco RAL 9010")}, {11, Variant("Sublimação")}})},
        {"a quote in the code", "ARTIGO", "CX'JAN", {}, daLinha(), {},
         com(daLinha(), {{10, Variant("Lacado branco RAL 9010")}, {11, Variant("Sublimação")}})},
        {"no article", "ARTIGO", "", {}, daLinha(), {},
         com(daLinha(), {{10, Variant("Lacado branco RAL 9010")}, {11, Variant("Sublimação")}})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const auto& sql : c.preparar) executar(sql);
        const int antes = dialogos();
        // Queued before the call, because the call returns only once the dialog has been closed.
        if (!c.acoes.empty()) driver().queueActions(kJanela, c.acoes);
        const Variant saida = validar(Variant(c.campoNome), Variant(c.artigo), campos(c.entrada));
        // Catches both a dialog that fails to open and one that opens for an empty or unknown
        // article.
        EXPECT_EQ(dialogos() - antes, c.acoes.empty() ? 0 : 1);
        ASSERT_TRUE(saida.isArray());
        EXPECT_EQ(saida.asArray().elements, c.saida);
        EXPECT_TRUE(caixas().empty());
        // The cases share one company and two of them set columns to Null. Without this reset,
        // "one Null column alone" would start with all four still Null from the case before it.
        executar("UPDATE ARTIGOS SET VOLUME = 0.35, CODPAUTA = '76101000' WHERE CODIGO = 'CX-JAN-A45'");
        executar("UPDATE U_ZUL_ARTIGOS SET COLIS = 1, TRATAMENTO = 3 WHERE CODIGO = 'CX-JAN-A45'");
    }
}

// The quote has to be doubled inside the literal. The article query is the first statement of the
// call, the description lookups come after it, hence front(). No such article exists, so no dialog
// needs to be answered.
TEST_F(Caracteristicas, TheArticleIsReadByItsCodeAsALiteral) {
    validar(Variant("ARTIGO"), Variant("CX'JAN"), campos(daLinha()));
    ASSERT_FALSE(sql_.empty());
    EXPECT_EQ(sql_.front(), "SELECT   * FROM     ARTIGOS WHERE   CODIGO='CX''JAN' ");
}

TEST_F(Caracteristicas, TheDialogShowsTheArticleAndTheLine) {
    // The starting values differ from the expected ones, so the test also fails if the observer
    // never sees the window.
    std::string produto;
    int acabamento = -1;
    // Read as the queued click reaches the window, which is then the one on top.
    auto ver = driver().observe([&](const forms::InteractionEvent& e) {
        // The observer receives every kind of event, so anything but an action on this dialog is
        // skipped.
        const auto* a = std::get_if<forms::event::Action>(&e);
        if (!a || a->window != kJanela) return;
        QWidget* janela = forms::topWindow();
        ASSERT_NE(janela, nullptr);
        ASSERT_EQ(janela->objectName().toStdString(), kJanela);
        produto = janela->findChild<QLabel*>("lblNomeProduto")->text().toStdString();
        acabamento = janela->findChild<controls::ListBox*>("lbxAcabamentos")->listIndex();
    });
    // Cancel is enough: this click is the action that triggers the reading above, and it also
    // closes the window so that the call can return.
    driver().queueActions(kJanela, {WindowAction::click("cmdCancel")});
    validar(Variant("ARTIGO"), Variant("CX-JAN-A45"), campos(daLinha()));
    EXPECT_EQ(produto, "Janela de batente em alumínio série 45");
    EXPECT_EQ(acabamento, 3);  // Lacado branco RAL 9010, code 2
}

TEST_F(Caracteristicas, TheFinishAndTreatmentFieldsGetTheirDescription) {
    struct Caso {
        const char* campoNome;
        Variant valor;
        Variant primeiro;
    };
    // Codes may arrive as a 16-bit or 32-bit integer or as text: "4" is treatment 4. Code 0 has a
    // finish row in the demo data but no treatment row, so one gives "Sem acabamento" and the
    // other "". For the last two fields element 1 keeps the line's finish code, 2.
    const Caso casos[] = {
        {"U_ZUL_VNDLIN.ACABAMENTO", Variant(std::int16_t(3)), Variant("Lacado preto RAL 9005")},
        {"u_zul_vndlin.acabamento", Variant(std::int32_t(5)), Variant("Imitação madeira carvalho")},
        {"U_ZUL_VNDLIN.ACABAMENTO", Variant(std::int16_t(0)), Variant("Sem acabamento")},  // a cleared field
        {"U_ZUL_VNDLIN.ACABAMENTO", Variant(std::int16_t(99)), Variant("")},
        {"U_ZUL_VNDLIN.TRATAMENTO", Variant(std::int16_t(5)), Variant("Têmpera")},
        {"U_ZUL_VNDLIN.TRATAMENTO", Variant("4"), Variant("Sublimação")},
        {"U_ZUL_VNDLIN.TRATAMENTO", Variant(std::int16_t(0)), Variant("")},
        {"U_ZUL_VNDLIN.TRATAMENTO", Variant(std::int16_t(-9999)), Variant("")},
        {"QUANTIDADE", Variant(std::int16_t(3)), Variant(std::int16_t(2))},  // not ours
        {"U_ZUL_VNDLIN.CATEGORIA", Variant("STD"), Variant(std::int16_t(2))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campoNome) + " " + automation::CStr(c.valor));
        const Variant saida = validar(Variant(c.campoNome), c.valor, campos(daLinha()));
        // Compares the whole line: only element 1 may differ, and the old texts in 10 and 11 must
        // remain.
        EXPECT_EQ(saida.asArray().elements, com(daLinha(), {{1, c.primeiro}}));
    }
    EXPECT_EQ(dialogos(), 0);
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Caracteristicas, WithoutADocumentNothingHappens) {
    // All three count as no object, so the hook returns before it looks at the field name.
    for (Variant api : {Variant::nothing(), Variant(), Variant::missing()}) {
        EXPECT_EQ(validar(Variant("ARTIGO"), Variant("CX-JAN-A45"), campos(daLinha()), api).asArray().elements,
                  daLinha());
        EXPECT_EQ(validar(Variant("U_ZUL_VNDLIN.ACABAMENTO"), Variant(std::int16_t(3)), campos(daLinha()), api)
                      .asArray()
                      .elements,
                  daLinha());
    }
    EXPECT_EQ(dialogos(), 0);
    // An unchanged line alone could also come from a lookup whose result was dropped; the empty
    // trace shows that nothing was queried.
    EXPECT_TRUE(sql_.empty());
}

TEST_F(Caracteristicas, BadInputGoesToTheErrorBoxAndLeavesCamposAsTheyWere) {
    struct Caso {
        const char* nome;
        const char* campoNome;
        Variant valor;
        Variant entrada;
        std::vector<std::string> preparar;
    };
    // Each case stops at a different step. 70000 and -40000 lie outside -32768 to 32767; five
    // elements fail when the sixth is read; "especial" fails as the integer in 3. The article
    // without a name is found, but its Null name fails to convert before the dialog is created.
    // That row is not restored, so a case needing the name must come before it.
    const Caso casos[] = {
        {"a finish code beyond 16 bits", "U_ZUL_VNDLIN.ACABAMENTO", Variant(std::int32_t(70000)), campos(daLinha()), {}},
        {"a treatment code beyond 16 bits", "U_ZUL_VNDLIN.TRATAMENTO", Variant(std::int32_t(-40000)),
         campos(daLinha()), {}},
        {"a finish code that is no number", "U_ZUL_VNDLIN.ACABAMENTO", Variant("abc"), campos(daLinha()), {}},
        {"a treatment field with no Campos", "U_ZUL_VNDLIN.TRATAMENTO", Variant(std::int16_t(1)), campos({}), {}},
        {"Campos with fewer elements", "ARTIGO", Variant("CX-JAN-A45"),
         campos({Variant(std::int16_t(2)), Variant("PREM"), Variant(std::int16_t(2)), Variant("a"), Variant("b")}),
         {}},
        {"Campos that is no array", "ARTIGO", Variant("CX-JAN-A45"), Variant(), {}},
        {"an element that does not convert", "ARTIGO", Variant("CX-JAN-A45"),
         campos(com(daLinha(), {{3, Variant("especial")}})), {}},
        {"an article without a name", "ARTIGO", Variant("CX-JAN-A45"), campos(daLinha()),
         {"UPDATE ARTIGOS SET NOME = NULL WHERE CODIGO = 'CX-JAN-A45'"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const auto& sql : c.preparar) executar(sql);
        // Boxes add up over the cases, so each case is checked for exactly one more.
        const auto antes = caixas().size();
        // The expected box is announced before the call that raises it.
        esperarCaixa("Vendas_OnCampoValidar");
        // Compares the complete Variant, which also covers the input that is no array.
        EXPECT_EQ(validar(Variant(c.campoNome), c.valor, c.entrada), c.entrada);
        const auto todas = caixas();
        ASSERT_EQ(todas.size(), antes + 1);
        EXPECT_EQ(todas.back().style, forms::vbExclamation);
        // rfind from position 0 tests for the prefix only. "Erro " is five characters long, so the
        // size check below asks for something after it.
        EXPECT_EQ(todas.back().text.rfind("Erro ", 0), 0u) << todas.back().text;
        EXPECT_GT(todas.back().text.size(), 5u);
    }
    // No actions were queued in this test: every case has to fail before a dialog is shown.
    EXPECT_EQ(dialogos(), 0);
}

TEST_F(Caracteristicas, AFailedQueryIsShownUnderItsCaller) {
    // The article itself can still be read; the failure comes while the dialog is being prepared,
    // before its window appears.
    executar("DROP TABLE U_ZUL_CATEGORIAS");
    esperarCaixa("Vendas_OnCampoValidar");
    const Variant entrada = campos(daLinha());
    // The error passes through validarArtigo before its first write, so the line comes back as it
    // was sent.
    EXPECT_EQ(validar(Variant("ARTIGO"), Variant("CX-JAN-A45"), entrada), entrada);
    ASSERT_EQ(caixas().size(), 1u);
    // The title names the hook that the sales window called, not Esp_CaracteristicasProd, where
    // the error passed through.
    EXPECT_EQ(caixas().front().title, "Vendas_OnCampoValidar");
    EXPECT_EQ(dialogos(), 0);
}

}  // namespace
}  // namespace lumarck
