#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/SmallVector.h"

namespace engine {
namespace {
World* g_current = nullptr;
constexpr uint64_t kVisualStream = 1;
// Freeing at least one object in this many, the world's list is swept instead of the freed sorted.
constexpr std::size_t kSweepShare = 8;

// Where a run of a list in creation order reaches instance id `id`.
std::vector<Component*>::iterator FirstFrom(std::vector<Component*>::iterator first,
                                            std::vector<Component*>::iterator last, int id) {
    return std::lower_bound(first, last, id,
                            [](const Component* c, int from) { return c->instanceId() < from; });
}
std::vector<Component*>::iterator FirstFrom(std::vector<Component*>& list, int id) {
    return FirstFrom(list.begin(), list.end(), id);
}
// Below one freed component in this many of a list's tail, each is found by halving and only the runs
// between them move; above it, one sweep of the tail costs less.
constexpr std::size_t kHalvingShare = 16;
// Up to this many freed in one pass, they are sorted and found by halving.
constexpr std::size_t kFewFreed = 64;

void HookFailed(const Component& c, const char* hook, const char* what) {
    std::string text = std::string(hook) + " of \"" + c.gameObject().name() + "\" failed";
    if (what) text += std::string(": ") + what;
    Log(LogType::Exception, text);
}

// One failing component must not take the frame down with it.
template <class Call>
void Guarded(const Component& c, const char* hook, Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        HookFailed(c, hook, e.what());
    } catch (...) {
        HookFailed(c, hook, nullptr);
    }
}

// RunHook with the hook known here, so the call goes straight to it; hooks run several times per
// component made, and the frame calls Update on every listed one.
template <void (Component::*Hook)()>
void Run(Component& c, const char* name) {
    Guarded(c, name, [&c] { (c.*Hook)(); });
}
}  // namespace

World::World(WorldOptions options)
    : seed_(options.seed),
      clock_(options.clock ? std::move(options.clock) : std::make_unique<SystemClock>()),
      random_(options.seed),
      visualRandom_(Random(options.seed).Fork(kVisualStream)) {
    g_current = this;
}

World::~World() {
    tearingDown_ = true;
    routines_.Clear();
    // Destroy hooks may create objects of their own; a few rounds clear those too.
    for (int round = 0; round < 8 && objects_.size() > holes_; ++round) {
        for (Transform* root : std::vector<Transform*>(roots_)) Destroy(root->gameObject());
        // A copy whose build failed part way is still under the staging holder.
        if (staging_)
            for (Transform* held : std::vector<Transform*>(staging_->transform_.children_))
                Destroy(held->gameObject());
        ProcessDestroyed();
        routines_.Clear();
    }
    if (objects_.size() > holes_)
        LogError("world torn down with objects still being created by destroy hooks");
    pendingStart_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    matches_.clear();
    buckets_.clear();
    bucketsByAddress_.clear();
    for (KeptBucket& kept : keptBuckets_) kept = {};
    byType_.clear();
    roots_.clear();
    objects_.clear();
    staging_.reset();
    if (g_current == this) g_current = nullptr;
}

World* World::Current() {
    return g_current;
}

void World::RunHook(Component& c, void (Component::*hook)(), const char* name) {
    Guarded(c, name, [&c, hook] { (c.*hook)(); });
}

void* World::CastOf(Component& c, const std::type_info& to, void* (*cast)(Component*)) const {
    const auto at = reinterpret_cast<std::uintptr_t>(&c);
    auto [known, fresh] = casts_.try_emplace(CastKey{&typeid(c), &to}, kNoCast);
    if (fresh) {
        void* part = cast(&c);
        if (part) known->second = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(part) - at);
        return part;
    }
    if (known->second == kNoCast) return nullptr;
    return reinterpret_cast<void*>(at + static_cast<std::uintptr_t>(known->second));
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    go.SetInstanceId(NextInstanceId());
    go.worldSlot_ = objects_.size();
    objects_.push_back(std::move(owned));
    go.transform_.parent_ = parent;
    JoinSiblings(go.transform_);
    go.activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy() : true;
    // A child of a destroyed parent goes with it.
    if (parent && !parent->gameObject().IsAlive()) {
        go.MarkDestroyed();
        go.destroyQueued_ = true;
        destroyedObjects_.push_back(&go);
    }
    return go;
}

