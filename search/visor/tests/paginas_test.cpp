// The viewer's three pages and the column chooser, given recordsets of a demo company of their own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/locale.h"
#include "controls/field_chooser.h"
#include "controls/report_control.h"
#include "demo_session.h"
#include "forms/application.h"
#include "forms/interaction.h"
#include "lumarck/visor/frm_field_chooser.h"
#include "lumarck/visor/uc_view_cab_extensao.h"
#include "lumarck/visor/uc_view_documento.h"
#include "lumarck/visor/uc_view_info_documento.h"

namespace lumarck {
namespace {

using controls::Alignment;

// Fills the viewer's pages without the viewer itself: a test changes demo rows with SQL, hands
// recordsets from DalComandos to a page, calls RefreshPaintManager and reads the controls by name
// or the grid by record and item. The order matters, since a page shows what its recordsets hold
// at the refresh. The interaction session records message boxes, and caixas returns them so that a
// test can demand none. The column chooser is tested on top of a filled document page, because it
// lists the hidden columns of that page's grid.
class PaginasTest : public lumarck::testing::DemoSession {
protected:
    void SetUp() override {
        DemoSession::SetUp();
        // The expected texts depend on this setting, such as "1.234,50" with a point for thousands
        // and a comma for decimals.
        automation::setRegional("pt-PT");
        // Qt needs its application object before the first QWidget is made, and the tests create
        // the pages directly.
        forms::ensureApplication();
        sessao.emplace(forms::Interaction::instance().activate());
    }
    void TearDown() override {
        sessao.reset();
        DemoSession::TearDown();
    }

    ChaveDocumento chave(const std::string& tipo, std::int32_t numero) const { return {tipo, numero, "1", thisYear()}; }
    // Hands over the three recordsets before the one refresh that draws them. With comExtensao
    // false the extension recordset is null, as for a purchase document.
    void mostrarDocumento(ucViewDocumento& pagina, const ChaveDocumento& c, bool comExtensao = true) {
        pagina.rsCabecalho = DalComandos::HlpDb_DocGcCab(c);
        pagina.rsLinhas = DalComandos::HlpDb_DocGcLinTodas(c);
        pagina.rsLinhasExtensao = comExtensao ? DalComandos::HlpDb_DocGcLinExt("U_ZUL_VNDLIN", c) : nullptr;
        pagina.RefreshPaintManager();
    }
    // Looks for a line edit first and then for a label of that name. A missing control is reported
    // as a failure, and the empty text returned lets the test go on.
    static std::string texto(const QWidget& pagina, const char* nome) {
        if (const auto* c = pagina.findChild<QLineEdit*>(nome)) return c->text().toStdString();
        if (const auto* l = pagina.findChild<QLabel*>(nome)) return l->text().toStdString();
        ADD_FAILURE() << "no control " << nome;
        return {};
    }
    // A record may have fewer items than the grid has columns, so a missing item gives "<no
    // item>", which keeps it apart from an item whose text is empty.
    static std::string celula(const controls::ReportControl& g, int registo, int item) {
        auto* r = const_cast<controls::ReportControl&>(g).records().at(registo).findItem(item);
        return r ? r->text() : "<no item>";
    }
    void executar(const std::string& sql) { ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando(sql)); }
    // The session records events of several kinds; get_if keeps the message boxes, in the order
    // they came.
    std::vector<forms::event::MessageBox> caixas() const {
        std::vector<forms::event::MessageBox> r;
        for (const auto& e : forms::Interaction::instance().events())
            if (const auto* c = std::get_if<forms::event::MessageBox>(&e)) r.push_back(*c);
        return r;
    }

