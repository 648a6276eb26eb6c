// The hook interface: members, error traps and the dispatch of operations.
#include <stdexcept>

#include "ambiente.h"
#include "automation/com_error.h"
#include "lumarck/solucao/modulos.h"

namespace lumarck::teste {
namespace {

// One row of the interface table. An empty titulo marks a member without a trap, whose errors
// reach the caller. The Ex members carry the title of the plain hook, so Vendas_OnOperacaoEx
// reports as Vendas_OnOperacao.
struct Membro {
    std::string_view nome;
    std::size_t argumentos;
    std::string_view titulo;
};

// _Solucao in interface order, with each member's argument count and the title of its trap.
constexpr Membro kInterface[] = {
    {"App_OnAntesEntrar", 4, "App_OnAntesEntrar"},
    {"App_OnEntrar", 4, "App_OnEntrar"},
    {"App_OnAntesSair", 1, "App_OnAntesSair"},
    {"App_OnSair", 1, "App_OnSair"},
    {"App_OnOperacao", 2, "App_OnOperacao"},
    {"App_OnConnectionValidate", 4, "App_OnConnectionValidate"},
    {"Compras_OnAbrir", 1, "Compras_OnAbrir"},
    {"Compras_OnAntesAbrir", 2, "Compras_OnAntesAbrir"},
    {"Compras_OnAntesAnular", 2, "Compras_OnAntesAnular"},
    {"Compras_OnAntesFechar", 2, "Compras_OnAntesFechar"},
    {"Compras_OnAntesGravar", 2, "Compras_OnAntesGravar"},
    {"Compras_OnAnular", 1, "Compras_OnAnular"},
    {"Compras_OnFechar", 1, "Compras_OnFechar"},
    {"Compras_OnGravar", 1, "Compras_OnGravar"},
    {"Compras_OnLer", 1, "Compras_OnLer"},
    {"Compras_OnLimpar", 1, "Compras_OnLimpar"},
    {"Compras_OnOperacao", 2, "Compras_OnOperacao"},
    {"Compras_OnValidarLinha", 2, "Compras_OnValidarLinha"},
    {"Compras_OnCampoValidar", 3, "Compras_OnCampoValidar"},
    {"Vendas_OnAbrir", 1, "Vendas_OnAbrir"},
    {"Vendas_OnAntesAbrir", 2, "Vendas_OnAntesAbrir"},
    {"Vendas_OnAntesAnular", 2, "Vendas_OnAntesAnular"},
    {"Vendas_OnAntesFechar", 2, "Vendas_OnAntesFechar"},
    {"Vendas_OnAntesGravar", 2, "Vendas_OnAntesGravar"},
    {"Vendas_OnAnular", 1, "Vendas_OnAnular"},
    {"Vendas_OnFechar", 1, "Vendas_OnFechar"},
    {"Vendas_OnGravar", 1, "Vendas_OnGravar"},
    {"Vendas_OnLer", 1, "Vendas_OnLer"},
    {"Vendas_OnLimpar", 1, "Vendas_OnLimpar"},
    {"Vendas_OnOperacao", 2, "Vendas_OnOperacao"},
    {"Vendas_OnOperacaoEx", 3, "Vendas_OnOperacao"},
    {"Vendas_OnValidarLinha", 2, "Vendas_OnValidarLinha"},
    {"Vendas_OnCampoValidar", 4, "Vendas_OnCampoValidar"},
    {"Vendas_OnCampoValidarEx", 5, "Vendas_OnCampoValidar"},
    {"OnVistaComprasOperacao", 5, "OnVistaComprasOperacao"},
    {"OnVistaComprasGravar", 3, "OnVistaComprasGravar"},
    {"OnVistaComprasAnular", 3, "OnVistaComprasAnular"},
    {"OnVistaVendasOperacao", 5, "OnVistaVendasOperacao"},
    {"ConnectDisconnectApiNext", 0, ""},
};

// The hooks whose work lies elsewhere: called with nothing in their arguments they do nothing.
bool semTrabalho(std::string_view nome) {
    // ConnectDisconnectApiNext is not listed, so it counts as having no work: with no adapter
    // registered, calling it must have no visible effect.
    for (std::string_view ocupado :
         {"App_OnEntrar", "App_OnSair", "App_OnOperacao", "App_OnConnectionValidate"})
        if (nome == ocupado) return false;
    return true;
}

// The text a trap shows when the error brings no description of its own; one raised with a
// description shows that instead.
std::string erro(std::int32_t numero) { return "Erro " + automation::standardDescription(numero); }

using Ganchos = Ambiente;

TEST_F(Ganchos, TheInterfaceHasItsMembersInOrder) {
    const auto ordem = Solucao::interfaceOrder();
    // The sizes must agree before the loop below, which uses positions of ordem to index
    // kInterface.
    ASSERT_EQ(ordem.size(), std::size(kInterface));
    for (std::size_t i = 0; i < ordem.size(); ++i) EXPECT_EQ(ordem[i], kInterface[i].nome) << i;
    // Order and lookup are separate: a name could stand in the ordered list and still not be
    // callable by name.
    for (const auto& m : kInterface) EXPECT_TRUE(Solucao::members().has(m.nome)) << m.nome;
}

TEST_F(Ganchos, MemberNamesIgnoreLetterCase) {
    Args args{Variant::nothing()};
    // A trapped error would not throw but would show a box, so both the missing exception and the
    // missing box are checked.
    EXPECT_NO_THROW(automation::call(solucao, "vendas_onler", args));
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Ganchos, AHookWithoutWorkLeavesItsArgumentsAsTheyCame) {
    for (const auto& m : kInterface) {
        if (!semTrabalho(m.nome)) continue;
        SCOPED_TRACE(m.nome);
        // The count comes from the table, because a surplus argument would itself be an error.
        Args args(m.argumentos, Variant::nothing());
        automation::call(solucao, m.nome, args);
        // Hooks can write to their arguments by reference, so comparing the whole list afterwards
        // shows that none was touched.
        EXPECT_EQ(args, Args(m.argumentos, Variant::nothing()));
    }
    EXPECT_TRUE(caixas().empty());
    EXPECT_TRUE(logFixo().empty());
}

TEST_F(Ganchos, EveryTrapShowsTheErrorTitledWithItsHook) {
    // One argument too many is an error that needs no knowledge of what a hook does: App_OnSair
    // takes 1 and gets 2. The box shows that the count is checked inside the trap and not before
    // it.
    for (const auto& m : kInterface) {
        if (m.titulo.empty()) continue;
        SCOPED_TRACE(m.nome);
        // The box is announced by its title before the call that brings it up.
        esperarCaixa(std::string(m.titulo));
        Args args(m.argumentos + 1, Variant::nothing());
        EXPECT_NO_THROW(automation::call(solucao, m.nome, args));
    }
    const auto todas = caixas();
    // The table has 39 rows and one of them, ConnectDisconnectApiNext, has no title, which leaves
    // 38 boxes.
    ASSERT_EQ(todas.size(), std::size(kInterface) - 1);
    for (const auto& caixa : todas) {
        EXPECT_EQ(caixa.style, forms::vbExclamation);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; text after the prefix is allowed.
        EXPECT_EQ(caixa.text.rfind(erro(automation::errWrongArguments), 0), 0u) << caixa.text;
    }
}

TEST_F(Ganchos, ConnectDisconnectApiNextHasNoTrap) {
    // The member takes no arguments, so a single one is already too many, and here the error is
    // thrown to the caller.
    Args args{Variant(true)};
    EXPECT_THROW(automation::call(solucao, "ConnectDisconnectApiNext", args), automation::ComError);
    comRegistos([](const Sessao&, Registos& registos) {
        // The number and text are chosen by the test, so the checks below show that the callback's
        // own error arrives unchanged and is not replaced by a standard one.
        registos.ligacaoAdaptador({.ligarDesligar = [] { automation::raise(462, "Servidor caiu"); }});
    });
    try {
        automation::call(solucao, "ConnectDisconnectApiNext");
        ADD_FAILURE() << "the error did not reach the caller";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), 462);
        EXPECT_EQ(e.description(), "Servidor caiu");
    }
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Ganchos, AnErrorKeepsWhatTheHookHadWrittenInItsFlags) {
    comRegistos([](const Sessao&, Registos& registos) {
        registos.validacaoCampo(
            [](const automation::ObjectRef&, Variant&, Variant&, Variant& campos, Variant& blnCancelar) {
                // Both values are written before the error is raised. The trap must leave them in
                // place, since the caller still reads its own variables after the box has been
                // shown.
                campos = Variant("preenchido");
                blnCancelar = true;
                automation::raise(5, "valor errado");
            });
    });
    esperarCaixa("Vendas_OnCampoValidar");
    Args args{Variant(std::make_shared<ObjetoErp>()), Variant("Artigo"), Variant("A1"), Variant(),
              Variant(false)};
    automation::call(solucao, "Vendas_OnCampoValidarEx", args);
    // The raised description follows the prefix, not the standard text for number 5. The box title
    // likewise drops the Ex of the member called.
    EXPECT_EQ(caixas().at(0).text, "Erro valor errado");
    EXPECT_EQ(args[3], Variant("preenchido"));
    EXPECT_EQ(args[4], Variant(true));
}

