#pragma once
// The label criteria dialogs: the load labels (operation 2003), one per package, and the
// production labels (operation 2002), one per unit, both through the preview.
#include <cstdint>
#include <memory>
#include <string>

#include "lumarck/criterios/dialogo_criterios.h"
#include "lumarck/production/etiquetas.h"

namespace controls {
class DatePicker;
}

namespace lumarck {

// The criteria left empty: a blank type, series "0", the current year.
std::string tipoOuBranco(const std::string& tipo);
std::string serieOuZero(const std::string& serie);
std::int16_t anoOuCorrente(const std::string& ano);

class FrmCritEtiqCarga : public criterios::DialogoCriterios {
public:
    FrmCritEtiqCarga();
    DalComandos::CriteriosEtiquetasCarga criterios();

protected:
    void build(QWidget& janela) override;
    void preencherPadroes() override;
    void Imprimir() override;
};

class FrmCritEtiqProd : public criterios::DialogoCriterios {
public:
    FrmCritEtiqProd();
    ~FrmCritEtiqProd() override;

    controls::DatePicker& dtEntrega();
    controls::DatePicker& dtEntregaFinal();
    DalComandos::CriteriosEtiquetasProducao criterios();

protected:
    void build(QWidget& janela) override;
    void preencherPadroes() override;
    void Imprimir() override;

private:
    controls::DatePicker* inicio_ = nullptr;
    controls::DatePicker* fim_ = nullptr;
};

}  // namespace lumarck
