// The smaller platform services: library folder, twips and screen, shell open.
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <filesystem>

#include "forms/library.h"
#include "forms/shell.h"
#include "forms/twips.h"
#include "forms_test_support.h"

namespace {

using formstest::eventsOf;
namespace event = forms::event;

// Empty because only its address is used, as a symbol that lies in the test program itself.
void aFunctionOfTheTestProgram() {}

TEST(FormsLibraryFolder, IsTheFolderOfTheFileHoldingTheSymbol) {
    // Paths are compared as text, so symbolic links are resolved first; canonical throws if the
    // folder does not exist.
    const std::filesystem::path output = std::filesystem::canonical(LUMARCK_OUTPUT_DIR);
    // A function of libforms.so and one of this program: both lie in the output folder.
    EXPECT_EQ(forms::libraryFolderOf(&forms::screenWidth), output);
    EXPECT_EQ(forms::libraryFolderOf(&aFunctionOfTheTestProgram), output);
    EXPECT_TRUE(std::filesystem::exists(output / "libforms.so"));
    // A symbol of Qt lies in Qt's folder.
    EXPECT_EQ(forms::libraryFolderOf(&qVersion),
              std::filesystem::canonical(QLibraryInfo::path(QLibraryInfo::LibrariesPath).toStdString()));
    // A null address belongs to no file and gives an empty path.
    EXPECT_EQ(forms::libraryFolder(nullptr), std::filesystem::path());
}

TEST(FormsTwips, ConvertAtFifteenPerPixel) {
    // Twips are divided by 15 and rounded to the nearest pixel: 7 / 15 = 0.47 gives 0, 8 / 15 =
    // 0.53 gives 1, and 1000 / 15 = 66.67 gives 67. The negative case divides evenly, so it shows
    // the sign is kept but not how negative fractions round.
    const std::vector<std::pair<double, int>> toPixels{{0, 0}, {15, 1},     {1440, 96},   {7, 0},
                                                       {8, 1}, {-150, -10}, {1000.0f, 67}};
    for (const auto& [twips, pixels] : toPixels) EXPECT_EQ(forms::twipsToPixels(twips), pixels) << twips;
    EXPECT_EQ(forms::pixelsToTwips(96), 1440);
    EXPECT_EQ(forms::twipsPerPixelX(), 15);
    EXPECT_EQ(forms::twipsPerPixelY(), 15);
}

using FormsScreen = formstest::QtTest;

TEST_F(FormsScreen, MeasuresThePrimaryScreenInTwips) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With a width of zero the width comparison below would hold without proving anything.
    ASSERT_GT(screen.width(), 0);
    EXPECT_EQ(forms::screenWidth(), screen.width() * 15);
    EXPECT_EQ(forms::screenHeight(), screen.height() * 15);
}

using FormsShellDriven = formstest::DrivenTest;

TEST_F(FormsShellDriven, IsRecordedAndNotCarriedOut) {
    // Under the driver the call reports success although nothing is opened, so the file need not
    // exist. The target is recorded with its space and accented letters intact, and the event is
    // marked as not executed.
    EXPECT_TRUE(forms::shellOpen("/tmp/OrdemProduçãoCarga 2024-01-02.xlsx"));
    const auto opened = eventsOf<event::ShellOpen>(driver().events());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].target, "/tmp/OrdemProduçãoCarga 2024-01-02.xlsx");
    EXPECT_FALSE(opened[0].executed);
}

}  // namespace
