/*
 * Feeds small JSON texts to host::lerCenario and checks the typed scenario that comes back, or the
 * message of the ErroCenario it throws. The parser can be given JSON that is already parsed, or
 * raw text together with a list of folders. Raw text may hold tokens such as {{YEAR}}, which
 * substituirFichas must replace before parsing. Steps come back in file order as variants, so the
 * tests pick the alternative with std::get, which throws if the parser chose another kind.
 */
#include "host/cenario.h"

#include <automation/convert.h>
#include <gtest/gtest.h>

namespace {

using host::Json;

TEST(Cenario, UmExemploDeCadaPasso) {
    const auto c = host::lerCenario(Json::parse(R"({
        "company": "DEMO", "user": "demo", "database": "demo", "settings": {"Mapas": {"2": null}},
        "steps": [
          {"hook": "App_OnEntrar"},
          {"hook": "App_OnOperacao", "args": [{"type": "Nothing"}, 2001], "comment": "ignored"},
          {"operation": 2012, "document": {"type": "DI", "series": "1", "number": 1, "year": 2024}},
          {"answer": "Yes", "title": "Ligação ao Servidor", "text": "API"},
          {"answer": 7},
          {"window": "FrmCritMapaCarga", "actions": [{"action": "click", "control": "cmdImprimir"}]},
          {"perform": "frmDocumentoVenda", "actions": [{"action": "choose", "control": "grdLinhas", "rows": [1]}]},
          {"open_document": {"type": "ENC", "series": "1", "number": 1, "year": 2024}}
        ]})"));
    EXPECT_EQ("DEMO", c.empresa);
    // Either a database or a settings entry is enough to make the scenario private; the tests
    // below cover settings alone and neither of the two.
    EXPECT_TRUE(c.privado());
    ASSERT_EQ(8u, c.passos.size());
    // Missing args stay an empty optional, not an empty list, so the runner can tell "not given"
    // from "given with none".
    EXPECT_FALSE(std::get<host::PassoHook>(c.passos[0].passo).args.has_value());
    EXPECT_EQ(2u, std::get<host::PassoHook>(c.passos[1].passo).args->size());
    EXPECT_EQ(2012, std::get<host::PassoOperacao>(c.passos[2].passo).numero);
    const auto& r = std::get<host::PassoResposta>(c.passos[3].passo).resposta;
    // A named answer is turned into its Windows button number, here Yes into 6, while a plain
    // number such as the 7 below is kept as it is.
    EXPECT_EQ(6, r.answer);
    EXPECT_EQ("Ligação ao Servidor", r.title);
    EXPECT_EQ(7, std::get<host::PassoResposta>(c.passos[4].passo).resposta.answer);
    const auto& j = std::get<host::PassoJanela>(c.passos[5].passo);
    // "window" and "perform" give the same step type. The flag agora is false for actions kept
    // until the window shows and true for actions done at this step.
    EXPECT_FALSE(j.agora);
    EXPECT_EQ(forms::WindowAction::Kind::Click, j.acoes.at(0).kind);
    EXPECT_TRUE(std::get<host::PassoJanela>(c.passos[6].passo).agora);
    EXPECT_EQ(2024, std::get<host::PassoAbrirDocumento>(c.passos[7].passo).documento["year"]);
    EXPECT_EQ(Json::parse(R"({"answer": 7})"), c.passos[4].origem);
}

TEST(Cenario, SemBaseDadosNemDefinicoesUsaAEmpresaExistente) {
    const auto c = host::lerCenario(Json::parse(R"({"company": "DEMO"})"));
    EXPECT_FALSE(c.privado());
    EXPECT_TRUE(c.passos.empty());
    EXPECT_EQ("", c.utilizador);
}

TEST(Cenario, FormasDaBaseDadosEDasDefinicoes) {
    using F = host::DefinicoesCenario::Forma;
    const auto a =
        host::lerCenario(Json::parse(R"({"company": "X", "database": {"sql": ["DELETE FROM IMPRESSA"]},
                                                    "settings": "[Api Next]\nEmpresa=X\n"})"));
    // The database object has no "from", so the source falls back to "demo" and only the SQL list
    // comes from the scenario.
    EXPECT_EQ("demo", a.baseDados->origem);
    EXPECT_EQ(1u, a.baseDados->sql.size());
    EXPECT_EQ(F::Texto, a.definicoes->forma);
    const auto b = host::lerCenario(Json::parse(R"({"company": "X", "settings": null})"));
    // An explicit null differs from a missing key: it asks for a company with no settings file,
    // and that still makes the scenario private.
    EXPECT_EQ(F::SemFicheiro, b.definicoes->forma);
    EXPECT_TRUE(b.privado());
}

// One faulty scenario and a fragment that the error message must contain.
struct Mau {
    const char* texto;
    const char* mensagem;
};

TEST(Cenario, ErrosDizemOndeEOQue) {
    const Mau casos[] = {
        {R"([1])", "scenario: the file holds no JSON object"},
        {R"({"company": 1})", "\"company\" must be a text"},
        {R"({"company": "X", "sped": []})", "unknown key \"sped\""},
        {R"({"company": "X", "steps": {}})", "\"steps\" must be a list"},
        {R"({"company": "X", "steps": [1]})", "step 1: a step is an object"},
        {R"({"company": "X", "steps": [{"hook": "A"}, {"hook": 2}]})", "step 2: \"hook\" must be a text"},
        {R"({"company": "X", "steps": [{"hook": "A", "args": 1}]})", "\"args\" must be a list"},
        {R"({"company": "X", "steps": [{"operation": "2001"}]})", "\"operation\" must be a whole number"},
        {R"({"company": "X", "steps": [{"operation": 1, "documento": {}}]})", "unknown key \"documento\""},
        {R"({"company": "X", "steps": [{"answer": 9}]})", "\"answer\" must be"},
        {R"({"company": "X", "steps": [{"window": "W"}]})", "\"actions\" must be a list"},
        {R"({"company": "X", "steps": [{"perform": "W", "actions": [{"action": "click"}]}]})", "bad action"},
        {R"({"company": "X", "steps": [{"open_document": {}, "hook": "A"}]})", "unknown key \"hook\""},
        {R"({"company": "X", "database": 1})", "database"},
        {R"({"company": "X", "database": {"sql": [1]}})", "\"sql\" must be a list of texts"},
        {R"({"company": "X", "settings": {"S": {"k": 1}}})", "[S] k must be a text or null"},
        {R"({"company": "X", "settings": {"S": 2}})", "section \"S\" must be"},
    };
    // ADD_FAILURE is reached only when nothing was thrown, and it lets the loop go on to the other
    // cases. An exception of another type is not caught here and fails the test.
    for (const auto& c : casos) {
        try {
            host::lerCenario(Json::parse(c.texto));
            ADD_FAILURE() << c.texto;
        } catch (const host::ErroCenario& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.mensagem))
                << c.texto << " -> " << e.what();
        }
    }
}

