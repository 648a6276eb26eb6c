/*
 * Checks a Result both through its C++ accessors and by member name, as a late-bound caller
 * reaches it, so that the two ways must show the same fields.
 */
#include "lumarck/result.h"

#include <gtest/gtest.h>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/object.h"

namespace {

using automation::Variant;
using lumarck::EnumResult;

TEST(Result, NewResultIsAnEmptySuccess) {
    const auto result = lumarck::newResult();
    EXPECT_EQ(result->Mensagem(), "");
    EXPECT_EQ(result->tipo(), EnumResult::Sucesso);
    EXPECT_EQ(result->ErroNum(), 0);
}

TEST(Result, LateBoundCallerGetsAndLetsTheFieldsByName) {
    const auto result = lumarck::newResult();
    const automation::ObjectRef object = result;
    // The names differ in case from the registered ones: lookup by name must ignore case.
    automation::let(object, "MENSAGEM", Variant("Falhou a importação"));
    // Crosses as a plain Long; letTipo casts it, so 2 becomes Aviso.
    automation::let(object, "Tipo", Variant(std::int32_t{2}));
    automation::let(object, "erronum", Variant(std::int32_t{-2147217900}));

    EXPECT_EQ(result->Mensagem(), "Falhou a importação");
    EXPECT_EQ(result->tipo(), EnumResult::Aviso);
    EXPECT_EQ(result->ErroNum(), -2147217900);
    EXPECT_EQ(automation::CStr(automation::get(object, "Mensagem")), "Falhou a importação");
    EXPECT_EQ(automation::CLng(automation::get(object, "tipo")), 2);
    EXPECT_EQ(automation::CLng(automation::get(object, "ErroNum")), -2147217900);
}

TEST(Result, UnknownMemberRaises438) {
    const automation::ObjectRef object = lumarck::newResult();
    try {
        // Must raise and not answer an empty value; the line below runs only when it fails to.
        automation::get(object, "Descricao");
        ADD_FAILURE() << "an unknown member answered";
    } catch (const automation::ComError& error) {
        EXPECT_EQ(error.number(), automation::errMemberNotFound);
    }
}

}  // namespace