TEST_F(Ganchos, ValidatingAFieldHandsTheErpArgumentsOnByReference) {
    automation::ObjectRef recebido;
    comRegistos([&](const Sessao&, Registos& registos) {
        registos.validacaoCampo([&](const automation::ObjectRef& api, Variant& nome, Variant& valor,
                                    Variant& campos, Variant& blnCancelar) {
            recebido = api;
            EXPECT_EQ(nome, Variant("Artigo"));
            EXPECT_EQ(valor, Variant("A1"));
            campos = Variant("Acabamento");
            // The flag comes in as true and is set to false, the reverse of the test above, so the
            // final check cannot pass on an untouched argument.
            blnCancelar = false;
        });
    });
    const auto documento = std::make_shared<ObjetoErp>();
    Args args{Variant(documento), Variant("Artigo"), Variant("A1"), Variant(), Variant(true)};
    automation::call(solucao, "Vendas_OnCampoValidarEx", args);
    // Shared pointers compare by address, so this proves the handler received the very object that
    // was passed in.
    EXPECT_EQ(recebido, documento);
    EXPECT_EQ(args[3], Variant("Acabamento"));
    EXPECT_EQ(args[4], Variant(false));
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Ganchos, SavingASalesDocumentGoesToItsHandler) {
    // Collecting into a list, and comparing it whole, also catches a handler that runs twice for
    // one save.
    std::vector<automation::ObjectRef> recebidos;
    comRegistos([&](const Sessao&, Registos& registos) {
        registos.gravacaoVendas([&](const automation::ObjectRef& oApi) { recebidos.push_back(oApi); });
    });
    const auto documento = std::make_shared<ObjetoErp>();
    Args args{Variant(documento)};
    automation::call(solucao, "Vendas_OnGravar", args);
    EXPECT_EQ(recebidos, std::vector<automation::ObjectRef>{documento});
}

