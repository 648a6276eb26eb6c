// The host's windows offscreen, as a person sees them.
#include <automation/convert.h>
#include <demo/company.h>
#include <erp/empresa.h>
#include <forms/application.h>
#include <forms/interaction.h>
#include <forms/msgbox.h>
#include <gtest/gtest.h>
#include <testsupport/temp_dir.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <sstream>

#include "host/dialogo_abrir.h"
#include "host/extensao.h"
#include "host/janela_documento.h"
#include "host/janela_principal.h"
#include "host/observadores.h"
#include "host/posto.h"
#include "host/sessao.h"
#include "host/transcricao.h"
#include "solucao_ensaio.h"

namespace {

int16_t anoCorrente() { return static_cast<int16_t>(automation::Year(automation::today())); }

// The members are built before SetUp runs, so the session is made with the company's name before
// this test has created that company. They are destroyed in reverse order, which keeps the
// application guard until last.
class Janelas : public ::testing::Test {
protected:
    void SetUp() override {
        demo::createCompany(erp::pastaEmpresas(), "DEMO", {true});
        ensaio::registarSolucaoEnsaio();
    }
    forms::ApplicationGuard aplicacao_;
    host::Transcricao transcricao_{nullptr};
    host::SessaoErp sessao_{"DEMO", "demo"};
};

QString texto(QWidget& janela, const char* controlo) {
    auto* editor = janela.findChild<QLineEdit*>(controlo);
    return editor ? editor->text() : QString("<none>");
}

TEST_F(Janelas, PrincipalOfereceAsOperacoesPorNumero) {
    std::vector<int32_t> pedidas;
    host::JanelaPrincipal janela("DEMO", "demo", {[&](int32_t n) { pedidas.push_back(n); }, [] {}, [] {}});
    janela.show();
    // The buttons are looked up by the menu's own numbers, while the list below is written out, so
    // a changed number or order in operacoesMenu fails the test.
    for (const auto& op : host::operacoesMenu()) {
        auto* botao = janela.findChild<QPushButton*>(QString("cmdOperacao%1").arg(op.numero));
        ASSERT_NE(nullptr, botao) << op.numero;
        botao->click();
    }
    EXPECT_EQ((std::vector<int32_t>{2000, 2001, 2002, 2003, 2015}), pedidas);
}

TEST_F(Janelas, DocumentoMostraLinhasECamposDaLinhaEscolhida) {
    host::Extensao extensao(transcricao_, false);
    auto documento = sessao_.abrirDocumento({"ENC", "1", 1, anoCorrente()});
    host::JanelaDocumento janela(sessao_, extensao, transcricao_, documento);
    janela.show();
    auto* grelha = janela.findChild<QTableWidget*>("grdLinhas");
    ASSERT_NE(nullptr, grelha);
    EXPECT_EQ(4, grelha->rowCount());
    EXPECT_EQ("CX-JAN-A45", grelha->item(0, 1)->text());
    EXPECT_EQ("CX-JAN-A45", texto(janela, "txtArtigo"));
    EXPECT_EQ("2", texto(janela, "txtAcabamento"));
    EXPECT_EQ("0,35", texto(janela, "txtVolume"));
    EXPECT_TRUE(janela.findChild<QLineEdit*>("txtCategoria")->isReadOnly());
    EXPECT_FALSE(janela.findChild<QLineEdit*>("txtTratamento")->isReadOnly());

    // Typing and leaving the field validates once, and the window shows what Campos brought back.
    auto* artigo = janela.findChild<QLineEdit*>("txtArtigo");
    // Typing then replaces CX-JAN-A45 instead of adding to it.
    artigo->selectAll();
    QTest::keyClicks(artigo, "VD-TMP-10");
    EXPECT_EQ("STD", texto(janela, "txtCategoria"));  // not taken while typing
    QTest::keyClick(artigo, Qt::Key_Return);
    EXPECT_EQ("CAT-VD-TMP-10", texto(janela, "txtCategoria"));
    EXPECT_EQ("2,5", texto(janela, "txtColis"));
    EXPECT_EQ("VD-TMP-10", grelha->item(0, 1)->text());
    // Item counts from 1, so this is the line shown in row 0 of the grid.
    EXPECT_TRUE(documento->linhas().Item(1)->caracteristicasAlteradas);

    // This line has a description in column 2 and no article, so the article field must be emptied
    // and not keep VD-TMP-10 from the line before.
    grelha->selectRow(1);
    EXPECT_EQ("Medidas conforme levantamento em obra", grelha->item(1, 2)->text());
    EXPECT_EQ("", texto(janela, "txtArtigo"));
}

TEST_F(Janelas, FecharAJanelaPrincipalChamaAppOnSairEUmaVezSo) {
    std::ostringstream saida;
    host::Transcricao transcricao(&saida);
    host::Observadores observadores(transcricao);
    host::PostoErp posto(sessao_, transcricao, false);
    posto.abrir();
    EXPECT_FALSE(posto.entrar());
    posto.abrirDocumento({"ENC", "1", 2, anoCorrente()});
    posto.principal()->close();
    posto.principal()->close();
    const std::string texto = saida.str();
    // Left without the closing brace because more keys may follow the name; with the quote after
    // hook it does not match a hook_returned event.
    const std::string chamada = "{\"event\":\"hook\",\"hook\":\"App_OnSair\"";
    const auto sair = texto.find(chamada);
    ASSERT_NE(std::string::npos, sair) << texto;
    EXPECT_EQ(std::string::npos, texto.find(chamada, sair + 1)) << texto;
    // find gives npos, the largest value, when the text is missing, so this also fails if the
    // sales window was never hidden.
    EXPECT_LT(texto.find("\"window_hidden\",\"caption\":\"Documento de venda"), sair) << texto;
    EXPECT_LT(sair, texto.find("\"event\":\"released\"")) << texto;
}

TEST_F(Janelas, DialogoPedeAChaveDoDocumento) {
    using forms::WindowAction;
    auto& interacao = forms::Interaction::instance();
    auto sessao = interacao.activate();
    // Queued before the call because pedirChaveDocumento returns only when the dialog has been
    // answered. Type and year are not touched, so ENC and the current year in the result are what
    // the dialog starts with; the quote in D'1 must come through unchanged.
    interacao.queueActions(host::kDialogoAbrir,
                           {WindowAction::setText("txtSerie", "D'1"), WindowAction::setText("txtNumDoc", "7"),
                            WindowAction::click("cmdAbrir")});
    EXPECT_EQ((erp::ChaveDocumento{"ENC", "D'1", 7, anoCorrente()}), host::pedirChaveDocumento(nullptr));

    // A number that is none is refused and asked again; cancelling answers nothing.
    interacao.queueAnswer(forms::BoxAnswer(forms::vbOK, "Abrir documento de venda"));
    // The text sete makes the first click end in the message box, which takes the answer queued
    // above, and the dialog stays open for cmdCancelar.
    interacao.queueActions(host::kDialogoAbrir,
                           {WindowAction::setText("txtNumDoc", "sete"), WindowAction::click("cmdAbrir"),
                            WindowAction::click("cmdCancelar")});
    EXPECT_FALSE(host::pedirChaveDocumento(nullptr).has_value());
    // An answer left in the queue would mean that the box never appeared.
    EXPECT_TRUE(interacao.pending().empty());
    EXPECT_FALSE(interacao.failed());
}

}  // namespace
