// The scenario runner in this process, on a stand-in extension: each kind of step and event, and
// what happens to bad steps, unanswered boxes and windows, and errors that escape a hook.
#include "host/executor.h"

#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

#include <sstream>

#include "solucao_ensaio.h"

namespace {

using scenario_testing::containsInOrder;
using scenario_testing::Json;

// What one run leaves behind: exit code, transcript as raw text and as parsed events, and the
// error output. The raw text is kept so that tests can search all of it and print it when they
// fail.
struct Corrida {
    int codigo = -1;
    std::vector<Json> eventos;
    std::string transcricao;
    std::string erros;

    // Returns copies in transcript order. An event without the "event" key reads as an empty text
    // and so matches no real type.
    std::vector<Json> doTipo(const std::string& tipo) const {
        std::vector<Json> encontrados;
        for (const auto& e : eventos)
            if (e.value("event", "") == tipo) encontrados.push_back(e);
        return encontrados;
    }
};

Corrida correr(const std::string& cenario) {
    ensaio::registarSolucaoEnsaio();
    std::ostringstream transcricao, erros;
    Corrida c;
    c.codigo = host::executarCenarioTexto(cenario, {&transcricao, &erros, false});
    c.transcricao = transcricao.str();
    c.erros = erros.str();
    std::istringstream linhas(c.transcricao);
    for (std::string linha; std::getline(linhas, linha);) c.eventos.push_back(Json::parse(linha));
    return c;
}

// Pastes the steps between the list brackets, so several steps need commas between them but no
// brackets of their own. The extra keys land just before "steps" and must therefore end with a
// comma, as in "settings": null, followed by the steps.
std::string demo(const std::string& passos, const std::string& extra = "") {
    return R"({"company": "DEMO", "user": "demo", "database": "demo", )" + extra + R"("steps": [)" + passos +
           "]}";
}

// App_OnEntrar is given no args in the scenario, so the runner supplies them: company, user, a
// window handle and false. The main window is shown before the extension is created, so the handle
// exists by the time the hook runs.
TEST(Executor, ArranqueComOsArgumentosDoErpEARegistoDeDepuracao) {
    const auto c = correr(demo(R"({"hook": "App_OnEntrar"}, {"hook": "App_OnSair"})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_TRUE(containsInOrder(
        c.eventos,
        {
            {{"event", "start"}, {"company", "DEMO"}, {"user", "demo"}},
            {{"event", "window_shown"}, {"window", "frmPrincipal"}, {"modal", false}},
            {{"event", "created"}, {"progid", "Lumarck.Solucao"}},
            {{"event", "hook"}, {"hook", "App_OnEntrar"}, {"args", {"DEMO", "demo", "<any>", false}}},
            {{"event", "log"}, {"line", "<time> App_OnEntrar False"}},
            {{"event", "hook_returned"},
             {"hook", "App_OnEntrar"},
             {"args", {"DEMO", "demo", "<any>", false}}},
            {{"event", "log"}, {"line", "<time> App_OnSair"}},
            {{"event", "released"}},
            {{"event", "end"}, {"ok", true}},
        }));
    // The window handle given is the main window's, a number.
    EXPECT_TRUE(c.doTipo("hook").at(0)["args"][2].is_number_integer());
}

// The answer step comes first because the box opens in the middle of the operation, when no later
// step can run. Style 36 is 32 for the question icon plus 4 for Yes and No, and Yes is reported as
// 6. An operation without a document goes to App_OnOperacao with Nothing as its first argument.
// The file written by the hook is reported after the hook returns.
TEST(Executor, CaixaRespondidaPelaRespostaEmFila) {
    const auto c = correr(demo(R"({"answer": "Yes", "title": "Ensaio"}, {"operation": 1})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_TRUE(containsInOrder(
        c.eventos, {
                       {{"event", "hook"}, {"hook", "App_OnOperacao"}, {"args", {{{"type", "Nothing"}}, 1}}},
                       {{"event", "msgbox"},
                        {"style", 36},
                        {"title", "Ensaio"},
                        {"text", "Escrever o ficheiro?"},
                        {"answer", 6}},
                       {{"event", "hook_returned"}, {"hook", "App_OnOperacao"}, {"result", 1}},
                       {{"event", "file"}, {"path", "<path>/print/ensaio.txt"}, {"size", 2}},
                   }));
}

// A box that no answer was queued for ends the run instead of waiting for a user. The second step
// must not start, which is why the hooks seen are searched for App_OnSair.
TEST(Executor, CaixaSemRespostaFalhaLogoENaoSegue) {
    const auto c = correr(demo(R"({"operation": 1}, {"hook": "App_OnSair"})"));
    EXPECT_EQ(host::kExecucaoFalhou, c.codigo);
    EXPECT_TRUE(containsInOrder(c.eventos, {{{"event", "failure"}}, {{"event", "end"}, {"ok", false}}}));
    for (const auto& e : c.doTipo("hook")) EXPECT_NE("App_OnSair", e["hook"]);
    EXPECT_NE(std::string::npos, c.erros.find("erp-host:"));
}

// The modal window holds the operation until it closes, so its actions must be queued before the
// step that opens it. The text 42 is typed, the click hides the window, and the hook then shows
// "Valor: 42" in a second prompt. That box has style 64, the information icon, and takes the
// queued OK, which is 1.
TEST(Executor, JanelaModalConduzidaPelasAcoesEmFila) {
    const auto c = correr(demo(R"(
        {"window": "frmEnsaio", "actions": [{"action": "set_text", "control": "txtValor", "text": "42"},
                                            {"action": "click", "control": "cmdOk"}]},
        {"answer": "OK"},
        {"operation": 2})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_TRUE(containsInOrder(
        c.eventos,
        {
            {{"event", "window_shown"}, {"window", "frmEnsaio"}, {"caption", "Ensaio"}, {"modal", true}},
            {{"event", "action"}, {"window", "frmEnsaio"}, {"action", "set_text"}, {"text", "42"}},
            {{"event", "window_hidden"}, {"window", "frmEnsaio"}},
            {{"event", "msgbox"}, {"style", 64}, {"text", "Valor: 42"}, {"answer", 1}},
        }));
}

// With no actions queued nothing could ever close the modal window, so the run has to report a
// failure rather than hang.
TEST(Executor, JanelaModalSemAcoesFalha) {
    const auto c = correr(demo(R"({"operation": 2})"));
    EXPECT_EQ(host::kExecucaoFalhou, c.codigo);
    EXPECT_FALSE(c.doTipo("failure").empty()) << c.transcricao;
}

// The text "abc" cannot become the operation number, which gives error 13, type mismatch, inside
// the hook. Unlike an unanswered box, this does not stop the run: App_OnSair is still called, but
// the final event has ok false and the exit code tells of the failure.
TEST(Executor, ErroQueEscapaAoHookFicaRegistadoEOsPassosSeguem) {
    const auto c = correr(
        demo(R"({"hook": "App_OnOperacao", "args": [{"type": "Nothing"}, "abc"]}, {"hook": "App_OnSair"})"));
    EXPECT_EQ(host::kExecucaoFalhou, c.codigo);
    EXPECT_TRUE(
        containsInOrder(c.eventos, {
                                       {{"event", "hook_error"}, {"hook", "App_OnOperacao"}, {"number", 13}},
                                       {{"event", "hook"}, {"hook", "App_OnSair"}},
                                       {{"event", "end"}, {"ok", false}},
                                   }));
}

struct PassoMau {
    std::string passo;
    std::string mensagem;  // part of the error event's text
};

// These steps have arguments that cannot be built or are refused, and they are reported as an
// error event with the step number, not as a hook_error. The value 70000 is one such case, as an
// Integer has 16 bits and ends at 32767. The hook App_OnSair is added after the bad step to show
// that the run goes on.
TEST(Executor, ArgumentoMauDaErroNoPassoEOsOutrosSeguem) {
    const PassoMau casos[] = {
        {R"({"operation": 2011, "document": {"type": "ENC", "series": "1", "number": 999, "year": 2020}})",
         "ENC-1-999-2020"},
        {R"({"hook": "Vendas_OnGravar"})", "needs its \"args\""},
        {R"({"hook": "App_OnOperacao", "args": [{"type": "Integer", "value": 70000}, 1]})", "Overflow"},
        {R"({"hook": "App_OnOperacao", "args": [{"context": "empresa"}, 1]})", "\"context\""},
        {R"({"hook": "Vendas_OnCampoValidarEx", "args": [{"campos": ["x"]}]})", "Type mismatch"},
        {R"({"hook": "App_OnOperacao", "args": [[1, 2], 1]})", "a list is no value"},
    };
    for (const auto& caso : casos) {
        const auto c = correr(demo(caso.passo + R"(, {"hook": "App_OnSair"})"));
        EXPECT_EQ(host::kExecucaoFalhou, c.codigo) << caso.passo;
        // Exactly one error is required before front() is used, since front() on an empty vector
        // is undefined. A failed ASSERT leaves the whole test, so the cases after it are not
        // tried.
        ASSERT_EQ(1u, c.doTipo("error").size()) << caso.passo << "\n" << c.transcricao;
        // The vector is a temporary, so the event is copied out of it and not held by reference.
        const auto erro = c.doTipo("error").front();
        EXPECT_EQ(1, erro["step"]) << caso.passo;
        EXPECT_NE(std::string::npos, erro["message"].get<std::string>().find(caso.mensagem))
            << caso.passo << ": " << erro["message"];
        EXPECT_TRUE(containsInOrder(c.eventos, {{{"event", "hook_returned"}, {"hook", "App_OnSair"}}}))
            << caso.passo;
    }
}

// The answer is still in the queue at the end, as App_OnSair shows no box. That counts as a
// failure, so a scenario that expects a question the extension no longer asks does not pass
// unnoticed.
TEST(Executor, RespostaNuncaUsadaFalha) {
    const auto c = correr(demo(R"({"answer": "No"}, {"hook": "App_OnSair"})"));
    EXPECT_EQ(host::kExecucaoFalhou, c.codigo);
    EXPECT_TRUE(containsInOrder(c.eventos, {{{"event", "failure"}, {"message", "<any>answer No<any>"}}}));
}

// Covers the ways to write an argument: a document key, a typed value, a context name and the
// campos array. A campos list fills the array from the front, so [2, "STD"] sets the first two of
// eleven elements and the rest get a zero or an empty text. Given a document and a line, the
// elements are read from that line instead. The context "company" reaches the hook as "DEMO".
TEST(Executor, ArgumentosTipadosDocumentosECampos) {
    const auto c = correr(demo(R"({"hook": "Vendas_OnOperacao", "args": [
        {"document": {"type": "ENC", "series": "1", "number": 2, "year": {{YEAR}}}},
        {"type": "Integer", "value": 7}]},
      {"hook": "Vendas_OnCampoValidarEx", "args": [
        {"document": {"type": "ENC", "series": "1", "number": 1, "year": {{YEAR}}}}, "U_ZUL_VNDLIN.ACABAMENTO",
        {"type": "Integer", "value": 2},
        {"campos": [2, "STD"]}, false]},
      {"hook": "Vendas_OnCampoValidarEx", "args": [
        {"context": "company"}, "ARTIGO", "CX",
        {"campos": {"document": {"type": "ENC", "series": "1", "number": 1, "year": {{YEAR}}}, "line": 1}}, false]})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    // The year is left open because the scenario takes it from {{YEAR}} and it changes with the
    // calendar.
    const Json documento = {
        {"type", "Object"},
        {"class", "DocumentoErp"},
        {"document", {{"type", "ENC"}, {"series", "1"}, {"number", 2}, {"year", "<any>"}}}};
    // An Integer is written to the transcript with its type, while the operation number in other
    // tests appears as a bare number. The patterns must keep that difference or they will not
    // match.
    const Json inteiro2 = {{"type", "Integer"}, {"value", 2}};
    const Json zero = {{"type", "Integer"}, {"value", 0}};
    // Compare the two events of the first field check: the first campos element is 2 on the way in
    // and "Nome 2" on the way out. The hook_returned event therefore shows the arguments as the
    // hook left them, which is how its changes can be tested.
    EXPECT_TRUE(containsInOrder(
        c.eventos, {
                       {{"event", "hook_returned"},
                        {"hook", "Vendas_OnOperacao"},
                        {"result", "C003"},
                        {"args", {documento, {{"type", "Integer"}, {"value", 7}}}}},
                       {{"event", "hook"},
                        {"hook", "Vendas_OnCampoValidarEx"},
                        {"args",
                         {"<any>",
                          "U_ZUL_VNDLIN.ACABAMENTO",
                          inteiro2,
                          {{"type", "Array"},
                           {"lbound", 1},
                           {"elements", {inteiro2, "STD", zero, "", "", 0.0, zero, 0.0, "", "", ""}}},
                          false}}},
                       {{"event", "hook_returned"},
                        {"hook", "Vendas_OnCampoValidarEx"},
                        {"args",
                         {"<any>",
                          "<any>",
                          "<any>",
                          {{"elements", {"Nome 2", "STD", zero, "", "", 0.0, zero, 0.0, "", "", ""}}},
                          false}}},
                       {{"event", "hook"},
                        {"hook", "Vendas_OnCampoValidarEx"},
                        {"args",
                         {"DEMO",
                          "ARTIGO",
                          "CX",
                          {{"elements",
                            {inteiro2,
                             "STD",
                             {{"type", "Integer"}, {"value", 1}},
                             "",
                             "",
                             1.0,
                             {{"type", "Integer"}, {"value", 3}},
                             0.35,
                             "<any>",
                             "<any>",
                             "<any>"}}},
                          false}}},
                   }));
}

TEST(Executor, JanelaDeVendasValidaOArtigoComCamposEGrava) {
    const auto c = correr(demo(R"(
        {"open_document": {"type": "ENC", "series": "1", "number": 1, "year": {{YEAR}}}},
        {"perform": "frmDocumentoVenda", "actions": [
            {"action": "choose", "control": "grdLinhas", "rows": [0]},
            {"action": "set_text", "control": "txtArtigo", "text": "CX-JAN-C70"},
            {"action": "click", "control": "cmdGravar"},
            {"action": "click", "control": "cmdOperacao2014"},
            {"action": "click", "control": "cmdFechar"}]})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    // The hook fills elements 2, 6 and 10, counted from 1. The save below writes them to
    // CATEGORIA, COLIS and ACABAMENTONOME, so moving an element in the array also changes which
    // column it ends up in.
    const Json campos = {{"type", "Array"},
                         {"lbound", 1},
                         {"elements",
                          {"<any>", "CAT-CX-JAN-C70", "<any>", "<any>", "<any>", 2.5, "<any>", "<any>",
                           "<any>", "Acabamento do artigo", "<any>"}}};
    // The order matters here: both updates lie inside one transaction, and Vendas_OnGravar is
    // called only after the commit, so the hook finds the new values already stored. The click on
    // cmdOperacao2014 then calls Vendas_OnOperacao with 2014, and closing the window comes last.
    EXPECT_TRUE(containsInOrder(
        c.eventos, {
                       {{"event", "window_shown"}, {"window", "frmDocumentoVenda"}, {"modal", false}},
                       {{"event", "hook"},
                        {"hook", "Vendas_OnCampoValidarEx"},
                        {"args", {"<any>", "ARTIGO", "CX-JAN-C70", "<any>", false}}},
                       {{"event", "line_updated"},
                        {"line", 1},
                        {"field", "ARTIGO"},
                        {"article", "CX-JAN-C70"},
                        {"campos", campos}},
                       {{"event", "sql"}, {"sql", "BEGIN TRANSACTION"}},
                       {{"event", "sql"},
                        {"sql", "UPDATE DOCGCLIN SET ARTIGO = N'CX-JAN-C70' WHERE <any> AND NUMLINHA = 1"}},
                       {{"event", "sql"},
                        {"sql",
                         "UPDATE U_ZUL_VNDLIN SET CATEGORIA = N'CAT-CX-JAN-C70', COLIS = 2.5, "
                         "ACABAMENTONOME = N'Acabamento do artigo' WHERE <any> AND NUMLINHA = 1"}},
                       {{"event", "sql"}, {"sql", "COMMIT TRANSACTION"}},
                       {{"event", "document_saved"}, {"lines", 4}},
                       {{"event", "hook"}, {"hook", "Vendas_OnGravar"}},
                       {{"event", "log"}, {"line", "<time> Vendas_OnGravar ENC 1"}},
                       {{"event", "hook"}, {"hook", "Vendas_OnOperacao"}, {"args", {"<any>", 2014}}},
                       {{"event", "window_hidden"}, {"window", "frmDocumentoVenda"}},
                   }));
}

// Opens documents from the main window as a user would, once for number 2, which exists, and once
// for 99, which does not. The window steps come before the perform step because the click on
// cmdAbrirDocumento opens a modal window at once. Only the number is typed, so type ENC and series
// 1 are already filled in. The second answer is queued ahead of its window step although the box
// appears after the window, so the two kinds need not be queued in the order they are shown.
TEST(Executor, JanelaPrincipalConduzidaComoPeloUtilizador) {
    const auto c = correr(demo(R"(
        {"window": "frmAbrirDocumento", "actions": [
            {"action": "set_text", "control": "txtNumDoc", "text": "2"}, {"action": "click", "control": "cmdAbrir"}]},
        {"perform": "frmPrincipal", "actions": [
            {"action": "click", "control": "cmdOperacao2003"}, {"action": "click", "control": "cmdAbrirDocumento"}]},
        {"answer": "OK", "title": "Abrir documento de venda", "text": "ENC-1-99-"},
        {"window": "frmAbrirDocumento", "actions": [
            {"action": "set_text", "control": "txtNumDoc", "text": "99"}, {"action": "click", "control": "cmdAbrir"}]},
        {"perform": "frmPrincipal", "actions": [{"action": "click", "control": "cmdAbrirDocumento"}]})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_TRUE(containsInOrder(
        c.eventos,
        {
            {{"event", "hook_returned"}, {"hook", "App_OnOperacao"}, {"result", 2003}},
            {{"event", "window_shown"}, {"window", "frmAbrirDocumento"}, {"modal", true}},
            {{"event", "window_shown"}, {"window", "frmDocumentoVenda"}, {"caption", "<any>ENC-1-2-<any>"}},
            {{"event", "msgbox"}, {"style", 48}, {"text", "O documento ENC-1-99-<number> não existe."}},
        }));
}

// The hook refuses the article by setting its last argument to true, and the window puts back the
// former article CX-JAN-A45. A refusal is a normal outcome, so the exit code stays correct. The
// second edit shows the typed text "5" reaching the hook as an Integer; the code is then found in
// element 7 and the name the hook gave it in element 11.
TEST(Executor, JanelaDeVendasCancelamentoRepoeOArtigo) {
    const auto c = correr(demo(R"(
        {"open_document": {"type": "ENC", "series": "1", "number": 1, "year": {{YEAR}}}},
        {"perform": "frmDocumentoVenda", "actions": [
            {"action": "set_text", "control": "txtArtigo", "text": "RECUSA"},
            {"action": "set_text", "control": "txtTratamento", "text": "5"}]})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_TRUE(containsInOrder(
        c.eventos,
        {
            {{"event", "hook_returned"},
             {"hook", "Vendas_OnCampoValidarEx"},
             {"args", {"<any>", "ARTIGO", "RECUSA", "<any>", true}}},
            {{"event", "line_updated"}, {"field", "ARTIGO"}, {"article", "CX-JAN-A45"}},
            {{"event", "hook"},
             {"hook", "Vendas_OnCampoValidarEx"},
             {"args",
              {"<any>", "U_ZUL_VNDLIN.TRATAMENTO", {{"type", "Integer"}, {"value", 5}}, "<any>", false}}},
            {{"event", "line_updated"},
             {"field", "U_ZUL_VNDLIN.TRATAMENTO"},
             {"campos",
              {{"elements",
                {"<any>",
                 "<any>",
                 "<any>",
                 "<any>",
                 "<any>",
                 "<any>",
                 {{"type", "Integer"}, {"value", 5}},
                 "<any>",
                 "<any>",
                 "<any>",
                 "Nome 5"}}}}},
        }));
}

TEST(Executor, CodigoQueNaoENumeroEAvisadoPelaJanela) {
    const auto c = correr(demo(R"(
        {"open_document": {"type": "ENC", "series": "1", "number": 1, "year": {{YEAR}}}},
        {"answer": "OK", "title": "Documento de venda"},
        {"perform": "frmDocumentoVenda", "actions": [{"action": "set_text", "control": "txtAcabamento", "text": "dois"}]})"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_TRUE(
        containsInOrder(c.eventos, {{{"event", "msgbox"}, {"style", 48}, {"text", "<any>\"dois\"<any>"}}}));
    EXPECT_TRUE(c.doTipo("hook").empty());
}

// Searches the raw transcript and not single events, so the password is found wherever it might be
// written. Its value holds a semicolon, and the log line must be just "password ***", so that a
// rest such as ";forte" would fail the match.
TEST(Executor, SegredosNuncaChegamATranscricao) {
    const auto c = correr(demo(R"({"hook": "App_OnAntesEntrar"})",
                               R"("settings": {"Ligação": {"PassWord": "segredo;forte"}}, )"));
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_EQ(std::string::npos, c.transcricao.find("segredo")) << c.transcricao;
    EXPECT_TRUE(containsInOrder(c.eventos, {{{"event", "log"}, {"line", "<time> password ***"}}}));
}

// A company without settings can still start, so the first hook returns. Opening a document does
// need them, and that step is reported as an error with step number 2, which makes the whole run
// fail.
TEST(Executor, EmpresaSemFicheiroDeDefinicoes) {
    const auto c = correr(demo(R"({"hook": "App_OnEntrar"},
        {"open_document": {"type": "ENC", "series": "1", "number": 1, "year": {{YEAR}}}})",
                               R"("settings": null, )"));
    EXPECT_EQ(host::kExecucaoFalhou, c.codigo);
    EXPECT_TRUE(
        containsInOrder(c.eventos, {
                                       {{"event", "hook_returned"}, {"hook", "App_OnEntrar"}},
                                       {{"event", "error"}, {"step", 2}, {"message", "<any>PELTA.DEMO<any>"}},
                                   }));
}

// A whole scenario text, not just a step, because some of the faults lie in the top-level keys
// that demo() would fill in correctly.
struct CenarioMau {
    std::string texto;
    std::string mensagem;
};

// A scenario that cannot be read or set up has an exit code of its own, apart from a run that
// failed. It is refused before the start event, so the transcript stays empty and the reason goes
// to the error output only. This holds for faults in the JSON and also for a company name that
// leads out of its folder or a database file that does not exist.
TEST(Executor, CenarioMauERecusadoComMensagemClara) {
    const CenarioMau casos[] = {
        {"{", "not valid JSON"},
        {R"({"user": "x", "steps": []})", "\"company\" must be a text"},
        {R"({"company": "DEMO", "steps": [{"hook": "App_OnEntrar", "argz": []}]})",
         "step 1: unknown key \"argz\""},
        {R"({"company": "DEMO", "steps": [{"answer": "Talvez"}]})", "step 1: \"answer\""},
        {R"({"company": "DEMO", "steps": [{"window": "X", "actions": [{"action": "voar"}]}]})",
         "step 1: bad action"},
        {R"({"company": "DEMO", "steps": [{"nada": 1}]})", "step 1: a step has one of"},
        {R"({"company": "DEMO", "database": "demo", "settings": 3})", "settings"},
        {R"({"company": "../fora", "database": "demo"})", "../fora"},
        {R"({"company": "DEMO", "database": {"from": "/nao/existe.db"}})", "existe.db"},
    };
    for (const auto& caso : casos) {
        const auto c = correr(caso.texto);
        EXPECT_EQ(host::kCenarioInvalido, c.codigo) << caso.texto;
        EXPECT_NE(std::string::npos, c.erros.find(caso.mensagem)) << caso.texto << " -> " << c.erros;
        EXPECT_TRUE(c.eventos.empty()) << caso.texto;
    }
}

// The second statement gives document 2 the customer C999, and the operation returns C999 where
// the unchanged demo data gives C003, so the SQL ran before the steps. The first statement sets
// C003 to itself and changes no data; its text is what the last check looks for. Statements from a
// save appear as sql events, but preparation must not.
TEST(Executor, SqlDePreparacaoCorreAntesENaoApareceNaTranscricao) {
    const auto c = correr(R"({"company": "DEMO", "user": "demo",
        "database": {"from": "demo", "sql": ["UPDATE CLIENTES SET CODIGO = 'C003' WHERE CODIGO = 'C003'",
                                              "UPDATE DOCGCCAB SET TERCEIRO = 'C999' WHERE TPDOC = 'ENC' AND NNUMDOC = 2"]},
        "steps": [{"operation": 2011, "document": {"type": "ENC", "series": "1", "number": 2, "year": {{YEAR}}}}]})");
    EXPECT_EQ(host::kExecucaoCorreta, c.codigo) << c.erros << c.transcricao;
    EXPECT_TRUE(containsInOrder(
        c.eventos, {{{"event", "hook_returned"}, {"hook", "Vendas_OnOperacao"}, {"result", "C999"}}}));
    EXPECT_EQ(std::string::npos, c.transcricao.find("UPDATE CLIENTES"));
}

}  // namespace
