#pragma once
// The note that marks an internal document as used: written into its observations (OBSERV),
// replacing them, when a sales document is saved or made from it.
#include <memory>
#include <string>

#include "ado/recordset.h"

#include "automation/object.h"
#include "automation/variant.h"
#include "lumarck/queries/chave_documento.h"

namespace lumarck {

// What the note names of the sales document, as its header object gives it.
struct DocumentoDestino {
    std::string terceiro;
    std::string tipo;
    std::string serie;
    std::string numero;
    automation::Variant data;

    // Read from the header `Cab` of a document object.
    static DocumentoDestino doCabecalho(const automation::ObjectRef& cab);
};

// "AGENTE: <customer> - <name>" CR LF "DESTINO: <type>-<series>-<number> emitido em dd-MM-yyyy".
std::string notaOrigem(const DocumentoDestino& destino, const std::string& nomeCliente);

// The customer's NOME (a customer without a name gives ""); 3021 when there is no such customer.
std::string nomeDoCliente(const std::string& codigo);

// Replaces the origin document's OBSERV by the note and saves it; 3021 when there is no such
// document, and an error when the save is refused.
void escreverNotaOrigem(const ChaveDocumento& origem, const DocumentoDestino& destino);

// Saves a changed recordset through the query module's data-access object; a save refused
// (no database open) raises instead of passing for done.
void gravarRecordset(std::shared_ptr<ado::Recordset>& recordset);

// "TIPO-SERIE-NUMERO-ANO", as the messages name a document.
std::string textoChave(const ChaveDocumento& chave);

}  // namespace lumarck
