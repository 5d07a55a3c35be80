// Our bundle file: a zip archive holding "index.json" (bundle name, content hash, asset list) and
// every asset under "assets/<full lower-case name>". Data only; nothing in it ever runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"

namespace engine {

struct BundleEntry {
    std::string name;  // full lower-case path inside the bundle
    AssetKind kind = AssetKind::Text;
    std::vector<uint8_t> bytes;
};

struct BundleContents {
    std::string name;
    std::string hash;
    std::vector<BundleEntry> entries;  // in name order
};

// 128 bits of SHA-256 over the sorted asset names, kinds and bytes, as 32 lower-case hex digits.
// Packing the same files again gives the same hash.
std::string BundleContentHash(const std::vector<BundleEntry>& entries);

// The entries sorted by name, with their content hash; nothing (and a logged error) on a bad or duplicate
// name.
std::optional<BundleContents> MakeBundleContents(std::string_view bundleName,
                                                 std::vector<BundleEntry> entries);

// The archive of contents made by MakeBundleContents; nothing (and a logged error) when it cannot be written.
std::optional<std::vector<uint8_t>> WriteBundle(const BundleContents& contents);
// MakeBundleContents, then WriteBundle.
std::optional<std::vector<uint8_t>> WriteBundle(std::string_view bundleName,
                                                std::vector<BundleEntry> entries);

// Reads and checks a whole archive: every entry's checksum, the index, the asset names and the content hash.
// Nothing (and a logged error naming `origin`) for anything damaged, truncated or not a bundle. With
// `expected`, the archive must hold exactly that content under its hash: the entries are compared with it
// instead of being hashed again, and other content is refused too.
std::optional<BundleContents> ReadBundle(std::vector<uint8_t> bytes, std::string_view origin,
                                         const BundleContents* expected = nullptr);

}  // namespace engine
