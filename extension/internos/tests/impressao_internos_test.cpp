// The print of internal documents driven through Solucao's Vendas_OnOperacao, with this module
// alone wired in and a recording printer under ImpressaoMapa's class identifier (the maker's
// printer itself: platform/maker/impressao and the scenarios of host/tests).
#include "lumarck/internos/impressao_internos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/connection.h"
#include "ado/schema.h"
#include "ado/sqlite_dialect.h"
#include "ado/trace.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "automation/registry.h"
#include "demo/company.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "impressao/impressao_mapa.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/solucao/solucao.h"
#include "profile/profile.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::ComError;
using automation::ObjectRef;
using automation::Variant;
using Caixa = forms::event::MessageBox;

// The whole text is compared; the "copi" in it is also the user whose print record the recording
// printer looks up.
constexpr std::string_view kParametros = "2|copi|Processado por programa certificado nº 2649/AT - Sage|-1|";

// The year in local time, as tm_year counts from 1900: 124 becomes 2024.
std::int16_t esteAno() {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    return static_cast<std::int16_t>(local.tm_year + 1900);
}

// What the printers made in this test were told, in the order they were told it.
struct Diario {
    // One line per call: the method's name, then its argument where that is noted.
    std::vector<std::string> chamadas;
    int criados = 0;
    // When set, Imprime throws this instead of printing.
    std::optional<ComError> aoImprimir;
};
// The class registry creates the printers and the tests hold no reference to them, so the printers
// write into this one shared record. SetUp empties it before each test.
Diario& diario() {
    static Diario d;
    return d;
}

// Stands in for the printer and notes what it is told. Its member table is empty, so calls can
// only arrive through the virtual methods of ImpressaoMapaInterface, not by name. Server and
// database are also kept, because Imprime opens its own connection with them; both must therefore
// be set before Imprime is called.
class ImpressoraGravadora : public automation::Dispatchable<ImpressoraGravadora>,
                            public maker::ImpressaoMapaInterface {
public:
    static const automation::MemberTable<ImpressoraGravadora>& members() {
        static const automation::MemberTable<ImpressoraGravadora> tabela;
        return tabela;
    }
    void NomeMapa(const std::string& v) override { anotar("NomeMapa " + v); }
    void DestinoImpressao(std::int32_t v) override { anotar("DestinoImpressao " + std::to_string(v)); }
    void NomeServidor(const std::string& v) override { anotar("NomeServidor " + (servidor_ = v)); }
    void NomeUtilizador(const std::string& v) override { anotar("NomeUtilizador " + v); }
    // The value is left out of the note because it is a file path that depends on where the demo
    // company lies; Imprime still proves it right by opening it.
    void NomeBaseDados(const std::string& v) override {
        baseDados_ = v;
        anotar("NomeBaseDados");
    }
    void PalavraPasse(const std::string& v) override { anotar("PalavraPasse " + v); }
    void ParametrosImpressao(const std::string& v) override { anotar("ParametrosImpressao " + v); }
    // Notes the print record that a printer would print: the latest of user "copi".
    void Imprime(Variant& resultado) override {
        // Thrown before the connection is opened, so a failing print leaves no "Imprime" line
        // among the calls.
        if (diario().aoImprimir) throw *diario().aoImprimir;
        // A separate connection sees the print record only once the transaction that wrote it is
        // committed. A print started too early would therefore not find its own record.
        auto ligacao = ado::Connection::create();
        ligacao->open("Data Source=" + servidor_ + ";Initial Catalog=" + baseDados_);
        const auto rs = ligacao->execute(
            "SELECT TOP 1 CHAVE, TPDOC, SERIE, NUMDOC, ANO FROM IMPRESSA WHERE UTILIZ = 'copi' ORDER BY "
            "CHAVE DESC");
        std::string registo = "Imprime";
        for (const char* campo : {"TPDOC", "SERIE", "NUMDOC", "ANO"})
            registo += " " + automation::CStr(rs->value(campo));
        anotar(registo);
        resultado = Variant(true);
    }

private:
    void anotar(const std::string& chamada) { diario().chamadas.push_back(chamada); }
    std::string servidor_;
    std::string baseDados_;
};

