/*
 * Runs a modal dialog whose input and output are the form's own properties. Editar refills both
 * lists from the database, lays the caller's values over the defaults and then waits; Confirm
 * copies the controls back into the properties before hiding the window, while Cancel hides it and
 * leaves them alone. The finish code travels as item data, but the category code is hidden in the
 * item's text behind a mark, so it is cut out again on reading. The controls exist only once the
 * form is loaded, so access to them goes through c().
 */
#include "lumarck/caracteristicas/frm_caracteristicas_prod.h"

#include <QFont>
#include <QGroupBox>
#include <QPushButton>
#include <array>
#include <limits>
#include <optional>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "controls/geometry.h"
#include "controls/tab_order.h"
#include "forms/qt_text.h"
#include "forms/twips.h"
#include "lumarck/queries/dal_comandos.h"

namespace lumarck {
namespace {

// Twips.
constexpr int kLargura = 7215;
constexpr int kAltura = 6525;
constexpr int kMargem = 120;
constexpr int kLarguraGrupo = kLargura - 2 * kMargem;
// Both lists fit side by side in the group: 120 + 3315 + 135 + 3315 = 6885 of its 6975 twips.
constexpr int kLarguraLista = 3315;

// The blanks push the code out of the visible part of a category's item.
const std::string kEspacos(100, ' ');

// Filling a list moves to the first row and then chooses item 0, and both need at least one row. A
// count of -1 is treated as empty too.
bool temLinhas(const std::shared_ptr<ado::Recordset>& rs) { return rs->recordCount() > 0; }

// The code after the mark in a category's item text; none when the text has no mark.
std::optional<std::string> chaveDaCategoria(const std::string& item) {
    // The first mark counts, so a name must not contain it. "Portas", the blanks and "#KEY#12"
    // give "12"; a mark with nothing after it gives an empty code, which is not the same as none.
    const auto marca = item.find(kMarcaChave);
    if (marca == std::string::npos) return std::nullopt;
    return item.substr(marca + kMarcaChave.size());
}

struct Opcao {
    std::int16_t alteracao;
    const char* nome;
    const char* titulo;
    int left;
};

// The order matters: the accessors and the array of buttons use the same indexes, and index 0 is
// what mostrarValores falls back to.
constexpr std::array<Opcao, 3> kOpcoes{{
    {kSemAlteracoes, "rbtAlterSem", "&Sem alterações", 240},
    {kAlteracaoEspecial, "rbtAlterEspecial", "&Especial", 2520},
    {kAlteracaoPersonalizada, "rbtAlterPersonalizado", "&Personalzado", 4920},
}};

}  // namespace

// Plain pointers, because the widgets belong to their Qt parents and are deleted with them.
struct FrmCaracteristicasProd::Controlos {
    QLabel* produto = nullptr;
    controls::ListBox* acabamentos = nullptr;
    controls::ListBox* categorias = nullptr;
    std::array<QRadioButton*, kOpcoes.size()> opcoes{};
    QLineEdit* pt = nullptr;
    QLineEdit* cliente = nullptr;
};

FrmCaracteristicasProd::FrmCaracteristicasProd() : Form("FrmCaracteristicasProd", "Caracteristicas do Produto") {}
// Defined here, where Controlos is complete, as the unique_ptr needs to destroy it.
FrmCaracteristicasProd::~FrmCaracteristicasProd() = default;

// c_ is null until build has run, so loading comes first.
FrmCaracteristicasProd::Controlos& FrmCaracteristicasProd::c() {
    load();
    return *c_;
}

QLabel& FrmCaracteristicasProd::lblNomeProduto() { return *c().produto; }
controls::ListBox& FrmCaracteristicasProd::lbxAcabamentos() { return *c().acabamentos; }
controls::ListBox& FrmCaracteristicasProd::lbxCategorias() { return *c().categorias; }
QRadioButton& FrmCaracteristicasProd::rbtAlterSem() { return *c().opcoes[0]; }
QRadioButton& FrmCaracteristicasProd::rbtAlterEspecial() { return *c().opcoes[1]; }
QRadioButton& FrmCaracteristicasProd::rbtAlterPersonalizado() { return *c().opcoes[2]; }
QLineEdit& FrmCaracteristicasProd::txtPt() { return *c().pt; }
QLineEdit& FrmCaracteristicasProd::txtCliente() { return *c().cliente; }

void FrmCaracteristicasProd::build(QWidget& window) {
    c_ = std::make_unique<Controlos>();
    window.setFixedSize(forms::twipsToPixels(kLargura), forms::twipsToPixels(kAltura));
    int tab = 0;
    // Tab indexes follow the order of these calls, so moving a block of build changes the keyboard
    // order.
    const auto proximo = [&tab](QWidget& control) { controls::setTabIndex(control, tab++); };

    auto* de = new QLabel(forms::toQt("Caracteristicas de"), &window);
    controls::move(*de, kMargem, 165, 1815, 255);
    proximo(*de);
    c_->produto = new QLabel(&window);
    c_->produto->setObjectName("lblNomeProduto");
    QFont negrito = c_->produto->font();
    negrito.setBold(true);
    c_->produto->setFont(negrito);
    controls::move(*c_->produto, 1980, 165, kLargura - 1980 - kMargem, 255);
    proximo(*c_->produto);

    auto* lista = new QGroupBox(forms::toQt("Acabamento e Categoria "), &window);
    controls::move(*lista, kMargem, 525, kLarguraGrupo, 2715);
    proximo(*lista);
    auto* acabamento = new QLabel(forms::toQt("Acabamento"), lista);
    controls::move(*acabamento, 120, 285, kLarguraLista, 240);
    auto* categoria = new QLabel(forms::toQt("Categoria"), lista);
    controls::move(*categoria, 120 + kLarguraLista + 135, 285, kLarguraLista, 240);
    const auto novaLista = [&](const char* nome, int left) {
        auto* l = new controls::ListBox(lista);
        l->setObjectName(nome);
        // Without a scroll bar the user can't move sideways to the code behind the blanks, and
        // without eliding a long item is simply cut at the edge, with no dots to hint at hidden
        // text.
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setTextElideMode(Qt::ElideNone);
        controls::move(*l, left, 555, kLarguraLista, 2010);
        proximo(*l);
        return l;
    };
    c_->acabamentos = novaLista("lbxAcabamentos", 120);
    acabamento->setBuddy(c_->acabamentos);
    c_->categorias = novaLista("lbxCategorias", 120 + kLarguraLista + 135);
    categoria->setBuddy(c_->categorias);

    auto* alteracoes = new QGroupBox(forms::toQt("Alterações"), &window);
    controls::move(*alteracoes, kMargem, 3330, kLarguraGrupo, 1155);
    proximo(*alteracoes);
    // Buttons with the same parent exclude each other, so being in this group box is what makes
    // them one choice.
    for (std::size_t i = 0; i < kOpcoes.size(); ++i) {
        auto* botao = new QRadioButton(forms::toQt(kOpcoes[i].titulo), alteracoes);
        botao->setObjectName(kOpcoes[i].nome);
        controls::move(*botao, kOpcoes[i].left, 315, 2160, 300);
        proximo(*botao);
        c_->opcoes[i] = botao;
    }
    auto* nota = new QLabel(forms::toQt("Tem especificidades mas continua a ser essencialmente normalizado"), alteracoes);
    nota->setWordWrap(true);
    controls::move(*nota, 240, 660, kLarguraGrupo - 360, 420);
    proximo(*nota);

    auto* observacoes = new QGroupBox(forms::toQt("Observações (só para produtos alterados)"), &window);
    controls::move(*observacoes, kMargem, 4575, kLarguraGrupo, 1230);
    proximo(*observacoes);
    const auto novoTexto = [&](const char* rotulo, const char* nome, int top) {
        auto* r = new QLabel(forms::toQt(rotulo), observacoes);
        controls::move(*r, 240, top + 30, 2040, 255);
        auto* t = new QLineEdit(observacoes);
        t->setObjectName(nome);
        controls::move(*t, 2340, top, kLarguraGrupo - 2340 - 240, 315);
        r->setBuddy(t);
        proximo(*t);
        return t;
    };
    c_->pt = novoTexto("Em Português:", "txtPt", 330);
    c_->cliente = novoTexto("Na lingua do cliente:", "txtCliente", 750);

    auto* confirmar = new QPushButton(forms::toQt("&Confirmar"), &window);
    confirmar->setObjectName("cmdConf");
    confirmar->setDefault(true);
    // Placed from the right edge: this button starts at 4545 and ends at 5760, and Cancel starts
    // at 5880, 120 twips further.
    controls::move(*confirmar, kLargura - 2 * 1215 - kMargem - 120, 5925, 1215, 390);
    proximo(*confirmar);
    auto* cancelar = new QPushButton(forms::toQt("C&ancelar"), &window);
    cancelar->setObjectName("cmdCancel");
    controls::move(*cancelar, kLargura - 1215 - kMargem, 5925, 1215, 390);
    proximo(*cancelar);

    // The local button has the same name as the method, so this-> is needed to reach the method.
    QObject::connect(confirmar, &QPushButton::clicked, confirmar, [this] { this->confirmar(); });
    QObject::connect(cancelar, &QPushButton::clicked, cancelar, [this] { this->cancelar(); });
}

void FrmCaracteristicasProd::Editar(const std::string&, std::int32_t&) {
    // Set before anything can fail or the window can be closed some other way: whatever does not
    // go through confirmar counts as cancelled.
    cancelou_ = true;
    // The lists must be filled before the values are shown, since mostrarValores looks for the
    // caller's codes among the items.
    preencherListas();
    mostrarValores();
    show(forms::Modality::Modal);
}

void FrmCaracteristicasProd::preencherListas() {
    Controlos& k = c();
    k.produto->clear();

    const auto acabamentos = DalComandos::HlpDb_AcabamentosGenericQueryGet("", "DESCRICAO");
    k.acabamentos->clear();
    if (temLinhas(acabamentos)) {
        for (acabamentos->moveFirst(); !acabamentos->eof(); acabamentos->moveNext()) {
            k.acabamentos->addItem(automation::CStr(acabamentos->value("DESCRICAO")));
            // The code belongs to the item just added, which is the last one.
            k.acabamentos->setItemData(k.acabamentos->listCount() - 1,
                                       automation::CLng(acabamentos->value("CODIGO")));
        }
        // The first item is the default. If the caller's code matches no item, it stays chosen and
        // Confirm stores its code.
        k.acabamentos->setListIndex(0);
        k.acabamentos->setSelected(0, true);
    }

    // Kept in a member, unlike the finishes, though the items already carry name and code as text.
    categorias_ = DalComandos::HlpDb_CategoriasGenericQueryGet("", "CODIGO");
    k.categorias->clear();
    if (temLinhas(categorias_)) {
        for (categorias_->moveFirst(); !categorias_->eof(); categorias_->moveNext())
            k.categorias->addItem(automation::CStr(categorias_->value("NOME")) + kEspacos +
                                  std::string(kMarcaChave) + automation::CStr(categorias_->value("CODIGO")));
        k.categorias->setListIndex(0);
        k.categorias->setSelected(0, true);
    }

    k.opcoes[0]->setChecked(true);
    k.pt->clear();
    k.cliente->clear();
}

void FrmCaracteristicasProd::mostrarValores() {
    Controlos& k = c();
    k.produto->setText(forms::toQt(produto_));

    for (int i = 0; i < k.acabamentos->listCount(); ++i) {
        if (k.acabamentos->itemData(i) != acabamento_) continue;
        k.acabamentos->setListIndex(i);
        k.acabamentos->setSelected(i, true);
        break;
    }

    // Both sides trimmed, so that a code stored with its trailing blanks finds its item again.
    const std::string categoria = automation::trim(categoria_);
    for (int i = 0; i < k.categorias->listCount(); ++i) {
        const auto chave = chaveDaCategoria(k.categorias->itemText(i));
        // An item without a mark has no code and can't match.
        if (!chave || automation::trim(*chave) != categoria) continue;
        k.categorias->setListIndex(i);
        k.categorias->setSelected(i, true);
        break;
    }

    // An unknown kind, such as the initial 0, selects index 0, no alterations.
    std::size_t ligada = 0;
    for (std::size_t i = 0; i < kOpcoes.size(); ++i)
        if (kOpcoes[i].alteracao == alteracao_) ligada = i;
    // Qt ignores unchecking the button that is checked in an exclusive group. The one call with
    // true releases the others, so the result is right whichever button was checked before.
    for (std::size_t i = 0; i < kOpcoes.size(); ++i) k.opcoes[i]->setChecked(i == ligada);

    k.pt->setText(forms::toQt(obsPt_));
    k.cliente->setText(forms::toQt(obsCliente_));
}

// A list without a chosen item (its table is empty) leaves its value as the caller set it.
void FrmCaracteristicasProd::guardarValores() {
    Controlos& k = c();
    if (const int i = k.acabamentos->listIndex(); i >= 0) {
        const std::int32_t codigo = k.acabamentos->itemData(i);
        // Item data is wider than the property. A code of 40000 would change its value in the
        // cast, so it is not stored and the previous finish stays.
        if (codigo >= std::numeric_limits<std::int16_t>::min() && codigo <= std::numeric_limits<std::int16_t>::max())
            acabamento_ = static_cast<std::int16_t>(codigo);
    }

    if (const int i = k.categorias->listIndex(); i >= 0) {
        const auto chave = chaveDaCategoria(k.categorias->itemText(i));
        // The item the dialog showed for the caller's code keeps the caller's spelling of it.
        if (chave && automation::trim(*chave) != automation::trim(categoria_)) categoria_ = *chave;
    }

    // The value if no button were checked.
    alteracao_ = kSemAlteracoes;
    for (std::size_t i = 0; i < kOpcoes.size(); ++i)
        if (k.opcoes[i]->isChecked()) {
            alteracao_ = kOpcoes[i].alteracao;
            break;
        }

    obsPt_ = forms::fromQt(k.pt->text());
    obsCliente_ = forms::fromQt(k.cliente->text());
}

void FrmCaracteristicasProd::confirmar() {
    cancelou_ = false;
    // Must come before hide, which ends the wait in Editar: the caller reads the properties as
    // soon as it returns.
    guardarValores();
    hide();
}

// The controls are not read, so what the user typed or chose is dropped and the properties keep
// the caller's values.
void FrmCaracteristicasProd::cancelar() {
    cancelou_ = true;
    hide();
}

}  // namespace lumarck
