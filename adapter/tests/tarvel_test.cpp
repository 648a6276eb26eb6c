// SageNextApi over the ERP-API library on a demo company: in this process, and in the tarvel
// server through the local-server channel, as the extension reaches it.
#include <ado/connection.h>
#include <ado/recordset.h>
#include <automation/channel/client.h>
#include <automation/channel/errors.h>
#include <automation/collection.h>
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/registry.h>
#include <demo/company.h>
#include <erp/empresa.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <profile/profile.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <ventrisk/erros.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tarvel/sage_next_api.h"

namespace {

using automation::Array;
using automation::ObjectRef;
using automation::Record;
using automation::Variant;

// True once the process has ended; false when it outlives the limit.
bool terminou(pid_t pid, std::chrono::milliseconds limite) {
    // A pidfd works for a process that is not a child of this one, where waitpid would fail. ESRCH
    // means the process is already gone, which counts as ended; failing to open for another reason
    // reports false.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd p{fd, POLLIN, 0};
    int n;
    // The descriptor turns readable when the process exits. An interrupted wait starts again with
    // the whole limit, so the limit is a minimum when signals arrive.
    while ((n = ::poll(&p, 1, static_cast<int>(limite.count()))) < 0 && errno == EINTR) {
    }
    ::close(fd);
    // Zero is the timeout and a negative value a failed poll; both read as "not seen to end".
    return n > 0;
}

std::string ano() { return std::to_string(automation::Year(automation::today())); }

// Where the object under test lives; the parameter that runs each Tarvel case once in this process
// and once through the server.
enum class Onde { NesteProcesso, NoServidor };

// GoogleTest finds this by argument-dependent lookup, so a failing case prints the name of the
// place and not a bare value.
void PrintTo(Onde o, std::ostream* os) { *os << (o == Onde::NesteProcesso ? "NesteProcesso" : "NoServidor"); }

// Holds what the parameterised cases and the server-life case share, which is why the place is an
// argument here and not GetParam().
class TarvelEmpresa : public ::testing::Test {
protected:
    static void SetUpTestSuite() { automation::channel::installLocalActivator(); }

    // Every case starts from the demo data as it is made, whatever the case before it wrote.
    void SetUp() override {
        ficheiros_ = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
    }

    // Runs after the test body has returned, so the references held in its locals are already
    // released and each recorded server has no reason to stay. A fixture member holding an API
    // object would keep its server alive past this check.
    void TearDown() override {
        for (pid_t servidor : servidores_)
            EXPECT_TRUE(terminou(servidor, std::chrono::seconds(10)))
                << "tarvel " << servidor << " outlived its clients";
    }

    // The two process checks prove that the server case really crosses a process boundary; without
    // them an activation inside this process would pass unnoticed. They are EXPECT because ASSERT
    // needs a function returning void. The process id is kept for TearDown to wait on.
    ObjectRef novaApi(Onde onde) {
        if (onde == Onde::NesteProcesso) return std::make_shared<tarvel::SageNextApi>();
        auto api = automation::createObject("Tarvel.SageNextApi");
        const pid_t servidor = automation::channel::serverProcessOf(api);
        EXPECT_NE(0, servidor);
        EXPECT_NE(::getpid(), servidor);
        servidores_.push_back(servidor);
        return api;
    }

    // What the extension does at start-up.
    ObjectRef ligada(Onde onde) {
        auto api = novaApi(onde);
        automation::let(api, "VersaoNext", "1GCO2022_40");
        EXPECT_EQ(Variant(true), automation::call(api, "Iniciar", ficheiros_.settings.string()));
        return api;
    }

    // Reads the first column of the first row, or an empty Variant when no row matches, so a
    // missing row differs from a stored zero or false. It opens its own connection from the
    // settings file and does not go through the API object, so it checks what reached the
    // database.
    Variant valor(const std::string& sql) {
        auto bd = erp::abrirBaseDadosEmpresa(ficheiros_.settings);
        auto rs = bd->execute(sql);
        return rs->eof() ? Variant() : rs->field(std::size_t(0))->value();
    }

    // The tail of a query, from the table name on: callers put "SELECT column FROM " before it.
    // The year is part of the condition, as the number alone does not identify the document.
    std::string di1() {
        return "DOCGCCAB WHERE TPDOC = 'DI' AND SERIE = '1' AND NNUMDOC = 1 AND ANO = " + ano();
    }

