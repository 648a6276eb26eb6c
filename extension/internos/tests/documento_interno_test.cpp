/*
 * Checks IsDocumentoInterno against the demo company: its answer per document type, the quoting of
 * the type in its SQL, and the error it raises without a connection.
 */
#include "lumarck/internos/documento_interno.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "automation/com_error.h"
#include "demo_session.h"

namespace lumarck {
namespace {

using DocumentoInterno = testing::DemoSession;

TEST_F(DocumentoInterno, OnlyATypeOfAreaZeroIsInternal) {
    // A type whose AREAG is NULL must not pass for one whose AREAG is 0.
    run("INSERT INTO TPDOC (CODIGO, DESCR, AREAG, ENTIDADE, TPOPER, SINALCT) VALUES ('SEM', 'Sem área', NULL, 2, 2, 0)");
    const struct {
        std::string tipo;
        bool interno;
    } casos[] = {{"DI", true},  {"PI", true},   {"ENC", false}, {"FAC", false},
                 {"SEM", false}, {"XYZ", false}, {"D'I", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(IsDocumentoInterno(c.tipo), c.interno);
    }
    // The false answer for D'I proves little, as an unknown type gives it too; only the SQL shows
    // the doubled quote.
    const auto quoted = [](const std::string& sql) { return sql.find("CODIGO = 'D''I'") != std::string::npos; };
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), quoted));
}

TEST_F(DocumentoInterno, AFailedQueryIsRaisedAgainUnderItsName) {
    DalComandos::SetDataAccess(nullptr);
    try {
        IsDocumentoInterno("DI");
        ADD_FAILURE() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), 91);
        EXPECT_EQ(e.source(), "IsDocumentoInterno");
    }
}

}  // namespace
}  // namespace lumarck
