/*
 * Registers the two label operations, each with a handler that creates its dialog, loads it, lets
 * the user edit and unloads it, so no criteria pass from one request to the next.
 */
#include "lumarck/etiquetas/modulo_etiquetas.h"

#include "lumarck/etiquetas/frm_crit_etiquetas.h"

namespace lumarck {
namespace {

template <class Dialogo>
void abrir() {
    Dialogo dialogo;
    dialogo.load();
    dialogo.Editar();
    [[maybe_unused]] const bool cancelou = dialogo.Cancelou;
    dialogo.unload();
}

}  // namespace

ModuloEtiquetas::ModuloEtiquetas(const Sessao&, Registos& registos) {
    registos.operacaoApp(2002, {"Esp_EtiquetasProducao", [] { abrir<FrmCritEtiqProd>(); }});
    registos.operacaoApp(2003, {"Esp_EtiquetasCarga", [] { abrir<FrmCritEtiqCarga>(); }});
}

}  // namespace lumarck
