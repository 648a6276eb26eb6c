/*
 * Checks how the configuration reader takes the [Api Next] section from an INI file and completes
 * it through a replaceable callback. Each test writes its file in a temporary folder, loads it
 * with CarregarFicheiro and reads the values back, the last test by member name through
 * automation. The callback is set on the class, so the fixture clears it after each test.
 */
#include "ventrisk/leitor_configuracao.h"

#include <automation/object.h>
#include <gtest/gtest.h>
#include <testsupport/temp_dir.h>

#include <fstream>

namespace {

using maker::VentriskLeitorConfiguracao;

class VentriskLeitor : public ::testing::Test {
protected:
    void TearDown() override { VentriskLeitorConfiguracao::setCompletador({}); }

    // The given lines sit between two other sections, so a reader that ignored section bounds
    // would pick up the Login=nao below them. The file name is fixed, so a second call in one test
    // overwrites the first file.
    std::string ficheiro(const std::string& apiNext) {
        const auto f = pasta_ / "PELTA.EMP";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(f) << "[Ligação]\nServidor=(sqlite)\n\n[Api Next]\n"
                         << apiNext << "\n[Outra]\nLogin=nao\n";
        return f.string();
    }

    testsupport::TempDir pasta_;
};

TEST_F(VentriskLeitor, LeAsChavesDeApiNext) {
    VentriskLeitorConfiguracao leitor;
    leitor.CarregarFicheiro(
        ficheiro("Empresa=EMP\nInstancia=SQL01\nPercWindows=/srv/empresas\nLogin=ana\nPassword=segredo"));
    EXPECT_EQ("EMP", leitor.Parametro1());
    EXPECT_EQ("SQL01", leitor.Parametro2());
    EXPECT_EQ("/srv/empresas", leitor.Parametro3());
    EXPECT_EQ("ana", leitor.Utilizador());
    EXPECT_EQ("segredo", leitor.Password());
}

struct CasoPasta {
    std::string valor;
    std::string esperado;
};

TEST_F(VentriskLeitor, PastaRelativaPartirDaPastaDoFicheiro) {
    const auto p = pasta_.path();
    // Relative folders count from the folder of the INI file, and a backslash separates like a
    // slash. An absolute folder stays as written, and an empty one stays empty instead of becoming
    // the file's folder.
    const CasoPasta casos[] = {{".", p.lexically_normal().string()},
                               {"empresas", (p / "empresas").string()},
                               {"sub\\emp", (p / "sub" / "emp").string()},
                               {"/abs/x", "/abs/x"},
                               {"", ""}};
    for (const auto& c : casos) {
        VentriskLeitorConfiguracao leitor;
        leitor.CarregarFicheiro(ficheiro("Empresa=EMP\nPercWindows=" + c.valor));
        EXPECT_EQ(c.esperado, leitor.Parametro3()) << c.valor;
    }
}

TEST_F(VentriskLeitor, FicheiroSemSeccaoOuInexistenteDaValoresVazios) {
    // The first file has the section header with no keys under it, the second was never created.
    for (const std::string& f : {ficheiro(""), (pasta_ / "nao-existe").string()}) {
        VentriskLeitorConfiguracao leitor;
        leitor.CarregarFicheiro(f);
        EXPECT_EQ("", leitor.Parametro1());
        EXPECT_EQ("", leitor.Utilizador());
        EXPECT_EQ("", leitor.Password());
    }
}

TEST_F(VentriskLeitor, CompletarLigacaoSemDialogoSoRegistaAChamada) {
    VentriskLeitorConfiguracao leitor;
    leitor.CarregarFicheiro(ficheiro("Empresa=EMP\nPercWindows=.\nLogin=ana"));
    // Starts true, so the false below has to come from the call.
    bool completo = true;
    leitor.CompletarLigacao(completo);
    EXPECT_FALSE(completo);
    leitor.CompletarLigacao(completo);
    EXPECT_EQ(2, leitor.vezesCompletar());
    EXPECT_EQ("", leitor.Password());
}

TEST_F(VentriskLeitor, CompletarLigacaoPreencheOQueODialogoDa) {
    VentriskLeitorConfiguracao::setCompletador([](maker::ValoresApiNext& v) {
        v.password = "dada";
        // A relative folder from the callback is resolved against the file's folder, as
        // PercWindows is.
        v.pasta = "outra";
    });
    VentriskLeitorConfiguracao leitor;
    leitor.CarregarFicheiro(ficheiro("Empresa=EMP\nLogin=ana"));
    bool completo = false;
    leitor.CompletarLigacao(completo);
    EXPECT_TRUE(completo);
    EXPECT_EQ("dada", leitor.Password());
    EXPECT_EQ((pasta_.path() / "outra").string(), leitor.Parametro3());
    EXPECT_EQ(1, leitor.vezesCompletar());
}

TEST_F(VentriskLeitor, MembrosPorNome) {
    auto leitor = std::make_shared<VentriskLeitorConfiguracao>();
    automation::call(leitor, "CarregarFicheiro", ficheiro("Empresa=EMP\nLogin=ana"));
    EXPECT_EQ(automation::Variant("EMP"), automation::get(leitor, "Parametro1"));
    // The lower-case name still reaches the member.
    EXPECT_EQ(automation::Variant("ana"), automation::get(leitor, "utilizador"));
    automation::Args args{automation::Variant(true)};
    automation::call(leitor, "CompletarLigacao", args);
    EXPECT_EQ(automation::Variant(false), args[0]);
}

}  // namespace
