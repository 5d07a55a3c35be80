/*
 * Owns the loaded bundles and completes asynchronous loads inside Poll. A request and its pending
 * entry share one state object, which Poll fills before marking it done. Bundles from every path
 * enter through Register, which keeps names unique.
 */
#include "engine/assets/AssetBundles.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::unique_ptr<AssetBundles>& InstanceSlot() {
    static std::unique_ptr<AssetBundles> instance;
    return instance;
}

}  // namespace

AssetBundles& AssetBundles::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<AssetBundles>();
    return *slot;
}

void AssetBundles::ResetForTests() {
    InstanceSlot().reset();
}

AssetBundle* AssetBundles::Register(std::unique_ptr<AssetBundle> bundle) {
    if (!bundle) return nullptr;
    // This destroys the old bundle, so raw pointers to it end here; the new one goes to the back
    // of the load order.
    if (AssetBundle* old = Find(bundle->name())) Unload(old, false);
    bundles_.push_back(std::move(bundle));
    return bundles_.back().get();
}

AssetLoadRequest AssetBundles::LoadAssetAsync(AssetBundle* bundle, std::string name) {
    AssetLoadRequest request;
    request.state_ = std::make_shared<AssetLoadRequest::State>();
    pendingAssets_.push_back({bundle, std::move(name), request.state_});
    return request;
}

void AssetBundles::Poll() {
    // Taken first so loads started by a finished request wait for the next frame.
    auto assets = std::move(pendingAssets_);
    pendingAssets_.clear();
    for (auto& load : assets) {
        // The stored pointer is compared as an address before it is used, because the bundle may
        // have been unloaded since the request; then the request ends done with no asset.
        bool loaded =
            std::any_of(bundles_.begin(), bundles_.end(), [&](auto& b) { return b.get() == load.bundle; });
        if (loaded) load.state->asset = load.bundle->LoadAny(load.name);
        load.state->done = true;
    }
    // In start order: a later load that finished first waits for the earlier ones.
    while (!pending_.empty()) {
        auto& front = pending_.front();
        // A zero wait asks without blocking the frame. If the first load is still reading and the
        // second is ready, both stay pending.
        if (front.work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
        PendingLoad load = std::move(front);
        pending_.erase(pending_.begin());
        // A failed read gives null, which Register passes on, so the request still finishes.
        load.state->bundle = Register(load.work.get());
        load.state->done = true;
    }
}

Subscription AssetBundles::AttachTo(World& world) {
    // The callback captures this set, so the subscription must end before the set is destroyed.
    return world.OnPhase(FramePhase::Input, [this] { Poll(); });
}

std::vector<AssetBundle*> AssetBundles::GetAllLoadedAssetBundles() const {
    std::vector<AssetBundle*> all;
    for (const auto& bundle : bundles_) all.push_back(bundle.get());
    return all;
}

AssetBundle* AssetBundles::Find(std::string_view name) const {
    for (const auto& bundle : bundles_) {
        if (bundle->name() == name) return bundle.get();
    }
    return nullptr;
}

bool AssetBundles::Unload(AssetBundle* bundle, bool unloadAllLoadedObjects) {
    auto it = std::find_if(bundles_.begin(), bundles_.end(), [&](auto& b) { return b.get() == bundle; });
    if (it == bundles_.end()) return false;
    (*it)->Unload(unloadAllLoadedObjects);
    bundles_.erase(it);
    return true;
}

void AssetBundles::UnloadAll(bool unloadAllLoadedObjects) {
    // Loads still pending are not cancelled; their bundles are registered by a later Poll.
    for (auto& bundle : bundles_) bundle->Unload(unloadAllLoadedObjects);
    bundles_.clear();
}

void AssetBundles::FreeUnusedAssets() {
    for (auto& bundle : bundles_) bundle->FreeUnused();
}

}  // namespace engine