    std::optional<forms::Interaction::Session> sessao;
};

struct Campo {
    const char* controlo;
    std::string esperado;
};

// Compares every field even after a mismatch, so one run lists all the differences. The explicit
// failure for a missing control matters where the expected text is empty, since the comparison
// alone would then pass.
void verificar(const QWidget& pagina, const std::vector<Campo>& campos) {
    for (const auto& c : campos) {
        std::string real;
        if (const auto* caixa = pagina.findChild<QLineEdit*>(c.controlo)) real = caixa->text().toStdString();
        else if (const auto* l = pagina.findChild<QLabel*>(c.controlo)) real = l->text().toStdString();
        else ADD_FAILURE() << "no control " << c.controlo;
        EXPECT_EQ(real, c.esperado) << c.controlo;
    }
}

TEST_F(PaginasTest, TheDocumentPageShowsHeaderThirdPartyAndTotals) {
    // The tax label adds the TOTIVA columns: 10 + 2.5 gives "12,50". The other amounts are shown
    // from their own columns, so 1234.5 becomes "1.234,50" and 1247 becomes "1.247,00".
    executar("UPDATE DOCGCCAB SET SECTOR='S1', TOTMERC=1234.5, TOTIVA1=10, TOTIVA2=2.5, TOTDOC=1247, DESCCAB=5 "
             "WHERE TPDOC='ENC' AND NNUMDOC=1 AND ANO=" + year());
    // The header holds only the code S1; the text of lblSector has to be looked up in this table.
    executar("INSERT INTO SECTORES (CODIGO, DESCR) VALUES ('S1', 'Sector Norte')");
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("ENC", 1));
    verificar(pagina, {{"txtSector", "S1"},
                       {"lblSector", "Sector Norte"},
                       {"txtTpDoc", "ENC"},
                       {"lblTpDoc", "Encomenda de Cliente"},
                       {"txtSerie", "1"},
                       {"lblSerie", "Encomendas de clientes"},
                       {"txtNumDoc", "1"},
                       {"lblTerceiro", "Cliente"},
                       {"txtTerceiro", "C001"},
                       {"txtNIF", "503412877"},
                       {"txtDesconto", "5,00"},
                       {"txtVossoNum", "RF-0193"},
                       {"txtTercNome", "Construções Ribeiro & Filhos, Lda."},
                       {"txtTercMorada1", "Rua do Raio, 214"},
                       {"txtLocalidade", "Braga"},
                       {"txtPais", "PT"},
                       {"lblPais", "Portugal"},
                       {"txtCodPostal", "4710-923"},
                       {"lblMercadoria", "1.234,50"},
                       {"lblIVA", "12,50"},
                       {"lblTotal", "1.247,00"}});
    // The page itself is not shown here, so isVisible would be false for every child. isVisibleTo
    // tells whether the label would appear if the page did.
    EXPECT_FALSE(pagina.findChild<QLabel*>("lblDocAnulado")->isVisibleTo(&pagina));
    EXPECT_TRUE(caixas().empty());
}

TEST_F(PaginasTest, TheKindOfThirdPartyNamesItAndChoosesItsTable) {
    // TPTERC 1 gives a supplier and 2 a customer; 3 and null get the neutral label and no name. A
    // null nome means that any name will do as long as there is one.
    struct Caso {
        const char* tipo;
        std::int32_t numero;
        const char* tpterc;
        const char* rotulo;
        const char* nome;
    } casos[] = {{"ECF", 1, "1", "Fornecedor", nullptr}, {"ENC", 2, "2", "Cliente", "Vidraria Central de Coimbra, Lda."},
                 {"ENC", 2, "3", "Terceiro", ""},        {"ENC", 2, "NULL", "Terceiro", ""}};
    for (const auto& c : casos) {
        // The value is joined without quotes, so the text NULL becomes a real SQL null.
        executar(std::string("UPDATE DOCGCCAB SET TPTERC=") + c.tpterc + " WHERE TPDOC='" + c.tipo +
                 "' AND NNUMDOC=" + std::to_string(c.numero) + " AND ANO=" + year());
        // A new page for each case, so that a name left by the case before cannot pass for this
        // one's.
        ucViewDocumento pagina;
        mostrarDocumento(pagina, chave(c.tipo, c.numero), false);
        EXPECT_EQ(texto(pagina, "lblTerceiro"), c.rotulo) << c.tpterc;
        if (c.nome) EXPECT_EQ(texto(pagina, "txtTercNome"), c.nome) << c.tpterc;
        else EXPECT_NE(texto(pagina, "txtTercNome"), "") << c.tpterc;
    }
}

