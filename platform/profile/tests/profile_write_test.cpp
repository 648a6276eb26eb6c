/*
 * Checks what writeString does to the bytes of a file, because reading a value back would not
 * reveal a changed comment, line break or encoding elsewhere. The optional arguments choose the
 * edit: key and value set an entry, a key without a value deletes that entry, and no key deletes
 * the whole section. A refused write returns false and must leave the bytes alone, while a
 * deletion that finds nothing to delete still returns true. Some tests also read the result back
 * through readString to show that both sides agree on names and encoding.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "file_helpers.h"
#include "profile/profile.h"
#include "testsupport/temp_dir.h"

namespace {

using profile::readString;
using profile::writeString;
using profile_test::readBytes;
using profile_test::writeBytes;
using namespace std::string_literals;

// The oddly spaced Carga line shows whether an edit reformats lines it does not own: it loses its
// spacing and trailing text only when Carga itself is set.
const std::string kCrLfFile =
    "; comment kept\r\n"
    "[Mapas]\r\n"
    "  Carga   =  a.rpt   ; odd spacing\r\n"
    "Producao=b.rpt\r\n"
    "\r\n"
    "; about the next section\r\n"
    "[Api Next]\r\n"
    "Empresa=DEMO\r\n";

// One edit of kCrLfFile and the whole file expected afterwards. Without a key the value plays no
// part, as the "ignored" case shows.
struct EditCase {
    const char* name;
    const char* section;
    std::optional<const char*> key;
    std::optional<const char*> value;
    std::string expected;
};

class ProfileWrite : public testing::Test {
protected:
    std::filesystem::path file() const { return dir_ / "PELTA.DEMO"; }
    testsupport::TempDir dir_;
};

TEST_F(ProfileWrite, EditsTouchOnlyTheirOwnLines) {
    const EditCase cases[] = {
        {"existing key keeps its spelling and indentation", "MAPAS", "carga", "c.rpt",
         "; comment kept\r\n[Mapas]\r\n  Carga=c.rpt\r\nProducao=b.rpt\r\n\r\n; about the next section\r\n"
         "[Api Next]\r\nEmpresa=DEMO\r\n"},
        {"new key goes after the section's last entry", "Mapas", "Novo", "n.rpt",
         "; comment kept\r\n[Mapas]\r\n  Carga   =  a.rpt   ; odd spacing\r\nProducao=b.rpt\r\nNovo=n.rpt\r\n"
         "\r\n; about the next section\r\n[Api Next]\r\nEmpresa=DEMO\r\n"},
        {"new section goes at the end with the file's line breaks", "Ligação", " Servidor ", "(sqlite)",
         kCrLfFile + "[Ligação]\r\nServidor=(sqlite)\r\n"},
        {"a deleted key takes its line break", "mapas", "PRODUCAO", std::nullopt,
         "; comment kept\r\n[Mapas]\r\n  Carga   =  a.rpt   ; odd spacing\r\n\r\n; about the next section\r\n"
         "[Api Next]\r\nEmpresa=DEMO\r\n"},
        {"a deleted section takes its lines up to the next header", "Mapas", std::nullopt, std::nullopt,
         "; comment kept\r\n[Api Next]\r\nEmpresa=DEMO\r\n"},
        {"the last section goes to the end of the file", "api next", std::nullopt, "ignored",
         "; comment kept\r\n[Mapas]\r\n  Carga   =  a.rpt   ; odd spacing\r\nProducao=b.rpt\r\n\r\n"
         "; about the next section\r\n"},
        {"deleting a missing key changes nothing", "Mapas", "Nada", std::nullopt, kCrLfFile},
        {"deleting a missing section changes nothing", "Nada", std::nullopt, std::nullopt, kCrLfFile},
    };
    for (const auto& c : cases) {
        // Each case starts from the same bytes, so no expected text depends on the edits before
        // it.
        writeBytes(file(), kCrLfFile);
        const std::optional<std::string_view> key =
            c.key ? std::optional<std::string_view>(*c.key) : std::nullopt;
        const std::optional<std::string_view> value =
            c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
        EXPECT_TRUE(writeString(file(), c.section, key, value)) << c.name;
        EXPECT_EQ(readBytes(file()), c.expected) << c.name;
    }
}

TEST_F(ProfileWrite, FirstOfDuplicateKeysIsTheOneRewritten) {
    writeBytes(file(), "[S]\nK=1\nk=2\n[s]\nK=3\n");
    ASSERT_TRUE(writeString(file(), "s", "k", "9"));
    // Only the first K of the first matching section changes, and it keeps its capital; k=2 and
    // the later [s] section stay.
    EXPECT_EQ(readBytes(file()), "[S]\nK=9\nk=2\n[s]\nK=3\n");
}

TEST_F(ProfileWrite, FileWithoutFinalLineBreak) {
    writeBytes(file(), "[S]\nA=1");
    ASSERT_TRUE(writeString(file(), "S", "B", "2"));
    // The missing break is added between the old last line and the new one, and the file still
    // ends without a break.
    EXPECT_EQ(readBytes(file()), "[S]\nA=1\nB=2");
    ASSERT_TRUE(writeString(file(), "T", "C", "3"));
    // A new section first closes the open last line, then ends its own lines with breaks.
    EXPECT_EQ(readBytes(file()), "[S]\nA=1\nB=2\n[T]\nC=3\n");
}

TEST_F(ProfileWrite, EmptySectionGetsItsFirstKeyAfterTheHeader) {
    writeBytes(file(), "[S]\n[T]\nX=1\n");
    ASSERT_TRUE(writeString(file(), "S", "A", "1"));
    // With no entry to follow, the key goes directly below its header; placed after [T] it would
    // belong to the wrong section.
    EXPECT_EQ(readBytes(file()), "[S]\nA=1\n[T]\nX=1\n");
}

TEST_F(ProfileWrite, MissingFileIsCreatedAndReadsBack) {
    ASSERT_TRUE(writeString(file(), "Api Next", "Empresa", "DEMO"));
    // With no existing line breaks to follow, a new file gets plain "\n".
    EXPECT_EQ(readBytes(file()), "[Api Next]\nEmpresa=DEMO\n");
    EXPECT_EQ(readString(file(), "api next", "empresa", "", 255), "DEMO");
}

TEST_F(ProfileWrite, DeletingFromAMissingFileCreatesNothing) {
    // The key is already absent, so this counts as success, and no empty file may be left behind.
    EXPECT_TRUE(writeString(file(), "S", "K", std::nullopt));
    EXPECT_TRUE(writeString(file(), "S", std::nullopt, std::nullopt));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(ProfileWrite, ValueStopsAtNulAsTheCStringWould) {
    // The s suffix keeps the characters after the NUL in the argument, so the cut has to happen
    // inside writeString.
    ASSERT_TRUE(writeString(file(), "S", "K", "ab\0cd"s));
    EXPECT_EQ(readBytes(file()), "[S]\nK=ab\n");
}

TEST_F(ProfileWrite, LineBreaksInTextsAreRefused) {
    writeBytes(file(), "[S]\nK=1\n");
    // Written as it stands, this value would add a section header and a second key to the file.
    EXPECT_FALSE(writeString(file(), "S", "K", "1\n[Ligação]\nServidor=evil"));
    EXPECT_FALSE(writeString(file(), "S", "K\r\nX", "1"));
    EXPECT_FALSE(writeString(file(), "S]\n[T", "K", "1"));
    EXPECT_EQ(readBytes(file()), "[S]\nK=1\n");
}

TEST_F(ProfileWrite, NamesThatCouldNeverBeReadBackAreRefused) {
    writeBytes(file(), "[S]\nK=1\n");
    const struct {
        const char* section;
        const char* key;
    } cases[] = {{"S", "[T"}, {"S", ";nota"}, {"S", "a=b"}, {"S", "=b"}, {"S]x", "K"}, {"T]", "K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_FALSE(writeString(file(), c.section, c.key, "1"));
        EXPECT_FALSE(writeString(file(), c.section, c.key, "1"));
    }
    // Names that merely hold such characters further in still read back.
    EXPECT_TRUE(writeString(file(), "S[1", "K;2", "v"));
    EXPECT_EQ(readString(file(), "S[1", "K;2", "", 255), "v");
    // "[" matters only at the start of a line, as does ";" in a key, so both names are stored
    // unchanged and the unknown section is appended.
    EXPECT_EQ(readBytes(file()), "[S]\nK=1\n[S[1]\nK;2=v\n");
}

TEST_F(ProfileWrite, ValueForAnEmptyKeyNameIsRefused) {
    writeBytes(file(), "[S]\nK=1\n");
    EXPECT_FALSE(writeString(file(), "S", "", "1"));
    // Blanks around names are dropped, so a key of two blanks is empty as well.
    EXPECT_FALSE(writeString(file(), "S", "  ", "1"));
    EXPECT_EQ(readBytes(file()), "[S]\nK=1\n");
}

TEST(ProfileWriteEncoding, Windows1252FileStaysWindows1252) {
    testsupport::TempDir dir;
    const auto file = dir / "a.ini";
    writeBytes(file, "; Configura\xE7\xE3o\r\n[Liga\xE7\xE3o]\r\nNome=Jo\xE3o\r\n");
    // Names and value arrive as UTF-8 and are converted to the file's encoding: € becomes the byte
    // 0x80 and ñ becomes 0xF1. Mixing in UTF-8 bytes would leave one file in two encodings.
    ASSERT_TRUE(writeString(file, "LIGAÇÃO", "Descrição", "Preço € ñ"));
    EXPECT_EQ(
        readBytes(file),
        "; Configura\xE7\xE3o\r\n[Liga\xE7\xE3o]\r\nNome=Jo\xE3o\r\nDescri\xE7\xE3o=Pre\xE7o \x80 \xF1\r\n");
    EXPECT_EQ(readString(file, "Ligação", "DESCRIÇÃO", "", 255), "Preço € ñ");
}

TEST(ProfileWriteEncoding, TextWindows1252CannotHoldLeavesTheFileAlone) {
    testsupport::TempDir dir;
    const auto file = dir / "a.ini";
    const std::string before = "[Liga\xE7\xE3o]\nNome=Jo\xE3o\n";
    writeBytes(file, before);
    // Windows-1252 has no Greek Ω or μέγα, and the write is refused rather than storing
    // substitutes or converting the whole file.
    EXPECT_FALSE(writeString(file, "Ligação", "Nome", "Ωμέγα"));
    EXPECT_FALSE(writeString(file, "Ligação", "Nome", "\xFF\xFE"));  // not UTF-8 either
    EXPECT_EQ(readBytes(file), before);
}

TEST(ProfileWriteEncoding, Utf8AndAsciiFilesAndNewFilesAreUtf8) {
    testsupport::TempDir dir;
    writeBytes(dir / "utf8.ini", "[Ligação]\nNome=João\n");
    writeBytes(dir / "ascii.ini", "[Ligacao]\nNome=Joao\n");
    ASSERT_TRUE(writeString(dir / "utf8.ini", "ligação", "Preço", "€ Ω"));
    // Pure ASCII is also valid UTF-8, so this file can take any character and becomes UTF-8 with
    // its first accented letter.
    ASSERT_TRUE(writeString(dir / "ascii.ini", "Ligacao", "Preço", "€ Ω"));
    ASSERT_TRUE(writeString(dir / "new.ini", "Ligação", "Preço", "€ Ω"));
    EXPECT_EQ(readBytes(dir / "utf8.ini"), "[Ligação]\nNome=João\nPreço=€ Ω\n");
    EXPECT_EQ(readBytes(dir / "ascii.ini"), "[Ligacao]\nNome=Joao\nPreço=€ Ω\n");
    EXPECT_EQ(readBytes(dir / "new.ini"), "[Ligação]\nPreço=€ Ω\n");
    EXPECT_EQ(readString(dir / "utf8.ini", "LIGAÇÃO", "PREÇO", "", 255), "€ Ω");
    EXPECT_EQ(readString(dir / "ascii.ini", "LIGACAO", "PREÇO", "", 255), "€ Ω");
    EXPECT_EQ(readString(dir / "new.ini", "LIGAÇÃO", "PREÇO", "", 255), "€ Ω");
}

TEST(ProfileWriteEncoding, ByteOrderMarkIsKept) {
    testsupport::TempDir dir;
    writeBytes(dir / "a.ini", "\xEF\xBB\xBF[S]\nK=1\n");
    ASSERT_TRUE(writeString(dir / "a.ini", "S", "K", "2"));
    // The three mark bytes stay in front of the header, although the section is matched without
    // them.
    EXPECT_EQ(readBytes(dir / "a.ini"), "\xEF\xBB\xBF[S]\nK=2\n");
}

}  // namespace
