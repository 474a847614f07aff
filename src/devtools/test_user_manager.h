#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/input/input_control.h"
#include "src/devtools/scene_reference.h"

namespace bw {

/// Gives every device that is used while paired with no user a test player of its own: a copy of
/// `playerTemplate` whose TestControlsPlayer listens to that device only.
class TestUserManager : public engine::Cloneable<TestUserManager> {
public:
    /// Set in the scene: a template carrying TestControlsPlayer.
    std::string playerTemplate;

    TestUserManager() = default;
    TestUserManager(const TestUserManager& other) : Cloneable(other), playerTemplate(other.playerTemplate) {}

    void Start() override;
    void OnDestroy() override;

private:
    void OnUnpairedDeviceUsed(const engine::InputControl& control);
    int subscription_ = 0;
    bool listening_ = false;
    SceneReference missing_;
};

}  // namespace bw
