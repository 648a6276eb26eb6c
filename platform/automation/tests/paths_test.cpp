#include <gtest/gtest.h>

#include <cstdlib>

#include "automation/com_error.h"
#include "automation/paths.h"

using namespace automation;

TEST(PathsTest, WindowsPathsBecomeNativeOnes) {
    setenv("XDG_STATE_HOME", "/tmp/estado", 1);
    EXPECT_EQ(nativePath("/srv/empresa\\marvolt\\PELTA.DEMO"), "/srv/empresa/marvolt/PELTA.DEMO");
    EXPECT_EQ(nativePath("C:\\DEBUG_PELTA.TXT"), "/tmp/estado/lumarck/DEBUG_PELTA.TXT");
    EXPECT_EQ(nativePath("c:\\pasta\\grid.xml"), "/tmp/estado/lumarck/pasta/grid.xml");
    EXPECT_EQ(nativePath("relativo\\a.txt"), "relativo/a.txt");
}

TEST(PathsTest, CompanyCodesThatLeaveTheFolderAreRefused) {
    for (const char* bad : {"../x", "a/b", "a\\b", ".."}) EXPECT_THROW(checkCompanyCode(bad), ComError) << bad;
    for (const char* good : {"DEMO", "001", "Empresa.1"}) EXPECT_NO_THROW(checkCompanyCode(good)) << good;
}
