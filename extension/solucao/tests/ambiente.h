/*
 * Gives each test a Solucao in temporary folders and the helpers to drive it. SetUp points the
 * environment at those folders, clears the shared data access and records the requests for missing
 * connection values. The helpers write settings, call hooks by name and return the argument the
 * hook answers in. A message box has to be announced with esperarCaixa before the call that shows
 * it, because TearDown fails a test with answers left over.
 */
#pragma once
// A Solucao driven as the ERP drives it, by member name, on a fresh demo company of its own,
// with message boxes answered and recorded by the interaction driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "automation/convert.h"
#include "automation/object.h"
#include "automation/paths.h"
#include "demo/company.h"
#include "forms/application.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/solucao/solucao.h"
#include "ostrelim/leitor_ligacao.h"
#include "profile/profile.h"
#include "testsupport/temp_dir.h"

namespace automation {
// Readable failures: the kind's number and the value as text.
inline void PrintTo(const Variant& valor, std::ostream* os) {
    *os << "vartype " << static_cast<int>(valor.type());
    if (!valor.isObject() && !valor.isMissing() && !valor.isNull() && !valor.isArray() && !valor.isRecord())
        *os << " \"" << CStr(valor) << "\"";
}
}  // namespace automation

namespace lumarck::teste {

using automation::Args;
using automation::Variant;

// An ERP object to hand to the hooks; it has no members.
class ObjetoErp : public automation::Dispatchable<ObjetoErp> {
public:
    static const automation::MemberTable<ObjetoErp>& members() {
        static const automation::MemberTable<ObjetoErp> table;
        return table;
    }
};

// Binary mode keeps the \r\n pairs as written. A file that cannot be opened gives an empty list,
// and text after the last \r\n is left out.
inline std::vector<std::string> linhasDoLog(const std::filesystem::path& ficheiro) {
    std::ifstream in(ficheiro, std::ios::binary);
    std::ostringstream texto;
    texto << in.rdbuf();
    std::vector<std::string> linhas;
    std::string resto = texto.str();
    // The stamp takes 20 characters: 10 for the date, a blank, 8 for the time and a blank. A
    // shorter line would make substr throw.
    for (auto fim = resto.find("\r\n"); fim != std::string::npos; fim = resto.find("\r\n")) {
        // "dd-MM-yyyy hh:mm:ss " comes first on every line.
        linhas.push_back(resto.substr(0, fim).substr(20));
        resto.erase(0, fim + 2);
    }
    return linhas;
}

class Ambiente : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the Solucao is built, so that it meets these folders from its constructor on.
        setenv("OSTRELIM_SHARED_DIR", partilhada.path().c_str(), 1);
        setenv("XDG_STATE_HOME", estadoUtilizador.path().c_str(), 1);
        // An ODBC target fails at once instead of looking for a server.
        setenv("LUMARCK_ODBC_DRIVER", "NoSuchOdbcDriver", 1);
        // The data access is held behind static functions, so one from an earlier test could
        // otherwise still be there.
        DalComandos::SetDataAccess(nullptr);
        // The callback captures this, so TearDown has to take it off before the fixture goes. The
        // mode is recorded even when completar is not set.
        maker::OstrelimLeitorLigacao::setCompletador(
            [this](maker::ValoresLigacao& valores, std::int32_t modo) {
                modosCompletar.push_back(modo);
                if (completar) completar(valores);
            });
        solucao = std::make_shared<Solucao>();
    }

    // A new Solucao whose only module is what `registar` registers.
    void comRegistos(std::function<void(const Sessao&, Registos&)> registar) {
        // registar is captured by value. Whatever its handlers refer to must live as long as a
        // hook can still call them.
        solucao = std::make_shared<Solucao>([registar](const Sessao& sessao, Registos& registos) {
            registar(sessao, registos);
            return Modulos{};
        });
    }

    void TearDown() override {
        maker::OstrelimLeitorLigacao::setCompletador({});
        DalComandos::SetDataAccess(nullptr);
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        // Catches a box that was announced but never came. front() is evaluated only when the
        // check fails, so the list is not empty then.
        EXPECT_TRUE(driver().pending().empty()) << driver().pending().front();
    }

    static forms::Interaction& driver() { return forms::Interaction::instance(); }

    // A demo company in the folder the extension looks in, logging to `pastaLog`.
    demo::CompanyFiles criarEmpresa(const std::string& codigo) {
        // Companies share one folder and one log, so a test can create two and change between
        // them.
        auto ficheiros = demo::createCompany(pasta(), codigo);
        definir(ficheiros.settings, "Api Next", "perclog", pastaLog.path().string());
        return ficheiros;
    }
    // Has to match the folder that pastaConfiguracao looks for under the shared one.
    std::filesystem::path pasta() const { return partilhada / "marvolt"; }
    static void definir(const std::filesystem::path& ficheiro, std::string_view seccao,
                        std::string_view chave, std::string_view valor) {
        // ASSERT_TRUE leaves only this function; the calling test records the failure and goes on.
        ASSERT_TRUE(profile::writeString(ficheiro, seccao, chave, valor));
    }

    void esperarCaixa(const std::string& titulo) {
        driver().queueAnswer({forms::vbOK, titulo, std::nullopt});
    }
    std::vector<forms::event::MessageBox> caixas() const {
        std::vector<forms::event::MessageBox> todas;
        for (const auto& e : driver().events())
            if (const auto* caixa = std::get_if<forms::event::MessageBox>(&e)) todas.push_back(*caixa);
        return todas;
    }

    Variant entrar(const std::string& empresa, Variant janela = Variant(int32_t(4711)),
                   std::string utilizador = "ana") {
        // The hook answers in the fourth argument, which comes back through args. True means that
        // the start-up was refused or failed.
        Args args{Variant(empresa), Variant(utilizador), janela, Variant(false)};
        automation::call(solucao, "App_OnEntrar", args);
        return args[3];
    }
    Variant validar(const std::string& empresa, Variant janela, std::string utilizador,
                    Variant bError = false) {
        // The caller chooses bError, so a test can tell an answer from a value the hook left
        // alone.
        Args args{Variant(empresa), Variant(utilizador), janela, bError};
        automation::call(solucao, "App_OnConnectionValidate", args);
        return args[3];
    }
    Variant sair() {
        // Goes in as True, so that a False result shows that the hook wrote it.
        Args args{Variant(true)};
        automation::call(solucao, "App_OnSair", args);
        return args[0];
    }
    std::vector<std::string> log() const { return linhasDoLog(pastaLog / "DEBUG_PELTA.TXT"); }
    std::vector<std::string> logFixo() const {
        return linhasDoLog(estadoUtilizador / "lumarck" / "DEBUG_PELTA.TXT");
    }

    // A null pointer counts as closed, so the result of GetDataAccess can be passed in unchecked.
    static bool aberta(const std::shared_ptr<maker::OstrelimDataAccess>& dataAccess) {
        if (!dataAccess) return false;
        maker::OstrelimDataAccess::ConnectionRef ligacao;
        bool ok = false;
        dataAccess->ObterLigacao(ligacao, ok);
        return ok;
    }

    testsupport::TempDir partilhada{"solucao-partilhada"};
    testsupport::TempDir estadoUtilizador{"solucao-estado"};
    testsupport::TempDir pastaLog{"solucao-log"};
    // Stays active for the life of the fixture. Members are destroyed in reverse order, so the
    // Solucao goes before the session and the folders.
    forms::Interaction::Session sessao = driver().activate();
    std::vector<std::int32_t> modosCompletar;
    std::function<void(maker::ValoresLigacao&)> completar;
    std::shared_ptr<Solucao> solucao;
};

}  // namespace lumarck::teste
