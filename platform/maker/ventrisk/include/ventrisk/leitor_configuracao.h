#pragma once
#include <automation/object.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ventrisk/interfaces.h"

namespace maker {

// The log-on values of [Api Next] in a company's settings file.
struct ValoresApiNext {
    std::string empresa;     // Parametro1: Empresa, the company code
    std::string instancia;   // Parametro2: Instancia, the database instance (may be empty)
    std::string pasta;       // Parametro3: PercWindows, the folder of the company's settings files
    std::string utilizador;  // Login
    std::string password;    // Password
};

// Reads [Api Next] of a settings file. PercWindows, when relative, is taken from the settings
// file's folder and answered as an absolute path ("." is that folder itself).
class VentriskLeitorConfiguracao : public automation::Dispatchable<VentriskLeitorConfiguracao>,
                                   public VentriskLeitorConfiguracaoInterface {
public:
    // What `CompletarLigacao` calls to fill in missing values: a log-on dialog, once one is
    // plugged in. Process-wide; an empty function removes it, and the call is then only counted.
    using Completador = std::function<void(ValoresApiNext& valores)>;
    static void setCompletador(Completador completador);

    static const automation::MemberTable<VentriskLeitorConfiguracao>& members();
    std::string typeName() const override { return "VentriskLeitorConfiguracao"; }

    void CarregarFicheiro(const std::string& ficheiro) override;
    std::string Password() override { return valores_.password; }
    std::string Utilizador() override { return valores_.utilizador; }
    std::string Parametro3() override { return valores_.pasta; }
    std::string Parametro2() override { return valores_.instancia; }
    std::string Parametro1() override { return valores_.empresa; }
    // `completo` tells whether every value the log-on needs is there afterwards.
    void CompletarLigacao(bool& completo) override;

    // How many times `CompletarLigacao` ran on this reader.
    int vezesCompletar() const { return vezesCompletar_; }

private:
    void resolverPasta();

    ValoresApiNext valores_;
    std::filesystem::path pastaFicheiro_;
    int vezesCompletar_ = 0;
};

}  // namespace maker
