/*
 * Shows the documents found by a search in a read-only grid and gives back the key of the focused
 * one. construir resets the grid and lays out the columns; preencher then appends one record per
 * document, with items in column order. mover shifts the focus and reports the key through
 * chaveFocada, which relies on the item positions in Item.
 */
#include "lumarck/search/lista_resultados.h"

#include <array>

#include "automation/convert.h"
#include "controls/report_control.h"

namespace lumarck::pesquisa {
namespace {

using automation::Variant;
using controls::Alignment;

struct Coluna {
    std::string_view titulo;
    int largura;
    Alignment alinhamento;
    std::string_view campo;  // of the search recordset; "" for the ID
};

constexpr std::array<Coluna, 9> kColunas = {{
    {"ID", 40, Alignment::Left, ""},
    {"Data", 200, Alignment::Left, "DATA"},
    {"Tipo", 100, Alignment::Center, "TPDOC"},
    {"Série", 100, Alignment::Center, "SERIE"},
    {"Ano", 80, Alignment::Right, "ANO"},
    {"Número", 100, Alignment::Right, "NNUMDOC"},
    {"Terceiro", 100, Alignment::Left, "TERCEIRO"},
    {"Terceiro Nome", 500, Alignment::Left, "TERCEIRONOME"},
    {"Total", 200, Alignment::Right, "TOTDOC"},
}};

// Positions in kColunas; reordering that table without changing these would build keys from the
// wrong cells.
enum Item { kTipo = 2, kSerie = 3, kAno = 4, kNumero = 5 };

}  // namespace

void ListaResultados::construir() {
    grelha_.records().removeAll();
    grelha_.columns().removeAll();
    grelha_.paintManager().setCaptionFont("Segoe UI", 9);
    grelha_.paintManager().setTextFont("Verdana", 8);
    grelha_.paintManager().setNoItemsText(std::string(kSemDados));
    for (std::size_t i = 0; i < kColunas.size(); ++i) {
        const auto& c = kColunas[i];
        auto& coluna = grelha_.columns().add(static_cast<int>(i), std::string(c.titulo), c.largura, true);
        coluna.setAlignment(c.alinhamento);
        coluna.setEditable(false);
        if (i == 0) coluna.setVisible(false);
    }
    grelha_.populate();
    grelha_.setVisible(true);
}

// Appends to whatever the grid holds and starts at the recordset's current row, leaving it at the
// end. ADO reports a count of -1 when a cursor cannot count, and then no row is added.
void ListaResultados::preencher(ado::Recordset& documentos) {
    if (documentos.recordCount() > 0) {
        for (; !documentos.eof(); documentos.moveNext()) {
            auto& registo = grelha_.records().add();
            registo.addItem(Variant(std::int32_t(0)));
            // The general date form: the time only when it is not midnight.
            registo.addItem(Variant(automation::CStr(documentos.value("DATA"))));
            // Starts at 2 because the ID and the date were added above; each item must land under
            // its own column.
            for (std::size_t i = 2; i < kColunas.size(); ++i) registo.addItem(documentos.value(kColunas[i].campo));
        }
    }
    grelha_.populate();
}

// The key takes the number before the series, unlike the column order.
ChaveDocumento ListaResultados::chaveDe(const controls::ReportRecord& registo) {
    return {automation::CStr(registo.item(kTipo).value()), automation::CLng(registo.item(kNumero).value()),
            automation::CStr(registo.item(kSerie).value()), automation::CInt(registo.item(kAno).value())};
}

std::optional<ChaveDocumento> ListaResultados::chaveFocada() const {
    const auto* linha = grelha_.focusedRow();
    // A group row has no record to read, so it gives no key, as does a grid without focus.
    if (!linha || linha->isGroupRow()) return std::nullopt;
    return chaveDe(*linha->record());
}

std::optional<ChaveDocumento> ListaResultados::mover(Movimento movimento) {
    const auto& linhas = grelha_.rows();
    if (linhas.count() > 0) {
        const auto* focada = grelha_.focusedRow();
        // With no focus the index is -1, so both Seguinte, min(0, last), and Anterior, max(-2, 0),
        // go to the first row.
        const int atual = focada ? focada->index() : -1;
        int destino = atual;
        switch (movimento) {
            case Movimento::Primeiro: destino = 0; break;
            case Movimento::Ultimo: destino = linhas.count() - 1; break;
            // Clamped at the ends: with five rows, Seguinte on index 4 gives min(5, 4) and stays
            // there.
            case Movimento::Seguinte: destino = std::min(atual + 1, linhas.count() - 1); break;
            case Movimento::Anterior: destino = std::max(atual - 1, 0); break;
        }
        grelha_.setFocusedRow(&linhas.at(destino));
    }
    return chaveFocada();
}

}  // namespace lumarck::pesquisa
