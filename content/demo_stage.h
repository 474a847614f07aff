#pragma once
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class Light;
}  // namespace engine

namespace bw {

/// The set every demo scene is shot on: one look for the sky, the sun and the floor.
struct DemoStage {
    /// The "Main Camera" at `at` looking at lookAt, clearing to the sky colour.
    static engine::GameObject* CreateCamera(const engine::Vector3& at, const engine::Vector3& lookAt);
    /// The low evening sun and the ambient light under it.
    static engine::Light* CreateSun();
    /// A 20 m square floor of the given colour whose top is at y = 0.
    static engine::GameObject* CreateFloor(const engine::Color& color);
};

}  // namespace bw
