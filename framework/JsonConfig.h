// Base of the JSON records: read from text assets, or from device files holding Base64 of their JSON.
#pragma once

#include <optional>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "framework/ConfigMapper.h"
#include "framework/FileHelper.h"
#include "framework/LoaderHelper.h"
#include "framework/PlatformHelper.h"
#include "framework/StringExtension.h"
#include "framework/TypeName.h"

namespace kestova {

template <class T>
class JsonConfig {
public:
    // Nothing when there is no such text asset; defaults (logged) when its text is not a JSON object.
    static std::optional<T> Get(const std::string& fileName) {
        auto text = LoaderHelper::Get().GetAsset<engine::TextAsset>(fileName);
        if (!text) return std::nullopt;
        return FromText(text->text(), fileName);
    }
    static std::optional<T> GetDefault() { return Get(ShortTypeName<T>() + ".json"); }
    static std::optional<T> GetPlatformDefault() {
        return Get(PlatformHelper::GetRootPath() + "/" + ShortTypeName<T>() + ".json");
    }

    // The device file, else (when it is missing or empty) the text asset of the same name; nothing when
    // the file holds anything but Base64 of a JSON object.
    static std::optional<T> GetPersistent(const std::string& fileName) {
        std::string stored;
        try {
            stored = FileHelper::ReadText(PersistentFile(fileName));
        } catch (const std::exception& error) {
            engine::LogError(fileName + ": cannot be read: " + error.what());
            return std::nullopt;
        }
        if (stored.empty()) return Get(fileName);
        auto decoded = StringExtension::FromBase64(stored);
        if (!decoded) {
            engine::LogError(fileName + ": the stored copy is not Base64");
            return std::nullopt;
        }
        auto record = TryConfigFromText<T>(*decoded, fileName);
        if (!record) engine::LogError(fileName + ": the stored copy is not a JSON object");
        return record;
    }

    // Defaults (logged with `source`) for text that is not a JSON object.
    static T FromText(const std::string& text, const std::string& source) {
        return ConfigFromText<T>(text, source);
    }

    std::string ToJsonText() const { return ConfigWriter::ToJson(Self()).dump(); }

    // Replaces the device file with Base64 of the record's JSON; false (logged) when it cannot be written.
    bool Save(const std::string& fileName) const {
        try {
            FileHelper::SaveText(PersistentFile(fileName), StringExtension::TOBase64(ToJsonText()));
            return true;
        } catch (const std::exception& error) {
            engine::LogError(fileName + ": cannot be saved: " + error.what());
            return false;
        }
    }

    T Clone() const { return FromText(ToJsonText(), ShortTypeName<T>()); }

private:
    T& Self() const { return const_cast<T&>(static_cast<const T&>(*this)); }
    static std::string PersistentFile(const std::string& fileName) {
        auto path = engine::Folders::Instance().InPersistentData(fileName);
        if (!path) throw std::runtime_error("the name leaves the data folder");
        return path->string();
    }
};

}  // namespace kestova
