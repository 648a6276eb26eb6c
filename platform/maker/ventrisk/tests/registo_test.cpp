/*
 * Checks that the library's classes can be created from their registered identifiers, and that a
 * document key survives the trip into an automation record and back. A record that lacks a field
 * of the key must fail with an automation error.
 */
#include <automation/com_error.h>
#include <automation/registry.h>
#include <gtest/gtest.h>

#include "ventrisk/classes.h"
#include "ventrisk/interfaces.h"
#include "ventrisk/registos.h"

namespace {

TEST(VentriskRegisto, AsClassesCriamSePeloIdentificadorComASuaInterface) {
    const auto leitor = automation::createObject(maker::classes::kLeitorConfiguracaoClsid);
    EXPECT_EQ("VentriskLeitorConfiguracao", leitor->typeName());
    EXPECT_TRUE(std::dynamic_pointer_cast<maker::VentriskLeitorConfiguracaoInterface>(leitor));
    const auto sessao = automation::createObject(maker::classes::kSessaoProgId);
    EXPECT_EQ("VentriskSessao", sessao->typeName());
    EXPECT_TRUE(std::dynamic_pointer_cast<maker::VentriskSessaoInterface>(sessao));
    // A second creation gives a new object, not a shared one.
    EXPECT_NE(sessao, automation::createObject(maker::classes::kSessaoClsid));
}

TEST(VentriskRegisto, ChaveDeIdaEVolta) {
    // The quote in the series has to pass through unchanged.
    const erp::ChaveDocumento chave{"ENC", "D'1", 12, 2024};
    const auto r = maker::registoChave(chave);
    EXPECT_EQ("utNxtDocKey", r.typeName);
    // Fields are found without regard to case.
    EXPECT_EQ(automation::Variant(int32_t(12)), r.field("numero"));
    EXPECT_EQ(automation::Variant(int16_t(2024)), r.field("Ano"));
    EXPECT_EQ(chave, maker::chaveDoRegisto(r));
}

TEST(VentriskRegisto, ChaveDeOutroRegistoFalhaCom438) {
    automation::Record r("utNxtDocKey");
    // The type name is right but there is no Ano field, so reading the key back fails.
    r.add("TipoDocumento", "ENC").add("Serie", "1").add("Numero", 1);
    try {
        maker::chaveDoRegisto(r);
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(automation::errMemberNotFound, e.number());
    }
}

}  // namespace
