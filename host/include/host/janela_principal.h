#pragma once
// The ERP's main window: its handle is the one the hooks are given; its menu and tool bar offer
// the extension's menu operations by number and the opening of a sales document.
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>

namespace host {

inline constexpr const char* kJanelaPrincipal = "frmPrincipal";

struct OperacaoMenu {
    int32_t numero;
    const char* titulo;
};

// The operations the ERP's menu passes to `App_OnOperacao`.
const std::array<OperacaoMenu, 5>& operacoesMenu();

class JanelaPrincipal : public QMainWindow {
public:
    struct Acoes {
        std::function<void(int32_t)> operacao;
        std::function<void()> abrirDocumento;
        std::function<void()> aoFechar;  // before the window goes
    };

    JanelaPrincipal(const std::string& empresa, const std::string& utilizador, Acoes acoes);
    void mostrarEstado(const QString& texto);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    Acoes acoes_;
    bool fechada_ = false;
};

}  // namespace host
