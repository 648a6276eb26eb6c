// Operation 2014 and Vendas_OnGravar driven through Solucao's hooks, as the ERP drives them, with
// the adapter connection logged on to SageNextApi in this process on a fresh demo company.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/connection.h"
#include "ado/recordset.h"
#include "automation/channel/errors.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "automation/registry.h"
#include "demo/company.h"
#include "erp/documento.h"
#include "erp/documentos_bd.h"
#include "erp/empresa.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "lista/lista_selecao.h"
#include "lumarck/apinext/ligacao_api_next.h"
#include "lumarck/importacao/gravacao_vendas.h"
#include "lumarck/importacao/importacao_internos.h"
#include "lumarck/importacao/selecao_internos.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/solucao/solucao.h"
#include "profile/profile.h"
#include "tarvel/sage_next_api.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::ComError;
using automation::ObjectRef;
using automation::Variant;
using Caixa = forms::event::MessageBox;

// Title of the boxes the operation shows itself; an error that escapes it comes under the hook's
// name instead.
constexpr const char* kTitulo = "Importação de Documentos Internos";

// The tests address the demo documents by the current year, so keys and expected texts are built
// from it instead of being fixed.
std::string ano() { return std::to_string(automation::Year(automation::today())); }
std::string hoje() { return automation::Format(Variant(automation::today()), "dd-MM-yyyy"); }

// Stands between the extension and an object of the interface: every call goes through `antes`
// first (which may raise, as a refusing interface or a dead server would), and the documents the
// adapter hands out are wrapped the same way.
class Intercetor : public automation::Object {
public:
    using Antes = std::function<void(std::string_view membro)>;
    Intercetor(ObjectRef alvo, Antes antes) : alvo_(std::move(alvo)), antes_(std::move(antes)) {}
    std::string typeName() const override { return alvo_->typeName(); }
    Variant invoke(std::string_view membro, automation::CallKind kind, Args& args) override {
        // An empty hook lets the call straight through. When the hook throws, the target is not
        // reached, so the call has no effect on the real interface.
        if (antes_) antes_(membro);
        Variant resposta = alvo_->invoke(membro, kind, args);
        // The document that comes back is wrapped with the same hook; without this, calls made on
        // the document itself, such as AdicionaLinha, would go past the hook unseen.
        if (automation::equalsText(membro, "NxtAlloc_DocumentoComercial"))
            return Variant(ObjectRef(std::make_shared<Intercetor>(resposta.asObject(), antes_)));
        return resposta;
    }

private:
    ObjectRef alvo_;
    Antes antes_;
};

// One hook for the whole suite, because the class is registered once while each test wants its own
// behaviour. It is returned by reference so that tests can assign it in place, and an empty
// function means no interception.
Intercetor::Antes& antesDasChamadas() {
    static Intercetor::Antes antes;
    return antes;
}