TEST_F(Ganchos, AnObjectArgumentThatIsNoObjectIsAnError) {
    esperarCaixa("Vendas_OnOperacao");
    // The number is a valid one, so the type mismatch can only come from the text standing where
    // the document belongs.
    Args args{Variant("documento"), Variant(int32_t(2011))};
    automation::call(solucao, "Vendas_OnOperacao", args);
    EXPECT_EQ(caixas().at(0).text, erro(automation::errTypeMismatch));
}

// One call and its outcome. An empty erro means the hook must return without showing a box.
struct Leitura {
    std::string_view gancho;
    Args argumentos;
    std::optional<std::int32_t> erro;  // the error shown, titled by the hook's trap
};

TEST_F(Ganchos, HooksWithoutWorkStillReadTheirNumberOrNameWhenTheObjectIsThere) {
    const Variant documento(std::make_shared<ObjetoErp>());
    const Variant nada = Variant::nothing();
    // The cases combine a bad value with a document, a good value with a document, and a bad value
    // without one. Only the first kind fails: without the object the value is not read at all. In
    // the OnVista hooks the object is the second argument and the number the last. 40000 overflows
    // because it is above 32767, the largest 16-bit integer, while 2001 fits.
    const Leitura casos[] = {
        {"Vendas_OnOperacaoEx", {documento, Variant("x"), Variant()}, automation::errTypeMismatch},
        {"Vendas_OnOperacaoEx", {documento, Variant(int32_t(2011)), Variant()}, std::nullopt},
        {"Vendas_OnOperacaoEx", {nada, Variant("x"), Variant()}, std::nullopt},
        {"OnVistaComprasOperacao",
         {Variant(), documento, Variant(), Variant(), Variant(int32_t(40000))},
         automation::errOverflow},
        {"OnVistaComprasOperacao",
         {Variant(), documento, Variant(), Variant(), Variant(int32_t(2001))},
         std::nullopt},
        {"OnVistaComprasOperacao",
         {Variant(), nada, Variant(), Variant(), Variant(int32_t(40000))},
         std::nullopt},
        {"OnVistaVendasOperacao",
         {Variant(), documento, Variant(), Variant(), Variant("dois")},
         automation::errTypeMismatch},
        {"OnVistaVendasOperacao", {Variant(), nada, Variant(), Variant(), Variant("dois")}, std::nullopt},
        {"Vendas_OnCampoValidar",
         {documento, Variant::null(), Variant(), Variant(false)},
         automation::errInvalidNull},
        {"Vendas_OnCampoValidar", {documento, Variant("Artigo"), Variant(), Variant(false)}, std::nullopt},
        {"Vendas_OnCampoValidar", {nada, Variant::null(), Variant(), Variant(false)}, std::nullopt},
    };
    // Running total, because caixas() keeps growing over the loop. Comparing sizes after each call
    // shows that the silent cases add no box, and it guards the back() below.
    std::size_t esperadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gancho);
        if (c.erro) {
            const std::string titulo =
                c.gancho == "Vendas_OnOperacaoEx" ? "Vendas_OnOperacao" : std::string(c.gancho);
            esperarCaixa(titulo);
            ++esperadas;
        }
        // The call takes a list it can write to, and the table is constant, so it works on a copy.
        Args args = c.argumentos;
        automation::call(solucao, c.gancho, args);
        ASSERT_EQ(caixas().size(), esperadas);
        if (c.erro) {
            EXPECT_EQ(caixas().back().text, erro(*c.erro));
        }
    }
}

