// The game's key-value store on the platform's durable SQLite settings file.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/KeyValueStore.h"
#include "framework/KeyValueStore.h"

namespace kestova {

// Owns the engine store and forwards the game's interface to it, adding no caching or locking of
// its own.
class PlatformKeyValueStore : public KeyValueStore {
public:
    explicit PlatformKeyValueStore(std::filesystem::path file)
        : store_(std::make_unique<engine::KeyValueStore>(std::move(file))) {}

    std::string GetString(const std::string& key) override { return store_->GetString(key); }
    void SetString(const std::string& key, const std::string& value) override {
        store_->SetString(key, value);
    }
    bool HasKey(const std::string& key) override { return store_->HasKey(key); }
    void DeleteKey(const std::string& key) override { store_->DeleteKey(key); }
    // The interface wants a result, so this reports true once the engine call returns; Save
    // instead passes on what Flush reports.
    bool DeleteAll() override {
        store_->DeleteAll();
        return true;
    }
    bool Save() override { return store_->Flush(); }

    // The reference is valid only while this object lives.
    engine::KeyValueStore& platform() { return *store_; }

private:
    std::unique_ptr<engine::KeyValueStore> store_;
};

}  // namespace kestova
