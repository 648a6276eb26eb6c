#pragma once
// The ERP's sales-document window: the header and lines of one document, the line's article,
// finish and treatment validated through the extension with `Campos`, the save, and the sales
// operations 2011 to 2014.
#include <automation/variant.h>
#include <erp/documento.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QLineEdit;
class QTableWidget;

namespace host {

class Extensao;
class SessaoErp;
class Transcricao;

inline constexpr const char* kJanelaDocumento = "frmDocumentoVenda";

class JanelaDocumento : public QWidget {
public:
    JanelaDocumento(SessaoErp& sessao, Extensao& extensao, Transcricao& transcricao,
                    std::shared_ptr<erp::DocumentoErp> documento, QWidget* dono = nullptr);
    ~JanelaDocumento() override;

    erp::DocumentoErp& documento() { return *documento_; }
    // The line shown in the line editor (none when the document has no lines).
    erp::LinhaDocumentoErp* linhaAtual();

    // A field of the line editor (public for the table that lists them).
    struct Campo;

private:
    void construir();
    QWidget* construirCabecalho();
    QWidget* construirLinha();
    QWidget* construirBotoes();
    void mostrarLinhas();
    void mostrarLinha();

    void confirmado(const Campo& campo, const QString& texto);
    void validar(erp::LinhaDocumentoErp& linha, std::string_view campoNome, const automation::Variant& valor,
                 const std::function<void()>& desfazer);
    void novaLinha();
    void gravar();
    void operacao(int32_t numero);
    void avisar(const std::string& texto);

    SessaoErp& sessao_;
    Extensao& extensao_;
    Transcricao& transcricao_;
    std::shared_ptr<erp::DocumentoErp> documento_;
    QTableWidget* grelha_ = nullptr;
    std::vector<std::pair<const Campo*, QLineEdit*>> editores_;
    bool aPreencher_ = false;
};

}  // namespace host
