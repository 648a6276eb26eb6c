#pragma once
// The destination window of EscolheDestino: the user chooses where the report goes (screen,
// printer, PDF file, e-mail, Excel file) and how many copies. Destino holds kSemDecisao until
// a choice is made: the destination's code, or 0 when the user gives up.
//
// Controls for the interaction driver: "optDestino(1)" .. "optDestino(5)", "NumeroVias",
// "cmdOk", "cmdCancelar".
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdint>
#include <memory>

#include "controls/control_array.h"
#include "forms/form.h"

namespace lumarck {

class fDestino : public forms::Form {
public:
    static constexpr int16_t kSemDecisao = -100;
    static constexpr int16_t kDesistiu = 0;

    fDestino();
    ~fDestino() override;

    int16_t Destino = kSemDecisao;

    // The controls (load the form).
    QLineEdit& NumeroVias();
    QGroupBox& FrameDestino();
    controls::ControlArray<QRadioButton>& optDestino();

protected:
    void build(QWidget& window) override;
    void onQueryUnload(bool& cancel, forms::UnloadMode mode) override;

private:
    struct Controlos;
    Controlos& c();
    void confirmar();
    void desistir();

    std::unique_ptr<Controlos> c_;
};

}  // namespace lumarck
