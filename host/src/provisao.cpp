/*
 * Prepares the surroundings of a scenario run: a temporary folder, environment variables and the
 * company's files. Ambiente and PastaExecucao undo their work in their destructors, so their scope
 * must cover the whole run. provisionarEmpresa builds the database first and writes the scenario's
 * settings last. Failures detected here are thrown as ErroCenario.
 */
#include "provisao.h"

#include <ado/connection.h>
#include <automation/save_file.h>
#include <demo/company.h>
#include <erp/empresa.h>
#include <profile/profile.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace host {
namespace fs = std::filesystem;

namespace {

void escreverTexto(const fs::path& ficheiro, const std::string& texto) {
    // A non-empty result from replace is taken as a failure.
    if (!automation::SaveFile::replace(ficheiro, texto).empty())
        throw ErroCenario("the settings file " + ficheiro.string() + " cannot be written");
}

void escreverChaves(const fs::path& ficheiro, const Json& seccoes) {
    for (const auto& [seccao, chaves] : seccoes.items()) {
        if (chaves.is_null()) {
            profile::writeString(ficheiro, seccao, std::nullopt, std::nullopt);
            continue;
        }
        for (const auto& [chave, valor] : chaves.items()) {
            // A JSON null is passed on as no value, which keeps it distinct from an empty text.
            const auto v =
                valor.is_null() ? std::nullopt : std::optional<std::string>(valor.get<std::string>());
            if (!profile::writeString(ficheiro, seccao, chave, v))
                throw ErroCenario("settings: [" + seccao + "] " + chave + " cannot be written");
        }
    }
}

void escreverDefinicoes(const fs::path& ficheiro, const DefinicoesCenario& d) {
    using F = DefinicoesCenario::Forma;
    std::error_code erro;
    switch (d.forma) {
        case F::SemFicheiro:
            // The error code is ignored, so a file that was not there is no failure.
            fs::remove(ficheiro, erro);
            return;
        case F::Texto:
            escreverTexto(ficheiro, d.texto);
            return;
        case F::Chaves:
            escreverChaves(ficheiro, d.chaves);
            return;
    }
}

void criarBaseDados(const fs::path& pasta, const std::string& empresa, const BaseDadosCenario& b) {
    const demo::CompanyFiles criados = demo::createCompany(pasta, empresa, {true});
    // The copy replaces the new demo database before the SQL runs, so the statements act on the
    // named file's content and leave the source file as it was.
    if (b.origem != "demo") fs::copy_file(b.origem, criados.database, fs::copy_options::overwrite_existing);
    if (b.sql.empty()) return;
    auto ligacao = erp::abrirBaseDadosEmpresa(criados.settings);
    for (const auto& sql : b.sql) ligacao->execute(sql);
}

}  // namespace

Ambiente::Ambiente(const char* nome, const std::string& valor) : nome_(nome) {
    // The old value is copied before setenv can invalidate the pointer. An empty antes_ means the
    // variable was unset, and the destructor then unsets it instead of leaving it empty.
    if (const char* antes = std::getenv(nome)) antes_ = antes;
    setenv(nome, valor.c_str(), 1);
}

Ambiente::~Ambiente() {
    if (antes_)
        setenv(nome_, antes_->c_str(), 1);
    else
        unsetenv(nome_);
}

PastaExecucao::PastaExecucao(bool manter) : manter_(manter) {
    std::string modelo = (fs::temp_directory_path() / "erp-host-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string's own buffer, so modelo holds the real path
    // afterwards.
    if (!mkdtemp(modelo.data())) throw ErroCenario("the run's folder cannot be created in " + modelo);
    caminho_ = modelo;
}

PastaExecucao::~PastaExecucao() {
    std::error_code erro;
    if (!manter_) fs::remove_all(caminho_, erro);
}

void provisionarEmpresa(const Cenario& cenario) {
    const fs::path pasta = erp::pastaEmpresas();
    fs::create_directories(pasta);
    const fs::path ficheiro = erp::ficheiroEmpresa(pasta, cenario.empresa);
    // This step opens the database through the settings file that createCompany wrote, so it must
    // finish before the next line replaces or removes that file.
    if (cenario.baseDados) criarBaseDados(pasta, cenario.empresa, *cenario.baseDados);
    if (cenario.definicoes) escreverDefinicoes(ficheiro, *cenario.definicoes);
}

std::string lerFicheiroCenario(const fs::path& ficheiro) {
    std::ifstream entrada(ficheiro, std::ios::binary);
    if (!entrada) throw ErroCenario("the scenario file " + ficheiro.string() + " cannot be read");
    std::ostringstream texto;
    // An empty file sets the stream's fail bit here, but the result is still an empty text.
    texto << entrada.rdbuf();
    return texto.str();
}

}  // namespace host
