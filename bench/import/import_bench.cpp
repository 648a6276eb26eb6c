// Operation 2014 on a demo company through liblumarck.so and the tarvel server: ten internal
// documents of fifty lines each become one sales document, with its extension rows and notes. In
// the same run, what the import cannot do without: one raw socketpair round trip of a channel call's
// bytes for each cross-process call it made, and the SQL texts it sent replayed on raw sqlite3.
// The goal: the import within twice that sum.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ado/connection.h"
#include "ado/sqlite_dialect.h"
#include "ado/trace.h"
#include "automation/channel/client.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "automation/paths.h"
#include "automation/registry.h"
#include "benchsupport/raw_peer.h"
#include "codec.h"
#include "demo/company.h"
#include "erp/documento.h"
#include "forms/application.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "lista/lista_selecao.h"
#include "protocol.h"

namespace {

namespace fs = std::filesystem;
using namespace automation;
using Relogio = std::chrono::steady_clock;

constexpr int kDocumentos = 10;
constexpr int kLinhas = 50;
constexpr const char* kClsidSageNextApi = "{79443E00-994E-4DDB-AA22-D75C3EA60345}";

// --- the raw round trip, as the channel benchmark measures it --------------------------------------

// A second process answering each request frame with an answer frame, over a socketpair: the bytes
// of a call with four Variant arguments, waited for and read as the channel does.
benchsupport::RawPeer& parCru() {
    static benchsupport::RawPeer par = [] {
        struct SemObjetos final : channel::ObjectMarshal {
            channel::ObjectToken exportObject(const ObjectRef&) override { return {}; }
            ObjectRef importObject(const channel::ObjectToken&) override { return nullptr; }
        } nenhum;
        const Args args{Variant("ENC|1|2024"), Variant(int32_t{7}), Variant(2.5), Variant(makeDate(2024, 5, 17))};
        const auto pedido = channel::callFrame(1, "Medir", CallKind::Method, args, nenhum);
        channel::AnswerWriter escritor;
        escritor.value(Variant(int32_t{21}), nenhum);
        escritor.outputs(args, args, nenhum);
        const auto resposta = escritor.finish({});
        return benchsupport::RawPeer({pedido.bytes().begin(), pedido.bytes().end()},
                                     {resposta.bytes().begin(), resposta.bytes().end()});
    }();
    return par;
}

// --- counting the cross-process calls ---------------------------------------------------------------

long& chamadas() {
    static long n = 0;
    return n;
}

// Stands for an object of the server: counts each call and hands it on; what comes back is counted
// the same way, and its own objects go back to the server as they came.
class Contado : public Object {
public:
    explicit Contado(ObjectRef alvo) : alvo_(std::move(alvo)) {}
    std::string typeName() const override { return alvo_->typeName(); }
    Variant invoke(std::string_view membro, CallKind kind, Args& args) override {
        ++chamadas();
        for (auto& a : args)
            if (a.isObject() && !a.isNothing())
                if (auto contado = std::dynamic_pointer_cast<Contado>(a.asObject())) a = Variant(contado->alvo_);
        Variant resposta = alvo_->invoke(membro, kind, args);
        if (resposta.isObject() && !resposta.isNothing())
            return Variant(ObjectRef(std::make_shared<Contado>(resposta.asObject())));
        return resposta;
    }

private:
    ObjectRef alvo_;
};

// --- the company ------------------------------------------------------------------------------------

void executar(sqlite3* db, const std::string& sql) {
    char* erro = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        const std::string texto = erro ? erro : "?";
        sqlite3_free(erro);
        throw std::runtime_error(texto + ": " + sql);
    }
}

std::string ano() { return std::to_string(Year(today())); }