// The header's key under the names by which it is read through late binding; renaming an entry of
// the table breaks the lookup, whatever the C++ field is called.
class CabFalso : public automation::Dispatchable<CabFalso> {
public:
    static const automation::MemberTable<CabFalso>& members() {
        static const auto tabela = automation::MemberTable<CabFalso>()
                                       .field("TipoDocumento", &CabFalso::TipoDocumento)
                                       .field("Serie", &CabFalso::Serie)
                                       .field("NossoNoDocumento", &CabFalso::NossoNoDocumento)
                                       .field("ano", &CabFalso::ano);
        return tabela;
    }
    std::string TipoDocumento;
    std::string Serie;
    std::int32_t NossoNoDocumento = 0;
    std::int16_t ano = 0;
};

// The sales window's document: only its header's key is read.
class DocumentoFalso : public automation::Dispatchable<DocumentoFalso> {
public:
    static const automation::MemberTable<DocumentoFalso>& members() {
        static const auto tabela = automation::MemberTable<DocumentoFalso>().get(
            "Cab", [](DocumentoFalso& d, Args&) { return Variant(ObjectRef(d.cab)); });
        return tabela;
    }
    std::shared_ptr<CabFalso> cab = std::make_shared<CabFalso>();
};

// Builds a document with the four key values in its header, for handing to an operation as the
// open window's document.
ObjectRef documento(const std::string& tipo, const std::string& serie, std::int32_t numero,
                    std::int16_t ano) {
    auto d = std::make_shared<DocumentoFalso>();
    d->cab->TipoDocumento = tipo;
    d->cab->Serie = serie;
    d->cab->NossoNoDocumento = numero;
    d->cab->ano = ano;
    return d;
}

// One row of IMPRESSA as the tests compare it. The order of the members matters, since the
// expected rows are written as plain brace lists: {123, "copi", "DI", "1", 2, 3} is key, user,
// type, series, number and NUMVIA. ANO is not part of it; the year is checked through the
// "Imprime" line.
struct Registo {
    std::int32_t chave;
    std::string utilizador, tipo, serie;
    std::int32_t numero;
    std::int16_t via;
    bool operator==(const Registo&) const = default;
};

