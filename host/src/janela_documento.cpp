/*
 * Shows a sales document in a window, with its header, a grid of lines and an editor for the
 * selected line. An edit is put into the line first, then offered to the extension, which can
 * refuse it or return changed fields, and the grid is drawn again from the document. Buttons add a
 * line, save through the session or send an operation to the extension. Grid rows and document
 * lines share the same index, and the flag aPreencher_ separates values the window fills in from
 * those a user or program enters.
 */
#include "host/janela_documento.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <erp/campos.h>
#include <forms/msgbox.h>
#include <forms/qt_text.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "host/extensao.h"
#include "host/sessao.h"
#include "host/transcricao.h"

namespace host {

using automation::Variant;
using erp::CaracteristicasLinha;
using erp::LinhaDocumentoErp;

namespace {

// Real numbers are written as CStr does. The int16_t codes promote to int32_t and so take the
// overload below.
std::string numero(double v) { return automation::CStr(Variant(v)); }
std::string numero(int32_t v) { return std::to_string(v); }

Json chaveJson(const erp::DocumentoErp& d) { return chaveParaJson(d.cab().chave()); }

std::string dataTexto(const erp::DataOpcional& data) {
    // A document without a date gives empty text, not a default date.
    return data ? automation::Format(Variant(*data), "dd-MM-yyyy") : std::string();
}

// A value typed in is taken when the field is left or Enter is pressed; a value put in whole (by
// the interaction driver, or pasted by a program) is taken at once. What the window fills in
// itself is not taken.
void aoConfirmar(QLineEdit* editor, const bool& aPreencher, std::function<void(const QString&)> confirmar) {
    // Qt sends textEdited for typing but not for setText(), which is how the two kinds of input
    // are told apart.
    QObject::connect(editor, &QLineEdit::textEdited, editor,
                     [editor] { editor->setProperty("host.editado", true); });
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [editor, confirmar] {
        // editingFinished also comes when a field is left untouched, and that must not call the
        // extension.
        if (!editor->property("host.editado").toBool()) return;
        // Cleared before confirmar() runs, because a message box opened there takes the focus and
        // can send editingFinished again for the same text.
        editor->setProperty("host.editado", false);
        confirmar(editor->text());
    });
    // For a typed character textEdited arrives before textChanged, so the mark is already set and
    // this handler stays quiet. Typing "12" is thus confirmed once, on leaving the field, while
    // setText("12") is confirmed here at once.
    QObject::connect(editor, &QLineEdit::textChanged, editor,
                     [editor, &aPreencher, confirmar](const QString& t) {
                         if (aPreencher || editor->property("host.editado").toBool()) return;
                         confirmar(t);
                     });
}

// A grid column: its heading and how its text is read from a line. The lambdas in the table
// capture nothing, so they fit a plain function pointer.
struct Coluna {
    const char* titulo;
    std::string (*texto)(const LinhaDocumentoErp&);
};

const std::array<Coluna, 9> kColunas{{
    {"Nº", [](const LinhaDocumentoErp& l) { return numero(l.NumeroDaLinha); }},
    {"Artigo", [](const LinhaDocumentoErp& l) { return l.Artigo; }},
    {"Descrição", [](const LinhaDocumentoErp& l) { return l.Descricao; }},
    {"Quantidade", [](const LinhaDocumentoErp& l) { return numero(l.Quantidade); }},
    {"Acab.", [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.acabamento); }},
    {"Categoria", [](const LinhaDocumentoErp& l) { return l.caracteristicas.categoria; }},
    {"Trat.", [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.tratamento); }},
    {"Colis", [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.colis); }},
    {"Volume", [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.volume); }},
}};

struct Operacao {
    int32_t numero;
    const char* titulo;
};

// The number goes unchanged to Vendas_OnOperacao and also forms the button's object name, such as
// cmdOperacao2011.
constexpr std::array<Operacao, 4> kOperacoes{{
    {2011, "Imprimir (mapa 1)"},
    {2012, "Imprimir (mapa 2)"},
    {2013, "Imprimir (mapa 3)"},
    {2014, "Importar documentos internos"},
}};

}  // namespace

// A field of the line editor. The three validated ones name the field the extension is told of;
// the finish and the treatment also name the code they change.
struct JanelaDocumento::Campo {
    const char* controlo;
    const char* rotulo;
    std::string (*texto)(const LinhaDocumentoErp&);
    // Left empty, the field is shown read-only and is never sent for validation.
    std::string_view campoNome = {};
    // Member of the line's characteristics that holds the code. confirmado() takes a validated
    // field with null here to be the article, so another validated text field would need its own
    // branch there.
    int16_t CaracteristicasLinha::*codigo = nullptr;
};