// A fresh demo company with ten internal documents DI 101 to 110 of C001, fifty lines each, every
// line with its extension row, the first with a header extension row.
demo::CompanyFiles empresa() {
    const auto ficheiros = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
    sqlite3* db = nullptr;
    if (sqlite3_open(ficheiros.database.c_str(), &db) != SQLITE_OK) throw std::runtime_error("no database");
    const std::string a = ano();
    executar(db, "UPDATE DOCGCCAB SET [CONVERT] = 1 WHERE AREAG = 0");
    const char* artigos[] = {"CX-JAN-A45", "VD-DUP-4164", "ES-ENR-AL", "FE-PUX-INOX", "GR-ALU-PROT"};
    executar(db, "BEGIN");
    for (int d = 101; d < 101 + kDocumentos; ++d) {
        const std::string n = std::to_string(d);
        executar(db, "INSERT INTO DOCGCCAB (TPDOC, SERIE, NNUMDOC, ANO, DATA, AREAG, TPTERC, TERCEIRO, MORADADSG, "
                     "CDPOSTDSG, VENDEDOR, PRAZOPGT, NVIAS, [CONVERT], OBSERV) VALUES ('DI', '1', " +
                         n + ", " + a + ", '" + a + "-02-02 00:00:00', 0, 2, 'C001', 'Rua', '4700', '1', '30D', 0, 0, 'x')");
        for (int l = 1; l <= kLinhas; ++l) {
            const std::string nl = std::to_string(l);
            executar(db, "INSERT INTO DOCGCLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ORDENACA, TPLINHA, ARTIGO, "
                         "ARMAZEM, QUANT, PRUNIT, LINANU, LINHAREL) VALUES ('DI', '1', " +
                             n + ", " + a + ", " + nl + ", " + nl + ", 1, '" + artigos[l % 5] + "', 'A1', " + nl +
                             ", 10, 0, " + (l % 2 == 0 ? std::to_string(l - 1) : "0") + ")");
            executar(db, "INSERT INTO U_ZUL_VNDLIN (TPDOCUM, SERIE, NNUMDOC, ANO, NUMLINHA, ACABAMENTO, CATEGORIA, "
                         "ALTERACAO, OBSPT, COLIS, VOLUME, TRATAMENTO) VALUES ('DI', '1', " +
                             n + ", " + a + ", " + nl + ", 2, 'STD', 1, 'Linha " + nl + "', 1, 0.35, 3)");
        }
    }
    executar(db, "INSERT INTO U_ZUL_VNDCAB (TPDOC, SERIE, NNUMDOC, ANO, CONTRAMARCA) VALUES ('DI', '1', 101, " + a +
                     ", 'Obra')");
    executar(db, "COMMIT");
    sqlite3_close(db);
    return ficheiros;
}

// --- the replay ------------------------------------------------------------------------------------

class EsquemaDaLigacao final : public ado::SchemaSource {
public:
    explicit EsquemaDaLigacao(ado::Connection& ligacao) : ligacao_(ligacao) {}
    const ado::TableInfo* table(std::string_view nome) override { return ligacao_.table(nome); }

private:
    ado::Connection& ligacao_;
};

// The texts in SQLite's own SQL, as the connection would send them.
std::vector<std::string> paraSqlite(const std::vector<std::string>& textos, const fs::path& base) {
    ado::Connection ligacao;
    ligacao.open("Provider=SQLOLEDB;Data Source=(sqlite);Initial Catalog=" + base.string() + ";");
    EsquemaDaLigacao esquema(ligacao);
    std::vector<std::string> sqlite;
    for (const auto& t : textos) {
        if (t == "BEGIN TRANSACTION") sqlite.emplace_back("BEGIN IMMEDIATE");
        else if (t == "COMMIT TRANSACTION") sqlite.emplace_back("COMMIT");
        else if (t.find('?') != std::string::npos) sqlite.push_back(t);  // the batch save's own
        else sqlite.push_back(ado::rewriteForSqlite(t, esquema));
    }
    return sqlite;
}

