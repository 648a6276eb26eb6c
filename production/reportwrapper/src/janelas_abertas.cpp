/*
 * Keeps a wrapper alive for as long as its window is open, by holding a shared reference under the
 * window's address. Closing removes the entry and queues the release for the event loop.
 */
#include "janelas_abertas.h"

#include <QCoreApplication>
#include <QTimer>
#include <map>

#include "lumarck/reportwrapper/crystal_report_main.h"

namespace lumarck {
namespace {

std::map<const forms::Form*, std::shared_ptr<CrystalReportMain>>& abertas() {
    static std::map<const forms::Form*, std::shared_ptr<CrystalReportMain>> janelas;
    return janelas;
}

}  // namespace

void manterEnquantoAberta(const forms::Form& janela, std::shared_ptr<CrystalReportMain> mapa) {
    abertas()[&janela] = std::move(mapa);
}

void largarAoFechar(const forms::Form& janela) {
    const auto it = abertas().find(&janela);
    if (it == abertas().end()) return;
    // Taken out before the erase, so that erasing cannot destroy the wrapper while the window is
    // still unloading.
    std::shared_ptr<CrystalReportMain> mapa = std::move(it->second);
    abertas().erase(it);
    if (!QCoreApplication::instance()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [m = std::move(mapa)]() mutable { m.reset(); });
}

}  // namespace lumarck