class ImpressaoInternos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registered once for the suite. The factory counts each creation, so criados == 0 proves
        // that an operation stopped before it even asked for a printer.
        automation::registerClass(std::string(maker::kImpressaoMapaClsid), "Ostrelim.ImpressaoMapa",
                                  []() -> ObjectRef {
                                      ++diario().criados;
                                      return std::make_shared<ImpressoraGravadora>();
                                  });
    }
    void SetUp() override {
        diario() = {};
        // The company is made anew for each test, so no print record of an earlier test can shift
        // the keys, which are derived from the greatest one present.
        ficheiros = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
        bd->open("Data Source=(sqlite);Initial Catalog=" + ficheiros.database.string());
        // Solucao receives this maker in place of the extension's full list, so that no other
        // module can answer the operations under test.
        solucao = std::make_shared<Solucao>([this](const Sessao& sessao, Registos& registos) {
            Modulos modulos;
            auto modulo = std::make_unique<ModuloImpressaoInternos>(sessao, registos);
            // Taken before the move: the list owns the module from then on, and the pointer is
            // good only while that list lives.
            modulo_ = modulo.get();
            modulos.push_back(std::move(modulo));
            return modulos;
        });
    }
    void TearDown() override {
        // The hook holds this fixture's address and would write into enviados after its end, so it
        // goes first. The global data access is cleared last, so that the next test does not start
        // with this one's connection.
        ado::setTraceHook({});
        solucao.reset();
        bd->close();
        DalComandos::SetDataAccess(nullptr);
        // Checked after each test of the fixture, so the tests need not repeat it.
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
    }

    static forms::Interaction& driver() { return forms::Interaction::instance(); }
    // Picks the message boxes out of the driver's events, oldest first. The list grows over the
    // whole test, so a test with several operations has to compare sizes before and after.
    static std::vector<Caixa> caixas() {
        std::vector<Caixa> todas;
        for (const auto& e : driver().events())
            if (const auto* caixa = std::get_if<Caixa>(&e)) todas.push_back(*caixa);
        return todas;
    }

    // Logs on through the hook. The fourth argument is passed by reference and read back: it must
    // still be False for the log-on to count as accepted. A test that changes the settings file
    // does so before calling this.
    void entrar() {
        Args args{Variant("DEMO"), Variant("demo"), Variant(int32_t(7)), Variant(false)};
        automation::call(solucao, "App_OnEntrar", args);
        ASSERT_EQ(automation::CBool(args[3]), false);
    }
    void operacao(const ObjectRef& api, std::int32_t numero) {
        // A null reference is passed as Nothing, which is how the hook sees an operation without a
        // document.
        Args args{api ? Variant(api) : Variant::nothing(), Variant(numero)};
        automation::call(solucao, "Vendas_OnOperacao", args);
    }
    void imprimirDI(std::int32_t numero, std::int32_t op = 2011) {
        operacao(documento("DI", "1", numero, esteAno()), op);
    }
    // Records statements from here on only; call it after the log-on and the test's own inserts,
    // or those land in enviados as well.
    void gravarSql() {
        ado::setTraceHook([this](std::string_view sql) { enviados.emplace_back(sql); });
    }

    // Runs on the test's own connection, outside any transaction of the operation.
    void executar(const std::string& sql) { bd->execute(sql); }
    // Reads the table in key order, so back() is the record just printed: its key is above the
    // greatest one before it. Columns that an insert left out are expected to read as "" and 0.
    std::vector<Registo> registos() {
        std::vector<Registo> todos;
        const auto rs = bd->execute(
            "SELECT CHAVE, UTILIZ, TPDOC, SERIE, NUMDOC, NUMVIA, CERT FROM IMPRESSA ORDER BY CHAVE");
        for (; !rs->eof(); rs->moveNext()) {
            EXPECT_EQ(automation::CStr(rs->value("CERT")), "");
            todos.push_back({automation::CLng(rs->value("CHAVE")), automation::CStr(rs->value("UTILIZ")),
                             automation::CStr(rs->value("TPDOC")), automation::CStr(rs->value("SERIE")),
                             automation::CLng(rs->value("NUMDOC")), automation::CInt(rs->value("NUMVIA"))});
        }
        return todos;
    }
    // The full sequence for one print. Comparing it whole fixes the order and also rules out extra
    // calls; Imprime comes last, after everything it depends on.
    std::vector<std::string> chamadasDeImpressao(const std::string& mapa,
                                                 const std::string& documentoImpresso) const {
        return {"DestinoImpressao 2",
                "NomeServidor (sqlite)",
                "NomeBaseDados",
                "NomeUtilizador demo",
                "PalavraPasse ",
                "NomeMapa " + mapa,
                "ParametrosImpressao " + std::string(kParametros),
                "Imprime " + documentoImpresso};
    }

    // Declared first, so the session is active before the members below are built and ends only
    // after they are destroyed.
    forms::Interaction::Session sessao_ = driver().activate();
    demo::CompanyFiles ficheiros;
    std::shared_ptr<ado::Connection> bd = ado::Connection::create();
    std::shared_ptr<Solucao> solucao;
    // Not owned. Lets a test call the module directly, past the hook that turns an error into a
    // message box.
    ModuloImpressaoInternos* modulo_ = nullptr;
    std::vector<std::string> enviados;
};

TEST_F(ImpressaoInternos, EachOperationPrintsWithItsReportAfterWritingThePrintRecord) {
    entrar();
    const std::string ano = std::to_string(esteAno());
    const struct {
        std::int32_t operacao;
        std::string mapa;
    } casos[] = {{2011, "PeltaDocInterno.rpt"},
                 {2012, "PeltaDocInternoValorizado.rpt"},
                 {2013, "PeltaDocInternoCarga.rpt"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.operacao);
        // Only the calls are cleared, not the count of printers, which therefore reaches 3 after
        // the loop.
        diario().chamadas.clear();
        imprimirDI(2, c.operacao);
        EXPECT_EQ(diario().chamadas, chamadasDeImpressao(c.mapa, "DI 1 2 " + ano));
    }
    EXPECT_EQ(diario().criados, 3);
    // Each print first deletes the previous record of "copi". The table is then empty, so the key
    // starts again at 123: one record is left, not 123, 246 and 369.
    EXPECT_EQ(registos(), (std::vector<Registo>{{123, "copi", "DI", "1", 2, 3}}));
    EXPECT_TRUE(caixas().empty());
}

