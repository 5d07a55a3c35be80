// protocat: encodes a record given as JSON to wire bytes, or decodes wire bytes to JSON.
//   protocat encode Zandrell.ProtoData.Club.CreateRequest < in.json > out.bin
//   protocat decode Zandrell.ProtoData.Club.CreateResponse < in.bin
// Bad input or usage exits 2 with a message on stderr.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/json/RecordRegistry.h"

namespace {

using Zandrell::ProtoData::Json::JsonValue;
using Zandrell::ProtoData::Json::RecordCodec;
using Zandrell::ProtoData::Json::RecordRegistry;

constexpr int kBadInput = 2;

int Fail(const std::string& message) {
    std::cerr << "protocat: " << message << "\n";
    return kBadInput;
}

int Usage() {
    return Fail(
        "usage: protocat encode|decode TYPE < input > output (TYPE is a full name such as "
        "Zandrell.ProtoData.Club.CreateRequest; protocat list prints them all)");
}

// Standard input read directly: a folder or a closed descriptor is an error to report, not to abort on.
std::optional<std::vector<std::uint8_t>> ReadAll() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0) return bytes;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

int Written() {
    std::cout.flush();
    return std::cout ? 0 : Fail("could not write the output");
}

int Encode(const RecordCodec& codec) {
    auto input = ReadAll();
    if (!input) return Fail(std::string("could not read the input: ") + std::strerror(errno));
    JsonValue json = JsonValue::parse(input->begin(), input->end(), nullptr, false);
    if (json.is_discarded()) return Fail("input is not valid JSON");
    std::string error;
    auto bytes = codec.encode(json, error);
    if (!bytes) return Fail(error);
    std::cout.write(reinterpret_cast<const char*>(bytes->data()),
                    static_cast<std::streamsize>(bytes->size()));
    return Written();
}

int Decode(const RecordCodec& codec) {
    auto bytes = ReadAll();
    if (!bytes) return Fail(std::string("could not read the input: ") + std::strerror(errno));
    std::string error;
    auto json = codec.decode(*bytes, error);
    if (!json) return Fail(error);
    // Strings carry raw bytes; anything that is not UTF-8 is shown with replacement characters.
    std::cout << json->dump(2, ' ', false, JsonValue::error_handler_t::replace) << "\n";
    return Written();
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    RecordRegistry registry;
    if (argc == 2 && std::string_view(argv[1]) == "list") {
        for (const RecordCodec& codec : registry.All()) std::cout << codec.name << "\n";
        return Written();
    }
    if (argc != 3) return Usage();
    std::string_view mode = argv[1];
    const RecordCodec* codec = registry.Find(argv[2]);
    if (!codec) return Fail(std::string("unknown record type ") + argv[2]);
    if (mode == "encode") return Encode(*codec);
    if (mode == "decode") return Decode(*codec);
    return Usage();
}
