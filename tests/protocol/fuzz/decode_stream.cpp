// Fuzz target: decoding everything left in a stream.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/protocol/fuzz/RoundTrip.h"

namespace {

// Run wraps the input in a string stream and decodes until the stream ends, then applies the
// round-trip check. The string is built from iterators, so zero bytes do not cut it short.
struct DecodeStream {
    template <class T>
    static void Run(std::span<const std::uint8_t> input) {
        std::istringstream stream(std::string(input.begin(), input.end()));
        Kestova::Fuzz::CheckRoundTrip(
            Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(stream, Kestova::Fuzz::IgnoreError));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kestova::Fuzz::Dispatch<DecodeStream>(data, size);
    return 0;
}
