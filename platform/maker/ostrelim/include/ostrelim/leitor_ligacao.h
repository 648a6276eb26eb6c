#pragma once
#include <automation/object.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace maker {

// The four log-on values of a company database.
struct ValoresLigacao {
    std::string servidor;
    std::string baseDados;
    std::string utilizador;
    std::string password;
};

// Reads the log-on values from [Ligação] of a company's settings file: Servidor, Empresa (the
// database), User and PassWord. With Servidor "(sqlite)" the database is a file, and a relative
// name is taken from the settings file's folder and answered as an absolute path.
class OstrelimLeitorLigacao : public automation::Dispatchable<OstrelimLeitorLigacao> {
public:
    // What `Completar` calls to fill in missing values. The mode is the one `Preparar` was given.
    using Completador = std::function<void(ValoresLigacao& valores, int32_t modo)>;

    // Process-wide, the log-on dialog until replaced; an empty function removes it, and `Completar`
    // then only counts the call.
    static void setCompletador(Completador completador);
    // The log-on dialog: it asks through the interaction driver or a person at a display, and
    // headless changes nothing.
    static Completador completadorPadrao();

    static const automation::MemberTable<OstrelimLeitorLigacao>& members();
    std::string typeName() const override { return "OstrelimLeitorLigacao"; }

    void LerFicheiro(const std::string& ficheiro);
    // The mode in which `Completar` asks (0: ask for what is missing).
    void Preparar(int32_t modo);
    void Completar();

    std::string ServidorBD() const { return valores_.servidor; }
    std::string UtilizadorBD() const { return valores_.utilizador; }
    std::string PasswordBD() const { return valores_.password; }
    std::string BaseDadosBD() const { return valores_.baseDados; }

    // How many times `Completar` ran on this reader.
    int vezesCompletar() const { return vezesCompletar_; }

private:
    void resolveSqliteFile();

    ValoresLigacao valores_;
    std::filesystem::path pastaFicheiro_;
    int32_t modo_ = 0;
    int vezesCompletar_ = 0;
};

}  // namespace maker
