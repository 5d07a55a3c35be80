// The key-value wrapper: Base64 entries for persisted records, and the store the game uses.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/KeyValueStore.h"

namespace kestova {

class PlayerPrefsHelper {
public:
    // The game's store; an in-memory one until SetStore installs the real one.
    static KeyValueStore& Store();
    static void SetStore(std::unique_ptr<KeyValueStore> store);

    // Decoded entry; "" when absent, empty or not decodable.
    static std::string GetString(const std::string& key);
    // Stores Base64 of the value; no flush.
    static void SetString(const std::string& key, const std::string& value);

    // The raw entry and whether it decoded: nullopt when present but not Base64.
    static std::optional<std::string> TryGetString(const std::string& key);
    // A plain entry (no Base64) under the per-key lock.
    static std::string GetRaw(const std::string& key);
    static void SetRaw(const std::string& key, const std::string& value);
    // Copies unreadable text to a side key beside `key` (key.corrupt, key.corrupt.1, ...) and
    // flushes, reusing a side key that already holds the same text. Returns the side key.
    static std::string KeepCopyAside(const std::string& key, const std::string& text);
};

}  // namespace kestova
