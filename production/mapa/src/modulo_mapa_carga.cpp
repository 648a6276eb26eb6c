/*
 * Registers operation 2001, which runs the map's criteria dialog under the session's window.
 */
#include "lumarck/mapa/modulo_mapa_carga.h"

#include "lumarck/mapa/frm_crit_mapa_carga.h"

namespace lumarck {

ModuloMapaCarga::ModuloMapaCarga(const Sessao& sessao, Registos& registos) : sessao_(sessao) {
    // The handler captures this, so the module must outlive any call made through registos.
    registos.operacaoApp(2001, {"Esp_OrdemProducao", [this] { Esp_OrdemProducao(); }});
}

void ModuloMapaCarga::Esp_OrdemProducao() {
    FrmCritMapaCarga dialogo;
    dialogo.load();
    dialogo.JanelaPai = sessao_.janela();
    dialogo.Editar();
    [[maybe_unused]] const bool cancelou = dialogo.Cancelou;
    dialogo.unload();
}

}  // namespace lumarck