TEST(Cenario, FichasSubstituidas) {
    const std::string ano = std::to_string(automation::Year(automation::today()));
    // {{YEAR}} stands without quotes, so the text is not JSON until the tokens are replaced.
    const auto texto = host::substituirFichas(R"({"a": {{YEAR}}, "b": "{{LAST_YEAR}}", "c": "{{RUN_DIR}}/x",
                                                  "d": "{{COMPANY_DIR}}", "e": "{{TODAY}}"})",
                                              {"/tmp/a \"b\"", "C:\\x"});
    const auto j = Json::parse(texto);
    EXPECT_EQ(std::stoi(ano), j["a"]);
    EXPECT_EQ(std::to_string(std::stoi(ano) - 1), j["b"]);
    // The folder holds quotes and the other a backslash. Both must be escaped when pasted into a
    // JSON string, or the parse would fail or give another path.
    EXPECT_EQ("/tmp/a \"b\"/x", j["c"]);
    EXPECT_EQ("C:\\x", j["d"]);
    EXPECT_EQ(automation::Format(automation::Variant(automation::today()), "dd-MM-yyyy"), j["e"]);
    // Broken JSON given as text must surface as ErroCenario, not as the JSON library's own
    // exception.
    EXPECT_THROW(host::lerCenario("{\"company\": ", {}), host::ErroCenario);
}

}  // namespace