TEST_F(PaginasTest, ACancelledDocumentAndAThirdPartyNotFound) {
    // The code on the header matches no third party. The page must still show the code itself,
    // with the name and country left empty.
    executar("UPDATE DOCGCCAB SET TERCEIRO='NINGUEM' WHERE TPDOC='ENC' AND NNUMDOC=8 AND ANO=" + year());
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("ENC", 8));
    EXPECT_TRUE(pagina.findChild<QLabel*>("lblDocAnulado")->isVisibleTo(&pagina));
    verificar(pagina, {{"txtTerceiro", "NINGUEM"}, {"txtTercNome", ""}, {"txtPais", ""}, {"lblPais", ""}});
}

TEST_F(PaginasTest, NullsInTheHeaderShowAsEmptyFieldsAndTheRestFills) {
    // TOTDOC is the one amount that keeps a value. It must appear as "99,00" beside the empty
    // fields, which shows that a null does not stop the rest of the fill.
    executar("UPDATE DOCGCCAB SET SECTOR=NULL, DATA=NULL, NCONTRIB=NULL, MOEDA=NULL, DESCCAB=NULL, PROCESSO=NULL, "
             "VNUMDOC=NULL, NVIAS=NULL, TOTMERC=NULL, TOTIVA1=NULL, TOTIVA2=NULL, TOTIVA3=NULL, TOTIVA4=NULL, "
             "EXPEDIR=NULL, TRANSP=NULL, ONDEENTR=NULL, PESOTOT=NULL, OBSERV=NULL, OPERNEW=NULL, DATENEW=NULL, "
             "IVAINC=NULL, TOTDOC=99 WHERE TPDOC='ENC' AND NNUMDOC=1 AND ANO=" + year());
    executar("UPDATE U_ZUL_VNDCAB SET CONTRAMARCA=NULL WHERE TPDOC='ENC' AND NNUMDOC=1 AND ANO=" + year());
    const auto c = chave("ENC", 1);
    ucViewDocumento documento;
    mostrarDocumento(documento, c);
    verificar(documento, {{"txtSector", ""}, {"txtDataDoc", ""}, {"txtNIF", ""}, {"txtDesconto", ""},
                          {"txtVossoNum", ""}, {"lblMercadoria", ""}, {"lblIVA", ""}, {"lblTotal", "99,00"},
                          {"txtTercNome", "Construções Ribeiro & Filhos, Lda."}});
    EXPECT_EQ(documento.grelha().records().count(), 4);

    ucViewInfoDocumento info;
    // The information page gets the header the document page has already been filled from, not a
    // fresh query, so one recordset has to serve both.
    info.rsCabecalho = documento.rsCabecalho;
    info.RefreshPaintManager();
    verificar(info, {{"txtModoExpedicao", ""}, {"lblModoExpedicao", ""}, {"txtMeioTransporte", ""},
                     {"txtOndeEntMerc", ""}, {"lblOndEntMerc", ""}, {"txtPesoBruto", ""}, {"txtIVAInc", ""},
                     {"txtOperNew", ""}, {"txtDataNew", ""}, {"txtMoradaDesc", "Rua das Flores, 12"},
                     {"lblCodPostDesc", "BRAGA"}, {"txtHoraCarga", "07:30"}});
    // Checked apart because verificar only looks for line edits and labels.
    EXPECT_EQ(info.findChild<QPlainTextEdit*>("txtDocObs")->toPlainText().toStdString(), "");

    ucViewCabExtensao extensao;
    extensao.rsCabecalhoExtensao = DalComandos::HlpDb_DocGcCabExt("U_ZUL_VNDCAB", c);
    extensao.RefreshPaintManager();
    EXPECT_EQ(texto(extensao, "txtContramarca"), "");
    EXPECT_TRUE(caixas().empty());
}

