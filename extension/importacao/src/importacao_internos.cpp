/*
 * Builds one sales document out of the internal documents the user picks, through the adapter
 * server's objects. Esp_ImportaDocumentosInternos checks the connection, the type and the
 * customer, then hands the picked keys to AuxImportaDocumentoInterno. That method reads each
 * source, adds its lines to a NovoDocumento, validates and inserts it, and only then has the
 * extensions and notes written, since both need the new document's number. A Fase value follows
 * the progress, so that an error can tell the user whether a document may exist.
 */
#include "lumarck/importacao/importacao_internos.h"

#include <array>
#include <string_view>

#include "ado/recordset.h"
#include "automation/channel/errors.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "forms/msgbox.h"
#include "lumarck/importacao/extensoes_importadas.h"
#include "lumarck/importacao/linhas_copiadas.h"
#include "lumarck/importacao/nota_origem.h"
#include "lumarck/importacao/selecao_internos.h"
#include "lumarck/importacao/tipos_documento.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/result.h"
#include "lumarck/solucao/armadilha.h"

namespace lumarck {
namespace {

using automation::Args;
using automation::ObjectRef;
using automation::Variant;
using Recordset = DalComandos::Recordset;

constexpr std::string_view kTitulo = "Importação de Documentos Internos";
constexpr std::string_view kApiDesligada =
    "Ligação à API do Sage 100c encontra-se desligada. Não é possivel realizar a operação.";
constexpr std::string_view kTipoInvalido = "Operação não é válida para o tipo de documento indicado.";
constexpr std::string_view kSemCliente = "Operação só é válida com o Cliente identificado.";
constexpr long kSemRegisto = 3021;

// Pairs a member of an automation object with the recordset column that fills it. copiarColunas
// follows the array's order, so moving an entry changes the order in which the interface receives
// the values.
struct Coluna {
    std::string_view membro;
    std::string_view coluna;
};

// The header of the new document from the first picked document, in the order it is set; the
// load and unload dates go between these groups.
constexpr std::array<Coluna, 9> kAntesDaCarga = {{
    {"Vendedor", "VENDEDOR"},
    {"Moeda", "MOEDA"},
    {"IvaIncluido", "IVAINC"},
    {"DescontoCabecalho", "DESCCAB"},
    {"DescontoPagamento", "DESCPP"},
    {"PrazoDePagamento", "PRAZOPGT"},
    {"ModoDePagamento", "MODOPGT"},
    {"ModoExpedicao", "EXPEDIR"},
    {"OndeEntregarDoc", "ONDEENTR"},
}};
// Apart from the next group because DataCarga and Observacoes are set between the two.
constexpr std::array<Coluna, 1> kOndeEnviar = {{{"OndeEnviarDoc", "ONDEENV"}}};
constexpr std::array<Coluna, 5> kAntesDaDescarga = {{
    {"GestorDeConta", "GESCNT"},
    {"LocalCarga", "LOCALCG"},
    {"LocalDescarga", "LOCALDSG"},
    {"MeioDeTransporte", "TRANSP"},
    {"Processo", "PROCESSO"},
}};
constexpr std::array<Coluna, 7> kDepoisDaDescarga = {{
    {"HoraDescarga", "HORADES"},
    {"Matricula", "MATRICUL"},
    {"OndeCobrar", "ONDCOBR"},
    {"MoradaDescarga", "MORADADSG"},
    {"CodigoPostalDescarga", "CDPOSTDSG"},
    {"PaisDescarga", "PAISDSG"},
    {"Pais", "PAIS"},
}};

// A copied line's members from its origin line, set after the article's suggestions.
constexpr std::array<Coluna, 11> kValoresDaLinha = {{
    {"Quantidade", "QUANT"},
    {"QuantidadeOrigem", "QUANT"},
    {"PrecoUnitario", "PRUNIT"},
    {"PrecoUnitarioIntroduzido", "PRUNIT"},
    {"TaxaDesconto", "TXDESC"},
    {"Desconto", "DESCONTO"},
    {"OrAno", "ANO"},
    {"OrDoc", "TPDOCUM"},
    {"OrSerie", "SERIE"},
    {"OrNum", "NNUMDOC"},
    {"LinhaOriginal", "NUMLINHA"},
}};

// Database NULL and an unset variant count alike as no value; texto then gives "" and inteiro 0,
// without trying a conversion.
bool semValor(const Variant& v) { return v.isNull() || v.isEmpty(); }
std::string texto(const Variant& v) { return semValor(v) ? std::string() : automation::CStr(v); }
std::int32_t inteiro(const Variant& v) { return semValor(v) ? 0 : automation::CLng(v); }

template <std::size_t N>
void copiarColunas(const ObjectRef& destino, const Recordset& origem, const std::array<Coluna, N>& colunas) {
    // Values pass on as the recordset gives them, NULL included; copiarData is the one that leaves
    // a member unset when there is no value.
    for (const auto& c : colunas) automation::let(destino, c.membro, origem->value(c.coluna));
}

// Only a date with a value: its short text form, at most 10 characters.
void copiarData(const ObjectRef& cab, std::string_view membro, const Variant& valor) {
    if (semValor(valor)) return;
    // Cuts off a time of day: "15-03-2024 10:30:00" becomes "15-03-2024".
    automation::let(cab, membro, automation::CStr(valor).substr(0, 10));
}

// Tells a broken link to the server from other errors by the error number alone; relancar words
// the two differently.
bool servidorPerdido(const automation::ComError& erro) {
    namespace c = automation::channel;
    const auto n = erro.number();
    return n == c::errServerUnavailable || n == c::errCallFailed || n == c::errDisconnected;
}

// One picked document: its header row and its live lines.
struct Fonte {
    ChaveDocumento chave;
    Recordset cab;
    Recordset linhas;
};

// A missing header raises before the lines are queried. A document without lines is accepted and
// gives an empty recordset.
Fonte lerFonte(const ChaveDocumento& chave) {
    Fonte fonte{chave, DalComandos::HlpDb_DocGcCab(chave), nullptr};
    if (fonte.cab->recordCount() <= 0)
        automation::raise(kSemRegisto, "O documento interno " + textoChave(chave) + " não existe.");
    fonte.linhas = DalComandos::HlpDb_DocGcLin(chave);
    return fonte;
}

// The document under construction in the adapter server, with the lines copied into it.
class NovoDocumento {
public:
    NovoDocumento(ObjectRef adaptador, ObjectRef documento)
        : adaptador_(std::move(adaptador)), documento_(std::move(documento)),
          cab_(automation::get(documento_, "Cab").asObject()) {}

