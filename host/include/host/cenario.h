#pragma once
// A scenario: the company and user, optionally the company's database and settings file to run
// on, and the steps the ERP takes (docs/scenarios.md has the schema).
#include <erp/chave_documento.h>
#include <forms/interaction.h>
#include <forms/msgbox.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "host/valores_json.h"

namespace host {

// A scenario that cannot run; the text names the step and what is wrong.
class ErroCenario : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BaseDadosCenario {
    std::string origem;            // "demo" or the path of an SQLite file to copy
    std::vector<std::string> sql;  // run on the fresh copy, before the ERP starts
};

struct DefinicoesCenario {
    enum class Forma { Texto, Chaves, SemFicheiro };
    Forma forma = Forma::Texto;
    std::string texto;  // Texto: the whole file
    Json chaves;        // Chaves: {"section": {"key": "value" or null}} over the demo file
};

struct PassoHook {
    std::string hook;
    std::optional<Json> args;  // a list; none: the ERP's usual arguments for the hook
};

struct PassoOperacao {
    int32_t numero = 0;
    std::optional<Json> documento;  // sales operations act on a document
};

struct PassoResposta {
    forms::BoxAnswer resposta{forms::vbOK};
};

struct PassoJanela {
    std::string janela;
    std::vector<forms::WindowAction> acoes;
    bool agora = false;  // false: queued for when the window opens; true: on the open window now
};

struct PassoAbrirDocumento {
    Json documento;
};

using Passo = std::variant<PassoHook, PassoOperacao, PassoResposta, PassoJanela, PassoAbrirDocumento>;

struct PassoCenario {
    Json origem;  // the step as written, for the transcript
    Passo passo;
};

struct Cenario {
    std::string empresa;
    std::string utilizador;
    std::optional<BaseDadosCenario> baseDados;
    std::optional<DefinicoesCenario> definicoes;
    std::vector<PassoCenario> passos;

    // A scenario that brings its own database or settings runs in folders of its own.
    bool privado() const { return baseDados.has_value() || definicoes.has_value(); }
};

// The values of the {{...}} tokens a scenario text may hold.
struct Fichas {
    std::string pastaExecucao;  // {{RUN_DIR}}
    std::string pastaEmpresa;   // {{COMPANY_DIR}}
};

// {{YEAR}}, {{LAST_YEAR}}, {{TODAY}} (dd-MM-yyyy), {{RUN_DIR}} and {{COMPANY_DIR}} replaced,
// each written as it would stand inside a JSON text.
std::string substituirFichas(std::string texto, const Fichas& fichas);

Cenario lerCenario(const Json& json);
Cenario lerCenario(const std::string& texto, const Fichas& fichas);

}  // namespace host
