/*
 * Each test writes a settings file into a temporary folder, has LerFicheiro read it and compares
 * what the four getters answer. The last two tests go on to Preparar and Completar, without and
 * with a plugged-in function, to see which values may change. That function is held process-wide
 * rather than per reader, so the fixture clears it after each test.
 */
#include "ostrelim/leitor_ligacao.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/temp_dir.h"

namespace maker {
namespace {

// Binary mode keeps the CR LF pairs as given. The temporary stream closes at the end of the
// statement, so the file is complete before a reader opens it.
void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Empresa stands in both sections, so a reader that ignored section names could pick up DEMO from
// [Api Next].
std::string ligacao(const std::string& servidor, const std::string& empresa) {
    return "[Api Next]\r\nEmpresa=DEMO\r\n\r\n[Ligação]\r\nServidor=" + servidor + "\r\nEmpresa=" + empresa +
           "\r\nUser=demo\r\nPassWord=segredo\r\n";
}

class LeitorLigacaoTest : public ::testing::Test {
protected:
    // A function set by a test may capture that test's locals by reference and must not outlive
    // them.
    void TearDown() override { OstrelimLeitorLigacao::setCompletador({}); }

    std::filesystem::path settings() const { return dir / "PELTA.DEMO"; }

    testsupport::TempDir dir;
    OstrelimLeitorLigacao leitor;
};

TEST_F(LeitorLigacaoTest, ReadsTheFourValues) {
    const std::string folder = dir.path().string();
    // With (sqlite) a relative Empresa is resolved against the settings file's folder and
    // normalised: "./dados/../DEMO.db" gives folder/DEMO.db. Absolute paths and an empty value
    // stay as they are, and for another server the value is a plain database name.
    const struct {
        std::string servidor;
        std::string empresa;
        std::string baseDados;
    } cases[] = {
        {"(sqlite)", "DEMO.db", folder + "/DEMO.db"},
        {"(SQLite) ", "dados\\DEMO.db", folder + "/dados/DEMO.db"},
        {"(sqlite)", "./dados/../DEMO.db", folder + "/DEMO.db"},
        {"(sqlite)", "/srv/empresas/DEMO.db", "/srv/empresas/DEMO.db"},
        {"(sqlite)", "", ""},
        {"SRV01\\SQL2019", "PELTA_DEMO", "PELTA_DEMO"},
    };
    for (const auto& c : cases) {
        writeFile(settings(), ligacao(c.servidor, c.empresa));
        leitor.LerFicheiro(settings().string());
        EXPECT_EQ(leitor.ServidorBD(), c.servidor == "(SQLite) " ? "(SQLite)" : c.servidor);
        EXPECT_EQ(leitor.BaseDadosBD(), c.baseDados) << c.empresa;
        EXPECT_EQ(leitor.UtilizadorBD(), "demo");
        EXPECT_EQ(leitor.PasswordBD(), "segredo");
    }
}

TEST_F(LeitorLigacaoTest, MissingFileOrSectionGivesEmptyValues) {
    writeFile(settings(), "[Api Next]\r\nEmpresa=DEMO\r\n");
    for (const auto& file : {settings(), dir / "PELTA.NADA"}) {
        leitor.LerFicheiro(file.string());
        EXPECT_EQ(leitor.ServidorBD(), "");
        EXPECT_EQ(leitor.BaseDadosBD(), "");
        EXPECT_EQ(leitor.UtilizadorBD(), "");
        EXPECT_EQ(leitor.PasswordBD(), "");
    }
}

// The ERP's settings files are often Windows-1252, and the extension names them with "\".
TEST_F(LeitorLigacaoTest, ReadsWindows1252FilesNamedWithBackslashes) {
    // In Windows-1252 C7 C3 is "ÇÃ" and C1 is "Á". The upper-case section and mixed-case keys must
    // match too.
    writeFile(settings(),
              "[LIGA\xC7\xC3O]\r\nservidor=(sqlite)\r\nEmpresa=Empresa \xC1gueda.db\r\nUSER=demo\r\n");
    leitor.LerFicheiro(dir.path().string() + "\\PELTA.DEMO");
    EXPECT_EQ(leitor.ServidorBD(), "(sqlite)");
    EXPECT_EQ(leitor.BaseDadosBD(), dir.path().string() + "/Empresa Águeda.db");
    EXPECT_EQ(leitor.UtilizadorBD(), "demo");
}

TEST_F(LeitorLigacaoTest, CompletarWithoutDialogOnlyCountsTheCall) {
    writeFile(settings(), ligacao("(sqlite)", ""));
    leitor.LerFicheiro(settings().string());
    leitor.Preparar(0);
    leitor.Completar();
    leitor.Completar();
    EXPECT_EQ(leitor.vezesCompletar(), 2);
    EXPECT_EQ(leitor.BaseDadosBD(), "");
    EXPECT_EQ(leitor.ServidorBD(), "(sqlite)");
}

TEST_F(LeitorLigacaoTest, CompletarHandsTheValuesToTheDialog) {
    writeFile(settings(), ligacao("(sqlite)", ""));
    ValoresLigacao seen;
    // Starts at a value other than 3, so a function that is never called fails the test.
    int32_t modoSeen = -1;
    OstrelimLeitorLigacao::setCompletador([&](ValoresLigacao& valores, int32_t modo) {
        seen = valores;
        modoSeen = modo;
        valores.baseDados = "novo.db";
        valores.password = "outra";
    });
    leitor.LerFicheiro(settings().string());
    leitor.Preparar(3);
    leitor.Completar();
    EXPECT_EQ(modoSeen, 3);
    EXPECT_EQ(seen.servidor, "(sqlite)");
    EXPECT_EQ(seen.utilizador, "demo");
    // A name supplied by the function is resolved against the settings folder just like one read
    // from the file.
    EXPECT_EQ(leitor.BaseDadosBD(), dir.path().string() + "/novo.db");
    EXPECT_EQ(leitor.PasswordBD(), "outra");
    EXPECT_EQ(leitor.vezesCompletar(), 1);
}

}  // namespace
}  // namespace maker
