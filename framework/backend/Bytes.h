// The bytes of a back-end request or reply, named apart so that a header can hold them without the client.
#pragma once

#include <cstdint>
#include <vector>

namespace kestova {

using Bytes = std::vector<std::uint8_t>;

}  // namespace kestova
