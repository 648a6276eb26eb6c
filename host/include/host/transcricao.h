#pragma once
// The transcript: one JSON object per line, "event" first, in the order things happened.
// Secrets handed to it never reach the output, whatever event carries them.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/valores_json.h"

namespace host {

class Transcricao {
public:
    // Without an output the events are only counted.
    explicit Transcricao(std::ostream* saida);

    void evento(Json evento);
    // Every later line has the text replaced by "***" (texts shorter than 4 characters are ignored:
    // they would blot out ordinary words).
    void segredo(const std::string& texto);
    // Runs before each event is written, so that what the watchers found comes first.
    void antesDeCadaEvento(std::function<void()> recolher);

    int eventos() const { return eventos_; }

private:
    std::string limpo(std::string linha) const;

    std::ostream* saida_;
    std::vector<std::string> segredos_;
    std::function<void()> recolher_;
    bool aRecolher_ = false;
    int eventos_ = 0;
};

// {"event": kind} to which the caller adds its fields.
inline Json novoEvento(std::string_view tipo) { return Json{{"event", tipo}}; }

}  // namespace host