std::vector<Transform*>& World::SiblingsOf(Transform& t) {
    return t.parent_ ? t.parent_->children_ : roots_;
}

World::Bucket& World::BucketOf(const std::type_info& type) {
    KeptBucket& kept = keptBuckets_[(reinterpret_cast<std::uintptr_t>(&type) >> 3) % kKeptBuckets];
    if (kept.type == &type) return *kept.bucket;
    auto known = bucketsByAddress_.find(&type);
    if (known != bucketsByAddress_.end() && known->second) {
        kept = {&type, known->second};
        return *known->second;
    }
    auto [bucket, added] = byType_.try_emplace(std::type_index(type));
    if (added) {
        buckets_.push_back(&bucket->second);
        // A type kept as having none may be this one under another address.
        std::erase_if(bucketsByAddress_, [](const auto& entry) { return entry.second == nullptr; });
    }
    bucketsByAddress_.insert_or_assign(&type, &bucket->second);
    kept = {&type, &bucket->second};
    return bucket->second;
}

const World::Bucket* World::FindBucket(const std::type_info& type) const {
    if (auto known = bucketsByAddress_.find(&type); known != bucketsByAddress_.end()) return known->second;
    auto bucket = byType_.find(std::type_index(type));
    Bucket* found = bucket == byType_.end() ? nullptr : const_cast<Bucket*>(&bucket->second);
    bucketsByAddress_.emplace(&type, found);
    return found;
}

void World::RegisterComponent(Component& c) {
    NoteComponentChange(c);
    c.SetInstanceId(NextInstanceId());
    BucketOf(typeid(c)).push_back(&c);
    GameObject& go = c.gameObject();
    if (!go.IsAlive()) {
        c.MarkDestroyed();
        return;
    }
    pendingStart_.push_back(&c);
    NoteStartable(c);
    if (go.activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        Run<&Component::Awake>(c, "Awake");
    }
    if (c.IsAlive() && c.enabled_ && !c.enabledState_ && c.gameObject().activeInHierarchy()) {
        c.enabledState_ = true;
        Run<&Component::OnEnable>(c, "OnEnable");
    }
}

void World::OnActiveChanged(GameObject& root) {
    Transform* parent = root.transform_.parent_;
    bool now = root.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == root.activeInHierarchy_) return;

    // Hooks below may change activity again, so each call takes its own list from the spares.
    std::vector<GameObject*> changed;
    if (!spareLists_.empty()) {
        changed = std::move(spareLists_.back());
        spareLists_.pop_back();
    }
    auto collect = [&](auto& self, GameObject& go) -> void {
        go.activeInHierarchy_ = now;
        changed.push_back(&go);
        for (Transform* child : go.transform_.children_)
            if (child->gameObject().activeSelf_) self(self, child->gameObject());
    };
    collect(collect, root);

    if (now) {
        for (GameObject* go : changed) {
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component& c = *go->components_[i];
                NoteStartable(c);
                if (c.IsAlive() && go->activeInHierarchy_) ActivateComponent(c);
            }
        }
    } else {
        // Only components running routines have any to stop; listing the others cost a node each.
        std::unordered_set<const Component*> owners;
        for (GameObject* go : changed)
            for (auto& c : go->components_)
                if (c->routineCount_ > 0) owners.insert(c.get());
        routines_.StopAllOf(owners);
        for (GameObject* go : changed) {
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component& c = *go->components_[i];
                if (c.IsAlive() && c.enabledState_) {
                    c.enabledState_ = false;
                    Run<&Component::OnDisable>(c, "OnDisable");
                }
            }
        }
    }
    changed.clear();
    spareLists_.push_back(std::move(changed));
}

