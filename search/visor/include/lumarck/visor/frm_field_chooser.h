#pragma once
// "Seleção de Campos": the fixed tool window holding the field chooser of the lines grid. It
// belongs to the page that opened it and goes with it; closed by the user, it is gone.
#include <QWidget>

namespace controls {
class FieldChooser;
}

namespace lumarck {

class frmFieldChooser : public QWidget {
public:
    explicit frmFieldChooser(QWidget* owner);
    controls::FieldChooser& wndFieldChooser() const { return *wndFieldChooser_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    controls::FieldChooser* wndFieldChooser_;
};

}  // namespace lumarck
