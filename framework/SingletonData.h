// A plain record kept in the key-value store as Base64 of its JSON, one entry per type.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "framework/SingletonRegistry.h"

namespace kestova {

// T derives from SingletonData<T>, names its entry with `static constexpr const char* kTypeName`,
// and has nlohmann to_json/from_json that leave absent members at their defaults. The members that
// read and write JSON are in SingletonDataDefinitions.h, instantiated once next to T.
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

    void FlushData();

private:
    static std::unique_ptr<T> Read();
    // An unreadable entry is copied to a side key before defaults replace it, so a later
    // FlushData cannot destroy the only copy.
    static void KeepAside(const std::string& key);

    inline static std::unique_ptr<T> instance_;
    inline static std::mutex lock_;
    inline static bool registered_ = false;
};

}  // namespace kestova
