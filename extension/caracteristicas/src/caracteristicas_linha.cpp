/*
 * Answers field validation on a sales line by changing `Campos` in place. For the article, the
 * elements are copied into a struct, the dialog may replace five of them, the article's master
 * data refreshes the other four, and then the struct is written back, followed by the two
 * descriptions. For the finish or treatment field only element 1 changes. The order matters:
 * reading and editing finish before the first write, and the treatment name is looked up from the
 * refreshed code.
 */
#include "lumarck/caracteristicas/caracteristicas_linha.h"

#include <array>
#include <string>

#include "automation/convert.h"
#include "lumarck/caracteristicas/frm_caracteristicas_prod.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/solucao/armadilha.h"

namespace lumarck {
namespace {

using automation::Variant;

// A Null column leaves what the line had, so that nothing the user has just confirmed is lost.
void refrescar(double& destino, const Variant& valor) {
    if (!valor.isNull()) destino = automation::CDbl(valor);
}
void refrescar(std::int16_t& destino, const Variant& valor) {
    if (!valor.isNull()) destino = automation::CInt(valor);
}
void refrescar(std::string& destino, const Variant& valor) {
    if (!valor.isNull()) destino = automation::CStr(valor);
}

bool temLinhas(const DalComandos::Recordset& rs) { return rs->recordCount() > 0; }

void escreverDescricao(Variant& campos, std::int32_t indice, std::string descricao) {
    campos.asArray().at(indice) = Variant(std::move(descricao));
}

void editarNoDialogo(const Sessao& sessao, const std::string& nome, CaracteristicasLinha& c) {
    FrmCaracteristicasProd dialogo;
    dialogo.load();
    dialogo.setProduto(nome);
    dialogo.setAcabamento(c.acabamento);
    dialogo.setCategoria(c.categoria);
    dialogo.setAlteracao(c.alteracao);
    dialogo.setObsPt(c.obsPt);
    dialogo.setObsCliente(c.obsCliente);
    std::int32_t janela = sessao.janela();
    dialogo.Editar("", janela);
    // Cancelling leaves `c` as it came, yet the caller still goes on to refresh the article's
    // values.
    if (!dialogo.Cancelou()) {
        c.acabamento = dialogo.Acabamento();
        c.categoria = dialogo.Categoria();
        c.alteracao = dialogo.Alteracao();
        c.obsPt = dialogo.ObsPt();
        c.obsCliente = dialogo.ObsCliente();
    }
    dialogo.unload();
}

}  // namespace

ModuloCaracteristicas::ModuloCaracteristicas(const Sessao& sessao, Registos& registos) : sessao_(sessao) {
    // The callback holds `this`, so the module must stay at its address for as long as the
    // registration can be called.
    registos.validacaoCampo([this](const automation::ObjectRef& api, Variant& campoNome, Variant& campoValor,
                                   Variant& campos, Variant&) {
        Vendas_OnCampoValidarEx(api, campoNome, campoValor, campos);
    });
}

void ModuloCaracteristicas::Vendas_OnCampoValidarEx(const automation::ObjectRef& api, Variant& campoNome,
                                                    Variant& campoValor, Variant& campos) {
    if (!api) return;
    const std::string nome = automation::toUpperText(automation::CStr(campoNome));
    if (nome == kCampoArtigo) {
        validarArtigo(campoValor, campos);
    } else if (nome == kCampoAcabamento) {
        // Element 1 carries the description here, whereas for the article it is the finish code.
        escreverDescricao(campos, 1, descricaoAcabamento(automation::CInt(campoValor)));
    } else if (nome == kCampoTratamento) {
        escreverDescricao(campos, 1, nomeTratamento(automation::CInt(campoValor)));
    }
}

void ModuloCaracteristicas::validarArtigo(Variant& campoValor, Variant& campos) {
    CaracteristicasLinha c = lerCampos(campos);
    Esp_CaracteristicasProd(automation::CStr(campoValor), c);
    escreverCampos(campos, c);
    escreverDescricao(campos, 10, descricaoAcabamento(c.acabamento));
    escreverDescricao(campos, 11, nomeTratamento(c.tratamento));
}

void ModuloCaracteristicas::Esp_CaracteristicasProd(const std::string& artigo, CaracteristicasLinha& c) {
    // A `return` inside leaves only the lambda. `c` is edited in place, so validarArtigo passes a
    // local copy and writes `Campos` after this has succeeded.
    comOrigem("Esp_CaracteristicasProd", [&] {
        if (artigo.empty()) return;
        const std::string condicao = "CODIGO=" + sqltext::literal(artigo) + " ";
        const auto artigos = DalComandos::HlpDb_ArtigosGet(condicao, "");
        if (!temLinhas(artigos)) return;

        editarNoDialogo(sessao_, automation::CStr(artigos->value("NOME")), c);

        // The dialog has already run: -9999 stops the refresh, not the user's edits.
        if (c.tratamento == kTratamentoFixo) return;
        refrescar(c.volume, artigos->value("VOLUME"));
        refrescar(c.codPauta, artigos->value("CODPAUTA"));
        const auto extensao = DalComandos::HlpDb_ArtigosExtensaoGet(condicao, "");
        // Volume and tariff code are refreshed by now; without an extension row, packages and
        // treatment stay as the line had them.
        if (!temLinhas(extensao)) return;
        refrescar(c.colis, extensao->value("COLIS"));
        refrescar(c.tratamento, extensao->value("TRATAMENTO"));
    });
}

}  // namespace lumarck