class Importacao : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Each object created for this class is a new SageNextApi in this process behind its own
        // Intercetor, but they all consult the same shared hook.
        automation::registerClass(std::string(kClsidSageNextApi), "Tarvel.SageNextApi", []() -> ObjectRef {
            return std::make_shared<Intercetor>(std::make_shared<tarvel::SageNextApi>(),
                                                [](std::string_view m) {
                                                    // The hook is looked up at the time of the call and
                                                    // not when the object is made, so a test can set or
                                                    // clear it after entrar.
                                                    if (antesDasChamadas()) antesDasChamadas()(m);
                                                });
        });
    }

    // The company is built anew for each test because the tests write to it. The login has to be
    // in the settings before entrar starts the solution, and bd_ gives the tests direct SQL access
    // to prepare rows and to check what was written.
    void SetUp() override {
        antesDasChamadas() = {};
        ficheiros_ = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
        definir("Api Next", "Login", "demo");
        definir("Api Next", "Password", "demo1234");
        bd_ = erp::abrirBaseDadosEmpresa(ficheiros_.settings);
    }

    // The solution leaves through its own exit hook before it is dropped; a test that has already
    // left has reset solucao_ and skips this step. The shared hook and the data access of the
    // query module outlive the fixture, so both are cleared for the next test.
    void TearDown() override {
        if (solucao_) {
            Args args{Variant(false)};
            automation::call(solucao_, "App_OnSair", args);
        }
        solucao_.reset();
        antesDasChamadas() = {};
        DalComandos::SetDataAccess(nullptr);
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        // An answer or window action that was queued but not used fails the test, so a box that
        // was expected and did not appear is caught here.
        EXPECT_TRUE(driver().pending().empty());
    }

    // A failed ASSERT in a helper leaves the helper alone: the test is marked as failed, but the
    // caller goes on.
    void definir(std::string_view seccao, std::string_view chave, std::string_view valor) {
        ASSERT_TRUE(profile::writeString(ficheiros_.settings, seccao, chave, valor));
    }

    // Solucao with the three modules, started on the demo company.
    void entrar() {
        solucao_ = std::make_shared<Solucao>([](const Sessao& sessao, Registos& registos) {
            Modulos modulos;
            auto apiNext = std::make_unique<ModuloApiNext>(sessao, registos);
            modulos.push_back(std::make_unique<ModuloImportacaoInternos>(sessao, registos, *apiNext));
            modulos.push_back(std::make_unique<ModuloGravacaoVendas>(sessao, registos));
            // The module goes to the front of the list only after the import module has been built
            // from it. Moving the unique_ptr does not move the object it owns, so a reference to
            // that object stays valid.
            modulos.insert(modulos.begin(), std::move(apiNext));
            return modulos;
        });
        // The fourth argument goes in as false and must come back as false for the start to count
        // as good.
        Args args{Variant("DEMO"), Variant("demo"), Variant(int32_t(7)), Variant(false)};
        automation::call(solucao_, "App_OnEntrar", args);
        ASSERT_EQ(args[3], Variant(false));
    }

    std::shared_ptr<erp::DocumentoErp> documento(const std::string& tipo, int32_t numero,
                                                 int16_t anoDoc = 0) {
        // A year of 0 stands for the current one; the series is fixed at 1.
        const int16_t a = anoDoc ? anoDoc : static_cast<int16_t>(std::stoi(ano()));
        return erp::carregarDocumento(*bd_, {tipo, "1", numero, a});
    }

    // A null document is passed on as an empty reference, which the test of a missing document
    // relies on.
    void operacao(const ObjectRef& api, int32_t numero = 2014) {
        Args args{Variant(api), Variant(numero)};
        automation::call(solucao_, "Vendas_OnOperacao", args);
    }
    void gravar(const ObjectRef& api) {
        Args args{Variant(api)};
        automation::call(solucao_, "Vendas_OnGravar", args);
    }

    // The user picks these keys (the list's first column) and confirms.
    static void escolher(std::vector<std::string> chaves) {
        // This only queues the steps, so it has to come before operacao, which is the call that
        // opens the window. Rows are found by the text of their key.
        driver().queueActions(maker::lista_names::kWindow,
                              {forms::WindowAction::chooseRowsByText(maker::lista_names::kList, std::move(chaves)),
                               forms::WindowAction::click(maker::lista_names::kOk)});
    }
    // Builds a key in the order type, number, series, year: in 2025, di(1) gives DI|1|1|2025.
    static std::string di(int numero) { return "DI|" + std::to_string(numero) + "|1|" + ano(); }
    // Has to be queued before the call that shows the box. It gives a title but no wording, which
    // the tests check afterwards through caixas.
    static void ok(const std::string& titulo) { driver().queueAnswer({forms::vbOK, titulo, std::nullopt}); }

    static forms::Interaction& driver() { return forms::Interaction::instance(); }
    // Picks the message boxes out of the recorded events in their order. Tests that loop over
    // several failing cases look at the last one, so that boxes of earlier rounds do not matter.
    static std::vector<Caixa> caixas() {
        std::vector<Caixa> todas;
        for (const auto& e : driver().events())
            if (const auto* caixa = std::get_if<Caixa>(&e)) todas.push_back(*caixa);
        return todas;
    }

    // One value (text; "<null>" for Null) of each row, in the query's order.
    std::vector<std::string> valores(const std::string& sql) {
        // Just the first column is read, so queries that check several columns join them with ||
        // and a separator. In SQL one NULL part makes the whole joined text NULL, so the blank
        // parts in the expected lists stand for empty texts and not for NULLs.
        auto rs = bd_->execute(sql);
        std::vector<std::string> lista;
        for (; !rs->eof(); rs->moveNext()) {
            const auto v = rs->field(std::size_t{0})->value();
            lista.push_back(v.isNull() ? "<null>" : automation::CStr(v));
        }
        return lista;
    }
    std::string valor(const std::string& sql) {
        const auto v = valores(sql);
        return v.empty() ? "<none>" : v.front();
    }
    std::string observ(int numeroDi) {
        return valor("SELECT OBSERV FROM DOCGCCAB WHERE TPDOC = 'DI' AND SERIE = '1' AND NNUMDOC = " +
                     std::to_string(numeroDi) + " AND ANO = " + ano());
    }
    // Nothing of a new ENC 1/13 exists, and the picked documents are untouched.
    void nadaEscrito() {
        // On a fresh demo company 13 is the number that the next ENC of series 1 receives, as the
        // successful imports show. Searching for it finds a document that was left behind by an
        // import that should have written nothing.
        const std::string enc13 = " WHERE NNUMDOC = 13 AND ANO = " + ano();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM DOCGCCAB" + enc13 + " AND TPDOC = 'ENC'"), "0");
        EXPECT_EQ(valor("SELECT COUNT(*) FROM DOCGCLIN" + enc13 + " AND TPDOCUM = 'ENC'"), "0");
        EXPECT_EQ(valor("SELECT COUNT(*) FROM U_ZUL_VNDCAB" + enc13 + " AND TPDOC = 'ENC'"), "0");
        EXPECT_EQ(valor("SELECT COUNT(*) FROM U_ZUL_VNDLIN" + enc13 + " AND TPDOCUM = 'ENC'"), "0");
        // These are the remarks the demo company gives DI 1 and DI 2; a note of origin would have
        // replaced them.
        EXPECT_EQ(observ(1), "Levantamento feito pelo Sr. Almeida");
        EXPECT_EQ(observ(2), "Aguarda confirmação de medidas");
        // The flags of both documents are added up, so 0 means that neither is marked as
        // converted.
        EXPECT_EQ(valor("SELECT SUM([CONVERT]) FROM DOCGCCAB WHERE TPDOC = 'DI' AND NNUMDOC IN (1, 2) AND ANO = " +
                        ano()),
                  "0");
    }
    // The date defaults to today, which is the date of a document the import creates. The tests of
    // the save hook pass the date of the saved document instead.
    std::string nota(const std::string& destino, const std::string& data = hoje()) const {
        return "AGENTE: C001 - Construções Ribeiro & Filhos, Lda.\r\nDESTINO: " + destino + " emitido em " + data;
    }
    // Gives a document remarks of the test's own, so that a later change, or the lack of one, can
    // be seen. The text is put between single quotes as it is and must not contain one.
    void observacoes(int numeroDi, const std::string& texto) {
        ASSERT_NO_THROW(bd_->execute("UPDATE DOCGCCAB SET OBSERV = '" + texto + "' WHERE TPDOC = 'DI' AND NNUMDOC = " +
                                     std::to_string(numeroDi) + " AND ANO = " + ano()));
    }

    demo::CompanyFiles ficheiros_;
    std::shared_ptr<ado::Connection> bd_;
    std::shared_ptr<Solucao> solucao_;
    // Held as a member so that the driver is active before SetUp runs and still there in TearDown,
    // where the exit hook is called and the queue is checked.
    forms::Interaction::Session sessao_ = driver().activate();
};

