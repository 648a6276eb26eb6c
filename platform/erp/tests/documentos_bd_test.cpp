/*
 * Checks loading and saving of documents against a real demo company database, created afresh for
 * every test in a temporary folder. A typical test loads a document by its key, changes its
 * fields, saves it and loads it again to compare. Some look past the document at the tables
 * themselves, or at the SQL sent, to prove what a save leaves alone. The expected articles,
 * numbers and texts are those of the demo company's data.
 */
#include "erp/documentos_bd.h"

#include <ado/connection.h>
#include <ado/recordset.h>
#include <ado/trace.h>
#include <automation/com_error.h>
#include <automation/convert.h>
#include <demo/company.h>
#include <gtest/gtest.h>
#include <testsupport/temp_dir.h>

#include "erp/empresa.h"
#include "erp/erros.h"

namespace {

using automation::Variant;

int16_t anoCorrente() { return static_cast<int16_t>(automation::Year(automation::today())); }

// The number comes before the series here so that the series can default to "1"; the key itself
// takes type, series, number and year. The year is the current one, which the demo documents
// carry.
erp::ChaveDocumento chave(std::string tipo, int32_t numero, std::string serie = "1") {
    return {std::move(tipo), std::move(serie), numero, anoCorrente()};
}

class DocumentosBd : public ::testing::Test {
protected:
    void SetUp() override {
        const auto files = demo::createCompany(pasta_.path(), "DEMO");
        ligacao_ = erp::abrirBaseDadosEmpresa(files.settings);
    }

    // First column of the first row, or an Empty variant when the query finds no row. It reads the
    // table directly, so a check does not depend on the loading code under test.
    Variant valor(const std::string& sql) {
        auto rs = ligacao_->execute(sql);
        return rs->eof() ? Variant() : rs->field(std::size_t(0))->value();
    }

    // Declared before the connection, so it is destroyed after it: the fixture lets go of the
    // database before the folder is removed.
    testsupport::TempDir pasta_;
    std::shared_ptr<ado::Connection> ligacao_;
};

TEST_F(DocumentosBd, CarregaCabecalhoPorChave) {
    const auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 1));
    const auto& cab = d->cab();
    EXPECT_EQ("ENC", cab.TipoDocumento);
    EXPECT_EQ(1, cab.NossoNoDocumento);
    EXPECT_EQ("C001", cab.Terceiro);
    ASSERT_TRUE(cab.Data.has_value());
    EXPECT_EQ(automation::makeDate(anoCorrente(), 1, 10), *cab.Data);
    EXPECT_EQ("Rua das Flores, 12", cab.MoradaDescarga);
    EXPECT_EQ("4700-312", cab.CodigoPostalDescarga);
    ASSERT_TRUE(cab.DataCarga.has_value());
    EXPECT_FALSE(d->IsDocumentoCertificacao());
    // After a load the stored key equals the header's key; saving later refuses a document where
    // the two differ.
    EXPECT_EQ(d->cab().chave(), d->chaveGravada());
}

TEST_F(DocumentosBd, SerieComPlica) {
    // The quote in the series must reach the query as part of the value and not end the SQL text.
    const auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 1, "D'1"));
    ASSERT_EQ(1, d->linhas().Count());
    EXPECT_EQ("CX-POR-A60", d->linhas().Item(1)->Artigo);
}

TEST_F(DocumentosBd, LinhasVivasPelaOrdemComCaracteristicas) {
    const auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 1));
    ASSERT_EQ(4, d->linhas().Count());
    // Position and line number differ: the second position holds line number 4.
    const int32_t numeros[] = {1, 4, 2, 3};  // by ORDENACA
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(numeros[i - 1], d->linhas().Item(i)->NumeroDaLinha);
    const auto& primeira = *d->linhas().Item(1);
    EXPECT_EQ("CX-JAN-A45", primeira.Artigo);
    EXPECT_EQ(4.0, primeira.Quantidade);
    EXPECT_TRUE(primeira.temCaracteristicas);
    EXPECT_EQ(2, primeira.caracteristicas.acabamento);
    EXPECT_EQ("STD", primeira.caracteristicas.categoria);
    EXPECT_EQ(0.35, primeira.caracteristicas.volume);
    EXPECT_EQ(3, primeira.caracteristicas.tratamento);
    const auto& texto = *d->linhas().Item(2);
    EXPECT_EQ(4, texto.TipoDeLinha);
    EXPECT_FALSE(texto.temCaracteristicas);
    EXPECT_EQ("Medidas conforme levantamento em obra", texto.Descricao);
}

