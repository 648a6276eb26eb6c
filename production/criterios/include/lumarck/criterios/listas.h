#pragma once
// The selection lists behind the criteria dialogs' list buttons: each composes its query, shows it
// in a ListaSelecao on the query module's connection and answers the keys the user chose.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumarck::criterios {

// The queries, every line ended by CR LF. The document list takes the dialog's type, series and
// year as they are typed: quotes doubled, the year a whole number (13 when it is none).
std::string sqlTiposDocumentos();
std::string sqlClientes();
std::string sqlDocumentos(std::string_view tipo, std::string_view serie, std::string_view ano);
std::string sqlTratamentos();
std::string sqlArtigos();

// One list as it is shown.
struct PedidoLista {
    std::string titulo;
    std::string sql;
    std::int32_t largura = 0;           // twips
    std::vector<float> colunas;         // widths of columns 1, 2, ... (twips)
    bool multiplaAntesLargura = false;  // SelecaoMultipla set before LarguraJanela
};

// Shows the list and answers the keys chosen, in the list's order; none after a cancel.
std::vector<std::string> escolher(const PedidoLista& pedido);

// The keys joined by "," without blanks.
std::string juntar(const std::vector<std::string>& chaves);

// The pickers; each re-raises its errors under its own name.
std::string pListaTiposDocumentos();  // the first type chosen
std::string pListaClientes();
std::string pListaDocumentos(std::string_view tipo, std::string_view serie, std::string_view ano);
std::string pListaTratamentos();
std::string pListaArtigos();

// The year of a criteria field as a 16-bit whole number: 13 when it is no number, 6 beyond 32767.
std::int16_t anoDoCampo(std::string_view texto);

}  // namespace lumarck::criterios
