#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "content/combat/equipment_templates.h"
#include "content/composition_root.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/combat/weapon.h"
#include "src/core/generic.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/hand.h"
#include "src/fighter/handle.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/src/movesets/built_in_body_fixture.h"

namespace bw {
namespace {

constexpr float kCell = 0.025f;
constexpr float kNearest = 0.3f, kFarthest = 3.5f, kDistanceStep = 0.05f;

const char* const kAttacks[] = {"moveset_action_attack_left",  "moveset_action_stab",
                                "moveset_action_attack_right", "moveset_action_attack_special{1}",
                                "moveset_action_attack_high",  "moveset_action_attack_special{2}",
                                "moveset_action_attack_low"};

/// What a standing, unarmed fighter fills: cells of kCell around its hips (x, z) from the floor up.
struct Flesh {
    static constexpr int kNx = 48, kNy = 84, kNz = 48;
    std::vector<char> cells = std::vector<char>(size_t(kNx) * kNy * kNz, 0);
    engine::Vector3 hip;

    bool At(const engine::Vector3& p) const {
        const int x = int(std::floor((p.x - hip.x) / kCell)) + kNx / 2;
        const int y = int(std::floor(p.y / kCell));
        const int z = int(std::floor((p.z - hip.z) / kCell)) + kNz / 2;
        if (x < 0 || y < 0 || z < 0 || x >= kNx || y >= kNy || z >= kNz) return false;
        return cells[(size_t(y) * kNz + z) * kNx + x] != 0;
    }
};

/// Per built-in set: where its attacks reach a standing fighter. The attacker swings alone on the real body;
/// each step's solid-blade points, taken relative to its starting hips, are laid in front of an unarmed
/// defender at each hip-to-hip distance and tested against the defender's colliders.
class BuiltInReach : public BuiltInBodyTest {
protected:
    BuiltInReach() : BuiltInBodyTest(200.0f) {}

    static std::vector<Weapon*> HeldWeapons(PlayerHealth& f) {
        std::vector<Weapon*> weapons;
        for (Hand* hand : {f.leftHand.get(), f.rightHand.get()}) {
            auto* handle = hand ? dynamic_cast<Handle*>(hand->currentlyGrabbedItem.get()) : nullptr;
            if (!handle) continue;
            engine::GameObject* item =
                Generic::GetParentWithComponent<engine::Rigidbody>(handle->gameObject());
            Weapon* w = item ? item->GetComponent<Weapon>() : nullptr;
            if (w && std::find(weapons.begin(), weapons.end(), w) == weapons.end()) weapons.push_back(w);
        }
        return weapons;
    }

    Flesh MeasureFlesh() {
        PlayerHealth* d = Spawn({0.0f, 0.0f, 0.0f}, false);
        Step(400);
        Flesh flesh;
        flesh.hip = Hip(*d);
        std::set<const engine::Collider*> own;
        d->gameObject()->VisitHierarchy(true, [&](const engine::GameObject* g) {
            if (auto* c = const_cast<engine::GameObject*>(g)->GetComponent<engine::Collider>())
                if (!c->isTrigger()) own.insert(c);
            return true;
        });
        for (int y = 0; y < Flesh::kNy; ++y)
            for (int z = 0; z < Flesh::kNz; ++z)
                for (int x = 0; x < Flesh::kNx; ++x) {
                    const engine::Vector3 p(flesh.hip.x + (float(x - Flesh::kNx / 2) + 0.5f) * kCell,
                                            (float(y) + 0.5f) * kCell,
                                            flesh.hip.z + (float(z - Flesh::kNz / 2) + 0.5f) * kCell);
                    for (engine::Collider* c :
                         engine::Physics::OverlapSphere(p, kCell * 0.5f, engine::Physics::AllLayers,
                                                        engine::QueryTriggerInteraction::Ignore))
                        if (own.count(c)) {
                            flesh.cells[(size_t(y) * Flesh::kNz + z) * Flesh::kNx + x] = 1;
                            break;
                        }
                }
        engine::DestroyImmediate(d->gameObject());
        return flesh;
    }

    /// The solid-blade points of one attack, relative to the attacker's starting hips, the attacker facing
    /// +Z.
    std::vector<engine::Vector3> SwingPoints(const Move& move) {
        PlayerHealth* a = Spawn({30.0f, 0.0f, 0.0f}, true);
        Step(200);
        const engine::Vector3 hip = Hip(*a);
        // The solid blades: their centre lines and both long edges, the tip included (a stab lands with it).
        std::vector<engine::BoxCollider*> blades;
        for (Weapon* w : HeldWeapons(*a))
            for (const auto& c : w->bladeColliders)
                if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get())) blades.push_back(box);
        std::vector<engine::Vector3> points;
        a->playerAnimator->ActivatePlayerAction({move.playerInput, ActionType::Start, 0.0f});
        const int steps = int(std::lround(move.duration / kStep));
        for (int i = 0; i < steps; ++i) {
            Step(1);
            for (engine::BoxCollider* box : blades) {
                const engine::Vector3 c = box->center(), size = box->size();
                for (int k = 0; k <= 8; ++k)
                    for (float y : {-0.5f, 0.0f, 0.5f}) {
                        const engine::Vector3 local(c.x, c.y + y * size.y,
                                                    c.z + (float(k) / 8.0f - 0.5f) * size.z);
                        const engine::Vector3 p = box->transform()->TransformPoint(local);
                        points.emplace_back(p.x - hip.x, p.y, p.z - hip.z);
                    }
            }
        }
        engine::DestroyImmediate(a->gameObject());
        return points;
    }
};

