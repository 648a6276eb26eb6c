/*
 * Runs the map and label queries. The map answers the database recordset as it comes, while
 * buildLabels reads the source rows and fills a recordset made in memory, repeating a row once per
 * label. The load and production labels share that loop and differ in the layout, the SQL and the
 * two functions that give a row's label count and field values.
 */
#include "lumarck/production/report_queries.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <lumarck/definitions.h>

#include <functional>
#include <optional>
#include <span>

namespace lumarck::DalComandos {
namespace {

using automation::Variant;

// How many labels a source row gives; nothing when it does not qualify.
using LabelCount = std::function<std::optional<std::int16_t>(const ado::Recordset& source)>;
// The value of one label field (other than ID) from the current source row.
using LabelValue = std::function<Variant(const ado::Recordset& source, std::string_view field)>;

// A comparison with Null is not true, so a row with a null quantity does not qualify.
bool isAboveZero(const Variant& value) { return !value.isNull() && automation::CDbl(value) > 0; }

// The fields have to be appended before the recordset is opened, after which rows can be added.
Recordset emptyLabels(std::span<const CampoEtiqueta> layout) {
    auto labels = ado::Recordset::create();
    for (const auto& campo : layout)
        labels->fields().append(std::string(campo.nome), campo.tipo, campo.tamanho);
    labels->open();
    return labels;
}

// The running number is 16-bit, as the labels have always been numbered.
std::int16_t nextId(std::int16_t id) {
    // 32767 is the last number given; the label after it raises the overflow error instead of
    // wrapping.
    if (id == INT16_MAX) automation::raise(automation::errOverflow);
    return static_cast<std::int16_t>(id + 1);
}

Recordset buildLabels(std::span<const CampoEtiqueta> layout, const std::string& sql, const LabelCount& count,
                      const LabelValue& valueOf) {
    auto labels = emptyLabels(layout);
    auto source = abrirConsulta(sql);
    // With no source rows the caller still gets an open recordset with the full layout.
    if (source->recordCount() < 1) return labels;
    std::int16_t id = 0;
    for (source->moveFirst(); !source->eof(); source->moveNext()) {
        const auto n = count(*source);
        // i is an int, so it can pass a count of 32767 and end the loop.
        for (int i = 1; n && i <= *n; ++i) {
            labels->addNew();
            id = nextId(id);
            labels->setValue("ID", Variant(static_cast<std::int32_t>(id)));
            // Skips the first field, so ID must stay first in each layout.
            for (const auto& campo : layout.subspan(1))
                labels->setValue(campo.nome, valueOf(*source, campo.nome));
            labels->update();
        }
    }
    return labels;
}

std::optional<std::int16_t> loadLabelCount(const ado::Recordset& source) {
    const auto colis = source.value("COLIS");
    if (!isAboveZero(colis)) return std::nullopt;
    // 3 x 0.5 is 1.5 and gives 2 labels; 0.4 x 0.5 is 0.2 and gives none. CInt raises overflow
    // above 32767.
    const double packages = automation::CDbl(colis) * automation::CDbl(source.value("QUANT"));
    return automation::CInt(Variant(Arredonda(packages, 0)));
}

Variant loadLabelValue(const ado::Recordset& source, std::string_view field) {
    // The source also has a DESCR, the line's own text; the label takes DESCRICAO, which follows
    // the customer's language.
    return source.value(field == "DESCR" ? "DESCRICAO" : field);
}

std::optional<std::int16_t> productionLabelCount(const ado::Recordset& source) {
    const auto quantidade = source.value("QUANTIDADE");
    if (!isAboveZero(quantidade)) return std::nullopt;
    // 2.5 gives 2 and 3.5 gives 4.
    return automation::CInt(quantidade);
}

Variant productionLabelValue(const ado::Recordset& source, std::string_view field) {
    const auto value = source.value(field);
    if (field != "DTPRODUCAO") return value;
    // The formatted date has ten characters, the width of DTPRODUCAO.
    return Variant(value.isNull() ? std::string() : automation::Format(value, "dd-MM-yyyy"));
}

}  // namespace

Recordset HlpDb_MapaCargaGet(const CriteriosMapaCarga& criterios) {
    // The SQL is built inside the lambda so that a bad order number also fails under this name.
    return automation::withSource("Comandos::HlpDb_MapaCargaGet",
                                  [&] { return abrirConsulta(sql::mapaCarga(criterios)); });
}

Recordset HlpDb_EtiquetasCargaGet(const CriteriosEtiquetasCarga& criterios) {
    return automation::withSource("Comandos::HlpDb_EtiquetasCargaGet", [&] {
        return buildLabels(RegistoEtiquetaCarga, sql::etiquetasCarga(criterios), loadLabelCount,
                           loadLabelValue);
    });
}

Recordset HlpDb_EtiquetasProducaoGet(const CriteriosEtiquetasProducao& criterios) {
    return automation::withSource("Comandos::HlpDb_EtiquetasProducaoGet", [&] {
        return buildLabels(RegistoEtiquetaProducao, sql::etiquetasProducao(criterios), productionLabelCount,
                           productionLabelValue);
    });
}

}  // namespace lumarck::DalComandos
