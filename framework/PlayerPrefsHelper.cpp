/*
 * Reads and writes entries of one shared, replaceable store, either as Base64 or as plain text.
 * The string and raw accessors hold a lock chosen by key during the store call, so different keys
 * do not wait for each other there.
 */
#include "framework/PlayerPrefsHelper.h"

#include <map>
#include <mutex>

#include "framework/SingletonClass.h"
#include "framework/StringExtension.h"

namespace kestova {

namespace {

struct StoreHolder {
    std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryKeyValueStore>();
};

// One mutex per key text, so two operations on one key never interleave.
std::mutex& LockFor(const std::string& key) {
    // Guards only the table. Entries are never erased, so the returned mutex stays valid after
    // this lock is released.
    static std::mutex tableLock;
    static std::map<std::string, std::unique_ptr<std::mutex>, std::less<>> table;
    std::lock_guard guard(tableLock);
    auto& slot = table[key];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

}  // namespace

KeyValueStore& PlayerPrefsHelper::Store() {
    return *SingletonClass<StoreHolder>::Get().store;
}

void PlayerPrefsHelper::SetStore(std::unique_ptr<KeyValueStore> store) {
    // Destroys the earlier store without copying its entries, so references from Store() must not
    // outlive this call. The new store must not be null, as Store() dereferences it.
    SingletonClass<StoreHolder>::Get().store = std::move(store);
}

std::optional<std::string> PlayerPrefsHelper::TryGetString(const std::string& key) {
    std::lock_guard guard(LockFor(key));
    const std::string raw = Store().GetString(key);
    // An absent entry gives "", which leaves nullopt to mean undecodable text.
    if (raw.empty()) return std::string();
    return StringExtension::FromBase64(raw);
}

std::string PlayerPrefsHelper::GetString(const std::string& key) {
    try {
        // TryGetString takes the key's lock; taking it here too would lock a non-recursive mutex
        // twice.
        return TryGetString(key).value_or(std::string());
    } catch (const std::exception&) {
        return std::string();
    }
}

void PlayerPrefsHelper::SetString(const std::string& key, const std::string& value) {
    std::lock_guard guard(LockFor(key));
    Store().SetString(key, StringExtension::TOBase64(value));
}

std::string PlayerPrefsHelper::GetRaw(const std::string& key) {
    std::lock_guard guard(LockFor(key));
    return Store().GetString(key);
}

void PlayerPrefsHelper::SetRaw(const std::string& key, const std::string& value) {
    std::lock_guard guard(LockFor(key));
    Store().SetString(key, value);
}

std::string PlayerPrefsHelper::KeepCopyAside(const std::string& key, const std::string& text) {
    KeyValueStore& store = Store();
    std::string side = key + ".corrupt";
    // If "k.corrupt" holds other text, "k.corrupt.1" is tried next.
    for (int n = 1; store.HasKey(side) && store.GetString(side) != text; ++n)
        side = key + ".corrupt." + std::to_string(n);
    if (!store.HasKey(side)) {
        store.SetString(side, text);
        store.Save();
    }
    return side;
}

}  // namespace kestova