void World::MarkDestroyed(GameObject& go, std::unordered_set<const Component*>& stopped) {
    go.Object::MarkDestroyed();
    for (auto& c : go.components_) {
        c->Object::MarkDestroyed();
        if (c->holdsRuleState_) ++ruleChanges_;
        if (c->routineCount_ > 0) stopped.insert(c.get());
    }
    for (Transform* child : go.transform_.children_) MarkDestroyed(child->gameObject(), stopped);
}

void World::Destroy(GameObject& object) {
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    ++changes_;
    std::unordered_set<const Component*> stopped;
    MarkDestroyed(object, stopped);
    routines_.StopAllOf(stopped);
    destroyedObjects_.push_back(&object);
}

void World::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    if (!object.IsAlive()) return;
    timedDestroys_.push_back({Handle<GameObject>(object), double(delaySeconds), 0.0, time_.frameCount});
}

void World::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    NoteComponentChange(component);
    component.Object::MarkDestroyed();
    routines_.StopAll(component);
    destroyedComponents_.push_back(&component);
}

void World::NoteChangeAfter(double seconds) {
    NoteChange();
    wakes_.emplace_back(time_.time + seconds, time_.frameCount);
    std::push_heap(wakes_.begin(), wakes_.end(), std::greater<>{});
}

void World::ExpireWakes() {
    // A little early rather than late: an answer kept past a mark's leaving would be wrong.
    constexpr double kEarly = 1e-5;
    while (!wakes_.empty() && wakes_.front().first <= time_.time + kEarly) {
        NoteChange();
        // Noted this frame: it leaves no sooner than the next, so it stays due until then.
        if (wakes_.front().second >= time_.frameCount) break;
        std::pop_heap(wakes_.begin(), wakes_.end(), std::greater<>{});
        wakes_.pop_back();
    }
}

uint64_t World::Changes() {
    ExpireWakes();
    return changes_;
}

uint64_t World::RuleChanges() {
    ExpireWakes();
    return ruleChanges_;
}

void World::NoteComponentChange(const Component& c) {
    ++changes_;
    if (c.holdsRuleState_) ++ruleChanges_;
}

GameObject* World::FindByName(std::string_view name) const {
    for (auto& go : objects_)
        if (go && go->IsAlive() && go->activeInHierarchy_ && go->name_ == name) return go.get();
    return nullptr;
}

Transform& World::staging() {
    if (!staging_) {
        staging_ = std::make_unique<GameObject>(*this, "__template_staging__");
        staging_->activeSelf_ = false;
        staging_->activeInHierarchy_ = false;
    }
    return staging_->transform_;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (Transform* t : roots_)
        if (t->gameObject().IsAlive()) out.push_back(&t->gameObject());
    return out;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& go : objects_) n += go && go->IsAlive();
    return n;
}

void World::SetTimeScale(float scale) {
    if (!(scale >= 0)) {
        LogWarning("time scale " + std::to_string(scale) + " refused; it must be zero or more");
        return;
    }
    time_.timeScale = scale;
}

void World::SetClock(std::unique_ptr<Clock> clock) {
    if (clock) clock_ = std::move(clock);
}

Subscription World::OnPhase(FramePhase phase, std::function<void()> fn) {
    return phases_[int(phase)].Subscribe(std::move(fn));
}

void World::Step(float unscaledDelta) {
    if (inFrame_) {
        LogError("World::Step called from inside a frame; ignored");
        return;
    }
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;
    inFrame_ = true;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDelta;
    time_.realtimeSinceStartup += unscaledDelta;
    routines_.BeginFrame(time_.frameCount);

    phases_[int(FramePhase::Input)].Invoke();
    RunStarts();
    RunUpdates(false);
    routines_.ResumeFrameWaits(time_.deltaTime, time_.unscaledDeltaTime);
    phases_[int(FramePhase::Tweens)].Invoke();
    RunUpdates(true);
    phases_[int(FramePhase::Draw)].Invoke();
    routines_.ResumeEndOfFrame();
    RunTimedDestroys();
    ProcessDestroyed();
    inFrame_ = false;
}