namespace {

using C = CaracteristicasLinha;

// The array is static because editores_ and the signal handlers keep pointers to its entries for
// the life of the window.
const std::array<JanelaDocumento::Campo, 12>& camposEditor() {
    static const std::array<JanelaDocumento::Campo, 12> campos{{
        {"txtArtigo", "Artigo", [](const LinhaDocumentoErp& l) { return l.Artigo; }, erp::kCampoArtigo},
        {"txtAcabamento", "Acabamento",
         [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.acabamento); },
         erp::kCampoAcabamento, &C::acabamento},
        {"txtAcabamentoNome", "Descrição do acabamento",
         [](const LinhaDocumentoErp& l) { return l.caracteristicas.acabamentoNome; }},
        {"txtTratamento", "Tratamento",
         [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.tratamento); },
         erp::kCampoTratamento, &C::tratamento},
        {"txtTratamentoNome", "Nome do tratamento",
         [](const LinhaDocumentoErp& l) { return l.caracteristicas.tratamentoNome; }},
        {"txtCategoria", "Categoria", [](const LinhaDocumentoErp& l) { return l.caracteristicas.categoria; }},
        {"txtAlteracao", "Alteração",
         [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.alteracao); }},
        {"txtObsPt", "Observação", [](const LinhaDocumentoErp& l) { return l.caracteristicas.obsPt; }},
        {"txtObsCliente", "Observação (cliente)",
         [](const LinhaDocumentoErp& l) { return l.caracteristicas.obsIdioma; }},
        {"txtColis", "Colis por unidade",
         [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.colis); }},
        {"txtVolume", "Volume por unidade",
         [](const LinhaDocumentoErp& l) { return numero(l.caracteristicas.volume); }},
        {"txtPautal", "Código pautal",
         [](const LinhaDocumentoErp& l) { return l.caracteristicas.codigoPautal; }},
    }};
    return campos;
}

}  // namespace

JanelaDocumento::JanelaDocumento(SessaoErp& sessao, Extensao& extensao, Transcricao& transcricao,
                                 std::shared_ptr<erp::DocumentoErp> documento, QWidget* dono)
    : QWidget(dono, Qt::Window),
      sessao_(sessao),
      extensao_(extensao),
      transcricao_(transcricao),
      documento_(std::move(documento)) {
    setObjectName(kJanelaDocumento);
    setWindowTitle(forms::toQt("Documento de venda " + erp::textoChave(documento_->cab().chave())));
    // The widgets have to exist before mostrarLinhas() fills them.
    construir();
    mostrarLinhas();
}

JanelaDocumento::~JanelaDocumento() = default;

void JanelaDocumento::construir() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(construirCabecalho());
    grelha_ = new QTableWidget(0, static_cast<int>(kColunas.size()), this);
    grelha_->setObjectName("grdLinhas");
    QStringList titulos;
    for (const auto& c : kColunas) titulos << QString::fromUtf8(c.titulo);
    grelha_->setHorizontalHeaderLabels(titulos);
    grelha_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grelha_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place, so changes to a line's fields go through the editor below
    // the grid and its validation.
    grelha_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grelha_->verticalHeader()->hide();
    grelha_->horizontalHeader()->setStretchLastSection(true);
    // Also fires when mostrarLinhas() selects a row, which makes the editor follow the grid
    // without further code.
    connect(grelha_, &QTableWidget::itemSelectionChanged, this, [this] { mostrarLinha(); });
    layout->addWidget(grelha_, 1);
    layout->addWidget(construirLinha());
    layout->addWidget(construirBotoes());
    resize(900, 640);
}

// Header values are read once, when the window is built; mostrarLinhas() refreshes only the lines.
QWidget* JanelaDocumento::construirCabecalho() {
    const auto& cab = documento_->cab();
    auto* caixa = new QGroupBox(QString::fromUtf8("Cabeçalho"), this);
    auto* grelha = new QGridLayout(caixa);
    const std::array<std::pair<const char*, std::string>, 6> valores{{
        {"Tipo", cab.TipoDocumento},
        {"Série", cab.Serie},
        {"Número", numero(cab.NossoNoDocumento)},
        {"Ano", numero(static_cast<int32_t>(cab.ano))},
        {"Cliente", cab.Terceiro},
        {"Data", dataTexto(cab.Data)},
    }};
    int coluna = 0;
    for (const auto& [rotulo, valor] : valores) {
        grelha->addWidget(new QLabel(QString::fromUtf8(rotulo), caixa), 0, coluna);
        auto* campo = new QLineEdit(forms::toQt(valor), caixa);
        campo->setReadOnly(true);
        grelha->addWidget(campo, 1, coluna++);
    }
    return caixa;
}

