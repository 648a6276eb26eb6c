#pragma once
// The report preview: a window filled by one of two report viewers, Visu_10 for the runtime 10
// and Visu_85 for the runtime 8.5. The wrapper that shows it feeds the viewer and shows it; the
// form decides what the version-10 viewer's print button does.
#include <memory>

#include "automation/object.h"
#include "forms/form.h"

namespace reports {
class ReportViewerControl;
}

namespace lumarck {

class CrystalReportMain;

class frmDocCrystal : public forms::Form {
public:
    frmDocCrystal();
    ~frmDocCrystal() override;

    // The wrapper showing the form: set before the version-10 viewer gets its report. The form
    // refers back to it weakly; its caller, or the list of open windows for a modeless preview,
    // keeps it alive while the form is open.
    std::weak_ptr<CrystalReportMain> Eu;

    // Public procedures of the form that no one needs: both do nothing.
    void MostraMapa() {}
    void NaoPodeImprimir(bool& NaoPermiteImprimir) { (void)NaoPermiteImprimir; }

    // The viewer controls, driven by member name (load the form).
    automation::ObjectRef Visu_10();
    automation::ObjectRef Visu_85();

protected:
    void build(QWidget& window) override;
    void onResize() override;
    void onUnload(bool& cancel) override;

private:
    void imprimirVisu10(bool& porDefeito);

    std::shared_ptr<reports::ReportViewerControl> visu10_;
    std::shared_ptr<reports::ReportViewerControl> visu85_;
    automation::Connection botaoImprimir_;
};

}  // namespace lumarck
