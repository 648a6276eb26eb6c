/*
 * Fixed tables of text, compiled in as string_view arrays with no code of their own. Random::pick
 * can draw from each of them by index, so adding, removing or reordering entries changes which
 * word the same draw gives.
 */
#pragma once
// The words the generated customers, addresses and remarks are made of.
#include <array>
#include <string_view>

namespace demo::gen::words {

// The sizes are written out: an entry too many does not compile, but one too few leaves an empty
// string at the end that can be drawn. In UTF-8 an accented letter takes two bytes, so size() of
// "Araújo" is 7, not 6.
inline constexpr std::array<std::string_view, 24> kSurnames{
    "Ribeiro", "Ferreira", "Almeida",  "Carvalho", "Gonçalves", "Sousa",     "Pereira", "Lopes",
    "Martins", "Fonseca",  "Teixeira", "Moreira",  "Correia",   "Mendes",    "Pinto",   "Cardoso",
    "Vieira",  "Azevedo",  "Barbosa",  "Machado",  "Nogueira",  "Magalhães", "Araújo",  "Coelho"};

inline constexpr std::array<std::string_view, 10> kTrades{
    "Construções", "Caixilharia", "Vidraria",     "Serralharia", "Obras",
    "Imobiliária", "Alumínios",   "Remodelações", "Estores",     "Engenharia"};

inline constexpr std::array<std::string_view, 4> kForms{"Lda.", "S.A.", "& Filhos, Lda.", "Unipessoal, Lda."};

// Names without house numbers; the 5 in "Avenida 5 de Outubro" is part of the name.
inline constexpr std::array<std::string_view, 16> kStreets{
    "Rua do Raio",     "Avenida da Liberdade", "Rua de Santa Catarina", "Rua das Flores",
    "Rua Nova",        "Avenida Central",      "Rua da Sofia",          "Rua de Cedofeita",
    "Rua do Souto",    "Travessa do Carmo",    "Rua João Mendonça",     "Avenida 5 de Outubro",
    "Rua de Lamaçães", "Rua da Indústria",     "Zona Industrial",       "Parque Empresarial"};

// One row keeps town, postal code, country and language consistent with each other. Language is a
// field of its own because it can differ from the country (GB with EN) or be empty, as in the last
// row. Nine of the twelve rows are in PT, so an even draw gives about 75 percent.
struct Place {
    std::string_view local;
    std::string_view postalCode;
    std::string_view country;
    std::string_view language;
};

// Most customers are Portuguese; some are in Spain, France and Britain.
inline constexpr std::array<Place, 12> kPlaces{{
    {"Braga", "4710-923", "PT", "PT"},
    {"Guimarães", "4805-456", "PT", "PT"},
    {"Porto", "4000-446", "PT", "PT"},
    {"Coimbra", "3000-389", "PT", "PT"},
    {"Aveiro", "3800-200", "PT", "PT"},
    {"Faro", "8000-076", "PT", "PT"},
    {"Viseu", "3500-010", "PT", "PT"},
    {"Trofa", "4785-300", "PT", "PT"},
    {"Vigo", "36202", "ES", "ES"},
    {"Lyon", "69002", "FR", "FR"},
    {"Bristol", "BS1 5TT", "GB", "EN"},
    {"Braga", "4700-312", "PT", ""},
}};

inline constexpr std::array<std::string_view, 6> kSites{"Obra",       "Moradia", "Edifício",
                                                        "Condomínio", "Loja",    "Armazém"};

inline constexpr std::array<std::string_view, 6> kRemarks{
    "Puxador do lado esquerdo", "Vidro fosco na casa de banho",    "Caixa de estore exterior",
    "Alçado conforme desenho",  "Porta com fechadura de 3 pontos", "Medidas a confirmar em obra"};

// With three entries, a draw of 7 gives 7 % 3 = 1, "Montagem a cargo do cliente".
inline constexpr std::array<std::string_view, 3> kTextLines{
    "Medidas conforme levantamento em obra", "Montagem a cargo do cliente", "Entrega faseada por pisos"};

inline constexpr std::array<std::string_view, 4> kShipping{"VIAT", "TRANSP", "CLIENTE", "CTT"};

}  // namespace demo::gen::words
