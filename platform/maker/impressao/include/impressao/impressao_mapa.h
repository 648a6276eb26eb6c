#pragma once
// The maker's report printer ImpressaoMapa: given the company database's log-on, a report name
// and a parameter text, it prints the document named by the latest print record (table IMPRESSA)
// of the user that the parameter text names.
#include <automation/object.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace maker {

inline constexpr std::string_view kImpressaoMapaClsid = "{230F09DD-174E-4AB1-B5F8-3EEC2C49615B}";
inline constexpr std::string_view kImpressaoMapaProgId = "Ostrelim.ImpressaoMapa";

// The only destination the printer knows: the default printer (a PDF file in LUMARCK_PRINT_DIR
// when that is set).
inline constexpr std::int32_t kDestinoImpressora = 2;

// The interface {AAA4E4E7-6596-4D42-A7C4-CE8ABF0D9D40}, members in interface order: what a caller
// holding the object calls early bound. Any class offering it can stand behind the class
// identifier (the tests put recording doubles there).
class ImpressaoMapaInterface {
public:
    static constexpr std::array<std::string_view, 8> kMembros = {
        "NomeMapa",      "DestinoImpressao", "NomeServidor",        "NomeUtilizador",
        "NomeBaseDados", "PalavraPasse",     "ParametrosImpressao", "Imprime"};

    virtual ~ImpressaoMapaInterface();
    virtual void NomeMapa(const std::string& nome) = 0;
    virtual void DestinoImpressao(std::int32_t destino) = 0;
    virtual void NomeServidor(const std::string& servidor) = 0;
    virtual void NomeUtilizador(const std::string& utilizador) = 0;
    virtual void NomeBaseDados(const std::string& baseDados) = 0;
    virtual void PalavraPasse(const std::string& palavraPasse) = 0;
    virtual void ParametrosImpressao(const std::string& parametros) = 0;
    // Prints; `resultado` becomes True once the printout is made. Errors are raised.
    virtual void Imprime(automation::Variant& resultado) = 0;
};

class ImpressaoMapa : public automation::Dispatchable<ImpressaoMapa>, public ImpressaoMapaInterface {
public:
    static const automation::MemberTable<ImpressaoMapa>& members();
    std::string typeName() const override { return "ImpressaoMapa"; }

    void NomeMapa(const std::string& nome) override { nomeMapa_ = nome; }
    void DestinoImpressao(std::int32_t destino) override { destino_ = destino; }
    void NomeServidor(const std::string& servidor) override { servidor_ = servidor; }
    void NomeUtilizador(const std::string& utilizador) override { utilizador_ = utilizador; }
    void NomeBaseDados(const std::string& baseDados) override { baseDados_ = baseDados; }
    void PalavraPasse(const std::string& palavraPasse) override { palavraPasse_ = palavraPasse; }
    void ParametrosImpressao(const std::string& parametros) override { parametros_ = parametros; }
    void Imprime(automation::Variant& resultado) override;

private:
    std::string nomeMapa_;
    std::int32_t destino_ = kDestinoImpressora;
    std::string servidor_;
    std::string utilizador_;
    std::string baseDados_;
    std::string palavraPasse_;
    std::string parametros_;
};

}  // namespace maker
