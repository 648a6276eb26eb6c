// Operation 2000 through Solucao's hooks, with the search module alone wired in: one search window
// for the session, opened again on each request, let go at App_OnSair; what it stored survives.
#include "lumarck/search/modulo_pesquisa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "automation/convert.h"
#include "automation/object.h"
#include "demo/company.h"
#include "forms/interaction.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/search/frm_doc_com_search.h"
#include "lumarck/solucao/solucao.h"
#include "profile/profile.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::Variant;

// Each test gets a freshly written demo company and a fresh Solucao. SetUp creates the files
// before entering, since entry names that company, and each test drives the module through the
// operacao() and sair() helpers.
class ModuloPesquisaTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LUMARCK_ODBC_DRIVER", "NoSuchOdbcDriver", 1);
        ficheiros = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
        iniciar();
    }
    void TearDown() override {
        // Solucao goes first, so that anything its destruction does to the interaction driver is
        // still caught by the two checks below.
        solucao.reset();
        DalComandos::SetDataAccess(nullptr);
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
    }
    static forms::Interaction& driver() { return forms::Interaction::instance(); }

    // A new Solucao, as a new start of the ERP, entered on the demo company.
    void iniciar() {
        // The raw pointer is taken before the move. Moving a unique_ptr leaves the object at the
        // same address, so the fixture can keep looking at the module the list now owns. `this->`
        // is needed because the local hides the member.
        solucao = std::make_shared<Solucao>([this](const Sessao& sessao, Registos& registos) {
            Modulos modulos;
            auto modulo = std::make_unique<ModuloPesquisa>(sessao, registos);
            this->modulo = modulo.get();
            modulos.push_back(std::move(modulo));
            return modulos;
        });
        Args args{Variant("DEMO"), Variant("demo"), Variant(std::int32_t(7)), Variant(false)};
        automation::call(solucao, "App_OnEntrar", args);
        // The fourth argument goes in as False and must come back False. A failed ASSERT here
        // leaves iniciar() but not the test that called it.
        ASSERT_EQ(args[3], Variant(false));
    }
    void operacao(std::int32_t numero) {
        Args args{Variant::nothing(), Variant(numero)};
        automation::call(solucao, "App_OnOperacao", args);
    }
    void sair() {
        Args args{Variant(false)};
        automation::call(solucao, "App_OnSair", args);
    }
    // Counts showings, not windows: the events accumulate, so one window shown twice gives 2.
    // Title and non-modal state must match too.
    int mostradas() const {
        int n = 0;
        for (const auto& e : driver().events())
            if (const auto* w = std::get_if<forms::event::WindowShown>(&e))
                n += w->window == "FrmDocComSearch" && !w->modal && w->caption == "Pesquisa de Documentos";
        return n;
    }
    int caixas() const {
        int n = 0;
        for (const auto& e : driver().events()) n += std::holds_alternative<forms::event::MessageBox>(e);
        return n;
    }

    // Declared first and so destroyed last: the driver session outlives the Solucao and the
    // windows under it.
    forms::Interaction::Session sessao = driver().activate();
    demo::CompanyFiles ficheiros;
    std::shared_ptr<Solucao> solucao;
    // Borrowed, not owned; each iniciar() points it at the new module.
    ModuloPesquisa* modulo = nullptr;
};

TEST_F(ModuloPesquisaTest, OneWindowForTheSessionOpenedOnEachRequest) {
    EXPECT_EQ(modulo->formulario(), nullptr);
    operacao(2000);
    FrmDocComSearch* primeiro = modulo->formulario();
    ASSERT_NE(primeiro, nullptr);
    EXPECT_TRUE(primeiro->visible());
    // Hidden rather than closed, so the second request must show the same object again.
    primeiro->hide();
    operacao(2000);
    EXPECT_EQ(modulo->formulario(), primeiro);
    EXPECT_TRUE(primeiro->visible());
    EXPECT_EQ(mostradas(), 2);
    sair();
    // From here `primeiro` no longer points at a live window.
    EXPECT_EQ(modulo->formulario(), nullptr);
    EXPECT_EQ(caixas(), 0);
}

TEST_F(ModuloPesquisaTest, ThePositionAndTheSettingsSurviveARestart) {
    operacao(2000);
    auto* form = modulo->formulario();
    ASSERT_NE(form, nullptr);
    form->move(750, 600, 9000, 6000);
    driver().perform("FrmDocComSearch", {forms::WindowAction::click("CmdTerminar")});
    sair();
    EXPECT_EQ(profile::readString(ficheiros.settings, "Janela Pesquisa", "Posicao", "", 255), "750;600;9000;6000;");

    // The new Solucao brings a new module, so the form has to be fetched again before it is used.
    iniciar();
    operacao(2000);
    form = modulo->formulario();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->left(), 750);
    EXPECT_EQ(form->top(), 600);
    EXPECT_EQ(form->width(), 9000);
    EXPECT_EQ(form->height(), 6000);
    // True needs a non-blank table name, which shows that the settings file was read again.
    EXPECT_TRUE(form->settings()->DocTemExtensaoLinVendas());
    sair();
    EXPECT_EQ(caixas(), 0);
}

TEST_F(ModuloPesquisaTest, AMalformedStoredPositionStillOpensTheWindow) {
    // Splits into "1", "x", "" and "", so the conversion fails at the second field.
    ASSERT_TRUE(profile::writeString(ficheiros.settings, "Janela Pesquisa", "Posicao", "1;x;;"));
    ASSERT_TRUE(profile::writeString(ficheiros.settings, "Janela Consulta", "Posicao", "garbage"));
    operacao(2000);
    ASSERT_NE(modulo->formulario(), nullptr);
    EXPECT_TRUE(modulo->formulario()->visible());
    EXPECT_EQ(caixas(), 0);
    driver().perform("FrmDocComSearch", {forms::WindowAction::click("CmdTerminar")});
    // Closing has replaced the malformed text by one that lerPosicao reads whole.
    EXPECT_TRUE(lerPosicao(profile::readString(ficheiros.settings, "Janela Pesquisa", "Posicao", "", 255)).definida());
    // The viewer's text is kept as it was: it is the viewer's to mend.
    EXPECT_EQ(profile::readString(ficheiros.settings, "Janela Consulta", "Posicao", "", 255), "garbage");
    sair();
}

}  // namespace
}  // namespace lumarck
