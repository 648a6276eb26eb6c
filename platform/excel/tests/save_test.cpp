// SaveAs in both formats, and saves that cannot succeed.
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/locale.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "excel/application.h"
#include "grid_export.h"
#include "saved_workbook.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using automation::ComError;
using automation::ObjectRef;
using automation::Variant;

ObjectRef object(const Variant& v) { return v.asObject(); }

// A file that cannot be opened reads as empty, without an error, so the tests compare the result
// with the bytes they expect.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shell exits with 0 when it finds soffice on the PATH in force at the time of the call.
bool officeInstalled() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// PATH for the length of a test.
class PathOverride {
public:
    // The old value is copied into saved_ before the body calls setenv, which may invalidate the
    // pointer that getenv returned.
    explicit PathOverride(const std::string& value) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", value.c_str(), 1);
    }
    ~PathOverride() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

class ExcelSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Portuguese writes decimals with a comma, so the "42.5" expected from the saved file also
        // shows that numbers are stored independently of the regional setting.
        automation::setRegional("pt-PT");
        xl = excel::createApplication();
        book = object(automation::call(object(automation::get(xl, "Workbooks")), "Add"));
        const ObjectRef sheet = object(automation::get(book, "ActiveSheet"));
        // One text and one number, so that a saved file can be checked for both kinds of value in
        // A1 and A2.
        automation::let(object(automation::get(sheet, "Cells", 1, 1)), "Value", "Cliente");
        automation::let(object(automation::get(sheet, "Cells", 2, 1)), "Value", 42.5);
    }
    void TearDown() override {
        try {
            automation::call(xl, "Quit");
        } catch (const ComError&) {
            // the export under test quit it already
        }
    }

    // The error a save raises; fails the test when the save succeeds.
    ComError failedSave(const fs::path& file, Variant format = Variant::missing()) {
        // Only ComError counts as the expected failure; any other exception leaves the helper and
        // fails the test through the framework.
        try {
            automation::call(book, "SaveAs", file.string(), format);
        } catch (const ComError& e) {
            return e;
        }
        // ADD_FAILURE records the failure and carries on, which a function returning a value
        // needs: FAIL would return void. The error number 0 returned after it then fails the
        // caller's check for 1004 as well.
        ADD_FAILURE() << "saving as " << file << " succeeded";
        return ComError(0, "");
    }

    // Declared before the objects so that it is destroyed after them, since members go in reverse
    // order.
    testsupport::TempDir dir;
    ObjectRef xl, book;
};

TEST_F(ExcelSaveTest, DefaultFormatWritesAnXlsx) {
    const auto file = dir / "livro.xlsx";
    automation::call(book, "SaveAs", file.string());
    const exceltest::SavedWorkbook saved(file);
    EXPECT_EQ(saved.cell("A1")->value, "Cliente");
    EXPECT_EQ(saved.cell("A2")->value, "42.5");
    // An .xlsx is a zip archive, and those begin with the letters PK.
    EXPECT_EQ(readFile(file).substr(0, 2), "PK");
}

TEST_F(ExcelSaveTest, SavingAgainReplacesTheFile) {
    const auto file = dir / "livro.xlsx";
    std::ofstream(file) << "old contents";
    automation::call(book, "SaveAs", file.string(), 51);
    // The old text is no zip archive, so SavedWorkbook would throw here if any save had left it in
    // place.
    EXPECT_EQ(exceltest::SavedWorkbook(file).cell("A1")->value, "Cliente");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "livro.xlsx");  // no temporary file left behind
}

TEST_F(ExcelSaveTest, WindowsPathTextsAreTakenNatively) {
    const fs::path sub = dir / "saida";
    fs::create_directory(sub);
    // On this platform a backslash is an ordinary character in a file name. Taken literally, the
    // text would name one oddly called file next to the temporary folder instead of livro.xlsx
    // inside saida.
    automation::call(book, "SaveAs", (dir.path().string() + "\\saida\\livro.xlsx"));
    EXPECT_TRUE(fs::exists(sub / "livro.xlsx"));
}

