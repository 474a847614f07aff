/*
 * Exercises typed preferences on top of the engine's store: ints, bools, floats, strings and whole
 * structs kept as JSON text. Reading with a default also writes that default when the key is
 * missing, so a read can change what HasKey says later. Struct reads go through the stored string,
 * which lets the tests plant partial, broken or hostile text with SetString and then read it as a
 * class.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "src/core/preference_store.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

namespace PS = bw::PreferenceStore;

// Carries a nested struct and defaults that differ from zero, so a member left at its default can
// be told from one that was cleared.
struct Loadout {
    std::string name = "none";
    int points = 30;
    struct Camera {
        float fov = 60.0f;
        bool shake = true;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Camera, fov, shake)
    } camera;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Loadout, name, points, camera)
};

class PreferenceStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        // The web flag is global and would make later tests lose their int and bool writes.
        PS::SetWebBuild(false);
        engine::Log::SetStderrEnabled(true);
        EngineTest::TearDown();
    }
};

TEST_F(PreferenceStoreTest, BoolsAreStoredAsOneOrZero) {
    EXPECT_FALSE(PS::GetBool("missing"));
    // Asking without a default stores nothing.
    EXPECT_FALSE(PS::HasKey("missing"));
    EXPECT_TRUE(PS::GetBool("Bloom", true));
    EXPECT_EQ(PS::GetInt("Bloom", 0), 1);  // a missing key stores its default
    PS::SetBool("VSync", false);
    EXPECT_EQ(PS::GetInt("VSync", 5), 0);
    EXPECT_FALSE(PS::GetBool("VSync", true));
    // Only 1 reads as true. The key exists, so the default of true is not used either.
    PS::SetInt("Odd", 2);
    EXPECT_FALSE(PS::GetBool("Odd"));
    EXPECT_FALSE(PS::GetBool("Odd", true));
}

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndReload) {
    PS::SetString("UserName", "剑客");
    PS::SetFloat("Volume", 0.25f);
    PS::SetInt("MSAA", 4);
    ASSERT_TRUE(PS::Save());
    // Reads the saved preferences again, so the checks below depend on what Save wrote.
    engine::Prefs::Reload();
    EXPECT_EQ(PS::GetString("UserName", ""), "剑客");
    EXPECT_EQ(PS::GetFloat("Volume", 1.0f), 0.25f);
    EXPECT_EQ(PS::GetInt("MSAA", 1), 4);
    PS::DeleteKey("MSAA");
    EXPECT_EQ(PS::GetInt("MSAA", 1), 1);
    PS::DeleteAll();
    EXPECT_FALSE(PS::HasKey("UserName"));
}

TEST_F(PreferenceStoreTest, WebBuildIgnoresIntAndBoolWrites) {
    PS::SetWebBuild(true);
    PS::SetInt("a", 3);
    PS::SetBool("b", true);
    // The caller still gets the default, but storing it is a bool write and is dropped too, so "c"
    // stays missing.
    EXPECT_TRUE(PS::GetBool("c", true));
    PS::SetString("s", "x");
    PS::SetFloat("f", 2.0f);
    EXPECT_FALSE(PS::HasKey("a"));
    EXPECT_FALSE(PS::HasKey("b"));
    EXPECT_FALSE(PS::HasKey("c"));
    EXPECT_EQ(PS::GetString("s"), "x");
    EXPECT_EQ(PS::GetFloat("f"), 2.0f);
}

TEST_F(PreferenceStoreTest, ClassesAsPlainJson) {
    // Without a fallback, a missing key gives an empty optional.
    EXPECT_FALSE(PS::GetClass<Loadout>("loadout"));
    Loadout fallback;
    fallback.name = "first";
    EXPECT_EQ(PS::GetClass<Loadout>("loadout", fallback).name, "first");
    EXPECT_TRUE(PS::HasKey("loadout"));  // the default was stored

    Loadout l;
    l.name = "spear";
    l.points = 24;
    l.camera.fov = 75.0f;
    PS::SetClass("loadout", l);
    auto read = PS::GetClass<Loadout>("loadout");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "spear");
    EXPECT_EQ(read->points, 24);
    EXPECT_EQ(read->camera.fov, 75.0f);
}

TEST_F(PreferenceStoreTest, ClassValuesOverwriteOnlyWhatTheTextHolds) {
    PS::SetString("partial", R"({"points":12,"camera":{"fov":90.0}})");
    Loadout target;
    target.name = "kept";
    target.camera.shake = false;
    PS::GetClassValues("partial", target);
    // The macros' own from_json fills absent members from a fresh object, which would turn name
    // into "none" and shake into true. Keeping these two values shows that the text is merged into
    // the target.
    EXPECT_EQ(target.name, "kept");
    EXPECT_EQ(target.points, 12);
    EXPECT_EQ(target.camera.fov, 90.0f);
    EXPECT_FALSE(target.camera.shake);
}

TEST_F(PreferenceStoreTest, UnreadableClassTextLeavesDefaults) {
    PS::SetString("broken", "{\"points\":");
    EXPECT_FALSE(PS::GetClass<Loadout>("broken"));
    Loadout fallback;
    fallback.points = 3;
    // Unreadable text counts like a missing value: the caller gets the fallback, here 3 instead of
    // the struct's own 30.
    EXPECT_EQ(PS::GetClass<Loadout>("broken", fallback).points, 3);
    Loadout target;
    PS::GetClassValues("broken", target);
    EXPECT_EQ(target.points, 30);
    // This text is valid JSON, but a string cannot become an int, so the read fails as a whole.
    PS::SetString("wrongType", R"({"points":"many"})");
    EXPECT_FALSE(PS::GetClass<Loadout>("wrongType"));
}

TEST_F(PreferenceStoreTest, ClassesWithTextThatIsNotUtf8AreStoredWithReplacementCharacters) {
    Loadout loadout;
    // 0xFF is never valid, and 0xC3 announces a second byte that does not follow. Each becomes one
    // U+FFFD.
    loadout.name = "blade\xff\xc3";
    PS::SetClass("loadout", loadout);
    ASSERT_TRUE(PS::Save());
    engine::Prefs::Reload();
    std::optional<Loadout> back = PS::GetClass<Loadout>("loadout");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "blade\xef\xbf\xbd\xef\xbf\xbd");
    // A stored fallback comes back with the replacements too, so the first read and later ones
    // agree.
    EXPECT_EQ(PS::GetClass<Loadout>("fresh", loadout).name, back->name);
}

TEST_F(PreferenceStoreTest, DeeplyNestedClassTextIsRefused) {
    // Deep enough to exhaust the stack of a parser that recurses without a limit. The target keeps
    // its defaults.
    PS::SetString("deep", std::string(100000, '[') + std::string(100000, ']'));
    Loadout target;
    PS::GetClassValues("deep", target);
    EXPECT_EQ(target.points, 30);
    EXPECT_FALSE(PS::GetClass<Loadout>("deep"));
}

}  // namespace
}  // namespace bwtest
