#pragma once
// The range value editor: a first and a second operand, checked against an ADO data type and
// given as the one text "(a) e (b)" that the range operators take.
#include <QWidget>
#include <cstdint>
#include <string>

#include "automation/object.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace controls {
class ReportRecordItem;
}

namespace lumarck {

class ucPesqEntre : public QWidget {
public:
    explicit ucPesqEntre(QWidget* parent = nullptr);

    std::int32_t DataType() const { return dataType_; }
    void setDataType(std::int32_t valor) { dataType_ = valor; }

    // Checks both operands for the data type; an operand that does not fit shows why under
    // "Pesquisa de documentos" and answers false. A Boolean range is never valid.
    bool IsValidChange();

    // The criteria cell the range is for; only kept.
    void setRecordItem(controls::ReportRecordItem* item) { recordItem_ = item; }
    controls::ReportRecordItem* RecordItem() const { return recordItem_; }

    // Takes "(a) e (b)" apart into the two fields: 9 when the text has no ") e (", 5 when
    // nothing follows it; the value text is replaced first.
    void setValue(const std::string& valor);
    // The range text of the two fields, or "" when they are not valid.
    std::string Value();

    // "Confirmar": raised by the confirm button; the form answers it.
    automation::EventSource& events() { return events_; }

    QLineEdit& txtDesde() const { return *txtDesde_; }
    QLineEdit& txtAte() const { return *txtAte_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layout();

    std::int32_t dataType_ = 0;
    std::string valor_;
    controls::ReportRecordItem* recordItem_ = nullptr;
    QLineEdit* txtDesde_;
    QLabel* label1_;
    QLineEdit* txtAte_;
    QPushButton* cmdConfirmar_;
    QPushButton* cmdCancela_;
    QFrame* linhaDireita_;
    QFrame* linhaTopo_;
    QFrame* linhaBotoes_;
    automation::EventSource events_;
};

}  // namespace lumarck
