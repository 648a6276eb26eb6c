/*
 * Runs cInifile against a real file in a temporary folder, which the fixture writes afresh for
 * each of its tests. The tests set a section and key, call one operation, then check the answer by
 * reading back through the same object or by comparing the file's bytes. The conversion cases at
 * the end need no file and use no fixture.
 */
#include "lumarck/cinifile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "automation/com_error.h"
#include "testsupport/temp_dir.h"

namespace {

using lumarck::cInifile;
using lumarck::OneBasedStrings;
using namespace std::string_literals;

// Binary mode keeps the line ends as given, which the byte comparisons rely on. The temporary
// stream closes at the end of the statement, so the file is complete before it is read.
void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CInifile : public testing::Test {
protected:
    void SetUp() override {
        // Empresa stands in two sections to show that a lookup or removal keeps to its own. The
        // 300-character value passes the read limit, and the section with an empty name tests the
        // listing.
        writeBytes(file(), "[Ligação]\nServidor=(sqlite)\nEmpresa=DEMO\nLonga=" + std::string(300, 'x') +
                               "\n[Api Next]\nEmpresa=DEMO\n[]\nX=1\n");
        // The system hands the file over as a Windows path text.
        ini_.setPath(dir_.path().string() + "\\PELTA.DEMO");
        // Differs in case from the name in the file, accented letters included, so every test that
        // finds this section also checks that case is ignored.
        ini_.setSection("LIGAÇÃO");
    }
    std::filesystem::path file() const { return dir_ / "PELTA.DEMO"; }

    testsupport::TempDir dir_;
    cInifile ini_;
};

TEST_F(CInifile, NewObjectHoldsEmptyTextsAndNoSuccess) {
    const cInifile fresh;
    EXPECT_EQ(fresh.Path(), "");
    EXPECT_EQ(fresh.Section(), "");
    EXPECT_EQ(fresh.Key(), "");
    EXPECT_EQ(fresh.Default(), "");
    EXPECT_EQ(fresh.LastReturnCode(), 0);
    EXPECT_FALSE(fresh.Success());
}

TEST_F(CInifile, ValueReadsTheKeyOfTheSection) {
    ini_.setKey("servidor");
    EXPECT_EQ(ini_.Value(), "(sqlite)");
}

TEST_F(CInifile, LongValueReadsAsItsFirst254Characters) {
    ini_.setKey("Longa");
    EXPECT_EQ(ini_.Value(), std::string(254, 'x'));
}

TEST_F(CInifile, MissingKeyAnswersTheDefaultWhichStartsEmpty) {
    ini_.setKey("Nada");
    EXPECT_EQ(ini_.Value(), "");
    ini_.setDefault("FAIL");
    EXPECT_EQ(ini_.Value(), "FAIL");
    // From here the section is missing, and further down the file itself; both must answer like a
    // missing key.
    ini_.setSection("Nenhuma");
    ini_.setKey("Empresa");
    EXPECT_EQ(ini_.Value(), "FAIL");
    ini_.setPath(dir_.path().string() + "\\PELTA.OUTRA");
    EXPECT_EQ(ini_.Value(), "FAIL");
}

TEST_F(CInifile, ValueLetDropsNulsFromTheFileAndFromTheCallersText) {
    ini_.setKey("Empresa");
    // The s suffix takes the length from the literal, so the text holds both NULs instead of
    // ending at the first.
    std::string text = "DE\0M\0O2"s;
    ini_.setValue(text);
    EXPECT_EQ(text, "DEMO2");
    EXPECT_TRUE(ini_.Success());
    EXPECT_NE(ini_.LastReturnCode(), 0);
    EXPECT_EQ(ini_.Value(), "DEMO2");
    // The neighbouring line shows that the key was changed in its place, not added at the end.
    EXPECT_NE(readBytes(file()).find("\nEmpresa=DEMO2\nLonga="), std::string::npos);
}

TEST_F(CInifile, FailedWriteSetsLastReturnCodeToZero) {
    ini_.setKey("Empresa");
    std::string text = "X";
    ini_.setValue(text);
    // A write that succeeds comes first, so the 0 checked below cannot be the value a new object
    // starts with.
    ASSERT_TRUE(ini_.Success());
    ini_.setPath(dir_.path().string() + "\\absent\\PELTA.DEMO");
    ini_.setValue(text);
    EXPECT_EQ(ini_.LastReturnCode(), 0);
    EXPECT_FALSE(ini_.Success());
}

TEST_F(CInifile, DeleteKeyAndDeleteSection) {
    ini_.setKey("Servidor");
    ini_.DeleteKey();
    EXPECT_TRUE(ini_.Success());
    // A default that is not in the file tells a removed key from one left with an empty value.
    ini_.setDefault("gone");
    EXPECT_EQ(ini_.Value(), "gone");
    ini_.setKey("Empresa");
    EXPECT_EQ(ini_.Value(), "DEMO");

    ini_.DeleteSection();
    EXPECT_TRUE(ini_.Success());
    EXPECT_EQ(ini_.Value(), "gone");
    // The section of the same key elsewhere must survive the removal.
    ini_.setSection("Api Next");
    EXPECT_EQ(ini_.Value(), "DEMO");
}

TEST_F(CInifile, INISectionLetRemovesTheSection) {
    ini_.setINISection("whatever");
    EXPECT_TRUE(ini_.Success());
    EXPECT_EQ(readBytes(file()), "[Api Next]\nEmpresa=DEMO\n[]\nX=1\n");
}

TEST_F(CInifile, ListsOfKeysAndSections) {
    // The closing NUL belongs to the last name. In the list of sections, the second NUL in a row
    // is the section with an empty name.
    EXPECT_EQ(ini_.INISection(), "Servidor\0Empresa\0Longa\0"s);
    EXPECT_EQ(ini_.Sections(), "Ligação\0Api Next\0\0"s);
}

TEST_F(CInifile, EnumerateCurrentSectionFillsFromIndexOne) {
    // Old entries and a count of -1 show that both outputs are reset and not added to.
    OneBasedStrings keys{"stale", "entries"};
    std::int32_t count = -1;
    ini_.EnumerateCurrentSection(keys, count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(keys.count(), 3u);
    EXPECT_EQ(keys[1], "Servidor");
    EXPECT_EQ(keys[3], "Longa");
    // The indexes just outside the valid range of 1 to 3.
    for (const std::size_t outside : {std::size_t{0}, std::size_t{4}}) {
        try {
            (void)keys[outside];
            ADD_FAILURE() << "index " << outside << " answered";
        } catch (const automation::ComError& error) {
            EXPECT_EQ(error.number(), 9);
        }
    }
}

TEST_F(CInifile, EnumerateCurrentSectionOfAMissingSectionIsEmptyEvenWithADefault) {
    ini_.setSection("Nenhuma");
    // The list then reads as "FAIL" with no NUL after it, which must not be taken for a key name.
    ini_.setDefault("FAIL");
    OneBasedStrings keys{"stale"};
    std::int32_t count = 7;
    ini_.EnumerateCurrentSection(keys, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(keys.empty());
}

TEST_F(CInifile, EnumerateAllSectionsLeavesOutEmptyNames) {
    OneBasedStrings sections;
    std::int32_t count = 0;
    ini_.EnumerateAllSections(sections, count);
    // The file has three sections, but the one without a name is not counted.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sections, (OneBasedStrings{"Ligação", "Api Next"}));
}

TEST(CInifileCLngDefault, ConvertsOrFallsBack) {
    struct Case {
        const char* text;
        std::int32_t fallback;
        std::int32_t expected;
    };
    // Spaces around a number are accepted, while empty text, trailing letters and a value past the
    // Long range fall back. 2147483647 is the largest Long and must still convert.
    const Case cases[] = {
        {"1234", 0, 1234},     {" -5000 ", 0, -5000},         {"FAIL", 77, 77}, {"", 5, 5}, {"12abc", 3, 3},
        {"99999999999", 8, 8}, {"2147483647", 0, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cInifile::CLngDefault(c.text, c.fallback), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(cInifile::CLngDefault("FAIL"), 0);
}

}  // namespace
