/*
 * Turns a list of named assets into one zip archive in memory and back, checking the content on
 * the way in. MakeBundleContents sorts, checks and hashes the entries; WriteBundle stores them
 * behind a JSON index, and ReadBundle follows that index to rebuild the same structure. Name order
 * ties the steps together: duplicates are found, hashes computed and contents compared on sorted
 * entries. The libzip sources borrow the callers' buffers, so the order in which archives, sources
 * and bytes are released matters.
 */
#include "engine/assets/BundleFormat.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/Hash.h"
#include "engine/platform/SafePath.h"

namespace engine {
namespace {

constexpr std::string_view kIndexEntry = "index.json";
// The prefix keeps assets apart from the index: an asset named "index.json" is stored as
// "assets/index.json".
constexpr std::string_view kAssetPrefix = "assets/";
constexpr std::string_view kFormatName = "kestova-bundle";
// ReadBundle accepts this exact number only, so raising it makes every bundle packed before
// unreadable.
constexpr int kFormatVersion = 1;
// Bundles are small; this only keeps a damaged size field from asking for absurd memory.
constexpr zip_uint64_t kMaxEntrySize = 512ull << 20;

// Drops an archive without writing it, which also releases the source it was opened on. This
// covers every early return; a successful zip_close frees the archive itself, so the pointer must
// then be released first.
struct ArchiveCloser {
    void operator()(zip_t* archive) const {
        if (archive) zip_discard(archive);
    }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Capitals are refused rather than folded: "Icons/star.png" fails on its "I". Both the writer and
// the reader apply this check.
bool IsValidAssetName(std::string_view name) {
    if (!IsSafeRelativePath(name)) return false;
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); });
}

// Compares by position, so both lists must be in name order. Lists of different length are
// unequal.
bool SameEntries(const std::vector<BundleEntry>& a, const std::vector<BundleEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BundleEntry& x, const BundleEntry& y) {
        return x.kind == y.kind && x.name == y.name && x.bytes == y.bytes;
    });
}

}  // namespace

// Sorts pointers, so the caller's order stays as it is and no asset bytes are copied.
std::string BundleContentHash(const std::vector<BundleEntry>& entries) {
    std::vector<const BundleEntry*> sorted;
    for (const auto& entry : entries) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    // Each entry adds "name\0kind\0size\0" and its bytes.
    Hash128Builder hash;
    for (const BundleEntry* entry : sorted) {
        // The zero bytes are added as characters, since a "\0" literal would append nothing. The
        // size marks where the bytes end, so an asset's content cannot pass for the header of the
        // next entry.
        hash.Add(entry->name + '\0' + std::string(AssetKindName(entry->kind)) + '\0' +
                 std::to_string(entry->bytes.size()) + '\0');
        hash.Add(entry->bytes);
    }
    return hash.Finish();
}

std::optional<BundleContents> MakeBundleContents(std::string_view bundleName,
                                                 std::vector<BundleEntry> entries) {
    // Sorting first puts equal names side by side, so comparing each entry with the one before
    // finds every duplicate.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!IsValidAssetName(entries[i].name)) {
            LogError("Bundle " + std::string(bundleName) + ": bad asset name \"" + entries[i].name + "\"");
            return std::nullopt;
        }
        if (i > 0 && entries[i].name == entries[i - 1].name) {
            LogError("Bundle " + std::string(bundleName) + ": two assets named " + entries[i].name);
            return std::nullopt;
        }
    }
    // Braced initializers run left to right, so the hash is taken before the entries are moved
    // away. Swapping the fields would hash an empty list.
    BundleContents contents{std::string(bundleName), BundleContentHash(entries), std::move(entries)};
    return contents;
}

std::optional<std::vector<uint8_t>> WriteBundle(std::string_view bundleName,
                                                std::vector<BundleEntry> entries) {
    auto contents = MakeBundleContents(bundleName, std::move(entries));
    if (!contents) return std::nullopt;
    return WriteBundle(*contents);
}

