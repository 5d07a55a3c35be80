// Points the back-end client at the address given with --backend, once a world exists.
#pragma once

#include "app/AppOptions.h"

namespace kestova::app {

void PointAtBackend(const AppOptions& options);

}  // namespace kestova::app
