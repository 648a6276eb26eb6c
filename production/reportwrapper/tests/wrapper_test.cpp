// The wrapper running small report files on recordsets: the file check, the steps, the
// parameter assignment by sorted prompt, and the error reports of bad input.
#include "automation/convert.h"
#include "automation/registry.h"
#include "forms/msgbox.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "reports/errors.h"
#include "reports/runtime.h"
#include "wrapper_test_support.h"

namespace {

using automation::ObjectRef;
using automation::Variant;
using lumarck::CrystalReportMain;
using wrappertest::Definicao;

// Destination 3 sends the report to a PDF file without any window.
class Wrapper : public wrappertest::WrapperTest {
protected:
    std::shared_ptr<CrystalReportMain> paraPdf(const std::string& ficheiro) {
        auto w = wrapper(ficheiro, lumarck::kDestinoPDF);
        w->FicheiroPDF = (dir_ / "saida.pdf").string();
        return w;
    }

    // Reaches the field through the opened report by late-bound calls, so m_Mapa must be set. The
    // index starts at 1 and follows the order of the definition, not that of the prompts: with
    // Zona defined before Ativo, 1 is Zona.
    ObjectRef campo(const CrystalReportMain& w, int i) {
        return automation::call(automation::get(w.m_Mapa, "ParameterFields").asObject(), "Item", i)
            .asObject();
    }

