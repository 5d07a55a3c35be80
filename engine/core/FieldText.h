// A template field's text as a value, for codecs that build their text out of other fields'.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"

namespace engine {

template <class T>
nlohmann::json FieldText(const T& value, FieldWriteContext& ctx) {
    nlohmann::json text;
    FieldCodec<T>::Write(value, text, ctx);
    return text;
}

}  // namespace engine
