// Placement of a GameObject (position, Euler rotation, scale) and its place in the hierarchy.
#pragma once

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
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 position() const;
    void SetPosition(Vec3 world);

    // Degrees, stored as given (720 stays 720).
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees) { localEuler_ = degrees; }
    // World rotation. While every rotation up the chain turns about z only, this is the plain sum of the
    // angles; otherwise each angle is in [0, 360).
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    Quat localRotation() const { return Quat::FromEuler(localEuler_); }
    Quat rotation() const;

    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 lossyScale() const;

    Mat4 localMatrix() const { return Mat4::TRS(localPosition_, localRotation(), localScale_); }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().Inverse(); }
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

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
