// The settings store the saved game and persisted singletons live in: text under text keys.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace kestova {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // "" for an absent key.
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Makes everything set so far durable; false when it could not.
    virtual bool Save() = 0;
    // Removes every entry; false when this store cannot.
    virtual bool DeleteAll() { return false; }
};

// Keeps entries in memory only; the default until the game installs its real store.
class MemoryKeyValueStore : public KeyValueStore {
public:
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    bool Save() override {
        ++saves_;
        return true;
    }
    int saves() const { return saves_; }

private:
    std::mutex lock_;
    std::map<std::string, std::string, std::less<>> entries_;
    int saves_ = 0;
};

}  // namespace kestova