TEST_F(PaginasTest, TheInformationPageShowsTransportAddressesDatesAndObservations) {
    // The observations get a carriage return plus line feed, and ONDCOBR a code without an
    // address. The page must show that code with an empty label beside it.
    executar("UPDATE DOCGCCAB SET OBSERV='Origem: DI 1/7' || char(13) || char(10) || 'Entregar de manhã', "
             "ONDCOBR='NADA', OPERNEW='ana', PROCNEW='Importação' WHERE TPDOC='ENC' AND NNUMDOC=1 AND ANO=" + year());
    ucViewInfoDocumento info;
    info.rsCabecalho = DalComandos::HlpDb_DocGcCab(chave("ENC", 1));
    info.RefreshPaintManager();
    verificar(info, {{"txtModoExpedicao", "VIAT"},
                     {"lblModoExpedicao", "Viatura própria"},
                     {"txtOndeEntMerc", "OBRA"},
                     {"lblOndEntMerc", "Rua das Flores, 12 - 4700-312 Braga"},
                     {"txtOndeEnvDoc", "SEDE"},
                     {"lblOndEnvDoc", "Rua do Raio, 214 - 4710-923 Braga"},
                     {"txtOndeCobr", "NADA"},
                     {"lblOndCobrar", ""},
                     {"txtCodPostDesc", "4700-312"},
                     {"lblCodPostDesc", "BRAGA"},
                     {"txtPaisDesc", "PT"},
                     {"lblPaisDesc", "Portugal"},
                     {"txtHoraDesc", "09:00"},
                     {"txtDataConv", ""},
                     {"txtDataCtb", ""},
                     {"txtDataVenc", ""},
                     {"txtOperNew", "ana"},
                     {"txtOperacaoNew", "Importação"},
                     {"lblDocStatus", ""}});
    // The expected date passes through the same conversions as a stored one, so the test follows
    // the regional date format instead of spelling it out.
    EXPECT_EQ(texto(info, "txtDataDesc"), automation::CStr(automation::CDate(automation::Variant(year() + "-02-14"))));
    const auto* obs = info.findChild<QPlainTextEdit*>("txtDocObs");
    // The carriage return and line feed must count as a single break: two blocks, not three with
    // an empty one between them.
    EXPECT_EQ(obs->document()->blockCount(), 2);
    EXPECT_EQ(obs->toPlainText().toStdString(), "Origem: DI 1/7\nEntregar de manhã");

    // The kind of third party is part of the address's key: a supplier of the same code has its own.
    executar("INSERT INTO MORADAS (TPTERC, TERCEIRO, TPMORADA, MORADA) VALUES (1, 'C001', 'OBRA', 'Morada do fornecedor')");
    executar("UPDATE DOCGCCAB SET TPTERC=1 WHERE TPDOC='ENC' AND NNUMDOC=1 AND ANO=" + year());
    // The header is queried again so that it carries the new TPTERC; the address is then looked up
    // under type 1 instead of the customer's.
    info.rsCabecalho = DalComandos::HlpDb_DocGcCab(chave("ENC", 1));
    info.RefreshPaintManager();
    EXPECT_EQ(texto(info, "lblOndEntMerc"), "Morada do fornecedor");
}

