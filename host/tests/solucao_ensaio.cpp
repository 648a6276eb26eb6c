/*
 * Registers a late-bound object under the ProgID "Lumarck.Solucao" and carries out its hooks. A
 * caller reaches a hook by name through the member table, and the hook gets its arguments as one
 * Args list, which serves for input and, in some hooks, for answers written back into its slots.
 * Log lines go through registar to the fixed debug log. The object keeps no state between calls,
 * so what lasts is on disk or in the arguments. registarSolucaoEnsaio has to run before anything
 * asks for the class by that ProgID.
 */
#include "solucao_ensaio.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/registry.h>
#include <erp/empresa.h>
#include <forms/msgbox.h>
#include <forms/showing.h>
#include <profile/profile.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <fstream>

#include "host/vigias.h"

namespace ensaio {
namespace {

using automation::Args;
using automation::Variant;

void registar(const std::string& texto) {
    // An ofstream creates a missing file but not its missing folders, so the folder comes first.
    std::filesystem::create_directories(host::registoDebugFixo().parent_path());
    // The stream is a temporary, so the file is closed at the end of the statement and the whole
    // line is on disk before the hook returns.
    std::ofstream(host::registoDebugFixo(), std::ios::app)
        << automation::Format(Variant(automation::now()), "dd-MM-yyyy hh:mm:ss") << " " << texto << "\r\n";
}

std::string definicoes(const std::string& empresa, const char* seccao, const char* chave) {
    return profile::readString(erp::ficheiroEmpresa(erp::pastaEmpresas(), empresa), seccao, chave, "", 256);
}

// A modal window with one field, closed by its button; answers what the field held.
std::string janelaModal() {
    QDialog dialogo;
    // The widgets' pointers never leave this function, so the object names are what lets outside
    // code find the window, its field and its button.
    dialogo.setObjectName("frmEnsaio");
    dialogo.setWindowTitle("Ensaio");
    auto* layout = new QVBoxLayout(&dialogo);
    auto* valor = new QLineEdit(&dialogo);
    valor->setObjectName("txtValor");
    auto* ok = new QPushButton("OK", &dialogo);
    ok->setObjectName("cmdOk");
    QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
    layout->addWidget(valor);
    layout->addWidget(ok);
    // Control comes back here once the window closes. The result of the call is not looked at, so
    // the text is returned however the window was closed, and it must be read now because the
    // field dies with the dialog.
    forms::runModal(dialogo);
    return valor->text().toStdString();
}

class SolucaoEnsaio : public automation::Dispatchable<SolucaoEnsaio> {
public:
    std::string typeName() const override { return "SolucaoEnsaio"; }

    static const automation::MemberTable<SolucaoEnsaio>& members() {
        using S = SolucaoEnsaio;
        // Built on the first call and shared by all instances; the lambdas capture nothing.
        static const auto tabela =
            automation::MemberTable<S>()
                .raw("App_OnAntesEntrar", automation::CallKind::Method,
                     [](S&, Args& a) {
                         // Leaks the database password into the log, which the transcript must hide.
                         registar("password " + definicoes(automation::CStr(a.at(0)), "Ligação", "PassWord"));
                         return Variant();
                     })
                .raw("App_OnEntrar", automation::CallKind::Method,
                     [](S&, Args& a) {
                         registar("App_OnEntrar False");
                         // The answer goes out through the argument slot; the return value stays
                         // Empty.
                         a.at(3) = Variant(false);
                         return Variant();
                     })
                .raw("App_OnSair", automation::CallKind::Method,
                     [](S&, Args& a) {
                         registar("App_OnSair");
                         a.at(0) = Variant(false);
                         return Variant();
                     })
                .raw("App_OnOperacao", automation::CallKind::Method,
                     [](S&, Args& a) {
                         // Operation 1 asks, and writes the file only on Yes; operation 2 shows
                         // the modal window; other numbers show nothing. In each case the number
                         // itself is returned.
                         const int32_t operacao = automation::CLng(a.at(1));  // 13 for a text
                         if (operacao == 1 &&
                             forms::MsgBox("Escrever o ficheiro?", 36, "Ensaio") == forms::vbYes)
                             std::ofstream(std::string(std::getenv("LUMARCK_PRINT_DIR")) + "/ensaio.txt")
                                 << "ok";
                         // The argument is evaluated first, so the modal window opens and closes
                         // before this box appears.
                         if (operacao == 2) forms::MsgBox("Valor: " + janelaModal(), 64, "Ensaio");
                         return Variant(operacao);
                     })
                .raw("Vendas_OnCampoValidarEx", automation::CallKind::Method,
                     [](S&, Args& a) {
                         const std::string campo = automation::CStr(a.at(1));
                         // A reference into the argument, so the writes below change the array
                         // itself. It must have an element 10 for ARTIGO, an element 1 otherwise.
                         automation::Array& campos = a.at(3).asArray();
                         if (campo == "ARTIGO") {
                             // Slot 4 is touched only for RECUSA, and the fields are filled in
                             // even then: the value "A1" gives "CAT-A1" in element 2, "RECUSA"
                             // gives "CAT-RECUSA".
                             if (automation::CStr(a.at(2)) == "RECUSA") a.at(4) = Variant(true);
                             campos.at(2) = Variant("CAT-" + automation::CStr(a.at(2)));
                             campos.at(6) = Variant(2.5);
                             campos.at(10) = Variant("Acabamento do artigo");
                         } else {
                             campos.at(1) = Variant("Nome " + automation::CStr(a.at(2)));
                         }
                         return Variant();
                     })
                .raw("Vendas_OnGravar", automation::CallKind::Method,
                     [](S&, Args& a) {
                         // The document is read by member name, with no compile-time type; this
                         // hook changes none of its arguments.
                         const auto cab = automation::get(a.at(0).asObject(), "Cab").asObject();
                         registar("Vendas_OnGravar " +
                                  automation::CStr(automation::get(cab, "TipoDocumento")) + " " +
                                  automation::CStr(automation::get(cab, "NossoNoDocumento")));
                         return Variant();
                     })
                .raw("Vendas_OnOperacao", automation::CallKind::Method, [](S&, Args& a) {
                    const auto cab = automation::get(a.at(0).asObject(), "Cab").asObject();
                    return Variant(automation::CStr(automation::get(cab, "Terceiro")));
                });
        return tabela;
    }
};

}  // namespace

void registarSolucaoEnsaio() {
    automation::registerClass("{00000000-0000-0000-0000-00000000E501}", "Lumarck.Solucao",
                              [] { return std::make_shared<SolucaoEnsaio>(); });
}

}  // namespace ensaio