int DistanceCount() {
    return int(std::lround((kFarthest - kNearest) / kDistanceStep)) + 1;
}
float DistanceAt(int i) {
    return kNearest + float(i) * kDistanceStep;
}

/// reach[a][i]: attack a touches the defender's flesh from hip-to-hip distance DistanceAt(i).
std::vector<std::vector<bool>> Reach(const Flesh& flesh,
                                     const std::vector<std::vector<engine::Vector3>>& swings) {
    std::vector<std::vector<bool>> reach;
    for (const auto& points : swings) {
        std::vector<bool> row(size_t(DistanceCount()), false);
        for (int i = 0; i < DistanceCount(); ++i) {
            const float d = DistanceAt(i);
            for (const engine::Vector3& r : points)
                // The attacker stands d in front of the defender, facing it (turned half round).
                if (flesh.At({flesh.hip.x - r.x, r.y, flesh.hip.z + d - r.z})) {
                    row[size_t(i)] = true;
                    break;
                }
        }
        reach.push_back(row);
    }
    return reach;
}

// The band of a set is where at least four of its seven attacks reach. The weapons' authored reach puts the
// AI's walk band (maximum reach ± 0.2) and its attack range (up to maximum reach + 0.4) inside it, and from
// the distance the AI stands at (the maximum reach) most attacks land.
TEST_P(BuiltInReach, WeaponReachSitsInsideTheBandWhereAttacksLand) {
    const Flesh flesh = MeasureFlesh();
    std::vector<std::vector<engine::Vector3>> swings;
    for (const char* name : kAttacks) {
        const Move* move = MoveNamed(*set, name);
        ASSERT_NE(move, nullptr) << name;
        swings.push_back(SwingPoints(*move));
    }
    const auto reach = Reach(flesh, swings);
    int lo = -1, hi = -1;
    for (int i = 0; i < DistanceCount(); ++i) {
        int n = 0;
        for (const auto& row : reach) n += row[size_t(i)] ? 1 : 0;
        if (n >= 4) {
            if (lo < 0) lo = i;
            hi = i;
        }
    }
    std::vector<float> attackFar;
    int never = 0;
    for (const auto& row : reach) {
        float far = 0.0f;
        for (int i = 0; i < DistanceCount(); ++i)
            if (row[size_t(i)]) far = DistanceAt(i);
        attackFar.push_back(far);
        never += far == 0.0f ? 1 : 0;
    }

    // The reach the AI reads: the longest of the held weapons (what it measures at start).
    PlayerHealth* probe = Spawn({-30.0f, 0.0f, 0.0f}, true);
    Step(20);
    float maxReach = 0.0f, minReach = 0.0f;
    for (Weapon* w : HeldWeapons(*probe))
        if (w->weaponMaxDistance > maxReach) {
            maxReach = w->weaponMaxDistance;
            minReach = w->weaponMinDistance;
        }
    int atMax = 0;
    const int maxIndex = int(std::lround((maxReach - kNearest) / kDistanceStep));
    for (const auto& row : reach)
        if (maxIndex >= 0 && maxIndex < DistanceCount() && row[size_t(maxIndex)]) ++atMax;

    std::printf("REACH %-34s band %4.2f..%4.2f  weapon %4.2f/%4.2f  land at max %d/7  never %d  farthest:",
                set->name.c_str(), lo < 0 ? 0.0f : DistanceAt(lo), hi < 0 ? 0.0f : DistanceAt(hi), maxReach,
                minReach, atMax, never);
    for (float f : attackFar) std::printf(" %4.2f", f);
    std::printf("\n");

    ASSERT_GE(lo, 0) << "no distance where four attacks land";
    const float bandLo = DistanceAt(lo), bandHi = DistanceAt(hi);
    EXPECT_GE(maxReach - 0.2f, bandLo - 0.01f) << "the AI backs off into where it cannot reach";
    EXPECT_LE(maxReach + 0.2f, bandHi + 0.01f) << "the AI stands farther off than its attacks reach";
    // It attacks from up to 0.4 beyond the maximum: there they must still land (where the band is narrower
    // than the walk band, from its near end).
    EXPECT_LE(maxReach + 0.4f, std::max(bandHi, bandLo + 0.6f) + 0.01f) << "the AI attacks from too far";
    EXPECT_LT(minReach, maxReach);
    EXPECT_GE(atMax, 4) << "too few attacks land from where the AI stands";
    EXPECT_EQ(never, 0) << "an attack reaches a standing fighter from nowhere";
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, BuiltInReach,
                         ::testing::Range<size_t>(0, MoveSetHelpers::kBuiltInMoveSetCount),
                         BuiltInBodyTest::SetName);

}  // namespace
}  // namespace bw