// The full path of a successful import, checked table by table: the new header and lines, their
// extension rows, and then the two documents it was made from.
TEST_F(Importacao, TwoPickedDocumentsBecomeOneSalesDocument) {
    entrar();
    escolher({di(1), di(2)});
    ok(kTitulo);
    operacao(documento("ENC", 1));
    const auto vistas = caixas();
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].style, forms::vbInformation);
    EXPECT_EQ(vistas[0].title, kTitulo);
    EXPECT_EQ(vistas[0].text, "Foi criado o documento ENC-1-13-" + ano());

    // Header and line tables name the type column differently, TPDOC and TPDOCUM, hence two
    // conditions for the same key.
    const std::string enc13 = " WHERE TPDOC = 'ENC' AND SERIE = '1' AND NNUMDOC = 13 AND ANO = " + ano();
    const std::string lin13 = " WHERE TPDOCUM = 'ENC' AND SERIE = '1' AND NNUMDOC = 13 AND ANO = " + ano();
    // The header: type, series and customer of the window's document, the rest of DI 1.
    EXPECT_EQ(valor("SELECT TERCEIRO || '/' || SECTOR || '/' || VENDEDOR || '/' || PRAZOPGT FROM DOCGCCAB" + enc13),
              "C001/1/1/30D");
    // The remarks of DI 1 are not carried over. The new header gets a block of its own with the
    // customer and an address, its lines separated by CR LF.
    EXPECT_EQ(valor("SELECT OBSERV FROM DOCGCCAB" + enc13),
              "## ORIGEM ##\r\nCLIENTE: C001 - Construções Ribeiro & Filhos, Lda.\r\nDESTINO: Rua de Nogueiró, 77 "
              "4715-262");
    // Only the first ten characters are compared, the date without a time part.
    EXPECT_EQ(valor("SELECT substr(DTCARGA, 1, 10) FROM DOCGCCAB" + enc13), ano() + "-02-27");
    // Origin text line, the three live lines of DI 1 (its cancelled fourth left out), an empty
    // text line, the origin text line of DI 2 and its two lines.
    EXPECT_EQ(valores("SELECT NUMLINHA || ':' || ARTIGO || ':' || DESCR || ':' || ORDOC || ORNUM || '/' || ORLINHA "
                      "|| ':' || LINHAREL FROM DOCGCLIN" +
                      lin13 + " ORDER BY ORDENACA"),
              (std::vector<std::string>{
                  "1::DI 1/1 emitido em 02-02-" + ano() + ":0/0:0",
                  "2:CX-JAN-A45:Janela de batente em alumínio série 45:DI1/1:0",
                  "3:VD-DUP-4164:Vidro duplo 4+16+4:DI1/2:2",
                  "4:ES-ENR-AL:Estore de enrolar em alumínio:DI1/3:0",
                  "5:::0/0:0",
                  "6::DI 1/2 emitido em 09-02-" + ano() + ":0/0:0",
                  "7:GR-ALU-PROT:Guarda-corpos em alumínio:DI2/1:0",
                  "8:FE-PUX-INOX:Puxador em inox:DI2/2:0",
              }));
    // Extension rows: the header's from DI 1 (DI 2 has none), each copied line's from its origin.
    EXPECT_EQ(valor("SELECT CONTRAMARCA FROM U_ZUL_VNDCAB" + enc13), "Moradia Nogueiró");
    EXPECT_EQ(valores("SELECT NUMLINHA || ':' || ACABAMENTO || ':' || CATEGORIA || ':' || OBSPT FROM U_ZUL_VNDLIN" +
                      lin13 + " ORDER BY NUMLINHA"),
              (std::vector<std::string>{"2:2:STD:Janela da sala", "3:0:STD:", "7:6:OBRA:", "8:0:OBRA:"}));
    // Both picked documents are converted and name the new one.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        // The whole value is compared: the note replaces the earlier remarks and is not added to
        // them.
        EXPECT_EQ(observ(n), nota("ENC-1-13"));
        EXPECT_EQ(valor("SELECT [CONVERT] FROM DOCGCCAB WHERE TPDOC = 'DI' AND SERIE = '1' AND NNUMDOC = " +
                        std::to_string(n) + " AND ANO = " + ano()),
                  "True");
    }
    // A second import no longer offers them.
    const auto chaves = valores(sqlSelecaoDocInternos("C001"));
    EXPECT_EQ(std::count(chaves.begin(), chaves.end(), di(1)), 0);
    EXPECT_EQ(std::count(chaves.begin(), chaves.end(), di(2)), 0);
    // DI 3 was not picked and has to stay on offer, which also shows that the list is not simply
    // empty.
    EXPECT_EQ(std::count(chaves.begin(), chaves.end(), di(3)), 1);
}