    const ObjectRef& cab() const { return cab_; }
    const LinhasCopiadas& copiadas() const { return copiadas_; }

    // Type, sector, series and customer come from the window the user is in; the remaining
    // commercial data comes from the first picked document. Fixed values are set first, so that a
    // source column for the same member replaces them.
    void preencherCabecalho(const ObjectRef& cabJanela, const Recordset& fonte) {
        for (std::string_view membro : {"TipoDocumento", "sector", "Serie", "Terceiro"})
            automation::let(cab_, membro, automation::get(cabJanela, membro));
        automation::let(cab_, "TipoPreco", 6);
        automation::let(cab_, "Data", automation::Format(Variant(automation::today()), "dd-mm-yyyy"));
        // Replaced straight after by the source's MOEDA, which is in kAntesDaCarga.
        automation::let(cab_, "Moeda", "EUR");
        copiarColunas(cab_, fonte, kAntesDaCarga);
        copiarColunas(cab_, fonte, kOndeEnviar);
        copiarData(cab_, "DataCarga", fonte->value("DTCARGA"));
        // The first line of the observations, which acrescentarObservacoes later extends; it has
        // to be set before that call.
        automation::let(cab_, "Observacoes", "## ORIGEM ##\r\n");
        copiarColunas(cab_, fonte, kAntesDaDescarga);
        copiarData(cab_, "DataDescarga", fonte->value("DATADES"));
        copiarColunas(cab_, fonte, kDepoisDaDescarga);
        definirOrigem();
        // The answer is not examined at this point; the one that decides is asked for by
        // validar(), once the lines are in.
        automation::call(documento_, "Validar");
    }