TEST_F(ImpressaoInternos, OnlyAnInternalDocumentPrintsAndAMissingDocumentDoesNothing) {
    entrar();
    const struct {
        std::string tipo;
        bool imprime;
    } casos[] = {{"DI", true}, {"PI", true}, {"ENC", false}, {"FAC", false}, {"XYZ", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        diario() = {};
        // The answer must be queued before the operation runs, because the box opens inside it. An
        // internal document shows no box and gets no answer.
        if (!c.imprime) driver().queueAnswer({forms::vbOK});
        // Boxes of the earlier types are still in the list, so only the growth by one, or by none,
        // belongs to this type.
        const auto antes = caixas().size();
        operacao(documento(c.tipo, "1", 1, esteAno()), 2011);
        EXPECT_EQ(diario().criados, c.imprime ? 1 : 0);
        const auto depois = caixas();
        ASSERT_EQ(depois.size(), antes + (c.imprime ? 0 : 1));
        if (!c.imprime) {
            EXPECT_EQ(depois.back().style, forms::vbExclamation);
            EXPECT_EQ(depois.back().title, "Impressão de Documentos Internos");
            EXPECT_EQ(depois.back().text, "Operação só é válida para documentos internos");
        }
    }
    const auto impressos = registos();
    ASSERT_EQ(impressos.size(), 1u) << "the second print deleted the first one's record";
    EXPECT_EQ(impressos[0].tipo, "PI");

    diario() = {};
    // Without a document, each of the three operations ends before a printer is created.
    for (std::int32_t numero : {2011, 2012, 2013}) operacao(nullptr, numero);
    EXPECT_EQ(diario().criados, 0);
}

TEST_F(ImpressaoInternos, TheNewKeyIs123AboveTheGreatestAndHeldIn32Bits) {
    entrar();
    // Each key is the greatest present plus 123. 32644 gives 32767, the last 16-bit value, and
    // 32645 gives 32768, which must not overflow. With 70000 and 12 the greatest counts, not the
    // latest inserted. 2147483524 gives 2147483647, the last key that fits.
    const struct {
        std::string antes;
        std::int32_t chave;
    } casos[] = {{"", 123},
                 {"(1000, 'ana')", 1123},
                 {"(32644, 'ana')", 32767},
                 {"(32645, 'ana')", 32768},
                 {"(70000, 'ana'), (12, 'ana')", 70123},
                 {"(2147483524, 'ana')", 2147483647}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antes);
        // Printing deletes only the records of "copi", so those of "ana" from the previous case
        // have to be removed here.
        executar("DELETE FROM IMPRESSA");
        if (!c.antes.empty()) executar("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES " + c.antes);
        imprimirDI(1);
        const auto impressos = registos();
        ASSERT_FALSE(impressos.empty());
        EXPECT_EQ(impressos.back(), (Registo{c.chave, "copi", "DI", "1", 1, 3}));
    }
    EXPECT_TRUE(caixas().empty());
}

TEST_F(ImpressaoInternos, AKeyBeyond32BitsIsAnErrorAndNothingIsWrittenOrPrinted) {
    entrar();
    // 2147483525 + 123 = 2147483648, one more than 32 bits hold. The record of "copi" is there to
    // be deleted before the key is computed; finding both records afterwards shows that the delete
    // was undone.
    executar("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (2147483525, 'ana'), (7, 'copi')");
    driver().queueAnswer({forms::vbOK});
    imprimirDI(1);
    const auto vistas = caixas();
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].title, "Vendas_OnOperacao");
    EXPECT_EQ(vistas[0].text, "Erro " + automation::standardDescription(automation::errOverflow));
    EXPECT_EQ(diario().criados, 0);
    EXPECT_EQ(registos().size(), 2u) << "the delete was rolled back";
}

TEST_F(ImpressaoInternos, TwoPrintsInARowEachDeleteUpToTenRecordsOfCopiFirst) {
    entrar();
    executar("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (1000, 'ana')");
    // Twelve records, two more than one print deletes. They are written as "Copi" while the module
    // writes "copi"; the delete has to match both spellings.
    for (int chave = 2000; chave < 2012; ++chave)
        executar("INSERT INTO IMPRESSA (CHAVE, UTILIZ) VALUES (" + std::to_string(chave) + ", 'Copi')");

    imprimirDI(1);
    auto impressos = registos();
    ASSERT_EQ(impressos.size(), 4u) << "ana's, two of the twelve, and the new one";
    // DELETE TOP without an order does not promise which ten go, so the new key is compared with
    // the greatest survivor. If 2010 and 2011 stay, it is 2011 + 123 = 2134.
    EXPECT_EQ(impressos.back().chave, impressos[impressos.size() - 2].chave + 123);
    EXPECT_EQ(impressos.back().numero, 1);

    imprimirDI(2);
    impressos = registos();
    // The second print finds three records of "copi", fewer than ten, and deletes them all. Only
    // 1000 of "ana" is left, hence the key 1123.
    EXPECT_EQ(impressos,
              (std::vector<Registo>{{1000, "ana", "", "", 0, 0}, {1123, "copi", "DI", "1", 2, 3}}));
    EXPECT_EQ(diario().chamadas.back(), "Imprime DI 1 2 " + std::to_string(esteAno()));
}