// Only the first failing check is shown; with the interface off it is the first whatever else.
TEST_F(Importacao, TheRefusalsInTheirOrder) {
    const std::string desligada =
        "Ligação à API do Sage 100c encontra-se desligada. Não é possivel realizar a operação.";
    const std::string tipo = "Operação não é válida para o tipo de documento indicado.";
    const std::string cliente = "Operação só é válida com o Cliente identificado.";
    // Rows that break several rules at once prove the order. ORC without a customer gets the
    // message about the connection while that is off and the one about the type while it is on;
    // FAC without a customer passes the type check and so reaches the last one. The type enc shows
    // that case matters.
    const struct {
        bool ligada;
        const char* tipo;
        const char* terceiro;
        std::string mensagem;
    } casos[] = {
        {false, "ENC", "C001", desligada}, {false, "ORC", "", desligada}, {true, "ORC", "C001", tipo},
        {true, "enc", "C001", tipo},       {true, "", "C001", tipo},      {true, "ORC", "", tipo},
        {true, "FAC", "", cliente},
    };
    // The password counts when the solution starts, so the solution is started once for each state
    // and each round takes just the rows meant for that state.
    for (bool ligada : {false, true}) {
        definir("Api Next", "Password", ligada ? "demo1234" : "errada");
        // The failed login shows a box of its own during the start, so its answer has to be queued
        // before entrar. A good login shows none, and an answer queued for it would be left over.
        if (!ligada) ok("Ligação ao Servidor/Sage Next");
        entrar();
        for (const auto& c : casos) {
            if (c.ligada != ligada) continue;
            SCOPED_TRACE(std::string(c.tipo) + "/" + c.terceiro);
            // Built by hand and not loaded, so that type and customer can hold values that no
            // stored document needs to have.
            const auto api = std::make_shared<erp::DocumentoErp>();
            api->cab().TipoDocumento = c.tipo;
            api->cab().Serie = "1";
            api->cab().Terceiro = c.terceiro;
            ok(kTitulo);
            operacao(api);
            const auto vistas = caixas();
            ASSERT_FALSE(vistas.empty());
            // The last box is the one of this case; the box of the failed login and those of
            // earlier cases may come before it.
            EXPECT_EQ(vistas.back().style, forms::vbExclamation);
            EXPECT_EQ(vistas.back().title, kTitulo);
            EXPECT_EQ(vistas.back().text, c.mensagem);
        }
        // The solution is left inside the loop so that the next round starts a new one with the
        // changed password. After the last round TearDown finds solucao_ empty and does not call
        // the exit hook again.
        Args args{Variant(false)};
        automation::call(solucao_, "App_OnSair", args);
        solucao_.reset();
    }
    nadaEscrito();
}

