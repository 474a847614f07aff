#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "src/fighter/fighter_services.h"
#include "src/input/input_services.h"
#include "src/movesets/player_action.h"

namespace bwtest {

/// "Action3 Start 1".
inline std::string Line(const bw::PlayerAction& a) {
    // Indexed by the numeric value of a.type, so the order must match the enumerators: Start,
    // Performed, End.
    static const char* kTypes[] = {"Start", "Performed", "End"};
    char value[32];
    // %g drops trailing zeros, so 1.0f is logged as "1" and 0.5f as "0.5".
    std::snprintf(value, sizeof value, "%g", double(a.value));
    return a.name + " " + kTypes[int(a.type)] + " " + value;
}

/// Joins and clears a list of lines with " | ".
inline std::string TakeLines(std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : " | ") + l;
    lines.clear();
    return out;
}

/// The move-set editor listening for a move's input: logs "editor:" + the action.
class FakeEditor : public engine::Component, public bw::IMoveSetEditor {
public:
    // Shared by all instances and not owned. Whoever sets it must set it back to null before the
    // vector goes away; while it is null, actions are dropped silently.
    static inline std::vector<std::string>* log = nullptr;
    void ActivatePlayerAction(const bw::PlayerAction& a) override {
        if (log) log->push_back("editor:" + Line(a));
    }
};

/// A controllable follow camera that logs every call it gets ("horizontal 2", "recalculate").
class FakeCamera : public engine::Component,
                   public bw::ICameraFollow,
                   public bw::ICameraSmoothFollowControllable {
public:
    std::vector<std::string> calls;
    bw::IPlayerInputManager* manager = nullptr;
    engine::Camera* camera = nullptr;

    std::string Take() { return TakeLines(calls); }
    void SetTarget(engine::GameObject*, engine::GameObject*) override {}
    void SetRotationInputLeft(float v) override { Add("left", v); }
    void SetRotationInputRight(float v) override { Add("right", v); }
    void SetMoveCameraVerticalTurn(float v) override { Add("vertical speed", v); }
    void TurnCameraHorizontal(float v) override { Add("horizontal", v); }
    void TurnCameraVertical(float v) override { Add("vertical", v); }
    void RecalculateRotationOffset() override { calls.push_back("recalculate"); }
    void SetStartRotationOffset() override { calls.push_back("start offset"); }
    void SetPlayerInputManager(bw::IPlayerInputManager* m) override { manager = m; }
    engine::Camera* objectCamera() const override { return camera; }

private:
    void Add(const char* what, float v) {
        char value[32];
        // %g keeps the sign of a negative zero, so an inverted zero turn is logged as "-0" and
        // expected strings must say so.
        std::snprintf(value, sizeof value, "%g", double(v));
        calls.push_back(std::string(what) + " " + value);
    }
};

/// The HUD: remembers what it was given.
class FakeHud : public engine::Component, public bw::IHudCanvas {
public:
    bw::IPlayerInputManager* manager = nullptr;
    engine::Camera* camera = nullptr;
    // Tells a SetupCamera call with a null camera from no call at all, which the pointer alone
    // can't show.
    bool cameraSet = false;
    bool forcedOff = false;
    void SetPlayerInputManager(bw::IPlayerInputManager* m) override { manager = m; }
    void SetupCamera(engine::Camera* c) override {
        camera = c;
        cameraSet = true;
    }
    void SetForceDisableAttackDirection(bool v) override { forcedOff = v; }
    int settingsLoads = 0;
    void LoadSettings() override { ++settingsLoads; }
};

}  // namespace bwtest
