// The kinds of asset a bundle or the shipped folder can hold, each a small shared object.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/DecodedImage.h"

namespace engine {

class Template;

enum class AssetKind { Text, Json, Template, Texture, Sound, Font, Config, Manifest };

std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);
// By file extension: .txt .csv .bytes text; .json JSON; .prefab template; .png .jpg .jpeg texture;
// .wav .mp3 .ogg sound; .ttf .otf font; .asset configuration. Nothing for other files.
std::optional<AssetKind> AssetKindForPath(std::string_view path);

class Asset {
public:
    Asset(std::string name, AssetKind kind) : name_(std::move(name)), kind_(kind) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& name() const { return name_; }
    AssetKind kind() const { return kind_; }
    // False once its bundle was unloaded together with its loaded objects.
    bool IsAlive() const { return alive_; }
    void Release();

protected:
    virtual void DropContent() {}

private:
    std::string name_;
    AssetKind kind_;
    bool alive_ = true;
};

class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::vector<uint8_t> bytes, AssetKind kind = AssetKind::Text)
        : Asset(std::move(name), kind), bytes_(std::move(bytes)) {}
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

protected:
    void DropContent() override { bytes_.clear(); }

private:
    std::vector<uint8_t> bytes_;
};

// A JSON file; also readable as text. Member order is kept.
class JsonAsset : public TextAsset {
public:
    JsonAsset(std::string name, std::vector<uint8_t> bytes, nlohmann::ordered_json document);
    ~JsonAsset() override;
    const nlohmann::ordered_json& document() const { return *document_; }

private:
    std::unique_ptr<nlohmann::ordered_json> document_;
};

// An object template: the JSON object tree, and the template built from it on first use.
class TemplateAsset : public Asset {
public:
    TemplateAsset(std::string name, nlohmann::json document);
    ~TemplateAsset() override;
    const nlohmann::json& document() const { return *document_; }
    // Null (logged by the template reader) when the tree names unknown components or is malformed.
    std::shared_ptr<const Template> GetTemplate(
        const ComponentRegistry& registry = ComponentRegistry::Default());

protected:
    void DropContent() override;

private:
    std::unique_ptr<nlohmann::json> document_;
    std::shared_ptr<const Template> built_;
    bool tried_ = false;
};

// A picture; every texture is also a sprite covering it whole with its pivot in the centre.
class TextureAsset : public Asset {
public:
    TextureAsset(std::string name, DecodedImage image)
        : Asset(std::move(name), AssetKind::Texture), image_(std::move(image)) {}
    const DecodedImage& image() const { return image_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }

protected:
    void DropContent() override { image_ = {}; }

private:
    DecodedImage image_;
};
using SpriteAsset = TextureAsset;

// Encoded audio (the extension names the format); the audio back-end decodes it.
class SoundAsset : public Asset {
public:
    SoundAsset(std::string name, std::string format, std::vector<uint8_t> bytes)
        : Asset(std::move(name), AssetKind::Sound), format_(std::move(format)), bytes_(std::move(bytes)) {}
    const std::string& format() const { return format_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

protected:
    void DropContent() override { bytes_.clear(); }

private:
    std::string format_;
    std::vector<uint8_t> bytes_;
};

class FontAsset : public Asset {
public:
    FontAsset(std::string name, std::vector<uint8_t> bytes)
        : Asset(std::move(name), AssetKind::Font), bytes_(std::move(bytes)) {}
    const std::vector<uint8_t>& bytes() const { return bytes_; }

protected:
    void DropContent() override { bytes_.clear(); }

private:
    std::vector<uint8_t> bytes_;
};

// A configuration asset ("<Type>.asset"): JSON data that stays one live, mutable object while its bundle
// is loaded, so every lookup sees the same values.
class ConfigAsset : public Asset {
public:
    ConfigAsset(std::string name, nlohmann::ordered_json data);
    ~ConfigAsset() override;
    const nlohmann::ordered_json& data() const { return *data_; }
    nlohmann::ordered_json& mutableData() { return *data_; }

protected:
    void DropContent() override;

private:
    std::unique_ptr<nlohmann::ordered_json> data_;
};

struct BundleManifestEntry {
    std::string name;
    std::string hash;  // 32 lower-case hexadecimal digits
};

// The manifest of a bundle set: every bundle name with its content hash, in name order.
class BundleManifest : public Asset {
public:
    using Entry = BundleManifestEntry;
    BundleManifest(std::string name, std::vector<Entry> entries)
        : Asset(std::move(name), AssetKind::Manifest), entries_(std::move(entries)) {}
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> GetAllAssetBundles() const;
    // "" for a bundle the manifest does not list.
    std::string GetAssetBundleHash(std::string_view bundleName) const;

    static nlohmann::ordered_json ToJson(const std::vector<Entry>& entries);

private:
    std::vector<Entry> entries_;
};

// Builds the asset of `kind` from file bytes; nothing (and a logged error naming `name`) when they do not
// parse.
std::shared_ptr<Asset> MakeAsset(AssetKind kind, const std::string& name, std::vector<uint8_t> bytes);

}  // namespace engine