// No box is queued here and none may come: cancelling the list is neither an error nor a result
// worth telling.
TEST_F(Importacao, ClosingTheListEndsSilently) {
    entrar();
    driver().queueActions(maker::lista_names::kWindow, {forms::WindowAction::click(maker::lista_names::kCancel)});
    operacao(documento("ENC", 1));
    EXPECT_TRUE(caixas().empty());
    nadaEscrito();
}

// One source with a cancelled line; a source without live lines gives its text line alone.
TEST_F(Importacao, LiveLinesOnlyAndATextLineForEachSource) {
    entrar();
    escolher({di(5), di(6)});
    ok(kTitulo);
    operacao(documento("ENC", 1));
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].text, "Foi criado o documento ENC-1-13-" + ano());
    // Neither source adds an article line, so the new document holds the two origin texts with the
    // empty separator between them. There is no separator after the last source.
    EXPECT_EQ(valores("SELECT DESCR FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 13 ORDER BY ORDENACA"),
              (std::vector<std::string>{"DI 1/5 emitido em 04-03-" + ano(), "", "DI 1/6 emitido em 06-03-" + ano()}));
    // The extension header comes from the first picked document, here DI 5, and the import does
    // not make up a row when there is none to copy.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM U_ZUL_VNDCAB WHERE TPDOC = 'ENC' AND NNUMDOC = 13"), "0");
    EXPECT_EQ(observ(5), nota("ENC-1-13"));
    // DI 6 gave no article line and is still marked with the note, as it was one of the picked
    // documents.
    EXPECT_EQ(observ(6), nota("ENC-1-13"));
}

// A refused document counts as a result of the operation: the box has the operation's title and
// the text starts with "Erro: " with a colon. Errors that escape the operation carry the hook's
// name as title and have no colon, as in the next test.
TEST_F(Importacao, ADocumentTheInterfaceRefusesIsTheOutcomeAndNothingIsWritten) {
    // An article the company does not know: Validar refuses the document.
    ASSERT_NO_THROW(bd_->execute("UPDATE DOCGCLIN SET ARTIGO = 'NAO-HA' WHERE TPDOCUM = 'DI' AND NNUMDOC = 2 AND "
                                 "NUMLINHA = 2 AND ANO = " + ano()));
    entrar();
    escolher({di(1), di(2)});
    ok(kTitulo);
    operacao(documento("ENC", 1));
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].style, forms::vbExclamation);
    EXPECT_EQ(caixas()[0].title, kTitulo);
    EXPECT_TRUE(caixas()[0].text.starts_with("Erro: ")) << caixas()[0].text;
    // The article code has to be in the text, since it tells the user which line to correct.
    EXPECT_NE(caixas()[0].text.find("NAO-HA"), std::string::npos) << caixas()[0].text;
    nadaEscrito();
}