TEST_F(DocumentosBd, LinhaAnuladaFicaDeForaMasContaNaNumeracao) {
    const auto d = erp::carregarDocumento(*ligacao_, chave("DI", 1));
    ASSERT_EQ(3, d->linhas().Count());
    for (const auto& l : d->linhas().itens()) EXPECT_NE("FE-PUX-INOX", l->Artigo);
    // Three lines are loaded but the highest number is 4, so the next line added does not reuse
    // the cancelled line's number.
    EXPECT_EQ(4, d->ultimoNumeroLinha());
}

TEST_F(DocumentosBd, TiposDeFaturacaoSaoDeCertificacao) {
    EXPECT_TRUE(erp::carregarDocumento(*ligacao_, chave("FAC", 1))->IsDocumentoCertificacao());
    EXPECT_FALSE(erp::carregarDocumento(*ligacao_, chave("DI", 1))->IsDocumentoCertificacao());
}

TEST_F(DocumentosBd, DocumentoInexistente) {
    try {
        erp::carregarDocumento(*ligacao_, chave("ENC", 999));
        FAIL();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(erp::errDocumentoInexistente, e.number());
        // Matched only up to the dash after the number, so the check does not depend on the
        // current year.
        EXPECT_NE(std::string::npos, e.description().find("ENC-1-999-"));
    }
}

TEST_F(DocumentosBd, GravaCabecalhoLinhasECaracteristicas) {
    auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 1));
    d->cab().Observacoes = "Entregar à tarde";
    auto& linha = *d->linhas().Item(1);
    linha.Artigo = "CX-JAN-C70";
    linha.caracteristicas.acabamento = 5;
    linha.caracteristicas.obsPt = "Puxador à esquerda";
    // The characteristics are plain fields, so changing them marks nothing; this flag is what asks
    // the save to write them.
    linha.caracteristicasAlteradas = true;
    auto texto = d->linhas().Item(2);  // a line without characteristics gets its row when they change
    texto->caracteristicas.categoria = "PREM";
    texto->caracteristicasAlteradas = true;
    auto nova = std::make_shared<erp::LinhaDocumentoErp>();
    nova->Artigo = "VD-TMP-10";
    nova->Quantidade = 2;
    nova->caracteristicas.tratamento = 5;
    nova->caracteristicasAlteradas = true;
    // The stored lines go up to number 4, so this one becomes 5, and it is also last in order.
    d->adicionaLinha(nova);
    erp::gravarDocumento(*ligacao_, *d);

    const auto lido = erp::carregarDocumento(*ligacao_, chave("ENC", 1));
    EXPECT_EQ("Entregar à tarde", lido->cab().Observacoes);
    ASSERT_EQ(5, lido->linhas().Count());
    EXPECT_EQ("CX-JAN-C70", lido->linhas().Item(1)->Artigo);
    // Compares all characteristics at once with those still held by the line that was saved.
    EXPECT_EQ(linha.caracteristicas, lido->linhas().Item(1)->caracteristicas);
    EXPECT_EQ("PREM", lido->linhas().Item(2)->caracteristicas.categoria);
    EXPECT_TRUE(lido->linhas().Item(2)->temCaracteristicas);
    const auto& ultima = *lido->linhas().Item(5);
    EXPECT_EQ(5, ultima.NumeroDaLinha);
    EXPECT_EQ("VD-TMP-10", ultima.Artigo);
    EXPECT_EQ(5, ultima.caracteristicas.tratamento);
    // Saving clears the flag on the object in memory too, so another save does not take the
    // characteristics as changed again.
    EXPECT_FALSE(d->linhas().Item(5)->caracteristicasAlteradas);
}

TEST_F(DocumentosBd, LinhaSemAlteracaoDeCaracteristicasNaoTocaNaExtensao) {
    // Set straight in the table, behind the document's back, to show afterwards whether the save
    // left the row as it was.
    ligacao_->execute("UPDATE U_ZUL_VNDLIN SET CONTRAMARCA = N'CM-9' WHERE TPDOCUM = N'ENC' AND NNUMDOC = 1");
    auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 1));
    // Only a field of the line itself changes and caracteristicasAlteradas stays unset, so the
    // extension table should see no write.
    d->linhas().Item(1)->Quantidade = 9;
    erp::gravarDocumento(*ligacao_, *d);
    EXPECT_EQ(Variant(int32_t(0)),
              Variant(automation::CLng(
                  valor("SELECT COUNT(*) FROM U_ZUL_VNDLIN WHERE TPDOCUM = N'ENC' AND NNUMDOC = 1 "
                        "AND NUMLINHA = 4"))));
    EXPECT_EQ("CM-9",
              automation::CStr(valor("SELECT CONTRAMARCA FROM U_ZUL_VNDLIN WHERE TPDOCUM = N'ENC' AND "
                                     "NNUMDOC = 1 AND NUMLINHA = 1")));
}

