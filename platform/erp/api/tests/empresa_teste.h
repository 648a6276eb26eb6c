#pragma once
// A fresh demo company per test, logged on to the document interface as its demo user.
#include <ado/connection.h>
#include <ado/recordset.h>
#include <automation/convert.h>
#include <automation/object.h>
#include <demo/company.h>
#include <erp/empresa.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <testsupport/temp_dir.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "erp/api/ligacao_api.h"
#include "erp/api/objetos_api.h"

namespace erp_api_teste {

inline int16_t anoCorrente() { return static_cast<int16_t>(automation::Year(automation::today())); }

// Public, so the tables of cases can drive the helpers.
class EmpresaTeste : public ::testing::Test {
public:
    void SetUp() override {
        ficheiros_ = demo::createCompany(pasta_.path(), "DEMO");
        ligacao_ = std::make_shared<erp::LigacaoApi>(erp::abrirBaseDadosEmpresa(ficheiros_.settings), "demo");
        leitura_ = erp::abrirBaseDadosEmpresa(ficheiros_.settings);
    }

    automation::ObjectRef novoDocumento() {
        return erp::criarObjetoApi(ligacao_, erp::kProgIdDocumentoComercial);
    }
    automation::ObjectRef novaLinha() { return erp::criarObjetoApi(ligacao_, erp::kProgIdLinhaDocumento); }
    static automation::ObjectRef cab(const automation::ObjectRef& d) {
        return automation::get(d, "Cab").asObject();
    }

    // A sales order of customer C001 in series 1, as the extension fills one.
    automation::ObjectRef encomenda(const std::string& terceiro = "C001") {
        auto d = novoDocumento();
        const auto c = cab(d);
        automation::let(c, "TipoDocumento", "ENC");
        automation::let(c, "Serie", "1");
        automation::let(c, "Terceiro", terceiro);
        return d;
    }

    // An article line through SugereValoresLin with every suggestion, then AdicionaLinha.
    automation::ObjectRef linhaArtigo(const automation::ObjectRef& d, const std::string& artigo,
                                      double quantidade) {
        auto l = novaLinha();
        automation::let(l, "Artigo", artigo);
        automation::let(l, "Armazem", "A1");
        automation::call(d, "SugereValoresLin", l, true, true, true, true, true, true, true);
        automation::let(l, "Quantidade", quantidade);
        automation::let(l, "QuantidadeOrigem", quantidade);
        automation::call(d, "AdicionaLinha", l);
        return l;
    }

    automation::ObjectRef linhaTexto(const automation::ObjectRef& d, const std::string& texto) {
        auto l = novaLinha();
        automation::call(d, "SugereValoresLin", l, false, false, false, false, false, false, false);
        automation::let(l, "Descricao", texto);
        automation::call(d, "AdicionaLinha", l);
        return l;
    }

    // The first column of the first row, read on a connection of its own; Empty when no row.
    automation::Variant valor(const std::string& sql) {
        auto rs = leitura_->execute(sql);
        return rs->eof() ? automation::Variant() : rs->field(std::size_t(0))->value();
    }
    int32_t contar(const std::string& sql) { return automation::CLng(valor("SELECT COUNT(*) FROM " + sql)); }

    // SQL run on the database file itself, beside the connections under test.
    void sqlite(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(ficheiros_.database.c_str(), &db);
        char* erro = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro);
        const std::string texto = erro ? erro : "";
        sqlite3_free(erro);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error(texto);
    }

    std::string ano() const { return std::to_string(anoCorrente()); }

    testsupport::TempDir pasta_;
    demo::CompanyFiles ficheiros_;
    std::shared_ptr<erp::LigacaoApi> ligacao_;
    std::shared_ptr<ado::Connection> leitura_;
};

}  // namespace erp_api_teste
