// The classes as the extension and the adapter reach them: created through the class registry
// and called by member name.
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/registry.h>
#include <gtest/gtest.h>

#include "ostrelim/data_access.h"
#include "sqlite_fixture.h"
#include "testsupport/temp_dir.h"

namespace maker {
namespace {

using automation::Args;
using automation::Variant;

// Each row creates the class twice, by ProgID and by class identifier, and both must give an
// object of the same type name.
TEST(OstrelimRegistry, EveryClassByProgIdAndClsid) {
    const struct {
        const char* progid;
        const char* clsid;
        const char* typeName;
    } cases[] = {
        {"Ostrelim.DataAccess", "{874BB46F-17DB-4F85-9BEB-21AC9C18D1FD}", "OstrelimDataAccess"},
        {"Ostrelim.LeitorLigacao", "{3BB99F74-7550-4A93-90D9-8E6E1B19984C}", "OstrelimLeitorLigacao"},
        {"Ostrelim.Pastas", "{561821A0-D365-4460-A508-8E8FBE1FFFCD}", "OstrelimPastas"},
        {"Ostrelim.Ficheiros", "{87248672-5655-4DC5-984D-5FB8734FDC60}", "OstrelimFicheiros"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(automation::createObject(c.progid)->typeName(), c.typeName);
        EXPECT_EQ(automation::createObject(c.clsid)->typeName(), c.typeName);
    }
}

// Each by-reference parameter is an element of Args: the call writes its answer there, and the
// test reads it back at the same index.
TEST(OstrelimRegistry, LateBoundCallsWriteTheirByReferenceArguments) {
    testsupport::TempDir dir;
    const auto database = dir / "empresa.db";
    ostrelim_test::createDatabase(database,
                                  "CREATE TABLE T (ID INT PRIMARY KEY); INSERT INTO T VALUES (1), (2);");
    auto access = automation::createObject("Ostrelim.DataAccess");

    // The flag starts false, so true can only come from the call.
    Args open{Variant(ostrelim_test::sqliteConnectionString(database)), Variant(false)};
    automation::call(access, "AbrirLigacao", open);
    EXPECT_TRUE(automation::CBool(open[1]));

    // Element 2 starts as nothing and receives the recordset; element 5 receives the success flag.
    Args query{Variant(""),          Variant("SELECT * FROM T"), Variant::nothing(),
               Variant(int32_t{-1}), Variant(int32_t{0}),        Variant(false)};
    automation::call(access, "AbrirRecordset", query);
    EXPECT_TRUE(automation::CBool(query[5]));
    auto rs = std::dynamic_pointer_cast<ado::Recordset>(query[2].asObject());
    // Stops the test here, because the next check dereferences the pointer.
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->recordCount(), 2);

    // The element starts as a new connection that this test never opens, so an open state
    // afterwards shows that the call supplied the one from AbrirLigacao.
    Args connection{Variant(ado::Connection::create()), Variant(false)};
    automation::call(access, "ObterLigacao", connection);
    EXPECT_TRUE(automation::CBool(connection[1]));
    EXPECT_EQ(std::dynamic_pointer_cast<ado::Connection>(connection[0].asObject())->state(),
              ado::adStateOpen);

    // An object of the wrong class in the recordset's place must raise an error rather than answer
    // false. The connection can still be closed normally afterwards.
    Args notARecordset{Variant(""), Variant::nothing(), Variant(false)};
    notARecordset[1] = Variant(ado::Connection::create());
    EXPECT_THROW(automation::call(access, "GravarRecordset", notARecordset), automation::ComError);

    Args close{Variant(false)};
    automation::call(access, "FecharLigacao", close);
    EXPECT_TRUE(automation::CBool(close[0]));
}

// No variables are overridden here, so the folder is the one the real environment gives.
TEST(OstrelimRegistry, SettingsReaderAndFoldersByName) {
    auto pastas = automation::createObject("Ostrelim.Pastas");
    const auto pasta = automation::CStr(automation::get(pastas, "PastaComum"));
    EXPECT_FALSE(pasta.empty());

    auto ficheiros = automation::createObject("Ostrelim.Ficheiros");
    // Creates missing parents as well and accepts a folder that is already there, so repeated runs
    // work.
    std::filesystem::create_directories(pasta);
    Args exists{Variant(pasta), Variant(false)};
    automation::call(ficheiros, "ExistePasta", exists);
    EXPECT_TRUE(automation::CBool(exists[1]));

    auto leitor = automation::createObject("Ostrelim.LeitorLigacao");
    // By-value arguments can be passed directly as a Variant; Args is needed only where an answer
    // is read back.
    automation::call(leitor, "LerFicheiro", Variant(pasta + "/PELTA.NADA"));
    automation::call(leitor, "Preparar", Variant(int32_t{0}));
    automation::call(leitor, "Completar");
    // Without a settings file to read, each value must be an empty string, even after Completar.
    for (const char* value : {"ServidorBD", "UtilizadorBD", "PasswordBD", "BaseDadosBD"}) {
        EXPECT_EQ(automation::CStr(automation::get(leitor, value)), "") << value;
    }
}

}  // namespace
}  // namespace maker
