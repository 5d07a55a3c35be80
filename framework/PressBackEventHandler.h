// A back-key handler that can be found again: it knows the object and the operation it calls.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Object.h"

namespace kestova {

class PressBackEventHandler {
public:
    PressBackEventHandler() = default;

    // A member operation on an object; two handlers binding the same operation on the same
    // object are the same handler.
    template <class T>
    static PressBackEventHandler Bind(T* object, bool (T::*method)()) {
        PressBackEventHandler h;
        h.owner_ = object;
        h.ownerType_ = std::type_index(typeid(T));
        static_assert(sizeof(method) <= sizeof(h.method_));
        std::memcpy(h.method_.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            // A component that forgot to remove itself is skipped rather than called after its death.
            h.call_ = [object, method, alive = object->aliveToken()] {
                return *alive && (object->*method)();
            };
        } else {
            h.call_ = [object, method] { return (object->*method)(); };
        }
        return h;
    }

    // A free callable; `key` names it so the same registration can be removed later.
    static PressBackEventHandler FromFunction(const void* key, std::function<bool()> fn) {
        PressBackEventHandler h;
        h.owner_ = key;
        h.call_ = std::move(fn);
        return h;
    }

    bool operator()() const { return call_ ? call_() : false; }
    explicit operator bool() const { return bool(call_); }

    bool SameAs(const PressBackEventHandler& other) const {
        return owner_ == other.owner_ && ownerType_ == other.ownerType_ && method_ == other.method_;
    }

private:
    const void* owner_ = nullptr;
    std::type_index ownerType_ = std::type_index(typeid(void));
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::function<bool()> call_;
};

struct PressBackData {
    PressBackEventHandler handler;
    int order = 0;
};

}  // namespace kestova
