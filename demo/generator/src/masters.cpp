/*
 * Loads the demo rows that generated documents refer to, and finds where a document series stands
 * in a year. readMasters keeps the lists in memory, sorted by code, so that an index drawn from
 * the seeded Random means the same row on every run.
 */
#include "masters.h"

#include "demo/company.h"

namespace demo::gen {

Masters readMasters(Database& db) {
    Masters m;
    // The LEFT JOIN keeps articles that have no row in U_ZUL_ARTIGOS; their treatment reads as 0.
    auto articles = db.prepare(
        "SELECT A.CODIGO, A.NOME, A.UNIDADE, A.CODPAUTA, A.PRECO, A.IVA, A.VOLUME, U.COLIS, U.TRATAMENTO "
        "FROM ARTIGOS AS A LEFT JOIN U_ZUL_ARTIGOS AS U ON U.CODIGO = A.CODIGO ORDER BY A.CODIGO");
    while (articles.nextRow()) {
        Article a{
            articles.columnText(0), articles.columnText(1), articles.columnText(2),
            articles.columnText(3), articles.columnReal(4), articles.columnReal(5),
            articles.columnReal(6), std::nullopt,           static_cast<int>(articles.columnInteger(8))};
        // columnReal gives 0 for NULL too, so the test is what keeps "no packages" apart from zero
        // packages.
        if (!articles.columnIsNull(7)) a.packages = articles.columnReal(7);
        m.articles.push_back(std::move(a));
    }
    auto finishes = db.prepare("SELECT CODIGO, DESCRICAO FROM U_ZUL_ACABAMENTOS ORDER BY CODIGO");
    while (finishes.nextRow()) m.finishes.push_back({finishes.columnInteger(0), finishes.columnText(1)});
    auto treatments = db.prepare("SELECT CODIGO, NOME FROM U_ZUL_TRATAMENTOS ORDER BY CODIGO");
    while (treatments.nextRow())
        m.treatments.push_back({treatments.columnInteger(0), treatments.columnText(1)});
    auto categories = db.prepare("SELECT CODIGO FROM U_ZUL_CATEGORIAS ORDER BY CODIGO");
    while (categories.nextRow()) m.categories.push_back(categories.columnText(0));
    // Random::pick takes a remainder by the list's size, so an empty list would mean dividing by
    // zero.
    if (m.articles.empty() || m.finishes.empty() || m.treatments.empty() || m.categories.empty())
        throw CompanyError("the demo company has no articles or characteristics to generate documents from");
    return m;
}

long lastNumber(Database& db, const std::string& type, int year) {
    // MAX over no rows still answers one row, holding NULL, which ifnull turns into 0.
    auto st = db.prepare(
        "SELECT ifnull(MAX(NNUMDOC), 0) FROM DOCGCCAB WHERE TPDOC = ?1 AND SERIE = '1' AND ANO = ?2");
    st.text(type).integer(year);
    return st.nextRow() ? static_cast<long>(st.columnInteger(0)) : 0;
}

}  // namespace demo::gen
