/*
 * Drives the spreadsheet application by named calls and properties to turn a grid into a saved
 * workbook. ExportToExcel wraps exportar, which gets the application, adds a workbook and hands
 * its active sheet to Exportacao. That class writes in two passes over the same grid and sheet:
 * the records first, then the captions in row 1, so that the column widths are fitted to cells
 * already filled. Errors travel up as exceptions until ExportToExcel turns them into a box and
 * false; only InteractionFailure passes through to the caller.
 */
#include "lumarck/exportacao/export_excel.h"

#include <automation/collection.h>
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/object.h>
#include <automation/registry.h>

#include <cctype>
#include <exception>

#include "controls/report_control.h"
#include "excel/application.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"

namespace lumarck {
namespace {

using automation::ObjectRef;
using automation::Variant;

constexpr int32_t kFormatoExcel97 = 56;
// Under this format Excel keeps "007" as typed; in a cell of the general format it would become
// the number 7.
constexpr const char* kFormatoTexto = "@";
// Rounds the display only: 12.755 is shown with two decimals, but the cell keeps its full value.
constexpr const char* kFormatoNumero = "#.00";

ObjectRef objecto(const Variant& v) { return v.asObject(); }

// An application the user already has open is used; otherwise one is started.
ObjectRef aplicacao() {
    // Having no running instance is an ordinary case, so its error is dropped and the second
    // attempt follows.
    try {
        return excel::runningApplication();
    } catch (const automation::ComError&) {
    }
    try {
        return automation::createObject(excel::progId);
    } catch (const automation::ComError&) {
        return nullptr;  // the next call fails for want of it
    }
}

ObjectRef obrigatorio(const ObjectRef& object) {
    if (!object) automation::raise(91, "Object variable or With block variable not set");
    return object;
}

// The grid's order-key columns (1-based) stay text.
bool colunaDeChave(int coluna) { return coluna >= 7 && coluna <= 10; }

// "0012" or "007": a code, whose leading zeros a number would lose.
bool codigoComZeros(const Variant& valor) {
    // Only a string can still carry leading zeros; a value already held as a number goes on as
    // one.
    if (!valor.isString()) return false;
    const std::string texto = automation::trim(valor.asString());
    // The second character decides: "007" is a code, while "0" and "0,5" remain open to being
    // numbers.
    return texto.size() >= 2 && texto[0] == '0' && std::isdigit(static_cast<unsigned char>(texto[1]));
}

// The format goes in before the value, because Excel interprets a value by the format the cell has
// when it is assigned.
void escrever(const ObjectRef& celula, const char* formato, Variant valor) {
    automation::let(celula, "NumberFormat", formato);
    automation::let(celula, "Value", std::move(valor));
}

// Null and Empty are settled first, so neither conversion below meets them. coluna is the grid
// position from 1, hidden columns included: "5" in column 10 is written as text, but in column 1
// as the number 5.
void preencher(const ObjectRef& celula, const Variant& valor, int coluna) {
    if (valor.isNull() || valor.isEmpty()) return escrever(celula, kFormatoTexto, Variant());
    if (!automation::IsNumeric(valor) || colunaDeChave(coluna) || codigoComZeros(valor))
        return escrever(celula, kFormatoTexto, automation::CStr(valor));
    escrever(celula, kFormatoNumero, automation::CDbl(valor));
}

// A "#" or "0" in the format marks it as numeric, and the value must then convert: with "0.000"
// the text "abc" raises and ends the export. With "@" the value is passed on as it is. The rules
// for key columns and leading zeros do not apply on this path.
void preencherComFormato(const ObjectRef& celula, const Variant& valor, const std::string& formato) {
    const bool numerico = formato.find_first_of("#0") != std::string::npos;
    automation::let(celula, "NumberFormat", formato);
    automation::let(celula, "Value", numerico ? Variant(automation::CDbl(valor)) : valor);
}

int32_t alinhamento(controls::Alignment a) {
    switch (a) {
        case controls::Alignment::Center:
            return -4108;
        case controls::Alignment::Right:
            return -4152;
        default:
            return -4131;
    }
}

class Exportacao {
public:
    Exportacao(controls::ReportControl& grelha, const ObjectRef& folha, const automation::Collection* formatos)
        : grelha_(grelha), folha_(folha), formatos_(formatos) {}

