/*
 * Loads log-on values from a settings file and lets a replaceable, process-wide callback complete
 * them. LerFicheiro reads the values and remembers the file's folder; Completar passes them to the
 * callback with the mode stored by Preparar. Both finish in resolveSqliteFile, so a database file
 * name becomes a full path whether it was read or typed.
 */
#include "ostrelim/leitor_ligacao.h"

#include <automation/convert.h>
#include <automation/paths.h>
#include <profile/profile.h>

#include <mutex>

#include "logon_dialog.h"

namespace maker {
namespace {

constexpr std::string_view kSection = "Ligação";
constexpr std::size_t kValueRoom = 1024;

std::mutex completadorMutex;
// Hands out the shared slot itself, not a copy, so callers hold completadorMutex while they read
// or replace it.
OstrelimLeitorLigacao::Completador& completador() {
    static OstrelimLeitorLigacao::Completador instance = askLogon;
    return instance;
}

std::string readKey(const std::filesystem::path& file, std::string_view key) {
    return profile::readString(file, kSection, key, "", kValueRoom);
}

bool isSqlite(std::string_view servidor) {
    return automation::equalsText(automation::trim(servidor), "(sqlite)");
}

}  // namespace

void OstrelimLeitorLigacao::setCompletador(Completador novo) {
    std::lock_guard lock(completadorMutex);
    completador() = std::move(novo);
}

OstrelimLeitorLigacao::Completador OstrelimLeitorLigacao::completadorPadrao() { return askLogon; }

const automation::MemberTable<OstrelimLeitorLigacao>& OstrelimLeitorLigacao::members() {
    using T = OstrelimLeitorLigacao;
    static const auto table = automation::MemberTable<T>()
                                  .method("LerFicheiro", &T::LerFicheiro)
                                  .method("Preparar", &T::Preparar)
                                  .method("Completar", &T::Completar)
                                  .get("ServidorBD", &T::ServidorBD)
                                  .get("UtilizadorBD", &T::UtilizadorBD)
                                  .get("PasswordBD", &T::PasswordBD)
                                  .get("BaseDadosBD", &T::BaseDadosBD);
    return table;
}

void OstrelimLeitorLigacao::LerFicheiro(const std::string& ficheiro) {
    // Made absolute before the folder is taken, so a bare file name still yields a folder, and a
    // later change of working directory does not affect it.
    const auto file = std::filesystem::absolute(automation::nativePath(ficheiro));
    pastaFicheiro_ = file.parent_path();
    valores_.servidor = readKey(file, "Servidor");
    valores_.baseDados = readKey(file, "Empresa");
    valores_.utilizador = readKey(file, "User");
    valores_.password = readKey(file, "PassWord");
    resolveSqliteFile();
}

void OstrelimLeitorLigacao::Preparar(int32_t modo) { modo_ = modo; }

void OstrelimLeitorLigacao::Completar() {
    ++vezesCompletar_;
    Completador ask;
    {
        std::lock_guard lock(completadorMutex);
        // Copied under the lock and called after its release, so the callback may itself call
        // setCompletador without deadlock, and a dialog left open does not block other threads.
        ask = completador();
    }
    if (!ask) return;
    ask(valores_, modo_);
    resolveSqliteFile();
}

void OstrelimLeitorLigacao::resolveSqliteFile() {
    if (!isSqlite(valores_.servidor) || valores_.baseDados.empty()) return;
    auto file = automation::nativePath(valores_.baseDados);
    // With the settings file in /dados/empresa, "bd/../obra.db" becomes "/dados/empresa/obra.db".
    // The folder is empty when no file was read, and the working directory is used then. An
    // absolute path skips this step, so resolving again after Completar does not add the folder
    // twice.
    if (file.is_relative())
        file = pastaFicheiro_.empty() ? std::filesystem::absolute(file) : pastaFicheiro_ / file;
    valores_.baseDados = file.lexically_normal().string();
}

}  // namespace maker
