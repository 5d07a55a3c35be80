/*
 * Builds the failure messages of Reader. The specific reports add their text to the field's name
 * through FailField, which stores the result through Fail and returns false, so a reading routine
 * can return the call directly. ReadBody later puts the enclosing names in front.
 */
#include "protocol/Serializer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Zandrell::ProtoData::Wire {

bool Reader::FailField(std::string_view field, std::string_view what) {
    std::string message(field);
    message += what;
    return Fail(std::move(message));
}

bool Reader::WrongWireType(std::string_view field, int wireType) {
    return FailField(field, ": wire type " + std::to_string(wireType) + " does not fit the field");
}

bool Reader::LengthPastEnd(std::string_view field, std::uint64_t length) {
    return FailField(field, ": length " + std::to_string(length) + " runs past the end of the input");
}

bool Reader::TooManyEntries(std::string_view field) {
    return FailField(field, ": more than " + std::to_string(kMaxDecodedEntries) + " entries in one record");
}

bool Reader::TooManyBytes(std::string_view field) {
    return FailField(field,
                     ": the record would take more than " + std::to_string(kMaxDecodedBytes) + " bytes");
}

}  // namespace Zandrell::ProtoData::Wire
