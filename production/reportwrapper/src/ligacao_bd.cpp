// The database log-on of a report and its subreports.
#include "ligacao_bd.h"

#include "reports/runtime.h"

#include "automation/convert.h"
#include "forms/msgbox.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "mapa.h"
#include "passos.h"
#include "relatorio_erro.h"
#include "texto.h"

namespace lumarck {
namespace {

using automation::ObjectRef;

constexpr int32_t kSubreport = reports::kSubreportObject;  // the Kind of a subreport object

// ConnectionProperties is looked up by name and answers a property object; what is set is that
// object's Value, not the entry itself.
void definirPropriedade(const ObjectRef& tabela, const char* nome, const std::string& valor) {
    automation::let(automation::get(tabela, "ConnectionProperties", nome).asObject(), "Value", valor);
}

std::string propriedade(const ObjectRef& tabela, const char* nome) {
    return automation::CStr(
        automation::get(automation::get(tabela, "ConnectionProperties", nome).asObject(), "Value"));
}

// The count is read once, before the first call, and positions run from 1 to n. So f must not add
// or remove items of the list it walks. A count of 0 calls f not at all.
template <class F>
void paraCada(const ObjectRef& lista, F&& f) {
    const int32_t n = mapa::contagem(lista);
    for (int32_t i = 1; i <= n; ++i) f(mapa::item(lista, i));
}

}  // namespace

// With a second database given, "ZulArtigos" goes to empresa, since its first three characters in
// lower case are "zul", and "Clientes" goes to segunda. A segunda that is empty or holds only
// spaces counts as not given, so both go to empresa.
std::string baseDadosDaTabela(std::string_view tabela, const std::string& empresa,
                              const std::string& segunda) {
    const bool daEmpresa = automation::toLowerText(texto::esquerda(tabela, 3)) == "zul";
    return texto::emBranco(segunda) || daEmpresa ? empresa : segunda;
}

// Logs on the report's own database first, then walks areas, sections and report objects to reach
// the subreports, each of which has a Database of its own. The answer true means that the walk
// came to its end; a table that does not connect shows its own message in ligarTabela.
bool CrystalReportMain::pLigaMapaBD() {
    return comRelatorio(origens::pLigaMapaBD, [&] {
        passo(passos::InicioBaseDadosMapa);
        pIndicarBD(mapa::objeto(m_Mapa, "Database"));
        passo(passos::AtribuirSubreports);
        paraCada(mapa::objeto(m_Mapa, "Areas"), [&](const ObjectRef& area) {
            paraCada(mapa::objeto(area, "Sections"), [&](const ObjectRef& seccao) {
                paraCada(mapa::objeto(seccao, "ReportObjects"), [&](const ObjectRef& objeto) {
                    // Kind is tested first, so OpenSubreport is called only on subreport objects.
                    if (automation::CLng(automation::get(objeto, "Kind")) != kSubreport) return;
                    const ObjectRef subreport = automation::call(objeto, "OpenSubreport").asObject();
                    pIndicarBD(mapa::objeto(subreport, "Database"));
                });
            });
        });
        passo(passos::FimSubreports);
        return true;
    });
}

// A table that fails its test clears the flag and the loop goes on, so two failing tables give two
// messages and one false. An error raised by the runtime instead ends the loop, is reported under
// this method's name and also answers false.
bool CrystalReportMain::pIndicarBD(const ObjectRef& baseDados) {
    return comRelatorio(origens::pIndicarBD, [&] {
        passo(passos::InicioTabelas);
        bool ligadas = true;
        paraCada(mapa::objeto(baseDados, "Tables"),
                 [&](const ObjectRef& tabela) { ligarTabela(tabela, ligadas); });
        passo(passos::FimTabelas);
        return ligadas;
    });
}

// Clears ligadas on failure and never sets it to true, so a later table that connects can't hide
// an earlier one that did not.
void CrystalReportMain::ligarTabela(const ObjectRef& tabela, bool& ligadas) {
    const std::string nome = automation::CStr(automation::get(tabela, "Name"));
    const std::string baseDados = baseDadosDaTabela(nome, In_NomeBaseDados, in_NomeBaseDados_Next);
    const bool versao10 = VersaoCRYSTAL == 0;
    if (versao10) {
        definirPropriedade(tabela, "Provider", "SQLOLEDB");
        definirPropriedade(tabela, "Data Source", in_Servidor);
        definirPropriedade(tabela, "User ID", in_UserId);
        definirPropriedade(tabela, "Password", in_Password);
        definirPropriedade(tabela, "Initial Catalog", baseDados);
    } else {
        automation::call(tabela, "SetLogOnInfo", in_Servidor, baseDados, in_UserId, in_Password);
    }
    // The test comes after the log-on values are set, since it is these values it has to try.
    if (automation::CBool(automation::call(tabela, "TestConnectivity"))) return;
    std::string texto = "Erro na ligação a base de dados\r\n";
    // The server is read back from the table, so the message shows what the table holds. Only the
    // branch for version 0 writes ConnectionProperties, so only there is it read.
    if (versao10) texto += "Servidor:" + propriedade(tabela, "Data Source") + "\r\nTabela:" + nome;
    forms::MsgBox(texto, forms::vbCritical, "");
    ligadas = false;
}

}  // namespace lumarck
