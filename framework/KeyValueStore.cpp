/*
 * An in-memory map of text entries, where each method here holds the lock for its whole body.
 */
#include "framework/KeyValueStore.h"

namespace kestova {

std::string MemoryKeyValueStore::GetString(const std::string& key) {
    std::lock_guard guard(lock_);
    auto it = entries_.find(key);
    // The copy is made while the lock is held, so the caller never refers into the map.
    return it == entries_.end() ? std::string() : it->second;
}

void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard guard(lock_);
    entries_[key] = value;
}

bool MemoryKeyValueStore::HasKey(const std::string& key) {
    std::lock_guard guard(lock_);
    return entries_.count(key) > 0;
}

void MemoryKeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard guard(lock_);
    entries_.erase(key);
}

// Reports true, unlike the base class, because this store can clear itself.
bool MemoryKeyValueStore::DeleteAll() {
    std::lock_guard guard(lock_);
    entries_.clear();
    return true;
}

}  // namespace kestova
