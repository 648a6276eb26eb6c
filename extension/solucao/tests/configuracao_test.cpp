/*
 * Checks how the settings file is located and read. One step picks the folder, either marvolt
 * inside the shared folder or the library's own; the next joins the company code to that folder as
 * a file name; the last loads the file's keys into one struct. The steps are tested apart, on
 * temporary folders or literal paths, so no test needs the result of another. The path texts use a
 * backslash before the last part, and the reader accepts them in that form.
 */
#include "lumarck/solucao/configuracao.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "automation/com_error.h"
#include "automation/paths.h"
#include "testsupport/temp_dir.h"

namespace {

class PastaConfiguracao : public ::testing::Test {
protected:
    // The final 1 overwrites the value left by an earlier test, so the lookup sees this test's own
    // fresh folder.
    void SetUp() override { setenv("OSTRELIM_SHARED_DIR", partilhada.path().c_str(), 1); }

    testsupport::TempDir partilhada;
    const std::filesystem::path biblioteca = "/opt/lumarck/lib";
};

TEST_F(PastaConfiguracao, MarvoltInTheSharedFolderWhenItExists) {
    std::filesystem::create_directory(partilhada / "marvolt");
    const std::string pasta = lumarck::pastaConfiguracao(biblioteca);
    // The returned text keeps the backslash; the check after it shows that nativePath turns the
    // same text into the real folder.
    EXPECT_EQ(pasta, partilhada.path().string() + "\\marvolt");
    EXPECT_EQ(automation::nativePath(pasta), partilhada / "marvolt");
}

TEST_F(PastaConfiguracao, TheLibraryFolderWhenTheSharedFolderHasNoMarvolt) {
    EXPECT_EQ(lumarck::pastaConfiguracao(biblioteca), biblioteca.string());
}

TEST_F(PastaConfiguracao, TheLibraryFolderWhenMarvoltIsAFile) {
    // The temporary stream closes at the end of the statement, so the file exists before the
    // lookup runs.
    std::ofstream(partilhada / "marvolt") << "not a folder";
    EXPECT_EQ(lumarck::pastaConfiguracao(biblioteca), biblioteca.string());
}

TEST_F(PastaConfiguracao, TheLibraryFolderWhenTheSharedFolderIsMissing) {
    setenv("OSTRELIM_SHARED_DIR", (partilhada / "gone").c_str(), 1);
    EXPECT_EQ(lumarck::pastaConfiguracao(biblioteca), biblioteca.string());
}

TEST(CaminhoConfiguracao, PeltaDotTheCodeExactlyAsGiven) {
    // Letter case, leading zeros and single dots are kept, and an empty code still gives the name
    // PELTA. with its dot.
    const struct {
        std::string empresa, expected;
    } cases[] = {
        {"DEMO", "/srv/x\\marvolt\\PELTA.DEMO"}, {"007abc", "/srv/x\\marvolt\\PELTA.007abc"},
        {"Demo", "/srv/x\\marvolt\\PELTA.Demo"}, {"", "/srv/x\\marvolt\\PELTA."},
        {"a.b", "/srv/x\\marvolt\\PELTA.a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumarck::caminhoConfiguracao("/srv/x\\marvolt", c.empresa), c.expected) << c.empresa;
}

TEST(CaminhoConfiguracao, RefusesACodeThatLeavesTheFolder) {
    // Two dots in a row are refused even without a separator: x..y fails here, while a.b passes in
    // the test above.
    for (const std::string empresa : {"../DEMO", "a/b", "a\\b", "..", "x..y"}) {
        try {
            lumarck::caminhoConfiguracao("/srv/x", empresa);
            ADD_FAILURE() << empresa << " was accepted";
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), automation::errInvalidArgument) << empresa;
        }
    }
}

class LerConfiguracao : public ::testing::Test {
protected:
    // Binary mode keeps the line endings as the test wrote them.
    std::string escrever(const std::string& texto) {
        std::ofstream(pasta / "PELTA.X", std::ios::binary) << texto;
        return pasta.path().string() + "\\PELTA.X";
    }
    testsupport::TempDir pasta;
};

TEST_F(LerConfiguracao, ReadsEveryKeyIntoItsField) {
    // Empresa stands in two sections and fills two fields, so a key counts only together with its
    // section. Key n of [Mapas] goes to mapas[n - 1], and the semicolon in p;w is part of the
    // value.
    const auto c = lumarck::lerConfiguracao(
        escrever("[Api Next]\r\nEmpresa=DEMO\r\nperclog=/var/log/pelta\r\nLogin=x\r\npassword=y\r\n"
                 "[LIGAÇÃO]\r\nservidor=(sqlite)\r\nEmpresa=demo.db\r\nUser=u\r\nPassWord=p;w\r\n"
                 "[Documentos Internos]\r\nDestinos=ENC;FAC\r\n"
                 "[Mapas]\r\n1=a.rpt\r\n3=c.rpt\r\n"));
    EXPECT_EQ(c.empresaApiNext, "DEMO");
    EXPECT_EQ(c.pastaLog, "/var/log/pelta");
    EXPECT_EQ(c.servidor, "(sqlite)");
    EXPECT_EQ(c.baseDados, "demo.db");
    EXPECT_EQ(c.utilizador, "u");
    EXPECT_EQ(c.password, "p;w");
    EXPECT_EQ(c.destinos, "ENC;FAC");
    EXPECT_EQ(c.mapas[0], "a.rpt");
    EXPECT_EQ(c.mapas[1], "");  // [Mapas] 2 missing: operation 2012 prints nothing
    EXPECT_EQ(c.mapas[2], "c.rpt");
}

TEST_F(LerConfiguracao, AMissingFileReadsEveryKeyEmpty) {
    const auto c = lumarck::lerConfiguracao(pasta.path().string() + "\\PELTA.NONE");
    for (const auto* value : {&c.empresaApiNext, &c.pastaLog, &c.servidor, &c.baseDados, &c.utilizador,
                              &c.password, &c.destinos, &c.mapas[0], &c.mapas[1], &c.mapas[2]})
        EXPECT_EQ(*value, "");
}

TEST_F(LerConfiguracao, AValueIsReadUpTo254Characters) {
    const std::string longo(300, 'r');
    // Of the 300 characters the first 254 remain. This text ends its lines with a bare line feed,
    // which is read as well.
    const auto c = lumarck::lerConfiguracao(escrever("[Mapas]\n2=" + longo + "\n"));
    EXPECT_EQ(c.mapas[1], longo.substr(0, 254));
}

}  // namespace