TEST_F(PaginasTest, AnEmptyHeaderLeavesEachPageAsItWas) {
    ucViewDocumento documento;
    ucViewInfoDocumento info;
    mostrarDocumento(documento, chave("ENC", 1));
    info.rsCabecalho = documento.rsCabecalho;
    info.RefreshPaintManager();
    // No document has the number 999, so this recordset exists but has no rows. The pages must
    // keep the document they already show instead of clearing themselves.
    const auto nenhum = DalComandos::HlpDb_DocGcCab(chave("ENC", 999));
    documento.rsCabecalho = nenhum;
    info.rsCabecalho = nenhum;
    documento.RefreshPaintManager();
    info.RefreshPaintManager();
    EXPECT_EQ(texto(documento, "txtTerceiro"), "C001");
    EXPECT_EQ(documento.grelha().records().count(), 4);
    EXPECT_EQ(texto(info, "txtModoExpedicao"), "VIAT");
    // A null recordset is treated like an empty one here. The header extension page differs: it
    // clears its field.
    info.rsCabecalho = nullptr;
    info.RefreshPaintManager();
    EXPECT_EQ(texto(info, "txtModoExpedicao"), "VIAT");
}

TEST_F(PaginasTest, TheLinesGridColumns) {
    struct Coluna {
        const char* titulo;
        int largura;
        bool visivel;
        Alignment celula;
        Alignment cabecalho;
    };
    constexpr auto E = Alignment::Left, C = Alignment::Center, D = Alignment::Right;
    // The position in this table is both the column's place and its item index, which the other
    // tests use to address cells. The first 14 columns come with any document and the other 15
    // only with extension rows. Captions repeat, as with Acabamento, hidden at 14 and shown at 15,
    // so a caption does not identify a column.
    const std::vector<Coluna> esperadas = {
        {"Tipo Id", 40, false, E, E},        {"Tipo", 40, false, E, E},         {"Artigo ou Descritor", 90, true, E, E},
        {"Arm.", 40, true, C, C},            {"Unidade", 40, true, C, C},       {"Data Entrada", 80, true, C, C},
        {"Descrição", 120, true, E, E},      {"Quantidade", 50, true, D, E},    {"Preço", 50, true, D, D},
        {"Desc.", 20, true, D, D},           {"IVA", 15, true, D, D},           {"Stock", 40, false, D, D},
        {"Anulada", 40, false, D, D},        {"Valor Linha", 40, true, D, D},   {"Acabamento", 40, false, E, E},
        {"Acabamento", 40, true, E, E},      {"Categoria", 40, true, E, E},     {"Categoria", 40, false, E, E},
        {"Alteração", 40, false, E, E},      {"Alteração", 40, true, E, E},     {"Observações PT", 40, true, E, E},
        {"Observações Idioma", 40, true, E, E}, {"Data Entrega", 40, true, E, E}, {"Colis", 40, true, E, E},
        {"Volume", 40, true, E, E},          {"Tratamento", 40, false, E, E},   {"Tratamento", 40, true, E, E},
        {"Contra Marca", 40, true, E, E},    {"Instrastat", 40, true, E, E}};
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("ENC", 1));
    auto& g = pagina.grelha();
    ASSERT_EQ(g.columns().count(), 29);
    for (int i = 0; i < 29; ++i) {
        const auto& col = g.columns().at(i);
        const auto& e = esperadas[static_cast<std::size_t>(i)];
        EXPECT_EQ(col.itemIndex(), i);
        EXPECT_EQ(col.caption(), e.titulo) << i;
        EXPECT_EQ(col.width(), e.largura) << i;
        EXPECT_EQ(col.visible(), e.visivel) << i;
        EXPECT_EQ(col.alignment(), e.celula) << i;
        EXPECT_EQ(col.headerAlignment(), e.cabecalho) << i;
        EXPECT_TRUE(col.resizable()) << i;
    }
    EXPECT_EQ(g.paintManager().noItemsText(), "Documento sem linhas!");

    // A purchase document has no extension recordset, nor do sales lines without extension rows.
    mostrarDocumento(pagina, chave("ECF", 1), false);
    EXPECT_EQ(g.columns().count(), 14);
    // The page is reused on purpose. This document's extension query finds no rows and it has no
    // lines either, so the grid must drop the earlier records as well as stay at 14 columns.
    mostrarDocumento(pagina, chave("ENC", 9));
    EXPECT_EQ(g.columns().count(), 14);
    EXPECT_EQ(g.records().count(), 0);
    EXPECT_EQ(g.rows().count(), 0);
}

