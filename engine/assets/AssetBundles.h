// The set of loaded bundles, in load order, with at most one bundle per name; asynchronous loads
// finish on the main thread inside Poll, once per frame.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Event.h"

namespace engine {

class World;

// What an asynchronous bundle load hands back; a routine can co_await it.
class BundleLoadRequest {
public:
    bool IsDone() const { return state_ && state_->done; }
    // The loaded bundle once done; null when the file was missing or not a bundle.
    AssetBundle* bundle() const { return state_ ? state_->bundle : nullptr; }

private:
    friend class AssetBundles;
    struct State {
        bool done = false;
        AssetBundle* bundle = nullptr;
    };
    std::shared_ptr<State> state_;
};

// What an asynchronous asset load hands back; a routine can co_await it.
class AssetLoadRequest {
public:
    bool IsDone() const { return state_ && state_->done; }
    // The asset once done; null when the bundle had no such asset of that type or was unloaded meanwhile.
    template <typename T>
    std::shared_ptr<T> asset() const {
        return state_ ? std::dynamic_pointer_cast<T>(state_->asset) : nullptr;
    }

private:
    friend class AssetBundles;
    struct State {
        bool done = false;
        std::shared_ptr<Asset> asset;
    };
    std::shared_ptr<State> state_;
};

class AssetBundles {
public:
    static AssetBundles& Instance();
    static void ResetForTests();

    AssetBundles() = default;
    AssetBundles(const AssetBundles&) = delete;
    AssetBundles& operator=(const AssetBundles&) = delete;

    // A bundle whose name is already loaded replaces it; the old one is unloaded keeping its objects.
    // Register takes one read elsewhere (none: nothing).
    AssetBundle* Register(std::unique_ptr<AssetBundle> bundle);
    AssetBundle* LoadFromFile(const std::filesystem::path& file);
    AssetBundle* LoadFromMemory(std::vector<uint8_t> bytes, std::string_view origin = "from memory");
    // `relative` comes from outside (a bundle name): it must stay inside `folder`.
    AssetBundle* LoadFromFolder(const std::filesystem::path& folder, std::string_view relative);
    // Reads and checks the file on a worker thread; registers the bundle in a later Poll.
    BundleLoadRequest LoadFromFileAsync(const std::filesystem::path& file);
    BundleLoadRequest LoadFromMemoryAsync(std::vector<uint8_t> bytes, std::string origin = "from memory");

    // Loads the asset in the next Poll, as a later frame would.
    AssetLoadRequest LoadAssetAsync(AssetBundle* bundle, std::string name);

    // Finishes the asynchronous loads whose work is done, in the order they were started.
    void Poll();
    // Polls in the world's input phase; ends with the subscription.
    [[nodiscard]] Subscription AttachTo(World& world);

    std::vector<AssetBundle*> GetAllLoadedAssetBundles() const;
    AssetBundle* Find(std::string_view name) const;
    bool Unload(AssetBundle* bundle, bool unloadAllLoadedObjects);
    void UnloadAll(bool unloadAllLoadedObjects);
    void FreeUnusedAssets();

private:
    struct PendingLoad {
        std::future<std::unique_ptr<AssetBundle>> work;
        std::shared_ptr<BundleLoadRequest::State> state;
    };
    BundleLoadRequest StartAsync(std::function<std::unique_ptr<AssetBundle>()> work);

    std::vector<std::unique_ptr<AssetBundle>> bundles_;
    struct PendingAsset {
        AssetBundle* bundle;
        std::string name;
        std::shared_ptr<AssetLoadRequest::State> state;
    };
    std::vector<PendingLoad> pending_;
    std::vector<PendingAsset> pendingAssets_;
};

}  // namespace engine
