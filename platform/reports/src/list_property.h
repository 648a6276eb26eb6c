#pragma once
// A property answering a list answers one of its items when given an index or a name, so that
// report.ParameterFields(1) works late-bound as it does on a default member.
#include "reports/runtime.h"

namespace reports {

template <class T>
automation::Variant listOrItem(const std::shared_ptr<ObjectList<T>>& list, automation::Args& args,
                               std::string_view member) {
    if (args.empty() || args[0].isMissing()) return automation::Variant(list);
    if (args.size() > 1) automation::raiseWrongArguments(member);
    return automation::Variant(list->item(args[0]));
}

}  // namespace reports
