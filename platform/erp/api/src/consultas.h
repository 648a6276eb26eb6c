#pragma once
// Small reads and writes on the company database, as the interface's modules share them.
#include <erp/chave_documento.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ado {
class Connection;
class Recordset;
}  // namespace ado

namespace erp::consultas {

// The first row of a query, or none.
std::shared_ptr<ado::Recordset> primeiraLinha(ado::Connection& bd, const std::string& sql);
bool existe(ado::Connection& bd, const std::string& sql);
void executar(ado::Connection& bd, const std::string& sql);

// A column's value as text, number or whole number; Null gives the empty value.
std::string texto(const ado::Recordset& rs, std::string_view coluna);
double numero(const ado::Recordset& rs, std::string_view coluna);
int32_t inteiro(const ado::Recordset& rs, std::string_view coluna, int32_t seNulo = 0);

// "TPDOC = N'ENC' AND SERIE = N'1' AND NNUMDOC = 5 AND ANO = 2024" over the named key columns.
struct ColunasChave {
    std::string_view tipo, serie, numero, ano;
};
inline constexpr ColunasChave kChaveCab{"TPDOC", "SERIE", "NNUMDOC", "ANO"};
inline constexpr ColunasChave kChaveLin{"TPDOCUM", "SERIE", "NNUMDOC", "ANO"};
inline constexpr ColunasChave kOrigemLin{"ORDOC", "ORSERIE", "ORNUM", "ORANO"};
std::string condicao(const ChaveDocumento& chave, const ColunasChave& colunas);

}  // namespace erp::consultas