// --- App_OnOperacao ---

using Operacoes = Ambiente;

// Calls App_OnOperacao with nothing as its first argument and the number as its second, which is
// the one these tests vary.
void operacao(const std::shared_ptr<Solucao>& solucao, Variant numero) {
    Args args{Variant::nothing(), numero};
    automation::call(solucao, "App_OnOperacao", args);
}

TEST_F(Operacoes, ANumberWithoutAnOpenerWritesItsTwoLinesAndNothingElse) {
    std::vector<Variant> numeros;
    // 2015 is left out here and in the next list, which goes from 1999 to 2016, because that
    // number switches the adapter.
    for (std::int32_t n = 2000; n <= 2014; ++n) numeros.emplace_back(n);
    for (std::int32_t n : {0, -1, 1999, 2016, 100000}) numeros.emplace_back(n);
    numeros.emplace_back(std::int16_t(2005));
    // A number given as text is accepted too, and appears in the log as 2006.
    numeros.emplace_back("2006");
    std::vector<std::string> esperado;
    for (const auto& numero : numeros) {
        operacao(solucao, numero);
        esperado.push_back("App_OnOperacao In " + automation::CStr(numero));
        esperado.push_back("App_OnOperacao Out " + automation::CStr(numero));
    }
    EXPECT_EQ(logFixo(), esperado);
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Operacoes, TheLinesGoToTheLogFolderOfTheSettingsFile) {
    criarEmpresa("DEMO");
    entrar("DEMO");
    operacao(solucao, Variant(int32_t(2010)));
    // Entering the company has already written the first line. From then on the lines go to the
    // folder named in its settings file, so the fixed log checked below stays empty.
    EXPECT_EQ(log(), (std::vector<std::string>{"App_OnEntrar False", "App_OnOperacao In 2010",
                                               "App_OnOperacao Out 2010"}));
    EXPECT_TRUE(logFixo().empty());
}

TEST_F(Operacoes, AValueThatIsNoNumberIsAnErrorAndWritesNoLine) {
    const struct {
        Variant valor;
        std::int32_t erro;
    } casos[] = {
        {Variant("abc"), automation::errTypeMismatch},
        {Variant(""), automation::errTypeMismatch},
        {Variant::null(), automation::errInvalidNull},
        {Variant(std::make_shared<ObjetoErp>()), automation::errMemberNotFound},
    };
    for (const auto& c : casos) {
        esperarCaixa("App_OnOperacao");
        operacao(solucao, c.valor);
        EXPECT_EQ(caixas().back().style, forms::vbExclamation);
    }
    ASSERT_EQ(caixas().size(), std::size(casos));
    // Texts are compared for the first three rows; the object's row is checked by its box and
    // style alone.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(caixas()[i].text, erro(casos[i].erro));
    // The value is converted before the first line is written, so a bad one leaves no In line
    // behind.
    EXPECT_TRUE(logFixo().empty());
}

