/*
 * Turns the login kept in a company's settings file into an open database connection. The file is
 * read for server, database, user and password, these are joined into one OLE DB string, and the
 * data access object opens it. A caller gets back an opened connection or an exception.
 */
#include "company.h"

#include <ado/connection_string.h>
#include <automation/com_error.h>
#include <ostrelim/leitor_ligacao.h>

namespace erpsql {

std::string connectionStringFor(const std::string& servidor, const std::string& baseDados,
                                const std::string& utilizador, const std::string& password) {
    std::string text =
        "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=" + ado::quoteOleDbValue(servidor) +
        ";Initial Catalog=" + ado::quoteOleDbValue(baseDados);
    // A user with an empty password still logs in by name: both must be empty for integrated
    // security.
    if (utilizador.empty() && password.empty()) return text + ";Integrated Security=SSPI;";
    return text + ";User Id=" + ado::quoteOleDbValue(utilizador) +
           ";Password=" + ado::quoteOleDbValue(password) + "; ";
}

std::shared_ptr<maker::OstrelimDataAccess> openCompany(const std::filesystem::path& settings) {
    // The reader answers empty values for a file it cannot read; say which file instead.
    if (!std::filesystem::is_regular_file(settings))
        automation::raise(automation::errFileNotFound, "Cannot read the settings file " + settings.string(),
                          "erp-sql");
    maker::OstrelimLeitorLigacao leitor;
    leitor.LerFicheiro(settings.string());
    auto dataAccess = std::make_shared<maker::OstrelimDataAccess>();
    bool ok = false;
    dataAccess->AbrirLigacao(connectionStringFor(leitor.ServidorBD(), leitor.BaseDadosBD(),
                                                 leitor.UtilizadorBD(), leitor.PasswordBD()),
                             ok);
    // AbrirLigacao also reports through ok; left false, it becomes an error here, so no unopened
    // connection is returned.
    if (!ok)
        automation::raise(automation::errObjectNotSet, "The company database was not opened.", "erp-sql");
    return dataAccess;
}

}  // namespace erpsql
