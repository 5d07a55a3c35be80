#include "economy/EconomyHooks.h"

#include "engine/core/Log.h"
#include "framework/HookList.h"

namespace kestova {


}  // namespace kestova
