#pragma once
// The product characteristics of one sales line: finish, category, kind of alteration and two
// observations. The caller sets the properties, calls Editar and, unless Cancelou, reads them back.
// The dialog reads the finishes and categories and writes nothing.
//
// Controls for the interaction driver: "lbxAcabamentos", "lbxCategorias", "rbtAlterSem",
// "rbtAlterEspecial", "rbtAlterPersonalizado", "txtPt", "txtCliente", "cmdConf", "cmdCancel";
// "lblNomeProduto" shows the product.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/list_box.h"
#include "forms/form.h"

namespace ado {
class Recordset;
}

namespace lumarck {

// What separates a category's name from its code in the text of its item.
inline constexpr std::string_view kMarcaChave = "#KEY#";

// The kinds of alteration.
inline constexpr std::int16_t kSemAlteracoes = 1;
inline constexpr std::int16_t kAlteracaoEspecial = 2;
inline constexpr std::int16_t kAlteracaoPersonalizada = 3;

class FrmCaracteristicasProd : public forms::Form {
public:
    FrmCaracteristicasProd();
    ~FrmCaracteristicasProd() override;

    bool Cancelou() const { return cancelou_; }
    void setCancelou(bool cancelou) { cancelou_ = cancelou; }
    std::int16_t Acabamento() const { return acabamento_; }
    void setAcabamento(std::int16_t acabamento) { acabamento_ = acabamento; }
    const std::string& Categoria() const { return categoria_; }
    void setCategoria(std::string categoria) { categoria_ = std::move(categoria); }
    std::int16_t Alteracao() const { return alteracao_; }
    void setAlteracao(std::int16_t alteracao) { alteracao_ = alteracao; }
    const std::string& ObsPt() const { return obsPt_; }
    void setObsPt(std::string obs) { obsPt_ = std::move(obs); }
    const std::string& ObsCliente() const { return obsCliente_; }
    void setObsCliente(std::string obs) { obsCliente_ = std::move(obs); }
    const std::string& Produto() const { return produto_; }
    void setProduto(std::string produto) { produto_ = std::move(produto); }

    // Fills the lists, shows the values and waits in the modal dialog, which has no owner window.
    // Neither argument is used. An error of the finish or category query goes to the caller.
    void Editar(const std::string& sArtigo, std::int32_t& parenthandle);

    // The controls (load the form).
    QLabel& lblNomeProduto();
    controls::ListBox& lbxAcabamentos();
    controls::ListBox& lbxCategorias();
    QRadioButton& rbtAlterSem();
    QRadioButton& rbtAlterEspecial();
    QRadioButton& rbtAlterPersonalizado();
    QLineEdit& txtPt();
    QLineEdit& txtCliente();

protected:
    void build(QWidget& window) override;

private:
    struct Controlos;
    Controlos& c();
    void preencherListas();
    void mostrarValores();
    void guardarValores();
    void confirmar();
    void cancelar();

    std::unique_ptr<Controlos> c_;
    bool cancelou_ = true;
    std::int16_t acabamento_ = 0;
    std::string categoria_;
    std::int16_t alteracao_ = 0;
    std::string obsPt_;
    std::string obsCliente_;
    std::string produto_;
    std::shared_ptr<ado::Recordset> categorias_;  // of the last fill, until the dialog is released
};

}  // namespace lumarck
