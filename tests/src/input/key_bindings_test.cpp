/*
 * Checks how key bindings travel between bw::UserControls and the key bindings file. A test
 * usually writes the file or saves a wrapper, loads a wrapper with GetUserControls, and compares
 * bindings either as effective paths or as the text the file would hold. The save path and the
 * list of logged problems come from the SettingsTest fixture, so a file must be in place before
 * the load that should read it. Damaged input is expected to leave the built-in bindings or the
 * readable part of them in use, with a copy kept beside the file as .bad.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_action.h"
#include "src/core/settings_helper.h"
#include "src/input/custom_inputs.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "tests/src/core/settings_fixture.h"

namespace bwtest {
namespace {

namespace S = bw::SettingsHelper;
namespace fs = std::filesystem;

// Reads effectivePath rather than path, so that an override made with ApplyBindingOverride shows
// up in the result.
std::vector<std::string> Paths(const engine::InputAction& action) {
    std::vector<std::string> out;
    for (int i = 0; i < action.bindingCount(); ++i) out.push_back(action.binding(i).effectivePath());
    return out;
}

// Every action's bindings as the file would write them: what a wrapper is bound to.
std::string BindingsOf(const bw::UserControls& controls) {
    return bw::KeyBindingsJson::Write(S::CustomInputsOf(controls));
}

// Takes the defaults from a newly constructed wrapper, which doesn't read the file, so the result
// stays the same whatever a test has saved.
std::string BuiltIn() {
    return BindingsOf(bw::UserControls());
}

using KeyBindings = SettingsTest;

// Compares the saved text byte for byte with the golden file, so a change in formatting or row
// order fails here as well as a changed binding.
TEST_F(KeyBindings, AFreshWrapperWritesThe58EntriesOfTheGoldenFile) {
    bw::UserControls controls;
    ASSERT_TRUE(S::SaveUserControls(&controls));
    EXPECT_EQ(Read(S::GetKeyBindingsSavePath()), Golden("defaults_KeyBindings.json"));
    EXPECT_EQ(S::GetKeyBindingsSavePath(), S::GetUserSavePath() / "KeyBindings.json");

    const bw::CustomInputs inputs = S::CustomInputsOf(controls);
    // An assertion, not an expectation, because the fixed indexes below would run past a shorter
    // list.
    ASSERT_EQ(inputs.customInputActions.size(), 58u);
    EXPECT_EQ(inputs.customInputActions[0].inputActionName,
              controls.PlayerActionMap().Get().actions()[0]->name());
    EXPECT_EQ(inputs.customInputActions[27].inputActionName,
              "Chat");  // General follows the 27 fighter actions
    EXPECT_EQ(inputs.customInputActions[31].inputActionName, "ToggleToolbarVisibility");
    EXPECT_EQ(inputs.customInputActions[44].inputActionName, "Save_Move");
    for (const auto& row : inputs.customInputActions)
        for (const char* skipped : S::skippableMoveEditorActions)
            if (row.inputActionName == skipped) {
                // The row itself is still written for such an action, with an empty bind list.
                // This keeps the row count and the indexes above stable.
                EXPECT_TRUE(row.customKeyBind.empty()) << skipped;
            }
}

TEST_F(KeyBindings, WithoutAFileEveryActionHasItsBuiltInBindings) {
    std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
    EXPECT_EQ(BindingsOf(*controls), BuiltIn());
    EXPECT_TRUE(problems.empty());
}

TEST_F(KeyBindings, ARebindingComesBackAfterASaveAndLoad) {
    std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
    engine::InputAction& action5 = controls->PlayerActionMap().Action5();
    const std::vector<std::string> before = Paths(action5);
    // Slot 0 is overridden and replaced below, so the action needs at least one binding.
    ASSERT_GE(before.size(), 1u);
    action5.ApplyBindingOverride(0, "<Keyboard>/k");
    ASSERT_TRUE(S::SaveUserControls(controls.get()));

    // A second wrapper filled from the file. Checking the first one again would pass even if
    // nothing had been saved.
    std::unique_ptr<bw::UserControls> again = S::GetUserControls();
    std::vector<std::string> expected = before;
    // One slot differs and the others must come back in their old order, so a load that replaced
    // the whole list with the new key would fail.
    expected[0] = "<Keyboard>/k";
    EXPECT_EQ(Paths(again->PlayerActionMap().Action5()), expected);
    EXPECT_EQ(BindingsOf(*again), BindingsOf(*controls));
}

TEST_F(KeyBindings, TheMouseTurnKeepsItsOwnScaleAndSticksGetTheDeadzone) {
    std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
    ASSERT_TRUE(S::SaveUserControls(controls.get()));
    std::unique_ptr<bw::UserControls> again = S::GetUserControls();
    const engine::InputAction& turn = again->PlayerActionMap().Turn_Mouse_Horizontal();
    // Starts false so that a missing delta/x binding fails the test too, not just one with the
    // wrong processor text.
    bool scaled = false;
    for (int i = 0; i < turn.bindingCount(); ++i)
        if (turn.binding(i).path == "<Mouse>/delta/x")
            scaled = turn.binding(i).processors == "Scale(factor=0.1)";
    EXPECT_TRUE(scaled);

    bw::CustomInputs inputs = S::CustomInputsOf(*again);
    for (const auto& row : inputs.customInputActions)
        for (const auto& bind : row.customKeyBind) {
            if (bind.bindingPath == "<Keyboard>/w") {
                // A key's processors must be absent, which the file writes as null, rather than
                // present as an empty string.
                EXPECT_FALSE(bind.processors) << row.inputActionName;
            }
            // The search is case-sensitive, so both spellings are needed: "<Gamepad>/leftStick/up"
            // contains "Stick/", while a control named just "stick" would match the second form.
            if (bind.bindingPath.find("Stick/") != std::string::npos ||
                bind.bindingPath.find("stick/") != std::string::npos) {
                EXPECT_TRUE(bind.processors) << row.inputActionName << " " << bind.bindingPath;
            }
        }
}

TEST_F(KeyBindings, RowsChangeOnlyTheActionsTheyNameAndTheFirstRowCounts) {
    // Each row tests a different rule. Restart appears twice and must end up on r, not t; Chat
    // gets two bindings at once; NoSuchAction must be passed over without a logged problem; and
    // Copy must keep its built-in shortcut although a row names it.
    Write(S::GetKeyBindingsSavePath(), R"({"customInputActions": [
        {"inputActionName": "Copy", "customKeyBind": [{"bindingPath": "<Keyboard>/q", "processors": null}]},
        {"inputActionName": "Restart", "customKeyBind": [{"bindingPath": "<Keyboard>/r", "processors": null}]},
        {"inputActionName": "Restart", "customKeyBind": [{"bindingPath": "<Keyboard>/t", "processors": null}]},
        {"inputActionName": "Chat", "customKeyBind": [{"bindingPath": "<Gamepad>/leftStick/up", "processors": "AxisDeadzone"},
                                                      {"bindingPath": "<Keyboard>/u", "processors": null}]},
        {"inputActionName": "NoSuchAction", "customKeyBind": [{"bindingPath": "<Keyboard>/x", "processors": null}]}
    ]})");
    std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
    bw::UserControls builtIn;
    EXPECT_EQ(Paths(controls->General().Restart()), std::vector<std::string>{"<Keyboard>/r"});
    EXPECT_EQ(Paths(controls->General().Chat()),
              (std::vector<std::string>{"<Gamepad>/leftStick/up", "<Keyboard>/u"}));
    EXPECT_EQ(controls->General().Chat().binding(0).processors, "AxisDeadzone");
    // The row gives no interactions, so the replaced binding must not carry any over from the
    // built-in one.
    EXPECT_EQ(controls->General().Chat().binding(0).interactions, "");

    // Everything else as built in, the editor's copy shortcut included.
    bw::CustomInputs got = S::CustomInputsOf(*controls), want = S::CustomInputsOf(builtIn);
    // Both lists are walked by the same index, which works because the rows come in a fixed order
    // that doesn't depend on the file's rows.
    for (size_t i = 0; i < want.customInputActions.size(); ++i) {
        const std::string& name = want.customInputActions[i].inputActionName;
        if (name == "Restart" || name == "Chat") continue;
        // Wraps the single row in a list of its own and compares the written text, which covers
        // the paths and processors together.
        EXPECT_EQ(bw::KeyBindingsJson::Write({{got.customInputActions[i]}}),
                  bw::KeyBindingsJson::Write({{want.customInputActions[i]}}))
            << name;
    }
    // Compared on the action itself, since CustomInputsOf leaves the bind list empty for skipped
    // editor actions and equal empty rows would hide a change.
    EXPECT_EQ(Paths(controls->MoveEditorMap().Copy()), Paths(builtIn.MoveEditorMap().Copy()));
    EXPECT_TRUE(problems.empty());
}

TEST_F(KeyBindings, AResetWritesAnEmptyFileAndGivesTheBuiltInBindings) {
    std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
    controls->PlayerActionMap().Action5().ApplyBindingOverride(0, "<Keyboard>/k");
    ASSERT_TRUE(S::SaveUserControls(controls.get()));
    // A null wrapper means reset: the file is emptied, not deleted and not filled with the
    // defaults.
    ASSERT_TRUE(S::SaveUserControls(nullptr));
    EXPECT_EQ(Read(S::GetKeyBindingsSavePath()), "");
    EXPECT_EQ(BindingsOf(*S::GetUserControls()), BuiltIn());
    // An empty file counts as "no custom bindings" rather than as a damaged file, so it leaves
    // neither a .bad copy nor a logged problem.
    EXPECT_FALSE(fs::exists(S::GetKeyBindingsSavePath().string() + ".bad"));
    EXPECT_TRUE(problems.empty());
}

TEST_F(KeyBindings, AnUnknownPathIsKeptLoggedAndWrittenBackUnchanged) {
    // The raw string needs its own delimiter j, because the text contains )" after x=1 and would
    // otherwise end there.
    Write(S::GetKeyBindingsSavePath(), R"j({"customInputActions": [{"inputActionName": "Move_Forward",
        "customKeyBind": [{"bindingPath": "<Keyboard>/notakey", "processors": "Wobble(x=1)"}]}]})j");
    std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
    EXPECT_EQ(Paths(controls->PlayerActionMap().Move_Forward()),
              std::vector<std::string>{"<Keyboard>/notakey"});
    // Loading doesn't check whether a path or processor exists, so nothing is logged until the
    // bindings are resolved by Enable below.
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(fs::exists(S::GetKeyBindingsSavePath().string() + ".bad"));
    // The input system says so when it resolves the bindings: the path matches nothing.
    controls->Enable();
    controls->Disable();
    std::string said;
    for (const std::string& p : problems) said += p + "\n";
    // One line for the path and one for the processor; a repeated report of either would raise the
    // count.
    EXPECT_EQ(problems.size(), 2u) << said;
    EXPECT_NE(said.find("'<Keyboard>/notakey' matches no control"), std::string::npos) << said;
    EXPECT_NE(said.find("unknown processor 'Wobble'"), std::string::npos) << said;
    ASSERT_TRUE(S::SaveUserControls(controls.get()));
    const std::string saved = Read(S::GetKeyBindingsSavePath());
    EXPECT_NE(saved.find(R"("bindingPath": "<Keyboard>/notakey")"), std::string::npos);
    EXPECT_NE(saved.find(R"j("processors": "Wobble(x=1)")j"), std::string::npos);
}

// A processor parameter that is not a finite number in its range (3e38 blanks the follow camera for good once
// the mouse moves) is refused: the binding stays, without processors, and the file is kept as .bad.
TEST_F(KeyBindings, AProcessorParameterOutOfItsRangeIsRefusedWithALine) {
    // Covers both sides of the limits: 3e38 is above Scale's 1000, -1 is below AxisDeadzone's 0,
    // and 1000 lies exactly on the bound and must be accepted. The first two lose their processors
    // and the third keeps its own, so one refused parameter doesn't affect its neighbours.
    const std::string text = R"j({"customInputActions": [{"inputActionName": "Chat", "customKeyBind": [
        {"bindingPath": "<Mouse>/delta", "processors": "Scale(factor=3e38)"},
        {"bindingPath": "<Gamepad>/leftStick", "processors": "AxisDeadzone(min=-1)"},
        {"bindingPath": "<Keyboard>/u", "processors": "Scale(factor=1000)"}]}]})j";
    Write(S::GetKeyBindingsSavePath(), text);
    std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
    const engine::InputAction& chat = controls->General().Chat();
    EXPECT_EQ(Paths(chat),
              (std::vector<std::string>{"<Mouse>/delta", "<Gamepad>/leftStick", "<Keyboard>/u"}));
    // Guards the indexed reads that follow.
    ASSERT_EQ(chat.bindingCount(), 3);
    EXPECT_EQ(chat.binding(0).processors, "");
    EXPECT_EQ(chat.binding(1).processors, "");
    EXPECT_EQ(chat.binding(2).processors, "Scale(factor=1000)");
    std::string said;
    for (const std::string& p : problems) said += p + "\n";
    EXPECT_NE(said.find("Scale's factor '3e38' is not a number in -1000..1000"), std::string::npos) << said;
    EXPECT_NE(said.find("AxisDeadzone's min '-1' is not a number in 0..1"), std::string::npos) << said;
    // The .bad copy must hold the text as it was before loading, refused parameters included.
    EXPECT_EQ(Read(S::GetKeyBindingsSavePath().string() + ".bad"), text);
}

// Each hostile file leaves every action its built-in bindings, keeps the file as .bad and says so once.
TEST_F(KeyBindings, AHostileFileChangesNoBindingAndIsKeptAsBad) {
    // A valid row placed before the broken one in many of the cases. If rows were applied while
    // parsing went on, Move_Forward would end up on i and the comparison with the built-in
    // bindings would fail.
    const std::string goodRow =
        R"({"inputActionName": "Move_Forward", "customKeyBind": [{"bindingPath": "<Keyboard>/i", "processors": null}]})";
    const std::string golden = Golden("defaults_KeyBindings.json");
    // The junk case passes an explicit length of 11 because a plain C string would stop at the
    // first zero byte. The big case shifts 10 left by 20 bits, giving 10485760 letters inside
    // otherwise well-formed JSON, so its size is what matters there.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"truncated", golden.substr(0, golden.size() / 2)},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11) + std::string(200, '\xff')},
        {"10 MB", "{\"customInputActions\": [], \"x\": \"" + std::string(10 << 20, 'a') + "\"}"},
        {"not a list", R"({"customInputActions": {"inputActionName": "Chat"}})"},
        {"null list", R"({"customInputActions": null})"},
        {"no list", R"({"customInputs": []})"},
        {"a row that is not a record", "{\"customInputActions\": [" + goodRow + ", 7]}"},
        {"a binding that is not a record",
         "{\"customInputActions\": [" + goodRow +
             R"(, {"inputActionName": "Chat", "customKeyBind": ["<Keyboard>/y"]}]})"},
        {"wrong type", "{\"customInputActions\": [" + goodRow +
                           R"(, {"inputActionName": "Chat", "customKeyBind": [{"bindingPath": 5}]}]})"},
        {"wrong type", "{\"customInputActions\": [" + goodRow + R"(, {"inputActionName": ["Chat"]}]})"},
        {"huge number", "{\"customInputActions\": [" + goodRow +
                            R"(, {"inputActionName": "Chat", "customKeyBind": [{"processors": 1e999}]}]})"},
        {"NaN", "{\"customInputActions\": [" + goodRow + R"(, {"inputActionName": NaN}]})"},
        {"deep nesting", std::string(3000, '[') + std::string(3000, ']')},
    };
    const std::string builtIn = BuiltIn();
    const fs::path path = S::GetKeyBindingsSavePath(), bad = path.string() + ".bad";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy from the previous case must go first, or the existence check below would pass
        // without a new one being made.
        fs::remove(bad);
        Write(path, c.text);
        // Cleared after the setup and before the load, so the logged problems belong to this case
        // alone.
        problems.clear();
        std::unique_ptr<bw::UserControls> controls = S::GetUserControls();
        EXPECT_EQ(BindingsOf(*controls), builtIn);
        ASSERT_TRUE(fs::exists(bad));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure, which
        // for the big case means megabytes of output.
        EXPECT_TRUE(Read(bad) == c.text);
        ExpectSaidOnceAndKept(path, bad);
    }

    // A directory now stands where the file should be, so it can be neither read nor written as
    // one. Loading still has to give the built-in bindings with a single logged problem, and
    // saving has to report false.
    fs::remove(path);
    fs::create_directories(path);
    problems.clear();
    EXPECT_EQ(BindingsOf(*S::GetUserControls()), builtIn);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_FALSE(S::SaveUserControls(nullptr));
}

}  // namespace
}  // namespace bwtest
