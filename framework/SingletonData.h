// A plain record kept in the key-value store as Base64 of its JSON, one entry per type.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"

namespace kestova {

// T derives from SingletonData<T>, names its entry with `static constexpr const char* kTypeName`,
// and has nlohmann to_json/from_json that leave absent members at their defaults.
template <class T>
class SingletonData {
public:
    static T& Get() {
        if (!instance_) {
            std::lock_guard guard(lock_);
            if (!instance_) {
                auto made = Read();
                if (!registered_) {
                    registered_ = true;
                    SingletonRegistry::Register([] {
                        instance_.reset();
                        registered_ = false;
                    });
                }
                instance_ = std::move(made);
            }
        }
        return *instance_;
    }

    static void Dispose() { instance_.reset(); }

    void FlushData() {
        PlayerPrefsHelper::SetString(T::kTypeName, nlohmann::json(static_cast<const T&>(*this)).dump());
        engine::LogInfo(std::string("Save Completed:") + T::kTypeName);
    }

private:
    static std::unique_ptr<T> Read() {
        const std::string key = T::kTypeName;
        const auto text = PlayerPrefsHelper::TryGetString(key);
        if (text && text->empty()) return std::make_unique<T>();
        if (text) {
            try {
                const auto j = engine::ParseBoundedOrThrow(engine::JsonKind::SavedGame, *text);
                if (j.is_object()) return std::make_unique<T>(j.template get<T>());
            } catch (const std::exception&) {
            }
        }
        KeepAside(key);
        return std::make_unique<T>();
    }

    // An unreadable entry is copied to a side key before defaults replace it, so a later
    // FlushData cannot destroy the only copy.
    static void KeepAside(const std::string& key) {
        try {
            const std::string side = PlayerPrefsHelper::KeepCopyAside(key, PlayerPrefsHelper::GetRaw(key));
            engine::LogError("Stored \"" + key + "\" cannot be read; kept it under \"" + side +
                             "\" and started with defaults");
        } catch (const std::exception& e) {
            engine::LogError("Stored \"" + key +
                             "\" cannot be read and could not be kept aside: " + e.what());
        }
    }

    inline static std::unique_ptr<T> instance_;
    inline static std::mutex lock_;
    inline static bool registered_ = false;
};

}  // namespace kestova
