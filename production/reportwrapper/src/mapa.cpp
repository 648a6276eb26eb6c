/*
 * Reads and drives the runtime's objects through member names given as text, and converts each
 * answer to a C++ type at once. The small readers rest on objeto, item and contagem, and the
 * larger ones put them together: lerCampo gathers what is known of one field, ordemPorPrompt looks
 * at the whole list. Nothing is kept between calls.
 */
#include "mapa.h"

#include "automation/convert.h"
#include "lumarck/reportwrapper/crystal_report_sort.h"

namespace lumarck::mapa {

using automation::Variant;

ObjectRef objeto(const ObjectRef& dono, std::string_view membro) {
    return automation::get(dono, membro).asObject();
}

ObjectRef item(const ObjectRef& lista, int32_t i) { return automation::call(lista, "Item", i).asObject(); }

int32_t contagem(const ObjectRef& lista) { return automation::CLng(automation::get(lista, "Count")); }

ObjectRef camposParametros(const ObjectRef& relatorio) { return objeto(relatorio, "ParameterFields"); }

std::string promptDe(const ObjectRef& campo) { return automation::CStr(automation::get(campo, "Prompt")); }

int16_t tipoDe(const ObjectRef& campo) { return automation::CInt(automation::get(campo, "ValueType")); }

// The prompt, type and default values are read once and kept as they were then; the field object
// is kept beside them.
CampoParametro lerCampo(const ObjectRef& campo) {
    CampoParametro lido{campo,
                        promptDe(campo),
                        tipoDe(campo),
                        automation::CBool(automation::get(campo, "EnableMultipleValues")),
                        {}};
    // Default values are numbered from 1, so a count of 0 leaves the list empty.
    const int16_t n = automation::CInt(automation::get(campo, "NumberOfDefaultValues"));
    for (int16_t k = 1; k <= n; ++k)
        lido.valoresPorDefeito.push_back(automation::call(campo, "GetNthDefaultValue", k));
    return lido;
}

void acrescentarValor(const ObjectRef& campo, const Variant& valor) {
    automation::call(campo, "AddCurrentValue", valor);
}

void limparValores(const ObjectRef& campo) { automation::call(campo, "ClearCurrentValueAndRange"); }

// The result gives field positions in prompt order. Prompts "02Ano", "01Cliente", "03Ativo" give
// {0, 2, 1, 3}: the first field to take is number 2. The empty text at position 0 sorts before
// these and keeps positions in step with the runtime's count from 1.
std::vector<int32_t> ordemPorPrompt(const ObjectRef& campos) {
    const int32_t n = contagem(campos);
    std::vector<std::string> prompts(static_cast<std::size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) prompts[static_cast<std::size_t>(i)] = promptDe(item(campos, i));
    std::vector<int32_t> ordem(prompts.size(), 0);
    CrystalReportSort().OrdenaTextos(prompts, ordem);
    return ordem;
}

}  // namespace lumarck::mapa
