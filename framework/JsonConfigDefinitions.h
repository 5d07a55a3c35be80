// The members of JsonConfig, for the files that instantiate it for a record type.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "framework/ConfigMapper.h"
#include "framework/FileHelper.h"
#include "framework/JsonConfig.h"
#include "framework/LoaderHelper.h"
#include "framework/PlatformHelper.h"
#include "framework/StringExtension.h"
#include "framework/TypeName.h"

namespace kestova {

template <class T>
std::optional<T> JsonConfig<T>::Get(const std::string& fileName) {
    auto text = LoaderHelper::Get().GetAsset<engine::TextAsset>(fileName);
    if (!text) return std::nullopt;
    return FromText(text->text(), fileName);
}

template <class T>
std::optional<T> JsonConfig<T>::GetDefault() {
    return Get(ShortTypeName<T>() + ".json");
}

// Looks for the type's own name inside the platform's root folder, so each platform can ship a
// different default.
template <class T>
std::optional<T> JsonConfig<T>::GetPlatformDefault() {
    return Get(PlatformHelper::GetRootPath() + "/" + ShortTypeName<T>() + ".json");
}

template <class T>
std::optional<T> JsonConfig<T>::GetPersistent(const std::string& fileName) {
    std::string stored;
    // Covers PersistentFile as well as the read, since a name that leaves the data folder throws
    // there.
    try {
        stored = FileHelper::ReadText(PersistentFile(fileName));
    } catch (const std::exception& error) {
        engine::LogError(fileName + ": cannot be read: " + error.what());
        return std::nullopt;
    }
    // Only an absent or empty copy falls back to the shipped asset. A damaged one gives nothing,
    // so the caller can tell it from a fresh start.
    if (stored.empty()) return Get(fileName);
    auto decoded = StringExtension::FromBase64(stored);
    if (!decoded) {
        engine::LogError(fileName + ": the stored copy is not Base64");
        return std::nullopt;
    }
    // The Try form reports bad text as an empty result, whereas FromText would hide it behind a
    // default record.
    auto record = TryConfigFromText<T>(*decoded, fileName);
    if (!record) engine::LogError(fileName + ": the stored copy is not a JSON object");
    return record;
}

template <class T>
T JsonConfig<T>::FromText(const std::string& text, const std::string& source) {
    return ConfigFromText<T>(text, source);
}

// Self() casts const away because the records' Map is not a const method; writing only reads the
// fields.
template <class T>
std::string JsonConfig<T>::ToJsonText() const {
    return ConfigWriter::ToJson(Self()).dump();
}

template <class T>
bool JsonConfig<T>::Save(const std::string& fileName) const {
    try {
        // Encoded as Base64 because GetPersistent decodes it before parsing; both sides must
        // change together.
        FileHelper::SaveText(PersistentFile(fileName), StringExtension::TOBase64(ToJsonText()));
        return true;
    } catch (const std::exception& error) {
        engine::LogError(fileName + ": cannot be saved: " + error.what());
        return false;
    }
}

// Copies by writing JSON and reading it back, so a member that is not mapped comes back with its
// default value.
template <class T>
T JsonConfig<T>::Clone() const {
    return FromText(ToJsonText(), ShortTypeName<T>());
}

template <class T>
std::string JsonConfig<T>::PersistentFile(const std::string& fileName) {
    auto path = engine::Folders::Instance().InPersistentData(fileName);
    // Thrown rather than returned, so Save and GetPersistent handle it in the same catch as a file
    // error.
    if (!path) throw std::runtime_error("the name leaves the data folder");
    return path->string();
}

}  // namespace kestova