QWidget* JanelaDocumento::construirLinha() {
    auto* caixa = new QGroupBox("Linha", this);
    auto* grelha = new QGridLayout(caixa);
    int i = 0;
    for (const Campo& campo : camposEditor()) {
        auto* editor = new QLineEdit(caixa);
        editor->setObjectName(campo.controlo);
        editor->setReadOnly(campo.campoNome.empty());
        // The handler keeps a reference to the table entry, not a copy, and gets aPreencher_ by
        // reference so that it sees the flag as it is when the text changes.
        if (!campo.campoNome.empty())
            aoConfirmar(editor, aPreencher_, [this, &campo](const QString& t) { confirmado(campo, t); });
        editores_.emplace_back(&campo, editor);
        // Three fields to a row, each taking a label column and an editor column: for i = 4 that
        // is row 1, with the label in column 2 and the editor in column 3.
        grelha->addWidget(new QLabel(QString::fromUtf8(campo.rotulo), caixa), i / 3, (i % 3) * 2);
        grelha->addWidget(editor, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    return caixa;
}

QWidget* JanelaDocumento::construirBotoes() {
    auto* barra = new QWidget(this);
    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(0, 0, 0, 0);
    // The handler comes in as auto, so each button can pass its own lambda; this, as context, ends
    // the connection together with the window.
    auto botao = [&](const char* nome, const QString& titulo, auto acao) {
        auto* b = new QPushButton(titulo, barra);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, acao);
        layout->addWidget(b);
    };
    // The temporary string behind c_str() lasts until the call ends, and by then setObjectName()
    // has made its own copy. The operation number is captured by value for later clicks.
    for (const auto& op : kOperacoes)
        botao(("cmdOperacao" + std::to_string(op.numero)).c_str(), QString::fromUtf8(op.titulo),
              [this, n = op.numero] { operacao(n); });
    layout->addStretch(1);
    botao("cmdNovaLinha", "Nova linha", [this] { novaLinha(); });
    botao("cmdGravar", "Gravar", [this] { gravar(); });
    botao("cmdFechar", "Fechar", [this] { close(); });
    return barra;
}

// Finds the line behind the selected row, or null when no row is current or the row has no line.
// The document owns the line, so the pointer should not be kept beyond the current action.
erp::LinhaDocumentoErp* JanelaDocumento::linhaAtual() {
    const auto& itens = documento_->linhas().itens();
    const int linha = grelha_->currentRow();
    if (linha < 0 || linha >= static_cast<int>(itens.size())) return nullptr;
    return itens[static_cast<std::size_t>(linha)].get();
}

// Draws the whole grid again from the document and keeps the selected row where it can. With no
// current row (-1) it starts from row 0.
void JanelaDocumento::mostrarLinhas() {
    const int atual = std::max(0, grelha_->currentRow());
    const auto& itens = documento_->linhas().itens();
    aPreencher_ = true;
    grelha_->setRowCount(static_cast<int>(itens.size()));
    // setItem() hands the new item to the table, which deletes the one it replaces.
    for (std::size_t r = 0; r < itens.size(); ++r)
        for (std::size_t c = 0; c < kColunas.size(); ++c)
            grelha_->setItem(static_cast<int>(r), static_cast<int>(c),
                             new QTableWidgetItem(forms::toQt(kColunas[c].texto(*itens[r]))));
    grelha_->resizeColumnsToContents();
    // The row is held within the list: if row 4 was selected and 3 lines remain, row 2 is
    // selected.
    if (!itens.empty()) grelha_->selectRow(std::min(atual, static_cast<int>(itens.size()) - 1));
    aPreencher_ = false;
    // Selecting a row that is already selected sends no signal, so the editor is refreshed here to
    // show new values of the same line.
    mostrarLinha();
}

// Copies the current line into the editor, or empties and disables the fields when there is none.
// The flag keeps each setText() from being taken as input, which would call the extension again.
void JanelaDocumento::mostrarLinha() {
    const LinhaDocumentoErp* linha = linhaAtual();
    aPreencher_ = true;
    for (auto& [campo, editor] : editores_) {
        editor->setText(linha ? forms::toQt(campo->texto(*linha)) : QString());
        // Drops the mark of typed text, so that leaving the field later does not confirm the value
        // just filled in.
        editor->setProperty("host.editado", false);
        editor->setEnabled(linha != nullptr);
    }
    aPreencher_ = false;
}

void JanelaDocumento::avisar(const std::string& texto) {
    forms::MsgBox(texto, forms::vbExclamation, "Documento de venda");
}

// Takes a confirmed value into the current line and has it validated. The value is stored before
// the hook runs, so the extension finds it in the document as well as in the arguments. A value
// equal to the stored one ends here without a call.
void JanelaDocumento::confirmado(const Campo& campo, const QString& valor) {
    LinhaDocumentoErp* linha = linhaAtual();
    if (!linha) return;
    const std::string novo = forms::fromQt(valor);
    if (!campo.codigo) {
        const std::string antes = linha->Artigo;
        if (novo == antes) return;
        linha->Artigo = novo;
        // The undo step holds a plain pointer to the line, which is enough because validar() uses
        // it before returning.
        validar(*linha, campo.campoNome, Variant(novo), [linha, antes] { linha->Artigo = antes; });
        return;
    }
    int16_t codigo = 0;
    try {
        // A blank field means code 0. Text that CInt refuses is reported, and the editor goes back
        // to the stored code.
        codigo = automation::trim(novo).empty() ? int16_t(0) : automation::CInt(Variant(novo));
    } catch (const automation::ComError&) {
        avisar("\"" + novo + "\" não é um código válido para o campo " + campo.rotulo + ".");
        mostrarLinha();
        return;
    }
    int16_t& destino = linha->caracteristicas.*campo.codigo;
    // Copied before the new code is written. If 5 becomes 7 and the extension refuses, the undo
    // step puts 5 back through the reference.
    const int16_t antes = destino;
    if (codigo == antes) return;
    destino = codigo;
    validar(*linha, campo.campoNome, Variant(codigo), [&destino, antes] { destino = antes; });
}

// Offers a changed field to the extension and settles the result. The hook answers through the
// arguments: args[3] carries the line's fields out and back, and args[4] starts as False and
// refuses the value when set to True.
void JanelaDocumento::validar(LinhaDocumentoErp& linha, std::string_view campoNome, const Variant& valor,
                              const std::function<void()>& desfazer) {
    automation::Args args{Variant(documento_), Variant(campoNome), valor,
                          Variant(erp::camposDaLinha(linha.caracteristicas)), Variant(false)};
    // If the hook fails with a ComError, chamar() returns normally. args[4] is then still False
    // unless the hook had already set it, so the value is kept.
    extensao_.chamar("Vendas_OnCampoValidarEx", args);
    try {
        if (automation::CBool(args[4])) {
            desfazer();
        } else {
            // Applied inside the try because the extension may have put something in args[3] that
            // is not a usable array.
            erp::aplicarCampos(campoNome, args[3].asArray(), linha.caracteristicas);
            linha.caracteristicasAlteradas = true;
        }
    } catch (const automation::ComError& erro) {
        avisar("A extensão devolveu Campos que não servem: " + erro.description());
    }
    // Written after both acceptance and refusal, with the values the line ended up with and not
    // those that were typed.
    Json e = novoEvento("line_updated");
    e["document"] = chaveJson(*documento_);
    e["line"] = linha.NumeroDaLinha;
    e["field"] = campoNome;
    e["article"] = linha.Artigo;
    e["campos"] = variantParaJson(Variant(erp::camposDaLinha(linha.caracteristicas)));
    transcricao_.evento(std::move(e));
    // The hook received the whole document and may have changed other lines, so the full grid is
    // drawn again.
    mostrarLinhas();
}

void JanelaDocumento::novaLinha() {
    documento_->adicionaLinha(std::make_shared<LinhaDocumentoErp>());
    mostrarLinhas();
    // The row exists only after mostrarLinhas(). Going from 3 lines to 4, this selects row 3, the
    // last one.
    grelha_->selectRow(grelha_->rowCount() - 1);
}

// The document is saved first, then the save is recorded, and only then is Vendas_OnGravar called.
// The hook therefore cannot prevent the save, and it does not run when saving raises a ComError.
void JanelaDocumento::gravar() {
    try {
        sessao_.gravarDocumento(*documento_);
    } catch (const automation::ComError& erro) {
        avisar("Não foi possível gravar o documento " + erp::textoChave(documento_->cab().chave()) + ":\n" +
               erro.description());
        return;
    }
    Json e = novoEvento("document_saved");
    e["document"] = chaveJson(*documento_);
    e["lines"] = documento_->linhas().Count();
    transcricao_.evento(std::move(e));
    automation::Args args{Variant(documento_)};
    extensao_.chamar("Vendas_OnGravar", args);
}

// Sends the document as it stands in the window, including changes not yet saved.
void JanelaDocumento::operacao(int32_t numero) {
    automation::Args args{Variant(documento_), Variant(numero)};
    extensao_.chamar("Vendas_OnOperacao", args);
}

}  // namespace host
