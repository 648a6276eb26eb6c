/*
 * Ties together the main window, the extension and the open document window. abrir must come
 * first: it creates the main window and then the extension, and entrar, the menu operations and
 * the opening of documents all go through that extension. At most one document is tracked, in
 * documento_, and opening another closes it. Leaving goes through fechar, from the window's close
 * event or from the destructor.
 */
#include "host/posto.h"

#include <automation/com_error.h>
#include <forms/application.h>
#include <forms/msgbox.h>
#include <forms/showing.h>
#include <forms/window_handles.h>

#include "host/dialogo_abrir.h"

namespace host {

using automation::Variant;

PostoErp::PostoErp(SessaoErp& sessao, Transcricao& transcricao, bool interativo)
    : sessao_(sessao), transcricao_(transcricao), interativo_(interativo) {}

PostoErp::~PostoErp() {
    // An exception leaving a destructor would end the program, so it is swallowed here, and the
    // main window is still destroyed afterwards.
    try {
        fechar(false);
    } catch (...) {
        // Closing down: nothing is left to tell.
    }
    principal_.reset();
}

void PostoErp::abrir() {
    principal_ = std::make_unique<JanelaPrincipal>(
        sessao_.empresa(), sessao_.utilizador(),
        JanelaPrincipal::Acoes{[this](int32_t n) { operacaoMenu(n); }, [this] { pedirDocumento(); },
                               [this] { fechar(true); }});
    // The handle is stored before the extension exists, because entrar reads it back from the
    // session to pass to App_OnEntrar.
    sessao_.definirJanelaPrincipal(forms::handleOf(*principal_));
    forms::showModeless(*principal_);
    extensao_ = std::make_unique<Extensao>(transcricao_, interativo_);
}

bool PostoErp::entrar() {
    if (!extensao_) return true;
    automation::Args args{Variant(sessao_.empresa()), Variant(sessao_.utilizador()),
                          Variant(static_cast<int32_t>(sessao_.janelaPrincipal())), Variant(false)};
    extensao_->chamar("App_OnEntrar", args);
    // The fourth argument goes in as False and is read after the call; anything but a Boolean
    // counts as false.
    return args[3].isBoolean() && args[3].asBoolean();
}

void PostoErp::operacaoMenu(int32_t numero) {
    if (!extensao_) return;
    automation::Args args{Variant::nothing(), Variant(numero)};
    extensao_->chamar("App_OnOperacao", args);
}

void PostoErp::pedirDocumento() {
    const auto chave = pedirChaveDocumento(principal_.get());
    if (!chave) return;
    try {
        abrirDocumento(*chave);
    } catch (const automation::ComError& e) {
        forms::MsgBox(e.description(), forms::vbExclamation, "Abrir documento de venda");
    }
}

void PostoErp::abrirDocumento(const erp::ChaveDocumento& chave) {
    if (!extensao_)
        automation::raise(automation::errObjectNotSet, "A extensão não está carregada.", "erp-host");
    // Loading comes before closing the previous window, so a key that fails to load leaves the
    // current document open.
    auto documento = sessao_.abrirDocumento(chave);
    if (documento_) documento_->close();
    auto* janela =
        new JanelaDocumento(sessao_, *extensao_, transcricao_, std::move(documento), principal_.get());
    // The window deletes itself on close, so documento_ does not own it.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    documento_ = janela;
    forms::showModeless(*janela);
}

void PostoErp::fechar(bool chamarSair) {
    if (documento_) documento_->close();
    if (!extensao_) return;
    if (chamarSair) {
        automation::Args args{Variant(false)};
        extensao_->chamar("App_OnSair", args);
    }
    // This can run twice on the same extension: once when the user closes the main window and
    // again from the destructor.
    extensao_->libertar();
}

}  // namespace host