void World::RunStarts() {
    // Waiting components start only once added, activated or enabled; until then a pass finds nothing.
    // Those older than the oldest such one were looked at before and still cannot start.
    if (startsFrom_ == kNoStarts) return;
    const auto from = std::size_t(FirstFrom(pendingStart_, startsFrom_) - pendingStart_.begin());
    startsFrom_ = kNoStarts;
    // Components added by a Start hook start in the same pass.
    for (size_t i = from; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            ListForUpdates(updaters_, *c);
            ListForUpdates(lateUpdaters_, *c);
            Run<&Component::Start>(*c, "Start");
        }
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin() + std::ptrdiff_t(from), pendingStart_.end(),
                                       [](const Component* c) { return c->started_ || !c->IsAlive(); }),
                        pendingStart_.end());
}

void World::ListForUpdates(std::vector<Component*>& list, Component& c) {
    // Creation order; most components start in it, so they go at the end, without a search.
    if (list.empty() || list.back()->instanceId() < c.instanceId())
        list.push_back(&c);
    else
        list.insert(FirstFrom(list, c.instanceId()), &c);
}

void World::RunUpdates(bool late) {
    // One loop per step, so neither the hook nor the idle mark is chosen again for each component.
    auto pass = [](std::vector<Component*>& list, auto run, auto idle) {
        // Components added during the pass are not started yet, so stopping at the current size is enough.
        const size_t n = list.size();
        bool anyIdle = false;
        for (size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (!c->started_ || !c->enabled_ || !c->IsAlive() || !c->gameObject_->activeInHierarchy_)
                continue;
            run(*c);
            anyIdle = anyIdle || idle(c);
        }
        if (anyIdle) std::erase_if(list, idle);
    };
    if (late)
        pass(
            lateUpdaters_, [](Component& c) { Run<&Component::LateUpdate>(c, "LateUpdate"); },
            [](const Component* c) { return c->noLateUpdate_; });
    else
        pass(
            updaters_, [](Component& c) { Run<&Component::Update>(c, "Update"); },
            [](const Component* c) { return c->noUpdate_; });
}

void World::RunTimedDestroys() {
    std::vector<GameObject*> due;
    std::erase_if(timedDestroys_, [&](TimedDestroy& d) {
        GameObject* target = d.target.get();
        if (!target) return true;
        if (d.frame >= time_.frameCount) return false;
        d.elapsed += time_.deltaTime;
        if (!detail::WaitReached(d.elapsed, d.delay)) return false;
        due.push_back(target);
        return true;
    });
    for (GameObject* go : due) Destroy(*go);
}

void World::DetachFromParent(GameObject& go) {
    std::erase(SiblingsOf(go.transform_), &go.transform_);
    go.transform_.SetParentPointer(nullptr);
}

