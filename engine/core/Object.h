// Base of scene objects and components: instance identity and the liveness flag that handles read.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

namespace engine {

class World;

class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique within the world, increasing in creation order.
    int instanceId() const { return instanceId_; }
    // False from the moment the object is destroyed (not only once it is freed at the end of the frame).
    bool IsAlive() const { return alive_; }

    // Shared flag that outlives the object; handles keep it. Made at the first ask, as most pieces and
    // their parts never get a handle.
    std::shared_ptr<const bool> aliveToken() const {
        if (!token_) token_ = std::make_shared<bool>(alive_);
        return token_;
    }

protected:
    friend class World;
    void MarkDestroyed() {
        alive_ = false;
        if (token_) *token_ = false;
    }
    void SetInstanceId(int id) { instanceId_ = id; }

private:
    int instanceId_ = 0;
    bool alive_ = true;
    mutable std::shared_ptr<bool> token_;
};

// Weak reference to a GameObject or a component; reads as null once the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target), alive_(target ? target->aliveToken() : nullptr) {}
    Handle(T& target) : Handle(&target) {}
    template <class U>
    requires(std::convertible_to<U*, T*> && !std::same_as<U, T>) Handle(const Handle<U>& other)
        : ptr_(other.ptr_), alive_(other.alive_) {}

    T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { *this = Handle(); }

    template <class U>
    bool operator==(const Handle<U>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

template <class T>
Handle<T> MakeHandle(T* target) {
    return Handle<T>(target);
}

}  // namespace engine