    // What the runtime holds as the field's current values.
    std::vector<Variant> valoresAtuais(const CrystalReportMain& w, int i) {
        const auto c = std::dynamic_pointer_cast<reports::ParameterField>(campo(w, i));
        // A failed cast answers one marker value instead of an empty list, so that a test
        // expecting no values fails too.
        if (!c) return {Variant("not a parameter field")};
        return c->currentValues();
    }
};

TEST_F(Wrapper, AMissingReportShowsOnlyItsMessageAndStartsNoRuntime) {
    struct Caso {
        std::string mapa;
        std::string nome;
    };
    // The three ways to have no report: no path, a path to nothing, and a path that exists but is
    // a folder.
    const Caso casos[] = {
        {"", ""}, {(dir_ / "Nada.rpt").string(), "Mapa de cargas"}, {dir_.path().string(), "Pasta"}};
    for (const Caso& c : casos) {
        // The box opens inside ExecutaMapa_Recordset, so its answer has to be queued before the
        // call.
        driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
        // The fixture collects steps for the whole test; without clearing, the second case would
        // also see those of the first.
        steps_.clear();
        auto w = wrapper(c.mapa, lumarck::kDestinoEcran);
        w->NomeDoMapa = c.nome;
        EXPECT_FALSE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
        // Boxes are not cleared between the cases: the last one belongs to this case, and the
        // count after the loop is three.
        const auto box = wrappertest::caixas().back();
        EXPECT_EQ(box.text, "A configuração indicada não existe!\r\n" + c.nome);
        EXPECT_EQ(box.style, forms::vbCritical);
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(steps_,
                  (std::vector<std::string>{"Verificar existência do mapa ->" + c.nome, "Mapa não existe"}));
        EXPECT_FALSE(w->m_Mapa);
    }
    EXPECT_EQ(wrappertest::caixas().size(), 3u);
    EXPECT_TRUE(rendered_.empty());
}

TEST_F(Wrapper, ARunToAPdfFileRaisesItsStepsInOrder) {
    auto w = paraPdf(mapa("Linhas.rpt", Definicao{}.json()));
    w->NomeDoMapa = "Linhas";
    // The report defines no parameters, so this value is left over; the run still succeeds and
    // shows no box.
    w->Add_ParametrosRecordset("sobra");
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(3)));
    // The whole list is compared, which pins the order, the number and the exact spelling of the
    // steps. The parameter step comes first because appending raises it before the run begins, and
    // the parameter file step names no file because none lies beside the report.
    const std::vector<std::string> esperados{
        "Adicionar Parametro ->sobra",
        "Verificar existência do mapa ->Linhas",
        "Mapa Existe",
        "Instancia runtime crystal reports versão 10",
        "Abrir Mapa",
        "Ficheiro de parametros ->",
        "Ligar o mapa a base de dados",
        "Copiar Paramentros para variaveis internas",
        "Inicio da Visualização PDF",
        "Inicio de atribuição de parametros recebidos",
        "Fim de atribuição de parametros recebidos",
        "FIm da Visualização PDF",
    };
    EXPECT_EQ(steps_, esperados);
    EXPECT_TRUE(wrappertest::caixas().empty());
    const std::string texto = wrappertest::textoPdf(dir_ / "saida.pdf");
    // The total of three rows is 1.5 + 3.0 + 4.5 = 9, written "9,00" by the format 0.00 under the
    // Portuguese settings.
    for (const char* parte : {"Artigo", "ART1", "ART3", "Total", "9,00"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte;
}

TEST_F(Wrapper, TheParameterFileBesideTheReportIsFound) {
    const std::string ficheiro = mapa("ComFicheiro.rpt", Definicao{}.json());
    // The parameter file shares the report's base name and folder. It holds just a line break, as
    // the test is about finding it, and the step is expected to name it with the backslash that
    // mapa() puts in the report's path.
    wrappertest::escrever(dir_ / "ComFicheiro.txt", "\r\n");
    auto w = paraPdf(ficheiro);
    w->ExecutaMapa_Recordset(wrappertest::linhas(1));
    EXPECT_TRUE(passou("Ficheiro de parametros ->" + dir_.path().string() + "\\ComFicheiro.txt"));
}

// The prompts sort in the reverse of the definition order, so an assignment by position in the
// file would give other results: Zona would take the 1 and Ativo the word.
TEST_F(Wrapper, ValuesGoToTheParametersBySortedPrompt) {
    Definicao d;
    d.parametros = {{{"name", "Zona"}, {"prompt", "Zona"}, {"type", "number"}},
                    {{"name", "Ativo"}, {"prompt", "Ativo"}, {"type", "boolean"}}};
    auto w = paraPdf(mapa("Zonas.rpt", d.json()));
    w->Add_ParametrosRecordset("1");
    w->Add_ParametrosRecordset("Verdadeiro");
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    w->ExecutaMapa_Recordset(wrappertest::linhas(2));
    // Ativo sorts first and receives 1, which is false; Zona receives "Verdadeiro", no number.
    EXPECT_EQ(valoresAtuais(*w, 2), std::vector<Variant>{Variant(false)});
    // The value that fails to convert leaves its field without any, while Ativo, assigned before
    // it, keeps its own.
    EXPECT_TRUE(valoresAtuais(*w, 1).empty());
    const auto caixas = wrappertest::caixas();
    // Stops the test here when the count differs, since the next checks index the first box.
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].text,
              "Erro 13\r\n(Type mismatch)\r\nNa função pAtribuirParametrosSemSerDoEcran do modCrystal");
    EXPECT_EQ(caixas[0].style, forms::vbOKOnly);
    // The run goes on: the report still reaches its destination.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "saida.pdf"));
    // The error leaves the assignment before its closing step is raised, though the destination is
    // still served.
    EXPECT_FALSE(passou("Fim de atribuição de parametros recebidos"));
}

