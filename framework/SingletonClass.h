// A plain object created on first use and shared for the whole run.
#pragma once

#include <memory>
#include <mutex>

#include "framework/SingletonRegistry.h"

namespace kestova {

template <class T>
class SingletonClass {
public:
    static T& Get() {
        if (!instance_) {
            std::lock_guard guard(lock_);
            if (!instance_) {
                // Construct first, publish after, so a constructor that fails leaves nothing behind.
                auto made = std::make_unique<T>();
                if (!registered_) {
                    registered_ = true;
                    SingletonRegistry::Register([] { Forget(); });
                }
                instance_ = std::move(made);
            }
        }
        return *instance_;
    }

    static bool Exists() { return instance_ != nullptr; }

    static void Dispose() { instance_.reset(); }

private:
    static void Forget() {
        instance_.reset();
        registered_ = false;
    }

    inline static std::unique_ptr<T> instance_;
    inline static std::mutex lock_;
    inline static bool registered_ = false;
};

}  // namespace kestova
