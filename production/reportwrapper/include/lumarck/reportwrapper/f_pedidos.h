#pragma once
// The parameter window of AbrirMapa. The wrapper fills its frame at run time with one row per
// parameter field of the report, loading elements of the control arrays below (element 0 of
// each is its hidden pattern); the buttons send the report on with the values of the window.
//
// Controls for the interaction driver: "txtCampo(i)", "chkCampo(i)", "dtCampo(i)", "Combo(i)",
// "EscolhaMultipla(i)", "Lista(i)" for the row at position i; "botao_ecran", "Botao_Impressora",
// "botao_conf", "Botao_pdf", "Botao_Sair".
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "controls/control_array.h"
#include "forms/form.h"

namespace lumarck {

class CrystalReportMain;

class fPedidos : public forms::Form {
public:
    fPedidos();
    ~fPedidos() override;

    // The wrapper whose report the window asks for. The window refers back to it weakly; the
    // list of open windows keeps it alive while the window is shown.
    std::weak_ptr<CrystalReportMain> Mapa;
    // What the list buttons do: the builder of the rows offers the rows of the button's SQL.
    std::function<void(int posicao)> aoEscolherDaLista;

    // The controls (load the form).
    controls::ControlArray<QLabel>& lblCampo();
    controls::ControlArray<QLineEdit>& txtCampo();
    controls::ControlArray<QCheckBox>& chkCampo();
    controls::ControlArray<controls::DatePicker>& dtCampo();
    controls::ControlArray<QComboBox>& Combo();
    controls::ControlArray<controls::ListBox>& EscolhaMultipla();
    controls::ControlArray<QPushButton>& Lista();
    QGroupBox& Frame();
    QWidget& FrameBotoes();
    QPushButton& botao_ecran();
    QPushButton& Botao_Impressora();
    QPushButton& botao_conf();
    QPushButton& Botao_pdf();
    QPushButton& Botao_Sair();

protected:
    void build(QWidget& window) override;
    void onUnload(bool& cancel) override;

private:
    struct Controlos;
    Controlos& c();
    void buildPadroes(QGroupBox& frame);
    void buildBotoes(QWidget& window);
    void enviar(void (*envio)(fPedidos& janela, CrystalReportMain& mapa));
    void escolherDaLista(int posicao);

    std::unique_ptr<Controlos> c_;
};

}  // namespace lumarck
