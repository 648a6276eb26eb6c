// The range value editor: its checks by data type, its range text and taking a range text apart.
#include "lumarck/search/uc_pesq_entre.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <optional>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "testsupport/com_error.h"

namespace lumarck {
namespace {

constexpr std::string_view kTitulo = "Pesquisa de documentos";

class UcPesqEntreTest : public ::testing::Test {
protected:
    void SetUp() override { recomecar(); }
    // The checks read the driver while the session is still active, so they come before the reset.
    void TearDown() override {
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
        sessao.reset();
    }
    // A new driver session: no boxes recorded yet.
    void recomecar() {
        // The argument of emplace is evaluated before emplace destroys the old value, so without
        // this reset the new session would be activated while the old one still existed.
        sessao.reset();
        sessao.emplace(driver().activate());
    }
    static forms::Interaction& driver() { return forms::Interaction::instance(); }
    // Collects the texts of the boxes recorded in the current session, in order, and checks each
    // caption on the way.
    std::vector<std::string> mensagens() const {
        std::vector<std::string> r;
        for (const auto& e : driver().events())
            if (const auto* caixa = std::get_if<forms::event::MessageBox>(&e)) {
                EXPECT_EQ(caixa->title, kTitulo);
                r.push_back(caixa->text);
            }
        return r;
    }
    void operandos(const char* a, const char* b) {
        editor.txtDesde().setText(QString::fromUtf8(a));
        editor.txtAte().setText(QString::fromUtf8(b));
    }
    std::optional<forms::Interaction::Session> sessao;
    // The widgets need the application first.
    struct Aplicacao {
        Aplicacao() { forms::ensureApplication(); }
    } aplicacao;
    // Declared after aplicacao because members are constructed in declaration order; it is also
    // destroyed before it.
    ucPesqEntre editor;
};

TEST_F(UcPesqEntreTest, ValueTextByDataType) {
    struct Caso {
        std::int32_t tipo;
        const char* primeiro;
        const char* segundo;
        std::string valor;      // "" when not valid
        std::string mensagem;   // "" when none is shown
    };
    // The third text row has two bad operands and expects just the first message, while "1" with
    // "2,5" gets past the first check and reports the second. Accepted operands come back
    // formatted: "1,5" as "1.5" and the day-first "15/01/2024" as "2024-01-15".
    const std::vector<Caso> casos = {
        {3, "", "", "() e ()", ""},
        {3, "  ", " ", "() e ()", ""},
        {3, "10", "20", "(10) e (20)", ""},
        {3, "1a", "x", "", "É esperado um valor inteiro, no primeiro operando"},
        {20, "1", "2,5", "", "É esperado um valor inteiro, no segundo operando"},
        {14, "1,5", "2", "(1.5) e (2)", ""},
        {5, "abc", "2", "", "É esperado um valor décimal, no primeiro operando"},
        {131, "1", "2.5.1", "", "É esperado um valor décimal, no segundo operando"},
        {200, "O'Neil", "zz", "(O'Neil) e (zz)", ""},
        {11, "1", "0", "", ""},
        {135, "15/01/2024", "2024-02-01", "(2024-01-15) e (2024-02-01)", ""},
        {72, "qualquer", "coisa", "() e ()", ""},  // a GUID: valid, and not a type with a literal
    };
    for (const auto& caso : casos) {
        recomecar();
        // Queued before the call, because the box is raised and answered inside IsValidChange.
        if (!caso.mensagem.empty()) driver().queueAnswer({forms::vbOK, std::string(kTitulo), std::nullopt});
        editor.setDataType(caso.tipo);
        operandos(caso.primeiro, caso.segundo);
        // Blank operands expect "() e ()" rather than "", so an empty expected text can stand for
        // not valid.
        EXPECT_EQ(editor.IsValidChange(), !caso.valor.empty()) << caso.primeiro << " / " << caso.segundo;
        const auto mostradas = mensagens();
        EXPECT_EQ(mostradas, caso.mensagem.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{caso.mensagem})
            << caso.primeiro << " / " << caso.segundo;
        // Value repeats the check and shows the box a second time, so it needs a fresh session and
        // its own queued answer.
        recomecar();
        if (!caso.mensagem.empty()) driver().queueAnswer({forms::vbOK, std::string(kTitulo), std::nullopt});
        EXPECT_EQ(editor.Value(), caso.valor) << caso.tipo << " " << caso.primeiro << " / " << caso.segundo;
        // The fields keep what was typed.
        EXPECT_EQ(editor.txtDesde().text().toStdString(), caso.primeiro);
    }
}

TEST_F(UcPesqEntreTest, ValueLetTakesTheRangeApart) {
    struct Caso {
        std::string valor;
        // Zero stands for no error raised.
        int erro;
        std::string primeiro;
        std::string segundo;
    };
    const std::vector<Caso> casos = {
        {"(10) e (20)", 0, "10", "20"},
        {"() e ()", 0, "", ""},
        {"", 0, "", ""},
        {"(10)", 9, "10)", "antes"},
        {"(10) e (", 5, "10", "antes"},
    };
    for (const auto& caso : casos) {
        // The marker shows which fields a failing call leaves alone: "(10)" and "(10) e (" both
        // change the first field before the error, and the second still reads "antes".
        operandos("antes", "antes");
        // The error is captured rather than left to escape, so the fields can be inspected after a
        // failed call.
        EXPECT_EQ(testsupport::errorOf([&] { editor.setValue(caso.valor); }), caso.erro) << caso.valor;
        EXPECT_EQ(editor.txtDesde().text().toStdString(), caso.primeiro) << caso.valor;
        EXPECT_EQ(editor.txtAte().text().toStdString(), caso.segundo) << caso.valor;
    }
}

TEST_F(UcPesqEntreTest, TheFieldsFollowTheWidth) {
    editor.show();  // a hidden control is laid out when it is shown
    editor.resize(300, 140);
    // Lets events still queued by show and resize reach the editor before its geometry is read.
    QCoreApplication::processEvents();
    // At 15 twips to the pixel, 40 twips are 2.67 pixels, rounded to 3.
    EXPECT_EQ(editor.txtDesde().x(), 3);  // 40 twips
    // 300 pixels are 4500 twips; less the 80 of both margins that leaves 4420, or 294.67 pixels,
    // rounded to 295.
    EXPECT_EQ(editor.txtAte().width(), 300 - 5);
}

}  // namespace
}  // namespace lumarck
