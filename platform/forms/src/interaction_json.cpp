/*
 * Turns window actions and interaction events into JSON, and reads window actions back. One table
 * names the action kinds in both directions, and hasText and hasColumn decide for writer and
 * reader alike which keys go with a kind, so the two stay in step. Bad input is reported as
 * std::invalid_argument with a message that names the offending key or action.
 */
#include "forms/interaction_json.h"

#include <array>
#include <stdexcept>

namespace forms {
namespace {

using nlohmann::json;
using Kind = WindowAction::Kind;

struct KindName {
    Kind kind;
    const char* name;
};

// The array size has to match the list: with too few entries the rest would hold a null name,
// which kindOf would compare as a string.
constexpr std::array<KindName, 12> kKindNames{{
    {Kind::SetText, "set_text"},
    {Kind::Check, "check"},
    {Kind::Uncheck, "uncheck"},
    {Kind::ChooseRows, "choose"},
    {Kind::Click, "click"},
    {Kind::Close, "close"},
    {Kind::SetCell, "set_cell"},
    {Kind::ChooseEntry, "choose_entry"},
    {Kind::SelectRow, "select_row"},
    {Kind::DoubleClickRow, "double_click_row"},
    {Kind::Expand, "expand"},
    {Kind::Collapse, "collapse"},
}};

bool hasText(Kind kind) { return kind == Kind::SetText || kind == Kind::SetCell || kind == Kind::ChooseEntry; }
// These kinds must have a column. A double-click may have one, so addAction and actionFromJson
// treat it apart.
bool hasColumn(Kind kind) { return kind == Kind::SetCell || kind == Kind::ChooseEntry; }

const char* nameOf(Kind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "";
}

Kind kindOf(const std::string& name) {
    for (const auto& k : kKindNames)
        if (name == k.name) return k.kind;
    throw std::invalid_argument("unknown window action \"" + name + "\"");
}

// Adds keys to the object it is given instead of making one, so an action event carries them
// beside its own "event" and "window" keys.
void addAction(json& out, const WindowAction& action) {
    out["action"] = nameOf(action.kind);
    if (action.kind != Kind::Close) out["control"] = action.control;
    if (hasText(action.kind)) out["text"] = action.text;
    if (action.isGridAction()) out["row"] = action.row;
    // A double-click on row 2 with column -1 is written with "row" alone; with column 0 it gets
    // "column" as well.
    if (hasColumn(action.kind) || (action.kind == Kind::DoubleClickRow && action.column >= 0))
        out["column"] = action.column;
    if (action.kind != Kind::ChooseRows) return;
    if (!action.rows.empty()) out["rows"] = action.rows;
    if (!action.rowTexts.empty()) out["texts"] = action.rowTexts;
}

json eventJson(const event::MessageBox& e) {
    return {
        {"event", "msgbox"}, {"style", e.style}, {"title", e.title}, {"text", e.text}, {"answer", e.answer}};
}
json eventJson(const event::WindowShown& e) {
    return {{"event", "window_shown"}, {"window", e.window}, {"caption", e.caption}, {"modal", e.modal}};
}
json eventJson(const event::WindowHidden& e) {
    return {{"event", "window_hidden"}, {"window", e.window}, {"caption", e.caption}};
}
json eventJson(const event::Action& e) {
    json out{{"event", "action"}, {"window", e.window}};
    addAction(out, e.action);
    return out;
}
json eventJson(const event::ShellOpen& e) {
    return {{"event", "shell_open"}, {"target", e.target}, {"executed", e.executed}};
}
json eventJson(const event::Failure& e) { return {{"event", "failure"}, {"message", e.message}}; }

// Tells a missing key from one of the wrong type, and turns the JSON library's exception into the
// same std::invalid_argument that the other checks throw.
template <class T>
T required(const json& j, const char* key) {
    if (!j.contains(key)) throw std::invalid_argument(std::string("window action without \"") + key + "\"");
    try {
        return j.at(key).get<T>();
    } catch (const json::exception&) {
        throw std::invalid_argument(std::string("window action with a wrong \"") + key + "\"");
    }
}

}  // namespace

// The type held by the variant picks the eventJson overload, so a new event type needs an overload
// of its own.
json toJson(const InteractionEvent& event) {
    return std::visit([](const auto& e) { return eventJson(e); }, event);
}

json toJson(const WindowAction& action) {
    json out = json::object();
    addAction(out, action);
    return out;
}

// The kind is read first because it decides which other keys are required; keys that don't belong
// to the kind are ignored. {"action":"select_row","control":"Grid","row":2} needs no more, while
// "set_cell" would also demand "column" and "text". Row and column numbers are not checked against
// a range.
WindowAction actionFromJson(const json& j) {
    if (!j.is_object()) throw std::invalid_argument("a window action is an object");
    WindowAction action;
    action.kind = kindOf(required<std::string>(j, "action"));
    if (action.kind != Kind::Close) action.control = required<std::string>(j, "control");
    if (hasText(action.kind)) action.text = required<std::string>(j, "text");
    if (action.isGridAction()) action.row = required<int>(j, "row");
    if (hasColumn(action.kind)) action.column = required<int>(j, "column");
    // Without the key, the column keeps the default that WindowAction gives it.
    if (action.kind == Kind::DoubleClickRow && j.contains("column")) action.column = required<int>(j, "column");
    if (action.kind != Kind::ChooseRows) return action;
    if (j.contains("rows")) action.rows = required<std::vector<int>>(j, "rows");
    if (j.contains("texts")) action.rowTexts = required<std::vector<std::string>>(j, "texts");
    // Either list will do, and both may be given together. Two empty lists count as none.
    if (action.rows.empty() && action.rowTexts.empty())
        throw std::invalid_argument("a choose action needs \"rows\" or \"texts\"");
    return action;
}

}  // namespace forms
