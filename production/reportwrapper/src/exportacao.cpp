/*
 * Gives the destinations that write files their shared steps: asking for a name, clearing it and
 * setting the export options. An empty name from escolherFicheiro means there is nothing to
 * export, and the caller has to test for it. apagarFicheiro then removes an old file or raises,
 * and definir writes the options before the caller starts the export. No state is kept between
 * calls, so that order rests with the caller.
 */
#include "exportacao.h"

#include <filesystem>
#include <system_error>

#include "automation/convert.h"
#include "automation/paths.h"
#include "automation/registry.h"
#include "forms/interaction.h"

namespace lumarck::exportacao {
namespace {

constexpr int32_t kSemSoLeitura = 4;  // the save dialog hides its read-only box
constexpr int32_t errFileAccess = 75;

}  // namespace

std::string escolherFicheiro(const char* filtro) {
    try {
        const automation::ObjectRef dialogo = automation::createObject("MSComDlg.CommonDialog");
        automation::let(dialogo, "CancelError", true);
        automation::let(dialogo, "Flags", kSemSoLeitura);
        automation::let(dialogo, "Filter", filtro);
        automation::let(dialogo, "FilterIndex", int16_t{0});
        automation::call(dialogo, "ShowSave");
        return automation::CStr(automation::get(dialogo, "fileName"));
    } catch (const forms::InteractionFailure&) {
        // Passed on, since an empty name would make the failure look like the user's cancel.
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

void apagarFicheiro(const std::string& nome) {
    if (nome.empty()) return;
    const std::filesystem::path caminho = automation::nativePath(nome);
    std::error_code erro;
    const auto estado = std::filesystem::symlink_status(caminho, erro);
    if (!std::filesystem::exists(estado)) return;
    if (!std::filesystem::is_regular_file(estado) || !std::filesystem::remove(caminho, erro) || erro)
        automation::raise(errFileAccess, "Path/File access error", caminho.string());
}

void definir(const automation::ObjectRef& opcoes, std::initializer_list<Opcao> valores) {
    for (const Opcao& o : valores) automation::let(opcoes, o.membro, o.valor);
}

}  // namespace lumarck::exportacao
