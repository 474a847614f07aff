/*
 * Keeps blood decals as a CPU ring of matrices mirrored in a GPU buffer and draws them with one
 * indirect instanced call. AddParticle writes a slot and widens a range of changed slots; Update
 * uploads that range, or the whole ring, and then draws. The displayParticles flag links the two,
 * so writes within a frame share one upload. Buffers live only while the component is enabled,
 * whereas the matrices outlast them and refill new ones.
 */
#include "src/combat/particle_displayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "src/core/settings_helper.h"

namespace bw {

// An unused slot is still a drawn instance, so it gets a small valid transform at y = -100,
// scattered by up to 1 in x and z.
engine::Matrix4x4 ParticleDisplayer::ParkedSlot() {
    auto& random = random_;
    const float x = random.Range(-1.f, 1.f), z = random.Range(-1.f, 1.f);
    return engine::Matrix4x4::TRS(engine::Vector3(x, -100, z), engine::Quaternion::identity,
                                  engine::Vector3(0.1f, 0.1f, 0.1f));
}

void ParticleDisplayer::Awake() {
    if (singleton && singleton.get() != this) {
        // Destroy is only requested here, so the flag keeps later LoadSettings and OnEnable calls
        // from building buffers for the duplicate.
        removed_ = true;
        engine::Destroy(this);
        return;
    }
    singleton = engine::Ref<ParticleDisplayer>(this);
    LoadSettings(true);
}

void ParticleDisplayer::MakeBuffers() {
    position_buffer_1 = std::make_shared<engine::GraphicsBuffer>(engine::GraphicsBuffer::Target::Structured,
                                                                 maxParticles, 64);
    position_buffer_1->SetData(matrices);
    // Five 32-bit values make the 20 bytes allocated below. Without a mesh the index count is 0,
    // which makes Draw return early.
    args = {mesh ? uint32_t(mesh->GetIndexCount(0)) : 0u, uint32_t(maxParticles),
            mesh ? uint32_t(mesh->GetIndexStart(0)) : 0u, mesh ? uint32_t(mesh->GetBaseVertex(0)) : 0u, 0u};
    argsBuffer =
        std::make_shared<engine::GraphicsBuffer>(engine::GraphicsBuffer::Target::IndirectArguments, 1, 20);
    argsBuffer->SetData(args.data(), sizeof(args));
    // The matrices are already in the buffer, but the material is not bound to it yet; the flag
    // makes the next Update upload and bind.
    displayParticles = true;
}

void ParticleDisplayer::LoadSettings(bool loadAtStart) {
    if (removed_) return;
    const int oldMax = maxParticles;
    const int budget = SettingsHelper::GetBloodParticleDisplayerMaxCount();
    if (loadAtStart) {
        maxParticles = budget;
        matrices.resize(size_t(maxParticles));
        for (auto& m : matrices) m = ParkedSlot();
        MakeBuffers();
        return;
    }
    // Without buffers the budget change is not taken over, so maxParticles and the size of
    // matrices stay in step.
    if (!hasBuffers() || budget == oldMax) return;
    maxParticles = budget;
    // Shrinking from 20000 to 5000 keeps slots 0 to 4999. Growing adds zero matrices, which
    // collapse the decal to nothing until the slot is written.
    matrices.resize(size_t(maxParticles), engine::Matrix4x4::zero);
    if (currentParticleIndex >= maxParticles) currentParticleIndex = 0;
    position_buffer_1->Release();
    position_buffer_1 = std::make_shared<engine::GraphicsBuffer>(engine::GraphicsBuffer::Target::Structured,
                                                                 maxParticles, 64);
    // The argument buffer does not depend on the ring size, so it is kept and only its instance
    // count is rewritten.
    UpdateInstanceCount();
    DisplayParticles();
}

void ParticleDisplayer::AddBloodSpatter(const engine::ParticleCollisionEvent& event) {
    AddParticle(event.intersection, RotationForNormal(event.normal), 0);
}

engine::Vector3 ParticleDisplayer::RotationForNormal(const engine::Vector3& normal) {
    const float length = normal.magnitude();
    // The negated comparison also catches a NaN length, which a plain "length <= 1e-6f" would let
    // through.
    if (!(length > 1e-6f) || !std::isfinite(length)) return engine::Vector3::zero;
    const engine::Vector3 n = normal / length;
    const engine::Vector3 back(0, 0, -1);
    // Straight along +z the shortest turn is not unique; a half turn about y keeps it upright.
    if (engine::Vector3::Dot(back, n) < -0.999999f) return engine::Vector3(0, 180, 0);
    return engine::Quaternion::FromToRotation(back, n).eulerAngles();
}

void ParticleDisplayer::AddParticle(const engine::Vector3& position, const engine::Vector3& rotation,
                                    float /*startSize*/) {
    if (!hasBuffers() || matrices.empty()) return;
    // The index may rest one past the end after the last slot was written. With 3 slots the writes
    // go 0, 1, 2, then index 3 wraps to 0 and overwrites the oldest.
    if (currentParticleIndex >= maxParticles) currentParticleIndex = 0;
    const float size = random_.Range(minSize, maxSize);
    matrices[size_t(currentParticleIndex)] = engine::Matrix4x4::TRS(
        position, engine::Quaternion::Euler(rotation), engine::Vector3(size, size, size));
    // The range is half-open, and equal ends mean empty. It can cover untouched slots: writing
    // slot 19999 and then 0 of 20000 in one frame gives 0 to 20000, so the whole ring is uploaded.
    if (changedBegin_ == changedEnd_) {
        changedBegin_ = currentParticleIndex;
        changedEnd_ = currentParticleIndex + 1;
    } else {
        changedBegin_ = std::min(changedBegin_, currentParticleIndex);
        changedEnd_ = std::max(changedEnd_, currentParticleIndex + 1);
    }
    displayParticles = true;
    ++currentParticleIndex;
}

void ParticleDisplayer::ClearParticles() {
    if (!hasBuffers()) return;
    for (auto& m : matrices) m = ParkedSlot();
    // Every slot moved, so the range kept by AddParticle is not enough; this forces a full upload.
    allChanged_ = true;
    displayParticles = true;
}

void ParticleDisplayer::DisplayParticles() {
    if (!hasBuffers()) return;
    position_buffer_1->SetData(matrices);
    // A full upload covers pending single slots as well, so both records of change are cleared.
    changedBegin_ = changedEnd_ = 0;
    allChanged_ = false;
    ++uploadCount_;
    if (material) material->SetBuffer("position_buffer_1", position_buffer_1);
}

void ParticleDisplayer::UploadChangedSlots() {
    const int end = std::min(changedEnd_, int(matrices.size()));
    // An empty range with the flag set happens after MakeBuffers, and a full upload is then the
    // one that fits.
    if (allChanged_ || changedBegin_ >= end) {
        DisplayParticles();
        return;
    }
    constexpr size_t kSlot = sizeof(engine::Matrix4x4);
    // Offset and size are in bytes: with slots 10 and 11 changed, the range is 10 to 12, so 2
    // slots are copied starting at 10 * kSlot.
    position_buffer_1->SetData(&matrices[size_t(changedBegin_)], size_t(changedBegin_) * kSlot,
                               size_t(end - changedBegin_) * kSlot);
    changedBegin_ = changedEnd_ = 0;
    ++uploadCount_;
    if (material) material->SetBuffer("position_buffer_1", position_buffer_1);
}

void ParticleDisplayer::UpdateInstanceCount() {
    if (!hasBuffers()) return;
    args[1] = uint32_t(maxParticles);
    argsBuffer->SetData(args.data(), sizeof(args));
}

void ParticleDisplayer::CreateTestParticles() {
    if (!hasBuffers()) return;
    elapsedFromLastPriorityUpdate += engine::Time::deltaTime();
    if (elapsedFromLastPriorityUpdate < priorityUpdateFrequency) return;
    // Subtracting keeps the surplus time: 0.25 s elapsed against 0.2 s leaves 0.05 s towards the
    // next batch. One call makes at most one batch.
    elapsedFromLastPriorityUpdate -= priorityUpdateFrequency;
    auto& random = random_;
    // A turn of 90 degrees about x brings the backward axis to straight up, and the height of
    // 0.001 keeps the decals just off the plane y = 0.
    for (int i = 0; i < testAmount; ++i)
        AddParticle(engine::Vector3(random.Range(-1.f, 1.f), 0.001f, random.Range(-1.f, 1.f)),
                    engine::Vector3(90, 0, 0), 0);
}

void ParticleDisplayer::OnEnable() {
    // Rebuilds after a disable from the kept matrices, so earlier decals return. Empty matrices
    // mean the ring was never loaded.
    if (removed_ || hasBuffers() || matrices.empty()) return;
    MakeBuffers();
}

void ParticleDisplayer::Update() {
    if (!hasBuffers()) return;
    if (displayParticles) {
        UploadChangedSlots();
        displayParticles = false;
    }
    // Drawing is needed every frame, even when nothing was uploaded.
    Draw();
}

void ParticleDisplayer::Draw() {
    if (!mesh || !material || args[0] == 0) return;
    // Decals lie near the level; far-below parked slots cost a vertex each and are clipped.
    const engine::Bounds everywhere(engine::Vector3::zero, engine::Vector3(10000, 10000, 10000));
    engine::Graphics::DrawMeshInstancedIndirect(mesh, 0, material, everywhere, argsBuffer, 0,
                                                gameObject()->layer());
}

// The matrices stay, and hasBuffers turns false, which is what makes the other methods return
// early.
void ParticleDisplayer::OnDisable() {
    if (position_buffer_1) position_buffer_1->Release();
    if (argsBuffer) argsBuffer->Release();
    position_buffer_1.reset();
    argsBuffer.reset();
}

void ParticleDisplayer::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the store that is in use.
    if (singleton.get() == this) singleton.reset();
}

}  // namespace bw
