// Base of scene objects and components: instance identity and the liveness flag that handles read.
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

namespace engine {

class World;

// The liveness flag an object shares with its handles and listeners; the last one to let go frees it.
// Counted without atomics or a weak count: objects and whatever watches them live on the main thread,
// and a handle is copied wherever a piece is looked at.
class AliveToken {
public:
    AliveToken() = default;
    AliveToken(std::nullptr_t) {}
    AliveToken(const AliveToken& other) : flag_(other.flag_) {
        if (flag_) ++flag_->holders;
    }
    AliveToken(AliveToken&& other) noexcept : flag_(std::exchange(other.flag_, nullptr)) {}
    AliveToken& operator=(AliveToken other) noexcept {
        std::swap(flag_, other.flag_);
        return *this;
    }
    ~AliveToken() { Release(); }

    explicit operator bool() const { return flag_ != nullptr; }
    // Whether the object is still alive; only on a token that holds a flag.
    bool operator*() const { return flag_->alive; }

private:
    friend class Object;
    struct Flag {
        int holders;
        bool alive;
    };
    explicit AliveToken(bool alive) : flag_(new Flag{1, alive}) {}
    void Release() {
        if (flag_ && --flag_->holders == 0) Free(flag_);
    }
    // Out of line: the compiler cannot see that a copy sharing the flag keeps it, and warns of a use
    // after free wherever two die together.
    static void Free(Flag* flag);
    void SetDead() { flag_->alive = false; }
    Flag* flag_ = nullptr;
};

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
    AliveToken aliveToken() const {
        if (!token_) token_ = AliveToken(alive_);
        return token_;
    }

protected:
    friend class World;
    void MarkDestroyed() {
        alive_ = false;
        if (token_) token_.SetDead();
    }
    void SetInstanceId(int id) { instanceId_ = id; }

private:
    int instanceId_ = 0;
    bool alive_ = true;
    mutable AliveToken token_;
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
    AliveToken alive_;
};

template <class T>
Handle<T> MakeHandle(T* target) {
    return Handle<T>(target);
}

}  // namespace engine
