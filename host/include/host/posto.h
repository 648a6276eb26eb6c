#pragma once
// The ERP as a user has it in front of them: the main window, the extension it loaded, and the
// sales window open on a document. The same with windows on a screen and in a headless run.
#include <erp/chave_documento.h>

#include <QPointer>
#include <memory>

#include "host/extensao.h"
#include "host/janela_documento.h"
#include "host/janela_principal.h"
#include "host/sessao.h"
#include "host/transcricao.h"

namespace host {

class PostoErp {
public:
    // `interativo`: errors that escape a hook are also shown in a message box.
    PostoErp(SessaoErp& sessao, Transcricao& transcricao, bool interativo);
    ~PostoErp();
    PostoErp(const PostoErp&) = delete;
    PostoErp& operator=(const PostoErp&) = delete;

    // Shows the main window (its handle becomes the session's) and creates `Solucao`; the
    // registry's error when it cannot be created.
    void abrir();
    // `App_OnEntrar` with company, user and window handle; answers `bError`.
    bool entrar();
    // What the menu does: `App_OnOperacao(Nothing, numero)`.
    void operacaoMenu(int32_t numero);
    // Asks for a key and opens the document; what goes wrong is told in a message box.
    void pedirDocumento();
    // Opens the sales window on the document (closing the one open); raises when it cannot be read.
    void abrirDocumento(const erp::ChaveDocumento& chave);
    // Closes the sales window, calls `App_OnSair` when asked to, and releases `Solucao`.
    void fechar(bool chamarSair);

    Extensao* extensao() { return extensao_.get(); }
    JanelaPrincipal* principal() { return principal_.get(); }

private:
    SessaoErp& sessao_;
    Transcricao& transcricao_;
    bool interativo_;
    std::unique_ptr<JanelaPrincipal> principal_;
    std::unique_ptr<Extensao> extensao_;
    QPointer<JanelaDocumento> documento_;
};

}  // namespace host