TEST_F(DocumentosBd, SoSeGravaOQueMudouENullsFicam) {
    // ENC 3 line 3 has no discount rate (NULL).
    std::vector<std::string> enviados;
    // The hook sees every statement sent and writes into a local vector by reference, so the
    // previous hook has to be put back before the test ends.
    auto anterior = ado::setTraceHook([&](std::string_view sql) { enviados.emplace_back(sql); });
    auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 3));
    // Drops the queries of the load, leaving only what the save sends.
    enviados.clear();
    erp::gravarDocumento(*ligacao_, *d);
    // With nothing changed, the save still opens and commits a transaction but sends no UPDATE.
    EXPECT_EQ((std::vector<std::string>{"BEGIN TRANSACTION", "COMMIT TRANSACTION"}), enviados);
    d->linhas().Item(3)->Quantidade = 5;
    enviados.clear();
    erp::gravarDocumento(*ligacao_, *d);
    ado::setTraceHook(anterior);
    // Begin, one UPDATE, commit: the statement of interest is at index 1. It sets the changed
    // column alone and finds the line by the full document key plus its number.
    ASSERT_EQ(3u, enviados.size());
    EXPECT_EQ(
        "UPDATE DOCGCLIN SET QUANT = 5 WHERE TPDOCUM = N'ENC' AND SERIE = N'1' AND NNUMDOC = 3 AND ANO = " +
            std::to_string(anoCorrente()) + " AND NUMLINHA = 3",
        enviados[1]);
    // The rate was not part of the UPDATE, so its NULL has not turned into a zero.
    EXPECT_TRUE(valor("SELECT TXDESC FROM DOCGCLIN WHERE TPDOCUM = N'ENC' AND NNUMDOC = 3 AND NUMLINHA = 3")
                    .isNull());
}

TEST_F(DocumentosBd, GravacaoETudoOuNada) {
    auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 2));
    d->cab().Observacoes = "não deve ficar";
    d->linhas().Item(1)->Artigo = "XX";
    // A line that claims to be new under the number of a stored one makes the insert fail.
    auto repetida = std::make_shared<erp::LinhaDocumentoErp>();
    d->adicionaLinha(repetida);
    // Set after adicionaLinha, which gives the line a number of its own and would overwrite this
    // one. Number 2 already belongs to a stored line.
    repetida->NumeroDaLinha = 2;
    EXPECT_THROW(erp::gravarDocumento(*ligacao_, *d), automation::ComError);
    const auto lido = erp::carregarDocumento(*ligacao_, chave("ENC", 2));
    EXPECT_EQ("Entregar de manhã", lido->cab().Observacoes);
    EXPECT_EQ("CX-JAN-C70", lido->linhas().Item(1)->Artigo);
    EXPECT_EQ(3, lido->linhas().Count());
    // The connection is usable again afterwards.
    lido->cab().Observacoes = "segunda tentativa";
    erp::gravarDocumento(*ligacao_, *lido);
    EXPECT_EQ("segunda tentativa", erp::carregarDocumento(*ligacao_, chave("ENC", 2))->cab().Observacoes);
}

TEST_F(DocumentosBd, ChaveDeDocumentoGravadoNaoMuda) {
    auto d = erp::carregarDocumento(*ligacao_, chave("ENC", 2));
    // The header now says 3 while the document was loaded as 2. Saving must refuse, or it would
    // write over another document's rows.
    d->cab().NossoNoDocumento = 3;
    try {
        erp::gravarDocumento(*ligacao_, *d);
        FAIL();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(erp::errChaveAlterada, e.number());
    }
    // A document that was neither loaded nor marked as saved has no stored key, and saving it is
    // refused as well.
    erp::DocumentoErp novo;
    EXPECT_THROW(erp::gravarDocumento(*ligacao_, novo), automation::ComError);
}

}  // namespace
