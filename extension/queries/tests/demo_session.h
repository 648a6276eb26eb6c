#pragma once
#include <ado/trace.h>
#include <automation/convert.h>
#include <demo/company.h>
#include <gtest/gtest.h>
#include <lumarck/queries/dal_comandos.h>
#include <ostrelim/leitor_ligacao.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace lumarck::testing {

// A fresh demo company, opened as the extension's start-up opens it and handed to the query
// module; every SQL text sent is kept in `sent`.
class DemoSession : public ::testing::Test {
protected:
    void SetUp() override {
        files = demo::createCompany(dir.path(), demo::kDemoCode);
        maker::OstrelimLeitorLigacao leitor;
        leitor.LerFicheiro(files.settings.string());
        const std::string ligacao =
            "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=" + leitor.ServidorBD() +
            ";Initial Catalog=" + leitor.BaseDadosBD() + ";User Id=" + leitor.UtilizadorBD() +
            ";Password=" + leitor.PasswordBD() + "; ";
        bool ok = false;
        dataAccess->AbrirLigacao(ligacao, ok);
        ASSERT_TRUE(ok);
        DalComandos::SetDataAccess(dataAccess);
        ado::setTraceHook([this](std::string_view sql) { sent.emplace_back(sql); });
    }

    void TearDown() override {
        ado::setTraceHook({});
        DalComandos::SetDataAccess(nullptr);
    }

    // The demo's documents fall in this year and the last.
    static std::int16_t thisYear() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return static_cast<std::int16_t>(local.tm_year + 1900);
    }
    static std::int16_t lastYear() { return static_cast<std::int16_t>(thisYear() - 1); }
    static std::string year() { return std::to_string(thisYear()); }

    // Runs a text as the system sends it.
    static DalComandos::Recordset run(const std::string& sql) { return DalComandos::abrirConsulta(sql); }

    // One column of every row, as text ("<null>" for Null), from the first row on.
    static std::vector<std::string> column(const DalComandos::Recordset& rs, const std::string& name) {
        std::vector<std::string> values;
        if (rs->recordCount() == 0) return values;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const auto value = rs->value(name);
            values.push_back(value.isNull() ? "<null>" : automation::CStr(value));
        }
        return values;
    }

    testsupport::TempDir dir;
    demo::CompanyFiles files;
    std::shared_ptr<maker::OstrelimDataAccess> dataAccess = std::make_shared<maker::OstrelimDataAccess>();
    std::vector<std::string> sent;
};

}  // namespace lumarck::testing
