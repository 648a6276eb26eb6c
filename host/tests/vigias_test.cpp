/*
 * Checks the two watchers over real files in a temporary folder: one returns lines newly added to
 * debug logs, the other files created or changed. Both take what exists at the start as already
 * seen, and each call reports only what came since the one before.
 */
#include "host/vigias.h"

#include <gtest/gtest.h>
#include <testsupport/temp_dir.h>

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" and "\n" exactly as the tests write them.
void acrescentar(const fs::path& f, const std::string& texto) {
    std::ofstream(f, std::ios::app | std::ios::binary) << texto;
}

TEST(VigiaRegistoDebug, SoLinhasNovasECompletas) {
    testsupport::TempDir pasta;
    const auto a = pasta / "DEBUG_PELTA.TXT";
    const auto b = pasta / "outro" / "DEBUG_PELTA.TXT";
    acrescentar(a, "antes\r\n");
    std::vector<fs::path> ficheiros{a};
    // The list is captured by reference, so a path pushed later reaches the watcher without
    // building it again.
    host::VigiaRegistoDebug vigia([&] { return ficheiros; });
    EXPECT_TRUE(vigia.novasLinhas().empty());
    acrescentar(a, "um\r\ndois\r\ntr");
    EXPECT_EQ((std::vector<std::string>{"um", "dois"}), vigia.novasLinhas());
    // The unfinished "tr" was held back and is now joined to its rest; a bare "\n" ends a line
    // too.
    acrescentar(a, "ês\n");
    EXPECT_EQ((std::vector<std::string>{"três"}), vigia.novasLinhas());
    // A file named later is followed from what it holds then.
    fs::create_directories(b.parent_path());
    acrescentar(b, "velha\r\n");
    ficheiros.push_back(b);
    EXPECT_TRUE(vigia.novasLinhas().empty());
    acrescentar(b, "nova\r\n");
    EXPECT_EQ((std::vector<std::string>{"nova"}), vigia.novasLinhas());
    // A file replaced by a shorter one is read from its start.
    fs::remove(a);
    // 3 bytes now, against 23 read before.
    acrescentar(a, "x\r\n");
    EXPECT_EQ((std::vector<std::string>{"x"}), vigia.novasLinhas());
}

TEST(VigiaFicheiros, NovosEAlteradosMasNaoBasesDeDadosNemRegistos) {
    testsupport::TempDir pasta;
    acrescentar(pasta / "ja.txt", "1");
    // A folder that does not exist must be tolerated.
    host::VigiaFicheiros vigia({pasta.path(), pasta.path() / "nao-existe"});
    EXPECT_TRUE(vigia.alterados().empty());
    fs::create_directories(pasta / "sub");
    // Only the PDF may be reported, not the database, its -wal, the lock, the log or the temporary
    // file.
    for (const char* nome : {"sub/novo.pdf", "DEMO.db", "DEMO.db-wal", "PELTA.DEMO.lock", "DEBUG_PELTA.TXT",
                             "PELTA.DEMO.tmp12-0"})
        acrescentar(pasta / nome, "x");
    EXPECT_EQ((std::vector<fs::path>{pasta / "sub/novo.pdf"}), vigia.alterados());
    // Grows from 1 byte to 3, so size changes as well as time.
    acrescentar(pasta / "ja.txt", "22");
    EXPECT_EQ((std::vector<fs::path>{pasta / "ja.txt"}), vigia.alterados());
    EXPECT_TRUE(vigia.alterados().empty());
}

TEST(VigiaRegistoDebug, FicheiroFixoEPastaDoRegisto) {
    EXPECT_EQ("DEBUG_PELTA.TXT", host::registoDebugFixo().filename());
    EXPECT_EQ(fs::path("/var/log/x/DEBUG_PELTA.TXT"), host::registoDebugNaPasta("/var/log/x"));
    // A trailing slash must not change the result.
    EXPECT_EQ(fs::path("/var/log/x/DEBUG_PELTA.TXT"), host::registoDebugNaPasta("/var/log/x/"));
}

}  // namespace
