// The grid export: cells, formats, hidden records and columns, the header and the file kinds,
// read back from the saved workbook.
#include <QApplication>
#include <automation/collection.h>
#include <automation/locale.h>
#include <gtest/gtest.h>
#include <lumarck/exportacao/export_excel.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/report_control.h"
#include "forms/application.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "saved_workbook.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using automation::Variant;
using exceltest::SavedWorkbook;

struct Coluna {
    std::string titulo;
    bool visivel = true;
    controls::Alignment alinhamento = controls::Alignment::Left;
};

class Exportacao : public ::testing::Test {
protected:
    // The Portuguese settings make the comma the decimal sign and the point the thousands
    // separator; the texts "1.234,5" and "1,5" in the tests are numbers only under them.
    void SetUp() override {
        automation::setRegional("pt-PT");
        forms::ensureApplication();
    }

    // Ten columns; the seventh hidden, so that grid columns 8 to 10 are sheet columns G to I.
    void colunasDoMapa() {
        const std::vector<Coluna> colunas{{"Quant.", true, controls::Alignment::Right},
                                          {"Artigo"},
                                          {"Descrição", true, controls::Alignment::Center},
                                          {"Informação"},
                                          {"Acabamento"},
                                          {"Categoria"},
                                          {"Encomenda", false},
                                          {"TipoDoc."},
                                          {"Série"},
                                          {"Número"}};
        // The index i is the grid position from 0, so the key columns 7 to 10 are the entries 6 to
        // 9 of the list.
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            auto& c = grelha.columns().add(static_cast<int>(i), colunas[i].titulo, 50);
            c.setVisible(colunas[i].visivel);
            c.setAlignment(colunas[i].alinhamento);
        }
    }
    // Returns the record so that a test can go on to hide it. Values must come in the order of the
    // grid columns, the hidden one included.
    controls::ReportRecord& registo(const std::vector<Variant>& valores) {
        auto& r = grelha.records().add();
        for (const auto& v : valores) r.addItem(v);
        return r;
    }
    // Leaves the full path in ficheiro, where the test then finds the workbook, or checks that
    // none was written.
    bool exportar(const std::string& nome, bool soSelecionados = false, const automation::Collection* formatos = nullptr) {
        ficheiro = dir / nome;
        return lumarck::cVwXtExportExcel().ExportToExcel(grelha, ficheiro.string(), soSelecionados, "", formatos);
    }
    // Picks the message boxes out of all recorded events, in the order in which they were shown.
    static std::vector<forms::event::MessageBox> caixas() {
        std::vector<forms::event::MessageBox> out;
        for (const auto& e : forms::Interaction::instance().events())
            if (const auto* b = std::get_if<forms::event::MessageBox>(&e)) out.push_back(*b);
        return out;
    }

    QApplication& app_ = forms::ensureApplication();  // before the grid
    // Held for the whole test, so that the boxes an export raises are recorded and answered from
    // the queue instead of waiting for a user.
    forms::Interaction::Session session_ = forms::Interaction::instance().activate();
    testsupport::TempDir dir;
    fs::path ficheiro;
    controls::ReportControl grelha;
};

