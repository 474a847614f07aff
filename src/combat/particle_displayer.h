#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"

namespace engine {
class GraphicsBuffer;
class Material;
class Mesh;
struct ParticleCollisionEvent;
}  // namespace engine

namespace bw {

/// The scene's blood-decal store: a ring of instance transforms, sized by the blood-quality budget, uploaded
/// at most once per rendered frame to "position_buffer_1" (only the slots written since the last upload) and
/// drawn with one instanced draw per camera. The
/// oldest decal is overwritten when the ring is full. A store without buffers (disabled) ignores every call.
class ParticleDisplayer : public engine::Cloneable<ParticleDisplayer> {
public:
    /// The scene's store; a second one removes itself.
    static inline engine::Ref<ParticleDisplayer> singleton;

    int maxParticles = 20000;
    int currentParticleIndex = 0;
    /// Decal size range (uniform scale, metres).
    float minSize = 0.05f, maxSize = 0.1f;
    /// The decal mesh (sub-mesh 0 is drawn) and the material reading "position_buffer_1".
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::GraphicsBuffer> position_buffer_1;
    std::shared_ptr<engine::GraphicsBuffer> argsBuffer;
    std::vector<engine::Matrix4x4> matrices;
    /// Index count, instance count (= maxParticles), index start, base vertex, 0.
    std::array<uint32_t, 5> args{};
    bool displayParticles = false;
    float priorityUpdateFrequency = 0.2f;
    float elapsedFromLastPriorityUpdate = 0;
    int testAmount = 100;

    /// Builds the ring (at start) or resizes it when the budget changed (keeping slots from the front).
    void LoadSettings(bool loadAtStart);
    /// One decal at the hit point, its backward axis along the surface normal.
    void AddBloodSpatter(const engine::ParticleCollisionEvent& event);
    /// Writes the next slot; startSize is not used. Allocates nothing.
    void AddParticle(const engine::Vector3& position, const engine::Vector3& rotation, float startSize);
    /// Parks every slot below the level; the next decal still goes after the last one written.
    void ClearParticles();
    /// Uploads the whole ring and binds it on the material.
    void DisplayParticles();
    void UpdateInstanceCount();
    /// Developer generator: testAmount decals on the floor every priorityUpdateFrequency seconds.
    void CreateTestParticles();

    /// The Euler angles (degrees) turning the backward axis (0, 0, -1) onto normal; a zero normal gives none.
    static engine::Vector3 RotationForNormal(const engine::Vector3& normal);
    bool hasBuffers() const { return position_buffer_1 && argsBuffer; }
    /// Uploads of the ring so far (one per changed frame).
    int uploadCount() const { return uploadCount_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Matrix4x4 ParkedSlot();
    void MakeBuffers();
    void Draw();
    /// Uploads the slots written since the last upload.
    void UploadChangedSlots();
    /// Decal sizes and parked places: their own stream, so that how much blood lands leaves the fight's
    /// random draws (the AI's choices) alone.
    engine::Random random_;
    int uploadCount_ = 0;
    bool removed_ = false;
    int changedBegin_ = 0, changedEnd_ = 0;  // slots written by AddParticle since the last upload
    bool allChanged_ = false;                // every slot (a clear, a resize)
};

}  // namespace bw