TEST_F(Wrapper, EachValueTypeTakesItsPassedText) {
    Definicao d;
    // The prompts begin with the digits 1 to 9, so sorting them keeps the definition order and the
    // nth appended value reaches field n.
    d.parametros = {{{"name", "A"}, {"prompt", "1Numero"}, {"type", "number"}},
                    {{"name", "B"}, {"prompt", "2Verdade"}, {"type", "boolean"}},
                    {{"name", "C"}, {"prompt", "3Falso"}, {"type", "boolean"}},
                    {{"name", "D"}, {"prompt", "4Data"}, {"type", "date"}},
                    {{"name", "E"}, {"prompt", "5Hora"}, {"type", "datetime"}},
                    {{"name", "F"}, {"prompt", "6Tipos"}, {"type", "string"}, {"multipleValues", true}},
                    {{"name", "G"}, {"prompt", "7Nada"}, {"type", "string"}, {"multipleValues", true}},
                    {{"name", "H"}, {"prompt", "8Vazio"}, {"type", "number"}},
                    {{"name", "I"}, {"prompt", "9Valor"}, {"type", "currency"}}};
    auto w = paraPdf(mapa("Tipos.rpt", d.json()));
    // Numbers are read by the Portuguese settings: in "1.234,5" the point groups thousands and the
    // comma starts the decimals, giving 1234.5. The bars in "ENC|GR|FT" part three values of one
    // multiple-value field. An empty text gives such a field no value, whereas blanks given to a
    // number count as 0.
    for (const char* v : {"1.234,5", "Verdadeiro", "verdadeiro", "15-03-2026", "2026-03-15 17:45:00",
                          "ENC|GR|FT", "", "  ", "12,34"})
        w->Add_ParametrosRecordset(v);
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
    EXPECT_TRUE(wrappertest::caixas().empty());
    // Built without a time, so one value serves both the date field and the datetime field passed
    // as 17:45.
    const auto dia = Variant(automation::makeDate(2026, 3, 15));
    EXPECT_EQ(valoresAtuais(*w, 1), std::vector<Variant>{Variant(1234.5)});
    EXPECT_EQ(valoresAtuais(*w, 2), std::vector<Variant>{Variant(true)});
    EXPECT_EQ(valoresAtuais(*w, 3), std::vector<Variant>{Variant(false)});  // the word is case-sensitive
    EXPECT_EQ(valoresAtuais(*w, 4), std::vector<Variant>{dia});
    EXPECT_EQ(valoresAtuais(*w, 5), std::vector<Variant>{dia});  // the time of day is dropped
    EXPECT_EQ(valoresAtuais(*w, 6), (std::vector<Variant>{Variant("ENC"), Variant("GR"), Variant("FT")}));
    EXPECT_TRUE(valoresAtuais(*w, 7).empty());
    EXPECT_EQ(valoresAtuais(*w, 8), std::vector<Variant>{Variant(0.0)});
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(valoresAtuais(*w, 9).size(), 1u);
    EXPECT_DOUBLE_EQ(automation::CDbl(valoresAtuais(*w, 9)[0]), 12.34);  // a currency amount is a number
}

TEST_F(Wrapper, FewerValuesThanParametersAreToldAndTheRunGoesOn) {
    Definicao d;
    d.parametros = {{{"name", "Zona"}, {"prompt", "Zona"}, {"type", "number"}},
                    {{"name", "Ativo"}, {"prompt", "Ativo"}, {"type", "boolean"}}};
    // Two parameters are given no value and then one, so both an empty list and a short one are
    // covered. Zona sorts after Ativo and goes without in both rounds.
    for (int valores : {0, 1}) {
        auto w = paraPdf(mapa("Curto.rpt", d.json()));
        for (int k = 0; k < valores; ++k) w->Add_ParametrosRecordset("1");
        driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
        EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
        const auto box = wrappertest::caixas().back();
        EXPECT_EQ(box.text, "O número de parametros passados é inferior ao número de parametros do mapa");
        EXPECT_EQ(box.title, "Erro!!");
        EXPECT_EQ(box.style, forms::vbCritical);
        EXPECT_TRUE(valoresAtuais(*w, 1).empty());
        EXPECT_TRUE(std::filesystem::exists(dir_ / "saida.pdf"));
    }
}

