/*
 * Makes a sink that writes to the caller's string by reference, so the string must outlive the
 * sink.
 */
#include "protocol/json/RecordCodecs.h"

namespace Zandrell::ProtoData::Json {

ErrorSink ErrorInto(std::string& error) {
    return [&error](std::string_view message) { error = std::string(message); };
}

}  // namespace Zandrell::ProtoData::Json
