/*
 * Turns raw file bytes into typed assets and maps asset kinds to names and file extensions.
 * MakeAsset is the way in: JSON-based kinds are parsed and checked, pictures are decoded, and
 * text, sound and font bytes are kept as they come. Input that is refused gives null, which
 * callers treat as a missing asset. Releasing an asset empties it in place, so those who share it
 * keep a valid object without its main content.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace engine {
namespace {

// Read in both directions, so a new kind needs a row here; without one its name is "unknown" and
// it cannot be found by name.
constexpr std::array<std::pair<AssetKind, std::string_view>, 8> kKindNames = {{
    {AssetKind::Text, "text"},
    {AssetKind::Json, "json"},
    {AssetKind::Template, "template"},
    {AssetKind::Texture, "texture"},
    {AssetKind::Sound, "sound"},
    {AssetKind::Font, "font"},
    {AssetKind::Config, "config"},
    {AssetKind::Manifest, "manifest"},
}};

std::string LowerExtension(std::string_view path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension, while
    // "ui/Icon.PNG" gives "png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The view borrows the vector's memory, so it must not outlive the bytes or be used after they are
// moved.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Returns an optional so that a refused file differs from a valid one whose whole content is the
// JSON value null.
std::optional<nlohmann::ordered_json> ParseJson(JsonKind kind, const std::string& name,
                                                const std::vector<uint8_t>& bytes) {
    JsonCheck check;
    auto document = ParseBoundedOrdered(kind, AsText(bytes), &check);
    if (!check.ok()) {
        LogError("Asset " + name + " is refused: " + check.reason);
        return std::nullopt;
    }
    return document;
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) return name;
    }
    return "unknown";
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
    for (const auto& [kind, n] : kKindNames) {
        if (n == name) return kind;
    }
    return std::nullopt;
}

// No extension leads to Manifest, so that kind has to be given explicitly.
std::optional<AssetKind> AssetKindForPath(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == "txt" || extension == "csv" || extension == "bytes") return AssetKind::Text;
    if (extension == "json") return AssetKind::Json;
    if (extension == "prefab") return AssetKind::Template;
    if (extension == "png" || extension == "jpg" || extension == "jpeg") return AssetKind::Texture;
    if (extension == "wav" || extension == "mp3" || extension == "ogg") return AssetKind::Sound;
    if (extension == "ttf" || extension == "otf") return AssetKind::Font;
    if (extension == "asset") return AssetKind::Config;
    return std::nullopt;
}

// Holders keep the object itself; DropContent is virtual, so each kind decides what it empties.
void Asset::Release() {
    alive_ = false;
    DropContent();
}

JsonAsset::JsonAsset(std::string name, std::vector<uint8_t> bytes, nlohmann::ordered_json document)
    : TextAsset(std::move(name), std::move(bytes), AssetKind::Json),
      document_(std::make_unique<nlohmann::ordered_json>(std::move(document))) {}

// Defined here because the header only forward-declares the JSON type, and deleting through the
// unique_ptr needs the complete type. The other two destructors follow the same rule.
JsonAsset::~JsonAsset() = default;

TemplateAsset::TemplateAsset(std::string name, nlohmann::json document)
    : Asset(std::move(name), AssetKind::Template),
      document_(std::make_unique<nlohmann::json>(std::move(document))) {}

TemplateAsset::~TemplateAsset() = default;

void TemplateAsset::DropContent() {
    *document_ = nullptr;
    // Gives up this asset's share alone; a template already handed out lives on with its holder.
    built_.reset();
}

ConfigAsset::ConfigAsset(std::string name, nlohmann::ordered_json data)
    : Asset(std::move(name), AssetKind::Config),
      data_(std::make_unique<nlohmann::ordered_json>(std::move(data))) {}

ConfigAsset::~ConfigAsset() = default;

// The value becomes JSON null but the pointer stays set, so data() can still be dereferenced after
// a release.
void ConfigAsset::DropContent() {
    *data_ = nullptr;
}

std::shared_ptr<const Template> TemplateAsset::GetTemplate(const ComponentRegistry& registry) {
    // One attempt is made and its result kept, even a failure, so a bad template is not rebuilt on
    // each call. The registry therefore matters on the first call alone; a different one passed
    // later has no effect. An asset released before its first use gives null.
    if (!tried_ && IsAlive()) {
        tried_ = true;
        if (auto built = Template::FromJson(*document_, name(), registry)) {
            built_ = std::make_shared<const Template>(std::move(*built));
        }
    }
    return built_;
}

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& entry : entries_) names.push_back(entry.name);
    return names;
}

std::string BundleManifest::GetAssetBundleHash(std::string_view bundleName) const {
    for (const auto& entry : entries_) {
        if (entry.name == bundleName) return entry.hash;
    }
    return "";
}

// Writes the shape the Manifest case of MakeAsset reads back, such as
// {"bundles":[{"name":"a","hash":"b"}]}, with entries in the order given.
nlohmann::ordered_json BundleManifest::ToJson(const std::vector<Entry>& entries) {
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (const auto& entry : entries) bundles.push_back({{"name", entry.name}, {"hash", entry.hash}});
    return {{"bundles", bundles}};
}

std::shared_ptr<Asset> MakeAsset(AssetKind kind, const std::string& name, std::vector<uint8_t> bytes) {
    switch (kind) {
        case AssetKind::Text:
            return std::make_shared<TextAsset>(name, std::move(bytes));
        case AssetKind::Json: {
            // Parsing comes first because the bytes are then moved into the asset, which keeps
            // both forms.
            auto document = ParseJson(JsonKind::Table, name, bytes);
            if (!document) return nullptr;
            return std::make_shared<JsonAsset>(name, std::move(bytes), std::move(*document));
        }
        case AssetKind::Template: {
            JsonCheck check;
            // Uses the unordered JSON type, so unlike the Json and Config kinds a template does
            // not keep its member order.
            auto document = ParseBounded(JsonKind::Template, AsText(bytes), &check);
            if (!check.ok()) {
                LogError("Template " + name + " is refused: " + check.reason);
                return nullptr;
            }
            // Just the root is checked here; the tree below it is examined when GetTemplate first
            // builds it.
            if (!document.is_object()) {
                LogError("Template " + name + " is not a JSON object");
                return nullptr;
            }
            return std::make_shared<TemplateAsset>(name, std::move(document));
        }
        case AssetKind::Texture: {
            auto image = DecodeImage(bytes, name);
            if (!image) return nullptr;
            return std::make_shared<TextureAsset>(name, std::move(*image));
        }
        case AssetKind::Sound:
            // The format is the lower-case extension of the name, so "click.OGG" gives "ogg". The
            // audio is not decoded here, so damaged sound data still yields an asset.
            return std::make_shared<SoundAsset>(name, LowerExtension(name), std::move(bytes));
        case AssetKind::Font:
            return std::make_shared<FontAsset>(name, std::move(bytes));
        case AssetKind::Config: {
            auto document = ParseJson(JsonKind::Configuration, name, bytes);
            if (!document) return nullptr;
            return std::make_shared<ConfigAsset>(name, std::move(*document));
        }
        case AssetKind::Manifest: {
            auto document = ParseJson(JsonKind::Table, name, bytes);
            // The object test must come before the lookup, since indexing an array or a number by
            // key throws. On an object a missing key is inserted as null, which then fails the
            // array test.
            if (!document || !document->is_object() || !(*document)["bundles"].is_array()) {
                LogError("Manifest " + name + " has no bundle list");
                return nullptr;
            }
            std::vector<BundleManifest::Entry> entries;
            for (const auto& item : (*document)["bundles"]) {
                // The same order of tests applies to each entry, and one malformed entry refuses
                // the whole manifest instead of leaving a partial list.
                if (!item.is_object() || !item["name"].is_string() || !item["hash"].is_string()) {
                    LogError("Manifest " + name + " has a malformed entry");
                    return nullptr;
                }
                entries.push_back({item["name"].get<std::string>(), item["hash"].get<std::string>()});
            }
            return std::make_shared<BundleManifest>(name, std::move(entries));
        }
    }
    // Reached just for a value outside the enum, as each listed kind returns in its own case.
    return nullptr;
}

}  // namespace engine