    // Appends to what preencherCabecalho left, giving for example "## ORIGEM ##", "CLIENTE: C01 -
    // Loja" and "DESTINO: Rua A 1000-001" on three lines. The customer is the internal document's
    // own TERCEIRO, which can differ from the window's; if it does not exist, nomeDoCliente raises
    // and the import ends before any insert.
    void acrescentarObservacoes(const Recordset& fonte) {
        const std::string terceiro = texto(fonte->value("TERCEIRO"));
        const std::string observacoes = automation::CStr(automation::get(cab_, "Observacoes")) + "CLIENTE: " +
                                        terceiro + " - " + nomeDoCliente(terceiro) + "\r\nDESTINO: " +
                                        texto(fonte->value("MORADADSG")) + " " + texto(fonte->value("CDPOSTDSG"));
        automation::let(cab_, "Observacoes", observacoes);
    }

    // Adds a line with no article and no quantity, used as a heading for each source and as a
    // blank line between sources. It is not recorded in copiadas_, so no extension row is looked
    // for on its behalf.
    void linhaDeTexto(const std::string& descricao) {
        const ObjectRef linha = novaLinha();
        sugerir(linha, false);
        automation::let(linha, "Artigo", "");
        automation::let(linha, "Quantidade", 0);
        automation::let(linha, "QuantidadeOrigem", 0);
        automation::let(linha, "Descricao", descricao);
        automation::call(documento_, "AdicionaLinha", linha);
    }

    // Line type, article and warehouse go in before the suggestions are asked for, and the
    // origin's quantities, prices and discounts after them. In the other order the suggestions
    // could overwrite the origin's values. The Or members and LinhaOriginal tie the new line to
    // the one it came from.
    void copiarLinha(const Recordset& origem) {
        const ObjectRef linha = novaLinha();
        automation::let(linha, "TipoDeLinha", origem->value("TPLINHA"));
        automation::let(linha, "Artigo", origem->value("ARTIGO"));
        automation::let(linha, "Armazem", origem->value("ARMAZEM"));
        sugerir(linha, true);
        copiarColunas(linha, origem, kValoresDaLinha);
        // Points to the line copied just before, whichever document it came from.
        if (inteiro(origem->value("LINHAREL")) != 0) automation::let(linha, "LinhaRelacionada", ultimaCopiada_);
        automation::call(documento_, "AdicionaLinha", linha);
        ultimaCopiada_ = automation::CLng(automation::get(linha, "NumeroDaLinha"));
        // The origin key and line number kept here are what copiarExtensoesENotas later matches,
        // through vemDe and NUMLINHA, to find the extension row for destLin.
        copiadas_.push_back({
            .destLin = ultimaCopiada_,
            .origTpdoc = texto(origem->value("TPDOCUM")),
            .origSerie = texto(origem->value("SERIE")),
            .origNumero = inteiro(origem->value("NNUMDOC")),
            .origAno = inteiro(origem->value("ANO")),
            .origLin = inteiro(origem->value("NUMLINHA")),
        });
    }

    // Counts the lines the document object holds, text lines included.
    bool temLinhas() const {
        return automation::CLng(automation::get(automation::get(documento_, "Linhas").asObject(), "Count")) > 0;
    }

    // 0, or the interface's refusal.
    std::int32_t validar() {
        // Set again because the header and lines have changed since preencherCabecalho.
        definirOrigem();
        return automation::CLng(automation::call(documento_, "Validar"));
    }
    // 0 when the insert was accepted; for another value, ultimaMensagem gives the reason.
    std::int32_t inserir() { return automation::CLng(automation::call(documento_, "Inserir")); }
    std::string ultimaMensagem() const { return automation::CStr(automation::get(documento_, "UltimaMensagem")); }

    // The key and the note's values, as the interface gives them after the insert.
    DocumentoImportado inserido() const {
        return {
            .chave = {.tipo = automation::CStr(automation::get(cab_, "TipoDocumento")),
                      .numero = automation::CLng(automation::get(cab_, "NossoNoDocumento")),
                      .serie = automation::CStr(automation::get(cab_, "Serie")),
                      .ano = automation::CInt(automation::get(cab_, "ano"))},
            .destino = DocumentoDestino::doCabecalho(cab_),
        };
    }

private:
    ObjectRef novaLinha() const { return automation::call(adaptador_, "NxtAlloc_DocumentosGcLin").asObject(); }