TEST_F(Exportacao, CellsKeepTheirKindsAndFormats) {
    colunasDoMapa();
    // "ENC-5-2024" sits in the hidden seventh column and must not reach the sheet; "ENC", the
    // eighth value, lands in G2 instead.
    registo({Variant(12.75), "0012", "Estore", Variant(), "007", " 1.234,5 ", "ENC-5-2024", "ENC", "2024", "5"});
    // The same kind of value is treated by position: the number 12 in column 3 stays a number,
    // while the number 7 in column 9 becomes the text "7" in H3.
    registo({Variant(int32_t{12}), "CX-JAN-A45", Variant(12), "", Variant::null(), "A", "x", Variant(12), Variant(7),
             "0"});
    ASSERT_TRUE(exportar("mapa.xlsx"));
    const SavedWorkbook livro(ficheiro);
    struct Caso {
        const char* ref;
        const char* tipo;
        const char* valor;
        const char* formato;
    };
    // The references are sheet positions, so from G on they lie one column to the left of the
    // grid's own count.
    const Caso casos[] = {
        {"A2", "n", "12.75", "#.00"},  // the quantity keeps its decimals
        {"B2", "s", "0012", "@"},      // a code with leading zeros stays text
        {"C2", "s", "Estore", "@"},
        {"D2", "n", "", "@"},          // Empty: an empty cell
        {"E2", "s", "007", "@"},
        {"F2", "n", "1234.5", "#.00"}, // thousands and blanks: still a number
        {"G2", "s", "ENC", "@"},       // TipoDoc. takes the hidden column's place
        {"H2", "s", "2024", "@"},      // order keys stay text
        {"I2", "s", "5", "@"},
        {"A3", "n", "12", "#.00"},
        {"C3", "n", "12", "#.00"},
        {"E3", "n", "", "@"},          // Null: an empty cell
        {"H3", "s", "7", "@"},
        {"I3", "s", "0", "@"},         // a lone zero in a key column
    };
    for (const auto& c : casos) {
        const auto* celula = livro.cell(c.ref);
        // A blank cell must still exist in the file, since it carries the text format; a missing
        // one is reported and the loop goes on to the other cases.
        if (std::string(c.valor).empty() && !celula) {
            ADD_FAILURE() << c.ref << " is missing";
            continue;
        }
        ASSERT_NE(celula, nullptr) << c.ref;
        // For blanks only the empty value and the format are compared, so the kind given in the
        // table is not checked for them.
        if (std::string(c.valor).empty())
            EXPECT_EQ(celula->value, "") << c.ref;
        else {
            EXPECT_EQ(celula->type, c.tipo) << c.ref;
            EXPECT_EQ(celula->value, c.valor) << c.ref;
        }
        EXPECT_EQ(livro.cellStyle(c.ref).numberFormat, c.formato) << c.ref;
    }
    EXPECT_EQ(livro.cell("J2"), nullptr);  // the hidden column leaves no gap
}

TEST_F(Exportacao, TheHeaderIsBoldFittedAndAlignedAsTheColumns) {
    colunasDoMapa();
    // The description has 49 characters, against six in the caption "Artigo" above the one-letter
    // "A". Column 3 can be over three times as wide as column 2 only if the records are on the
    // sheet before the widths are fitted.
    registo({Variant(1.0), "A", "Uma descrição muito mais comprida do que o título", "", "", "", "", "", "", ""});
    ASSERT_TRUE(exportar("mapa.xlsx"));
    const SavedWorkbook livro(ficheiro);
    const std::vector<std::string> titulos{"Quant.", "Artigo", "Descrição", "Informação", "Acabamento",
                                           "Categoria", "TipoDoc.", "Série", "Número"};
    for (std::size_t i = 0; i < titulos.size(); ++i) {
        // Gives A1 to I1 for the nine captions; a single letter is enough up to 26 columns.
        const std::string ref = std::string(1, static_cast<char>('A' + i)) + "1";
        ASSERT_NE(livro.cell(ref), nullptr) << ref;
        EXPECT_EQ(livro.cell(ref)->value, titulos[i]) << ref;
        EXPECT_TRUE(livro.cellStyle(ref).bold) << ref;
        EXPECT_TRUE(livro.column(static_cast<int>(i) + 1).has_value()) << ref;
    }
    // Looks at row 2 rather than the caption, to show that the alignment reaches the records too.
    EXPECT_EQ(livro.cellStyle("A2").horizontal, "right");
    EXPECT_EQ(livro.cellStyle("C2").horizontal, "center");
    EXPECT_EQ(livro.cellStyle("B2").horizontal, "left");
    // Fitted to the longest text of the column, not to the caption alone.
    EXPECT_GT(livro.column(3)->width, livro.column(2)->width * 3);
    EXPECT_EQ(livro.activeCell(), "");
}

TEST_F(Exportacao, HiddenAndUnselectedRecordsAreLeftOut) {
    colunasDoMapa();
    registo({Variant(1.0), "A", "", "", "", "", "", "", "", ""});
    registo({Variant(2.0), "B", "", "", "", "", "", "", "", ""}).setVisible(false);
    registo({Variant(3.0), "C", "", "", "", "", "", "", "", ""});
    // Builds the rows from the records. The selection is kept on rows, so without this step there
    // would be nothing to select below.
    grelha.populate();
    ASSERT_TRUE(exportar("todos.xlsx"));
    {
        const SavedWorkbook livro(ficheiro);
        EXPECT_EQ(livro.cell("B2")->value, "A");
        EXPECT_EQ(livro.cell("B3")->value, "C");
        EXPECT_EQ(livro.cell("B4"), nullptr);
    }
    // Rows count from 0 and the hidden "B" has none, so row 1 belongs to "C", the third record. An
    // export that took row positions for record positions would pick "B" here.
    grelha.rows().at(1).setSelected(true);
    ASSERT_TRUE(exportar("selecionados.xlsx", true));
    const SavedWorkbook livro(ficheiro);
    EXPECT_EQ(livro.cell("B2")->value, "C");
    EXPECT_EQ(livro.cell("B3"), nullptr);
}

