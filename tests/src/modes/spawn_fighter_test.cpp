// A fighter built by SpawnFighter without a driver, posed part by part from outside the way replay playback
// and a network client pose theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/player_input_ai_manager.h"
#include "src/input/player_input_manager.h"
#include "src/modes/fight_setup.h"
#include "src/modes/spawn_fighter.h"
#include "tests/src/modes/fight_set_up_fixture.h"

namespace bwtest {
namespace {

/// Calls a function in every fixed step, before that step's simulation.
class StepHook : public engine::Cloneable<StepHook> {
public:
    std::function<void()> onStep;
    void FixedUpdate() override {
        if (onStep) onStep();
    }
};

struct PartPose {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

std::vector<engine::Rigidbody*> Parts(bw::PlayerHealth& fighter) {
    return fighter.gameObject()->GetComponentsInChildren<engine::Rigidbody>(false);
}

class SpawnFighterTest : public FightSetUpTest {
protected:
    void SetUp() override {
        FightSetUpTest::SetUp();
        SpawnPoints(2);
        hook = engine::GameObject::Create("StepHook")->AddComponent<StepHook>();
    }
    engine::Transform* Point(int i) const {
        return engine::GameObject::Find("SpawnPoint" + std::to_string(i))->transform();
    }
    StepHook* hook = nullptr;
};

TEST_F(SpawnFighterTest, ADriverlessKinematicFighterFollowsARecordedPosePartByPart) {
    constexpr int kSteps = 400;  // 2 s of 0.005 s steps
    // The recording: a fighter of the same template playing its move set's stance as physics moves it
    // (empty-handed: loose equipment is posed as objects of its own).
    bw::FightSeat recorded = bw::FightSeat::Ai(Set());
    recorded.equipment.clear();
    bw::PlayerHealth* source = bw::SpawnFighter(recorded, Point(1), 1);
    ASSERT_NE(source, nullptr);
    std::vector<std::vector<PartPose>> recording;
    hook->onStep = [&] {
        std::vector<PartPose> frame;
        for (engine::Rigidbody* part : Parts(*source))
            frame.push_back({part->transform()->position(), part->transform()->rotation()});
        recording.push_back(std::move(frame));
    };
    while (recording.size() < size_t(kSteps)) RunFrames(1);
    recording.resize(kSteps);
    hook->onStep = nullptr;
    engine::Destroy(source->gameObject());
    RunFrames(1);

    bw::PlayerHealth* fighter = bw::SpawnFighter(bw::FightSeat{}, Point(2), 2);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->playerNum, 2);
    EXPECT_FALSE(fighter->playerAnimator->moveSet) << "no move set: the rest pose, nothing to animate";
    EXPECT_TRUE(fighter->gameObject()->GetComponentsInChildren<bw::PlayerInputManager>(true).empty());
    EXPECT_TRUE(fighter->gameObject()->GetComponentsInChildren<bw::PlayerInputAIManager>(true).empty());
    EXPECT_TRUE(engine::FindObjectsOfType<bw::PlayerInputManager>().empty()) << "and none elsewhere";

    const std::vector<engine::Rigidbody*> parts = Parts(*fighter);
    ASSERT_EQ(parts.size(), recording.front().size()) << "the same template has the same parts";
    ASSERT_GT(parts.size(), 5u);
    for (engine::Rigidbody* part : parts) {
        part->SetIsKinematic(true);
        part->SetInterpolation(engine::RigidbodyInterpolation::None);
    }
    // The recording replayed where the second fighter stands.
    const engine::Vector3 offset = Point(2)->position() - Point(1)->position();
    int step = 0, checked = 0, misplaced = 0;
    std::string firstMiss;
    hook->onStep = [&] {
        // Every part is where the previous step's pose put it, after that step's simulation.
        if (step > 0)
            for (size_t i = 0; i < parts.size(); ++i) {
                const PartPose& want = recording[size_t(step - 1)][i];
                const engine::Vector3 at = parts[i]->position();
                const bool placed = (at - (want.position + offset)).magnitude() < 1e-4f &&
                                    engine::Quaternion::Angle(parts[i]->rotation(), want.rotation) < 0.05f;
                ++checked;
                if (!placed && misplaced++ == 0)
                    firstMiss = parts[i]->gameObject()->name() + " at step " + std::to_string(step);
            }
        if (step == kSteps) return;
        // Parents first (the parts come in hierarchy order), so a child's pose is not moved after it is set.
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i]->transform()->SetPositionAndRotation(recording[size_t(step)][i].position + offset,
                                                          recording[size_t(step)][i].rotation);
        ++step;
    };
    while (step < kSteps || checked < kSteps * int(parts.size())) RunFrames(1);
    EXPECT_EQ(misplaced, 0) << "first: " << firstMiss;
    // The recording moved: a pose that stood still would prove nothing.
    float moved = 0.0f;
    for (size_t i = 0; i < parts.size(); ++i)
        moved = std::max(moved, (recording.back()[i].position - recording.front()[i].position).magnitude());
    EXPECT_GT(moved, 0.01f);
}

}  // namespace
}  // namespace bwtest
