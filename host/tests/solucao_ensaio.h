#pragma once
// A stand-in for the extension, registered in place of `Solucao` for the runner's own tests: its
// hooks do small, visible things (a log line, a box, a modal window, a file, Campos changed) so
// that each kind of transcript event can be produced on purpose.
namespace ensaio {

// Registers the class under the extension's ProgID for the rest of the process.
void registarSolucaoEnsaio();

}  // namespace ensaio
