// Settings over a settings file of the test's own: reading, the position texts, the extension
// flags and the write of the five window keys with the rest of the file kept byte for byte.
#include "lumarck/search/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "automation/object.h"
#include "testsupport/com_error.h"
#include "testsupport/temp_dir.h"

namespace lumarck {
namespace {

using testsupport::errorOf;

// Binary mode keeps every "\r\n" as stored, which the byte-for-byte comparisons depend on.
std::string conteudo(const std::filesystem::path& ficheiro) {
    std::ifstream in(ficheiro, std::ios::binary);
    std::ostringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

// Replaces the whole file. The stream is a temporary, closed at the end of the statement, so a
// Read on the next line sees all the text.
void escrever(const std::filesystem::path& ficheiro, const std::string& texto) {
    std::ofstream(ficheiro, std::ios::binary) << texto;
}

// The folder starts without the file: a test writes it with escrever() before reading. `pasta` is
// declared before `settings` and so outlives it.
class SettingsTest : public ::testing::Test {
protected:
    std::string caminho() const { return (pasta / "PELTA.DEMO").string(); }
    testsupport::TempDir pasta;
    Settings settings;
};

TEST_F(SettingsTest, AFileWithoutTheSectionsReadsEmpty) {
    escrever(pasta / "PELTA.DEMO", "[Api Next]\r\nLogin=demo\r\n");
    settings.Read(caminho());
    for (bool tem : {settings.DocTemExtensaoCabCompras(), settings.DocTemExtensaoCabVendas(),
                     settings.DocTemExtensaoCabStocks(), settings.DocTemExtensaoLinCompras(),
                     settings.DocTemExtensaoLinVendas(), settings.DocTemExtensaoLinStocks()})
        EXPECT_FALSE(tem);
    EXPECT_EQ(settings.DocNomeExtensaoLinVendas(), "");
    // Starting from 5 shows that the Get really stores -1 and does not merely leave the arguments
    // alone.
    std::int32_t l = 5, t = 5, w = 5, h = 5;
    settings.WindowPesqPositionGet(l, t, w, h);
    EXPECT_EQ(std::vector<int>({l, t, w, h}), std::vector<int>({-1, -1, -1, -1}));
    settings.WindowViewPositionGet(l, t, w, h);
    EXPECT_EQ(std::vector<int>({l, t, w, h}), std::vector<int>({-1, -1, -1, -1}));
    EXPECT_EQ(settings.ColunasLinhasVendas(), "");
    EXPECT_EQ(settings.ficheiro(), caminho());
}

TEST_F(SettingsTest, ReadTakesEveryKeyAsItComes) {
    // Each key has a value of its own, so two fields swapped in Read would show up below.
    escrever(pasta / "PELTA.DEMO",
             "[Extensao Cabecalhos]\r\nCabCompras=CC\r\nCabVendas=U_ZUL_VNDCAB\r\nCabStocks= CS \r\n"
             "[Extensao Linhas]\r\nLinCompras=LC\r\nLinVendas=U_ZUL_VNDLIN\r\nLinStocks=LS\r\n"
             "[Janela Pesquisa]\r\nPosicao=1200;900;9000;6000;\r\n"
             "[Janela Consulta]\r\nPosicao=1;2;3;4;\r\nColunasCompras=a\r\nColunasVendas=b\r\nColunasStocks=c\r\n");
    // A value set beforehand must not survive Read, which replaces the field with "CC".
    std::string blanks = "   ";
    settings.setDocNomeExtensaoCabCompras(blanks);
    settings.Read(caminho());
    EXPECT_EQ(settings.DocNomeExtensaoCabCompras(), "CC");
    EXPECT_EQ(settings.DocNomeExtensaoCabVendas(), "U_ZUL_VNDCAB");
    EXPECT_EQ(settings.DocNomeExtensaoCabStocks(), "CS");  // the profile reader drops the blanks
    EXPECT_EQ(settings.DocNomeExtensaoLinCompras(), "LC");
    EXPECT_EQ(settings.DocNomeExtensaoLinVendas(), "U_ZUL_VNDLIN");
    EXPECT_EQ(settings.DocNomeExtensaoLinStocks(), "LS");
    EXPECT_TRUE(settings.DocTemExtensaoCabStocks());
    const auto p = settings.posicaoPesquisa();
    EXPECT_EQ(std::vector<int>({p.left, p.top, p.width, p.height}), std::vector<int>({1200, 900, 9000, 6000}));
    const auto v = settings.posicaoConsulta();
    EXPECT_EQ(std::vector<int>({v.left, v.top, v.width, v.height}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(settings.colunasLinhas(AreaDocumento::Compras), "a");
    EXPECT_EQ(settings.colunasLinhas(AreaDocumento::Vendas), "b");
    EXPECT_EQ(settings.colunasLinhas(AreaDocumento::Stocks), "c");
}

TEST_F(SettingsTest, TheFlagsFollowTheNamesNotTheirLets) {
    std::string nome = "U_ZUL_VNDCAB";
    settings.setDocNomeExtensaoCabVendas(nome);
    EXPECT_TRUE(settings.DocTemExtensaoCabVendas());
    bool falso = false;
    // The Let stores False in a field the getter does not look at; the name is still there, so the
    // answer stays True.
    settings.setDocTemExtensaoCabVendas(falso);
    EXPECT_TRUE(settings.DocTemExtensaoCabVendas());
    std::string brancos = "  ";
    settings.setDocNomeExtensaoCabVendas(brancos);
    EXPECT_FALSE(settings.DocTemExtensaoCabVendas());
    // Blank for the flag, yet the name itself is kept untrimmed.
    EXPECT_EQ(settings.DocNomeExtensaoCabVendas(), "  ");
    // The reverse case: a True given to the Let does not make up for an empty name.
    bool verdadeiro = true;
    settings.setDocTemExtensaoLinVendas(verdadeiro);
    EXPECT_FALSE(settings.DocTemExtensaoLinVendas());
}

TEST_F(SettingsTest, PositionTexts) {
    struct Caso {
        std::string texto;
        // The error number expected from the Get, 0 when it raises nothing.
        int erro;
        std::vector<int> valores;  // what the four by-reference arguments hold afterwards
    };
    // The pairs differ by little. "1200;900;9000;6000" reads whole because the piece after the
    // last ";" counts as the fourth field. "100;200;" has an empty third field and gives 13, while
    // "100;200" has no third field and gives 9. In "1;;3;4;" the empty second field stops the
    // reading, so the valid 3 and 4 are never stored.
    const std::vector<Caso> casos = {
        {"-120;0;9000;6000;", 0, {-120, 0, 9000, 6000}},
        {"1200;900;9000;6000", 0, {1200, 900, 9000, 6000}},
        {"   ", 0, {-1, -1, -1, -1}},
        {"", 0, {-1, -1, -1, -1}},
        {"100;200;", 13, {100, 200, 7, 7}},
        {"100;200", 9, {100, 200, 7, 7}},
        {"1;;3;4;", 13, {1, 7, 7, 7}},
        {"abc;1;2;3;", 13, {7, 7, 7, 7}},
        {"1;2;3;99999999999;", 6, {1, 2, 3, 7}},
    };
    for (const auto& caso : casos) {
        escrever(pasta / "PELTA.DEMO", "[Janela Pesquisa]\r\nPosicao=" + caso.texto + "\r\n");
        settings.Read(caminho());
        // 7 appears in none of the texts, so a 7 left afterwards marks an argument the Get did not
        // reach.
        std::int32_t l = 7, t = 7, w = 7, h = 7;
        EXPECT_EQ(errorOf([&] { settings.WindowPesqPositionGet(l, t, w, h); }), caso.erro) << caso.texto;
        EXPECT_EQ(std::vector<int>({l, t, w, h}), caso.valores) << caso.texto;
    }
}

TEST_F(SettingsTest, SaveWritesTheFiveKeysAndKeepsTheRestByteForByte) {
    // Holds a comment, sections that Settings does not know and no [Janela Consulta], so one Save
    // has to keep, replace and add.
    const std::string antes =
        "; comentário\r\n[Api Next]\r\nLogin=demo\r\nPassword=x\r\n\r\n"
        "[Extensao Linhas]\r\nLinVendas=U_ZUL_VNDLIN\r\n"
        "[Janela Pesquisa]\r\nPosicao=1;2;3;4;\r\n"
        "[Mapas]\r\n1=PeltaDocInterno.rpt\r\n";
    escrever(pasta / "PELTA.DEMO", antes);
    settings.Read(caminho());
    std::int32_t l = -120, t = 0, w = 9000, h = 6000;
    settings.WindowPesqPositionSet(l, t, w, h);
    // Changed in memory alone: Save does not write the table names, so the file must still say
    // U_ZUL_VNDLIN.
    std::string nome = "OUTRA";
    settings.setDocNomeExtensaoLinVendas(nome);
    std::string layout = "v1|0:40:1";
    settings.setColunasLinhasVendas(layout);
    settings.Save();
    const std::string depois = conteudo(pasta / "PELTA.DEMO");
    EXPECT_NE(depois.find("[Api Next]\r\nLogin=demo\r\nPassword=x\r\n\r\n"), std::string::npos) << depois;
    // Position 0: the comment is still the very first thing in the file.
    EXPECT_EQ(depois.find("; comentário\r\n"), 0u);
    EXPECT_NE(depois.find("LinVendas=U_ZUL_VNDLIN\r\n"), std::string::npos) << depois;
    EXPECT_NE(depois.find("[Janela Pesquisa]\r\nPosicao=-120;0;9000;6000;\r\n"), std::string::npos) << depois;
    EXPECT_NE(depois.find("[Mapas]\r\n1=PeltaDocInterno.rpt\r\n"), std::string::npos) << depois;
    // A file without [Janela Consulta] gets it, empty values included.
    EXPECT_NE(depois.find("[Janela Consulta]\r\nPosicao=\r\nColunasCompras=\r\nColunasVendas=v1|0:40:1\r\n"
                          "ColunasStocks=\r\n"),
              std::string::npos)
        << depois;

    // A second object has nothing in memory, so what it returns can come from the file alone.
    Settings outra;
    outra.Read(caminho());
    EXPECT_EQ(outra.DocNomeExtensaoLinVendas(), "U_ZUL_VNDLIN");
    EXPECT_EQ(outra.ColunasLinhasVendas(), "v1|0:40:1");
    const auto p = outra.posicaoPesquisa();
    EXPECT_EQ(std::vector<int>({p.left, p.top, p.width, p.height}), std::vector<int>({-120, 0, 9000, 6000}));

    // A second save with nothing changed leaves the file as it is.
    outra.Save();
    // Writing the same five values again must neither repeat a key nor add a section or blank
    // line.
    EXPECT_EQ(conteudo(pasta / "PELTA.DEMO"), depois);
}

TEST_F(SettingsTest, ALayoutBeyondTheReadLimitComesBackCut) {
    escrever(pasta / "PELTA.DEMO", "");
    settings.Read(caminho());
    // The cut happens on the way in, not on the way out: the file holds all 300 characters after
    // Save, and the Read that follows returns the first 254.
    std::string longo(300, 'x');
    settings.setColunasLinhasCompras(longo);
    settings.Save();
    EXPECT_NE(conteudo(pasta / "PELTA.DEMO").find("ColunasCompras=" + longo), std::string::npos)
        << conteudo(pasta / "PELTA.DEMO");
    settings.Read(caminho());
    EXPECT_EQ(settings.ColunasLinhasCompras(), std::string(254, 'x'));
}

TEST_F(SettingsTest, AWriteThatFailsIsReported) {
    // The folder does not exist, so the file cannot be created. Read accepts the path without
    // raising and keeps it, which leaves Save as the step that fails.
    settings.Read((pasta / "nao-existe" / "PELTA.DEMO").string());
    try {
        settings.Save();
        // Reached if Save returns normally; without it, a Save that reported nothing would pass
        // the test.
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_NE(e.description().find("PELTA.DEMO"), std::string::npos) << e.description();
    }
}

TEST_F(SettingsTest, LateBoundMembersByName) {
    // Held by a shared_ptr because it is called as an automation object, by member name, and not
    // through the fixture's own `settings`.
    auto objeto = std::make_shared<Settings>();
    escrever(pasta / "PELTA.DEMO", "[Extensao Cabecalhos]\r\nCabVendas=U_ZUL_VNDCAB\r\n");
    automation::Args args{automation::Variant(caminho())};
    automation::call(objeto, "Read", args);
    EXPECT_TRUE(automation::CBool(automation::get(objeto, "DocTemExtensaoCabVendas")));
    EXPECT_EQ(automation::CStr(automation::get(objeto, "DocNomeExtensaoCabVendas")), "U_ZUL_VNDCAB");
    automation::Args set{automation::Variant(int32_t(1)), automation::Variant(int32_t(2)),
                         automation::Variant(int32_t(3)), automation::Variant(int32_t(4))};
    automation::call(objeto, "WindowViewPositionSet", set);
    // Zeros going in, so the 4 and the 1 checked below can come from the Get alone: the
    // by-reference results are written back into the argument list.
    automation::Args out{automation::Variant(int32_t(0)), automation::Variant(int32_t(0)),
                         automation::Variant(int32_t(0)), automation::Variant(int32_t(0))};
    automation::call(objeto, "WindowViewPositionGet", out);
    EXPECT_EQ(automation::CLng(out[3]), 4);
    EXPECT_EQ(automation::CLng(out[0]), 1);
}

}  // namespace
}  // namespace lumarck