// The text is split at the bars and its first element is skipped: "zero|um|dois" gives "um" to A
// and "dois" to B. It takes effect when VisualizarPDF is called directly, not through
// ExecutaMapa_Recordset, which puts the appended values in its place.
TEST_F(Wrapper, InPedidosReplacesTheHeldValuesFromItsSecondElement) {
    Definicao d;
    d.parametros = {{{"name", "A"}, {"prompt", "A"}, {"type", "string"}},
                    {{"name", "B"}, {"prompt", "B"}, {"type", "string"}}};
    auto w = paraPdf(mapa("Pedidos.rpt", d.json()));
    w->Add_ParametrosRecordset("x");
    w->Add_ParametrosRecordset("y");
    w->setIn_Pedidos("zero|um|dois");  // ExecutaMapa_Recordset takes the appended values instead
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
    // Reads the newest value, so the check holds whether or not a field keeps the values of
    // earlier assignments.
    EXPECT_EQ(valoresAtuais(*w, 1).back(), Variant("x"));
    EXPECT_EQ(valoresAtuais(*w, 2).back(), Variant("y"));

    w->setIn_Pedidos("zero|um|dois");
    // Runs the destination again on the report that the first run opened; only the parameter
    // values are new.
    EXPECT_TRUE(w->VisualizarPDF(false));
    EXPECT_EQ(valoresAtuais(*w, 1).back(), Variant("um"));
    EXPECT_EQ(valoresAtuais(*w, 2).back(), Variant("dois"));

    w->setIn_Pedidos("   ");  // blank: the values stay
    // The property still reads back the blanks as given, although they replace no values.
    EXPECT_EQ(w->in_Pedidos(), "   ");
    EXPECT_TRUE(w->VisualizarPDF(false));
    EXPECT_EQ(valoresAtuais(*w, 1).back(), Variant("um"));
    EXPECT_TRUE(wrappertest::caixas().empty());
}

TEST_F(Wrapper, MostraListaAnswersNothingWhateverItIsGiven) {
    auto w = CrystalReportMain::criar();
    // An empty text, a well-formed query and a text that is no query at all get the same empty
    // answer.
    for (const char* sql : {"", "SELECT CODIGO FROM CLIENTES", "não é SQL"}) EXPECT_EQ(w->MostraLista(sql), "") << sql;
}

TEST_F(Wrapper, NumeroDeViasZeroIsOne) {
    auto w = CrystalReportMain::criar();
    // The change from 0 to 1 belongs to setting the property, so a wrapper whose number was never
    // set still reads 0. Other values, negative ones included, pass unchanged.
    EXPECT_EQ(w->NumeroDeVias(), 0);  // as created
    struct Caso {
        int16_t dado, lido;
    };
    for (const Caso c : {Caso{0, 1}, Caso{1, 1}, Caso{3, 3}, Caso{-2, -2}}) {
        w->setNumeroDeVias(c.dado);
        EXPECT_EQ(w->NumeroDeVias(), c.lido) << c.dado;
    }
}