// A line the interface refuses, or a server that dies or hangs on the way, stops the import
// before the insert: the operation's error, and nothing written.
TEST_F(Importacao, AFailureOfTheInterfaceBeforeTheInsertLeavesNothing) {
    namespace c = automation::channel;
    const struct {
        const char* membro;
        // Which call of that member fails, counted from 1 within one import: with 3, two calls of
        // AdicionaLinha have gone through before the error.
        int vez;
        ComError erro;
        // A refusal by the interface is shown in its own words. The two errors of a lost server
        // are put into a sentence that also says that no document was created.
        const char* texto;
    } casos[] = {
        {"AdicionaLinha", 3, ComError(-2147220891, "A linha já pertence ao documento.", "SageApiNextPlus"),
         "Erro A linha já pertence ao documento."},
        {"AdicionaLinha", 5, ComError(c::errServerUnavailable, "The RPC server is unavailable."),
         "Erro A ligação à API do Sage 100c falhou (The RPC server is unavailable.). Não foi criado nenhum "
         "documento."},
        {"SugereValoresLin", 2, ComError(c::errCallFailed, "The remote procedure call failed."),
         "Erro A ligação à API do Sage 100c falhou (The remote procedure call failed.). Não foi criado nenhum "
         "documento."},
    };
    entrar();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        // Declared inside the loop so that the count starts again at 0 for each case.
        int vezes = 0;
        antesDasChamadas() = [&](std::string_view membro) {
            // The counter moves only when the name matches, because && stops at the first false
            // part; other members do not disturb the count. The error is thrown in place of the
            // call.
            if (automation::equalsText(membro, caso.membro) && ++vezes == caso.vez) throw caso.erro;
        };
        escolher({di(1), di(2)});
        ok("Vendas_OnOperacao");
        operacao(documento("ENC", 1));
        // The hook holds references to locals of this round, so it has to be cleared before they
        // go out of scope.
        antesDasChamadas() = {};
        ASSERT_FALSE(caixas().empty());
        EXPECT_EQ(caixas().back().title, "Vendas_OnOperacao");
        EXPECT_EQ(caixas().back().text, caso.texto);
        // Checked in each round, as the next import runs on the same solution and would otherwise
        // hide which case left something behind.
        nadaEscrito();
    }
}

// After the insert, a failing extension copy keeps none of its writes and the user is told the
// document exists.
TEST_F(Importacao, AnErrorAfterTheInsertNamesTheNewDocumentAndKeepsNoneOfTheCopy) {
    // A stray line extension row under the new document's key makes the line copy fail at its save.
    ASSERT_NO_THROW(bd_->execute("INSERT INTO U_ZUL_VNDLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA) VALUES ('ENC', "
                                 "'1', 13, " + ano() + ", 7)"));
    entrar();
    escolher({di(1), di(2)});
    ok("Vendas_OnOperacao");
    operacao(documento("ENC", 1));
    ASSERT_EQ(caixas().size(), 1u);
    const std::string texto = caixas()[0].text;
    // Only the fixed start is compared; the cause follows after the colon and is left open.
    EXPECT_TRUE(texto.starts_with("Erro Foi criado o documento ENC-1-13-" + ano() +
                                  ", mas não foram copiadas as extensões nem escritas as notas de origem: "))
        << texto;
    // The document is there; its copy and the notes are all undone.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 13 AND ANO = " + ano()), "8");
    // The header row of DI 1 would normally be copied, as the successful import shows, so 0 means
    // that its copy did not survive the failure of the lines.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM U_ZUL_VNDCAB WHERE TPDOC = 'ENC' AND NNUMDOC = 13 AND ANO = " + ano()), "0");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM U_ZUL_VNDLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 13 AND ANO = " + ano()),
              "1");
    EXPECT_EQ(observ(1), "Levantamento feito pelo Sr. Almeida");
    EXPECT_EQ(observ(2), "Aguarda confirmação de medidas");
}

