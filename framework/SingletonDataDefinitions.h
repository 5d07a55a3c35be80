// The members of SingletonData that read and write JSON, for the file that instantiates it for a record.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JoinText.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonData.h"

namespace kestova {

// Saves a record as JSON text under T::kTypeName and builds it again from there. FlushData writes
// the whole record, replacing the entry. Read returns defaults for an empty entry and the parsed
// record for a JSON object; in other cases it calls KeepAside before falling back to defaults.
template <class T>
void SingletonData<T>::FlushData() {
    PlayerPrefsHelper::SetString(T::kTypeName, nlohmann::json(static_cast<const T&>(*this)).dump());
    engine::LogInfo(engine::JoinText("Save Completed:", T::kTypeName));
}

template <class T>
std::unique_ptr<T> SingletonData<T>::Read() {
    const std::string key = T::kTypeName;
    const auto text = PlayerPrefsHelper::TryGetString(key);
    if (text && text->empty()) return std::make_unique<T>();
    if (text) {
        // A parse error, or a member of the wrong kind in from_json, is swallowed here and ends on
        // the same path as JSON that is not an object.
        try {
            const auto j = engine::ParseBoundedOrThrow(engine::JsonKind::SavedGame, *text);
            if (j.is_object()) return std::make_unique<T>(j.template get<T>());
        } catch (const std::exception&) {
        }
    }
    KeepAside(key);
    return std::make_unique<T>();
}

template <class T>
void SingletonData<T>::KeepAside(const std::string& key) {
    // A failed copy is only logged, so Read can still return a default record.
    try {
        const std::string side = PlayerPrefsHelper::KeepCopyAside(key, PlayerPrefsHelper::GetRaw(key));
        engine::LogError("Stored \"" + key + "\" cannot be read; kept it under \"" + side +
                         "\" and started with defaults");
    } catch (const std::exception& e) {
        engine::LogError("Stored \"" + key + "\" cannot be read and could not be kept aside: " + e.what());
    }
}

}  // namespace kestova