TEST_F(PaginasTest, TheLineValuesAndTheirPatterns) {
    executar("UPDATE DOCGCLIN SET TPLINHA=7, IVA=23, VALOR=1540, ARMAZEM='A1', UNIDADE='UN' "
             "WHERE TPDOCUM='ENC' AND NNUMDOC=3 AND NUMLINHA=2 AND ANO=" + year());
    executar("UPDATE DOCGCLIN SET VALOR=NULL, QUANT=NULL, TPLINHA=NULL WHERE TPDOCUM='ENC' AND NNUMDOC=3 AND NUMLINHA=3 AND ANO=" + year());
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("ENC", 3));
    auto& g = pagina.grelha();
    // Items are the column positions of the lines grid: 7 is the quantity, 10 the tax rate and 13
    // the line value. IVA 23 becomes "23%" and 0 stays visible as "0%", while a null quantity or
    // value leaves the cell empty.
    struct Caso {
        int registo;
        int item;
        const char* texto;
    } casos[] = {
        {0, 0, "1"},          {0, 1, "Movimento"},  {0, 2, "CX-POR-A60"}, {0, 7, "2,00"},      {0, 8, "1.450,00"},
        {0, 9, ""},           {0, 10, "0%"},        {0, 11, ""},          {0, 12, "0"},        {0, 13, "2.900,00"},
        {1, 1, "Desconhecido"}, {1, 3, "A1"},       {1, 4, "UN"},         {1, 10, "23%"},      {1, 13, "1.540,00"},
        {2, 1, "Desconhecido"}, {2, 7, ""},         {2, 9, ""},           {2, 13, ""},         {2, 8, "68,00"},
    };
    for (const auto& c : casos) EXPECT_EQ(celula(g, c.registo, c.item), c.texto) << c.registo << "/" << c.item;
    // Values taken as stored keep their type.
    EXPECT_TRUE(g.records().at(0).item(0).value().isNumber());
    EXPECT_EQ(celula(g, 0, 5), automation::CStr(automation::CDate(automation::Variant(year() + "-03-20"))));

    // A quantity of 0 and a text line.
    mostrarDocumento(pagina, chave("ENC", 1));
    // A quantity of 0 shows as an empty cell, just like a null one, whereas a tax rate of 0 is
    // written out.
    EXPECT_EQ(celula(g, 3, 7), "");
    EXPECT_EQ(celula(g, 1, 1), "Informativo");
    EXPECT_EQ(celula(g, 1, 6), "Medidas conforme levantamento em obra");
}

TEST_F(PaginasTest, ExtensionValuesPerLine) {
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("ENC", 1));
    auto& g = pagina.grelha();
    // In ORDENACA order: line 1, the text line 4 (no extension row), lines 2 and 3.
    ASSERT_EQ(g.records().count(), 4);
    // A line with an extension row gets 14 + 15 = 29 items. One without stops at 14, although the
    // grid has all 29 columns.
    EXPECT_EQ(g.records().at(0).itemCount(), 29);
    EXPECT_EQ(g.records().at(1).itemCount(), 14);
    EXPECT_EQ(celula(g, 1, 20), "<no item>");
    struct Caso {
        int item;
        const char* texto;
    } casos[] = {{14, "2"}, {16, "STD"}, {17, ""}, {18, "1"}, {19, ""}, {23, "1"}, {24, "0,35"}, {25, "3"},
                 {27, "Obra Rua das Flores, 12 - Braga"}};
    for (const auto& c : casos) EXPECT_EQ(celula(g, 0, c.item), c.texto) << c.item;
    EXPECT_EQ(celula(g, 0, 22), automation::CStr(automation::CDate(automation::Variant(year() + "-02-14"))));
    EXPECT_EQ(celula(g, 2, 14), "0");
}

