/*
 * Derives world placement from the local position, Euler angles and scale by walking up the parent
 * chain, and edits the tree itself. Position and the matrix calls go through KeptWorld, which
 * fills a cached matrix on demand; a changed local value or parent drops it for the subtree.
 * Rotation and scale are recomputed up the chain on each call instead. Sibling lists come from the
 * World, which holds the one for parentless transforms.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Vec3 Transform::position() const {
    return parent_ ? parent_->KeptWorld().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->worldToLocal().MultiplyPoint(world) : world);
}

const Mat4& Transform::KeptWorld() const {
    if (!worldKept_) {
        // Asking the parent first leaves each ancestor with a kept matrix too, which is what lets
        // Moved stop at a transform that has none.
        world_ = parent_ ? parent_->KeptWorld() * localMatrix() : localMatrix();
        worldKept_ = true;
    }
    return world_;
}

Mat4 Transform::worldToLocal() const {
    // Fetched even when the inverse is kept, so inverseKept_ is never set without worldKept_.
    // Moved tests only worldKept_, and an inverse kept alone would outlive a move.
    const Mat4& forward = KeptWorld();
    if (!inverseKept_) {
        worldInverse_ = forward.Inverse();
        inverseKept_ = true;
    }
    return worldInverse_;
}

void Transform::ForgetWorld() {
    worldKept_ = false;
    inverseKept_ = false;
    for (Transform* child : children_) child->Moved();
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation() : localRotation();
}

bool Transform::RotatesAboutZOnly() const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t->localEuler_.x != 0 || t->localEuler_.y != 0) return false;
    return true;
}

// Right as a world angle only while RotatesAboutZOnly holds. The sum is not wrapped: 350 under a
// parent at 20 gives 370.
float Transform::WorldZAngle() const {
    float z = 0;
    for (const Transform* t = this; t; t = t->parent_) z += t->localEuler_.z;
    return z;
}

Vec3 Transform::eulerAngles() const {
    if (RotatesAboutZOnly()) return {0, 0, WorldZAngle()};
    return rotation().ToEuler();
}

void Transform::SetEulerAngles(Vec3 d) {
    if (!parent_) {
        SetLocalEulerAngles(d);
    } else if (d.x == 0 && d.y == 0 && parent_->RotatesAboutZOnly()) {
        // World 90 under a parent whose chain adds up to 30 is stored as 60.
        SetLocalEulerAngles({0, 0, d.z - parent_->WorldZAngle()});
    } else {
        SetLocalEulerAngles((parent_->rotation().Inverse() * Quat::FromEuler(d)).ToEuler());
    }
}

// A per-axis product that ignores rotation, so under a turned, unevenly scaled chain it only
// approximates the real shape.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale_);
    return s;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Only an object with children has descendants to look through: most moved are pieces and looks.
    if (parent && (parent == this || (!children_.empty() && parent->IsChildOf(*this)))) {
        LogError("cannot parent \"" + gameObject_->name() + "\" under itself or its descendant \"" +
                 parent->gameObject().name() + "\"");
        return;
    }
    // The world placement to keep, read before the move; a plain reparent needs none of it.
    Vec3 worldPos{}, worldScale{};
    // With every turn about z on both sides, the angle sum carries the rotation and no quaternion is needed.
    bool zOnly = false;
    float worldZ = 0;
    Quat worldRot{};
    if (worldPositionStays) {
        worldPos = position();
        zOnly = RotatesAboutZOnly() && (!parent || parent->RotatesAboutZOnly());
        worldZ = WorldZAngle();
        if (!zOnly) worldRot = rotation();
        worldScale = lossyScale();
    }

    World& world = gameObject_->world();
    // SiblingsOf picks the list by the current parent, so this must leave the old list before the
    // pointer changes.
    auto& oldSiblings = world.SiblingsOf(*this);
    std::erase(oldSiblings, this);
    SetParentPointer(parent);
    world.JoinSiblings(*this);

    if (worldPositionStays) {
        SetPosition(worldPos);
        if (zOnly) {
            SetLocalEulerAngles({0, 0, worldZ - (parent ? parent->WorldZAngle() : 0.0f)});
        } else {
            SetLocalEulerAngles((parent ? parent->rotation().Inverse() * worldRot : worldRot).ToEuler());
        }
        Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        // World scale 6 under a parent at 2 becomes local 3. An axis the parent flattens to 0 gets
        // 0, and its former scale is lost.
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Comes last because it can run enable and disable hooks, which then see the final parent and
    // placement.
    world.OnActiveChanged(*gameObject_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

int Transform::siblingIndex() const {
    auto& siblings = gameObject_->world().SiblingsOf(const_cast<Transform&>(*this));
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // Also 0 for a transform its list does not hold.
    return it == siblings.end() ? 0 : int(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = gameObject_->world().SiblingsOf(*this);
    std::erase(siblings, this);
    // Counted with this one already taken out: moving A to 1 in A, B, C gives B, A, C. Too large
    // an index means the end.
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string_view part =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // Empty parts are skipped, so "a//b" works as "a/b" and an empty path returns this
        // transform.
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (Transform* child : current->children_) {
                if (child->gameObject_->IsAlive() && child->gameObject_->name() == part) {
                    // The first match is final: a later sibling of the same name is not tried if
                    // the rest of the path fails here.
                    next = child;
                    break;
                }
            }
            if (!next) return nullptr;
            current = next;
        }
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return const_cast<Transform*>(current);
}

}  // namespace engine
