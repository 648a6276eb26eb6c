/*
 * Checks how a company's settings file becomes a database connection text, and where those files
 * are looked for. The connection text is parsed back into its properties before comparing, so the
 * tests fix the values it carries and not its exact spelling. Failures are expected as ComError.
 */
#include "erp/empresa.h"

#include <ado/connection_string.h>
#include <automation/com_error.h>
#include <gtest/gtest.h>
#include <profile/profile.h>
#include <testsupport/temp_dir.h>

#include <cstdlib>

#include "erp/erros.h"

namespace {

// The first row of fields is what goes into the settings file; the rest is what the parsed
// connection text must give back.
struct Ligacao {
    std::string servidor, empresa, user, password;
    std::string dataSource, catalogo, utilizador, senha;
    bool integrada;
};

TEST(Empresa, TextoDeLigacaoDoFicheiro) {
    testsupport::TempDir pasta;
    const auto ficheiro = pasta / "PELTA.X";
    // For SQLite a bare file name is taken relative to the folder of the settings file, so "X.db"
    // becomes a full path there.
    const std::string sqlite = (pasta.path() / "X.db").string();
    // The second case has a password with a semicolon and a quote, which would break the
    // connection text apart unless it is quoted properly.
    const Ligacao casos[] = {
        {"(sqlite)", "X.db", "demo", "", "(sqlite)", sqlite, "demo", "", false},
        {"srv\\inst", "BD", "sa", "a;b\"c", "srv\\inst", "BD", "sa", "a;b\"c", false},
        {"srv", "BD", "", "", "srv", "BD", "", "", true},
    };
    for (const auto& c : casos) {
        // All cases share one path, so the last case's file goes first; removing a file that does
        // not exist is no error.
        std::filesystem::remove(ficheiro);
        profile::writeString(ficheiro, "Ligação", "Servidor", c.servidor);
        profile::writeString(ficheiro, "Ligação", "Empresa", c.empresa);
        profile::writeString(ficheiro, "Ligação", "User", c.user);
        profile::writeString(ficheiro, "Ligação", "PassWord", c.password);
        const auto p = ado::ConnectionProperties::parse(erp::textoLigacaoEmpresa(ficheiro));
        EXPECT_EQ(c.dataSource, p.dataSource());
        EXPECT_EQ(c.catalogo, p.initialCatalog());
        EXPECT_EQ(c.utilizador, p.userId());
        EXPECT_EQ(c.senha, p.password());
        EXPECT_EQ(c.integrada, p.integratedSecurity());
    }
}

TEST(Empresa, FicheiroSemBaseDados) {
    testsupport::TempDir pasta;
    try {
        erp::textoLigacaoEmpresa(pasta / "PELTA.NADA");
        FAIL();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(erp::errEmpresaSemBaseDados, e.number());
    }
}

TEST(Empresa, PastaEFicheiroDaEmpresa) {
    setenv("OSTRELIM_SHARED_DIR", "/srv/ostrelim", 1);
    EXPECT_EQ(std::filesystem::path("/srv/ostrelim/marvolt"), erp::pastaEmpresas());
    // Cleared so that the next check sees the folder derived from XDG_DATA_HOME, where two levels
    // are added instead of one.
    unsetenv("OSTRELIM_SHARED_DIR");
    setenv("XDG_DATA_HOME", "/dados", 1);
    EXPECT_EQ(std::filesystem::path("/dados/ostrelim/marvolt"), erp::pastaEmpresas());
    EXPECT_EQ(std::filesystem::path("/p/PELTA.007"), erp::ficheiroEmpresa("/p", "007"));
    // The code becomes part of a file name, so separators of either kind and the parent folder are
    // refused.
    for (const char* mau : {"a/b", "..", "a\\b"})
        EXPECT_THROW(erp::ficheiroEmpresa("/p", mau), automation::ComError);
}

}  // namespace