// Milliseconds to run every statement on raw sqlite3, reading every column of every row; a batch
// save's statement runs with its values bound as the text "x".
double repetir(const std::vector<std::string>& textos, const fs::path& base) {
    sqlite3* db = nullptr;
    sqlite3_open(base.c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    const auto t0 = Relogio::now();
    for (const auto& t : textos) {
        const char* resto = t.c_str();
        while (resto && *resto) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, resto, -1, &st, &resto) != SQLITE_OK || !st) break;
            for (int p = 1; p <= sqlite3_bind_parameter_count(st); ++p) sqlite3_bind_text(st, p, "x", 1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
    sqlite3_close(db);
    return ms;
}

// --- the import --------------------------------------------------------------------------------------

struct Medida {
    double importacaoMs = 0;
    long chamadas = 0;
    std::vector<std::string> sql;
};

Medida importar() {
    const auto ficheiros = empresa();
    const fs::path antes = ficheiros.database.parent_path() / "antes.db";
    fs::copy_file(ficheiros.database, antes, fs::copy_options::overwrite_existing);

    auto solucao = createObject("Lumarck.Solucao");
    Args entrar{Variant("DEMO"), Variant("demo"), Variant(int32_t(1)), Variant(false)};
    call(solucao, "App_OnEntrar", entrar);
    if (CBool(entrar[3])) throw std::runtime_error("App_OnEntrar answered bError True");

    auto api = std::make_shared<erp::DocumentoErp>();
    api->cab().TipoDocumento = "ENC";
    api->cab().sector = "1";
    api->cab().Serie = "1";
    api->cab().Terceiro = "C001";
    std::vector<std::string> chaves;
    for (int d = 101; d < 101 + kDocumentos; ++d) chaves.push_back("DI|" + std::to_string(d) + "|1|" + ano());
    auto& driver = forms::Interaction::instance();
    driver.queueActions(maker::lista_names::kWindow,
                        {forms::WindowAction::chooseRowsByText(maker::lista_names::kList, chaves),
                         forms::WindowAction::click(maker::lista_names::kOk)});
    driver.queueAnswer({forms::vbOK, std::string("Importação de Documentos Internos"), std::string("Foi criado")});

    Medida m;
    const auto anterior = ado::setTraceHook([&m](std::string_view sql) { m.sql.emplace_back(sql); });
    chamadas() = 0;
    Args operacao{Variant(ObjectRef(api)), Variant(int32_t(2014))};
    const auto t0 = Relogio::now();
    call(solucao, "Vendas_OnOperacao", operacao);
    m.importacaoMs = std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
    m.chamadas = chamadas();
    ado::setTraceHook(anterior);
    if (driver.failed()) throw std::runtime_error(driver.failureMessage());

    Args sair{Variant(false)};
    call(solucao, "App_OnSair", sair);
    solucao.reset();
    m.sql = paraSqlite(m.sql, antes);
    return m;
}

void BM_Importacao(benchmark::State& state) {
    double importacao = 0, cru = 0, repeticao = 0;
    long n = 0;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            const Medida m = importar();
            const fs::path antes = demo::defaultCompanyFolder() / "antes.db";
            const double ms = repetir(m.sql, antes);
            const double rt = parCru().microseconds(2000);
            state.ResumeTiming();
            state.SetIterationTime(m.importacaoMs / 1000);
            importacao += m.importacaoMs;
            repeticao += ms;
            cru += m.chamadas * rt / 1000;
            n = m.chamadas;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double it = static_cast<double>(state.iterations());
    const double linhas = kDocumentos * kLinhas;
    state.counters["import_ms"] = importacao / it;
    state.counters["calls"] = static_cast<double>(n);
    state.counters["calls_per_line"] = static_cast<double>(n) / linhas;
    state.counters["raw_calls_ms"] = cru / it;
    state.counters["sql_replay_ms"] = repeticao / it;
    state.counters["ratio"] = importacao / (cru + repeticao);
}

}  // namespace

int main(int argc, char** argv) {
    parCru();  // forked before any thread
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string modelo = (fs::temp_directory_path() / "lumarck-bench-import-XXXXXX").string();
    if (!::mkdtemp(modelo.data())) return 1;
    const fs::path raiz = modelo;
    for (const char* pasta : {"shared", "state", "run"}) fs::create_directories(raiz / pasta);
    ::setenv(kSharedDirVariable, (raiz / "shared").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (raiz / "state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (raiz / "run").c_str(), 1);
    ::chmod((raiz / "run").c_str(), 0700);
    {
        forms::ApplicationGuard aplicacao;
        auto interacao = forms::Interaction::instance().activate();
        channel::installLocalActivator();
        // Every call the extension makes to the server goes through a counter.
        const RegistryEntry tarvel = *findEntry("Tarvel.SageNextApi");
        registerClass(kClsidSageNextApi, "Tarvel.SageNextApi",
                      [tarvel] { return ObjectRef(std::make_shared<Contado>(channel::activate(tarvel))); });
        benchmark::Initialize(&argc, argv);
        benchmark::RegisterBenchmark("BM_Importacao", BM_Importacao)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code erro;
    fs::remove_all(raiz, erro);
    return 0;
}
