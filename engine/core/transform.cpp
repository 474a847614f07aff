/*
 * Stores each transform's local pose as the source of truth and derives its world rotation, scale
 * and matrix on demand. A setter converts its input to a local pose and marks the whole subtree
 * dirty; a reader goes through UpdateWorld, which refreshes dirty ancestors before the transform
 * itself. This relies on a clean transform having only clean ancestors, so a pose write without
 * invalidation leaves stale world values. Stamps from one shared counter let readers notice
 * changes without comparing poses. Reparenting and sibling moves also keep child lists and scene
 * root lists in step.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/detail/registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
uint64_t g_stamp = 0;
// Incremented before use, so the first pass is 1 and cannot match the 0 that invalidatedPass_
// starts with.
uint64_t g_invalidationPass = 0;
}  // namespace

uint64_t Transform::lastChangeStamp() {
    return g_stamp;
}

void Transform::Invalidate() {
    // Always walks the subtree: a child may have been read clean since, and its stamp must move.
    dirty_ = true;
    hasChanged = true;
    // Each transform in the subtree takes its own stamp, parent before child: with the counter at
    // 5, a parent gets 6 and its only child 7.
    changeStamp_ = ++g_stamp;
    for (Transform* c : children_) c->Invalidate();
}

// Stopping at a transform already reached in this pass is enough, because the walk that reached it
// went on through everything below it.
void Transform::InvalidateOnce(uint64_t pass) {
    if (invalidatedPass_ == pass) return;
    invalidatedPass_ = pass;
    dirty_ = true;
    hasChanged = true;
    changeStamp_ = ++g_stamp;
    for (Transform* c : children_) c->InvalidateOnce(pass);
}

// Climbs only as far as the first clean ancestor, then fills the caches on the way back down. The
// parent must be refreshed first because its cached fields are read directly here.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        const Vector3 ps = parent_->lossyScale_;
        // Multiplied axis by axis, without turning the scale by any rotation: a parent's 2 and a
        // local 3 on x give 6.
        lossyScale_ = Vector3(ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z);
        localToWorld_ = parent_->localToWorld_ * local;
    } else {
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
        localToWorld_ = local;
    }
    dirty_ = false;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return Vector3(localToWorld_.m[12], localToWorld_.m[13], localToWorld_.m[14]);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Repeated quaternion products drift away from unit length; normalizing on each write keeps
    // that error from building up over many Rotate calls.
    localRotation_ = Quaternion::Normalize(q);
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
    Invalidate();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Invalidate();
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Invalidate();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the local part is the parent's inverse applied on the
    // left.
    localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
    Invalidate();
}

// Writes the local pose only. The caller must invalidate afterwards, or the cached world values
// keep the old pose.
void Transform::SetWorldPose(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = Quaternion::Normalize(q);
    }
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetWorldPose(p, q);
    Invalidate();
}

void Transform::SetWorldPoses(const PoseWrite* writes, size_t count) {
    // In hierarchy order a written transform's parent is up to date when it is read: the parent was written
    // (and its subtree marked dirty) before. A transform under one written earlier in the pass keeps the
    // stamp that pass gave it; the stamp only has to differ from what readers saw before the pass.
    const uint64_t pass = ++g_invalidationPass;
    for (size_t i = 0; i < count; ++i) {
        Transform* t = writes[i].transform;
        t->SetWorldPose(writes[i].position, writes[i].rotation);
        // An earlier walk in this pass already covered this subtree, and hierarchy order means
        // nothing below has been read since, so flagging this transform alone will do. Writing a
        // chain of three thus costs one walk of 3 visits instead of 3 + 2 + 1 = 6.
        if (t->invalidatedPass_ == pass)
            t->dirty_ = true;
        else
            t->InvalidateOnce(pass);
    }
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Exact inverse of rotation and scale avoids the drift of a general matrix inverse.
    const Vector3 s = lossyScale();
    // Undoes the world transform in reverse order: translation, rotation, then scale. Unrotated at
    // x = 10 with scale 2, the world point x = 14 becomes (14 - 10) / 2 = 2. An axis with zero
    // scale has no inverse and yields 0.
    Vector3 local = Quaternion::Inverse(rotation()) * (p - position());
    return Vector3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return localToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Vector3 s = lossyScale();
    Vector3 local = Quaternion::Inverse(rotation()) * v;
    return Vector3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

void Transform::DetachFromParent() {
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts a transform as its own child, so this also refuses parenting a transform to
    // itself. A cycle would make the parent and child walks endless.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent a transform under its own child");
        return;
    }
    GameObject* g = gameObject();
    // The world pose has to be read while the old parent is still attached; after the detach it
    // could no longer be worked out.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (!parent_) Engine::RemoveRoot(g);
    DetachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        if (newParent->gameObject()->scene_ != g->scene_)
            Engine::SetSceneRecursive(g, newParent->gameObject()->scene_);
    } else {
        Engine::AddRoot(g);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * wr);
            const Vector3 ps = parent_->lossyScale();
            // Dividing by the new parent's world scale keeps the size: a world scale of 6 under a
            // parent of 2 becomes a local 3. A zero parent axis gives 0 instead of a division by
            // zero.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                  ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local pose is kept, since the new parent changes the world pose. The
    // callbacks come last so that they see the final parent, scene and pose.
    Invalidate();
    g->UpdateActiveInHierarchy();
    g->VisitHierarchy(true, [](const GameObject* x) {
        for (size_t i = 0; i < x->components().size(); ++i) x->components()[i]->OnTransformParentChanged();
        return true;
    });
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[index];
}

// Takes one path part per level and descends into the first child with that name, without going
// back to try a later sibling of the same name. An empty path returns null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return int(it - parent_->children_.begin());
    }
    if (auto* s = detail::FindScene(gameObject()->scene_)) {
        auto it = std::find(s->roots.begin(), s->roots.end(), gameObject());
        return int(it - s->roots.begin());
    }
    return 0;
}

template <class T>
static void MoveTo(std::vector<T>& list, T item, int index) {
    // The index counts positions after the item is removed: moving a to 1 in [a, b, c] gives [b,
    // a, c]. Clamping to the shortened list is what lets INT32_MAX mean last.
    std::erase(list, item);
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, item);
}

void Transform::SetSiblingIndex(int index) {
    if (parent_)
        MoveTo(parent_->children_, this, index);
    else if (auto* s = detail::FindScene(gameObject()->scene_))
        MoveTo(s->roots, gameObject(), index);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 dir = target - position();
    // A squared length under 1e-12 is a distance under 1e-6, too short to give a direction, so the
    // rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Rotates the offset from the pivot and adds the pivot back: with the pivot at x = 1 and the
    // position at x = 3, a half turn about y ends at x = -1.
    const Vector3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::Translate(const Vector3& t, Space relativeTo) {
    // Self space applies rotation but no scale, so the distance moved equals the length of t even
    // under a scaled parent.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(t) : t));
}

std::unique_ptr<Component> Transform::Clone() const {
    return nullptr;
}

}  // namespace engine