    demo::CompanyFiles ficheiros_;
    std::vector<pid_t> servidores_;
};

class Tarvel : public TarvelEmpresa, public ::testing::WithParamInterface<Onde> {
protected:
    // These two hide the base versions of the same name and pass on the case's parameter, so test
    // bodies never mention the place.
    ObjectRef novaApi() { return TarvelEmpresa::novaApi(GetParam()); }
    ObjectRef ligada() { return TarvelEmpresa::ligada(GetParam()); }
};

// A line made as the import makes them: new, suggested from its article, filled, added.
ObjectRef linha(const ObjectRef& api, const ObjectRef& d, int16_t tipo, const std::string& artigo,
                double quantidade, double preco, int32_t linhaOriginal) {
    auto l = automation::call(api, "NxtAlloc_DocumentosGcLin").asObject();
    automation::let(l, "TipoDeLinha", tipo);
    automation::let(l, "Artigo", artigo);
    automation::let(l, "Armazem", "A1");
    // The line itself, then seven switches, all on here; the text line of the order passes all
    // seven off. The call comes after the article is set, since the suggestion depends on it, and
    // before quantity and price, so that the values given here replace whatever was suggested.
    automation::Args sugerir{Variant(l), true, true, true, true, true, true, true};
    automation::call(d, "SugereValoresLin", sugerir);
    automation::let(l, "Quantidade", quantidade);
    automation::let(l, "QuantidadeOrigem", quantidade);
    automation::let(l, "PrecoUnitario", preco);
    automation::let(l, "PrecoUnitarioIntroduzido", preco);
    // These fields tie the line to its source, line linhaOriginal of DI 1 of this year. That
    // number is the position in DI 1, not in the new order.
    automation::let(l, "OrAno", automation::CInt(Variant(ano())));
    automation::let(l, "OrDoc", "DI");
    automation::let(l, "OrSerie", "1");
    automation::let(l, "OrNum", 1);
    automation::let(l, "LinhaOriginal", linhaOriginal);
    automation::call(d, "AdicionaLinha", l);
    return l;
}

// The new order of C001 from DI 1: header from the sales window, a text line, two copied lines.
ObjectRef encomendaDeDi1(const ObjectRef& api) {
    auto d = automation::call(api, "NxtAlloc_DocumentoComercial").asObject();
    const auto cab = automation::get(d, "Cab").asObject();
    automation::let(cab, "TipoDocumento", "ENC");
    automation::let(cab, "sector", "1");
    automation::let(cab, "Serie", "1");
    automation::let(cab, "Terceiro", "C001");
    automation::let(cab, "TipoPreco", 6);
    automation::let(cab, "Data", automation::Format(Variant(automation::today()), "dd-MM-yyyy"));
    automation::let(cab, "Moeda", "EUR");
    automation::let(cab, "Observacoes", "## ORIGEM ##\r\n");
    // Asked once the header has its type and series; the answer picks the ORIGEM value, 3 for a
    // certified document and 1 otherwise.
    const bool certificacao = automation::CBool(automation::call(d, "IsDocumentoCertificacao"));
    automation::let(d, "ORIGEM", certificacao ? 3 : 1);
    // The result is not checked here, as the document has no lines yet; the callers check Validar
    // or Inserir on the finished document.
    automation::call(d, "Validar");

    auto texto = automation::call(api, "NxtAlloc_DocumentosGcLin").asObject();
    automation::call(d, "SugereValoresLin", texto, false, false, false, false, false, false, false);
    automation::let(texto, "Artigo", "");
    automation::let(texto, "Descricao", "DI 1/1 emitido em 02-02-" + ano());
    automation::call(d, "AdicionaLinha", texto);
    linha(api, d, 1, "CX-JAN-A45", 3, 385, 1);
    const auto vidro = linha(api, d, 1, "VD-DUP-4164", 2.8, 42.5, 2);
    // Adding a line gives it its number, visible through the caller's own reference. The text line
    // takes 1 and the two articles 2 and 3, so this line is number 3 although its LinhaOriginal is
    // 2.
    EXPECT_EQ(Variant(int32_t(3)), automation::get(vidro, "NumeroDaLinha"));
    return d;
}

TEST_P(Tarvel, DocumentoConstruidoValidadoEInserido) {
    auto api = ligada();
    auto d = encomendaDeDi1(api);
    EXPECT_EQ(Variant(int32_t(3)), automation::get(automation::get(d, "Linhas").asObject(), "Count"));
    EXPECT_EQ(Variant(int32_t(0)), automation::call(d, "Validar"));
    // Zero means success. ASSERT stops here because the number and the queries below only make
    // sense for an inserted document; the API's own message goes into the failure text.
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"))
        << automation::CStr(automation::get(d, "UltimaMensagem"));
    const auto cab = automation::get(d, "Cab").asObject();
    // The next free number of series 1 in the fresh demo data. It stays 13 on each run because
    // SetUp rebuilds the company.
    EXPECT_EQ(Variant(int32_t(13)), automation::get(cab, "NossoNoDocumento"));
    EXPECT_EQ(Variant(automation::CInt(Variant(ano()))), automation::get(cab, "ano"));

    const std::string enc13 = " WHERE TPDOC = 'ENC' AND SERIE = '1' AND NNUMDOC = 13 AND ANO = " + ano();
    EXPECT_EQ(Variant("C001"), valor("SELECT TERCEIRO FROM DOCGCCAB" + enc13));
    EXPECT_EQ(Variant(int32_t(3)),
              valor("SELECT COUNT(*) FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND SERIE = '1' "
                    "AND NNUMDOC = 13 AND ANO = " +
                    ano()));
    // Inserting the order marks its source DI as converted; the refused order below leaves the
    // same field false.
    EXPECT_EQ(Variant(true), valor("SELECT [CONVERT] FROM " + di1()));
    EXPECT_EQ(Variant(int32_t(0)),
              valor("SELECT COUNT(*) FROM U_ZUL_VNDLIN WHERE NNUMDOC = 13 AND TPDOCUM = 'ENC'"));
    automation::call(api, "Terminar");
}

TEST_P(Tarvel, DocumentoRecusadoDaAMensagemENadaEscreve) {
    auto api = ligada();
    auto d = encomendaDeDi1(api);
    // The order is complete and valid up to here, so the unknown customer is the one cause of the
    // refusal.
    automation::let(automation::get(d, "Cab").asObject(), "Terceiro", "C999");
    EXPECT_NE(Variant(int32_t(0)), automation::call(d, "Validar"));
    EXPECT_EQ(Variant("O cliente 'C999' não existe."), automation::get(d, "UltimaMensagem"));
    // Inserir refuses by itself, even when the caller ignores the failed Validar. Neither the mark
    // on the DI nor an order 13, the number a success would have taken, may appear.
    EXPECT_NE(Variant(int32_t(0)), automation::call(d, "Inserir"));
    EXPECT_EQ(Variant(false), valor("SELECT [CONVERT] FROM " + di1()));
    EXPECT_EQ(Variant(int32_t(0)),
              valor("SELECT COUNT(*) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND NNUMDOC = 13"));
}

TEST_P(Tarvel, PalavraPasseErradaDevolveFalsoSemErro) {
    ASSERT_TRUE(profile::writeString(ficheiros_.settings, "Api Next", "Password", "errada"));
    auto api = novaApi();
    automation::let(api, "VersaoNext", "1GCO2022_40");
    EXPECT_EQ(Variant(false), automation::call(api, "Iniciar", ficheiros_.settings.string()));
    // Placeholders that UltimoErro overwrites in place: first the error number, then its text.
    automation::Args erro{Variant(0), Variant("")};
    automation::call(api, "UltimoErro", erro);
    EXPECT_EQ(Variant(maker::errCredenciais), erro[0]);
    // The message must not repeat the password that was tried.
    EXPECT_EQ(std::string::npos, automation::CStr(erro[1]).find("errada"));
}

TEST_P(Tarvel, IniciarExComOutraPalavraPasse) {
    // The file keeps the wrong password throughout, so the log-on can only succeed with the
    // credentials passed as arguments.
    ASSERT_TRUE(profile::writeString(ficheiros_.settings, "Api Next", "Password", "errada"));
    auto api = novaApi();
    automation::let(api, "VersaoNext", "1GCO2022_40");
    automation::Args args{Variant(ficheiros_.settings.string()), Variant("demo"), Variant("demo1234")};
    EXPECT_EQ(Variant(true), automation::call(api, "IniciarEx", args));
}

TEST_P(Tarvel, CfDocGenInserirDevolveAChaveDoDocumento) {
    auto api = ligada();
    // The arguments go by position: thirteen single values at 0 to 12, five one-element arrays at
    // 13 to 17 describing one line, and at 18 an empty key record for the call to fill.
    automation::Args args{Variant(1),          Variant(6),      Variant("ENC"), Variant("1"),
                          Variant(int16_t(2)), Variant("C002"), Variant(""),    Variant("PED-9"),
                          Variant(""),         Variant(""),     Variant("A1"),  Variant(false),
                          Variant("")};
    args.emplace_back(Array(automation::VarType::String, 1, {Variant("ES-ENR-AL")}));
    args.emplace_back(Array(automation::VarType::String, 1, {Variant("")}));
    args.emplace_back(Array(automation::VarType::Double, 1, {Variant(2.0)}));
    args.emplace_back(Array(automation::VarType::Double, 1, {Variant(160.0)}));
    args.emplace_back(Array(automation::VarType::String, 1, {Variant("Montar na obra")}));
    args.emplace_back(Record("utNxtDocKey"));
    ASSERT_EQ(Variant(true), automation::call(api, "CF_DocGenInserir", args));
    // A reference into args, so args must stay alive and unchanged while the key is used.
    const Record& chave = args[18].asRecord();
    EXPECT_EQ(Variant("ENC"), chave.field("TipoDocumento"));
    EXPECT_EQ(Variant("2"), chave.field("Serie"));
    // Series 2 counts on its own: the new order is number 2 here, while series 1 gives 13.
    EXPECT_EQ(Variant(int32_t(2)), chave.field("Numero"));
    EXPECT_EQ(Variant("PED-9"),
              valor("SELECT VNUMDOC FROM DOCGCCAB WHERE TPDOC = 'ENC' AND SERIE = '2' AND NNUMDOC = 2"));
    // The text given beside the article is stored as a line of its own, number 2, after the
    // article's line.
    EXPECT_EQ(Variant("Montar na obra"), valor("SELECT DESCR FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND SERIE = "
                                               "'2' AND NNUMDOC = 2 AND NUMLINHA = 2"));

    automation::Args remover{Variant(1), Variant(chave), Variant(Record("utNextError"))};
    EXPECT_EQ(Variant(true), automation::call(api, "CF_DocGenRemover", remover));
    // An empty result means no row, so the key returned by the insertion was enough to remove the
    // document.
    EXPECT_TRUE(
        valor("SELECT VNUMDOC FROM DOCGCCAB WHERE TPDOC = 'ENC' AND SERIE = '2' AND NNUMDOC = 2").isEmpty());
}

TEST_P(Tarvel, MembroSemLogOnFalhaCom91) {
    auto api = novaApi();
    try {
        automation::call(api, "NxtAlloc_DocumentoComercial");
        // Reached only when the call does not throw, which would otherwise let the case pass.
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(automation::errObjectNotSet, e.number());
    }
    // Ending without a log-on still succeeds.
    EXPECT_EQ(Variant(true), automation::call(api, "Terminar"));
}

// The extension hands its data-access object over after the log-on; the next log-on takes it.
TEST_P(Tarvel, DataAccessDoClienteEGuardadoSemSerChamado) {
    auto api = ligada();
    // Any object of the client stands for it: across processes the server may keep it but not call it.
    auto dataAccess = std::make_shared<automation::Collection>();
    // Assigned with set, as an object reference, where plain values use let.
    automation::set(api, "DataAccess", dataAccess);
    // A second log-on on the same object, with no Terminar between; a document must still be
    // insertable after it.
    EXPECT_EQ(Variant(true), automation::call(api, "Iniciar", ficheiros_.settings.string()));
    auto d = encomendaDeDi1(api);
    EXPECT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"));
}

INSTANTIATE_TEST_SUITE_P(Onde, Tarvel, ::testing::Values(Onde::NesteProcesso, Onde::NoServidor),
                         [](const auto& info) {
                             // These strings become part of the test names, where GoogleTest
                             // accepts only letters, digits and underscores.
                             return info.param == Onde::NesteProcesso ? std::string("NesteProcesso")
                                                                      : std::string("NoServidor");
                         });

// The server's life: it starts on the first creation, serves every object of this client from one
// process and ends once they are all released, logged on or not.
using TarvelProcesso = TarvelEmpresa;

TEST_F(TarvelProcesso, UmServidorParaTodosOsObjetosQueAcabaQuandoSaoLargados) {
    pid_t servidor = 0;
    {
        auto a = automation::createObject("Tarvel.SageNextApi");
        // The same class asked for by its identifier instead of its name; both ways must reach the
        // one server.
        auto b = automation::createObject("{79443e00-994e-4ddb-aa22-d75c3ea60345}");
        servidor = automation::channel::serverProcessOf(a);
        ASSERT_NE(0, servidor);
        EXPECT_EQ(servidor, automation::channel::serverProcessOf(b));
        automation::let(a, "VersaoNext", "1GCO2022_40");
        ASSERT_EQ(Variant(true), automation::call(a, "Iniciar", ficheiros_.settings.string()));
        auto documento = automation::call(a, "NxtAlloc_DocumentoComercial").asObject();
        // Releases only this reference. The short wait must run out, since b and documento still
        // hold the server.
        a.reset();
        EXPECT_FALSE(terminou(servidor, std::chrono::milliseconds(200)))
            << "b and the document still live there";
        // The document outlives the SageNextApi that allocated it; its log-on ended with it.
        EXPECT_THROW(automation::call(documento, "Validar"), automation::ComError);
    }
    // Leaving the block released b and documento, the last references. This case creates its
    // objects directly, so TearDown does not know these servers and the waits are done here.
    EXPECT_TRUE(terminou(servidor, std::chrono::seconds(10)));
    // A new creation starts a new server.
    auto c = automation::createObject("Tarvel.SageNextApi");
    const pid_t novo = automation::channel::serverProcessOf(c);
    EXPECT_NE(servidor, novo);
    // This object never logged on; its release alone must end the server.
    c.reset();
    EXPECT_TRUE(terminou(novo, std::chrono::seconds(10)));
}

}  // namespace
