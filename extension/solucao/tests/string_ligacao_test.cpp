/*
 * Checks the connection text in two ways: against exact expected strings, and by parsing it back
 * with ado::ConnectionProperties and comparing the values. The exact tables fix key order,
 * spacing, quoting and the choice between a login and integrated security. The read-back tests
 * show that quoted values survive the parser unchanged. The tests share no state and can run in
 * any order.
 */
#include "lumarck/solucao/string_ligacao.h"

#include <gtest/gtest.h>

#include <string>

#include "ado/connection_string.h"

namespace {

// The first six members follow the argument order of pCriarStringLigacao and the table fills them
// by position. All are strings, so a reordering would still compile and swap values unnoticed.
struct Case {
    std::string provider, dataProvider, servidor, baseDados, utilizador, password;
    std::string expected;
};

// Whole texts are compared, so the endings count too: the login form ends in "; " with a blank,
// the integrated form in ";" without one.
TEST(PCriarStringLigacao, BuildsTheLoginOrIntegratedSecurity) {
    const Case cases[] = {
        {"MSDataShape", "SQLOLEDB", "srv\\inst", "EMP01", "sa", "pw",
         "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=srv\\inst;Initial Catalog=EMP01;User Id=sa;"
         "Password=pw; "},
        {"MSDataShape", "SQLOLEDB", "srv", "EMP01", "", "",
         "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=srv;Initial Catalog=EMP01;Integrated "
         "Security=SSPI;"},
        // A password alone still selects the login, with an empty user.
        {"MSDataShape", "SQLOLEDB", "srv", "EMP01", "", "pw",
         "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=srv;Initial Catalog=EMP01;User "
         "Id=;Password=pw; "},
        {"MSDataShape", "SQLOLEDB", "srv", "EMP01", "sa", "",
         "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=srv;Initial Catalog=EMP01;User "
         "Id=sa;Password=; "},
        // Without a provider the data provider stands alone.
        {"", "SQLOLEDB", "srv", "EMP01", "sa", "pw",
         "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=EMP01;User Id=sa;Password=pw; "},
        {"MSDataShape", "SQLOLEDB", "", "", "", "",
         "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=;Initial Catalog=;Integrated "
         "Security=SSPI;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumarck::pCriarStringLigacao(c.provider, c.dataProvider, c.servidor, c.baseDados,
                                               c.utilizador, c.password),
                  c.expected);
}

// Quoting is decided value by value: the catalog and password hold a semicolon and are quoted,
// while srv and sa in the same text stay bare.
TEST(PCriarStringLigacao, QuotesEveryValueThatNeedsIt) {
    EXPECT_EQ(lumarck::pCriarStringLigacao("MSDataShape", "SQLOLEDB", "srv", "Base; Dados", "sa", "a;b"),
              "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=srv;Initial Catalog=\"Base; Dados\";"
              "User Id=sa;Password=\"a;b\"; ");
}

// An inner double quote is doubled inside the outer pair, so a lone quote becomes four. An
// apostrophe forces quoting but is not doubled. Blanks count only at the ends, and an empty value
// stays empty.
TEST(CitarValorLigacao, QuotesSemicolonsQuotesAndOuterBlanks) {
    const struct {
        std::string value, expected;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"two words", "two words"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"it's", "\"it's\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"\"", "\"\"\"\""},
        {"palavra-passe", "palavra-passe"},
        {"ção;x", "\"ção;x\""},
    };
    for (const auto& c : cases) EXPECT_EQ(lumarck::citarValorLigacao(c.value), c.expected) << c.value;
}

// What the string carries must be what the connection opens with, whatever the password holds.
TEST(PCriarStringLigacao, EveryValueReadsBackWhole) {
    const std::string passwords[] = {"a;b", "x\"y", "it's", " both ends ", "=;\"'", "simples", "p;w\"d 1"};
    for (const auto& password : passwords) {
        // Server, catalog and user need quoting as well, so a value that ended too early would
        // also spoil the ones after it.
        const std::string text = lumarck::pCriarStringLigacao("MSDataShape", "SQLOLEDB", "srv; 2",
                                                              "EMP \"01\"", "o'neil", password);
        const auto properties = ado::ConnectionProperties::parse(text);
        EXPECT_EQ(properties.password(), password);
        EXPECT_EQ(properties.userId(), "o'neil");
        EXPECT_EQ(properties.dataSource(), "srv; 2");
        EXPECT_EQ(properties.initialCatalog(), "EMP \"01\"");
        EXPECT_FALSE(properties.integratedSecurity());
    }
}

TEST(PCriarStringLigacao, WithoutLoginReadsBackAsIntegratedSecurity) {
    const auto properties = ado::ConnectionProperties::parse(
        lumarck::pCriarStringLigacao("MSDataShape", "SQLOLEDB", "srv", "db", "", ""));
    EXPECT_TRUE(properties.integratedSecurity());
    EXPECT_EQ(properties.userId(), "");
}

}  // namespace
