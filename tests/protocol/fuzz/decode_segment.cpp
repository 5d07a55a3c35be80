// Fuzz target: decoding a segment of an array; bytes 1-2 give the offset and bytes 3-4 the count, both
// free to point outside the array.
#include <cstddef>
#include <cstdint>

#include "tests/protocol/fuzz/RoundTrip.h"

namespace {

struct DecodeSegment {
    template <class T>
    static void Run(std::span<const std::uint8_t> input) {
        if (input.size() < 4) return;
        std::size_t offset = input[0] | input[1] << 8;
        std::size_t count = input[2] | input[3] << 8;
        Kestova::Fuzz::CheckRoundTrip(Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(
            input.subspan(4), offset, count, Kestova::Fuzz::IgnoreError));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kestova::Fuzz::Dispatch<DecodeSegment>(data, size);
    return 0;
}
