#pragma once
// The viewer's "Documento" page: identification, third party, header values and totals of one
// document, and its lines in a grid whose column layout travels in and out as text.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "ado/recordset.h"
#include "automation/object.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace controls {
class ReportControl;
}

namespace lumarck {

class frmFieldChooser;

inline constexpr std::string_view kDocumentoSemLinhas = "Documento sem linhas!";

class ucViewDocumento : public QWidget {
public:
    explicit ucViewDocumento(QWidget* parent = nullptr);
    ~ucViewDocumento() override;

    // Shared with the viewer, which sets them before each refresh; the page never closes them.
    std::shared_ptr<ado::Recordset> rsCabecalho;
    std::shared_ptr<ado::Recordset> rsLinhas;
    std::shared_ptr<ado::Recordset> rsLinhasExtensao;

    // An empty text changes nothing; a text the grid cannot take keeps the layout it has.
    void setSettings(std::string_view layout);
    std::string Settings() const;

    // Refills the page from the recordsets; without a header row the page keeps what it shows.
    void RefreshPaintManager();
    // Opens the column chooser on the lines grid.
    void SelecionarColunas();

    controls::ReportControl& grelha() const { return *wndReportResult_; }
    frmFieldChooser* seletor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void preencherCabecalho(ado::Recordset& cab);
    void preencherTerceiro(ado::Recordset& cab);
    void preencherTotais(ado::Recordset& cab);
    void pReportResultBuild();
    void pReportResultPopulate();
    void criarColunas(std::size_t colunas);
    bool repor(std::size_t colunas);
    struct Linha;
    struct ExtensaoPorLinha;
    void acrescentarLinha(const Linha& linha, const ExtensaoPorLinha* extensao);
    void aoDesenharLinha(automation::Args& args);
    void abrirMenuColunas(automation::Args& args);
    void dispor();

    QGroupBox* grpbxDocId_ = nullptr;
    QGroupBox* grpbxCabecalho_ = nullptr;
    QGroupBox* grpbxTotais_ = nullptr;
    QGroupBox* grpbxTotal_ = nullptr;
    QGroupBox* grpbxDetalhe_ = nullptr;
    QLineEdit *txtSector_, *txtTpDoc_, *txtSerie_, *txtDataDoc_, *txtNumDoc_;
    QLabel *lblSector_, *lblTpDoc_, *lblSerie_, *lblDocAnulado_;
    QLabel* lblTerceiro_;
    QLineEdit *txtTerceiro_, *txtNIF_, *txtMoeda_, *txtDesconto_, *txtProcesso_, *txtSujPassivo_, *txtVossoNum_;
    QLineEdit *txtTercNome_, *txtTercMorada1_, *txtTercMorada2_, *txtLocalidade_, *txtPais_, *txtCodPostal_;
    QLabel *lblPais_, *lblCodPostal_;
    QLabel *lblMercadoria_, *lblOutros_, *lblDespesas_, *lblAbatimentos_, *lblDescLinha_, *lblDescCabecalho_, *lblIVA_;
    QLabel* lblTotal_;
    controls::ReportControl* wndReportResult_ = nullptr;
    QPointer<QWidget> seletor_;
    std::string layoutInicial_;  // the column table's layout, as the grid writes it
    automation::Connection eventos_;
};

}  // namespace lumarck
