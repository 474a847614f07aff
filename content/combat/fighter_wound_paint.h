#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace bw {

/// What wound painting and blood decals author: the body pieces' UVs packed into the body atlas, one
/// Paintable on the torso piece owning the wound textures, a PaintableChild on every other piece, a
/// BladePaintable on each (joining the flesh part of its bone), and the fighter's PlayerConfig; and, for a
/// fight map, the blood-decal store with its quad and material.
struct FighterWoundPaint {
    /// The piece that owns the fighter's wound textures.
    static constexpr const char* kTorsoPiece = "MeshSpine2";

    static void Author(engine::GameObject& physicalRoot);
    /// A decal store ("BloodDecals") in the active scene; every fight map makes one.
    static engine::GameObject* CreateDecalStore();
    /// Lets particles with collision hit the level: the nearest static, solid collider along the step (drops
    /// pass through fighters and weapons, which have bodies). Process-wide; installed once at start-up.
    static void InstallParticleWorldRaycast();
};

}  // namespace bw
