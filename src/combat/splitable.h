#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "src/combat/i_mesh_splitter.h"
#include "src/combat/mesh_container.h"
#include "src/combat/plane_math.h"

namespace engine {
class Collider;
class MeshFilter;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace bw {

/// Anything a splitter can cut in two.
class ISplitable {
public:
    virtual ~ISplitable() = default;
    virtual void Split(engine::Transform* splitTransform) = 0;
};

/// Makes an object splittable by a plane. A request is carried out on the next rendered frame: every mesh of
/// the object is cut and capped, and only when every one of them succeeds do two half objects appear, the
/// object itself being the lower one (or, with a template, two new instances replacing it). Masses are shared
/// by the halves' enclosed volumes, velocities carried over.
class Splitable : public engine::Cloneable<Splitable>, public ISplitable {
public:
    /// Template name; when set, both halves are new instances of it and the object is destroyed.
    std::string OptionalTargetObject;
    bool Convex = false;
    float SplitForce = 0;
    bool CreateCap = true;
    bool UseCapUV = false;
    bool CustomUV = false;
    engine::Vector2 CapUVMin{0, 0};
    engine::Vector2 CapUVMax{1, 1};
    bool ForceNoBatching = false;

    Splitable() = default;
    /// A copy starts idle, with nothing pending: it caches its own transform when it wakes.
    Splitable(const Splitable& other);

    void Awake() override;
    void Update() override;

    void Split(engine::Transform* splitTransform) override;
    /// Called once for each finished half; does nothing here.
    virtual void PostProcessObject(engine::GameObject* go);

    void CreateNewObjects();
    void UpdateMeshesInChildren(int i, engine::GameObject* go);

    static std::shared_ptr<engine::Mesh> GetMeshOnGameObject(engine::GameObject* go);
    static void SetMeshOnGameObject(engine::GameObject* go, std::shared_ptr<engine::Mesh> mesh);
    static std::vector<std::shared_ptr<engine::Material>> GetSharedMaterials(engine::GameObject* go);
    static void SetSharedMaterials(engine::GameObject* go,
                                   std::vector<std::shared_ptr<engine::Material>> materials);

    bool isSplitting() const { return _isSplitting; }
    bool splitPending() const { return _splitMesh; }

    /// The splitter whose trigger a fresh half was made inside: its requests are ignored until the half has
    /// left it, so one cut does not cut its own halves again.
    void IgnoreSplitterUntilExit(engine::Transform* splitter) {
        _bornInside = engine::Ref<engine::Transform>(splitter);
    }
    void LeftSplitter(engine::Transform* splitter);

private:
    /// Runs the pending split; false when any container refused or nothing was cut.
    bool CarryOutSplit();
    void ApplyBody(int i, engine::GameObject* half, engine::Rigidbody* basisBody, float mass);
    void ClearRequest();

    engine::Ref<engine::Transform> _transform;
    PlaneMath _splitPlane;
    engine::Quaternion _splitRotation = engine::Quaternion::identity;
    engine::Ref<engine::Transform> _splitter;
    engine::Ref<engine::Transform> _bornInside;
    std::vector<std::unique_ptr<MeshContainer>> _meshContainerStatic;
    std::vector<std::unique_ptr<IMeshSplitter>> _meshSplitterStatic;
    std::vector<engine::Ref<engine::MeshFilter>> _staticSources;
    std::vector<std::unique_ptr<MeshContainer>> _meshContainerSkinned;
    std::vector<std::unique_ptr<IMeshSplitter>> _meshSplitterSkinned;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> _skinnedSources;
    bool _isSplitting = false;
    bool _splitMesh = false;
};

/// A trigger whose own transform is the cutting plane: every splittable object whose collider enters it is
/// split.
class Splitter : public engine::Cloneable<Splitter> {
public:
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    virtual void SplitObject(ISplitable* splitable, engine::GameObject* go);

protected:
    engine::Ref<engine::Transform> _transform;
};

/// A splitter that lives a tenth of a second, or until the frame after its first cut; every object that
/// enters before then is split.
class SplitterSingleCut : public engine::Cloneable<SplitterSingleCut, Splitter> {
public:
    bool _hasCut = false;
    float _time = 0.1f;

    void SplitObject(ISplitable* splitable, engine::GameObject* go) override;
    void Update() override;
};

/// Kept for authored content that names it; nothing creates or calls such a handler.
struct SplitableJointHelper {
    using JointHandler = void (*)(engine::Rigidbody* bodyOrig, engine::Rigidbody* bodyUpper,
                                  engine::Rigidbody* bodyLower);
};

}  // namespace bw
