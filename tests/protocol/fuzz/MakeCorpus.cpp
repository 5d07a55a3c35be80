// Writes the seed corpus of the fuzz targets: for every type, a full sample, a truncated one and an empty
// one, plus a few hostile inputs. Run it again when the schema changes: protocol_fuzz_make_corpus DIR
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "protocol/AllRecords.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/json/ProtoJson.h"
#include "tests/protocol/SampleRecords.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Write(const fs::path& file, std::uint8_t type, const Bytes& body) {
    std::ofstream out(file, std::ios::binary);
    out.put(static_cast<char>(type));
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

Bytes Segment(const Bytes& body) {
    Bytes framed = {1, 0, static_cast<std::uint8_t>(body.size() & 0xFF),
                    static_cast<std::uint8_t>(body.size() >> 8),
                    0xFF};  // one byte of padding before the segment
    framed.insert(framed.end(), body.begin(), body.end());
    return framed;
}

struct Writer {
    fs::path root;
    std::uint8_t index = 0;

    template <class T>
    void operator()(std::type_identity<T>) {
        std::string prefix = std::to_string(index);
        Bytes sample =
            Zandrell::ProtoData::ProtoDataUtility::Serialize(Kestova::Testing::MakeSample<T>(index));
        Bytes truncated(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 2));
        Write(root / "decode" / (prefix + "-sample"), index, sample);
        Write(root / "decode" / (prefix + "-truncated"), index, truncated);
        Write(root / "decode" / (prefix + "-empty"), index, {});
        if (sample.size() < 0xFFFF) Write(root / "segment" / (prefix + "-sample"), index, Segment(sample));
        std::string json = Zandrell::ProtoData::Json::ToJson(Kestova::Testing::MakeSample<T>(index)).dump();
        Write(root / "json" / (prefix + "-sample"), index, Bytes(json.begin(), json.end()));
        ++index;
    }
};

template <class... T>
void WriteAll(Zandrell::ProtoData::TypeList<T...>, Writer& writer) {
    (writer(std::type_identity<T>{}), ...);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: protocol_fuzz_make_corpus DIR\n";
        return 2;
    }
    fs::path root(argv[1]);
    for (const char* folder : {"decode", "segment", "json"}) fs::create_directories(root / folder);
    Writer writer{root};
    WriteAll(Zandrell::ProtoData::AllRecordTypes{}, writer);

    // Hostile shapes: a length past the end, an overlong varint, unknown groups nested deeper than allowed,
    // an unterminated group and wire types that do not exist.
    Bytes deepGroups;
    for (int i = 0; i < 200; ++i) deepGroups.push_back(0xA3), deepGroups.push_back(0x01);
    Write(root / "decode" / "hostile-length", 20, {0x5A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    Write(root / "decode" / "hostile-varint", 0,
          {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    Write(root / "decode" / "hostile-groups", 0, deepGroups);
    Write(root / "decode" / "hostile-open-group", 0, {0xA3, 0x01, 0x08, 0x01});
    Write(root / "decode" / "hostile-wire-types", 0, {0x0E, 0x00, 0x0F, 0x00});
    std::cout << "wrote the corpus to " << root << "\n";
    return 0;
}