    void sugerir(const ObjectRef& linha, bool sugestoes) const {
        Args args{Variant(linha)};
        // SugereValoresLin takes the line and seven switches; all seven get the same value, so
        // suggestions are either all on or all off.
        args.insert(args.end(), 7, Variant(sugestoes));
        automation::call(documento_, "SugereValoresLin", args);
    }

    // ORIGEM becomes 3 when the document answers that it is a certification one, otherwise 1.
    // Called ahead of both Validar calls.
    void definirOrigem() {
        const bool certificacao = automation::CBool(automation::call(documento_, "IsDocumentoCertificacao"));
        automation::let(documento_, "ORIGEM", certificacao ? 3 : 1);
    }

    // The order of these members matters: cab_ is initialised from documento_, which must already
    // hold the object moved into it.
    ObjectRef adaptador_;
    ObjectRef documento_;
    ObjectRef cab_;
    LinhasCopiadas copiadas_;
    // Stays 0 until a line is copied, so a related line that comes first would point to 0.
    std::int32_t ultimaCopiada_ = 0;
};

// The heading above a source's lines, for example "FI A/15 emitido em 15-03-2024".
std::string descricaoDaOrigem(const Recordset& cab) {
    return texto(cab->value("TPDOC")) + " " + texto(cab->value("SERIE")) + "/" + texto(cab->value("NNUMDOC")) +
           " emitido em " + automation::Format(cab->value("DATA"), "dd-MM-yyyy");
}

// Where the import stands, for what an error there means to the user.
enum class Fase { Construcao, Insercao, Inserido };

// Rewrites the description for the user and keeps the error's number and source. Inserido is
// tested first because the document then exists whatever went wrong. With the link lost during
// Construcao nothing was created, but during Insercao the server may have finished the insert
// before its answer was lost, so the text says only that it may exist. Other errors keep their
// description.
[[noreturn]] void relancar(const automation::ComError& erro, Fase fase, const std::string& criado) {
    std::string descricao = erro.description();
    if (fase == Fase::Inserido) {
        descricao = criado + ", mas não foram copiadas as extensões nem escritas as notas de origem: " + descricao;
    } else if (servidorPerdido(erro)) {
        descricao = "A ligação à API do Sage 100c falhou (" + descricao + "). " +
                    (fase == Fase::Construcao
                         ? std::string("Não foi criado nenhum documento.")
                         : std::string("O documento pode ter sido criado: os documentos internos já importados "
                                       "deixam de ser propostos na lista."));
    }
    throw automation::ComError(erro.number(), descricao, erro.source());
}

void mostrarResultado(const Result& resultado) {
    if (resultado.tipo() == EnumResult::Sucesso)
        forms::MsgBox(resultado.Mensagem(), forms::vbInformation, kTitulo);
    else
        forms::MsgBox("Erro: " + resultado.Mensagem(), forms::vbExclamation, kTitulo);
}

}  // namespace

ModuloImportacaoInternos::ModuloImportacaoInternos(const Sessao& sessao, Registos& registos,
                                                   const ModuloApiNext& apiNext)
    : sessao_(sessao), apiNext_(apiNext) {
    // The callback holds `this`, so the module must outlive the registration; the number passed
    // along with the document is ignored.
    registos.operacaoVendas(kOperacaoImportarInternos,
                            [this](const ObjectRef& api, std::int32_t) { Esp_ImportaDocumentosInternos(api); });
}

// Refusals are shown as messages and end the operation normally; errors leave through comOrigem
// under this method's name. The connection is checked first, because nothing can be imported
// without it.
void ModuloImportacaoInternos::Esp_ImportaDocumentosInternos(const ObjectRef& api) const {
    if (!api) return;
    comOrigem("Esp_ImportaDocumentosInternos", [&] {
        if (!apiNext_.ligada()) {
            forms::MsgBox(kApiDesligada, forms::vbExclamation, kTitulo);
            return;
        }
        const ObjectRef cab = automation::get(api, "Cab").asObject();
        if (!IsDocumentoValidoParaImportacao(sessao_.destinos(), automation::CStr(automation::get(cab, "TipoDocumento")))) {
            forms::MsgBox(kTipoInvalido, forms::vbExclamation, kTitulo);
            return;
        }
        // The customer is required because the list of internal documents is filtered by it.
        const std::string terceiro = automation::CStr(automation::get(cab, "Terceiro"));
        if (terceiro.empty()) {
            forms::MsgBox(kSemCliente, forms::vbExclamation, kTitulo);
            return;
        }
        std::vector<std::string> chaves;
        // An empty answer means the user picked nothing, which ends the import without a message.
        if (pDlgSelecaoDocInternos(terceiro, chaves).empty()) return;
        AuxImportaDocumentoInterno(api, chaves);
    });
}

// Creates one document from all the keys, in the order given. A refusal by the interface is a
// non-zero answer and ends up in the result's message; an error is an exception and goes through
// relancar.
void ModuloImportacaoInternos::AuxImportaDocumentoInterno(const ObjectRef& api,
                                                          const std::vector<std::string>& chaves) const {
    comOrigem("AuxImportaDocumentoInterno", [&] {
        // Every key is read before anything is asked of the interface.
        std::vector<ChaveDocumento> fontes;
        for (const auto& chave : chaves) fontes.push_back(chaveDoPrkey(chave));
        const ObjectRef adaptador = apiNext_.adaptador();
        if (!adaptador) automation::raise(automation::errObjectNotSet);

        const auto resultado = newResult();
        // Declared outside the try so that the handler can read it. It moves to Insercao before
        // inserir is called, not after, so that an error thrown inside the call is reported as an
        // insert that may have taken place.
        Fase fase = Fase::Construcao;
        std::string criado;
        try {
            const ObjectRef cabJanela = automation::get(api, "Cab").asObject();
            NovoDocumento novo(adaptador, automation::call(adaptador, "NxtAlloc_DocumentoComercial").asObject());
            for (std::size_t i = 0; i < fontes.size(); ++i) {
                const Fonte fonte = lerFonte(fontes[i]);
                // Only the first source fills the header; later ones begin with a blank line
                // instead. Two sources with 2 and 1 lines give heading, 2 copies, blank, heading,
                // 1 copy: 6 lines.
                if (i == 0) {
                    novo.preencherCabecalho(cabJanela, fonte.cab);
                    novo.acrescentarObservacoes(fonte.cab);
                } else {
                    novo.linhaDeTexto("");
                }
                novo.linhaDeTexto(descricaoDaOrigem(fonte.cab));
                if (fonte.linhas->recordCount() > 0)
                    for (fonte.linhas->moveFirst(); !fonte.linhas->eof(); fonte.linhas->moveNext())
                        novo.copiarLinha(fonte.linhas);
            }
            if (novo.temLinhas()) {
                // Nothing has been inserted yet, so a refusal here leaves no document behind.
                if (const std::int32_t recusa = novo.validar(); recusa != 0) {
                    resultado->setTipo(EnumResult::Erro);
                    resultado->setMensagem(novo.ultimaMensagem());
                } else if (fase = Fase::Insercao; novo.inserir() != 0) {
                    resultado->setTipo(EnumResult::Erro);
                    resultado->setMensagem(novo.ultimaMensagem());
                } else {
                    // Set before the new key is read back: from here on a failure must not be
                    // reported as if no document existed.
                    fase = Fase::Inserido;
                    criado = "Foi criado o documento ";
                    const DocumentoImportado inserido = novo.inserido();
                    // Type, series, number and year, as in "FT-A-15-2024"; the same text opens the
                    // error message if the next step fails.
                    criado += inserido.destino.tipo + "-" + inserido.destino.serie + "-" + inserido.destino.numero +
                              "-" + std::to_string(inserido.chave.ano);
                    resultado->setMensagem(criado);
                    // Nothing here undoes the insert if this fails: the document stays, and the
                    // user is told that its extensions and notes are missing.
                    copiarExtensoesENotas(inserido, chaves, novo.copiadas());
                }
            }
        } catch (const forms::InteractionFailure&) {
            // Passed on as it is, without relancar's wording about the state of the import.
            throw;
        } catch (const automation::ComError& erro) {
            relancar(erro, fase, fase == Fase::Inserido && criado.empty() ? "Foi criado um documento novo" : criado);
        }
        // Outside the try, so that an error while showing the message is not taken for a failed
        // import.
        mostrarResultado(*resultado);
    });
}

}  // namespace lumarck
