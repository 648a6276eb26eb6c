#pragma once
// JSON forms of the driver's events and actions, as transcripts and scenario files hold them:
//   {"event": "msgbox", "style": 36, "title": "...", "text": "...", "answer": 6}
//   {"event": "window_shown", "window": "ListaSelecao", "caption": "Clientes", "modal": true}
//   {"event": "window_hidden", "window": "ListaSelecao", "caption": "Clientes"}
//   {"event": "action", "window": "ListaSelecao", "action": "click", "control": "cmdOk"}
//   {"event": "shell_open", "target": "/tmp/a.xlsx", "executed": false}
//   {"event": "failure", "message": "..."}
// Actions: {"action": "set_text", "control": c, "text": t}, {"action": "check" | "uncheck" | "click",
// "control": c}, {"action": "choose", "control": c, "rows": [0, 2]} or {..., "texts": ["A", "B"]};
// a grid's: {"action": "set_cell" | "choose_entry", "control": c, "row": r, "column": i, "text": t},
// {"action": "select_row" | "double_click_row" | "expand" | "collapse", "control": c, "row": r}.
#include <nlohmann/json.hpp>

#include "forms/interaction.h"

namespace forms {

nlohmann::json toJson(const InteractionEvent& event);
nlohmann::json toJson(const WindowAction& action);
// Throws std::invalid_argument naming what is wrong.
WindowAction actionFromJson(const nlohmann::json& json);

}  // namespace forms
