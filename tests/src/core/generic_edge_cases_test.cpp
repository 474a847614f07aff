/*
 * Checks boundary values of the shared helpers in a single table-driven test. The test first
 * writes two JSON files and builds a small object hierarchy, then lists rows that pair a sentence
 * with a predicate, and finally runs the rows in order. Some rows read the files or the hierarchy
 * through captured references, so the setup has to come before the rows run. Each predicate
 * returns true when its sentence holds, including the rows that expect a helper to refuse its
 * input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "src/core/generic.h"
#include "src/core/validation_helpers.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

using engine::Vector3;

// The shared helpers' edge cases, one row each.
class GenericEdgeCases : public bwtest::EngineTest {};

TEST_F(GenericEdgeCases, Table) {
    engine::Log::SetStderrEnabled(false);
    std::filesystem::path folder = dataDir() / "MoveSets";
    ASSERT_TRUE(engine::Files::WriteAtomic(folder / "a_0.json", "{}"));
    ASSERT_TRUE(engine::Files::WriteAtomic(folder / "a_1.json", "{}"));
    engine::GameObject* parent = engine::GameObject::Create("parent");
    // LeftARM matches "Arm" only if case is ignored, while UpperArm and Arm sit one level deeper
    // under Spine; the two hierarchy rows depend on exactly this layout.
    engine::GameObject* leftArm = engine::GameObject::Create("LeftARM", parent->transform());
    engine::GameObject* spine = engine::GameObject::Create("Spine", parent->transform());
    engine::GameObject::Create("UpperArm", spine->transform());
    engine::GameObject* exactArm = engine::GameObject::Create("Arm", spine->transform());

    struct Row {
        const char* name;
        std::function<bool()> holds;
    };
    const std::vector<Row> rows = {
        {"FloatEquals(1.0, 1.00009) is true", [] { return Generic::FloatEquals(1.0f, 1.00009f); }},
        {"FloatEquals(1.0, 1.0001) is false", [] { return !Generic::FloatEquals(1.0f, 1.0001f); }},
        {"DoubleEquals(0.5, 0.50499999) is true", [] { return Generic::DoubleEquals(0.5, 0.50499999); }},
        {"DoubleEquals(0.5, 0.505) is false", [] { return !Generic::DoubleEquals(0.5, 0.505); }},
        {"CompareDouble(0.5, 0.503) is 0", [] { return Generic::CompareDouble(0.5, 0.503) == 0; }},
        {"CompareDouble(0.5, 0.51) is -1", [] { return Generic::CompareDouble(0.5, 0.51) == -1; }},
        {"ClampRotation((350, 10, 200), 20, none, 90) is (-10, 10, -90)",
         [] {
             // x 350 becomes -10 and lies within 20 either way; y has no limit and stays 10; z 200
             // becomes -160 and is cut to -90.
             return Generic::ClampRotation(Vector3(350, 10, 200), 20.0f, std::nullopt, 90.0f) ==
                    Vector3(-10, 10, -90);
         }},
        {"ClosestPointsOnTwoLines of parallel lines is false at the origin",
         [] {
             // Starting from (1, 1, 1) shows that the failing call overwrites both points. The
             // directions point opposite ways but are still parallel, so no unique closest pair
             // exists.
             Vector3 a(1, 1, 1), b(1, 1, 1);
             bool found = Generic::ClosestPointsOnTwoLines(a, b, Vector3(0, 0, 0), Vector3(1, 0, 0),
                                                           Vector3(0, 2, 0), Vector3(-3, 0, 0), false);
             return !found && a == Vector3::zero && b == Vector3::zero;
         }},
        {"GetUniqueFilePath after a_0 and a_1 is a_2",
         [&] { return Generic::GetUniqueFilePath(folder, "a") == folder / "a_2.json"; }},
        {"ValidateStringLength of 70 characters with limit 64 keeps 64",
         [] {
             return ValidationHelpers::ValidateStringLength(std::string(70, 'x'), 64) == std::string(64, 'x');
         }},
        {"ValidateStringLength of nothing is empty",
         [] { return ValidationHelpers::ValidateStringLength({}, 64).empty(); }},
        {"ValidateFloatInput(-3) is -1",
         [] { return ValidationHelpers::ValidateFloatInput(-3.0f) == -1.0f; }},
        {"ValidateFloatInput(0.4) is 0.4",
         [] { return ValidationHelpers::ValidateFloatInput(0.4f) == 0.4f; }},
        {"ValidateTexture of no texture and no bytes is valid",
         [] { return ValidationHelpers::ValidateTexture(nullptr, {}); }},
        {"ValidateTexture of 1024x1024 with 150000 bytes is valid",
         [] {
             engine::Texture2D t(1024, 1024);
             return ValidationHelpers::ValidateTexture(&t, std::vector<uint8_t>(150000));
         }},
        {"ValidateTexture of 1025x10 is invalid",
         [] {
             // The 100 bytes are few, so the width of 1025 alone causes the rejection.
             engine::Texture2D t(1025, 10);
             return !ValidationHelpers::ValidateTexture(&t, std::vector<uint8_t>(100));
         }},
        {"ResizeTexture2D of 2000x500 with maxSize 1024 is 1024x500",
         [] {
             // Each side is capped by itself and the aspect ratio is not kept: 2000 becomes 1024
             // while 500 is already small enough.
             auto r = Generic::ResizeTexture2D(std::make_shared<engine::Texture2D>(2000, 500), 1024);
             return r->width() == 1024 && r->height() == 500;
         }},
        {"CheckBytesAreAcceptableImage of three bytes is false",
         [] {
             // Three bytes match the start of the signature, but the fourth is needed to decide.
             return !Generic::CheckBytesAreAcceptableImage(std::vector<uint8_t>{0xFF, 0xD8, 0xFF});
         }},
        {"CheckBytesAreAcceptableImage of FF D8 FF E1 is true",
         [] {
             return Generic::CheckBytesAreAcceptableImage(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE1});
         }},
        {"FindChildObjectWithNameContains(parent, Arm) finds the direct child LeftARM",
         [&] { return Generic::FindChildObjectWithNameContains(parent->transform(), "Arm") == leftArm; }},
        {"below the direct children only the exact name Arm is found",
         [&] {
             // With this name no direct child contains "Arm", so the search goes deeper. There it
             // must pass over UpperArm, created before Arm, because a partial match no longer
             // counts.
             leftArm->SetName("Left");
             bool exact = Generic::FindChildObjectWithNameContains(parent->transform(), "Arm") == exactArm;
             // Puts the name back, since the hierarchy is shared with the other rows.
             leftArm->SetName("LeftARM");
             return exact;
         }},
        {"GetLocalizedList of an empty word and txt_name_king is its text alone",
         [] {
             return Generic::GetLocalizedList({"", "txt_name_king"}) == "国王";
         }},
        {"ConvertToRoundedFloat of 1.234 is 1.23 shown as 1.23",
         [] {
             float v;
             std::string t;
             return Generic::ConvertToRoundedFloat("1.234", v, t) && v == 1.23f && t == "1.23";
         }},
        {"ConvertToRoundedFloat of 123 is shown as 123.00",
         [] {
             float v;
             std::string t;
             return Generic::ConvertToRoundedFloat("123", v, t) && v == 123.0f && t == "123.00";
         }},
        {"ConvertToRoundedFloat of 12 keeps the text 12",
         [] {
             float v;
             std::string t;
             return Generic::ConvertToRoundedFloat("12", v, t) && v == 12.0f && t == "12";
         }},
        {"the JPEG ladder tries 90, 80, ... 20 and keeps the quality-20 result",
         [] {
             // The fake encoder returns as many bytes as the quality, so even quality 20 exceeds
             // the limit of 10 and every step is asked.
             std::vector<int> asked;
             auto r = Generic::EncodeWithJpgQualityLadder(
                 [&](int q) -> std::optional<std::vector<uint8_t>> {
                     asked.push_back(q);
                     return std::vector<uint8_t>(size_t(q));
                 },
                 10);
             return r && r->size() == 20 && asked == std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20};
         }},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a failure, and the row's name
    // tells which one failed.
    for (const Row& row : rows) EXPECT_TRUE(row.holds()) << row.name;
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace bw
