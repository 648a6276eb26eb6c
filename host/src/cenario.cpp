/*
 * Reads a scenario text into a Cenario, checking its structure before any step is run. Tokens are
 * replaced in the raw text, the result is parsed as JSON, and the top-level keys, database,
 * settings and steps are then read in turn. Unknown keys are refused except "comment", and the
 * first problem stops the reading with an ErroCenario that names its place.
 */
#include "host/cenario.h"

#include <automation/convert.h>
#include <forms/interaction_json.h>
#include <forms/msgbox.h>

#include <array>
#include <functional>

namespace host {
namespace {

[[noreturn]] void erro(const std::string& onde, const std::string& texto) {
    throw ErroCenario(onde + ": " + texto);
}

// Escapes a value for use inside quotes already in the text: C:\run is dumped as "C:\\run" and
// loses its outer quotes, giving C:\\run. Without this, the backslashes of a path would break the
// JSON or change its meaning.
std::string escritoEmJson(const std::string& valor) {
    const std::string j = Json(valor).dump();
    return j.substr(1, j.size() - 2);
}

// The search resumes after the inserted value, so a value that itself contains the token cannot
// cause an endless loop.
void substituir(std::string& texto, std::string_view ficha, const std::string& valor) {
    for (auto pos = texto.find(ficha); pos != std::string::npos; pos = texto.find(ficha, pos + valor.size()))
        texto.replace(pos, ficha.size(), valor);
}

std::string textoObrigatorio(const Json& j, const char* chave, const std::string& onde) {
    if (!j.contains(chave) || !j[chave].is_string())
        erro(onde, std::string("\"") + chave + "\" must be a text");
    return j[chave].get<std::string>();
}

// Callers make sure that j is an object first. A misspelt key is thus an error rather than a
// setting silently ignored.
void soChaves(const Json& j, std::initializer_list<std::string_view> permitidas, const std::string& onde) {
    for (const auto& [chave, valor] : j.items()) {
        bool conhecida = chave == "comment";
        for (auto p : permitidas) conhecida = conhecida || chave == p;
        if (!conhecida) erro(onde, "unknown key \"" + chave + "\"");
    }
}

std::vector<forms::WindowAction> acoes(const Json& j, const std::string& onde) {
    if (!j.contains("actions") || !j["actions"].is_array()) erro(onde, "\"actions\" must be a list");
    std::vector<forms::WindowAction> lista;
    for (const auto& a : j["actions"]) {
        try {
            lista.push_back(forms::actionFromJson(nlohmann::json(a)));
        } catch (const std::exception& e) {
            // The converter's own error knows nothing of the scenario, so the step and the
            // action's text are added here.
            erro(onde, std::string("bad action ") + a.dump() + ": " + e.what());
        }
    }
    return lista;
}

// Returns the box result number. A number counts only if forms::resultName has a name for it, and
// unknown numbers, unknown names and other kinds of value all fall through to the error.
int resposta(const Json& valor, const std::string& onde) {
    if (valor.is_number_integer()) {
        const int n = valor.get<int>();
        if (!forms::resultName(n).empty()) return n;
    } else if (valor.is_string()) {
        if (auto n = forms::resultFromName(valor.get<std::string>())) return *n;
    }
    erro(onde, "\"answer\" must be OK, Cancel, Abort, Retry, Ignore, Yes, No or their numbers 1 to 7");
}

using Leitor = std::function<Passo(const Json&, const std::string&)>;

// One kind of step: chave both identifies it and holds its main value, outras lists the other keys
// it may have, and ler builds the step once the keys are checked.
struct TipoPasso {
    const char* chave;
    std::initializer_list<std::string_view> outras;
    Leitor ler;
};

// The first entry whose key is present decides the kind. A step with both "hook" and "operation"
// is read as a hook, and "operation" is then refused as an unknown key.
const std::array<TipoPasso, 5>& tiposPasso() {
    static const std::array<TipoPasso, 5> tipos{{
        {"hook",
         {"args"},
         [](const Json& j, const std::string& onde) -> Passo {
             PassoHook p{textoObrigatorio(j, "hook", onde), std::nullopt};
             if (j.contains("args")) {
                 if (!j["args"].is_array()) erro(onde, "\"args\" must be a list");
                 p.args = j["args"];
             }
             return p;
         }},
        {"operation",
         {"document"},
         [](const Json& j, const std::string& onde) -> Passo {
             if (!j["operation"].is_number_integer()) erro(onde, "\"operation\" must be a whole number");
             PassoOperacao p{j["operation"].get<int32_t>(), std::nullopt};
             if (j.contains("document")) p.documento = j["document"];
             return p;
         }},
        {"answer",
         {"title", "text"},
         [](const Json& j, const std::string& onde) -> Passo {
             PassoResposta p;
             p.resposta.answer = resposta(j["answer"], onde);
             if (j.contains("title")) p.resposta.title = textoObrigatorio(j, "title", onde);
             if (j.contains("text")) p.resposta.text = textoObrigatorio(j, "text", onde);
             return p;
         }},
        {"window",
         {"actions"},
         [](const Json& j, const std::string& onde) -> Passo {
             return PassoJanela{textoObrigatorio(j, "window", onde), acoes(j, onde), false};
         }},
        {"perform",
         {"actions"},
         [](const Json& j, const std::string& onde) -> Passo {
             // Differs from "window" only in the flag: true acts on the window already open, false
             // queues the actions for its opening.
             return PassoJanela{textoObrigatorio(j, "perform", onde), acoes(j, onde), true};
         }},
    }};
    return tipos;
}

PassoCenario lerPasso(const Json& j, std::size_t indice) {
    // Counted from 1 for the reader, so index 0 is reported as "step 1".
    const std::string onde = "step " + std::to_string(indice + 1);
    if (!j.is_object()) erro(onde, "a step is an object");
    // Handled ahead of the table. The document key is stored as written, with no check of its
    // content here.
    if (j.contains("open_document")) {
        soChaves(j, {"open_document"}, onde);
        return {j, PassoAbrirDocumento{j["open_document"]}};
    }
    for (const auto& tipo : tiposPasso()) {
        if (!j.contains(tipo.chave)) continue;
        std::initializer_list<std::string_view> chaves = tipo.outras;
        std::vector<std::string_view> todas(chaves.begin(), chaves.end());
        todas.push_back(tipo.chave);
        for (const auto& [chave, valor] : j.items())
            if (chave != "comment" && std::find(todas.begin(), todas.end(), chave) == todas.end())
                erro(onde, "unknown key \"" + chave + "\" in a \"" + tipo.chave + "\" step");
        return {j, tipo.ler(j, onde)};
    }
    erro(onde,
         "a step has one of \"hook\", \"operation\", \"answer\", \"window\", \"perform\", \"open_document\"");
}

BaseDadosCenario lerBaseDados(const Json& j) {
    if (j.is_string()) return {j.get<std::string>(), {}};
    if (!j.is_object()) erro("database", "must be \"demo\", a file path or {\"from\": ..., \"sql\": [...]}");
    soChaves(j, {"from", "sql"}, "database");
    // Without "from" the demo database is used, so {"sql": [...]} alone means demo plus those
    // statements.
    BaseDadosCenario b{j.contains("from") ? textoObrigatorio(j, "from", "database") : "demo", {}};
    for (const auto& s : j.value("sql", Json::array())) {
        if (!s.is_string()) erro("database", "\"sql\" must be a list of texts");
        b.sql.push_back(s.get<std::string>());
    }
    return b;
}

DefinicoesCenario lerDefinicoes(const Json& j) {
    using F = DefinicoesCenario::Forma;
    // A null differs from leaving "settings" out: null asks for a run with no settings file, while
    // an absent key leaves Cenario::definicoes empty.
    if (j.is_null()) return {F::SemFicheiro, {}, {}};
    if (j.is_string()) return {F::Texto, j.get<std::string>(), {}};
    if (!j.is_object()) erro("settings", "must be the file's text, {\"section\": {\"key\": value}} or null");
    for (const auto& [seccao, chaves] : j.items()) {
        // A null section is accepted whole and kept in the stored JSON, as null keys are.
        if (chaves.is_null()) continue;
        if (!chaves.is_object()) erro("settings", "section \"" + seccao + "\" must be an object or null");
        for (const auto& [chave, valor] : chaves.items())
            if (!valor.is_string() && !valor.is_null())
                erro("settings", "[" + seccao + "] " + chave + " must be a text or null");
    }
    return {F::Chaves, {}, j};
}

}  // namespace

std::string substituirFichas(std::string texto, const Fichas& fichas) {
    // The year comes from today's date: in 2024, {{YEAR}} gives 2024 and {{LAST_YEAR}} 2023.
    // Digits and hyphens need no escaping, unlike the folder paths below.
    const int ano = automation::Year(automation::today());
    substituir(texto, "{{YEAR}}", std::to_string(ano));
    substituir(texto, "{{LAST_YEAR}}", std::to_string(ano - 1));
    substituir(texto, "{{TODAY}}",
               automation::Format(automation::Variant(automation::today()), "dd-MM-yyyy"));
    substituir(texto, "{{RUN_DIR}}", escritoEmJson(fichas.pastaExecucao));
    substituir(texto, "{{COMPANY_DIR}}", escritoEmJson(fichas.pastaEmpresa));
    return texto;
}

Cenario lerCenario(const Json& j) {
    if (!j.is_object()) erro("scenario", "the file holds no JSON object");
    soChaves(j, {"company", "user", "database", "settings", "steps"}, "scenario");
    Cenario c;
    c.empresa = textoObrigatorio(j, "company", "scenario");
    if (j.contains("user")) c.utilizador = textoObrigatorio(j, "user", "scenario");
    if (j.contains("database")) c.baseDados = lerBaseDados(j["database"]);
    if (j.contains("settings")) c.definicoes = lerDefinicoes(j["settings"]);
    // A scenario without "steps" is valid and yields an empty list.
    const Json passos = j.value("steps", Json::array());
    if (!passos.is_array()) erro("scenario", "\"steps\" must be a list");
    for (std::size_t i = 0; i < passos.size(); ++i) c.passos.push_back(lerPasso(passos[i], i));
    return c;
}

Cenario lerCenario(const std::string& texto, const Fichas& fichas) {
    Json j;
    try {
        // Replacing before parsing lets a token stand outside quotes: "year": {{YEAR}} becomes a
        // number. The text need not be valid JSON until this is done.
        j = Json::parse(substituirFichas(texto, fichas));
    } catch (const Json::parse_error& e) {
        erro("scenario", std::string("not valid JSON: ") + e.what());
    }
    return lerCenario(j);
}

}  // namespace host
