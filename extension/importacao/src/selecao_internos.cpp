#include "lumarck/importacao/selecao_internos.h"

#include <array>
#include <memory>

#include "ado/connection.h"
#include "automation/collection.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "lista/lista_selecao.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/solucao/armadilha.h"

namespace lumarck {
namespace {

constexpr const char* kTitulo = "Selecção do Documento a Importar";
constexpr std::int32_t kLarguraJanela = 12000;
// Columns 2 to 9: Tipo, Número, Serie, Ano, Cliente, Nome, Data, V.Total.
constexpr std::array<float, 8> kLarguras = {600, 900, 600, 600, 1000, 6000, 900, 1000};

}  // namespace

std::string sqlSelecaoDocInternos(const std::string& cliente) {
    // The pieces follow each other without a separator, as the database has always been sent them.
    // clang-format off
    return std::string("       SELECT       DOCGCCAB.TPDOC+'|'+CONVERT(NVARCHAR(10), DOCGCCAB.NNUMDOC)+'|'+ DOCGCCAB.SERIE +'|'+CONVERT(NVARCHAR(4), DOCGCCAB.ANO) AS PRKEY, ") +
           "             DOCGCCAB.TPDOC AS Tipo, DOCGCCAB.NNUMDOC AS Número, DOCGCCAB.SERIE AS Serie, DOCGCCAB.ANO AS Ano, " +
           "             DOCGCCAB.TERCEIRO AS Cliente, CLIENTES.NOME AS Nome, DOCGCCAB.DATA AS [Data], DOCGCCAB.TOTDOC AS [V.Total]" +
           "FROM         DOCGCCAB " +
           "                 LEFT OUTER JOIN CLCLIE" +
           "                   ON CLCLIE.CODIGO = DOCGCCAB.TERCEIRO" +
           "                 LEFT OUTER JOIN CLIENTES " +
           "                   ON CLIENTES.CODIGO = DOCGCCAB.TERCEIRO " +
           "WHERE        AREAG=0 AND [CONVERT]=0 AND NVIAS>=0 AND CLCLIE.CL01=" + sqltext::literal(cliente) + " " +
           "ORDER BY     DOCGCCAB.DATA ";
    // clang-format on
}

std::string pDlgSelecaoDocInternos(const std::string& cliente, std::vector<std::string>& chaves) {
    std::string primeira;
    comOrigem("pDlgSelecaoDocInternos", [&] {
        auto lista = std::make_shared<maker::ListaSelecao>();
        lista->setLigacaoAdo(DalComandos::LigacaoEmpresa());
        lista->setTitulo(kTitulo);
        lista->setSql(sqlSelecaoDocInternos(cliente));
        lista->setLarguraJanela(kLarguraJanela);
        lista->carregar();
        const auto& colunas = *lista->colunas();
        colunas.item(1)->setOculta(true);
        for (std::size_t i = 0; i < kLarguras.size(); ++i)
            colunas.item(static_cast<std::int16_t>(i + 2))->setLargura(kLarguras[i]);
        lista->setSelecaoMultipla(true);
        primeira = lista->mostrar();
        const auto& selecionados = *lista->selecionados();
        if (primeira.empty()) {
            // A row without a key (a document whose series or number has no value) can be picked
            // but not imported: say so rather than end as if nothing were picked.
            if (selecionados.count() > 0)
                automation::raise(automation::errInvalidArgument,
                                  "O documento escolhido não tem tipo, número, série ou ano: não pode ser importado.");
            return;
        }
        // The collection's keys, in its order, take the place of the first one.
        chaves.assign(1, primeira);
        if (selecionados.count() > 0) chaves.clear();
        for (const auto& item : selecionados) chaves.push_back(automation::CStr(item.value));
        primeira = chaves.front();
    });
    return primeira;
}

}  // namespace lumarck