    // linha moves on only when a record is written, so skipped records leave no blank rows: with
    // the second of three hidden, the first and third land in rows 2 and 3.
    void registos(bool soSelecionados) {
        auto& registos = grelha_.records();
        int linha = 2;
        for (int i = 0; i < registos.count(); ++i) {
            const controls::ReportRecord& registo = registos.at(i);
            if (soSelecionados && !selecionado(registo)) continue;
            if (!registo.visible()) continue;
            escreverRegisto(registo, linha++);
        }
    }

    void cabecalho() {
        auto& colunas = grelha_.columns();
        int colunaFolha = 1;
        for (int c = 0; c < colunas.count(); ++c) {
            const controls::ReportColumn& coluna = colunas.at(c);
            if (!coluna.visible()) continue;
            const ObjectRef celula = objecto(automation::get(folha_, "Cells", 1, colunaFolha));
            automation::let(celula, "Value", coluna.caption());
            automation::let(objecto(automation::get(celula, "Font")), "Bold", true);
            // Comes after the bold setting, so that the caption is measured in the wider face.
            automation::call(objecto(automation::get(celula, "EntireColumn")), "AutoFit");
            // Aligns the whole sheet column, records included, which is why the cell writers set
            // no alignment.
            automation::let(objecto(automation::get(folha_, "Columns", colunaFolha)), "HorizontalAlignment",
                            alinhamento(coluna.alignment()));
            ++colunaFolha;
        }
    }

private:
    // The record's own row: a hidden record has none, so positions of rows and records differ.
    bool selecionado(const controls::ReportRecord& registo) const {
        const controls::ReportRow* linha = grelha_.rows().find(registo);
        return linha && linha->selected();
    }

    // c counts grid columns from 1, as the key-column test and the formats collection expect,
    // while colunaFolha counts only the visible ones. With column 7 hidden, grid column 8 goes to
    // sheet column 7 and still counts as a key column.
    void escreverRegisto(const controls::ReportRecord& registo, int linha) {
        auto& colunas = grelha_.columns();
        int colunaFolha = 1;
        for (int c = 1; c <= colunas.count(); ++c) {
            if (!colunas.at(c - 1).visible()) continue;
            const Variant& valor = registo.item(c - 1).value();
            const ObjectRef celula = objecto(automation::get(folha_, "Cells", linha, colunaFolha));
            if (formatos_)
                preencherComFormato(celula, valor, automation::CStr(formatos_->item(c)));
            else
                preencher(celula, valor, c);
            ++colunaFolha;
        }
    }

    controls::ReportControl& grelha_;
    ObjectRef folha_;
    const automation::Collection* formatos_;
};

bool terminaEmXlsx(const std::string& nome) {
    // Keeps the unsigned subtraction below from wrapping round on a name shorter than four
    // characters.
    if (nome.size() < 4) return false;
    std::string fim = nome.substr(nome.size() - 4);
    for (char& c : fim) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return fim == "XLSX";
}

void exportar(controls::ReportControl& rpc, const std::string& fileName, bool soSelecionados,
              const automation::Collection* formatos) {
    const ObjectRef app = obrigatorio(aplicacao());
    const ObjectRef livro = objecto(automation::call(objecto(automation::get(app, "Workbooks")), "Add"));
    const ObjectRef folha = objecto(automation::get(livro, "ActiveSheet"));
    Exportacao exportacao(rpc, folha, formatos);
    exportacao.registos(soSelecionados);
    exportacao.cabecalho();
    automation::call(objecto(automation::get(folha, "Range", "A1")), "Select");
    const ObjectRef activo = objecto(automation::get(app, "ActiveWorkbook"));
    if (terminaEmXlsx(fileName))
        automation::call(activo, "SaveAs", fileName);
    else
        automation::call(activo, "SaveAs", fileName, kFormatoExcel97);
    automation::call(activo, "Close");
    automation::call(app, "Quit");
}

}  // namespace

bool cVwXtExportExcel::ExportToExcel(controls::ReportControl& rpc, const std::string& fileName, bool ExportOnlySelected,
                                     const std::string& /*IgnoreCols*/, const automation::Collection* FormatCols) {
    try {
        exportar(rpc, fileName, ExportOnlySelected, FormatCols);
        return true;
    } catch (const forms::InteractionFailure&) {
        // Must stay ahead of the general handler, so that this failure is never shown as an export
        // error.
        throw;
    } catch (const automation::ComError& e) {
        forms::MsgBox(e.description(), forms::vbOKOnly, "Export to Excel");
    } catch (const std::exception& e) {
        forms::MsgBox(e.what(), forms::vbOKOnly, "Export to Excel");
    }
    return false;
}

}  // namespace lumarck
