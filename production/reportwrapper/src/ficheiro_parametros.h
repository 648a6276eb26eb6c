#pragma once
// The parameter file beside a report: one line per row of the parameter window, giving the
// row's default (a text, an expression, an SQL query or a date macro) and the SQL of its list.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"

namespace lumarck {

// The report's path with "txt" in place of its last three characters.
std::string caminhoFicheiroParametros(std::string_view mapa);

// The lines of the file, read whole at once: CR LF or LF ends a line, ANSI or UTF-8 text.
class LinhasParametros {
public:
    LinhasParametros() = default;  // no file: every line is ""
    static LinhasParametros ler(const std::filesystem::path& ficheiro);
    // The next line; 62 when the file has no more.
    std::string seguinte();

private:
    bool temFicheiro_ = false;
    std::vector<std::string> linhas_;
    std::size_t proxima_ = 0;
};

// The expression between "fn{" (any letter case) and the first "}" after it; "" without them.
std::string pExtraiFuncao(std::string_view linha);
// What follows "fl[" (any letter case), trimmed, less its closing character; "" without it.
std::string pExtraiLista(std::string_view linha);
// A date macro's date text for `agora`, the text itself, or `agora` as the system writes it
// when the text is blank.
std::string pMacroData(std::string_view texto, automation::Date agora);

// What the default of a text row needs from the window and the database.
struct FontesDoValor {
    // The expression with its placeholders replaced; quotes doubled when it becomes SQL.
    std::function<std::string(std::string_view expressao, bool paraSql)> substitui;
    // The first column of the first row of a query, "" for NULL.
    std::function<std::string(const std::string& sql)> consulta;
    automation::Date agora;
};

// The default of a text row from its line.
std::string pValorPorDefeito(std::string_view linha, const FontesDoValor& fontes);

// A query from a parameter file runs only when it is one read-only statement; 5 otherwise.
void exigirConsultaDeLeitura(std::string_view sql);

}  // namespace lumarck
