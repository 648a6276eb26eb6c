/*
 * Runs the windowed session: checks the company code, builds the session, transcript, observers
 * and desk in that order, then enters the Qt event loop. Each object holds references to earlier
 * ones, and as locals they are destroyed in reverse, so the transcript outlives its observers.
 */
#include "host/aplicacao.h"

#include <automation/com_error.h>
#include <automation/paths.h>
#include <forms/application.h>
#include <forms/msgbox.h>

#include <QApplication>

#include "host/observadores.h"
#include "host/posto.h"
#include "host/sessao.h"
#include "host/transcricao.h"

namespace host {

int executarInterface(const std::string& empresa, const std::string& utilizador, std::ostream* transcricao,
                      std::ostream& erros) {
    try {
        // Checked before any Qt object exists, so a bad code is reported as text on the error
        // stream.
        automation::checkCompanyCode(empresa);
    } catch (const automation::ComError& e) {
        erros << "erp-host: " << e.description() << '\n';
        return 2;
    }
    forms::ApplicationGuard guarda;
    QApplication::setApplicationDisplayName("erp-host");
    SessaoErp sessao(empresa, utilizador);
    Transcricao registo(transcricao);
    Observadores observadores(registo);
    PostoErp posto(sessao, registo, true);
    try {
        posto.abrir();
    } catch (const automation::ComError& e) {
        forms::MsgBox(
            "Não foi possível criar a extensão (" + std::string(kProgIdSolucao) + "):\n" + e.description(),
            forms::vbCritical, "erp-host");
        posto.principal()->mostrarEstado("Extensão não carregada");
        // The loop still runs without the extension, leaving the main window open until the user
        // closes it.
        return QApplication::exec();
    }
    const bool falhou = posto.entrar();
    posto.principal()->mostrarEstado(falhou ? "A extensão não arrancou (bError)" : "Extensão ativa");
    return QApplication::exec();
}

}  // namespace host
