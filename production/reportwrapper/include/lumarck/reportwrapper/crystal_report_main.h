#pragma once
// The report wrapper: one report request, from the report file to the screen, a printer, a PDF
// file, e-mail or an Excel file. It checks the file, starts the report runtime of the chosen
// version, opens the report, hands it its data (a recordset as its first table, or a log-on to
// the database), gives its parameter fields their values and sends it on. The runtime, the
// report and its viewers are driven by member name. Every step is told through Executar; a step
// that fails shows the wrapper's error report and the run goes on with the next one.
//
// Wrappers live in shared pointers (criar()). The windows refer back to the wrapper weakly; a
// modeless window keeps it alive while it is open. The destinations and the parameter window's
// builder are classes of their own behind the members named here.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"

class QWidget;

namespace forms {
class Form;
}
namespace maker {
class OstrelimDataAccess;
}

namespace lumarck {

class frmDocCrystal;
class fPedidos;
class fDestino;
struct Execucao;
class ConstrutorJanelaPedidos;

// The destinations of in_Destino.
inline constexpr int32_t kDestinoEcran = 1;
inline constexpr int32_t kDestinoImpressora = 2;
inline constexpr int32_t kDestinoPDF = 3;
inline constexpr int32_t kDestinoEmail = 4;
inline constexpr int32_t kDestinoExcel = 5;

class CrystalReportMain : public std::enable_shared_from_this<CrystalReportMain> {
    struct Chave {};

public:
    static std::shared_ptr<CrystalReportMain> criar();
    explicit CrystalReportMain(Chave);
    ~CrystalReportMain();
    CrystalReportMain(const CrystalReportMain&) = delete;
    CrystalReportMain& operator=(const CrystalReportMain&) = delete;

    // The report the runtime opened; empty until one is opened. The preview reads it back.
    automation::ObjectRef m_Mapa;

    // What the caller sets before a run; plain stores.
    bool JanelaModal = false;           // the preview is modal and unloaded when closed
    int32_t HandleFormPai = 0;          // the caller's window handle; kept only
    QPointer<QWidget> FormPai;          // the modeless preview takes its icon and caption from it
    std::string in_NomeBaseDados_Next;  // second database of the log-on
    int32_t in_Destino = 0;             // kDestinoEcran .. kDestinoExcel
    int32_t in_OrientacaoPagina = 0;    // the runtime's orientation code for the printer, when 1 or more
    int32_t in_FormatoDoPapel = 0;      // the runtime's paper code for the printer, when 1 or more
    std::shared_ptr<frmDocCrystal> JanelaVisualizador;
    bool PodeMudarImpressora = false;  // the printer dialog or the printer by name may be used
    bool NaoPermiteImprimir = false;   // the version-10 viewer's print and export buttons are off
    std::string in_NomeDaImpressora;
    std::string in_Mapa;      // the report file, as the system writes paths
    std::string FicheiroPDF;  // the PDF of the PDF and e-mail destinations
    std::string emailCC;      // kept; no destination reads it
    std::string emailTo;
    std::string emailSubject;
    std::string emailMessage;
    std::shared_ptr<maker::OstrelimDataAccess> in_bd;  // the queries of the parameter window
    std::string in_Password;
    std::string in_UserId;
    std::string In_NomeBaseDados;
    std::string in_Servidor;
    int32_t VersaoCRYSTAL = 0;  // 0: runtime 10 and Visu_10; 1: runtime 8.5 and Visu_85
    std::string NomeDoMapa;     // the report's name in the missing-file message
    std::shared_ptr<forms::Form>
        JanelaParametros;  // an fPedidos for AbrirMapa, an fDestino for EscolheDestino

    // Copies for the printer; 0 is taken as 1.
    int16_t NumeroDeVias() const { return numeroDeVias_; }
    void setNumeroDeVias(int16_t vias);
    // Parameter values joined by "|"; a text that is not blank also replaces the held values.
    const std::string& in_Pedidos() const { return pedidos_; }
    void setIn_Pedidos(std::string pedidos);

