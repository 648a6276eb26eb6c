/*
 * Gives each test a company database of its own: SetUp writes the tables and rows with the plain
 * SQLite API, closes that handle and opens the same file through ado::Connection. Tests then read
 * through query() on that connection, or through scalar(), which opens another one on the file and
 * so sees only committed work.
 */
#pragma once
// A fresh SQLite company file per test, with a few tables shaped like the ERP's.
#include <sqlite3.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ado/connection.h"
#include "ado/recordset.h"
#include "testsupport/temp_dir.h"

namespace adotest {

// The rows carry edge cases: a NULL and a zero LIMITE, an empty IDIOMA, a NULL ATIVO and a NULL
// DESDE. NOTAS has no key and holds ('a', 1) twice. TIPOS starts empty.
inline const char* kSchema = R"sql(
CREATE TABLE CLIENTES (
  CODIGO NVARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
  NOME NVARCHAR(80) COLLATE NOCASE,
  IDIOMA NVARCHAR(5) COLLATE NOCASE,
  LIMITE MONEY,
  ATIVO BIT,
  DESDE DATETIME);
CREATE TABLE DOCGCCAB (
  TPDOC NVARCHAR(10) COLLATE NOCASE NOT NULL, NNUMDOC INT NOT NULL, SERIE NVARCHAR(10) COLLATE NOCASE NOT NULL,
  ANO SMALLINT NOT NULL, TERCEIRO NVARCHAR(15) COLLATE NOCASE, DATA DATETIME, TOTDOC MONEY, OBSERV NTEXT,
  PRIMARY KEY (TPDOC, NNUMDOC, SERIE, ANO));
CREATE TABLE TIPOS (
  T_SMALL SMALLINT, T_INT INT, T_TINY TINYINT, T_BIG BIGINT, T_FLOAT FLOAT, T_REAL REAL, T_MONEY MONEY,
  T_DEC DECIMAL(18,4), T_BIT BIT, T_DATETIME DATETIME, T_DATE DATE, T_NVARCHAR NVARCHAR(50), T_VARCHAR VARCHAR(20),
  T_CHAR CHAR(3), T_NCHAR NCHAR(4), T_TEXT TEXT, T_NTEXT NTEXT);
CREATE TABLE NOTAS (TEXTO NVARCHAR(20) COLLATE NOCASE, N INT);
INSERT INTO CLIENTES VALUES ('C001', 'Alumínios do Norte', 'PT', 1500.5, 1, '2020-03-01 00:00:00');
INSERT INTO CLIENTES VALUES ('C002', 'Vidros Sul', 'EN', NULL, 0, '2021-07-15 10:30:00');
INSERT INTO CLIENTES VALUES ('C003', 'O''Neil Glass', '', 250, 1, NULL);
INSERT INTO CLIENTES VALUES ('C004', 'Caixilharia Ávila', 'ES', 0, NULL, '2019-12-31 23:59:59');
INSERT INTO DOCGCCAB VALUES ('ENC', 7, '1', 2022, 'C001', '2022-05-10 00:00:00', 123.45, 'obs');
INSERT INTO DOCGCCAB VALUES ('ENC', 12, '1', 2022, 'C002', '2022-06-01 00:00:00', 99, NULL);
INSERT INTO DOCGCCAB VALUES ('FT', 3, 'A', 2023, 'C001', '2023-01-02 00:00:00', 10, NULL);
INSERT INTO NOTAS VALUES ('a', 1), ('a', 1), ('b', 2);
)sql";

class CompanyDb : public testing::Test {
protected:
    void SetUp() override {
        file_ = (dir_ / "company.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &message);
        // Copied first, because the message is SQLite's memory and is gone after sqlite3_free.
        const std::string error = message ? message : "";
        sqlite3_free(message);
        // Closed before the result is checked, since a failing ASSERT leaves SetUp at once and
        // would skip it.
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << error;
        connection_ = ado::Connection::create();
        connection_->open(connectionString());
    }

    std::string connectionString() const { return "Data Source=(sqlite);Initial Catalog=" + file_; }

    std::shared_ptr<ado::Recordset> query(const std::string& sql) {
        auto rs = ado::Recordset::create();
        rs->open(sql, connection_);
        return rs;
    }

    // One value through a second connection, to see what reached the file.
    std::string scalar(const std::string& sql) {
        auto other = ado::Connection::create();
        other->open(connectionString());
        auto rs = other->execute(sql);
        // The markers keep a missing row, a NULL and an empty text apart when a test compares the
        // result.
        if (rs->eof()) return "<no row>";
        const auto v = rs->field(std::size_t{0})->value();
        return v.isNull() ? "<null>" : automation::CStr(v);
    }

    // Declared first so that it is destroyed last, after connection_ has gone.
    testsupport::TempDir dir_;
    std::string file_;
    std::shared_ptr<ado::Connection> connection_;
};

}  // namespace adotest
