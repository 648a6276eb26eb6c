#pragma once
// The viewer's "Extensão Cabeçalho" page: the CONTRAMARCA of a sales document's header extension.
#include <QWidget>
#include <memory>

#include "ado/recordset.h"

class QGroupBox;
class QLineEdit;

namespace lumarck {

class ucViewCabExtensao : public QWidget {
public:
    explicit ucViewCabExtensao(QWidget* parent = nullptr);

    // Shared with the viewer; nothing for documents without a header extension.
    std::shared_ptr<ado::Recordset> rsCabecalhoExtensao;

    // Empties the box, then shows the CONTRAMARCA of the extension row when there is one. A table
    // without that column raises to the caller.
    void RefreshPaintManager();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QGroupBox* grpbxExtensaoCab_;
    QLineEdit* txtContramarca_;
};

}  // namespace lumarck
