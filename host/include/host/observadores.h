#pragma once
// What the platform tells of, written to the transcript while the observers live: message boxes,
// windows and actions of the interaction driver, every SQL text sent, and reports rendered.
#include <ado/trace.h>
#include <automation/object.h>

#include "host/transcricao.h"

namespace host {

class Observadores {
public:
    explicit Observadores(Transcricao& transcricao);
    ~Observadores();
    Observadores(const Observadores&) = delete;
    Observadores& operator=(const Observadores&) = delete;

private:
    automation::Connection interacao_;
    automation::Connection relatorios_;
    ado::TraceHook anterior_;  // put back when the observers go
};

}  // namespace host
