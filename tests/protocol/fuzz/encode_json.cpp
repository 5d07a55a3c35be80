// Fuzz target: protocat's input side, JSON text to a record and its bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/json/ProtoJson.h"
#include "tests/protocol/fuzz/RoundTrip.h"

namespace {

// Run parses the input as JSON, converts it to the chosen record type and encodes that, leaving
// early when the text or the conversion is refused.
struct EncodeJson {
    template <class T>
    static void Run(std::span<const std::uint8_t> input) {
        // The last argument turns exceptions off, so malformed text comes back as a discarded
        // value.
        auto json = Zandrell::ProtoData::Json::JsonValue::parse(input.begin(), input.end(), nullptr, false);
        if (json.is_discarded()) return;
        std::string error;
        std::optional<T> record = Zandrell::ProtoData::Json::FromJson<T>(json, error);
        if (!record) return;
        auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(*record);
        // The comparison starts from the decoded record, because null array entries are not
        // written.
        Kestova::Fuzz::CheckRoundTrip(
            Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(std::span<const std::uint8_t>(bytes)));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kestova::Fuzz::Dispatch<EncodeJson>(data, size);
    return 0;
}
