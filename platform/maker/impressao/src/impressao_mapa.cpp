/*
 * Prints one document through a report file. The property methods merely store what the caller
 * gives; Imprime then does the work in one run: it reads the parameter text, opens the report,
 * logs on, fetches the print record and its document, hands the recordsets and parameter values to
 * the report and prints. The member table leads callers by name to the same methods that
 * early-bound callers use through the interface.
 */
#include "impressao/impressao_mapa.h"

#include <ado/connection.h>
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/paths.h>
#include <forms/library.h>
#include <reports/runtime.h>

#include <filesystem>

#include "documento_impresso.h"

namespace maker {
namespace {

using automation::Variant;
namespace fs = std::filesystem;

constexpr const char* kFonte = "ImpressaoMapa";

// Where the report files are installed: beside this library.
fs::path pastaDosMapas() { return forms::libraryFolderOf(&pastaDosMapas); }

// A name without a folder is one of the installed report files.
fs::path ficheiroDoMapa(const std::string& nome) {
    // "mapa.rpt" is looked up in the installed folder, while a name with a slash or a backslash
    // anywhere is taken as a path of its own.
    if (nome.find_first_of("/\\") == std::string::npos) return pastaDosMapas() / nome;
    return automation::nativePath(nome);
}

// A report that has no parameter of this name is left as it is, without an error, so a layout may
// do without "Via" or "Certificacao".
void definirParametro(reports::Report& mapa, const std::string& nome, const std::string& valor) {
    for (const auto& campo : mapa.parameterFields()->items())
        if (automation::equalsText(campo->name(), nome)) {
            // Clearing comes first because the next call adds a value; an earlier one would
            // otherwise remain beside it.
            campo->clearCurrentValueAndRange();
            campo->addCurrentValue(Variant(valor));
        }
}

// Each table of the report that is named after one of the document's tables takes its rows.
void ligarTabelas(reports::Report& mapa, const impressao::DocumentoImpresso& documento) {
    // Holds pointers to the document's recordsets, so the array must not outlive the document.
    const std::pair<const char*, const std::shared_ptr<ado::Recordset>*> origens[] = {
        {"DOCGCCAB", &documento.cabecalho},
        {"DOCGCLIN", &documento.linhas},
        {"CLIENTES", &documento.cliente}};
    // Tables with other names are left untouched, and a table name that occurs twice in the report
    // gets the same recordset both times.
    for (const auto& tabela : mapa.tables()->items())
        for (const auto& [nome, linhas] : origens)
            if (automation::equalsText(tabela->name(), nome))
                tabela->setPrivateData(reports::kRecordsetData, Variant(automation::ObjectRef(*linhas)));
}

}  // namespace

// Defined here and not in the header, so that the interface's virtual table has one home in this
// library.
ImpressaoMapaInterface::~ImpressaoMapaInterface() = default;

const automation::MemberTable<ImpressaoMapa>& ImpressaoMapa::members() {
    using T = ImpressaoMapa;
    // Built on the first call and shared by every object of the class, which is why the entries
    // take the object as an argument.
    static const auto table =
        automation::MemberTable<T>()
            .let("NomeMapa", &T::NomeMapa)
            .let("DestinoImpressao", &T::DestinoImpressao)
            .let("NomeServidor", &T::NomeServidor)
            .let("NomeUtilizador", &T::NomeUtilizador)
            .let("NomeBaseDados", &T::NomeBaseDados)
            .let("PalavraPasse", &T::PalavraPasse)
            .let("ParametrosImpressao", &T::ParametrosImpressao)
            .raw("Imprime", automation::CallKind::Method, [](T& self, automation::Args& args) {
                // The count is checked before args[0] is touched. That slot is passed on by
                // reference, since Imprime writes its result into it.
                if (args.size() != 1) automation::raiseWrongArguments("Imprime");
                self.Imprime(args[0]);
                return Variant();
            });
    return table;
}

void ImpressaoMapa::Imprime(Variant& resultado) {
    automation::withSource(kFonte, [&] {
        // The destination and the parameter text are checked before any file or connection is
        // opened.
        if (destino_ != kDestinoImpressora)
            automation::raise(automation::errInvalidArgument,
                              "DestinoImpressao " + std::to_string(destino_) + " não é um destino conhecido");
        const impressao::Parametros parametros = impressao::lerParametros(parametros_);
        const auto mapa = reports::Report::open(ficheiroDoMapa(nomeMapa_));
        const auto ligacao = ado::Connection::create();
        ligacao->open(impressao::textoLigacao(servidor_, baseDados_, utilizador_, palavraPasse_));
        const impressao::RegistoImpressao registo = impressao::ultimoRegisto(*ligacao, parametros.utilizador);
        const impressao::DocumentoImpresso documento = impressao::lerDocumento(*ligacao, registo);
        // Rows and parameter values have to be in place before printOut, which produces the pages
        // from them.
        ligarTabelas(*mapa, documento);
        definirParametro(*mapa, "Via", impressao::nomeDaVia(registo.via));
        definirParametro(*mapa, "Certificacao", parametros.certificacao);
        mapa->printOut(false);
        // Closed only after printing, since the report's recordsets were opened on this
        // connection.
        ligacao->close();
    });
    // An error leaves the method before this line, so the caller's variable then keeps its former
    // value.
    resultado = Variant(true);
}

}  // namespace maker