    // Appends one value; the values appended before ExecutaMapa_Recordset become the values of
    // the report's parameters, by their prompts in ascending order.
    bool Add_ParametrosRecordset(const std::string& Valor);

    // Runs the report with `rs` as the data of its first table and sends it to in_Destino;
    // returns once a modal preview has been closed. Answers whether the run went through.
    bool ExecutaMapa_Recordset(const automation::ObjectRef& rs, bool MostraMenuImpressora = false);
    // Runs the report on its own tables, logged on to the database, with the values of
    // Parametro (position 0 unused). Answers true when a step failed.
    bool ExecutaMapa(const std::vector<std::string>& Parametro, bool MostraMenuImpressora = false);
    // Opens the report and shows its parameter window (JanelaParametros, an fPedidos) modeless.
    // Answers whether the window was shown.
    bool AbrirMapa();

    // The destinations. With PedidosEcran the parameter values come from the parameter window,
    // otherwise from the held values. Each answers whether it went through.
    bool VisualizarEcran(bool PedidosEcran = false);
    bool VisualizarImpressora(bool MostraMenuImpressora, bool pPedidosEcran);
    bool VisualizarPDF(bool PedidosEcran = false);
    bool VisualizarEmail(bool PedidosEcran = false);
    bool VisualizarExcel(bool PedidosEcran = false);

    // The destination window (JanelaParametros, an fDestino): the user chooses the destination
    // and the copies; the window is unloaded after.
    void EscolheDestino(int16_t inNumeroVias, int16_t& outDestino, int16_t& outNumeroVias,
                        const std::string& TituloMapa = {});
    // The field-definition file of a recordset, for designing reports on it.
    bool CriarFicheioTTX(const automation::ObjectRef& rs, const std::string& NomeFicheiro);
    // Drops the wrapper's working reference to the parameter or destination window.
    void QueroSair();
    // Answers "" whatever it is given.
    std::string MostraLista(const std::string& QuestaoSQL) const {
        (void)QuestaoSQL;
        return {};
    }
    // The expression with its placeholders replaced by the values of the parameter window.
    std::string Substitui(const std::string& expressao);

    // Executar: each step, with the time and the step's text, both by reference.
    using Passo = std::function<void(automation::Date& DataHora, std::string& Descricao)>;
    [[nodiscard]] automation::Connection ligarExecutar(Passo passo);

private:
    void passo(std::string_view descricao, std::string_view detalhe = {});

    bool pExisteMapa();
    bool pStartCrystal();
    bool pStopCrystal();
    bool pAbrirFicheiroMapa();
    bool pIndicarBDRecordset(const automation::ObjectRef& rs);
    bool pAtribuirParametrosSemSerDoEcran();
    bool pLigaMapaBD();
    bool pIndicarBD(const automation::ObjectRef& baseDados);
    void ligarTabela(const automation::ObjectRef& tabela, bool& ligadas);
    bool enviarParaDestino(bool mostraMenuImpressora);
    void atribuirParametros(bool daJanela);
    // What a destination or the parameter window's builder needs of this run.
    Execucao execucao();

    automation::ObjectRef runtime_;
    // Positions 1 to n hold values; position 0 none.
    std::vector<std::string> valores_{std::string()};
    std::vector<std::string> acrescentados_{std::string()};
    std::vector<int32_t> ordemParametros_;
    std::string ficheiroParametros_;
    std::shared_ptr<forms::Form> janelaTrabalho_;
    // The parameter window's builder, which knows the rows it built.
    std::unique_ptr<ConstrutorJanelaPedidos> construtor_;
    int16_t numeroDeVias_ = 0;
    std::string pedidos_;
    automation::EventSource eventos_;
};

}  // namespace lumarck
