/*
 * Edits a range as two text fields and converts between them and the one text "(a) e (b)".
 * Incoming text is split at the separator and loses its outer parentheses; outgoing text is built
 * from the operands as FormataValorSQL renders them for the data type, and is empty when the check
 * fails. The data type has to be set before the text is asked for, since both the check and the
 * formatting depend on it. Confirming raises an event that carries no text, so a listener has to
 * ask for it.
 */
#include "lumarck/search/uc_pesq_entre.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <optional>
#include <vector>

#include "automation/com_error.h"
#include "controls/geometry.h"
#include "forms/msgbox.h"
#include "forms/twips.h"
#include "lumarck/definitions.h"

namespace lumarck {
namespace {

constexpr std::string_view kTitulo = "Pesquisa de documentos";
// Holds the inner parentheses as well, so after a split the first piece still has its "(" and the
// second its ")".
constexpr std::string_view kSeparador = ") e (";
constexpr int kLargura = 2400;  // twips, as designed
constexpr int kAltura = 1860;

// One wording per operand, so the box tells which field to correct.
struct Mensagens {
    std::string_view primeiro;
    std::string_view segundo;
};

constexpr Mensagens kInteiro{"É esperado um valor inteiro, no primeiro operando",
                             "É esperado um valor inteiro, no segundo operando"};
constexpr Mensagens kDecimal{"É esperado um valor décimal, no primeiro operando",
                             "É esperado um valor décimal, no segundo operando"};

// VB's Trim: spaces only.
bool emBranco(const QString& texto) {
    // Empty text counts as blank too, because all_of is true on an empty range; a tab does not.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == QChar(' '); });
}

std::string texto(const QLineEdit& campo) { return campo.text().toStdString(); }

QFrame* linha(QWidget* pai, QFrame::Shape forma) {
    auto* l = new QFrame(pai);
    l->setFrameShape(forma);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Returns at least one piece even without a separator, so setValue can read p[0] unchecked. "(10)
// e (20)" gives "(10" and "20)"; "(10) e (" gives "(10" and an empty piece.
std::vector<std::string> partes(const std::string& valor) {
    std::vector<std::string> r;
    std::size_t inicio = 0;
    for (auto fim = valor.find(kSeparador); fim != std::string::npos; fim = valor.find(kSeparador, inicio)) {
        r.push_back(valor.substr(inicio, fim - inicio));
        inicio = fim + kSeparador.size();
    }
    r.push_back(valor.substr(inicio));
    return r;
}

}  // namespace

ucPesqEntre::ucPesqEntre(QWidget* parent)
    : QWidget(parent),
      txtDesde_(new QLineEdit(this)),
      label1_(new QLabel(QString::fromUtf8("        e"), this)),
      txtAte_(new QLineEdit(this)),
      cmdConfirmar_(new QPushButton(QString::fromUtf8("&Confirmar"), this)),
      cmdCancela_(new QPushButton(QString::fromUtf8("C&ancelar"), this)),
      linhaDireita_(linha(this, QFrame::VLine)),
      linhaTopo_(linha(this, QFrame::HLine)),
      linhaBotoes_(linha(this, QFrame::HLine)) {
    setObjectName("ucPesqEntre");
    txtDesde_->setObjectName("txtDesde");
    label1_->setObjectName("Label1");
    txtAte_->setObjectName("txtAte");
    cmdConfirmar_->setObjectName("CmdConfirmar");
    cmdCancela_->setObjectName("CmdCancela");
    controls::move(*txtDesde_, 40, 120, kLargura - 80, 300);
    controls::move(*label1_, 40, 480, kLargura - 80, 240);
    controls::move(*txtAte_, 40, 780, kLargura - 80, 300);
    controls::move(*linhaBotoes_, 40, 1170, kLargura - 80, 30);
    controls::move(*cmdConfirmar_, 40, 1320, 1100, 360);
    controls::move(*cmdCancela_, 1260, 1320, 1100, 360);
    controls::move(*linhaTopo_, 0, 0, kLargura, 30);
    resize(forms::twipsToPixels(kLargura), forms::twipsToPixels(kAltura));
    QObject::connect(cmdConfirmar_, &QPushButton::clicked, this, [this] { events_.raise("Confirmar"); });
    // Cancelling leaves the cell as it was.
    QObject::connect(cmdCancela_, &QPushButton::clicked, this, [this] { hide(); });
    // A hidden widget gets its resize event when it is shown, and linhaDireita_ has no position
    // until this call.
    layout();
}

void ucPesqEntre::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout();
}

// Follows the width for the fields and label, and both dimensions for the right line; the buttons
// keep the place the constructor gave them.
void ucPesqEntre::layout() {
    const int w = forms::pixelsToTwips(width());
    const int h = forms::pixelsToTwips(height());
    for (QWidget* campo : {static_cast<QWidget*>(txtDesde_), static_cast<QWidget*>(label1_),
                           static_cast<QWidget*>(txtAte_)}) {
        controls::setLeft(*campo, 40);
        controls::setWidth(*campo, std::max(0, w - 80));
    }
    controls::move(*linhaDireita_, std::max(0, w - 10), 0, 15, h);
}

bool ucPesqEntre::IsValidChange() {
    auto resultado = newResult();
    // Comes before the switch, so two blank operands are valid for every data type, Boolean
    // included.
    if (emBranco(txtDesde_->text()) && emBranco(txtAte_->text())) return true;
    std::optional<std::string_view> mensagem;
    // Checks the formatted text, not the typed one: "1,5" as type 14 is checked as "1.5". It stops
    // at the first operand that fails, so at most one box is shown.
    const auto verificar = [&](auto valida, const Mensagens& m) {
        resultado = valida(FormataValorSQL(texto(*txtDesde_), dataType_));
        if (resultado->tipo() != EnumResult::Sucesso) {
            mensagem = m.primeiro;
            return;
        }
        resultado = valida(FormataValorSQL(texto(*txtAte_), dataType_));
        if (resultado->tipo() != EnumResult::Sucesso) mensagem = m.segundo;
    };
    switch (adoTypeGroup(dataType_)) {
        case AdoTypeGroup::Whole: verificar(ValidaInteiro, kInteiro); break;
        case AdoTypeGroup::Decimal: verificar(ValidaDecimal, kDecimal); break;
        // Fails without a message, so the caller gets false and no box.
        case AdoTypeGroup::Boolean: resultado->setTipo(EnumResult::Erro); break;
        case AdoTypeGroup::Text:
        case AdoTypeGroup::DateTime:
        case AdoTypeGroup::Other: break;
    }
    if (mensagem) {
        forms::MsgBox(*mensagem, forms::vbExclamation, kTitulo);
        return false;
    }
    return resultado->tipo() == EnumResult::Sucesso;
}

void ucPesqEntre::setValue(const std::string& valor) {
    valor_ = valor;
    if (valor_.empty()) {
        txtDesde_->clear();
        txtAte_->clear();
        return;
    }
    const auto p = partes(valor_);
    // Set before the errors below are raised, so "(10)" leaves "10)" here and the second field
    // untouched.
    txtDesde_->setText(QString::fromStdString(p[0].size() > 1 ? p[0].substr(1) : std::string()));
    if (p.size() < 2) automation::raise(automation::errSubscript);
    if (p[1].empty()) automation::raise(automation::errInvalidArgument);
    // Drops the closing parenthesis; the empty check above keeps size() - 1 from wrapping around.
    txtAte_->setText(QString::fromStdString(p[1].substr(0, p[1].size() - 1)));
}

// Runs the check again on each call, so asking for the text can show a message box. The result
// also replaces what setValue stored.
std::string ucPesqEntre::Value() {
    if (IsValidChange())
        valor_ = "(" + FormataValorSQL(texto(*txtDesde_), dataType_) + std::string(kSeparador) +
                 FormataValorSQL(texto(*txtAte_), dataType_) + ")";
    else
        valor_.clear();
    return valor_;
}

}  // namespace lumarck
