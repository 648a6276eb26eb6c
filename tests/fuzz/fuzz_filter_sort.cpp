// The recordset's Filter and Sort texts over a small disconnected recordset. The first byte splits
// the input into a filter and a sort text.
#include <cstdint>
#include <string>

#include "ado/recordset.h"
#include "automation/com_error.h"

namespace {

// Builds five rows with ID 0 to 4, VALOR 0 to 6 in steps of 1.5, and names that include an empty
// one, an apostrophe and a non-ASCII letter, so filters and sorts meet those too.
std::shared_ptr<ado::Recordset> rows() {
    auto rs = ado::Recordset::create();
    rs->fields().append("ID", ado::adInteger);
    rs->fields().append("NOME", ado::adVarWChar, 40);
    rs->fields().append("VALOR", ado::adDouble);
    rs->fields().append("DATA", ado::adDate);
    rs->open();
    const char* nomes[] = {"Ana", "rui", "O'Neil", "", "Zé"};
    for (int32_t i = 0; i < 5; ++i) {
        rs->addNew();
        rs->setValue("ID", i);
        rs->setValue("NOME", std::string(nomes[i]));
        rs->setValue("VALOR", i * 1.5);
        rs->setValue("DATA", automation::Variant(automation::makeDate(2024, 1 + i, 1, 0, 0, 0)));
        rs->update();
    }
    return rs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The modulus is one more than the text's length, so the cut can fall at either end and a
    // one-byte input divides by 1, not 0. A first byte of 7 before four bytes gives 7 % 5 = 2: two
    // bytes of filter, two of sort.
    const std::size_t cut = data[0] % (text.size() + 1);
    auto rs = rows();
    try {
        rs->setFilter(text.substr(0, cut));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) rs->value("NOME");
    } catch (const automation::ComError&) {
    }
    // A refused filter does not end the run: the sort has its own try on the same recordset.
    try {
        rs->setSort(text.substr(cut));
        if (rs->recordCount() > 0)
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) rs->value("ID");
    } catch (const automation::ComError&) {
    }
    return 0;
}
