#pragma once
// "Consulta de Documentos": one commercial document at a time on three tabs, paged along the
// search result through four navigation events that the search window answers.
#include <cstdint>
#include <functional>
#include <memory>

#include "ado/recordset.h"
#include "automation/object.h"
#include "forms/form.h"
#include "lumarck/queries/chave_documento.h"
#include "lumarck/search/settings.h"

class QGroupBox;
class QMenu;
class QPushButton;

namespace controls {
class TabControl;
}

namespace lumarck {

class ucViewDocumento;
class ucViewInfoDocumento;
class ucViewCabExtensao;

enum class EventoNavegacao { OnNext, OnPrevious, OnFirst, OnLast };

class FrmDocComView : public forms::Form {
public:
    // The listener fills the key with the document to show; the viewer does not look at cancel.
    using Navegacao = std::function<void(EventoNavegacao, ChaveDocumento& chave, bool& cancel)>;

    FrmDocComView();
    ~FrmDocComView() override;

    // The search window's settings, borrowed: window position, layouts, extension tables.
    void setSettings(SettingsRef vData) { settings_ = std::move(vData); }
    const SettingsRef& settings() const { return settings_; }
    void setNavegacao(Navegacao ouvinte) { navegacao_ = std::move(ouvinte); }

    // Loads and shows the document of that key; `parent` is not used.
    void ViewDocumento(const ChaveDocumento& chave, forms::Form* parent = nullptr);
    void RepositionSelectedTab();
    // Moves the window to the stored viewer position, when there is a readable one.
    void colocar();

    // The area of the shown document: 1 sales, 2 purchases, 3 stock, -1 none.
    std::int32_t area() const { return area_; }
    ucViewDocumento& paginaDocumento();
    ucViewInfoDocumento& paginaInformacao();
    ucViewCabExtensao& paginaExtensao();
    controls::TabControl& tabControl();

protected:
    void build(QWidget& window) override;
    void onLoad() override;
    void onResize() override;
    void onQueryUnload(bool& cancel, forms::UnloadMode mode) override;
    void onUnload(bool& cancel) override;

private:
    struct Documento;
    void lerDocumento(const ChaveDocumento& chave, Documento& doc);
    void entregarPaginas(const Documento& doc);
    void refrescarPaginas();
    void navegar(EventoNavegacao evento);
    void fechar();
    void guardarColunas();
    PosicaoJanela posicaoNormal();

    SettingsRef settings_;
    Navegacao navegacao_;
    std::int32_t area_ = -1;
    std::shared_ptr<ado::Recordset> cabecalho_;
    std::shared_ptr<ado::Recordset> linhas_;
    std::shared_ptr<ado::Recordset> cabecalhoExtensao_;
    std::shared_ptr<ado::Recordset> linhasExtensao_;

    controls::TabControl* tabControl_ = nullptr;
    ucViewDocumento* ucViewDocumento_ = nullptr;
    ucViewInfoDocumento* ucViewInfoDocumento_ = nullptr;
    ucViewCabExtensao* ucViewCabExtensao_ = nullptr;
    QGroupBox* grpbxNavegacao_ = nullptr;
    QPushButton* cmdSair_ = nullptr;
    QMenu* mnuPopupColunas_ = nullptr;
    automation::Connection tabMudou_;
};

}  // namespace lumarck
