/*
 * Plays whole fights between two AI fighters and checks that they attack, block and mostly end in
 * a death. For each pairing the test rebuilds the world once per seed, passes two built-in move
 * sets to Fight and adds up the returned results. Fight seeds the random generators, places the
 * fighters and steps the game frame by frame until one dies or the time runs out. Environment
 * variables can replace the pairings and the seeds, or print a trace of positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/random.h"
#include "src/core/enum_descriptor.h"
#include "tests/src/input/ai_fixture.h"

namespace bw {
namespace {

// Game time per step and per fight, in seconds: 120 s at 60 steps a second gives 7200 frames at
// most.
constexpr double kFrame = 1.0 / 60.0;
constexpr double kLimit = 120.0;

struct DuelResult {
    int winner = -1;  ///< 0 or 1; -1: nobody died in time
    double time = 0.0;
    DeathReason reason = DeathReason::Unknown;
    int attacks[2] = {0, 0};
    int blocks[2] = {0, 0};
};

class AiDuel : public bwtest::AiFightTest {
protected:
    DuelResult Fight(const MoveSet& a, const MoveSet& b, uint32_t seed) {
        engine::Random::InitState(seed);
        // Start positions come from a separate generator, so draws from the global one cannot
        // shift them. Seed 1 gives 7920 here.
        engine::Random rng(seed * 7919u + 1u);
        BuildNavMesh();
        // Start 4 to 6 m apart, a little off the line, turned away from each other by up to 60 degrees.
        const float gap = rng.Range(4.0f, 6.0f), side = rng.Range(-1.0f, 1.0f);
        // Braced initialisers run left to right, so the two turns are drawn in a fixed order and a
        // seed gives the same start each time. A gap of 5 puts the fighters at z -2.5 and 2.5.
        PlayerInputAIManager* ai[2] = {
            SpawnAi(a, {0.0f, 0.0f, -gap * 0.5f}, rng.Range(-60.0f, 60.0f)),
            SpawnAi(b, {side, 0.0f, gap * 0.5f}, 180.0f + rng.Range(-60.0f, 60.0f))};
        DuelResult r;
        bool wasAttacking[2] = {false, false};
        std::string lastBlock[2];
        const int frames = int(kLimit / kFrame);
        for (int frame = 0; frame < frames; ++frame) {
            RunFrames(1, kFrame);
            for (int i = 0; i < 2; ++i) {
                // Counts the change from idle to attacking, so an attack lasting many frames
                // counts once.
                if (ai[i]->attacking && !wasAttacking[i]) ++r.attacks[i];
                wasAttacking[i] = ai[i]->attacking;
                // Counts only a block that follows no block; a change of direction within one adds
                // nothing.
                if (!ai[i]->performedBlock.empty() && lastBlock[i].empty()) ++r.blocks[i];
                lastBlock[i] = ai[i]->performedBlock;
            }
            if (std::getenv("DUEL_DEBUG") && frame % 300 == 0)
                std::printf(
                    "  t=%5.1f d=%.2f  A at %.2f,%.2f  B at %.2f,%.2f  blocking %d/%d  y %.2f/%.2f  dist "
                    "%.2f/%.2f\n",
                    frame * kFrame, FlatDistance(*ai[0]->playerHealth, *ai[1]->playerHealth),
                    At(*ai[0]->playerHealth).x, At(*ai[0]->playerHealth).z, At(*ai[1]->playerHealth).x,
                    At(*ai[1]->playerHealth).z, ai[0]->isBlocking, ai[1]->isBlocking,
                    At(*ai[0]->playerHealth).y, At(*ai[1]->playerHealth).y, ai[0]->distanceToEnemy,
                    ai[1]->distanceToEnemy);
            // The first fighter is checked first, so if both die in the same frame the win goes to
            // the second.
            for (int i = 0; i < 2; ++i)
                if (!ai[i]->playerHealth->alive) {
                    r.winner = 1 - i;
                    // The frame has already been stepped, hence the plus one: a death in frame 59
                    // is timed at 1.0 s.
                    r.time = double(frame + 1) * kFrame;
                    r.reason = ai[i]->playerHealth->deathReason;
                    return r;
                }
        }
        r.time = kLimit;
        return r;
    }
};

// Two AI fighters with built-in sets on an open floor: in at least 8 of 10 seeds of each pairing one of them
// dies within 120 s of game time, and each pairing shows both attacks and blocks.
TEST_F(AiDuel, TwoAiFightersFightToADeath) {
    std::vector<std::pair<std::string, std::string>> pairings = {
        {"moveset_basic_rapier", "moveset_basic_kilij"},
        {"moveset_basic_katana", "moveset_basic_halberd"},
        {"moveset_basic_zweihander", "moveset_basic_daggers"}};
    // Other pairings on request: "setA:setB,setC:setD".
    if (const char* list = std::getenv("BLADEWORK_DUEL_PAIRINGS")) {
        pairings.clear();
        std::string text = list;
        // Without a further comma, end becomes the text's length. For "a:b,c:d" the entries start
        // at 0 and 4, then at becomes 8, past the length of 7, and the loop stops. Entries without
        // a colon are skipped.
        for (size_t at = 0; at <= text.size();) {
            const size_t end = std::min(text.find(',', at), text.size());
            const std::string pair = text.substr(at, end - at);
            const size_t colon = pair.find(':');
            if (colon != std::string::npos)
                pairings.emplace_back(pair.substr(0, colon), pair.substr(colon + 1));
            at = end + 1;
        }
    }
    int seeds = 10;
    // Text that is not a number reads as 0 and is raised to 1, so at least one fight is run.
    if (const char* s = std::getenv("BLADEWORK_DUEL_SEEDS")) seeds = std::max(1, std::atoi(s));
    std::printf("DUEL %-28s %-32s seed winner   time  reason      attacks  blocks\n", "set A", "set B");
    for (const auto& [an, bn] : pairings) {
        SCOPED_TRACE(an + " vs " + bn);
        auto a = BuiltIn(an), b = BuiltIn(bn);
        ASSERT_TRUE(a && b);
        int deaths = 0, attacks = 0, blocks = 0;
        int firstSeed = 1;
        if (const char* s = std::getenv("BLADEWORK_DUEL_FIRST_SEED")) firstSeed = std::max(1, std::atoi(s));
        for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
            // Gives each seed a fresh world. The framework has already called SetUp once and calls
            // TearDown after the body, so this order keeps the calls paired.
            TearDown();
            SetUp();
            const DuelResult r = Fight(*a, *b, uint32_t(seed));
            deaths += r.winner >= 0 ? 1 : 0;
            attacks += r.attacks[0] + r.attacks[1];
            blocks += r.blocks[0] + r.blocks[1];
            std::printf("DUEL %-28s %-32s %4d %-6s %6.1f  %-10s %3d/%-3d  %3d/%-3d\n", an.c_str(), bn.c_str(),
                        seed, r.winner < 0 ? "none" : (r.winner == 0 ? "A" : "B"), r.time,
                        r.winner < 0 ? "-" : EnumName(r.reason).c_str(), r.attacks[0], r.attacks[1],
                        r.blocks[0], r.blocks[1]);
            std::fflush(stdout);
        }
        // Multiplying both sides avoids rounding: 10 seeds need 8 deaths, and 3 seeds need all 3,
        // since 20 is less than 24.
        EXPECT_GE(deaths * 10, seeds * 8) << "too few fights end in a death";
        EXPECT_GT(attacks, 0);
        EXPECT_GT(blocks, 0);
    }
}

}  // namespace
}  // namespace bw
