// Fuzz target: decoding a whole byte array.
#include <cstddef>
#include <cstdint>

#include "tests/protocol/fuzz/RoundTrip.h"

namespace {

// Dispatch uses the first byte to choose the record type and Run decodes the rest; rejected input
// ends there, while a decoded record must survive another encode and decode.
struct DecodeBytes {
    template <class T>
    static void Run(std::span<const std::uint8_t> input) {
        Kestova::Fuzz::CheckRoundTrip(
            Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(input, Kestova::Fuzz::IgnoreError));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kestova::Fuzz::Dispatch<DecodeBytes>(data, size);
    return 0;
}
