/*
 * Fixture for tests that need a company on disk. SetUp creates the files and then a session that
 * is not yet connected; ligar and ultimoErro act through that session. The functions valor, contar
 * and sqlite open the company's database on their own, so a test can inspect or alter stored data
 * without going through the session.
 */
#pragma once
// A fresh demo company per test and a session of the library on it.
#include <ado/connection.h>
#include <ado/recordset.h>
#include <automation/convert.h>
#include <demo/company.h>
#include <erp/empresa.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <testsupport/temp_dir.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ventrisk/sessao.h"

namespace ventrisk_teste {

inline constexpr const char* kPassword = "demo1234";

class SessaoTeste : public ::testing::Test {
public:
    void SetUp() override {
        ficheiros_ = demo::createCompany(pasta_.path(), "DEMO");
        sessao_ = std::make_shared<maker::VentriskSessao>();
        sessao_->DefinirModo(4);
    }

    bool ligar(const std::string& utilizador = "demo", const std::string& password = kPassword,
               const std::string& empresa = "DEMO") {
        bool ligado = false;
        sessao_->Ligar(empresa, "", pasta_.path().string(), utilizador, password, ligado);
        return ligado;
    }

    std::pair<int32_t, std::string> ultimoErro() {
        std::pair<int32_t, std::string> e;
        sessao_->ObterUltimoErro(e.first, e.second);
        return e;
    }

    // Gives the first column of the first row, or an empty Variant when the query finds no row.
    automation::Variant valor(const std::string& sql) {
        auto bd = erp::abrirBaseDadosEmpresa(ficheiros_.settings);
        auto rs = bd->execute(sql);
        return rs->eof() ? automation::Variant() : rs->field(std::size_t(0))->value();
    }
    // The text lands after FROM, so it may carry a WHERE clause as well as the table name.
    int32_t contar(const std::string& sql) { return automation::CLng(valor("SELECT COUNT(*) FROM " + sql)); }

    void sqlite(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(ficheiros_.database.c_str(), &db);
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        // Closed before the result is checked, so the throw below does not leak the connection.
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error("sqlite: " + sql);
    }

    static std::string ano() { return std::to_string(automation::Year(automation::today())); }

    // Declared first and so destroyed last: the folder outlives the session that uses it.
    testsupport::TempDir pasta_;
    demo::CompanyFiles ficheiros_;
    std::shared_ptr<maker::VentriskSessao> sessao_;
};

}  // namespace ventrisk_teste
