// The scene: owns every object, runs the frame in its fixed order, holds time, clocks and random sources.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

// Where other engine modules plug into the frame.
enum class FramePhase { Input, Tweens, Draw };

struct WorldOptions {
    uint64_t seed = 0;
    std::unique_ptr<Clock> clock;  // a SystemClock when empty
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The one live world: set by the constructor, cleared by the destructor.
    static World* Current();

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Handles read null at once; hooks run and memory is freed at the end of the frame.
    void Destroy(GameObject& object);
    // After `delaySeconds` of scaled time, counted like a routine's wait.
    void Destroy(GameObject& object, float delaySeconds);
    void Destroy(Component& component);

    // Live components of T in creation order; by default only on objects active in the hierarchy.
    // Looks only at the concrete types that are a T, so asking every frame stays cheap.
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        Component* best = nullptr;
        for (const std::vector<Component*>* bucket : BucketsOf<T>()) {
            for (Component* c : *bucket) {
                if (best && c->instanceId() > best->instanceId()) break;
                if (Findable(*c, includeInactive)) {
                    best = c;
                    break;
                }
            }
        }
        return best ? dynamic_cast<T*>(best) : nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        size_t buckets = 0;
        for (const std::vector<Component*>* bucket : BucketsOf<T>()) {
            if (bucket->empty()) continue;
            ++buckets;
            for (Component* c : *bucket)
                if (Findable(*c, includeInactive)) out.push_back(dynamic_cast<T*>(c));
        }
        if (buckets > 1)
            std::sort(out.begin(), out.end(), [](T* a, T* b) { return a->instanceId() < b->instanceId(); });
        return out;
    }
    // Whether a live component of exactly the type T exists; one look-up, so it may be asked every frame.
    template <class T>
    bool AnyLiveOfType() const {
        const Bucket* bucket = FindBucket(typeid(T));
        return bucket &&
               std::any_of(bucket->begin(), bucket->end(), [](const Component* c) { return c->IsAlive(); });
    }
    // `c` as a T, or null. The world keeps the answer for each concrete type, so a component whose
    // object has no kept lookups yet (a new one) is cast without walking its type's hierarchy again.
    template <class T>
    T* PartOf(Component& c) const {
        return static_cast<T*>(
            CastOf(c, typeid(T), [](Component* part) -> void* { return dynamic_cast<T*>(part); }));
    }
    // First live, active object of that name in creation order.
    GameObject* FindByName(std::string_view name) const;
    // Live root objects in sibling order.
    std::vector<GameObject*> roots() const;
    // An inactive holder outside the scene, for a tree that must not wake until it is complete (template
    // copies); the builder moves what it built out of it.
    Transform& staging();
    size_t objectCount() const;

    // One frame; see engine/README.md for the order.
    void Step(float unscaledDelta);
    bool inFrame() const { return inFrame_; }

    const Time& time() const { return time_; }
    void SetTimeScale(float scale);

    // Decides play: every draw that can change a game comes from here.
    Random& random() { return random_; }
    // Shakes, particles and other looks; never read it for play.
    Random& visualRandom() { return visualRandom_; }
    uint64_t seed() const { return seed_; }
    Clock& clock() { return *clock_; }
    const Clock& clock() const { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock);
    ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }

    RoutineScheduler& routines() { return routines_; }

    [[nodiscard]] Subscription OnPhase(FramePhase phase, std::function<void()> fn);

    // Application lifecycle, raised from the window's events or by tests.
    Event<> onStart;
    Event<bool> onPause;  // true when going to the background
    Event<bool> onFocus;  // true when focus comes back
    Event<> onQuit;
    void RaiseStart();
    void RaisePause(bool paused);
    void RaiseFocus(bool focused);
    void RaiseQuit();
    bool quitRequested() const { return quitRequested_; }
    // Focus lost, pause, time away passes (manual clock and real time), resume, focus back.
    void SimulateBackground(TimeSpan away);

    int NextInstanceId() { return ++lastInstanceId_; }

    // A count of changes to what lives in the world and to the marks game rules read, so that a check
    // whose inputs have not changed may keep its last answer. Components added and objects destroyed
    // count on their own; game code notes its own marks.
    void NoteChange() {
        ++changes_;
        ++ruleChanges_;
    }
    // A mark that leaves on its own once `seconds` of scaled time have passed since now and a frame
    // has begun; the count moves when that time comes.
    void NoteChangeAfter(double seconds);
    uint64_t Changes();
    // The part of the count game rules read: notes, timed marks, and components that hold rule state
    // coming and going. Looks such as particles leave it alone, so a rule check keeps its answer
    // while they play.
    uint64_t RuleChanges();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct TimedDestroy {
        Handle<GameObject> target;
        double delay;
        double elapsed;
        int64_t frame;
    };

    // The concrete-type buckets whose components are a T. Each bucket is tested once, when it is first
    // seen holding a component; a type's bucket never changes type.
    using Bucket = std::vector<Component*>;
    struct TypeMatch {
        size_t seen = 0;                     // buckets_ looked at so far
        std::vector<const Bucket*> hits;     // buckets of components that are a T
        std::vector<const Bucket*> unknown;  // empty when looked at
    };
    template <class T>
    const std::vector<const Bucket*>& BucketsOf() const {
        // Keyed by the address of T's type info: a second address for the same type only costs an entry.
        TypeMatch& m = matches_[&typeid(T)];
        auto test = [&m](const Bucket* bucket) {
            if (bucket->empty())
                m.unknown.push_back(bucket);
            else if (dynamic_cast<T*>(bucket->front()))
                m.hits.push_back(bucket);
        };
        // Sifted in place: a bucket that stays empty is asked about on every call, and must not cost
        // a list each time.
        std::erase_if(m.unknown, [&m](const Bucket* bucket) {
            if (bucket->empty()) return false;
            if (dynamic_cast<T*>(bucket->front())) m.hits.push_back(bucket);
            return true;
        });
        for (; m.seen < buckets_.size(); ++m.seen) test(buckets_[m.seen]);
        return m.hits;
    }

    // A component's `to` part through `cast` (a dynamic_cast), or null. The answer, as an offset from the
    // component, is the same for every component of one concrete type, and a failed dynamic_cast
    // compares type names: each (concrete type, wanted type) pair is cast once per world.
    void* CastOf(Component& c, const std::type_info& to, void* (*cast)(Component*)) const;
    struct CastKey {
        const std::type_info* from;
        const std::type_info* to;
        bool operator==(const CastKey&) const = default;
    };
    struct CastKeyHash {
        size_t operator()(const CastKey& k) const {
            return std::hash<const void*>()(k.from) * 31 + std::hash<const void*>()(k.to);
        }
    };
    static constexpr std::ptrdiff_t kNoCast = std::numeric_limits<std::ptrdiff_t>::min();

    static void RunHook(Component& c, void (Component::*hook)(), const char* name);
    static bool Findable(const Component& c, bool includeInactive) {
        return c.IsAlive() && (includeInactive || c.gameObject().activeInHierarchy());
    }
    void RegisterComponent(Component& c);
    void ActivateComponent(Component& c);
    void OnActiveChanged(GameObject& root);
    void RunStarts();
    static void ListForUpdates(std::vector<Component*>& list, Component& c);
    void RunUpdates(bool late);
    void RunTimedDestroys();
    void ProcessDestroyed();
    // The end of a destroy pass: freed components leave the world's lists, freed objects are deleted.
    void ForgetComponents(const std::vector<Component*>& freedComponents);
    void ForgetAllComponents();
    void FreeObjects(std::vector<GameObject*>& freedObjects, std::vector<std::unique_ptr<GameObject>>& dying);
    // What one destroy pass works through; kept between passes so that destroying allocates no lists.
    struct DestroyLists {
        std::vector<Component*> components;  // this round's queue
        std::vector<GameObject*> objects;
        std::vector<GameObject*> subtree;
        std::vector<Component*> freedComponents;
        std::vector<GameObject*> freedObjects;
        std::vector<std::unique_ptr<GameObject>> dying;
        void Clear() {
            components.clear();
            objects.clear();
            subtree.clear();
            freedComponents.clear();
            freedObjects.clear();
            dying.clear();
        }
    };
    DestroyLists destroyLists_;
    void DetachFromParent(GameObject& go);
    void MarkDestroyed(GameObject& go, std::unordered_set<const Component*>& stopped);
    void RootInsert(GameObject& go, int index);
    std::vector<Transform*>& SiblingsOf(Transform& t);
    // Appends `t` to its parent's children, or to the roots. A list starts with room for a few: most
    // parents get several children one by one, and a list grown from one allocates again at every
    // doubling and frees each of those when its parent goes. Here, so that it is made in place.
    static constexpr std::size_t kFirstSiblings = 4;
    void JoinSiblings(Transform& t) {
        std::vector<Transform*>& siblings = SiblingsOf(t);
        if (siblings.capacity() == 0) siblings.reserve(kFirstSiblings);
        siblings.push_back(&t);
    }

    uint64_t seed_;
    std::unique_ptr<Clock> clock_;
    // Before the objects, which may still look components up while they are freed.
    mutable std::unordered_map<CastKey, std::ptrdiff_t, CastKeyHash> casts_;
    Random random_;
    Random visualRandom_;
    Time time_;
    int lastInstanceId_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    uint64_t changes_ = 0;
    uint64_t ruleChanges_ = 0;
    void NoteComponentChange(const Component& c);
    void ExpireWakes();
    // The oldest waiting component that may have become able to start since the last start pass (added,
    // activated or enabled since); none when it is kNoStarts.
    static constexpr int kNoStarts = std::numeric_limits<int>::max();
    int startsFrom_ = kNoStarts;
    void NoteStartable(const Component& c) { startsFrom_ = std::min(startsFrom_, c.instanceId()); }
    // Marks still to leave on their own: (time due, frame noted), soonest first.
    std::vector<std::pair<double, int64_t>> wakes_;

    std::unique_ptr<GameObject> staging_;  // listed nowhere; outlives every object built under it
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; freed ones leave holes
    std::size_t holes_ = 0;
    std::vector<Transform*> roots_;  // sibling order of top-level objects
    // Started components that may have a per-frame step, in creation order; one that turns out to keep
    // the default step leaves its list after the first call. Most components wait unstarted on inactive
    // objects, so they join only when they start.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::unordered_map<std::type_index, Bucket> byType_;  // by concrete type, creation order
    std::vector<const Bucket*> buckets_;                  // byType_'s buckets in the order they appeared
    // byType_ by the address of a type's info: hashing a type index hashes the type's name, and every
    // new component asks. An address not seen yet is looked up by name, so a type with two addresses
    // still has one bucket. A type with no bucket yet is kept as null, as some are asked for every
    // frame and never made; the nulls go whenever a bucket is made.
    mutable std::unordered_map<const std::type_info*, Bucket*> bucketsByAddress_;
    Bucket& BucketOf(const std::type_info& type);
    // BucketOf's last answers by a few bits of the type's address, asked first: every new component asks.
    struct KeptBucket {
        const std::type_info* type = nullptr;
        Bucket* bucket = nullptr;
    };
    static constexpr std::size_t kKeptBuckets = 16;
    KeptBucket keptBuckets_[kKeptBuckets] = {};
    const Bucket* FindBucket(const std::type_info& type) const;
    mutable std::unordered_map<const std::type_info*, TypeMatch> matches_;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<std::vector<GameObject*>> spareLists_;  // kept for activity changes, which come often
    Event<> phases_[3];
    RoutineScheduler routines_;
};

}  // namespace engine
