/*
 * Checks how a key becomes display text and which labels are built from such texts. A lookup tries
 * the fixed table first, then the engine's string table, and finally returns the key itself and
 * reports it as missing. The set of tracked keys, the locale source and the engine's strings are
 * shared by all tests, so the fixture or the test that changes them has to put them back. The
 * label tests then run the same lookup through input actions, window modes and anti-aliasing
 * modes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/localization.h"
#include "src/core/localization_helpers.h"

namespace bw {
namespace {

namespace L = LocalizationHelpers;

// Collects every log message while alive.
class LogCapture {
public:
    // The handler holds this, so the object must stay at one address until the destructor
    // unsubscribes it.
    LogCapture() {
        id_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { messages.emplace_back(m); });
    }
    ~LogCapture() { engine::Log::messageReceived().Unsubscribe(id_); }
    std::vector<std::string> messages;

private:
    int id_;
};

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing key is logged only the first time, so one left over from an earlier test would
        // silence the report that a later test waits for.
        L::ClearTrackedKeys();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        // Drops an installed locale source, so the next test starts without locales.
        L::SetSource(nullptr);
        engine::Log::SetStderrEnabled(true);
    }
};

TEST_F(LocalizationTest, TableHolds166DistinctKeysWithTheirTexts) {
    auto table = L::Table();
    // Stops the test on a wrong size, because front() and back() below need a table that is not
    // empty.
    ASSERT_EQ(table.size(), 166u);
    std::set<std::string_view> keys;
    // FNV-1a over every key and text in order: any changed character of the table changes it.
    uint64_t h = 1469598103934665603ull;
    for (const TextEntry& e : table) {
        keys.insert(e.key);
        for (std::string_view part : {e.key, e.text}) {
            // The unsigned char matters: a negative char would be sign-extended and flip the upper
            // bits of the hash for the UTF-8 bytes of the Chinese texts.
            for (unsigned char c : part) h = (h ^ c) * 1099511628211ull;
            // Hashes a zero byte after each part as a separator. Without it, the key "ab" with
            // text "c" would hash the same as "a" with "bc".
            h = (h ^ 0u) * 1099511628211ull;
        }
    }
    EXPECT_EQ(keys.size(), 166u);
    EXPECT_EQ(h, 0xa259f4e288a8c3a6ull);
    EXPECT_EQ(table.front().key, "[[ELBOW_LEFT]]");
    EXPECT_EQ(table.back().key, "txt_pasted");
}

TEST_F(LocalizationTest, LooksUpTexts) {
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"txt_separator_and", "敌人们"},
        {"moveset_basic_katana", "武士刀"},
        {"moveset_action_attack_special{1}", "特殊技1"},
        {"[[HIP]]", "髋部"},
        {"[[SPINE2]]", "脊椎下段"},
        {"txt_artificial_intelligence_short", "AI"},
        {"confirm_txt_delete_moveset", "确定要删除这个动作组吗？"},
        {"text_tutorial_tip_mouse_block", "点击格挡\n配合不同方向实现不同方向格挡"},
        {"txt_separator_comma", "txt_separator_comma"},
        {"txt_error_backup_filename", "txt_error_backup_filename"},
        {"", ""},
    };
    // The last three rows come back as the key that went in, and the empty key gives an empty text
    // without failing.
    for (const Case& c : cases) EXPECT_EQ(L::LocalizedText(c.key), c.text) << c.key;
}

TEST_F(LocalizationTest, ArgumentsOnlyFillPlaceholdersOfTableTexts) {
    // No text of the table has a placeholder, so arguments never change a result...
    EXPECT_EQ(L::LocalizedText("txt_separator_and", {"a", "b"}), "敌人们");
    EXPECT_EQ(L::LocalizedText("txt_default_action", {"特殊攻击"}), "默认动作");
    // ...and a key that falls back to itself is never formatted.
    EXPECT_EQ(L::LocalizedText("moveset_action_attack_special{0}", {"1"}),
              "moveset_action_attack_special{0}");
}

TEST_F(LocalizationTest, TheGamesOwnStringTableComesNextAndFillsItsPlaceholders) {
    engine::Localization::SetLocales({{"zh-CN", "简体中文"}});
    // txt_saved is put in both tables with different texts, so the check below can tell which
    // table wins.
    engine::Localization::AddStrings("", "zh-CN",
                                     {{"alert_test_only", "最多 {0} 项，{1} 像素"}, {"txt_saved", "x"}});
    EXPECT_EQ(L::LocalizedText("alert_test_only", {"150", "1024"}), "最多 150 项，1024 像素");
    EXPECT_EQ(L::LocalizedText("txt_saved"), "已保存");  // the fixed table first
    // A key found in the second table does not count as missing.
    EXPECT_EQ(L::trackedKeys().count("alert_test_only"), 0u);
    engine::Localization::Reset();
    EXPECT_EQ(L::LocalizedText("alert_test_only"), "alert_test_only");
}

TEST_F(LocalizationTest, MissingKeyIsReportedOnceWithTheCallersStack) {
    LogCapture log;
    EXPECT_EQ(L::LocalizedText("no_such_key"), "no_such_key");
    EXPECT_EQ(L::LocalizedText("no_such_key"), "no_such_key");
    EXPECT_EQ(L::LocalizedText("txt_saved"), "已保存");
    // Three lookups leave two messages, both from the first one: the call stack, then the key. The
    // repeat is silent because the key is tracked by then, and txt_saved was found.
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0].rfind("YourMethod was called by:\n", 0), 0u);
    // Something must follow the heading, or the report would name no caller.
    EXPECT_GT(log.messages[0].size(), std::string("YourMethod was called by:\n").size());
    EXPECT_EQ(log.messages[1], "no_such_key");
    EXPECT_EQ(L::trackedKeys().count("no_such_key"), 1u);
    EXPECT_EQ(L::trackedKeys().count("txt_saved"), 0u);
}

TEST_F(LocalizationTest, DefaultMoveTextForAction) {
    // The numbers have gaps: 7 and 9 have no default move although 8 and 10 do.
    for (int n : {1, 2, 3, 4, 5, 6, 8, 10}) EXPECT_EQ(L::DefaultMoveTextForAction(n), "默认动作") << n;
    for (int n : {0, 7, 9, 11, -1}) EXPECT_EQ(L::DefaultMoveTextForAction(n), "") << n;
}

TEST_F(LocalizationTest, InputActionLabels) {
    struct Case {
        const char* input;
        bool localizeDefaultMove;
        const char* label;
    };
    // The part after the known prefix is appended to the label, so Action5 gives 动作键 and 5, then
    // 默认动作 if asked for. Action7 and Action15 have no default move and add nothing. The prefix
    // match is case-sensitive: directional_action1 keeps its whole name behind the label.
    const Case cases[] = {
        {"Move_Forward", true, "前进"},
        {"Turn_Left", false, "向左转"},
        {"Action5", false, "动作键5"},
        {"Action5", true, "动作键5默认动作"},
        {"Action7", true, "动作键7"},
        {"Action15", true, "动作键15"},
        {"Directional_Action2", true, "方向性动作2"},
        {"directional_action1", true, "方向性动作directional_action1"},
        // A name without a number keeps its label and loses only the default-move part (logged), never
        // throws.
        {"ActionX", true, "动作键X"},
        {"Action", true, "动作键"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::GetLocalizedTextForInputAction(c.input, c.localizeDefaultMove), c.label) << c.input;
    // The number and the finished default-move text are looked up as keys themselves, so both end
    // up among the missing ones.
    EXPECT_EQ(L::trackedKeys().count("5"), 1u);
    EXPECT_EQ(L::trackedKeys().count("默认动作"), 1u);
}

TEST_F(LocalizationTest, WindowAndAntiAliasingLabels) {
    EXPECT_EQ(L::GetLocalizedTextForWindowMode(engine::FullScreenMode::Windowed),
              "option_windowmode_windowed");
    // A value outside the enum gives an empty label, not a key.
    EXPECT_EQ(L::GetLocalizedTextForWindowMode(engine::FullScreenMode(7)), "");
    EXPECT_EQ(L::GetLocalizedTextForAntiAliasing(engine::AntialiasingMode::None), "无");
    EXPECT_EQ(L::GetLocalizedTextForAntiAliasing(engine::AntialiasingMode::Fast),
              "option_antialiasing_fast_approximate_antialiasing");
    EXPECT_EQ(L::GetLocalizedTextForAntiAliasing(engine::AntialiasingMode(5)), "");
}

class ThreeLocales final : public ILocalizationSource {
public:
    std::vector<std::string> AvailableLocales() const override { return {"zh-CN", "en", "de"}; }
    std::shared_ptr<engine::Texture2D> LocalizedTexture(std::string_view, std::string_view) const override {
        return nullptr;
    }
};

TEST_F(LocalizationTest, TextForAllLanguagesRepeatsTheTextPerLocale) {
    // Without a source there are no locales to repeat the text for, so the list is empty. With
    // three locales the one text of the table is repeated three times.
    EXPECT_TRUE(L::LocalizedTextForAllLanguages("txt_round").empty());
    L::SetSource(std::make_shared<ThreeLocales>());
    EXPECT_EQ(L::LocalizedTextForAllLanguages("txt_round"),
              (std::vector<std::string>{"回合", "回合", "回合"}));
    EXPECT_EQ(L::LocalizedTexture2D("anything"), nullptr);
}

}  // namespace
}  // namespace bw
