#pragma once
// Sorting texts while remembering where each one stood: the report wrapper matches values and
// window rows to parameter fields by their prompts in this order.
#include <cstdint>
#include <string>
#include <vector>

namespace lumarck {

class CrystalReportSort {
public:
    // Sorts Lista ascending by character codes (upper case before lower case, accented letters
    // after all plain ones); Indices(p) receives the position the text now at p came from.
    // Indices must be at least as long as Lista (9 otherwise); Lista holds at most 32767 texts
    // (6 otherwise). Equal texts keep the order the exchange passes leave them in.
    void OrdenaTextos(std::vector<std::string>& Lista, std::vector<int32_t>& Indices) const;
};

}  // namespace lumarck
