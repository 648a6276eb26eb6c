/*
 * Pins down what readString answers for values, lists, defaults, small buffers and encodings. The
 * optional names choose the question: section and key ask for a value, a section alone for its key
 * names, neither for the section names. In a complete list each name ends with a NUL, so the
 * expected lists carry the s suffix to keep those NULs. Fixture tests start with kSample in place,
 * while the others work in a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "file_helpers.h"
#include "profile/profile.h"
#include "testsupport/temp_dir.h"

namespace {

using profile::readString;
using profile_test::writeBytes;
using namespace std::string_literals;

// Order matters here: servidor repeats Servidor, and [LIGAÇÃO] repeats [Ligação] in capitals, so
// lookups have to stop at the first match.
const std::string kSample =
    "; settings\r\n"
    "[Ligação]\r\n"
    "Servidor = (sqlite) \r\n"
    "  Empresa=DEMO\r\n"
    "servidor=second\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Unmatched=\"open\r\n"
    "Lone=\"\r\n"
    "Empty=\r\n"
    ";Commented=1\r\n"
    "no equals sign\r\n"
    "\r\n"
    "[ Api Next ]\r\n"
    "Empresa=OUTRA\r\n"
    "[LIGAÇÃO]\r\n"
    "Only=in duplicate\r\n"
    "[Vazia]\r\n";

class ProfileRead : public testing::Test {
protected:
    void SetUp() override { writeBytes(file(), kSample); }
    std::filesystem::path file() const { return dir_ / "PELTA.DEMO"; }
    testsupport::TempDir dir_;
};

struct ValueCase {
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(ProfileRead, ValuesFollowTheWindowsRules) {
    const ValueCase cases[] = {
        {"Ligação", "Servidor", "(sqlite)"},  // blanks around the value go
        {"LIGAÇÃO", "SERVIDOR", "(sqlite)"},  // Latin-1 letters fold too
        {"ligação", "empresa", "DEMO"},       // indented key
        {"  Ligação ", " Empresa ", "DEMO"},  // blanks around the asked names go
        {"Ligação", "Quoted", "  padded  "},  // matching quotes go, the inside stays
        {"Ligação", "Single", "x"},          {"Ligação", "Unmatched", "\"open"},
        {"Ligação", "Lone", "\""},           {"Ligação", "Empty", ""},  // present but empty: not the default
        {"Api Next", "Empresa", "OUTRA"},                               // blanks inside the brackets go
        {"Ligação", "Only", "dflt"},  // the first of two equal sections wins
        {"Ligação", ";Commented", "dflt"},   {"Ligação", "no equals sign", "dflt"},
        {"Ligação", "Missing", "dflt"},      {"Nenhuma", "Empresa", "dflt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readString(file(), c.section, c.key, "dflt", 255), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(ProfileRead, DefaultLosesTrailingBlanksAndStopsAtNul) {
    // Leading blanks of a default stay; only the end is trimmed.
    EXPECT_EQ(readString(file(), "Ligação", "Missing", "  keep  ", 255), "  keep");
    // The s suffix passes all five characters; a plain literal could end at the NUL before
    // readString saw it.
    EXPECT_EQ(readString(file(), "Ligação", "Missing", "ab\0cd"s, 255), "ab");
    EXPECT_EQ(readString(file(), "Ligação", "Missing", "", 255), "");
}

TEST_F(ProfileRead, KeyListOfTheFirstMatchingSection) {
    // Both spellings of the repeated key are listed, while comments and lines without an equals
    // sign are not. Keys of the later [LIGAÇÃO] section are not merged in.
    EXPECT_EQ(readString(file(), "ligação", std::nullopt, "dflt", 8192),
              "Servidor\0Empresa\0servidor\0Quoted\0Single\0Unmatched\0Lone\0Empty\0"s);
    // A section without keys answers the default, just like a missing section.
    EXPECT_EQ(readString(file(), "Vazia", std::nullopt, "dflt", 8192), "dflt");
    EXPECT_EQ(readString(file(), "Nenhuma", std::nullopt, "dflt", 8192), "dflt");
}

TEST_F(ProfileRead, SectionListKeepsFileOrder) {
    EXPECT_EQ(readString(file(), std::nullopt, std::nullopt, "dflt", 8192),
              "Ligação\0Api Next\0LIGAÇÃO\0Vazia\0"s);
}

TEST_F(ProfileRead, AFileWithoutSectionsListsNone) {
    writeBytes(file(), "just text\n");
    // A readable file without sections gives an empty list; the default is for a file that cannot
    // be read, as the next test shows.
    EXPECT_EQ(readString(file(), std::nullopt, std::nullopt, "dflt", 8192), "");
}

TEST(ProfileReadMissing, MissingOrUnreadableFileAnswersTheDefault) {
    testsupport::TempDir dir;
    // The second path is the folder itself, which exists but cannot be read as a file.
    for (const auto& path : {dir / "absent.ini", dir.path()}) {
        EXPECT_EQ(readString(path, "S", "K", "dflt", 255), "dflt") << path;
        EXPECT_EQ(readString(path, "S", std::nullopt, "dflt", 8192), "dflt") << path;
        EXPECT_EQ(readString(path, std::nullopt, std::nullopt, "dflt", 8192), "dflt") << path;
    }
}

struct CutCase {
    std::size_t bufferSize;
    std::string expected;
};

TEST(ProfileReadCuts, ValueIsCutToOneLessThanTheBuffer) {
    testsupport::TempDir dir;
    writeBytes(dir / "a.ini", "[S]\nK=" + std::string(300, 'x') + "\nU=ação\n");
    // One place is kept for the terminator: a buffer of 255 holds 254 characters, and 301 is just
    // enough for all 300.
    EXPECT_EQ(readString(dir / "a.ini", "S", "K", "", 255), std::string(254, 'x'));
    EXPECT_EQ(readString(dir / "a.ini", "S", "K", "", 301), std::string(300, 'x'));
    // Sizes count characters, not UTF-8 bytes: "ação" takes six bytes but fits a buffer of 5, and
    // a cut never splits an accented letter. Sizes 1 and 0 both leave no room for text.
    const CutCase accents[] = {{5, "ação"}, {4, "açã"}, {2, "a"}, {1, ""}, {0, ""}};
    for (const auto& c : accents) {
        EXPECT_EQ(readString(dir / "a.ini", "S", "U", "", c.bufferSize), c.expected) << c.bufferSize;
    }
    // A default is cut like a stored value: 4 - 1 = 3 characters.
    EXPECT_EQ(readString(dir / "a.ini", "S", "none", "default", 4), "def");
}

// A list stays whole while its length is below the buffer size, so 7 characters still fit in 8.
// Once it does not fit, two places are kept: size 7 leaves 5 characters, "abc\0d", which may end
// inside a name.
TEST(ProfileReadCuts, ListThatDoesNotFitIsCutToTwoLessThanTheBuffer) {
    testsupport::TempDir dir;
    writeBytes(dir / "a.ini", "[S]\nabc=1\nde=2\n[T]\n");
    // The whole list "abc\0de\0" is 7 characters.
    const CutCase cases[] = {
        {9, "abc\0de\0"s}, {8, "abc\0de\0"s}, {7, "abc\0d"s}, {6, "abc\0"s},
        {5, "abc"s},       {4, "ab"s},        {2, ""s},       {1, ""s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readString(dir / "a.ini", "S", std::nullopt, "", c.bufferSize), c.expected) << c.bufferSize;
    }
    // "S\0T\0" is 4 characters and does not fit in 4, so 4 - 2 = 2 remain.
    EXPECT_EQ(readString(dir / "a.ini", std::nullopt, std::nullopt, "", 4), "S\0"s);
}

TEST(ProfileReadEncoding, Windows1252FileAnswersUtf8) {
    testsupport::TempDir dir;
    // These bytes are not valid UTF-8, so the file is taken as Windows-1252, where 0x80 is the
    // euro sign.
    writeBytes(dir / "a.ini", "[Liga\xE7\xE3o]\nNome=Jo\xE3o \x80\n");
    EXPECT_EQ(readString(dir / "a.ini", "LIGAÇÃO", "nome", "", 255), "João €");
    EXPECT_EQ(readString(dir / "a.ini", std::nullopt, std::nullopt, "", 255), "Ligação\0"s);
}

TEST(ProfileReadEncoding, Utf8ByteOrderMarkIsNotPartOfTheFirstSection) {
    testsupport::TempDir dir;
    // If the mark stayed in the text, the first line would not begin with "[" and the section
    // would not be found.
    writeBytes(dir / "a.ini", "\xEF\xBB\xBF[Api Next]\nEmpresa=DEMO\n");
    EXPECT_EQ(readString(dir / "a.ini", "Api Next", "Empresa", "", 255), "DEMO");
}

}  // namespace
