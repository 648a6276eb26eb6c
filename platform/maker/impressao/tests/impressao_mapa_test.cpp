// The report printer on a demo company of its own: which print record it takes, what it reads
// of the document and the PDF that the default printer becomes.
#include "impressao/impressao_mapa.h"

#include <ado/connection.h>
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/registry.h>
#include <demo/company.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documento_impresso.h"
#include "forms/application.h"
#include "reports/output.h"
#include "testsupport/temp_dir.h"

namespace maker {
namespace {

namespace fs = std::filesystem;
using automation::ComError;
using automation::Variant;

// Runs a shell command and returns what it wrote to standard output. The exit status is dropped,
// so a tool that is missing or fails shows up only as empty or short text, on which the callers'
// text expectations then fail.
std::string executar(const std::string& comando) {
    std::string out;
    // pclose is the deleter, so the pipe is closed on every way out; unique_ptr does not call it
    // for the null of a failed popen.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(comando.c_str(), "r"), pclose);
    if (!pipe) return out;
    // fread returns 0 at the end of the output and that ends the loop; only the n bytes just read
    // are appended, so a short last block brings no leftovers of the one before.
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

// The -layout option keeps the columns of the page side by side and "-" sends the text to standard
// output. pdftotext ends each page with a form feed, on which the test of the long document
// relies.
std::string textoDoPdf(const fs::path& pdf) {
    return executar("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

// The current local year, used both for the print records and for the expected dates, so that no
// test is tied to one year. tm_year counts from 1900: 126 gives "2026".
std::string esteAno() {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    return std::to_string(local.tm_year + 1900);
}

// Takes every entry of the folder, whatever its extension and in no set order. A folder that does
// not exist gives an empty list, so the failure test can ask even when nothing was printed.
std::vector<fs::path> pdfs(const fs::path& pasta) {
    std::vector<fs::path> ficheiros;
    if (fs::exists(pasta))
        for (const auto& e : fs::directory_iterator(pasta)) ficheiros.push_back(e.path());
    return ficheiros;
}

// Gives each test a temporary folder with its own demo company, an open connection for adding
// print records, and a list of the renders that took place. The tests add a record with registar,
// print with impressora, then compare the render records with the PDFs in the folder.
class Impressora : public ::testing::Test {
protected:
    void SetUp() override {
        forms::ensureApplication();
        // The variable belongs to the whole process, so TearDown removes it again; otherwise later
        // tests would inherit a folder that is already gone.
        setenv("LUMARCK_PRINT_DIR", (dir / "print").c_str(), 1);
        files = demo::createCompany(dir / "empresa", demo::kDemoCode);
        // With "(sqlite)" as the server, the catalog is the path of the database file, so the
        // company must have been created before this line.
        ligacao->open("Provider=SQLOLEDB;Data Source=(sqlite);Initial Catalog=" + files.database.string());
        observacao =
            reports::observeRenders([this](const reports::RenderRecord& r) { impressos.push_back(r); });
    }
    void TearDown() override {
        ligacao->close();
        unsetenv("LUMARCK_PRINT_DIR");
    }

    // Adds a print record for internal document "DI", series 1, of this year. The key is given by
    // the caller because the highest one decides what is printed, and the default via of 3 prints
    // as "Triplicado". The user goes into the SQL unescaped, so it must hold no apostrophe.
    void registar(int chave, const std::string& utilizador, int numero, int via = 3) {
        ligacao->execute(
            "INSERT INTO IMPRESSA (CHAVE, UTILIZ, TPDOC, ANO, SERIE, NUMDOC, NUMVIA, CERT) VALUES (" +
            std::to_string(chave) + ", '" + utilizador + "', 'DI', " + esteAno() + ", '1', " +
            std::to_string(numero) + ", " + std::to_string(via) + ", '')");
    }

    // A printer set up as the extension sets it.
    std::shared_ptr<ImpressaoMapa> impressora(const std::string& mapa = "PeltaDocInterno.rpt") {
        // Everything is set to values that print, so a test changes just the one property it is
        // about.
        auto objeto = std::make_shared<ImpressaoMapa>();
        objeto->DestinoImpressao(kDestinoImpressora);
        objeto->NomeServidor("(sqlite)");
        objeto->NomeBaseDados(files.database.string());
        objeto->NomeUtilizador("demo");
        objeto->PalavraPasse("segredo");
        objeto->NomeMapa(mapa);
        // The fields are separated by bars and read by position: the second, "copi", is the user
        // whose record is looked up, and the third is the certification text printed on the
        // document.
        objeto->ParametrosImpressao("2|copi|Processado por programa certificado nº 2649/AT - Sage|-1|");
        return objeto;
    }

    // Prints and hands back the error that must come of it, so the caller can check number, source
    // and description. When nothing is thrown the failure is noted without stopping the test, and
    // a blank error with number 0 is returned. Exceptions of other types pass through.
    static ComError erroDe(ImpressaoMapa& objeto) {
        Variant resultado;
        try {
            objeto.Imprime(resultado);
        } catch (const ComError& e) {
            return e;
        }
        ADD_FAILURE() << "no error";
        return ComError(0, "", "");
    }

    // Members are destroyed in reverse order: the observer goes before the vector its callback
    // fills, and the folder goes last, after the connection to the database inside it.
    testsupport::TempDir dir{"impressao"};
    demo::CompanyFiles files;
    std::shared_ptr<ado::Connection> ligacao = ado::Connection::create();
    std::vector<reports::RenderRecord> impressos;
    automation::Connection observacao;
};

TEST(ImpressaoMapaClasse, OffersTheInterfaceUnderItsClassIdentifierWithItsMembersLateBound) {
    // Created through the registry and not with make_shared, so the registration is tested along
    // with the class.
    const auto objeto = automation::createObject(kImpressaoMapaClsid);
    EXPECT_NE(dynamic_cast<ImpressaoMapaInterface*>(objeto.get()), nullptr);
    EXPECT_EQ(objeto->typeName(), "ImpressaoMapa");
    // Compared as an ordered list: moving a member in the interface fails here even if all the
    // names are still present.
    const std::vector<std::string_view> ordem(ImpressaoMapaInterface::kMembros.begin(),
                                              ImpressaoMapaInterface::kMembros.end());
    EXPECT_EQ(ordem, (std::vector<std::string_view>{"NomeMapa", "DestinoImpressao", "NomeServidor",
                                                    "NomeUtilizador", "NomeBaseDados", "PalavraPasse",
                                                    "ParametrosImpressao", "Imprime"}));
    for (const auto membro : ImpressaoMapaInterface::kMembros) {
        SCOPED_TRACE(std::string(membro));
        EXPECT_TRUE(ImpressaoMapa::members().has(membro));
    }
}

TEST(ImpressaoMapaTextos, ParameterFieldsViaNamesAndLogOn) {
    const struct {
        std::string texto, utilizador, certificacao;
    } parametros[] = {{"2|copi|Processado por programa certificado nº 2649/AT - Sage|-1|", "copi",
                       "Processado por programa certificado nº 2649/AT - Sage"},
                      {"2|copi", "copi", ""},
                      {"|ana|x|", "ana", "x"}};
    // Position alone counts: in "|ana|x|" the first field is empty, yet "ana" is still the user.
    // Fields missing after the user leave the certification text empty.
    for (const auto& p : parametros) {
        SCOPED_TRACE(p.texto);
        const auto lidos = impressao::lerParametros(p.texto);
        EXPECT_EQ(lidos.utilizador, p.utilizador);
        EXPECT_EQ(lidos.certificacao, p.certificacao);
    }
    // The user is required. The first two texts have no second field and the third has an empty
    // one; all three must raise an error.
    for (const std::string sem : {"", "2", "2||cert|-1|"}) {
        SCOPED_TRACE(sem);
        EXPECT_THROW(impressao::lerParametros(sem), ComError);
    }

    const std::pair<std::int16_t, std::string> vias[] = {
        {0, ""}, {1, "Original"}, {2, "Duplicado"}, {3, "Triplicado"}, {4, "4.ª via"}};
    for (const auto& [via, nome] : vias) EXPECT_EQ(impressao::nomeDaVia(via), nome) << via;

    // Values with a semicolon or an apostrophe are put in double quotes, plain ones stay bare;
    // without the quotes, "BD;X" would end the catalog at "BD".
    EXPECT_EQ(impressao::textoLigacao("srv", "BD;X", "sa", "p'w"),
              "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=\"BD;X\";User ID=sa;Password=\"p'w\"");
    // With no user and no password, the log-on switches to integrated security.
    EXPECT_EQ(impressao::textoLigacao("srv", "BD", "", ""),
              "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=BD;Integrated Security=SSPI");
    // The apostrophe is doubled inside the literal, so o'k becomes N'o''k'. TOP 1 with the
    // descending order picks the highest key.
    EXPECT_EQ(
        impressao::sqlUltimoRegisto("o'k"),
        "SELECT TOP 1 CHAVE, TPDOC, ANO, SERIE, NUMDOC, NUMVIA FROM IMPRESSA WHERE UTILIZ = N'o''k' ORDER BY "
        "CHAVE DESC");
    // The series comes from the record and is escaped in the same way, while number and year go in
    // as plain numbers.
    EXPECT_NE(impressao::sqlCabecalho({0, "DI", 2026, "D'1", 7, 3})
                  .find("SERIE = N'D''1' AND NNUMDOC = 7 AND ANO = 2026"),
              std::string::npos);
}

TEST_F(Impressora, PrintsTheDocumentOfTheUsersRecordWithTheHighestKey) {
    registar(200, "copi", 4);
    // The record that must win. It is stored as "Copi" while the printer asks for "copi", so case
    // must not matter; key 500 beats 200, and 900 is higher but belongs to another user.
    registar(500, "Copi", 1);
    registar(900, "ana", 2);
    Variant resultado;
    impressora()->Imprime(resultado);
    EXPECT_TRUE(resultado.isBoolean() && resultado.asBoolean());

    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].destination, "printer");
    EXPECT_EQ(fs::path(impressos[0].file).filename(), "PeltaDocInterno.rpt");
    // The report was named without a folder, so it is looked for in the output folder.
    EXPECT_EQ(fs::path(impressos[0].file).parent_path(), testsupport::outputDir());
    EXPECT_EQ(impressos[0].rows, 3u) << "DI 1 has three live lines";
    const auto ficheiros = pdfs(dir / "print");
    ASSERT_EQ(ficheiros.size(), 1u);
    // The texts below come from different places: "Triplicado" from the record's via of 3, the
    // certification sentence from the print parameters, the rest from the report and the document.
    const std::string texto = textoDoPdf(ficheiros[0]);
    for (const std::string esperado :
         {"Documento Interno", "Triplicado", "Construções Ribeiro", "Rua de Nogueiró, 77", "CX-JAN-A45",
          "VD-DUP-4164", "ES-ENR-AL", "Processado por programa certificado nº 2649/AT - Sage"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    EXPECT_EQ(texto.find("FE-PUX-INOX"), std::string::npos) << "a cancelled line is not printed";
}

TEST_F(Impressora, EachReportPrintsItsOwnColumns) {
    registar(123, "copi", 1);
    // Amounts are expected in Portuguese form, with a point for thousands and a comma for
    // decimals, as in 1.155,00.
    const struct {
        std::string mapa;
        std::vector<std::string> textos;
    } casos[] = {
        {"PeltaDocInternoValorizado.rpt", {"Preço", "385,00", "1.155,00", "Total (sem IVA)"}},
        {"PeltaDocInternoCarga.rpt", {"Local de carga", "Descarga", "27-02-" + esteAno(), "Volume total"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mapa);
        // Both reports print into the same folder, so the PDF of the previous case is removed;
        // only then does the count of one below speak for the current report.
        for (const auto& f : pdfs(dir / "print")) fs::remove(f);
        Variant resultado;
        impressora(c.mapa)->Imprime(resultado);
        const auto ficheiros = pdfs(dir / "print");
        ASSERT_EQ(ficheiros.size(), 1u);
        const std::string texto = textoDoPdf(ficheiros[0]);
        for (const auto& esperado : c.textos)
            EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    }
}

TEST_F(Impressora, ALongDocumentRunsOnSeveralPagesEachWithItsHeader) {
    // Long enough to wrap in the description column, so that the lines take up more height than
    // their number suggests.
    const std::string longa =
        "Caixilharia de correr em alumínio lacado com vidro duplo temperado, ferragens em inox e "
        "calha elevada para vãos de grande dimensão";
    for (int linha = 2; linha <= 70; ++linha)
        ligacao->execute(
            "INSERT INTO DOCGCLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ORDENACA, TPLINHA, ARTIGO, "
            "DESCR, QUANT, PRUNIT, TXDESC, LINANU) VALUES ('DI', '1', 4, " +
            esteAno() + ", " + std::to_string(linha) + ", " + std::to_string(linha) + ", 1, 'CX-JAN-A45', '" +
            longa + " " + std::to_string(linha) + "', 1, 385, 10, 0)");
    registar(123, "copi", 4);
    for (const std::string mapa :
         {"PeltaDocInterno.rpt", "PeltaDocInternoValorizado.rpt", "PeltaDocInternoCarga.rpt"}) {
        SCOPED_TRACE(mapa);
        // The fixture's list grows with each render; emptied here, its first entry is that of the
        // current report.
        impressos.clear();
        Variant resultado;
        impressora(mapa)->Imprime(resultado);
        ASSERT_EQ(impressos.size(), 1u);
        EXPECT_EQ(impressos[0].rows, 70u);
        ASSERT_GE(impressos[0].pages, 3);
        // Read from the path in the render record, since the folder is not emptied between the
        // reports.
        const std::string texto = textoDoPdf(impressos[0].output);
        std::vector<std::string> paginas;
        // Cuts the text at each form feed and drops what follows the last one: "A\fB\f" gives the
        // pages "A" and "B".
        for (std::size_t inicio = 0, fim; (fim = texto.find('\f', inicio)) != std::string::npos;
             inicio = fim + 1)
            paginas.push_back(texto.substr(inicio, fim - inicio));
        ASSERT_EQ(paginas.size(), static_cast<std::size_t>(impressos[0].pages));
        // The header texts and the total in "page of pages" must be on every page, not just on the
        // first.
        for (const auto& pagina : paginas) {
            EXPECT_NE(pagina.find("Documento Interno"), std::string::npos);
            EXPECT_NE(pagina.find("Lyon"), std::string::npos);
            EXPECT_NE(pagina.find("de " + std::to_string(paginas.size())), std::string::npos);
        }
        // The last description ends in 70, so finding it on the last page shows that the document
        // was not cut short.
        EXPECT_NE(paginas.back().find("grande dimensão 70"), std::string::npos) << paginas.back();
    }
}

TEST_F(Impressora, AReportNamedWithItsFolderIsTakenFromThere) {
    registar(123, "copi", 4);
    // The copy has a name of its own, so it can be found only by following the folder given.
    const fs::path copia = dir / "mapas" / "Outro.rpt";
    fs::create_directories(copia.parent_path());
    fs::copy_file(testsupport::outputDir() / "PeltaDocInterno.rpt", copia);
    Variant resultado;
    impressora(copia.string())->Imprime(resultado);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(fs::path(impressos[0].file), copia);
    // Document 4 has just its original line here; the rows added by the long document's test are
    // in another database.
    EXPECT_EQ(impressos[0].rows, 1u);
}

TEST_F(Impressora, FailsWithoutPrintingWhenThereIsNothingToPrint) {
    // The records are added in steps with rising keys, so each one takes over from the last: first
    // there is none for "copi", then one for a missing document, then a good one.
    registar(123, "ana", 1);
    const auto semRegisto = erroDe(*impressora());
    EXPECT_EQ(semRegisto.source(), "ImpressaoMapa");
    EXPECT_NE(semRegisto.description().find("copi"), std::string::npos);

    registar(246, "copi", 77);
    EXPECT_NE(erroDe(*impressora()).description().find("não existe"), std::string::npos);

    // From here on the record can be printed, so the errors that follow come from the destination,
    // the report file and the database.
    registar(400, "copi", 1);
    auto outroDestino = impressora();
    outroDestino->DestinoImpressao(1);
    EXPECT_EQ(erroDe(*outroDestino).number(), automation::errInvalidArgument);
    EXPECT_EQ(erroDe(*impressora("NaoExiste.rpt")).number(), automation::errFileNotFound);

    auto semBase = impressora();
    semBase->NomeBaseDados((dir / "nenhuma" / "x.db").string());
    const auto erro = erroDe(*semBase);
    // The description may end up on screen or in a log, so the password given to the printer must
    // not appear in it.
    EXPECT_EQ(erro.description().find("segredo"), std::string::npos);

    // Checked once at the end, for all five attempts together: neither a render nor a file may
    // have come of them.
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(pdfs(dir / "print").empty());
}

}  // namespace
}  // namespace maker
