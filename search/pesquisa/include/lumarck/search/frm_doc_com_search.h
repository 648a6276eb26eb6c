#pragma once
// The document search window: the criteria grid above, the result list below. Operation 2000
// opens it modeless; it is created once and kept until the ERP closes.
#include <memory>
#include <string>

#include "ado/recordset.h"
#include "forms/form.h"
#include "lumarck/search/settings.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace controls {
class PropExchange;
class ReportControl;
}  // namespace controls

namespace lumarck {

class FrmDocComView;
class ucPesqEntre;
enum class EventoNavegacao;
struct ChaveDocumento;

namespace pesquisa {
class GrelhaCriterios;
class ListaResultados;
}  // namespace pesquisa

class FrmDocComSearch : public forms::Form {
public:
    FrmDocComSearch();
    ~FrmDocComSearch() override;

    // The settings file each opening reads.
    void setFileSettings(const std::string& vData) { ficheiro_ = vData; }
    // Reads the settings, builds both grids afresh, places the window and shows it modeless.
    void Editar();
    // The search recordset: at most `top` documents (0 for all) matching `sWhere`.
    std::shared_ptr<ado::Recordset> HlpDb_DocPesquisa(std::int16_t top, std::string sWhere);
    // The criteria grid's state into the section "ReportControl" of px.
    void ExchangeState(controls::PropExchange& px);

    // The form's position once more, and the settings written, when the form is let go.
    void libertar();

    // Shared with the viewer: it borrows the settings and walks the result list.
    const SettingsRef& settings() const { return settings_; }
    pesquisa::ListaResultados& resultados();
    pesquisa::GrelhaCriterios& criterios();
    ucPesqEntre& ucPesqEntre1();

    // The criteria's WHERE text.
    std::string BuildWhere();

    // The state file, under the per-user state folder.
    static std::string ficheiroEstado();

    // The viewer of the result list's documents; nullptr until the first is opened.
    FrmDocComView* viewer() const { return mfrmView_.get(); }

protected:
    void build(QWidget& window) override;
    void onResize() override;
    void onQueryUnload(bool& cancel, forms::UnloadMode mode) override;
    void onUnload(bool& cancel) override;

private:
    void construirCriterios();
    void pReportResultBuild();
    void pReportResultPopulate(const std::string& sWhere);
    void pesquisar();
    void terminar();
    void fechar();
    void colocar();
    void guardarPosicao();
    PosicaoJanela posicaoNormal();
    void gravarSettings();
    void pEstadoGrelhaGravar();
    void pDocumentoAbrir();
    void aoNavegar(EventoNavegacao evento, ChaveDocumento& chave);
    void fecharViewer();

    std::string ficheiro_;
    SettingsRef settings_;
    PosicaoJanela posicaoFinal_;  // the place the window had when last unloaded

    QLabel* label1_ = nullptr;
    QFrame* gbxCriterios_ = nullptr;
    controls::ReportControl* wndReport_ = nullptr;
    QLabel* label3_ = nullptr;
    QFrame* gbxResultados_ = nullptr;
    controls::ReportControl* wndReportResult_ = nullptr;
    QCheckBox* chkbxTop_ = nullptr;
    QPushButton* cmdSeach_ = nullptr;
    QPushButton* cmdTerminar_ = nullptr;
    ucPesqEntre* ucPesqEntre1_ = nullptr;
    QWidget* userControl11_ = nullptr;
    std::unique_ptr<pesquisa::GrelhaCriterios> criterios_;
    std::unique_ptr<pesquisa::ListaResultados> resultados_;
    automation::Connection editorConfirmado_;
    automation::Connection resultadoEventos_;
    std::unique_ptr<FrmDocComView> mfrmView_;
};

}  // namespace lumarck
