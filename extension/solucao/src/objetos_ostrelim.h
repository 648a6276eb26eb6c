#pragma once
// The data-access library's classes, created by class identifier and used early bound.
#include <memory>
#include <string_view>
#include <type_traits>

#include "automation/com_error.h"
#include "automation/registry.h"
#include "ostrelim/classes.h"
#include "ostrelim/data_access.h"
#include "ostrelim/leitor_ligacao.h"
#include "ostrelim/pastas.h"

namespace lumarck {

template <class T>
constexpr std::string_view clsidOstrelim() {
    namespace c = maker::classes;
    if constexpr (std::is_same_v<T, maker::OstrelimDataAccess>)
        return c::kDataAccessClsid;
    else if constexpr (std::is_same_v<T, maker::OstrelimLeitorLigacao>)
        return c::kLeitorLigacaoClsid;
    else if constexpr (std::is_same_v<T, maker::OstrelimPastas>)
        return c::kPastasClsid;
    else if constexpr (std::is_same_v<T, maker::OstrelimFicheiros>)
        return c::kFicheirosClsid;
    else
        static_assert(sizeof(T) == 0, "not a class of the data-access library");
}

// 429 when the class is not registered; 13 when its identifier answers another class.
template <class T>
std::shared_ptr<T> novoOstrelim() {
    auto typed = std::dynamic_pointer_cast<T>(automation::createObject(clsidOstrelim<T>()));
    if (!typed) automation::raise(automation::errTypeMismatch);
    return typed;
}

}  // namespace lumarck
