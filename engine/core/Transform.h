// Placement of a GameObject (position, Euler rotation, scale) and its place in the hierarchy.
#pragma once

#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        if (worldKept_ && Same(localPosition_, p)) return;
        localPosition_ = p;
        Moved();
    }
    Vec3 position() const;
    void SetPosition(Vec3 world);

    // Degrees, stored as given (720 stays 720).
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees) {
        if (worldKept_ && Same(localEuler_, degrees)) return;
        localEuler_ = degrees;
        Moved();
    }
    // World rotation. While every rotation up the chain turns about z only, this is the plain sum of the
    // angles; otherwise each angle is in [0, 360).
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    Quat localRotation() const { return Quat::FromEuler(localEuler_); }
    Quat rotation() const;

    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        if (worldKept_ && Same(localScale_, s)) return;
        localScale_ = s;
        Moved();
    }
    Vec3 lossyScale() const;

    Mat4 localMatrix() const { return Mat4::TRS(localPosition_, localRotation(), localScale_); }
    // Kept between calls until this transform or one above it moves.
    Mat4 localToWorld() const { return KeptWorld(); }
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(Vec3 p) const { return localToWorld().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return worldToLocal().MultiplyPoint(p); }
    Vec3 TransformVector(Vec3 v) const { return localToWorld().MultiplyVector(v); }

    Transform* parent() const { return parent_; }
    Transform& root();
    // Refuses (logs) a parent that is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& ancestor) const;

    // Children in order; destroyed children stay listed until the end of the frame.
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    // Follows direct children by name along a "/" path, inactive ones included, destroyed ones skipped.
    Transform* Find(std::string_view slashPath) const;

private:
    friend class World;
    bool RotatesAboutZOnly() const;
    float WorldZAngle() const;
    // To the bit. A kept matrix is kept through a set to where the transform already is, as most frames
    // set many transforms so, and recomputing it would drop everything under it too.
    static bool Same(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
    // Drops the kept matrices here and below. A kept matrix below means one kept here, so a transform
    // without one has none below it and the walk stops there.
    void Moved() {
        if (worldKept_) ForgetWorld();
    }
    void ForgetWorld();
    const Mat4& KeptWorld() const;
    void SetParentPointer(Transform* parent) {
        parent_ = parent;
        Moved();
    }

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_;
    mutable Mat4 worldInverse_;
    mutable bool worldKept_ = false;
    mutable bool inverseKept_ = false;
};

}  // namespace engine