// Bad input: each failing step shows the wrapper's error report and the next one still runs.
TEST_F(Wrapper, AMalformedDefinitionIsReportedByEachStepThatNeedsTheReport) {
    // The text is valid JSON, but the detail band has "altura" where the runtime needs "height",
    // so the fault is found in the definition and the message can name bands.detail.height.
    auto w = paraPdf(mapa("Mau.rpt", R"({"bands": {"detail": {"altura": 1}}})"));
    // One answer for each step that fails: opening the file, binding the recordset, assigning the
    // parameters and writing the PDF.
    for (int k = 0; k < 4; ++k) driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    EXPECT_FALSE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
    const auto textos = wrappertest::textosDasCaixas();
    ASSERT_EQ(textos.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the runtime's own description free.
    EXPECT_EQ(textos[0].rfind("Erro " + std::to_string(reports::errBadDefinition) + "\r\n(", 0), 0u)
        << textos[0];
    EXPECT_NE(textos[0].find("bands.detail.height"), std::string::npos) << textos[0];
    EXPECT_NE(textos[0].find(")\r\nNa função pAbrirFicheiroMapa do modCrystal"), std::string::npos);
    // Nothing was opened, so binding works on an empty object reference and gives error 91.
    EXPECT_EQ(textos[1],
              "Erro 91\r\n(Object variable or With block variable not set)\r\nNa função pIndicarBDRecordset "
              "do modCrystal");
    EXPECT_NE(textos[2].find("Na função pAtribuirParametrosSemSerDoEcran do modCrystal"), std::string::npos);
    EXPECT_NE(textos[3].find("Na função VisualizarPDF do modCrystal"), std::string::npos);
    // This step is raised even though opening failed, which shows that the run was not cut short.
    EXPECT_TRUE(passou("Copiar Paramentros para variaveis internas"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "saida.pdf"));
}

// The row has only OUTRO, while the report reads ARTIGO and QUANT. Opening and binding show no
// error; the missing field is noticed when the PDF is produced, hence a single box and a single
// queued answer.
TEST_F(Wrapper, ARecordsetWithoutTheReportsFieldsIsReportedByTheDestination) {
    auto rs = ado::Recordset::create();
    rs->fields().append("OUTRO", ado::adVarChar, 10);
    rs->open();
    rs->addNew();
    rs->setValue("OUTRO", Variant("x"));
    rs->update();
    auto w = paraPdf(mapa("Linhas.rpt", Definicao{}.json()));
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    EXPECT_FALSE(w->ExecutaMapa_Recordset(rs));
    const auto textos = wrappertest::textosDasCaixas();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_EQ(textos[0].rfind("Erro " + std::to_string(reports::errFieldNotFound) + "\r\n(", 0), 0u)
        << textos[0];
    EXPECT_NE(textos[0].find("Na função VisualizarPDF do modCrystal"), std::string::npos) << textos[0];
    EXPECT_FALSE(passou("FIm da Visualização PDF"));
}

TEST_F(Wrapper, AnUnknownDestinationSendsTheReportNowhere) {
    // None of these numbers is a destination. The run answers false without a box, yet the report
    // has been opened by then, so m_Mapa is set.
    for (int32_t destino : {0, 6, -1}) {
        auto w = wrapper(mapa("Linhas.rpt", Definicao{}.json()), destino);
        EXPECT_FALSE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
        EXPECT_TRUE(w->m_Mapa);
    }
    EXPECT_TRUE(rendered_.empty());
    EXPECT_TRUE(wrappertest::caixas().empty());
}

TEST_F(Wrapper, TheFieldDefinitionFileDescribesTheRecordset) {
    auto w = CrystalReportMain::criar();
    const std::string ficheiro = (dir_ / "campos.ttx").string();
    EXPECT_TRUE(w->CriarFicheioTTX(wrappertest::linhas(1), ficheiro));
    const std::string texto = wrappertest::ler(ficheiro);
    EXPECT_NE(texto.find("ARTIGO\t"), std::string::npos) << texto;
    EXPECT_NE(texto.find("QUANT\t"), std::string::npos) << texto;
    // One line for each of the two fields of linhas() and none for a heading; the row itself is
    // not written.
    EXPECT_EQ(wrappertest::ocorrencias(texto, "\r\n"), 2u);
    // The library answers 0: no file name, a folder that is not there, no recordset.
    EXPECT_FALSE(w->CriarFicheioTTX(wrappertest::linhas(1), ""));
    EXPECT_FALSE(w->CriarFicheioTTX(wrappertest::linhas(1), (dir_ / "nao" / "existe.ttx").string()));
    EXPECT_FALSE(w->CriarFicheioTTX(nullptr, ficheiro));
    EXPECT_TRUE(wrappertest::caixas().empty());
}

TEST_F(Wrapper, TheRuntimeThatCannotStartIsReportedAndEveryStepAfterTooButNothingBreaks) {
    auto w = paraPdf(mapa("Linhas.rpt", Definicao{}.json()));
    // A runtime that is not installed: the version-10 ProgID answers nothing usable.
    const automation::ClassOverride semRuntime(
        "{6C1B1E4E-3F0A-4D37-9B0C-5A2D8E41F710}", "CrystalRuntime.Application.10",
        []() -> ObjectRef { automation::raise(automation::errCantCreate); });
    // One more than for a malformed report: starting the runtime fails first, then the same four
    // steps fail for want of it.
    for (int k = 0; k < 5; ++k) driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    EXPECT_FALSE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
    const auto textos = wrappertest::textosDasCaixas();
    ASSERT_EQ(textos.size(), 5u);
    EXPECT_EQ(textos[0],
              "Erro 429\r\n(ActiveX component can't create object)\r\nNa função pStartCrystal do modCrystal");
    EXPECT_NE(textos[1].find("pAbrirFicheiroMapa"), std::string::npos);
    EXPECT_NE(textos[2].find("pIndicarBDRecordset"), std::string::npos);
    EXPECT_NE(textos[3].find("pAtribuirParametrosSemSerDoEcran"), std::string::npos);
    EXPECT_NE(textos[4].find("VisualizarPDF"), std::string::npos);
}

}  // namespace
