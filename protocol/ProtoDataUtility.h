// Entry points the services use: records to bytes for requests, bytes to records for replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/WireCodec.h"

namespace Zandrell::ProtoData {

// Receives the message of a failed decode or write, for the engine log.
using ErrorSink = std::function<void(std::string_view message)>;

class ProtoDataUtility final {
public:
    template <class T>
    static std::vector<std::uint8_t> Serialize(const T& record) {
        std::string bytes = WireCodec<T>::Encode(record);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }

    // Writes the encoding into the stream; false, with a message, when the stream refuses it.
    template <class T>
    static bool Serialize(std::ostream& stream, const T& record, const ErrorSink& onError = {}) {
        std::string bytes = WireCodec<T>::Encode(record);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!stream) return Report(onError, "could not write the encoded record to the stream");
        return true;
    }

    // Decodes a T from the whole array. Nothing comes back on failure; the caller's data is never
    // half-filled.
    template <class T>
    static std::optional<T> Deserialize(std::span<const std::uint8_t> bytes, const ErrorSink& onError = {}) {
        std::string error;
        std::optional<T> record = WireCodec<T>::Decode(bytes, error);
        if (!record) Report(onError, "could not decode " + error);
        return record;
    }

    // Decodes a T from count bytes starting at offset; a segment outside the array is a failure.
    template <class T>
    static std::optional<T> Deserialize(std::span<const std::uint8_t> bytes, std::size_t offset,
                                        std::size_t count, const ErrorSink& onError = {}) {
        if (offset > bytes.size() || count > bytes.size() - offset) {
            Report(onError, "segment at " + std::to_string(offset) + " of " + std::to_string(count) +
                                " bytes lies outside the " + std::to_string(bytes.size()) + "-byte input");
            return std::nullopt;
        }
        return Deserialize<T>(bytes.subspan(offset, count), onError);
    }

    // Decodes a T from everything left in the stream.
    template <class T>
    static std::optional<T> Deserialize(std::istream& stream, const ErrorSink& onError = {}) {
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                        std::istreambuf_iterator<char>()};
        if (stream.bad()) {
            Report(onError, "could not read the stream");
            return std::nullopt;
        }
        return Deserialize<T>(std::span<const std::uint8_t>(bytes), onError);
    }

private:
    static bool Report(const ErrorSink& onError, const std::string& message) {
        if (onError) onError(message);
        return false;
    }
};

}  // namespace Zandrell::ProtoData
