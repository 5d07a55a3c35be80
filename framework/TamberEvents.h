// One-argument events that widgets and services expose for listeners from templates and code.
#pragma once

#include "engine/core/Event.h"

namespace kestova {

using TamberEventBool = engine::Event<bool>;
using TamberEventInt = engine::Event<int>;
using TamberEventFloat = engine::Event<float>;

}  // namespace kestova
