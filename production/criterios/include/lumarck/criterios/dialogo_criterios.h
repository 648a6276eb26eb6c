#pragma once
// What the three criteria dialogs share: Cancelou and Destino, Editar with the type, series and
// year it fills in, the print, export and cancel buttons, Enter and Ctrl+L on key release and the
// list buttons that fill their fields from a selection list.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace controls {
class DatePicker;
}

namespace lumarck::criterios {

inline constexpr std::int16_t kDestinoCancelar = 0;
inline constexpr std::int16_t kDestinoImprimir = 1;
inline constexpr std::int16_t kDestinoExportar = 2;

// A list button: the field it fills, the picker it calls and whether "{TAB}" follows.
struct BotaoLista {
    std::string botao;
    std::string campo;
    std::function<std::string()> escolher;
    bool tabDepois = false;
};

class DialogoCriterios : public forms::Form {
public:
    bool Cancelou = true;
    std::int16_t Destino = kDestinoCancelar;

    // Fills the defaults and shows the dialog modally; returns when it is hidden or closed.
    void Editar();

    // The field's text; "" for a name the dialog does not have (loads the dialog).
    std::string texto(std::string_view campo);
    QLineEdit& campo(std::string_view nome);

protected:
    DialogoCriterios(std::string nome, std::string titulo);

    // The dialog's own defaults, after type, series and year.
    virtual void preencherPadroes() {}
    virtual void Imprimir() = 0;

    // The list buttons in the order Ctrl+L tries their fields.
    void adicionarBotaoLista(BotaoLista botao);
    // A button's action: Cancelou and Destino set, the action run (its error shown in a box, never
    // passed on), then the dialog hidden.
    void premir(bool cancelou, std::int16_t destino, const std::function<void()>& accao);

    // Building the controls (twips, tab order by call order of the fields).
    QLabel& rotulo(QWidget& janela, std::string_view texto, int left, int top, int width);
    QLineEdit& caixa(QWidget& janela, std::string_view nome, int left, int top, int width);
    QPushButton& botaoDeLista(QWidget& janela, std::string_view nome, const QLineEdit& ao_lado);
    QPushButton& botao(QWidget& janela, std::string_view nome, std::string_view texto, int left, int top);
    controls::DatePicker& data(QWidget& janela, std::string_view nome, int left, int top, int width);
    QCheckBox& caixaVerificacao(QWidget& janela, std::string_view nome, std::string_view texto, int left, int top,
                                int width);
    // The print and cancel buttons (and export where given) laid out on one line.
    void botoesDeAccao(QWidget& janela, int top, bool comExportar);
    // Sizes the window by its client area.
    void tamanho(QWidget& janela, int largura, int altura);

    // The criteria rows, one under another from the top, each captioned at the left with its
    // field starting at `campo` twips.
    class Linhas {
    public:
        Linhas(DialogoCriterios& dialogo, QWidget& janela, int campo) : dialogo_(dialogo), janela_(janela), campo_(campo) {}
        // Captions the next row and answers its top.
        int operator()(std::string_view texto);
        int campo() const { return campo_; }
        int topo() const { return topo_; }

    private:
        DialogoCriterios& dialogo_;
        QWidget& janela_;
        int campo_;
        int topo_ = 120;
    };
    // The rows every criteria dialog opens with: the document type with its list, series, year.
    void camposDocumento(QWidget& janela, Linhas& linha);
    virtual void Exportar() {}

    void onLoad() override;
    void onKeyUp(int& keyCode, int shift) override;

private:
    void executarBotaoLista(const BotaoLista& botao);
    std::string nomeDoFocado();

    std::vector<BotaoLista> botoesLista_;
    int proximoTab_ = 0;
};

// "yyyy" of today, and today's date at midnight / now.
std::string anoCorrente();

}  // namespace lumarck::criterios