TEST_F(Operacoes, ARegisteredOpenerRunsBetweenTheTwoLines) {
    for (std::int32_t numero : {2000, 2001, 2002, 2003}) {
        SCOPED_TRACE(numero);
        std::vector<std::vector<std::string>> vistos;
        comRegistos([&](const Sessao&, Registos& registos) {
            // The opener copies the log while it runs, which is how the test sees what had been
            // written by that moment.
            registos.operacaoApp(numero, {"Esp_Teste", [&] { vistos.push_back(logFixo()); }});
        });
        // The log grows across the loop: the first number starts at 0 lines and its opener sees 1,
        // the second starts at 2 and its opener sees 3.
        const auto antes = logFixo().size();
        operacao(solucao, Variant(numero));
        // Exactly one run is required before vistos[0] is read.
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(vistos[0].size(), antes + 1);
        EXPECT_EQ(vistos[0].back(), "App_OnOperacao In " + std::to_string(numero));
        EXPECT_EQ(logFixo().back(), "App_OnOperacao Out " + std::to_string(numero));
    }
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Operacoes, AFailingOpenerShowsItsErrorAndWritesNoOutLine) {
    comRegistos([](const Sessao&, Registos& registos) {
        registos.operacaoApp(2001, {"Esp_OrdemProducao", [] { automation::raise(3021, "Sem registos"); }});
        // A plain standard exception is trapped like an automation error, and its what() text
        // follows the prefix.
        registos.operacaoApp(2002, {"Esp_EtiquetasProducao", [] { throw std::runtime_error("sem memória"); }});
    });
    esperarCaixa("App_OnOperacao");
    esperarCaixa("App_OnOperacao");
    operacao(solucao, Variant(int32_t(2001)));
    operacao(solucao, Variant(int32_t(2002)));
    ASSERT_EQ(caixas().size(), 2u);
    EXPECT_EQ(caixas()[0].text, "Erro Sem registos");
    EXPECT_EQ(caixas()[1].text, "Erro sem memória");
    // The Out line is written after the opener returns, so an In line without its Out marks an
    // operation that failed.
    EXPECT_EQ(logFixo(), (std::vector<std::string>{"App_OnOperacao In 2001", "App_OnOperacao In 2002"}));
}

TEST_F(Operacoes, AnOpenerBelongsToTheSolucaoWhoseModuleRegisteredIt) {
    int chamadas = 0;
    comRegistos([&](const Sessao&, Registos& registos) {
        registos.operacaoApp(2003, {"Esp_EtiquetasCarga", [&] { ++chamadas; }});
    });
    // Holds on to the object that has the module, to set it against a fresh Solucao that has none.
    const auto comModulo = solucao;
    operacao(comModulo, Variant(int32_t(2003)));
    operacao(std::make_shared<Solucao>(), Variant(int32_t(2003)));
    EXPECT_EQ(chamadas, 1);
    // Both objects write their In and Out lines, 2 + 2, though only one runs the opener:
    // registrations belong to the object, while the log is common to both.
    EXPECT_EQ(logFixo().size(), 4u);
}

TEST_F(Operacoes, Operation2015SwitchesTheAdapter) {
    int vezes = 0;
    comRegistos([&](const Sessao&, Registos& registos) {
        // No opener is registered for 2015; the number reaches the same adapter callback that
        // ConnectDisconnectApiNext calls.
        registos.ligacaoAdaptador({.ligarDesligar = [&] { ++vezes; }});
    });
    operacao(solucao, Variant(int32_t(2015)));
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(logFixo(), (std::vector<std::string>{"App_OnOperacao In 2015", "App_OnOperacao Out 2015"}));
}