// Quotes and "|" in the codes reach the queries as literals and the key reads back whole.
TEST_F(Importacao, QuotesAndBarsInTheCodes) {
    const std::string a = ano();
    // Together these copy DI 2 to a document of series S'|1 for customer C'11 and give one of its
    // lines an extension row. The statements stop at the place where the year belongs, which is
    // added in the loop.
    for (const char* sql : {
             "INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, TPTERC, TERCEIRO, MORADADSG, CDPOSTDSG, NVIAS, "
             "[CONVERT], OBSERV) SELECT 'DI', 'S''|1', 1, ANO, DATA, 2, 'C''11', 'Rua', '3800', 0, 0, 'x' FROM DOCGCCAB "
             "WHERE TPDOC = 'DI' AND NNUMDOC = 2 AND ANO = ",
             "INSERT INTO DOCGCLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ORDENACA, TPLINHA, ARTIGO, ARMAZEM, QUANT, "
             "PRUNIT, LINANU, LINHAREL) SELECT 'DI', 'S''|1', 1, ANO, NUMLINHA, ORDENACA, TPLINHA, ARTIGO, ARMAZEM, "
             "QUANT, PRUNIT, LINANU, LINHAREL FROM DOCGCLIN WHERE TPDOCUM = 'DI' AND NNUMDOC = 2 AND ANO = ",
             "INSERT INTO U_ZUL_VNDLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, CATEGORIA) VALUES ('DI', 'S''|1', 1, ",
         }) {
        // The first two statements end with a condition on the year and need nothing else. The
        // third is still inside its VALUES list, so it also gets line number 2, the category O'K
        // and the closing bracket.
        const std::string fim = std::string(sql).ends_with("VALUES ('DI', 'S''|1', 1, ") ? a + ", 2, 'O''K')" : a;
        ASSERT_NO_THROW(bd_->execute(sql + fim)) << sql;
    }
    entrar();
    const auto api = std::make_shared<erp::DocumentoErp>();
    api->cab().TipoDocumento = "ENC";
    api->cab().sector = "1";
    api->cab().Serie = "1";
    api->cab().Terceiro = "C'11";
    // The first key has a bar inside the series. Type and number are taken from the front and the
    // year from the back, so that what remains in the middle is S'|1.
    escolher({"DI|1|S'|1|" + a, "PI|1|1|" + a});
    ok(kTitulo);
    operacao(api);
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].text, "Foi criado o documento ENC-1-13-" + a);
    // Article lines are filtered out, which leaves the origin texts and the separator between
    // them.
    EXPECT_EQ(valores("SELECT DESCR FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 13 AND TPLINHA <> 1 ORDER BY "
                      "ORDENACA"),
              (std::vector<std::string>{"DI S'|1/1 emitido em 09-02-" + a, "", "PI 1/1 emitido em 22-04-" + a}));
    EXPECT_EQ(valores("SELECT NUMLINHA || ':' || CATEGORIA FROM U_ZUL_VNDLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 13 "
                      "ORDER BY NUMLINHA"),
              (std::vector<std::string>{"3:O'K", "6:STD"}));
    // The name is read from the table so that the expected note does not repeat a value of the
    // demo company.
    const std::string nome = valor("SELECT NOME FROM CLIENTES WHERE CODIGO = 'C''11'");
    EXPECT_EQ(valor("SELECT OBSERV FROM DOCGCCAB WHERE TPDOC = 'DI' AND SERIE = 'S''|1'"),
              "AGENTE: C'11 - " + nome + "\r\nDESTINO: ENC-1-13 emitido em " + hoje());
}

// --- Vendas_OnGravar -----------------------------------------------------------------------------

