/*
 * Checks modoDaVersao by itself, without the upper-casing SageNextApi does first: here "1gco" is
 * unknown, and so are a shortened version and one with a trailing space.
 */
#include "tarvel/modos.h"

#include <gtest/gtest.h>

namespace {

TEST(TarvelModos, UmModoPorVersaoConhecidaE0ParaAsOutras) {
    const std::pair<const char*, int32_t> casos[] = {{"BGCO", 1},        {"1GCO", 2},         {"1GCO2022", 3},
                                                     {"1GCO2022_40", 4}, {"1gco", 0},         {"", 0},
                                                     {"1GCO2022_", 0},   {"1GCO2022_40 ", 0}, {"XGCO", 0}};
    for (const auto& [versao, modo] : casos) EXPECT_EQ(modo, tarvel::modoDaVersao(versao)) << versao;
}

}  // namespace