TEST_F(Operacoes, AFailingSwitchOf2015ShowsTitledAppOnOperacao) {
    comRegistos([](const Sessao&, Registos& registos) {
        registos.ligacaoAdaptador({.ligarDesligar = [] { automation::raise(429, "Sem Tarvel"); }});
    });
    // Called directly, this callback's error reaches the caller. Called through operation 2015 it
    // runs inside the trap of App_OnOperacao, which shows it and skips the Out line.
    esperarCaixa("App_OnOperacao");
    operacao(solucao, Variant(int32_t(2015)));
    EXPECT_EQ(caixas().at(0).text, "Erro Sem Tarvel");
    EXPECT_EQ(logFixo(), std::vector<std::string>{"App_OnOperacao In 2015"});
}

// --- Vendas_OnOperacao ---

struct Chamada {
    // The same object the caller passed, held by shared reference, so a test can compare identity.
    automation::ObjectRef api;
    std::int32_t numero;
};

class OperacoesVendas : public Ambiente {
protected:
    void SetUp() override {
        // The base set-up runs first, because registering a module builds on what it prepares.
        Ambiente::SetUp();
        comRegistos([this](const Sessao&, Registos& registos) {
            // One recorder serves all four numbers, so the number handed to it is the only sign of
            // which operation was chosen.
            for (std::int32_t n : {2011, 2012, 2013, 2014})
                registos.operacaoVendas(n, [this](const automation::ObjectRef& api, std::int32_t numero) {
                    chamadas.push_back({api, numero});
                });
        });
    }
    // Takes the list by value, so whatever the hook writes stays out of the test's own variables.
    void vender(Args args) { automation::call(solucao, "Vendas_OnOperacao", args); }

    std::vector<Chamada> chamadas;
};

TEST_F(OperacoesVendas, EachSalesOperationGoesToItsOpenerWithTheDocument) {
    const auto documento = std::make_shared<ObjetoErp>();
    for (std::int32_t n : {2011, 2012, 2013, 2014}) vender({Variant(documento), Variant(n)});
    // Text is converted before the opener is chosen, so "2012" arrives as the number 2012 and
    // makes the fifth call.
    vender({Variant(documento), Variant("2012")});
    ASSERT_EQ(chamadas.size(), 5u);
    const std::int32_t esperados[] = {2011, 2012, 2013, 2014, 2012};
    for (std::size_t i = 0; i < chamadas.size(); ++i) {
        EXPECT_EQ(chamadas[i].api, documento);
        EXPECT_EQ(chamadas[i].numero, esperados[i]);
    }
    // Unlike App_OnOperacao, the sales hook writes no In or Out lines.
    EXPECT_TRUE(logFixo().empty());
}

TEST_F(OperacoesVendas, OtherNumbersDoNothing) {
    const auto documento = std::make_shared<ObjetoErp>();
    // Numbers that mean something to App_OnOperacao, such as 2015, have no effect here: the two
    // hooks look up their operations separately.
    for (std::int32_t n : {2000, 2001, 2010, 2015, 0}) vender({Variant(documento), Variant(n)});
    EXPECT_TRUE(chamadas.empty());
    EXPECT_TRUE(caixas().empty());
    EXPECT_TRUE(logFixo().empty());
}

TEST_F(OperacoesVendas, WithoutADocumentNothingHappensWhateverTheNumber) {
    // "abc" and null would be errors if they were read; their silence shows that the document is
    // tested before the number.
    for (const Variant& numero :
         {Variant(int32_t(2011)), Variant(int32_t(2014)), Variant("abc"), Variant::null()}) {
        vender({Variant::nothing(), numero});
        // An empty value and a missing argument count as no document, just as nothing does.
        vender({Variant(), numero});
        vender({Variant::missing(), numero});
    }
    // Too few arguments are accepted, even none, whereas one too many is an error.
    vender({});
    EXPECT_TRUE(chamadas.empty());
    EXPECT_TRUE(caixas().empty());
    EXPECT_TRUE(logFixo().empty());
}

TEST_F(OperacoesVendas, ANumberThatIsNoNumberIsAnError) {
    esperarCaixa("Vendas_OnOperacao");
    // With a document present the number is read, so the kind of value ignored in the test above
    // now fails, and no opener runs.
    vender({Variant(std::make_shared<ObjetoErp>()), Variant("x")});
    EXPECT_EQ(caixas().at(0).text, erro(automation::errTypeMismatch));
    EXPECT_TRUE(chamadas.empty());
}

}  // namespace
}  // namespace lumarck::teste
