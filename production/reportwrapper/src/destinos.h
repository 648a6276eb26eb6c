#pragma once
// The wrapper's destinations, each a class of its own in the file named for it; these are the
// calls the wrapper's Visualizar* members make. Each answers whether the report went out.
#include "execucao.h"

namespace lumarck {

// Destination 1: the on-screen preview in JanelaVisualizador, modal (unloaded when closed) or
// modeless (left open, titled after the caller's window).
bool visualizarEcran(const Execucao& execucao, bool pedidosEcran);
// Destination 2: the printer, by name or through the printer dialog, with the copies and the
// paper asked for.
bool visualizarImpressora(const Execucao& execucao, bool mostraMenuImpressora, bool pedidosEcran);
// Destination 3: a PDF file, FicheiroPDF or the one the save dialog gives (and keeps there).
bool visualizarPDF(const Execucao& execucao, bool pedidosEcran);
// Destination 4: e-mail, the report exported to FicheiroPDF and handed to the mail client.
bool visualizarEmail(const Execucao& execucao, bool pedidosEcran);
// Destination 5: an Excel file the save dialog names, in the format of the runtime's version.
bool visualizarExcel(const Execucao& execucao, bool pedidosEcran);

}  // namespace lumarck
