#pragma once
// The viewer's "Informação Documento" page: shipping and transport, the addresses the document
// goes to, unloading and loading, weights, payment and accounting, observations, and who created
// and last changed the document.
#include <QWidget>
#include <memory>
#include <string>

#include "ado/recordset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace lumarck {

class ucViewInfoDocumento : public QWidget {
public:
    explicit ucViewInfoDocumento(QWidget* parent = nullptr);

    // Shared with the viewer (the document page gets the same one); the page never closes it.
    std::shared_ptr<ado::Recordset> rsCabecalho;

    // Fills the page from the header row; without one the page keeps what it shows.
    void RefreshPaintManager();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit& caixa(const char* nome) const;
    QLabel& rotulo(const char* nome) const;
    std::string morada(ado::Recordset& cab, const std::string& tipoMorada) const;
    void dispor();

    QGroupBox* grpbxInfoGeral_;
    QGroupBox* grpbxInfoControl_;
    QGroupBox* grpbxDocObs_;
    QGroupBox* grpbxDocStatus_;
    QPlainTextEdit* txtDocObs_;
    QLabel* lblDocStatus_;
};

}  // namespace lumarck
