// anim_probe MOVESETFILE ACTION SECONDS: loads a move set into a fighter's animator, presses ACTION and holds
// it for SECONDS of game time, printing every joint's local Euler angles after each 0.005 s physics step as
// CSV, so a person can plot a move. Errors go to stderr with a non-zero exit.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "content/fighter/fighter_skeleton.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "src/core/enum_descriptor.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set_json.h"

namespace {

// Serves as both the fixed physics step and the frame time, so one RunFrame call stands for one
// step and one CSV row.
constexpr float kStep = 0.005f;
// At 0.005 s a row, the longest run prints 720000 rows.
constexpr double kMaxSeconds = 3600.0;

int Usage() {
    std::cerr << "usage: anim_probe MOVESETFILE ACTION SECONDS\n"
                 "  presses ACTION (e.g. Action5) on a fighter with the move set of MOVESETFILE, holds it "
                 "for SECONDS\n"
                 "  and prints the joints' local Euler angles (degrees, -180..180) after every 0.005 s step "
                 "as CSV\n";
    return 2;
}

// Expects an angle in 0..360 and moves the upper half below zero: 350 becomes -10, while exactly
// 180 stays 180.
float Signed(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

// Passive and PlayAtStart moves do not count, even when their playerInput equals the action.
bool Offers(const bw::PlayerAnimator& animator, std::string_view action) {
    for (const auto& m : animator.moveList)
        if (m->playerInput == action && m->inputType != bw::inputType::Passive &&
            m->inputType != bw::inputType::PlayAtStart)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Usage();
    const std::string path = argv[1];
    const std::string action = argv[2];
    char* end = nullptr;
    const double seconds = std::strtod(argv[3], &end);
    // The end pointer rejects text without a number and trailing characters such as "2s". "nan"
    // and "inf" do parse, and NaN would pass both range comparisons, hence isfinite.
    if (end == argv[3] || *end != '\0' || !std::isfinite(seconds) || seconds <= 0.0 ||
        seconds > kMaxSeconds) {
        std::cerr << "anim_probe: SECONDS must be a number above 0 and at most " << kMaxSeconds << "\n";
        return 2;
    }

    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        std::cerr << "anim_probe: " << path << ": cannot read the file\n";
        return 1;
    }
    bw::MoveSetReadResult<bw::MoveSet> read = bw::MoveSetJson::ReadMoveSet(*text);
    if (!read) {
        std::cerr << "anim_probe: " << path << ": " << read.error << "\n";
        return 1;
    }
    if (read.value->stanceList.empty()) {
        std::cerr << "anim_probe: " << path << ": the move set has no stances\n";
        return 1;
    }

    // Set before the first frame, so the start-up frame already runs at this step.
    engine::Time::SetFixedDeltaTime(kStep);
    bw::FighterSkeleton::RegisterTemplates();
    auto* root = engine::GameObject::Create("Fighter");
    root->AddComponent<bw::PlayerHealth>();
    auto* skeleton =
        engine::Templates::Instantiate(bw::FighterSkeleton::kAnimatedTemplate, root->transform());
    skeleton->SetName("PlayerModelAnimation");
    auto* animator = skeleton->GetComponent<bw::PlayerAnimator>();
    engine::Engine::RunFrame(kStep);  // the animator starts and finds its joints

    animator->SetMoveSet(read.value, false, false);
    // A miss only warns: the rows are still printed and the exit code is not changed by it.
    if (!Offers(*animator, action))
        std::cerr << "anim_probe: no move of the starting stance answers to " << action
                  << "; printing the idle pose\n";

    std::cout << "time";
    // The header and the rows walk FighterJoints in the same order, which keeps each column under
    // its joint's name.
    for (const auto& joint : animator->FighterJoints) {
        const std::string name = bw::EnumName(joint.jointType);
        std::cout << ',' << name << "_x," << name << "_y," << name << "_z";
    }
    std::cout << '\n';

    // Read after the start-up frame, so the time column counts from the press and the first row
    // shows 0.005.
    const double pressedAt = engine::Time::time();
    animator->ActivatePlayerAction({action, bw::ActionType::Start, 0.0f});
    // Rounds to the nearest whole step: 0.012 s gives 2 steps, and anything under half a step
    // gives only the header.
    const long long steps = std::llround(seconds / double(kStep));
    // The longest cell is three angles like ",-180.000", 27 characters plus the terminator.
    char cell[32];
    for (long long i = 1; i <= steps; ++i) {
        engine::Engine::RunFrame(double(kStep));
        std::snprintf(cell, sizeof cell, "%.3f", engine::Time::time() - pressedAt);
        std::cout << cell;
        for (const auto& joint : animator->FighterJoints) {
            engine::Vector3 e = joint.joint->transform()->localEulerAngles();
            std::snprintf(cell, sizeof cell, ",%.3f,%.3f,%.3f", Signed(e.x), Signed(e.y), Signed(e.z));
            std::cout << cell;
        }
        std::cout << '\n';
    }
    // The release comes after the last row, so the output shows only the held action.
    animator->ActivatePlayerAction({action, bw::ActionType::End, 0.0f});
    // A failed write leaves the stream in an error state, which becomes exit code 1.
    return std::cout.good() ? 0 : 1;
}
