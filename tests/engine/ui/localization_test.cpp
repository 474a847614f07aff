/*
 * Checks how the selected language is stored, announced and used to look up strings and textures.
 * The state is static and shared by the whole process, so every test starts and ends with a reset,
 * and the locales are registered before anything is selected or looked up. The first registered
 * locale is both the default and the fallback.
 */
#include "engine/ui/localization.h"
#include "engine/core/prefs.h"
#include "engine/render/texture_2d.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class UiLocalization : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Localization::Reset();
        Localization::SetLocales({{"zh-CN", "简体中文"}, {"en", "English"}});
    }
    void TearDown() override {
        Localization::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(UiLocalization, SelectionIsKeptInPrefsAndAnnounced) {
    EXPECT_EQ(Localization::selectedLocale()->code, "zh-CN");
    std::vector<std::string> heard;
    Localization::selectedLocaleChanged().Subscribe([&](const Locale& l) { heard.push_back(l.code); });
    EXPECT_TRUE(Localization::SelectLocale("en"));
    // Selecting the current locale again succeeds but is not announced, while an unknown code
    // returns false and changes nothing. That is why one entry is heard.
    EXPECT_TRUE(Localization::SelectLocale("en"));
    EXPECT_FALSE(Localization::SelectLocale("xx"));
    EXPECT_EQ(heard, std::vector<std::string>{"en"});
    EXPECT_EQ(Prefs::GetString("selected-locale"), "en");

    // A restart reads the selection back.
    Localization::Reset();
    // Reset() drops the registered locales but leaves the stored preference alone, so "en" wins
    // over the first-locale default.
    Localization::SetLocales({{"zh-CN", "简体中文"}, {"en", "English"}});
    EXPECT_EQ(Localization::selectedLocale()->code, "en");
}

TEST_F(UiLocalization, TablesFallBackToTheFirstLocale) {
    Localization::AddStrings("", "zh-CN", {{"Play", "开始"}, {"Quit", "退出"}});
    Localization::AddStrings("", "en", {{"Play", "Play"}});
    auto tex = std::make_shared<Texture2D>(2, 2);
    Localization::AddAsset("LocalizedImages", "Logo", "zh-CN", tex);
    // "Quit" and the logo exist only under "zh-CN", so finding them with "en" selected proves the
    // fallback. It crosses locales, not tables: "Play" is not found in "Other".
    Localization::SelectLocale("en");
    EXPECT_EQ(Localization::GetString("", "Play"), "Play");
    EXPECT_EQ(Localization::GetString("", "Quit"), "退出");
    EXPECT_EQ(Localization::GetString("", "Missing"), std::nullopt);
    EXPECT_EQ(Localization::GetString("Other", "Play"), std::nullopt);
    EXPECT_EQ(Localization::GetTexture("LocalizedImages", "Logo"), tex);
    EXPECT_EQ(Localization::GetTexture("LocalizedImages", "Nope"), nullptr);
}

}  // namespace
}  // namespace bwtest
