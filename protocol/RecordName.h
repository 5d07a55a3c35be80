// Full names of record types and list wrappers, as tools and logs spell them.
#pragma once

#include <string>

#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData {

template <class T>
std::string RecordName() {
    if constexpr (std::is_same_v<T, Shared::ProtoStringList>) {
        return "Zandrell.ProtoData.Shared.ProtoStringList";
    } else if constexpr (Shared::IsProtoList<T>::value) {
        return "Zandrell.ProtoData.Shared.ProtoList<" +
               RecordName<typename decltype(T::InternalData)::value_type>() + ">";
    } else {
        return std::string(T::FullName);
    }
}

}  // namespace Zandrell::ProtoData
