/*
 * Saves and loads the position of a form through an INI file in a temporary folder. The fixture
 * gives the form a known geometry and the cInifile a known Key and Default, so that the tests can
 * tell a restored value from a changed one. Tests of loading write the keys with store, call load
 * and compare the form's geometry or state; tests of saving read the keys back with stored.
 * Expected places are worked out from the actual screen size, so they hold on different screens.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <fstream>
#include <iterator>
#include <string>

#include "automation/com_error.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/twips.h"
#include "lumarck/cinifile.h"
#include "testsupport/temp_dir.h"

namespace {

using lumarck::cInifile;

// The margin LoadFormPosition keeps, in twips as the form's geometry is.
constexpr int kMargin = 4 * forms::kTwipsPerPixel;

struct Geometry {
    // The order is that of the arguments of move, so expected values read the same way.
    int left, top, width, height;
    bool operator==(const Geometry&) const = default;
};

// Lets a failed comparison print the geometry in readable form.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.left << "," << g.top << " " << g.width << "x" << g.height;
}

Geometry geometryOf(const forms::Form& form) {
    return {form.left(), form.top(), form.width(), form.height()};
}

class FormPosition : public testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before a widget is created.
        forms::ensureApplication();
        ini_.setPath(dir_.path().string() + "\\PELTA.DEMO");
        ini_.setSection("frmPesquisa");
        // Neither text is used by the form-position methods, so finding them afterwards proves
        // that the fields were put back.
        ini_.setKey("Anterior");
        ini_.setDefault("nada");
        form_.move(1500, 1200, 6000, 4500);
    }
    void TearDown() override {
        form_.unload();
        forms::flushEvents();
    }

    std::filesystem::path file() const { return dir_ / "PELTA.DEMO"; }

    void store(const std::string& keys) {
        // Replaces the whole file. The Left of the other section comes first, so a lookup that
        // ignored the section would answer 9000.
        std::ofstream(file(), std::ios::binary) << "[Outra]\nLeft=9000\n[frmPesquisa]\n" << keys;
    }

    std::string stored(const char* key) const {
        // A second object does the reading, so the Key and Default of ini_ stay as the tested call
        // left them.
        cInifile reader;
        reader.setPath(ini_.Path());
        reader.setSection(ini_.Section());
        reader.setKey(key);
        reader.setDefault("(none)");
        return reader.Value();
    }

    std::string bytes() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void load(int minWidth = 1500, int minHeight = 1500) {
        ini_.LoadFormPosition(form_, minWidth, minHeight);
    }

    void expectFieldsPutBack() const {
        EXPECT_EQ(ini_.Key(), "Anterior");
        EXPECT_EQ(ini_.Default(), "nada");
    }

    testsupport::TempDir dir_;
    cInifile ini_;
    forms::Form form_{"frmPesquisa", "Pesquisa"};
};

TEST_F(FormPosition, SaveWritesTheStateAndTheGeometryInTwips) {
    ini_.SaveFormPosition(form_);
    EXPECT_EQ(stored("Maximised"), "0");
    EXPECT_EQ(stored("Left"), "1500");
    EXPECT_EQ(stored("Top"), "1200");
    EXPECT_EQ(stored("Width"), "6000");
    EXPECT_EQ(stored("Height"), "4500");
    EXPECT_TRUE(ini_.Success());
    EXPECT_EQ(ini_.Key(), "Anterior");
}

TEST_F(FormPosition, SaveOfAMaximisedFormWritesOnlyMaximised) {
    // An older position must survive the save, while Width, which was not stored, must not appear.
    store("Left=300\n");
    form_.setWindowState(forms::vbMaximized);
    ini_.SaveFormPosition(form_);
    EXPECT_EQ(stored("Maximised"), "1");
    EXPECT_EQ(stored("Left"), "300");
    EXPECT_EQ(stored("Width"), "(none)");
    EXPECT_EQ(ini_.Key(), "Anterior");
}

TEST_F(FormPosition, SaveOfAMinimisedFormWritesNothing) {
    form_.setWindowState(forms::vbMinimized);
    ini_.SaveFormPosition(form_);
    // The file did not exist before, so its absence shows that not even Maximised was written.
    EXPECT_FALSE(std::filesystem::exists(file()));

    store("Maximised=1\n");
    const std::string before = bytes();
    ini_.SaveFormPosition(form_);
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(ini_.Key(), "Anterior");
}

TEST_F(FormPosition, SaveIntoAFolderThatIsMissingFails) {
    ini_.setPath(dir_.path().string() + "\\absent\\PELTA.DEMO");
    ini_.SaveFormPosition(form_);
    EXPECT_EQ(ini_.LastReturnCode(), 0);
}

TEST_F(FormPosition, LoadPutsBackWhatSaveWrote) {
    ini_.SaveFormPosition(form_);
    // Moves the form away first, or the check would pass without anything being loaded.
    form_.move(3000, 3000, 3000, 3000);
    load();
    EXPECT_EQ(geometryOf(form_), (Geometry{1500, 1200, 6000, 4500}));
    EXPECT_EQ(form_.windowState(), forms::vbNormal);
    expectFieldsPutBack();
}

TEST_F(FormPosition, LoadPlacesAStoredLeftOrTopOffTheScreenAtTheMargin) {
    // Top is only one twip off the screen, yet it goes to the margin just as Left does.
    store("Left=-5000\nTop=-1\nWidth=4500\nHeight=3000\n");
    load();
    EXPECT_EQ(geometryOf(form_), (Geometry{kMargin, kMargin, 4500, 3000}));
}

TEST_F(FormPosition, LoadMovesAFormThatPassesTheScreenBackInside) {
    const int screenWidth = forms::screenWidth();
    const int screenHeight = forms::screenHeight();
    // Makes sure that the sizes stored below fit, so the form is moved and not shrunk.
    ASSERT_GT(screenWidth, 6000);
    ASSERT_GT(screenHeight, 6000);
    // The right edge would lie 1500 past the screen and the whole height below it; each start is
    // moved back until the form ends at the margin.
    store("Left=" + std::to_string(screenWidth - 1500) + "\nTop=" + std::to_string(screenHeight) +
          "\nWidth=3000\nHeight=2400\n");
    load();
    EXPECT_EQ(geometryOf(form_),
              (Geometry{screenWidth - kMargin - 3000, screenHeight - kMargin - 2400, 3000, 2400}));
}

TEST_F(FormPosition, LoadShrinksAFormLargerThanTheScreen) {
    const int screenWidth = forms::screenWidth();
    const int screenHeight = forms::screenHeight();
    // The height equals the screen's and is still too large, because a margin is kept on both
    // sides.
    store("Left=1500\nTop=0\nWidth=" + std::to_string(screenWidth + 3000) +
          "\nHeight=" + std::to_string(screenHeight) + "\n");
    load();
    EXPECT_EQ(geometryOf(form_),
              (Geometry{kMargin, kMargin, screenWidth - 2 * kMargin, screenHeight - 2 * kMargin}));
}

TEST_F(FormPosition, LoadKeepsTheMinimumSize) {
    // Both sizes, the negative one too, are raised to the minimums passed to load.
    store("Left=600\nTop=600\nWidth=150\nHeight=-30\n");
    load(4500, 3000);
    EXPECT_EQ(geometryOf(form_), (Geometry{600, 600, 4500, 3000}));
}

TEST_F(FormPosition, MissingOrUnreadableKeysKeepTheFormsValues) {
    // Left is not a number, Top is empty, and Altura is not a key that is read, so all four values
    // come from the form.
    store("Left=abc\nTop=\nAltura=900\n");
    load();
    EXPECT_EQ(geometryOf(form_), (Geometry{1500, 1200, 6000, 4500}));
    expectFieldsPutBack();

    // Without a file the four reads answer the default, with the same result as missing keys.
    std::filesystem::remove(file());
    load();
    EXPECT_EQ(geometryOf(form_), (Geometry{1500, 1200, 6000, 4500}));
    EXPECT_EQ(form_.windowState(), forms::vbNormal);
}

TEST_F(FormPosition, LoadMaximisesWhenMaximisedIsANumberOtherThanZero) {
    const struct {
        const char* stored;
        int state;
    } cases[] = {{"Maximised=1\n", forms::vbMaximized},
                 {"Maximised=-1\n", forms::vbMaximized},
                 {"Maximised=0\n", forms::vbNormal},
                 {"Maximised=sim\n", forms::vbNormal},
                 {"", forms::vbNormal}};
    for (const auto& c : cases) {
        // Loading does not set the normal state, so the maximised state of an earlier case would
        // otherwise carry over.
        form_.setWindowState(forms::vbNormal);
        store(c.stored);
        load();
        EXPECT_EQ(form_.windowState(), c.state) << c.stored;
    }
}

// A form whose window cannot be built: the position is given up without an error.
class Quebrado : public forms::Form {
public:
    Quebrado() : Form("frmQuebrado") {}

protected:
    // Raises as soon as the window is built, which gives LoadFormPosition an error to trap.
    void build(QWidget&) override { automation::raise(automation::errOverflow); }
};

TEST_F(FormPosition, LoadTrapsAnErrorAndSetsLastReturnCodeToZero) {
    // A successful save first makes LastReturnCode other than 0, so the 0 below must come from the
    // failed load.
    ini_.SaveFormPosition(form_);
    ASSERT_TRUE(ini_.Success());
    Quebrado quebrado;
    EXPECT_NO_THROW(ini_.LoadFormPosition(quebrado, 1500, 1500));
    EXPECT_EQ(ini_.LastReturnCode(), 0);
    EXPECT_FALSE(quebrado.isLoaded());
    expectFieldsPutBack();
}

}  // namespace