TEST_F(PaginasTest, ALineWithoutANumberShowsNoExtensionAndTheFillGoesOn) {
    const auto c = chave("ENC", 1);
    ucViewDocumento pagina;
    pagina.rsCabecalho = DalComandos::HlpDb_DocGcCab(c);
    pagina.rsLinhas = run("SELECT TPLINHA, ARTIGO, ARMAZEM, UNIDADE, DATA, DESCR, QUANT, PRUNIT, TXDESC, IVA, LINANU, "
                          "VALOR, CASE WHEN NUMLINHA=1 THEN NULL ELSE NUMLINHA END AS NUMLINHA FROM DOCGCLIN "
                          "WHERE TPDOCUM='ENC' AND SERIE='1' AND NNUMDOC=1 AND ANO=" + year() + " ORDER BY ORDENACA");
    pagina.rsLinhasExtensao = DalComandos::HlpDb_DocGcLinExt("U_ZUL_VNDLIN", c);
    pagina.RefreshPaintManager();
    auto& g = pagina.grelha();
    ASSERT_EQ(g.records().count(), 4);
    EXPECT_EQ(g.records().at(0).itemCount(), 14);
    // The third record is still complete, so the line without a number cost only its own extension
    // items.
    EXPECT_EQ(g.records().at(2).itemCount(), 29);
    // The extension recordset must come back without a filter, otherwise whoever reads it next
    // would see only part of its rows.
    EXPECT_EQ(pagina.rsLinhasExtensao->filter(), "");
    EXPECT_TRUE(caixas().empty());
}

TEST_F(PaginasTest, ASecondRefreshShowsTheSameLines) {
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("ENC", 2));
    ASSERT_EQ(pagina.grelha().records().count(), 3);
    // The recordsets have already been read once. Appending would give 6 records and reading on
    // from the end would give 0, so the refresh has to empty the grid and start again from the
    // first row.
    pagina.RefreshPaintManager();
    EXPECT_EQ(pagina.grelha().records().count(), 3);
    EXPECT_EQ(celula(pagina.grelha(), 0, 2), "CX-JAN-C70");
}

TEST_F(PaginasTest, CancelledLinesAreDrawnInRed) {
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("DI", 1), false);
    auto& g = pagina.grelha();
    ASSERT_EQ(g.rows().count(), 4);
    for (int i = 0; i < g.rows().count(); ++i) {
        // Item 12 belongs to the hidden column Anulada; hiding a column does not remove its value
        // from the record.
        const bool anulada = automation::CLng(g.rows().at(i).record()->item(12).value()) != 0;
        // Colours keep red in the lowest byte, so 255 is pure red; -1 is what a line that is not
        // cancelled reports.
        EXPECT_EQ(g.metrics(g.rows().at(i), 2).foreColor, anulada ? 255 : -1) << i;
    }
    // Makes sure the document has a cancelled line; without one the loop above would pass and
    // prove nothing about red.
    EXPECT_EQ(celula(g, 3, 12), "1");
}

TEST_F(PaginasTest, TheLayoutTravelsAsText) {
    ucViewDocumento pagina;
    mostrarDocumento(pagina, chave("ENC", 1));
    auto& g = pagina.grelha();
    const std::string inicial = pagina.Settings();
    g.columns().at(6).setVisible(false);
    g.columns().at(2).setWidth(150);
    const std::string alterado = pagina.Settings();
    EXPECT_NE(alterado, inicial);
    // A refresh rebuilds the columns with their starting layout, so a saved layout has to be
    // applied after the refresh, not before it.
    pagina.RefreshPaintManager();
    EXPECT_TRUE(g.columns().at(6).visible());
    // An empty text, plain words and an entry for column 99, which the grid of 29 columns lacks.
    // Each must leave the layout untouched and raise nothing.
    for (const char* nada : {"", "nada disto", "L1|99:40"}) {
        pagina.setSettings(nada);
        EXPECT_EQ(pagina.Settings(), inicial) << nada;
    }
    // One text brings back both the hidden column and the changed width; reading it again must
    // give the same text.
    pagina.setSettings(alterado);
    EXPECT_FALSE(g.columns().at(6).visible());
    EXPECT_EQ(pagina.Settings(), alterado);
}

