#pragma once
// What the printer reads before it prints: the fields of its parameter text, the latest print
// record of a user and the document that record names.
#include <ado/connection.h>
#include <ado/recordset.h>

#include <cstdint>
#include <memory>
#include <string>

namespace maker::impressao {

// The parameter text "kind|user|certification|flag|": the fields by position, from 1.
struct Parametros {
    std::string utilizador;    // 2: the user code of the print records
    std::string certificacao;  // 3: the text printed at the foot of every page
};
// Error 5 when the text names no user.
Parametros lerParametros(const std::string& texto);

// The OLE DB-style log-on text: a login when a user or a password is given, else integrated
// security.
std::string textoLigacao(const std::string& servidor, const std::string& baseDados,
                         const std::string& utilizador, const std::string& palavraPasse);

struct RegistoImpressao {
    std::int32_t chave = 0;
    std::string tipo;
    std::int16_t ano = 0;
    std::string serie;
    std::int32_t numero = 0;
    std::int16_t via = 0;  // NUMVIA
};

// "Original", "Duplicado", "Triplicado", then "4.ª via" and so on; "" for none.
std::string nomeDaVia(std::int16_t via);

// The texts the printer sends.
std::string sqlUltimoRegisto(const std::string& utilizador);
std::string sqlCabecalho(const RegistoImpressao& registo);
std::string sqlLinhas(const RegistoImpressao& registo);
std::string sqlCliente(const std::string& terceiro);

// The record with the highest key among the user's; an error when the user has none.
RegistoImpressao ultimoRegisto(ado::Connection& ligacao, const std::string& utilizador);

struct DocumentoImpresso {
    std::shared_ptr<ado::Recordset> cabecalho;  // its DOCGCCAB row
    std::shared_ptr<ado::Recordset> linhas;     // its live DOCGCLIN lines, in their order
    std::shared_ptr<ado::Recordset> cliente;    // its third party's CLIENTES row (none: no row)
};
// An error when the document does not exist.
DocumentoImpresso lerDocumento(ado::Connection& ligacao, const RegistoImpressao& registo);

}  // namespace maker::impressao
