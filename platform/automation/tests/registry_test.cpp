/*
 * Exercises the class registry through createObject: lookup by ProgID and CLSID, failures reported
 * as errCantCreate, factories registered by the running binary, and scoped overrides. Registry
 * state outlives a single test, so a test that points LUMARCK_REGISTRY at its own file has to
 * reload for it to take effect, and the fixture restores the default afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "automation/collection.h"
#include "automation/registry.h"
#include "testsupport/temp_dir.h"
#include "testsupport/com_error.h"

using namespace automation;

namespace {

using testsupport::errorOf;

class RegistryTest : public ::testing::Test {
protected:
    // The variable goes before the reload; in the other order the reload would still read the
    // test's temporary file.
    void TearDown() override {
        unsetenv("LUMARCK_REGISTRY");
        reloadRegistry();
    }
};

}  // namespace

TEST_F(RegistryTest, CreatesInProcessClassesByProgIdAndClsid) {
    // The build writes registry.json beside the test binary.
    ObjectRef byProgId = createObject("automationtest.echo");
    EXPECT_EQ(CStr(call(byProgId, "Repetir", "ab", 3)), "ababab");
    ObjectRef byClsid = createObject("{6f1c2b1e-4c55-4e6b-9d0a-7a7c0e6b1a01}");
    // Compares object identity: both keys name one class, yet each creation gives a new instance.
    EXPECT_NE(byClsid, byProgId);
    EXPECT_EQ(CStr(call(byClsid, "Repetir", "x", 2)), "xx");
}

TEST_F(RegistryTest, UnknownOrBrokenEntriesRaise429) {
    testsupport::TempDir dir;
    const auto file = dir / "registry.json";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // reload reads it.
    std::ofstream(file) << R"({"classes": [
        {"clsid": "{1}", "progid": "Falta.Biblioteca", "kind": "inproc", "path": "/nao/existe.so", "symbol": "x"},
        {"clsid": "{2}", "progid": "Servidor.Local", "kind": "local", "path": "/bin/true", "symbol": ""}]})";
    setenv("LUMARCK_REGISTRY", file.c_str(), 1);
    reloadRegistry();
    EXPECT_EQ(errorOf([] { createObject("Nao.Registada"); }), errCantCreate);
    EXPECT_EQ(errorOf([] { createObject("Falta.Biblioteca"); }), errCantCreate);
    EXPECT_EQ(errorOf([] { createObject("Servidor.Local"); }), errCantCreate);

    // The "local" entry that just failed now succeeds, because its creation goes through this
    // activator.
    setLocalActivator([](const RegistryEntry& e) -> ObjectRef {
        EXPECT_EQ(e.path, "/bin/true");
        return std::make_shared<Collection>();
    });
    EXPECT_NE(createObject("servidor.local"), nullptr);
    // Removes the activator so that it does not carry over into later tests.
    setLocalActivator(nullptr);

    std::ofstream(file) << "{ not json";
    reloadRegistry();
    EXPECT_EQ(errorOf([] { createObject("Falta.Biblioteca"); }), errCantCreate);
}

TEST_F(RegistryTest, ClassesOfTheRunningBinaryComeFirst) {
    registerClass("{3}", "Proprio.Classe", [] { return std::make_shared<Collection>(); });
    EXPECT_EQ(createObject("PROPRIO.CLASSE")->typeName(), "Collection");
}

TEST_F(RegistryTest, AnOverrideStandsInOnlyWhileItLives) {
    // Creates the object anew on every call, so each call shows whichever factory is in force
    // then.
    const auto repetir = [] { return CStr(call(createObject("automationtest.echo"), "Repetir", "ab", 2)); };
    const auto falha = []() -> ObjectRef { raise(errCantCreate, "sem eco"); };
    EXPECT_EQ(repetir(), "abab");
    {
        const ClassOverride semEco("{6f1c2b1e-4c55-4e6b-9d0a-7a7c0e6b1a01}", "AutomationTest.Echo", falha);
        EXPECT_EQ(errorOf(repetir), errCantCreate);
        // The override was given its CLSID in lower case; the upper-case form must reach it too.
        EXPECT_EQ(errorOf([] { createObject("{6F1C2B1E-4C55-4E6B-9D0A-7A7C0E6B1A01}"); }), errCantCreate);
    }
    EXPECT_EQ(repetir(), "abab");
    // A name that had nothing registered has nothing again.
    { const ClassOverride novo("{4}", "Nova.Classe", [] { return std::make_shared<Collection>(); }); }
    EXPECT_EQ(errorOf([] { createObject("Nova.Classe"); }), errCantCreate);
}
