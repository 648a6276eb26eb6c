/*
 * Runs a report from file to destination, either in one call or through a parameter window.
 * ExecutaMapa and ExecutaMapa_Recordset check the file, start the runtime, open the report, give
 * it its data, take the caller's values and send it to in_Destino. AbrirMapa prepares the report
 * in the same way but then builds and shows the window, leaving the sending to a later Visualizar
 * call. The steps share runtime_, m_Mapa, valores_ and ficheiroParametros_, so their order
 * matters; execucao() hands that state to the window builder and the destinations, and passo
 * announces progress to listeners.
 */
#include "lumarck/reportwrapper/crystal_report_main.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "automation/convert.h"
#include "automation/paths.h"
#include "automation/registry.h"
#include "construtor_janela_pedidos.h"
#include "destinos.h"
#include "ficheiro_parametros.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "janela.h"
#include "janelas_abertas.h"
#include "lumarck/reportwrapper/f_pedidos.h"
#include "lumarck/reportwrapper/frm_doc_crystal.h"
#include "mapa.h"
#include "passos.h"
#include "relatorio_erro.h"
#include "reports/runtime.h"
#include "texto.h"
#include "valores.h"

namespace lumarck {
namespace {

using automation::ObjectRef;
using automation::Variant;

constexpr const char* kRuntime10 = "CrystalRuntime.Application.10";
constexpr const char* kRuntime85 = "CrystalRuntime.Application.8.5";
// SetPrivateData's tag for a recordset as a table's data.
constexpr int32_t kDadosRecordset = reports::kRecordsetData;

// The overload with an error code answers false for a path that can't be examined, where the other
// would throw. A directory does not count as a file.
bool ficheiroExiste(const std::string& caminho) {
    std::error_code erro;
    return std::filesystem::is_regular_file(automation::nativePath(caminho), erro);
}

// Values as the wrapper holds them: position 0 carries none.
std::vector<std::string> copiaDeValores(const std::vector<std::string>& origem) {
    // There is at least one element, so size() - 1 is the number of values and can't wrap round.
    // {"x", "a", "b"} becomes {"", "a", "b"}, and an empty list becomes {""}.
    std::vector<std::string> valores(std::max<std::size_t>(origem.size(), 1));
    for (std::size_t p = 1; p < origem.size(); ++p) valores[p] = origem[p];
    return valores;
}

using Envio = bool (*)(CrystalReportMain& mapa, bool mostraMenuImpressora);

// The false handed to each destination is its PedidosEcran argument: these runs show no parameter
// window. The printer menu flag matters to the printer alone.
const std::map<int32_t, Envio> kEnvios{
    {kDestinoEcran, [](CrystalReportMain& m, bool) { return m.VisualizarEcran(false); }},
    {kDestinoImpressora, [](CrystalReportMain& m, bool menu) { return m.VisualizarImpressora(menu, false); }},
    {kDestinoPDF, [](CrystalReportMain& m, bool) { return m.VisualizarPDF(false); }},
    {kDestinoEmail, [](CrystalReportMain& m, bool) { return m.VisualizarEmail(false); }},
    {kDestinoExcel, [](CrystalReportMain& m, bool) { return m.VisualizarExcel(false); }},
};

}  // namespace

// AbrirMapa calls weak_from_this and shared_from_this, which need an object owned by a shared_ptr;
// the key argument steers creation through here.
std::shared_ptr<CrystalReportMain> CrystalReportMain::criar() {
    return std::make_shared<CrystalReportMain>(Chave{});
}

CrystalReportMain::CrystalReportMain(Chave) : construtor_(std::make_unique<ConstrutorJanelaPedidos>()) {}

// The runtime goes with the wrapper; the report it opened too, once nobody else holds it.
CrystalReportMain::~CrystalReportMain() = default;

// Zero copies is taken as one.
void CrystalReportMain::setNumeroDeVias(int16_t vias) { numeroDeVias_ = vias == 0 ? int16_t{1} : vias; }

void CrystalReportMain::setIn_Pedidos(std::string pedidos) {
    pedidos_ = std::move(pedidos);
    // The first value lands in element 0 here, while copiaDeValores puts it in element 1. The
    // window builder reads element k - 1 for position k; pAtribuirParametrosSemSerDoEcran reads
    // element k. A blank text leaves the earlier values in place.
    if (!texto::emBranco(pedidos_)) valores_ = texto::dividir(pedidos_, '|');
}

automation::Connection CrystalReportMain::ligarExecutar(Passo passo) {
    // The listener works on typed copies, which are written back afterwards so that its changes
    // reach the event's arguments.
    return eventos_.connect([passo = std::move(passo)](std::string_view, automation::Args& args) {
        automation::Date dataHora = automation::CDate(args.at(0));
        std::string descricao = automation::CStr(args.at(1));
        passo(dataHora, descricao);
        args[0] = Variant(dataHora);
        args[1] = Variant(std::move(descricao));
    });
}

void CrystalReportMain::passo(std::string_view descricao, std::string_view detalhe) {
    // Description and detail are joined with nothing between them, so a separator must be part of
    // the description.
    automation::Args args{Variant(automation::now()), Variant(std::string(descricao) + std::string(detalhe))};
    eventos_.raise("Executar", args);
}

bool CrystalReportMain::Add_ParametrosRecordset(const std::string& Valor) {
    // The value is only queued; ExecutaMapa_Recordset copies the queue into valores_ when it runs.
    acrescentados_.push_back(Valor);
    passo(passos::AdicionarParametro, Valor);
    return true;
}

bool CrystalReportMain::ExecutaMapa_Recordset(const ObjectRef& rs, bool MostraMenuImpressora) {
    return comRelatorio(origens::ExecutaMapa_Recordset, [&] {
        if (!pExisteMapa()) return false;
        // Each step runs whatever the one before achieved; a failed one has shown its report.
        bool ok = pStartCrystal();
        // The call stands left of && on purpose: with ok first, a failed step would keep the
        // following ones from running.
        ok = pAbrirFicheiroMapa() && ok;
        ok = pIndicarBDRecordset(rs) && ok;
        passo(passos::CopiarParametros);
        valores_ = copiaDeValores(acrescentados_);
        return enviarParaDestino(MostraMenuImpressora) && ok;
    });
}

// The answer is the reverse of ExecutaMapa_Recordset's: true means that something failed, false
// that the report was sent and the runtime released.
bool CrystalReportMain::ExecutaMapa(const std::vector<std::string>& Parametro, bool MostraMenuImpressora) {
    return comRelatorio(
        origens::ExecutaMapa,
        [&] {
            if (!pExisteMapa() || !pStartCrystal()) return true;
            if (!pAbrirFicheiroMapa()) {
                pStopCrystal();
                return true;
            }
            pLigaMapaBD();
            valores_ = copiaDeValores(Parametro);
            const bool enviado = enviarParaDestino(MostraMenuImpressora);
            // The runtime is released after the sending, whatever its outcome, because
            // pStopCrystal is the first operand. Sent and stopped gives false; not sent gives
            // true.
            return !pStopCrystal() || !enviado;
        },
        true);
}

bool CrystalReportMain::enviarParaDestino(bool mostraMenuImpressora) {
    // A destination that is not in the table sends nothing and counts as a failure.
    const auto envio = kEnvios.find(in_Destino);
    return envio != kEnvios.end() && envio->second(*this, mostraMenuImpressora);
}

bool CrystalReportMain::pExisteMapa() {
    return comRelatorio(origens::pExisteMapa, [&] {
        passo(passos::VerificarExistencia, NomeDoMapa);
        if (!in_Mapa.empty() && ficheiroExiste(in_Mapa)) {
            passo(passos::MapaExiste);
            return true;
        }
        forms::MsgBox("A configuração indicada não existe!\r\n" + NomeDoMapa, forms::vbCritical, "");
        passo(passos::MapaNaoExiste);
        return false;
    });
}

bool CrystalReportMain::pStartCrystal() {
    return comRelatorio(origens::pStartCrystal, [&] {
        // Zero selects runtime 10 and any other number runtime 8.5.
        const bool versao85 = VersaoCRYSTAL != 0;
        runtime_ = automation::createObject(versao85 ? kRuntime85 : kRuntime10);
        passo(versao85 ? passos::Runtime85 : passos::Runtime10);
        return true;
    });
}

bool CrystalReportMain::pStopCrystal() {
    return comRelatorio(origens::pStopCrystal, [&] {
        // Only the runtime is let go; m_Mapa keeps its reference to the report.
        runtime_.reset();
        return true;
    });
}

bool CrystalReportMain::pAbrirFicheiroMapa() {
    return comRelatorio(origens::pAbrirFicheiroMapa, [&] {
        // The old report is dropped first, so a failed opening leaves m_Mapa empty and not
        // pointing at the previous one. runtime_ must already be there.
        m_Mapa.reset();
        passo(passos::AbrirMapa);
        m_Mapa = automation::call(runtime_, "OpenReport", in_Mapa).asObject();
        ficheiroParametros_ = caminhoFicheiroParametros(in_Mapa);
        // An empty path is how the window builder learns that there is no parameter file to read.
        if (!ficheiroExiste(ficheiroParametros_)) ficheiroParametros_.clear();
        passo(passos::FicheiroParametros, ficheiroParametros_);
        return true;
    });
}

bool CrystalReportMain::pIndicarBDRecordset(const ObjectRef& rs) {
    return comRelatorio(origens::pIndicarBDRecordset, [&] {
        passo(passos::LigarMapaBaseDados);
        // Items count from 1: the recordset becomes the data of the report's first table, and
        // other tables are not touched.
        const ObjectRef tabela = mapa::item(mapa::objeto(mapa::objeto(m_Mapa, "Database"), "Tables"), 1);
        automation::call(tabela, "SetPrivateData", kDadosRecordset, rs);
        return true;
    });
}

void CrystalReportMain::atribuirParametros(bool daJanela) {
    if (daJanela)
        construtor_->pAtribuirParametros(execucao());
    else
        pAtribuirParametrosSemSerDoEcran();
}

bool CrystalReportMain::AbrirMapa() {
    passo(passos::InicioAbreMapa);
    if (!pExisteMapa()) return false;
    pStartCrystal();
    pAbrirFicheiroMapa();
    pLigaMapaBD();
    // The caller must have set JanelaParametros to an fPedidos beforehand. The local guarda holds
    // the window through the whole call, since the build handles events and a QueroSair arriving
    // then would empty janelaTrabalho_.
    janelaTrabalho_ = JanelaParametros;
    const std::shared_ptr<forms::Form> guarda = janelaTrabalho_;
    fPedidos& janela = comoJanela<fPedidos>(guarda);
    janela.Mapa = weak_from_this();
    // The wrapper holds the window and the window holds this callback, so a strong pointer here
    // would make a ring that never frees itself. The plain reference to the window is fine because
    // the callback lives inside it.
    janela.aoEscolherDaLista = [fraco = weak_from_this(), &janela](int posicao) {
        if (const auto m = fraco.lock()) m->construtor_->escolherDaLista(janela, posicao, m->in_bd);
    };
    construtor_->pCriaCamposEcran(janela, execucao());
    janela.show(forms::Modality::Modeless);
    // A modeless show returns at once, so the wrapper is handed over to be kept alive while the
    // window is open.
    manterEnquantoAberta(janela, shared_from_this());
    return true;
}

std::string CrystalReportMain::Substitui(const std::string& expressao) {
    return construtor_->substitui(JanelaParametros, expressao);
}

// The k-th value goes to the parameter whose prompt is the k-th in ascending order.
bool CrystalReportMain::pAtribuirParametrosSemSerDoEcran() {
    return comRelatorio(origens::pAtribuirParametrosSemSerDoEcran, [&] {
        passo(passos::InicioRecebidos);
        const ObjectRef campos = mapa::camposParametros(m_Mapa);
        const int32_t n = mapa::contagem(campos);
        ordemParametros_ = mapa::ordemPorPrompt(campos);
        // Element 0 is not a value: {"", "a", "b"} carries two, so a report with 3 fields is
        // refused before any field is changed. Surplus values are ignored, and a report without
        // fields needs none.
        if (n > 0 && static_cast<int32_t>(valores_.size()) - 1 < n) {
            forms::MsgBox("O número de parametros passados é inferior ao número de parametros do mapa",
                          forms::vbCritical, "Erro!!");
            return false;
        }
        for (int32_t k = 1; k <= n; ++k)
            atribuirTexto(mapa::item(campos, ordemParametros_[static_cast<std::size_t>(k)]),
                          valores_[static_cast<std::size_t>(k)]);
        passo(passos::FimRecebidos);
        return true;
    });
}

bool CrystalReportMain::CriarFicheioTTX(const ObjectRef& rs, const std::string& NomeFicheiro) {
    return comRelatorio(origens::CriarFicheioTTX,
                        [&] { return reports::CreateFieldDefFile(Variant(rs), NomeFicheiro, true) == 1; });
}

// Gives up the working reference alone; JanelaParametros still holds the window if it was set.
void CrystalReportMain::QueroSair() { janelaTrabalho_.reset(); }

Execucao CrystalReportMain::execucao() {
    // Made afresh for each call. Its callbacks capture this, so it must not outlive the wrapper.
    return Execucao{*this, [this](std::string_view d, std::string_view detalhe) { passo(d, detalhe); },
                    [this](bool daJanela) { atribuirParametros(daJanela); }, valores_, ficheiroParametros_};
}

// The destinations, each its own class; the wrapper keeps their names as its members.
bool CrystalReportMain::VisualizarEcran(bool PedidosEcran) { return visualizarEcran(execucao(), PedidosEcran); }

bool CrystalReportMain::VisualizarImpressora(bool MostraMenuImpressora, bool pPedidosEcran) {
    return visualizarImpressora(execucao(), MostraMenuImpressora, pPedidosEcran);
}

bool CrystalReportMain::VisualizarPDF(bool PedidosEcran) { return visualizarPDF(execucao(), PedidosEcran); }

bool CrystalReportMain::VisualizarEmail(bool PedidosEcran) { return visualizarEmail(execucao(), PedidosEcran); }

bool CrystalReportMain::VisualizarExcel(bool PedidosEcran) { return visualizarExcel(execucao(), PedidosEcran); }

}  // namespace lumarck
