/*
 * Works out which folder and file hold a company's settings and reads them into a Configuracao. A
 * table pairs sections and keys with the string members they fill, so one loop reads the plain
 * values and a second reads the numbered maps. Both go through one cInifile, whose path is set
 * before the first read. The values are stored as read: no check is made here for a missing file
 * or an empty value.
 */
#include "lumarck/solucao/configuracao.h"

#include "automation/paths.h"
#include "lumarck/cinifile.h"
#include "objetos_ostrelim.h"

namespace lumarck {
namespace {

struct Chave {
    std::string_view seccao;
    std::string_view chave;
    std::string Configuracao::*campo;
};

// In the order the file is read. The [Api Next] log-on keys belong to the adapter's own reader.
const Chave kChaves[] = {
    {"Api Next", "Empresa", &Configuracao::empresaApiNext},
    {"Api Next", "perclog", &Configuracao::pastaLog},
    {"Ligação", "Servidor", &Configuracao::servidor},
    {"Ligação", "Empresa", &Configuracao::baseDados},
    {"Ligação", "User", &Configuracao::utilizador},
    {"Ligação", "PassWord", &Configuracao::password},
    {"Documentos Internos", "Destinos", &Configuracao::destinos},
};

constexpr std::string_view kSeccaoMapas = "Mapas";
constexpr std::string_view kChavesMapas[] = {"1", "2", "3"};

std::string ler(cInifile& ini, std::string_view seccao, std::string_view chave) {
    ini.setSection(seccao);
    ini.setKey(chave);
    return ini.Value();
}

}  // namespace

std::string pastaConfiguracao(const std::filesystem::path& pastaBiblioteca) {
    const std::string partilhada = novoOstrelim<maker::OstrelimPastas>()->PastaComum() + "\\" +
                                   std::string(automation::kCompanyFolderName);
    // ExistePasta answers through its second argument. The shared folder wins when it exists,
    // otherwise the library's own folder is used.
    bool existe = false;
    novoOstrelim<maker::OstrelimFicheiros>()->ExistePasta(partilhada, existe);
    return existe ? partilhada : pastaBiblioteca.string();
}

std::string caminhoConfiguracao(std::string_view pasta, std::string_view empresa) {
    return std::string(pasta) + "\\" + automation::companySettingsName(empresa);
}

Configuracao lerConfiguracao(const std::string& ficheiro) {
    cInifile ini;
    ini.setPath(ficheiro);
    Configuracao configuracao;
    for (const auto& c : kChaves) configuracao.*c.campo = ler(ini, c.seccao, c.chave);
    // mapas[0] takes key "1" and mapas[1] key "2", so kChavesMapas needs a name for each element.
    for (std::size_t i = 0; i < configuracao.mapas.size(); ++i)
        configuracao.mapas[i] = ler(ini, kSeccaoMapas, kChavesMapas[i]);
    return configuracao;
}

}  // namespace lumarck
