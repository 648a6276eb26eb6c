/*
 * Writes events as one JSON line each, masking registered secrets on the way out.
 */
#include "host/transcricao.h"

namespace host {

Transcricao::Transcricao(std::ostream* saida) : saida_(saida) {}

void Transcricao::segredo(const std::string& texto) {
    if (texto.size() < 4) return;
    // As it appears inside a JSON text.
    const std::string escrito = Json(texto).dump();
    // The quotes around the dumped text are cut off; a secret ab"cd is kept as ab\"cd, the form it
    // has in a line.
    segredos_.push_back(escrito.substr(1, escrito.size() - 2));
}

void Transcricao::antesDeCadaEvento(std::function<void()> recolher) { recolher_ = std::move(recolher); }

std::string Transcricao::limpo(std::string linha) const {
    for (const auto& s : segredos_)
        for (auto pos = linha.find(s); pos != std::string::npos; pos = linha.find(s, pos + 3))
            linha.replace(pos, s.size(), "***");
    return linha;
}

void Transcricao::evento(Json evento) {
    // recolher_ may itself call evento: its events come out before this one, and the flag stops it
    // from starting again.
    if (recolher_ && !aRecolher_) {
        aRecolher_ = true;
        try {
            recolher_();
        } catch (...) {
            aRecolher_ = false;
            throw;
        }
        aRecolher_ = false;
    }
    // Counted even when there is no output stream.
    ++eventos_;
    if (!saida_) return;
    *saida_ << limpo(evento.dump(-1, ' ', false, Json::error_handler_t::replace)) << '\n';
    saida_->flush();
}

}  // namespace host
