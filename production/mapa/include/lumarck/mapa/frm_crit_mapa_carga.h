#pragma once
// The production-and-load map's criteria dialog (operation 2001): the orders by type, series,
// year, delivery dates, customers and documents, then the map in the preview or the same lines
// exported to a workbook.
#include <cstdint>
#include <memory>
#include <string>

#include "lumarck/criterios/dialogo_criterios.h"
#include "lumarck/production/mapa_carga.h"

class QCheckBox;

namespace controls {
class DatePicker;
class ReportControl;
}  // namespace controls
namespace forms {
class CommonDialog;
}

namespace lumarck {

class FrmCritMapaCarga : public criterios::DialogoCriterios {
public:
    FrmCritMapaCarga();
    ~FrmCritMapaCarga() override;

    // The ERP's main window, set by the opener; the dialog is shown without an owner.
    std::int32_t JanelaPai = 0;

    controls::DatePicker& dtpickIni();
    controls::DatePicker& dtpickFin();
    QCheckBox& chkbxLinhasSaisfeitas();
    controls::ReportControl& wndReport();

    // The map's query arguments as the controls hold them; the year raises 13 when it is no number.
    DalComandos::CriteriosMapaCarga criterios(std::int16_t modo);

protected:
    void build(QWidget& janela) override;
    void preencherPadroes() override;
    void Imprimir() override;
    void Exportar() override;

private:
    void pReportBuild();
    void pReportPopulate();
    // The file the user chose in the save dialog, with the extension of the chosen filter when it
    // names none of the workbook kinds; "" when the dialog was cancelled.
    std::string escolherFicheiro();

    struct Controlos;
    std::unique_ptr<Controlos> c_;
};

}  // namespace lumarck