TEST_F(ExcelSaveTest, FailedSavesRaiseAndWriteNothing) {
    // A regular file used as a parent folder: no path below it can be created.
    std::ofstream(dir / "ficheiro") << "x";
    const std::pair<const char*, fs::path> cases[] = {
        {"missing folder", dir / "nao-existe" / "livro.xlsx"},
        {"parent is a file", dir / "ficheiro" / "livro.xlsx"},
        {"name is a folder", dir.path()},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const ComError e = failedSave(file);
        EXPECT_EQ(e.number(), 1004);
        // The message must name the path that was asked for, so that the user can tell which save
        // failed.
        EXPECT_NE(e.description().find(file.string()), std::string::npos) << e.description();
    }
    // A failed save must neither create the missing folder nor touch the file that stood in the
    // way.
    EXPECT_FALSE(fs::exists(dir / "nao-existe"));
    EXPECT_EQ(readFile(dir / "ficheiro"), "x");
}

TEST_F(ExcelSaveTest, AValueTheFileCannotHoldFailsTheSave) {
    const ObjectRef sheet = object(automation::get(book, "ActiveSheet"));
    // An Excel cell holds at most 32,767 characters. The sheet accepts the 40,000 here without an
    // error, and the limit is met only when the file is saved.
    automation::let(object(automation::get(sheet, "Cells", 3, 1)), "Value", std::string(40000, 'x'));
    const auto file = dir / "livro.xlsx";
    const ComError e = failedSave(file);
    EXPECT_EQ(e.number(), 1004);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ExcelSaveTest, AFolderThatCannotBeWrittenFails) {
    const fs::path locked = dir / "fechada";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    // Asks the system instead of relying on the mode bits, because root may write in spite of them
    // and the save would then succeed.
    if (::access(locked.c_str(), W_OK) == 0) {
        ::chmod(locked.c_str(), 0700);
        GTEST_SKIP() << "this user writes even into read-only folders";
    }
    // failedSave returns the error instead of throwing it, so the next line gives the folder its
    // write permission back before any check is made.
    const ComError e = failedSave(locked / "livro.xlsx");
    ::chmod(locked.c_str(), 0700);
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("not writable"), std::string::npos) << e.description();
    EXPECT_FALSE(fs::exists(locked / "livro.xlsx"));
}

TEST_F(ExcelSaveTest, Excel97FormatWithoutTheOfficeFailsClearlyAndKeepsTheOldFile) {
    const auto file = dir / "livro.xls";
    std::ofstream(file) << "old contents";
    const fs::path empty = dir / "bin";
    fs::create_directory(empty);
    // With an empty folder as the whole PATH no soffice can be found, even on a machine that has
    // it. The guard puts the old PATH back when the test body ends.
    const PathOverride path(empty.string());
    const ComError e = failedSave(file, 56);
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("LibreOffice"), std::string::npos) << e.description();
    // The existing file may be replaced only once a converted one is ready, so a failed conversion
    // leaves its bytes alone.
    EXPECT_EQ(readFile(file), "old contents");
}

TEST_F(ExcelSaveTest, Excel97FormatThroughTheOffice) {
    if (!officeInstalled()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // No extension: the name is kept as given, in the 97-2003 format all the same.
    const auto file = dir / "OrdemProduçãoCarga 2024-05-02";
    exceltest::Grid grid;
    grid.columns = {{"Cliente", true, 0}, {"Quantidade", true, 2}};
    grid.records = {{"Vidraria Central Lda", 12}};
    exceltest::exportGrid(grid, file.string());
    const std::string bytes = readFile(file);
    // Stops the test here when the file is missing or too short, since the conversion below would
    // have nothing to work on.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));  // a compound document

    // Read back through the office as text.
    const fs::path out = dir / "csv";
    // The converter names its output after the input, so back.xls becomes back.csv. The copy also
    // gives it the extension that the exported name lacks.
    const fs::path copy = dir / "back.xls";
    fs::copy_file(file, copy);
    // A profile of its own inside the temporary folder keeps the conversion apart from the user's
    // settings and from an office already running, which would otherwise take over the request.
    const std::string command = "soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                " --headless --norestore --convert-to csv --outdir '" + out.string() + "' '" +
                                copy.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string csv = readFile(out / "back.csv");
    EXPECT_NE(csv.find("Cliente"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Quantidade"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Vidraria Central Lda"), std::string::npos) << csv;
    EXPECT_NE(csv.find("12"), std::string::npos) << csv;
}

TEST_F(ExcelSaveTest, Excel97FormatFailsOnAMissingFolderBeforeConverting) {
    // There is no check for an installed office here: the folder has to be tested before the
    // converter is looked for, so the message is the same on every machine.
    const ComError e = failedSave(dir / "nao-existe" / "livro.xls", 56);
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("does not exist"), std::string::npos) << e.description();
}

}  // namespace