TEST_F(Exportacao, AGridWithoutRecordsGivesTheHeaderOnly) {
    colunasDoMapa();
    ASSERT_TRUE(exportar("vazio.xlsx"));
    const SavedWorkbook livro(ficheiro);
    // One caption for each of the ten columns but the hidden one; fitting and aligning whole
    // columns must not add cells of their own.
    EXPECT_EQ(livro.cells().size(), 9u);
    EXPECT_EQ(livro.cell("A1")->value, "Quant.");
}

TEST_F(Exportacao, FormatsByColumnMakeNumbersOfTheirValues) {
    grelha.columns().add(0, "Valor", 50);
    grelha.columns().add(1, "Texto", 50);
    // The text "1,5" becomes the number 1.5 because its column's format has digit places; the 7
    // falls under "@" and is passed on unconverted.
    registo({"1,5", Variant(7)});
    automation::Collection formatos;
    formatos.add("0.000");
    formatos.add("@");
    ASSERT_TRUE(exportar("formatos.xlsx", false, &formatos));
    const SavedWorkbook livro(ficheiro);
    EXPECT_EQ(livro.cell("A2")->type, "n");
    EXPECT_EQ(livro.cell("A2")->value, "1.5");
    EXPECT_EQ(livro.cellStyle("A2").numberFormat, "0.000");
    EXPECT_EQ(livro.cellStyle("B2").numberFormat, "@");
    // A value a number format cannot take ends the export in the box.
    registo({"abc", Variant(1)});
    forms::Interaction::instance().queueAnswer({forms::vbOK, "Export to Excel"});
    // The first record is still in the grid and is written to row 2 again; the failure comes at
    // "abc" in row 3. Saving follows only after all the records, so no file is left behind.
    EXPECT_FALSE(exportar("falha.xlsx", false, &formatos));
    EXPECT_FALSE(fs::exists(ficheiro));
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].title, "Export to Excel");
}

// Tells the kind by the leading bytes, not by the name. The buffer starts zeroed, so a missing or
// empty file answers false.
bool livroXls(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    unsigned char m[4]{};
    in.read(reinterpret_cast<char*>(m), 4);
    return m[0] == 0xD0 && m[1] == 0xCF && m[2] == 0x11 && m[3] == 0xE0;
}
// An xlsx workbook is a zip package, and such a file begins with the letters PK.
bool livroXlsx(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    char m[2]{};
    in.read(m, 2);
    return m[0] == 'P' && m[1] == 'K';
}

TEST_F(Exportacao, TheNameChoosesTheFileKind) {
    colunasDoMapa();
    registo({Variant(1.0), "A", "", "", "", "", "", "", "", ""});
    for (const char* nome : {"a.xlsx", "b.XLSX", "c.XlSx"}) {
        ASSERT_TRUE(exportar(nome)) << nome;
        EXPECT_TRUE(livroXlsx(ficheiro)) << nome;
    }
    // Only the older format depends on LibreOffice here, so the xlsx names are checked first;
    // without it the test ends at this point and is reported as skipped.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no LibreOffice for the 97-2003 format";
    // The name without an extension belongs here, because only an ending in "xlsx" selects the
    // default format.
    for (const char* nome : {"d.xls", "sem_extensao"}) {
        ASSERT_TRUE(exportar(nome)) << nome;
        EXPECT_TRUE(livroXls(ficheiro)) << nome;
    }
}

TEST_F(Exportacao, AFolderThatCannotBeWrittenShowsTheBoxAndWritesNothing) {
    colunasDoMapa();
    registo({Variant(1.0), "A", "", "", "", "", "", "", "", ""});
    // The subfolder is never created, so the cells are all written and the export fails only on
    // saving.
    ficheiro = dir / "nao_existe" / "mapa.xlsx";
    // Queued before the export, since the box is raised and must be answered within the call.
    forms::Interaction::instance().queueAnswer({forms::vbOK, "Export to Excel"});
    EXPECT_FALSE(lumarck::cVwXtExportExcel().ExportToExcel(grelha, ficheiro.string()));
    EXPECT_FALSE(fs::exists(ficheiro));
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].title, "Export to Excel");
    // Style 0 is the plain OK box without an icon.
    EXPECT_EQ(caixas()[0].style, 0);
    // The box must carry the description of the error itself, not a general text.
    EXPECT_NE(caixas()[0].text.find("does not exist"), std::string::npos) << caixas()[0].text;
}

}  // namespace
