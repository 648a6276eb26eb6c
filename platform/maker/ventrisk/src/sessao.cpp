/*
 * Implements the automation session: it opens a company database, checks the user, and then
 * inserts and removes documents or creates API objects over that one connection. Ligar builds
 * ligacao_, which the document and object members require, and Desligar drops it. Failures come
 * back in two ways: document operations answer false and leave the reason in ultimoErro_ for
 * ObterUltimoErro, while a call without a connection, or a failed object creation, raises to the
 * caller. The defined options for description and unit price are read at each insertion.
 */
#include "ventrisk/sessao.h"

#include <ado/connection.h>
#include <ado/recordset.h>
#include <automation/com_error.h>
#include <automation/paths.h>
#include <erp/api/ligacao_api.h>
#include <erp/api/objetos_api.h>
#include <erp/api/remocao.h>
#include <erp/colunas.h>
#include <erp/empresa.h>

#include "documentos.h"
#include "palavra_passe.h"
#include "ventrisk/erros.h"
#include "ventrisk/registos.h"

namespace maker {
namespace {

using automation::ComError;

// An empty folder means the default companies folder; a given one is first turned into a native
// path.
std::filesystem::path ficheiroEmpresa(const std::string& pasta, const std::string& empresa) {
    const auto base = pasta.empty() ? erp::pastaEmpresas() : automation::nativePath(pasta);
    return erp::ficheiroEmpresa(base, empresa);
}

// The password never enters the SQL text: only the user's hash is read.
bool credenciaisValidas(ado::Connection& bd, const std::string& utilizador, const std::string& password) {
    // An unknown user, a hash that is not text (such as a database null) and a wrong password all
    // give the same false, so the caller cannot tell them apart. literalSql quotes the user code,
    // which does go into the SQL text.
    if (utilizador.empty()) return false;
    auto rs =
        bd.execute("SELECT PALAVRAPASSE FROM UTILIZADORES WHERE CODIGO = " + erp::literalSql(utilizador));
    if (rs->eof()) return false;
    const automation::Variant hash = rs->value("PALAVRAPASSE");
    return hash.isString() && palavraPasseConfere(hash.asString(), password);
}

}  // namespace

VentriskSessao::VentriskSessao() = default;

VentriskSessao::~VentriskSessao() = default;

const automation::MemberTable<VentriskSessao>& VentriskSessao::members() {
    using T = VentriskSessao;
    // Built on the first call and shared by all sessions. The strings are the names late-bound
    // callers use, so renaming one breaks those callers even though the C++ still compiles.
    static const auto tabela = automation::MemberTable<T>()
                                   .method("DefinirDataAccess", &T::DefinirDataAccess)
                                   .method("DefinirModo", &T::DefinirModo)
                                   .method("Ligar", &T::Ligar)
                                   .method("Desligar", &T::Desligar)
                                   .method("ObterUltimoErro", &T::ObterUltimoErro)
                                   .method("InserirDocumento", &T::InserirDocumento)
                                   .method("InserirNotaCredito", &T::InserirNotaCredito)
                                   .method("RemoverDocumento", &T::RemoverDocumento)
                                   .method("NovoDocumentoComercial", &T::NovoDocumentoComercial)
                                   .method("NovaLinhaDocumento", &T::NovaLinhaDocumento)
                                   .method("NovoDocumentoContabilistico", &T::NovoDocumentoContabilistico)
                                   .method("NovoDocumentoFinanceiro", &T::NovoDocumentoFinanceiro)
                                   .method("NovaLinhaContaCorrente", &T::NovaLinhaContaCorrente)
                                   .method("CriarObjeto", &T::CriarObjeto)
                                   .method("DefinirUsaDescricao", &T::DefinirUsaDescricao)
                                   .method("DefinirUsaPrecoUnitario", &T::DefinirUsaPrecoUnitario)
                                   .method("ObterLigacaoContabilidade", &T::ObterLigacaoContabilidade);
    return tabela;
}

void VentriskSessao::DefinirDataAccess(const automation::Variant& dataAccess) { dataAccess_ = dataAccess; }

void VentriskSessao::DefinirModo(int32_t modo) { modo_ = modo; }

// The first parameter is the company and the third its folder, empty for the default one. Any
// earlier connection is ended before anything is checked, so a failed Ligar leaves the session
// disconnected, not on the old company. Failures raised as ComError are reported through ligado
// and the last error; other exceptions pass through with ligado already false.
void VentriskSessao::Ligar(const std::string& parametro1, const std::string& /*parametro2*/,
                           const std::string& parametro3, const std::string& utilizador,
                           const std::string& password, bool& ligado) {
    ligado = false;
    terminar();
    ultimoErro_ = {};
    // Mode 0 is refused before the database is opened; any other value goes on.
    if (modo_ == 0) {
        ultimoErro_ = {errVersaoDesconhecida, "A versão da API indicada não é suportada."};
        return;
    }
    try {
        auto bd = erp::abrirBaseDadosEmpresa(ficheiroEmpresa(parametro3, parametro1));
        if (!credenciaisValidas(*bd, utilizador, password)) {
            ultimoErro_ = {errCredenciais, "Utilizador ou palavra-passe inválidos."};
            return;
        }
        // Ownership of the database passes to the connection only once the credentials match. On
        // the paths that return earlier, bd goes out of scope here and ligacao_ stays empty.
        ligacao_ = std::make_shared<erp::LigacaoApi>(std::move(bd), utilizador);
        ligado = true;
    } catch (const ComError& e) {
        ultimoErro_ = {e.number(), e.description()};
    }
}

// Answers true even when there was nothing to end, and leaves the last error as it was.
void VentriskSessao::Desligar(bool& desligado) {
    terminar();
    desligado = true;
}

// Ends the connection explicitly before letting go of it: the pointer is shared with the objects
// and document code it is handed to, so reset() alone may not destroy it. Calling it twice is
// harmless, as the second call finds ligacao_ empty.
void VentriskSessao::terminar() {
    if (!ligacao_) return;
    ligacao_->terminar();
    ligacao_.reset();
}

void VentriskSessao::ObterUltimoErro(int32_t& numero, std::string& texto) {
    numero = ultimoErro_.numero;
    texto = ultimoErro_.texto;
}

// Returns a reference to the member, not a copy, so it is good only until the next terminar or
// Ligar.
const std::shared_ptr<erp::LigacaoApi>& VentriskSessao::exigirLigacao() const {
    if (!ligacao_) automation::raise(errSessaoDesligada, "A sessão da API não está ligada.", kFonteSessao);
    return ligacao_;
}

// A document operation: its failures, refusals and database errors alike, answer false and
// become the last error.
template <class F>
bool VentriskSessao::operacao(F&& f) {
    // Stays outside the try: without a connection the call raises errSessaoDesligada to the caller
    // instead of answering false, and the previous last error is kept. Past this point the last
    // error is cleared, so after a success it reads 0 and empty text.
    exigirLigacao();
    ultimoErro_ = {};
    try {
        return f();
    } catch (const ComError& e) {
        ultimoErro_ = {e.number(), e.description()};
        return false;
    }
}

bool VentriskSessao::inserir(const documentos::Pedido& pedido, const documentos::Linhas& linhas,
                             Record& chave) {
    // Two kinds of failure meet here: a refusal comes back as a value and is translated by hand,
    // while conversion and database errors arrive as ComError and are caught by operacao. In both
    // cases chave keeps what the caller passed in; it is replaced only after a successful
    // insertion.
    return operacao([&] {
        const auto resultado =
            documentos::inserir(ligacao_, pedido, linhas, {usaDescricao_, usaPrecoUnitario_});
        if (const auto* recusa = std::get_if<erp::Recusa>(&resultado)) {
            ultimoErro_ = {erp::numeroRecusa(recusa->codigo), recusa->mensagem};
            return false;
        }
        chave = registoChave(std::get<erp::ChaveDocumento>(resultado));
        return true;
    });
}

void VentriskSessao::InserirDocumento(int32_t origem, int32_t tipoPreco, const std::string& tipoDoc,
                                      const std::string& sector, const std::string& serie,
                                      const std::string& terceiro, const std::string& processo,
                                      const std::string& vossoNumDoc, const std::string& data,
                                      const std::string& obs, const std::string& armazem, bool ivaIncluido,
                                      const std::string& vendedor, Array& artigos, Array& nomes,
                                      Array& quantidades, Array& precos, Array& notas, Record& chave,
                                      bool& ok) {
    // Filled by position, so the order must follow the fields of Pedido. Most neighbours are
    // strings, and swapping two of them would still compile. vossoNumDoc goes into the header
    // extras, where the two empty texts are the reference and reason that a credit note fills.
    const documentos::Pedido pedido{origem,
                                    tipoPreco,
                                    tipoDoc,
                                    sector,
                                    serie,
                                    terceiro,
                                    processo,
                                    data,
                                    obs,
                                    armazem,
                                    vendedor,
                                    ivaIncluido,
                                    {vossoNumDoc, "", ""},
                                    false};
    // Linhas holds references to the caller's arrays and is meant for the length of this call
    // only.
    ok = inserir(pedido, {artigos, nomes, quantidades, precos, notas}, chave);
}

void VentriskSessao::InserirNotaCredito(
    int32_t origem, const std::string& referencia, const std::string& motivo, int32_t tipoPreco,
    const std::string& tipoDoc, const std::string& sector, const std::string& serie,
    const std::string& terceiro, const std::string& processo, const std::string& vossoNumDoc,
    const std::string& data, const std::string& obs, const std::string& armazem, bool ivaIncluido,
    const std::string& vendedor, Array& artigos, Array& nomes, Array& quantidades, Array& precos,
    Array& notas, Record& chave, bool& ok) {
    // Same positions as in InserirDocumento, except that the extras carry the credited reference
    // and the reason, and the final true makes the insertion refuse a type that is not a credit
    // one.
    const documentos::Pedido pedido{origem,
                                    tipoPreco,
                                    tipoDoc,
                                    sector,
                                    serie,
                                    terceiro,
                                    processo,
                                    data,
                                    obs,
                                    armazem,
                                    vendedor,
                                    ivaIncluido,
                                    {vossoNumDoc, referencia, motivo},
                                    true};
    ok = inserir(pedido, {artigos, nomes, quantidades, precos, notas}, chave);
}

void VentriskSessao::RemoverDocumento(int32_t /*origem*/, Record& chave, Record& erro, bool& ok) {
    ok = operacao([&] {
        // Converted inside the operation, so a key record with missing or unconvertible fields
        // answers false with the conversion's error instead of raising.
        const erp::ChaveDocumento alvo = chaveDoRegisto(chave);
        if (erp::removerDocumento(*ligacao_, alvo)) return true;
        ultimoErro_ = {erp::errDocumentoInexistente, "O documento " + erp::textoChave(alvo) + " não existe."};
        return false;
    });
    // Filled on success too, with number 0 and empty text. When there is no connection, operacao
    // raises and this line is not reached, so erro and ok stay untouched.
    erro = registoErro(ultimoErro_.numero, ultimoErro_.texto);
}

void VentriskSessao::NovoDocumentoComercial(ObjectRef& objeto) {
    CriarObjeto(std::string(erp::kProgIdDocumentoComercial), objeto);
}
void VentriskSessao::NovaLinhaDocumento(ObjectRef& objeto) {
    CriarObjeto(std::string(erp::kProgIdLinhaDocumento), objeto);
}
void VentriskSessao::NovoDocumentoContabilistico(ObjectRef& objeto) {
    CriarObjeto(std::string(erp::kProgIdDocumentoContabilistico), objeto);
}
void VentriskSessao::NovoDocumentoFinanceiro(ObjectRef& objeto) {
    CriarObjeto(std::string(erp::kProgIdDocumentoFinanceiro), objeto);
}
void VentriskSessao::NovaLinhaContaCorrente(ObjectRef& objeto) {
    CriarObjeto(std::string(erp::kProgIdLinhaContaCorrente), objeto);
}

// Does not go through operacao: a missing connection or an unknown name raises to the caller, and
// ultimoErro_ is neither cleared nor set. The five allocation members above share this behaviour
// because they end here.
void VentriskSessao::CriarObjeto(const std::string& nome, ObjectRef& objeto) {
    objeto = erp::criarObjetoApi(exigirLigacao(), nome);
}

}  // namespace maker
