// New identifiers in the 36-character lower-case 8-4-4-4-12 form.
#pragma once

#include <string>

namespace kestova {

std::string NewGuid();

}  // namespace kestova
