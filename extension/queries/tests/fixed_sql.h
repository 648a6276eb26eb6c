#pragma once
// Fixed SQL texts that other parts of the extension send, for the corpus tests to run as sent.
#include <string>

#include "lumarck/queries/sql_text.h"

namespace lumarck::fixedsql {

// The selection list of internal documents to import, as the import sends it.
inline std::string internalDocumentsOf(const std::string& cliente) {
    return "       SELECT       DOCGCCAB.TPDOC+'|'+CONVERT(NVARCHAR(10), DOCGCCAB.NNUMDOC)+'|'+ "
           "DOCGCCAB.SERIE "
           "+'|'+CONVERT(NVARCHAR(4), DOCGCCAB.ANO) AS PRKEY, "
           "             DOCGCCAB.TPDOC AS Tipo, DOCGCCAB.NNUMDOC AS Número, DOCGCCAB.SERIE AS Serie, "
           "DOCGCCAB.ANO AS Ano, "
           "             DOCGCCAB.TERCEIRO AS Cliente, CLIENTES.NOME AS Nome, DOCGCCAB.DATA AS [Data], "
           "DOCGCCAB.TOTDOC AS [V.Total]"
           "FROM         DOCGCCAB "
           "                 LEFT OUTER JOIN CLCLIE"
           "                   ON CLCLIE.CODIGO = DOCGCCAB.TERCEIRO"
           "                 LEFT OUTER JOIN CLIENTES "
           "                   ON CLIENTES.CODIGO = DOCGCCAB.TERCEIRO "
           "WHERE        AREAG=0 AND [CONVERT]=0 AND NVIAS>=0 AND CLCLIE.CL01=" +
           sqltext::literal(cliente) + " " + "ORDER BY     DOCGCCAB.DATA ";
}

}  // namespace lumarck::fixedsql