void World::ProcessDestroyed() {
    if (destroyedComponents_.empty() && destroyedObjects_.empty()) return;
    // Flags on the freed rather than sets of them: a frame with a destroy costs what it destroys.
    // The lists are the world's kept ones, taken for the pass and handed back emptied.
    DestroyLists lists = std::move(destroyLists_);
    std::vector<Component*>& freedComponents = lists.freedComponents;
    std::vector<GameObject*>& freedObjects = lists.freedObjects;
    auto runHooks = [this](Component& c) {
        // Its hooks may change the rule state it leaves behind.
        if (c.holdsRuleState_) ++ruleChanges_;
        if (c.enabledState_) {
            c.enabledState_ = false;
            Run<&Component::OnDisable>(c, "OnDisable");
        }
        if (c.awoken_) {
            c.awoken_ = false;
            Run<&Component::OnDestroy>(c, "OnDestroy");
        }
    };
    auto markFreed = [&](Component& c) {
        if (c.freed_) return;
        c.freed_ = true;
        freedComponents.push_back(&c);
    };
    // Hooks may destroy more; keep going until nothing is left, with a bound against runaway loops.
    for (int round = 0; round < 64; ++round) {
        if (destroyedComponents_.empty() && destroyedObjects_.empty()) break;
        // Their hooks may change what the freed objects leave behind.
        ++changes_;
        // Swapped, so the queues keep a buffer for what the hooks destroy next.
        std::vector<Component*>& components = lists.components;
        std::vector<GameObject*>& objects = lists.objects;
        components.clear();
        objects.clear();
        components.swap(destroyedComponents_);
        objects.swap(destroyedObjects_);

        for (Component* c : components) {
            if (c->freed_) continue;
            runHooks(*c);
            markFreed(*c);
        }
        std::vector<GameObject*>& subtree = lists.subtree;
        for (GameObject* root : objects) {
            if (root->freed_) continue;
            subtree.clear();
            auto collect = [&](auto& self, GameObject& go) -> void {
                subtree.push_back(&go);
                for (Transform* child : go.transform_.children_) self(self, child->gameObject());
            };
            collect(collect, *root);
            std::unordered_set<const Component*> stopped;
            for (GameObject* go : subtree) {
                go->Object::MarkDestroyed();
                go->destroyQueued_ = true;
                for (auto& c : go->components_) {
                    c->Object::MarkDestroyed();
                    if (c->routineCount_ > 0) stopped.insert(c.get());
                }
            }
            routines_.StopAllOf(stopped);
            for (GameObject* go : subtree) {
                for (size_t i = 0; i < go->components_.size(); ++i) {
                    Component* c = go->components_[i].get();
                    if (!c->freed_) runHooks(*c);
                }
            }
            DetachFromParent(*root);
            for (GameObject* go : subtree) {
                if (!go->freed_) {
                    go->freed_ = true;
                    freedObjects.push_back(go);
                }
                for (auto& c : go->components_) markFreed(*c);
            }
        }
    }
    if (!destroyedComponents_.empty() || !destroyedObjects_.empty())
        LogError("destroy hooks keep destroying; the rest waits for the next frame");
    if (!freedComponents.empty()) {
        // Every object going at once (a world torn down): every list empties whole.
        if (freedObjects.size() + holes_ == objects_.size())
            ForgetAllComponents();
        else
            ForgetComponents(freedComponents);
    }
    if (!freedObjects.empty()) FreeObjects(freedObjects, lists.dying);
    lists.Clear();
    destroyLists_ = std::move(lists);
}