TEST_F(ImpressaoInternos, AnEmptyReportNameWritesAndPrintsNothing) {
    // Key 2 gets an empty text and key 3 no text at all; operations 2012 and 2013 must treat both
    // alike and end without a record, a printer or a message.
    ASSERT_TRUE(profile::writeString(ficheiros.settings, "Mapas", "2", ""));
    ASSERT_TRUE(profile::writeString(ficheiros.settings, "Mapas", "3", std::nullopt));
    entrar();
    imprimirDI(1, 2012);
    imprimirDI(1, 2013);
    EXPECT_EQ(diario().criados, 0);
    EXPECT_TRUE(registos().empty());
    EXPECT_TRUE(caixas().empty());
    // The report of 2011 was left alone, so this print shows that the two skipped operations did
    // not disable the module.
    imprimirDI(1, 2011);
    EXPECT_EQ(diario().criados, 1);
}

TEST_F(ImpressaoInternos, TheThreeStatementsAsSentInOneTransactionAndTheirSqliteRewrites) {
    entrar();
    // The type must exist with AREAG 0, or the operation would be refused before it sends any of
    // the three statements.
    executar("INSERT INTO TPDOC (CODIGO, DESCR, AREAG) VALUES ('D''X', 'Interno com aspa', 0)");
    gravarSql();
    operacao(documento("D'X", "D'1", 7, 2024), 2011);
    // Quotes in type and series are doubled. Only the user, the type and CERT carry the N prefix;
    // the series does not.
    const std::string insercao =
        "INSERT INTO IMPRESSA (CHAVE, UTILIZ, TPDOC, ANO, SERIE, NUMDOC, NUMVIA, CERT) VALUES (123, N'copi', "
        "N'D''X', 2024, 'D''1', 7, 3, N'')";
    const std::vector<std::string> esperados = {"BEGIN TRANSACTION", std::string(kSqlApagarImpressoes),
                                                std::string(kSqlNovaChaveImpressao), insercao,
                                                "COMMIT TRANSACTION"};
    // Other statements may come before the transaction, so the comparison starts at its first
    // line.
    const auto inicio = std::find(enviados.begin(), enviados.end(), "BEGIN TRANSACTION");
    // Stops the test before the range below would run past the end. If no transaction was found,
    // the distance is 0 and this fails as well.
    ASSERT_GE(enviados.end() - inicio, static_cast<long>(esperados.size()));
    const std::vector<std::string> doRegisto(inicio, inicio + static_cast<long>(esperados.size()));
    EXPECT_EQ(doRegisto, esperados);
    EXPECT_EQ(kSqlApagarImpressoes, "DELETE TOP (10) From IMPRESSA WHERE        (UTILIZ = N'Copi')");
    EXPECT_EQ(sqlRegistoImpressao(123, "D'X", 2024, "D'1", 7), insercao);
    EXPECT_EQ(registos(), (std::vector<Registo>{{123, "copi", "D'X", "D'1", 7, 3}}));

    // Lets the rewriter look up tables through the open connection.
    struct Esquema : ado::SchemaSource {
        explicit Esquema(ado::Connection& c) : ligacao(c) {}
        const ado::TableInfo* table(std::string_view nome) override { return ligacao.table(nome); }
        ado::Connection& ligacao;
    } esquema(*bd);
    // SQLite knows neither TOP nor the N prefix: the limit moves into a subquery over rowid, the
    // prefix is dropped, and the spacing of the condition stays as it was.
    const std::pair<std::string, std::string> reescritas[] = {
        {std::string(kSqlApagarImpressoes),
         "DELETE FROM IMPRESSA WHERE rowid IN (SELECT rowid FROM IMPRESSA WHERE        (UTILIZ = 'Copi') "
         "LIMIT 10)"},
        {std::string(kSqlNovaChaveImpressao), "SELECT MAX(CHAVE) + 123 From IMPRESSA"},
        {insercao,
         "INSERT INTO IMPRESSA (CHAVE, UTILIZ, TPDOC, ANO, SERIE, NUMDOC, NUMVIA, CERT) VALUES (123, 'copi', "
         "'D''X', 2024, 'D''1', 7, 3, '')"}};
    for (const auto& [tsql, sqlite] : reescritas) EXPECT_EQ(ado::rewriteForSqlite(tsql, esquema), sqlite);
}