TEST_F(Importacao, SavingCopiesTheCounterMarkAndNotesTheOrigins) {
    // The remarks of this quotation, and those of DI 2 below, are read beforehand because neither
    // document may get a note in any round.
    const std::string orc = "SELECT OBSERV FROM DOCGCCAB WHERE TPDOC = 'ORC' AND NNUMDOC = 1 AND ANO = " + ano();
    const std::string orcAntes = valor(orc);
    const std::string di2 = observ(2);
    // A known text in DI 7 makes it plain whether the note was written or not.
    observacoes(7, "antes");
    // The notes are written last, so the cases before see the origins as they were.
    const struct {
        const char* destinos;
        // Only the list with ENC as an exact item lets the notes through. The counter-mark does
        // not depend on the list and is expected in each round.
        bool notas;
    } casos[] = {{"FAC", false}, {"", false}, {"enc", false}, {"ENC;FAC", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destinos);
        // Written before entrar, and the solution is started again in each round, so that it works
        // with the changed list.
        definir("Documentos Internos", "Destinos", c.destinos);
        entrar();
        // ENC 5 holds two live lines of DI 7, one of a quotation, one of a type without TPDOC row
        // and a cancelled one of DI 2.
        gravar(documento("ENC", 5));
        EXPECT_TRUE(caixas().empty());
        // With DISTINCT a single result means that all extension rows of the document carry the
        // same counter-mark.
        EXPECT_EQ(valores("SELECT DISTINCT CONTRAMARCA FROM U_ZUL_VNDLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 5 AND "
                          "ANO = " + ano()),
                  std::vector<std::string>{"Moradia Lamaçães - Lote 4"});
        // The note names the saved document with its own date.
        EXPECT_EQ(observ(7), c.notas ? nota("ENC-1-5", "02-03-" + ano()) : "antes");
        // The line from DI 2 is cancelled in ENC 5, and a cancelled line does not make its source
        // an origin.
        EXPECT_EQ(observ(2), di2);
        EXPECT_EQ(valor(orc), orcAntes);
        Args args{Variant(false)};
        automation::call(solucao_, "App_OnSair", args);
        solucao_.reset();
    }
}

// A header without counter-mark (NULL) gives its lines an empty one, and the notes still follow.
TEST_F(Importacao, ANullCounterMarkIsCopiedAsEmpty) {
    ASSERT_NO_THROW(bd_->execute("UPDATE U_ZUL_VNDCAB SET CONTRAMARCA = NULL WHERE TPDOC = 'ENC' AND NNUMDOC = 5 AND "
                                 "ANO = " + ano()));
    observacoes(7, "antes");
    // Destinos is left as the demo company has it; the note expected at the end depends on ENC
    // being in that list.
    entrar();
    gravar(documento("ENC", 5));
    EXPECT_TRUE(caixas().empty());
    // A NULL would be listed as "<null>", so the empty text proves that the lines did not simply
    // receive the header's NULL.
    EXPECT_EQ(valores("SELECT DISTINCT CONTRAMARCA FROM U_ZUL_VNDLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 5 AND ANO = " +
                      ano()),
              std::vector<std::string>{""});
    EXPECT_EQ(observ(7), nota("ENC-1-5", "02-03-" + ano()));
}

// An origin without its DOCGCCAB row ends the hook in its message; what was done before stays.
TEST_F(Importacao, AnOriginThatIsGoneIsTheHooksError) {
    ASSERT_NO_THROW(bd_->execute("DELETE FROM DOCGCCAB WHERE TPDOC = 'DI' AND NNUMDOC = 7 AND ANO = " + ano()));
    // A new value in the header shows that the copy of the counter-mark ran before the failing
    // note and was not undone by it.
    ASSERT_NO_THROW(bd_->execute("UPDATE U_ZUL_VNDCAB SET CONTRAMARCA = 'nova' WHERE TPDOC = 'ENC' AND NNUMDOC = 5"));
    entrar();
    ok("Vendas_OnGravar");
    gravar(documento("ENC", 5));
    ASSERT_EQ(caixas().size(), 1u);
    // The message gives the key of the lost origin as type, series, number and year.
    EXPECT_EQ(caixas()[0].text, "Erro O documento de origem DI-1-7-" + ano() + " não existe.");
    EXPECT_EQ(valores("SELECT DISTINCT CONTRAMARCA FROM U_ZUL_VNDLIN WHERE TPDOCUM = 'ENC' AND NNUMDOC = 5"),
              std::vector<std::string>{"nova"});
}

// Both hooks receive an empty reference and have to return without a box; one that did appear
// would have no answer queued.
TEST_F(Importacao, AMissingDocumentIsNothingToSave) {
    entrar();
    gravar(nullptr);
    operacao(nullptr);
    EXPECT_TRUE(caixas().empty());
    nadaEscrito();
}

}  // namespace
}  // namespace lumarck
