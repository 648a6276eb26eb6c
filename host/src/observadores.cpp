/*
 * Feeds three sources into one transcript: form interactions, SQL statements and rendered reports.
 * The constructor registers a callback with each source, and each callback turns what it receives
 * into a JSON event for Transcricao::evento. The callbacks hold the transcript by reference, so it
 * must outlive this object.
 */
#include "host/observadores.h"

#include <ado/trace.h>
#include <forms/interaction_json.h>
#include <reports/output.h>

namespace host {
namespace {

// The driver's JSON with "event" first, as every transcript line has it.
Json eventoInteracao(const forms::InteractionEvent& evento) {
    const nlohmann::json j = forms::toJson(evento);
    Json e = novoEvento(j.value("event", "interaction"));
    // "event" is skipped because novoEvento has already placed it first.
    for (const auto& [chave, valor] : j.items())
        if (chave != "event") e[chave] = Json(valor);
    return e;
}

Json eventoRelatorio(const reports::RenderRecord& r) {
    Json parametros = Json::object();
    for (const auto& [nome, valores] : r.parameters) parametros[nome] = valores;
    Json e = novoEvento("report");
    e["file"] = r.file;
    e["destination"] = r.destination;
    e["output"] = r.output;
    e["rows"] = r.rows;
    e["parameters"] = std::move(parametros);
    e["pages"] = r.pages;
    return e;
}

}  // namespace

Observadores::Observadores(Transcricao& transcricao)
    : interacao_(forms::Interaction::instance().observe(
          [&transcricao](const forms::InteractionEvent& e) { transcricao.evento(eventoInteracao(e)); })) {
    // The new hook does not forward to the previous one, which is only kept in anterior_ for the
    // destructor to put back.
    anterior_ = ado::setTraceHook([&transcricao](std::string_view sql) {
        Json e = novoEvento("sql");
        e["sql"] = std::string(sql);
        transcricao.evento(std::move(e));
    });
    relatorios_ = reports::observeRenders(
        [&transcricao](const reports::RenderRecord& r) { transcricao.evento(eventoRelatorio(r)); });
}

Observadores::~Observadores() { ado::setTraceHook(std::move(anterior_)); }

}  // namespace host