void World::ForgetComponents(const std::vector<Component*>& freedComponents) {
    // Every list is in creation order and what is freed is mostly new, so each list is worked from its
    // earliest freed component on.
    auto sweep = [](std::vector<Component*>& list, std::vector<Component*>::iterator from) {
        list.erase(std::remove_if(from, list.end(), [](const Component* c) { return c->freed_; }),
                   list.end());
    };
    // Few freed among many: each is found by halving and the untouched runs between them move whole.
    auto drop = [&sweep](std::vector<Component*>& list, const Component* const* first,
                         const Component* const* last) {
        if (first == last) return;
        auto read = FirstFrom(list, (*first)->instanceId());
        if (static_cast<std::size_t>(last - first) * kHalvingShare >
            static_cast<std::size_t>(list.end() - read)) {
            sweep(list, read);
            return;
        }
        auto write = read;
        for (const Component* const* c = first; c != last; ++c) {
            const auto at = FirstFrom(read, list.end(), (*c)->instanceId());
            if (at == list.end()) break;
            if (*at != *c) continue;  // freed without ever joining this list
            write = write == read ? at : std::move(read, at, write);
            read = at + 1;
        }
        if (write != read) list.erase(std::move(read, list.end(), write), list.end());
    };
    struct Touched {
        const std::type_info* type;
        int firstId;
    };
    SmallVector<Touched, 8> touched;
    int firstId = freedComponents.front()->instanceId();
    for (const Component* c : freedComponents) {
        firstId = std::min(firstId, c->instanceId());
        const std::type_info* type = &typeid(*c);
        auto seen =
            std::find_if(touched.begin(), touched.end(), [type](const Touched& t) { return t.type == type; });
        if (seen == touched.end())
            touched.push_back({type, c->instanceId()});
        else
            seen->firstId = std::min(seen->firstId, c->instanceId());
    }
    if (freedComponents.size() > kFewFreed) {
        // A board closing or a teardown: sorting what goes would cost more than the sweeps.
        sweep(updaters_, FirstFrom(updaters_, firstId));
        sweep(lateUpdaters_, FirstFrom(lateUpdaters_, firstId));
        sweep(pendingStart_, FirstFrom(pendingStart_, firstId));
        for (const Touched& t : touched) {
            Bucket& bucket = BucketOf(*t.type);
            sweep(bucket, FirstFrom(bucket, t.firstId));
        }
    } else {
        SmallVector<const Component*, kFewFreed> byId;
        for (const Component* c : freedComponents) byId.push_back(c);
        std::sort(byId.begin(), byId.end(),
                  [](const Component* a, const Component* b) { return a->instanceId() < b->instanceId(); });
        drop(updaters_, byId.begin(), byId.end());
        drop(lateUpdaters_, byId.begin(), byId.end());
        drop(pendingStart_, byId.begin(), byId.end());
        if (touched.size() == 1) {
            drop(BucketOf(*touched[0].type), byId.begin(), byId.end());
        } else {
            SmallVector<const Component*, kFewFreed> ofType;
            for (const Touched& t : touched) {
                ofType.clear();
                for (const Component* c : byId)
                    if (&typeid(*c) == t.type) ofType.push_back(c);
                drop(BucketOf(*t.type), ofType.begin(), ofType.end());
            }
        }
    }
    // Components destroyed on their own leave their (live) object now; the rest go with their object.
    for (const Component* c : freedComponents) {
        GameObject* go = c->gameObject_;
        if (go->freed_) continue;
        go->components_.EraseIf([c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        go->ForgetLookups();
    }
}

void World::ForgetAllComponents() {
    updaters_.clear();
    lateUpdaters_.clear();
    pendingStart_.clear();
    for (auto& [type, bucket] : byType_) bucket.clear();
}

void World::FreeObjects(std::vector<GameObject*>& freedObjects,
                        std::vector<std::unique_ptr<GameObject>>& dying) {
    // Freed in creation order; their places stay empty until holes are half the list, so a frame
    // costs what it destroys rather than every object there is.
    dying.clear();
    dying.reserve(freedObjects.size());
    if (freedObjects.size() * kSweepShare >= objects_.size()) {
        // Much of the world goes at once (a teardown, a board closing): one pass in creation order
        // costs less than sorting what goes.
        for (auto& go : objects_)
            if (go && go->freed_) dying.push_back(std::move(go));
    } else {
        std::sort(freedObjects.begin(), freedObjects.end(),
                  [](const GameObject* a, const GameObject* b) { return a->worldSlot_ < b->worldSlot_; });
        for (GameObject* go : freedObjects) dying.push_back(std::move(objects_[go->worldSlot_]));
    }
    holes_ += freedObjects.size();
    if (holes_ * 2 > objects_.size()) {
        std::erase(objects_, nullptr);
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldSlot_ = i;
        holes_ = 0;
    }
    dying.clear();
}

void World::RaiseStart() {
    onStart.Invoke();
}
void World::RaisePause(bool paused) {
    onPause.Invoke(paused);
}
void World::RaiseFocus(bool focused) {
    onFocus.Invoke(focused);
}
void World::RaiseQuit() {
    quitRequested_ = true;
    onQuit.Invoke();
}

void World::SimulateBackground(TimeSpan away) {
    RaiseFocus(false);
    RaisePause(true);
    if (ManualClock* manual = manualClock()) manual->Advance(away);
    double seconds = away.TotalSeconds();
    if (seconds > 0) {
        time_.realtimeSinceStartup += seconds;
        routines_.AddRealTime(seconds);
    }
    RaisePause(false);
    RaiseFocus(true);
}

}  // namespace engine