std::optional<std::vector<uint8_t>> WriteBundle(const BundleContents& contents) {
    const std::string& bundleName = contents.name;
    const std::vector<BundleEntry>& entries = contents.entries;
    // Made an array explicitly, so a bundle without assets writes [] and not null, which
    // ReadBundle would refuse.
    nlohmann::ordered_json assets = nlohmann::ordered_json::array();
    for (const auto& entry : entries)
        assets.push_back({{"name", entry.name}, {"kind", AssetKindName(entry.kind)}});
    // The ordered JSON type keeps the keys in this order, so the same contents give the same index
    // text.
    const std::string index = nlohmann::ordered_json{
        {"format", kFormatName},
        {"version", kFormatVersion},
        {"name", bundleName},
        {"hash", contents.hash},
        {"assets", assets}}.dump();

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) return std::nullopt;
    // A second reference, because zip_close gives up the archive's own one and the finished bytes
    // are read from this source afterwards.
    zip_source_keep(target);
    Archive archive(zip_open_from_source(target, ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(target);
        return std::nullopt;
    }
    auto add = [&](std::string_view name, const void* data, size_t size) {
        // The data is borrowed, not copied: libzip reads it during zip_close, so the index text
        // and the entries must live until then. Once zip_file_add succeeds the archive owns the
        // source; when it fails, the source must be freed here.
        zip_source_t* source = zip_source_buffer(archive.get(), data, size, 0);
        if (!source) return false;
        zip_int64_t index = zip_file_add(archive.get(), std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        // A fixed time keeps packing reproducible.
        zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), 315532800, 0);
        return true;
    };
    bool ok = add(kIndexEntry, index.data(), index.size());
    for (const auto& entry : entries) {
        ok = ok && add(std::string(kAssetPrefix) + entry.name, entry.bytes.data(), entry.bytes.size());
    }
    // When an add failed, zip_close is skipped and the archive is discarded on return. A failed
    // zip_close also leaves the archive open, so its error text can still be read.
    if (!ok || zip_close(archive.get()) != 0) {
        LogError("Bundle " + std::string(bundleName) + " cannot be written: " + zip_strerror(archive.get()));
        zip_source_free(target);
        return std::nullopt;
    }
    // The successful zip_close has already freed the archive; discarding it as well would free it
    // twice.
    archive.release();
    std::vector<uint8_t> bytes;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        // A failed tell gives a negative size, which becomes 0 instead of a huge unsigned number.
        bytes.resize(static_cast<size_t>(std::max<zip_int64_t>(size, 0)));
        zip_source_read(target, bytes.data(), bytes.size());
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

std::optional<BundleContents> ReadBundle(std::vector<uint8_t> bytes, std::string_view origin,
                                         const BundleContents* expected) {
    auto fail = [&](const std::string& reason) -> std::optional<BundleContents> {
        LogError("Refused bundle " + std::string(origin) + ": " + reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty file");
    zip_error_t error;
    zip_error_init(&error);
    // The archive reads straight from `bytes`, which outlives it because parameters are destroyed
    // after local variables.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return fail("cannot read");
    Archive archive(zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        return fail("not a readable archive (" + reason + ")");
    }
    auto readEntry = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size is checked before the buffer is allocated, as it comes from the archive and may
        // be damaged.
        if (zip_stat(archive.get(), name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > kMaxEntrySize) {
            return std::nullopt;
        }
        zip_file_t* file = zip_fopen(archive.get(), name.c_str(), 0);
        if (!file) return std::nullopt;
        std::vector<uint8_t> data(static_cast<size_t>(stat.size));
        zip_int64_t read = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
        // Reading one byte past the end makes libzip verify the entry's checksum.
        uint8_t extra;
        // The result must be 0, the clean end of the entry: 1 means more data than the stated
        // size, and a negative value means a read or checksum error.
        zip_int64_t tail = zip_fread(file, &extra, 1);
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(data.size()) || tail != 0) return std::nullopt;
        return data;
    };
    auto indexBytes = readEntry(std::string(kIndexEntry));
    if (!indexBytes) return fail("no readable index");
    JsonCheck indexCheck;
    auto index = ParseBounded(
        JsonKind::Table,
        std::string_view(reinterpret_cast<const char*>(indexBytes->data()), indexBytes->size()), &indexCheck);
    if (!indexCheck.ok()) return fail("index refused: " + indexCheck.reason);
    // The object test must come before the lookups by key. A missing key then yields null, which
    // fails its type test.
    if (index.is_discarded() || !index.is_object() || index.value("format", "") != kFormatName ||
        !index["name"].is_string() || !index["hash"].is_string() || !index["assets"].is_array()) {
        return fail("malformed index");
    }
    if (index.value("version", 0) != kFormatVersion) return fail("unsupported format version");
    BundleContents contents;
    contents.name = index["name"].get<std::string>();
    contents.hash = index["hash"].get<std::string>();
    std::set<std::string> seen;
    for (const auto& item : index["assets"]) {
        if (!item.is_object() || !item["name"].is_string() || !item["kind"].is_string())
            return fail("malformed asset entry");
        std::string name = item["name"].get<std::string>();
        auto kind = AssetKindFromName(item["kind"].get<std::string>());
        if (!IsValidAssetName(name) || !seen.insert(name).second)
            return fail("bad asset name \"" + name + "\"");
        if (!kind) return fail("unknown kind of asset " + name);
        auto data = readEntry(std::string(kAssetPrefix) + name);
        if (!data) return fail("asset " + name + " is missing or damaged");
        contents.entries.push_back({std::move(name), *kind, std::move(*data)});
    }
    // The index may list assets in another order, while SameEntries and the users of
    // BundleContents count on name order.
    std::sort(contents.entries.begin(), contents.entries.end(),
              [](auto& a, auto& b) { return a.name < b.name; });
    // The expected hash already belongs to the expected entries, so equal entries and an equal
    // hash string prove the content without hashing it again.
    if (expected) {
        if (contents.hash != expected->hash || !SameEntries(contents.entries, expected->entries))
            return fail("content is not the one expected");
    } else if (BundleContentHash(contents.entries) != contents.hash) {
        return fail("content does not match its hash");
    }
    return contents;
}

}  // namespace engine