TEST_F(PaginasTest, TheColumnChooserListsTheHiddenColumns) {
    QWidget janela;
    // The window is the page's parent and deletes it, so the test does not.
    auto* pagina = new ucViewDocumento(&janela);
    mostrarDocumento(*pagina, chave("ENC", 1));
    pagina->SelecionarColunas();
    auto* seletor = pagina->seletor();
    ASSERT_NE(seletor, nullptr);
    EXPECT_TRUE(seletor->isVisible());
    EXPECT_EQ(seletor->windowTitle().toStdString(), "Seleção de Campos");
    EXPECT_TRUE(seletor->windowFlags() & Qt::Tool);
    // Equal minimum and maximum sizes mean that the user cannot resize the chooser.
    EXPECT_EQ(seletor->minimumSize(), seletor->maximumSize());
    EXPECT_EQ(seletor->wndFieldChooser().grid(), &pagina->grelha());
    // These are the columns marked as not visible in the table of the columns test, so a change to
    // that table has to be repeated here.
    EXPECT_EQ(seletor->wndFieldChooser().listedColumns(), (std::vector<int>{0, 1, 11, 12, 14, 17, 18, 25}));
    // The open chooser follows the grid: column 2 joins the list in column order, between 1 and
    // 11, without another call to SelecionarColunas.
    pagina->grelha().columns().at(2).setVisible(false);
    EXPECT_EQ(seletor->wndFieldChooser().listedColumns(), (std::vector<int>{0, 1, 2, 11, 12, 14, 17, 18, 25}));

    pagina->SelecionarColunas();
    EXPECT_EQ(pagina->seletor(), seletor);
    // Asking again must bring back the open chooser, not add a second one to the same window.
    EXPECT_EQ(janela.findChildren<QWidget*>("frmFieldChooser").size(), 1);

    seletor->close();
    // The closed chooser is deleted through a posted event. The test runs no event loop, so that
    // event is sent by hand; after it the old pointer must not be used, and the page must report
    // no chooser.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pagina->seletor(), nullptr);
    pagina->SelecionarColunas();
    ASSERT_NE(pagina->seletor(), nullptr);
    EXPECT_TRUE(pagina->seletor()->isVisible());
}

TEST_F(PaginasTest, TheHeaderExtensionPage) {
    ucViewCabExtensao pagina;
    pagina.rsCabecalhoExtensao = DalComandos::HlpDb_DocGcCabExt("U_ZUL_VNDCAB", chave("ENC", 1));
    pagina.RefreshPaintManager();
    EXPECT_EQ(texto(pagina, "txtContramarca"), "Obra Rua das Flores, 12 - Braga");
    pagina.rsCabecalhoExtensao = DalComandos::HlpDb_DocGcCabExt("U_ZUL_VNDCAB", chave("ENC", 11));
    pagina.RefreshPaintManager();
    EXPECT_EQ(texto(pagina, "txtContramarca"), "");
    // The field is filled again first: it is already empty after document 11, so clearing it with
    // a null recordset would otherwise prove nothing.
    pagina.rsCabecalhoExtensao = DalComandos::HlpDb_DocGcCabExt("U_ZUL_VNDCAB", chave("ENC", 1));
    pagina.RefreshPaintManager();
    pagina.rsCabecalhoExtensao = nullptr;
    pagina.RefreshPaintManager();
    EXPECT_EQ(texto(pagina, "txtContramarca"), "");
    // A table without the column raises to the viewer.
    pagina.rsCabecalhoExtensao = DalComandos::HlpDb_DocGcCab(chave("ENC", 1));
    EXPECT_THROW(pagina.RefreshPaintManager(), automation::ComError);
}

}  // namespace
}  // namespace lumarck
