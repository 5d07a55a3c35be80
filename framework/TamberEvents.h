// One-argument events that widgets and services expose for listeners from templates and code.
#pragma once

#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"

namespace kestova {

using TamberEventBool = engine::Event<bool>;
using TamberEventInt = engine::Event<int>;
using TamberEventFloat = engine::Event<float>;
using TamberPointerEventData = engine::Event<const engine::PointerEventData&>;

}  // namespace kestova
