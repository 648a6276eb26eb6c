/*
 * Reads the connection values of an ini file and lets a replaceable callback fill in what is
 * missing. Loading puts the five values in valores_ and remembers the file's folder; completing
 * runs the callback, if one is set, on those same values and reports whether the required ones are
 * there. Both steps end by making the folder absolute, so a load has to come first for relative
 * folders to be taken from the file's own location.
 */
#include "ventrisk/leitor_configuracao.h"

#include <automation/paths.h>
#include <profile/profile.h>

#include <mutex>

namespace maker {
namespace {

constexpr std::string_view kSeccao = "Api Next";
constexpr std::size_t kEspaco = 1024;

std::mutex completadorMutex;
// Function-local, so the callback exists from the first call, even one made during static
// initialisation; hold completadorMutex while touching it.
VentriskLeitorConfiguracao::Completador& completador() {
    static VentriskLeitorConfiguracao::Completador instancia;
    return instancia;
}

std::string ler(const std::filesystem::path& ficheiro, std::string_view chave) {
    return profile::readString(ficheiro, kSeccao, chave, "", kEspaco);
}

}  // namespace

void VentriskLeitorConfiguracao::setCompletador(Completador novo) {
    std::lock_guard lock(completadorMutex);
    completador() = std::move(novo);
}

const automation::MemberTable<VentriskLeitorConfiguracao>& VentriskLeitorConfiguracao::members() {
    using T = VentriskLeitorConfiguracao;
    static const auto tabela = automation::MemberTable<T>()
                                   .method("CarregarFicheiro", &T::CarregarFicheiro)
                                   .get("Password", &T::Password)
                                   .get("Utilizador", &T::Utilizador)
                                   .get("Parametro3", &T::Parametro3)
                                   .get("Parametro2", &T::Parametro2)
                                   .get("Parametro1", &T::Parametro1)
                                   .method("CompletarLigacao", &T::CompletarLigacao);
    return tabela;
}

void VentriskLeitorConfiguracao::CarregarFicheiro(const std::string& ficheiro) {
    const auto file = std::filesystem::absolute(automation::nativePath(ficheiro));
    pastaFicheiro_ = file.parent_path();
    valores_ = {ler(file, "Empresa"), ler(file, "Instancia"), ler(file, "PercWindows"), ler(file, "Login"),
                ler(file, "Password")};
    resolverPasta();
}

void VentriskLeitorConfiguracao::CompletarLigacao(bool& completo) {
    ++vezesCompletar_;
    // Copied under the lock and called after its release, so a callback that itself calls
    // setCompletador does not deadlock.
    Completador perguntar;
    {
        std::lock_guard lock(completadorMutex);
        perguntar = completador();
    }
    if (perguntar) {
        perguntar(valores_);
        resolverPasta();
    }
    completo = !valores_.empresa.empty() && !valores_.pasta.empty() && !valores_.utilizador.empty() &&
               !valores_.password.empty();
}

void VentriskLeitorConfiguracao::resolverPasta() {
    if (valores_.pasta.empty()) return;
    auto pasta = automation::nativePath(valores_.pasta);
    if (pasta.is_relative())
        pasta = pastaFicheiro_.empty() ? std::filesystem::absolute(pasta) : pastaFicheiro_ / pasta;
    pasta = pasta.lexically_normal();
    // A trailing separator leaves an empty filename: "dados/" beside /srv/x.ini becomes
    // /srv/dados/, then /srv/dados. A root path stays whole.
    if (!pasta.has_filename() && pasta.has_parent_path() && pasta != pasta.root_path())
        pasta = pasta.parent_path();
    valores_.pasta = pasta.string();
}

}  // namespace maker