TEST_F(ImpressaoInternos, AFailedInsertPrintsNothingAndKeepsTheOlderRecords) {
    entrar();
    // Has to be written before the trigger exists, since the trigger refuses every insert after
    // it.
    executar(
        "INSERT INTO IMPRESSA (CHAVE, UTILIZ, TPDOC, ANO, SERIE, NUMDOC, NUMVIA) VALUES (500, 'copi', "
        "'DI', " +
        std::to_string(esteAno()) + ", '1', 4, 3)");
    executar(
        "CREATE TRIGGER recusa BEFORE INSERT ON IMPRESSA BEGIN SELECT RAISE(ABORT, 'tabela cheia'); END");
    driver().queueAnswer({forms::vbOK});
    imprimirDI(1);
    const auto vistas = caixas();
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].title, "Vendas_OnOperacao");
    // The database's own message must reach the user; the text around it is not fixed here.
    EXPECT_NE(vistas[0].text.find("tabela cheia"), std::string::npos) << vistas[0].text;
    EXPECT_EQ(diario().criados, 0) << "DI 4 of the older record is not printed in DI 1's place";
    // Record 500 belongs to "copi" and so was due for deletion; it is still there because the
    // failed insert undoes the whole transaction.
    EXPECT_EQ(registos(), (std::vector<Registo>{{500, "copi", "DI", "1", 4, 3}}));
}

TEST_F(ImpressaoInternos, APrinterErrorShowsUnderTheHookAndTheRecordStaysWritten) {
    entrar();
    diario().aoImprimir = ComError(20506, "Não há impressora", "ImpressaoMapa");
    driver().queueAnswer({forms::vbOK});
    imprimirDI(3);
    const auto vistas = caixas();
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].style, forms::vbExclamation);
    EXPECT_EQ(vistas[0].title, "Vendas_OnOperacao");
    EXPECT_EQ(vistas[0].text, "Erro Não há impressora");
    // The record was committed before the printer ran, so an error in printing can no longer take
    // it back.
    EXPECT_EQ(registos(), (std::vector<Registo>{{123, "copi", "DI", "1", 3, 3}}));
}

TEST_F(ImpressaoInternos, ErrorsLeaveUnderTheOperationsName) {
    entrar();
    diario().aoImprimir = ComError(20506, "Não há impressora", "ImpressaoMapa");
    try {
        // Called directly, so the error arrives here as thrown: the number is kept, while the
        // source changes from "ImpressaoMapa" to the operation's name.
        modulo_->Esp_ImprimeDocumentosInternos(documento("DI", "1", 1, esteAno()), 2011);
        ADD_FAILURE() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 20506);
        EXPECT_EQ(e.source(), "Esp_ImprimeDocumentosInternos");
    }
    // The second value tells whether the query gave a row. No row, Null and Empty all mean an
    // empty table and give 123. Any other value already contains the added 123 and is only
    // converted: 1123 stays 1123.
    const struct {
        Variant valor;
        bool linha;
        std::int32_t chave;
    } chaves[] = {{Variant(), false, 123},
                  {Variant::null(), true, 123},
                  {Variant(), true, 123},
                  {Variant(int32_t(1123)), true, 1123},
                  {Variant(40123.0), true, 40123}};
    for (const auto& c : chaves) EXPECT_EQ(novaChaveImpressao(c.valor, c.linha), c.chave);
    // 2147483648 is one above the greatest 32-bit value; it must raise an error, not wrap to a
    // negative key.
    EXPECT_THROW(novaChaveImpressao(Variant(2147483648.0), true), ComError);
}

}  // namespace
}  // namespace lumarck
