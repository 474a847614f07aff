#pragma once
// Four fighters standing with swords on a floor and swinging in turn, stepped at 0.005 s: one step a frame.
#include <chrono>
#include <vector>

namespace engine {
class ConfigurableJoint;
}
namespace bw {
class PlayerHealth;
}

namespace bench {

constexpr float kStandingStep = 0.005f;
/// Steps between one fighter's swing and the next's; a swing is held until just before the next one.
constexpr long long kSwingSteps = 80;
/// One round: each of the four fighters swings once.
constexpr long long kRoundSteps = 4 * kSwingSteps;

/// Velocity-solver iterations and joint warm starting for the scene's physics.
void UseSolver(int iterations, float warmStarting);

struct StandingFighters {
    std::vector<bw::PlayerHealth*> fighters;
    std::vector<engine::ConfigurableJoint*> driven;
    long long steps = 0;
    double physicsSeconds = 0;
    long long physicsAllocations = 0;

    /// A fresh engine with the scene, settled in the stance.
    StandingFighters(int iterations, float warmStarting);
    ~StandingFighters();

    /// One frame of one physics step; every kSwingSteps the next fighter swings.
    void Frame();
    /// Mean over the driven joints of the angle between target and pose, degrees.
    double TrackingError() const;
    int ArmedFighters() const;

private:
    static constexpr const char* kClock = "bench physics clock";
    long long stepAllocations_ = 0;
    std::chrono::steady_clock::time_point stepStart_;
};

}  // namespace bench
