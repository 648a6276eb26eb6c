// App_OnEntrar on a fresh demo company, as the ERP calls it: settings, company database, the start
// of the tarvel server and its log-on. The log-on checks the password with Argon2id at its
// deliberate cost, which is measured apart (BM_PasswordCheck), and the same start-up runs once more
// on a copy of the company whose user hash has libsodium's lowest cost, so the start-up is seen
// with and without that cost. Each iteration waits, untimed, for the previous server to end, so
// every start-up starts a server.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sodium.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/convert.h"
#include "automation/object.h"
#include "automation/paths.h"
#include "automation/registry.h"
#include "demo/company.h"
#include "forms/application.h"
#include "forms/interaction.h"

namespace {

namespace fs = std::filesystem;
using automation::Args;
using automation::Variant;

constexpr const char* kPassword = "demo1234";

// --- the demo companies ---------------------------------------------------------------------------

class Base {
public:
    explicit Base(const fs::path& ficheiro) {
        if (sqlite3_open(ficheiro.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~Base() { sqlite3_close(db_); }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    std::string hash() {
        const auto st = preparar("SELECT PALAVRAPASSE FROM UTILIZADORES WHERE CODIGO = 'demo'");
        if (sqlite3_step(st.get()) != SQLITE_ROW) throw std::runtime_error("the demo user is missing");
        return reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    }
    void mudarHash(const std::string& hash) {
        const auto st = preparar("UPDATE UTILIZADORES SET PALAVRAPASSE = ? WHERE CODIGO = 'demo'");
        sqlite3_bind_text(st.get(), 1, hash.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    using Instrucao = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
    Instrucao preparar(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return {st, &sqlite3_finalize};
    }
    sqlite3* db_ = nullptr;
};

std::string hashBarato() {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, kPassword, std::char_traits<char>::length(kPassword),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        throw std::runtime_error("crypto_pwhash_str failed");
    return hash;
}

// Private folders for every place the system writes, and two demo companies in them: DEMO as
// shipped, RAPIDA with the cheap hash.
struct Ambiente {
    fs::path raiz;
    std::string hashDemo;

    Ambiente() {
        std::string modelo = (fs::temp_directory_path() / "lumarck-bench-startup-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) throw std::runtime_error("no temporary folder");
        raiz = modelo;
        apontar(automation::kSharedDirVariable, "shared");
        apontar("XDG_STATE_HOME", "state");
        apontar("XDG_RUNTIME_DIR", "run");
        ::chmod((raiz / "run").c_str(), 0700);
        const auto demo = demo::createCompany(demo::defaultCompanyFolder(), "DEMO");
        hashDemo = Base(demo.database).hash();
        Base(demo::createCompany(demo::defaultCompanyFolder(), "RAPIDA").database).mudarHash(hashBarato());
    }
    ~Ambiente() {
        std::error_code erro;
        fs::remove_all(raiz, erro);
    }
    void apontar(const char* variavel, const char* pasta) const {
        fs::create_directories(raiz / pasta);
        ::setenv(variavel, (raiz / pasta).c_str(), 1);
    }
};

Ambiente& ambiente() {
    static Ambiente instancia;
    return instancia;
}

// --- the server ------------------------------------------------------------------------------------

// The servers of the private runtime folder that are still running.
std::vector<pid_t> servidores() {
    const auto* entrada = automation::findEntry("Tarvel.SageNextApi");
    if (!entrada) throw std::runtime_error("Tarvel.SageNextApi is not in the registry");
    const fs::path programa = fs::canonical(entrada->path);
    const std::string marca = std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR");
    std::vector<pid_t> vivos;
    std::error_code erro;
    for (const auto& processo : fs::directory_iterator("/proc", erro)) {
        std::error_code semExe;
        if (fs::read_symlink(processo.path() / "exe", semExe) != programa || semExe) continue;
        std::ifstream environ(processo.path() / "environ", std::ios::binary);
        for (std::string variavel; std::getline(environ, variavel, '\0');)
            if (variavel == marca) vivos.push_back(std::stoi(processo.path().filename().string()));
    }
    return vivos;
}

void esperarFim(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, 10000);
    ::close(fd);
    if (n <= 0) throw std::runtime_error("tarvel did not end after App_OnSair");
}

void semServidores() {
    for (pid_t pid : servidores()) esperarFim(pid);
}

// --- the start-up ----------------------------------------------------------------------------------

// One Solucao: created, App_OnEntrar (the only thing timed), App_OnSair, released; then the wait
// until its server has gone.
class Entrada {
public:
    explicit Entrada(std::string empresa)
        : empresa_(std::move(empresa)), solucao_(automation::createObject("Lumarck.Solucao")) {}

    void entrar() {
        Args args{Variant(empresa_), Variant("demo"), Variant(int32_t(1)), Variant(false)};
        automation::call(solucao_, "App_OnEntrar", args);
        if (automation::CBool(args[3])) throw std::runtime_error("App_OnEntrar answered bError True");
    }

    void sair() {
        if (servidores().size() != 1) throw std::runtime_error("App_OnEntrar did not start its server");
        Args args{Variant(false)};
        automation::call(solucao_, "App_OnSair", args);
        solucao_.reset();
        semServidores();
    }

private:
    std::string empresa_;
    automation::ObjectRef solucao_;
};

void correrArranque(benchmark::State& state, const std::string& empresa) {
    ambiente();
    try {
        semServidores();
        {
            Entrada aquecer(empresa);
            aquecer.entrar();
            aquecer.sair();
        }
        for (auto _ : state) {
            state.PauseTiming();
            Entrada entrada(empresa);
            state.ResumeTiming();
            entrada.entrar();
            state.PauseTiming();
            entrada.sair();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        // A box without an answer (a failed log-on warns) stops the driver: no start-up to time.
        state.SkipWithError(e.what());
    }
}

void BM_AppOnEntrar(benchmark::State& state) { correrArranque(state, "DEMO"); }
void BM_AppOnEntrarCheapHash(benchmark::State& state) { correrArranque(state, "RAPIDA"); }

void BM_PasswordCheck(benchmark::State& state) {
    const std::string hash = ambiente().hashDemo;
    for (auto _ : state) {
        const int resultado =
            crypto_pwhash_str_verify(hash.c_str(), kPassword, std::char_traits<char>::length(kPassword));
        if (resultado != 0) state.SkipWithError("the demo password does not match its hash");
        benchmark::DoNotOptimize(resultado);
    }
}

BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_AppOnEntrar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_AppOnEntrarCheapHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The goal is on the start-up beside the check: the shipped start-up less the check alone, and
// the start-up whose check is cheap.
class ArranqueReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for them; the other aggregates are no times.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (ms_.size() != 3) return;
        const double arranque = ms_["BM_AppOnEntrar"], verificacao = ms_["BM_PasswordCheck"];
        std::printf(
            "App_OnEntrar with server start and log-on: %.1f ms, of which the password check %.1f ms\n"
            "beside the check: %.1f ms (shipped less check), %.1f ms (cheap hash); goal < 200 ms\n",
            arranque, verificacao, arranque - verificacao, ms_["BM_AppOnEntrarCheapHash"]);
    }

private:
    std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (sodium_init() < 0) return 1;
    forms::ApplicationGuard aplicacao;
    // Every box would stop the run at once: a start-up that shows one is no start-up to time.
    auto interacao = forms::Interaction::instance().activate();
    benchmark::Initialize(&argc, argv);
    ArranqueReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
