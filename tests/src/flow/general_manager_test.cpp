// The core manager: its word filter, time-scale and vignette rules, the back-press rule, the scene hooks,
// the input gating, the labels and the dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "src/core/core_services.h"
#include "src/core/localization_helpers.h"
#include "src/core/name_filter.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/player_health.h"
#include "src/input/i_disableable_input_manager.h"
#include "src/input/user_controls.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_dialogs.h"
#include "tests/src/flow/flow_fixture.h"

namespace bwtest {
namespace {

using bw::GeneralManager;
using Loader = bw::SceneManagerWithParameters;

// An asset with empty text is not the same as a null asset: the first is a list without words, the
// second no list at all. The tests cover both.
std::shared_ptr<const bw::TextAsset> Words(std::string text) {
    return std::make_shared<bw::TextAsset>(bw::TextAsset{"words", std::move(text)});
}

/// A manager with the given word lists (null: no list), woken after its references are set.
GeneralManager* MakeManager(std::shared_ptr<const bw::TextAsset> banned,
                            std::shared_ptr<const bw::TextAsset> cleared) {
    auto* go = engine::GameObject::Create("GeneralManager");
    // Components on an inactive object do not wake, so the manager sees its word lists and prefab
    // names when SetActive(true) wakes it. Added to an active object, it would wake with them
    // still empty.
    go->SetActive(false);
    auto* manager = go->AddComponent<GeneralManager>();
    manager->bannedWordsAsset = std::move(banned);
    manager->clearedWordsAsset = std::move(cleared);
    manager->confirmDialogPrefab = "UI/BasicConfirmDialog";
    manager->basicInfoDialog = "UI/BasicInfoDialog";
    manager->vignetteMaterial = std::make_shared<engine::Material>("FullScreen/Vignette");
    go->SetActive(true);
    return manager;
}

class CoreManager : public FlowTest {
protected:
    // The log switch outlives a single test, so TearDown has to turn the output on again for the
    // tests that follow.
    void SetUp() override {
        FlowTest::SetUp();
        engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        engine::Log::SetStderrEnabled(true);
        FlowTest::TearDown();
    }
};

// ---- Word filter ----

TEST_F(CoreManager, BannedWordFilterTable) {
    // A match is replaced by four characters whatever its length: asterisks, or dashes where the
    // text must serve as a file name, in which some systems forbid asterisks. Words that begin or
    // end with a bracket, such as "(b)", stay in the text because a word boundary needs a letter,
    // digit or underscore on one side, and "(" at the start of the text has none.
    const struct {
        const char* banned;
        const char* cleared;
        const char* text;
        bool fileNameSafe;
        const char* filtered;
    } cases[] = {
        {"foo", "foobar", "Foo bar", false, "**** bar"},
        {"foo", "foobar", "foobar", false, "foobar"},
        {"foo", "foobar", "foofoo", false, "foofoo"},
        {"foo", "foobar", "a FOO, b foo.", true, "a ----, b ----."},
        // Metacharacters are the words' own letters, not pattern syntax.
        {"a.b\nx|y", "", "axb a.b x y x|y", false, "axb **** x y ****"},
        {"(b)\n[c]", "", "(b) [c] b c", false, "(b) [c] b c"},
        // CRLF lists; an empty cleared list still filters.
        {"foo\r\nbar\r\n\r\n", "\r\n", "foo bar baz", false, "**** **** baz"},
        // No banned word matches nothing, not every word start.
        {"", "foobar", "foo bar", false, "foo bar"},
        {"\r\n\n", "", "foo bar", true, "foo bar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.banned) + " / " + c.cleared + " / " + c.text);
        // The singleton from the previous case would make the new manager a duplicate that removes
        // itself, so the engine is emptied and the services are installed again for each row.
        engine::Engine::Reset();
        bw::CompositionRoot::Install();
        GeneralManager* manager = MakeManager(Words(c.banned), Words(c.cleared));
        EXPECT_EQ(manager->FilterBadWords(c.text, c.fileNameSafe), c.filtered);
        // The two methods must agree: a text contains a banned word exactly when filtering changes
        // it.
        EXPECT_EQ(manager->ContainsBadWords(c.text), std::string(c.text) != c.filtered);
    }
}

TEST_F(CoreManager, FilterExpressionKeepsItsFormWithEscapedTrimmedWords) {
    GeneralManager* manager = MakeManager(Words("foo\r\na.b\r\n"), Words("foobar\r\n"));
    // The lists are cut at line ends, and the carriage return is dropped as well; left in, it
    // would become part of the word and keep it from matching.
    EXPECT_EQ(manager->badWordList, (std::vector<std::string>{"foo", "a.b"}));
    EXPECT_EQ(manager->clearWordList, (std::vector<std::string>{"foobar"}));
    // The negative lookahead comes first and refuses a position where a whole cleared word starts;
    // only then are the banned words tried, between word boundaries. The dot of "a.b" is escaped
    // so that it stands for itself.
    EXPECT_EQ(manager->generatedRegexText, R"((?i)\b(?!(?:foobar)\b)(?:foo|a\.b)\b)");
}

// Missing lists switch off the filter and nothing else: the singleton, the controls and their
// general action map must still be ready.
TEST_F(CoreManager, WithoutWordListsTheManagerIsWholeAndFiltersNothing) {
    GeneralManager* manager = MakeManager(nullptr, nullptr);
    EXPECT_EQ(GeneralManager::singleton.get(), manager);
    EXPECT_TRUE(manager->generatedRegexText.empty());
    EXPECT_EQ(manager->FilterBadWords("anything", true), "anything");
    EXPECT_TRUE(manager->userControls);
    EXPECT_TRUE(manager->inputActions);
    EXPECT_TRUE(manager->userControls->General().enabled());
}

// The name filter belongs to another library and reaches the manager through what the composition
// root installs. The dashes show that the variant for file names is used.
TEST_F(CoreManager, MoveSetNamesAreFilteredFileNameSafeThroughTheRoot) {
    MakeManager(Words("foo"), nullptr);
    EXPECT_EQ(bw::NameFilter::Apply("my foo set"), "my ---- set");
    engine::Engine::Reset();
    bw::CompositionRoot::Install();
    EXPECT_EQ(bw::NameFilter::Apply("my foo set"), "my foo set") << "no manager, no filter";
}

TEST_F(CoreManager, ADuplicateRemovesItselfAndLeavesTheFirstManagersThingsAlone) {
    GeneralManager* first = MakeManager(Words("foo"), nullptr);
    // The word lists differ so that the last filter check tells whose list is in use: only "foo"
    // may be replaced.
    GeneralManager* second = MakeManager(Words("bar"), nullptr);
    RunFrames(1);
    EXPECT_EQ(GeneralManager::singleton.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<GeneralManager>(true).size(), 1u);
    (void)second;
    ASSERT_TRUE(first->userControls);
    // The controls are checked after the duplicate has gone, because its clean-up must not switch
    // off what the first manager owns.
    EXPECT_TRUE(first->userControls->General().enabled());
    EXPECT_EQ(first->FilterBadWords("foo bar", false), "**** bar");
    // Its scene hooks still run.
    auto player = engine::GameObject::Create("Fighter")->AddComponent<bw::PlayerHealth>();
    first->RegisterPlayerHealth(*player);
    // A scene load is the simplest proof that the first manager's hooks remain: they empty the
    // list of registered fighters.
    ASSERT_TRUE(Loader::LoadScene("MainMenu"));
    FinishLoad();
    EXPECT_TRUE(first->registeredPlayerHealths.empty());
    EXPECT_FALSE(Loader::loadingGameScene);
}

// ---- Time scale, vignette, smoothstep ----

TEST_F(CoreManager, TimeScaleRule) {
    // A negative request means normal speed. At a quarter speed the physics step is halved from
    // 0.005 to 0.0025, and 0.25005 is near enough to count as a quarter, while 0.3 is not. Zero is
    // a valid request and stops time without changing the step.
    const struct {
        float requested, timeScale, step;
    } cases[] = {{-1, 1, 0.005f},      {0.25f, 0.25f, 0.0025f}, {0.25005f, 0.25005f, 0.0025f},
                 {0.3f, 0.3f, 0.005f}, {1, 1, 0.005f},          {0, 0, 0.005f}};
    for (const auto& c : cases) {
        GeneralManager::SetTimeScale(c.requested);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.timeScale) << c.requested;
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.step) << c.requested;
    }
}

TEST_F(CoreManager, VignetteIsClampedAndOffWhileTheInFightMenuShows) {
    GeneralManager* manager = MakeManager(nullptr, nullptr);
    auto& material = *manager->vignetteMaterial;
    // Fighters' cameras reach it through the fighter library's slot.
    bw::FighterServices::coreManager->SetVignetteValue(1.5f, false);
    EXPECT_FLOAT_EQ(material.GetFloat("_Intensity"), 1);
    EXPECT_EQ(material.GetInt("_Active"), 1);

    auto* menu = engine::GameObject::Create("GameMenu")->AddComponent<FakeInFightMenu>();
    // Adding the component has already installed it as the game menu, so clearing the flag is
    // enough to make the menu count as shown.
    menu->hidden = false;
    // The request is the same as before, so the change to zero can come only from the menu.
    manager->SetVignetteValue(1.5f, false);
    EXPECT_FLOAT_EQ(material.GetFloat("_Intensity"), 0);
    EXPECT_EQ(material.GetInt("_Active"), 0);

    menu->hidden = true;
    manager->SetVignetteValue(0.5f, false);
    // Seven lies outside the clamped range and so serves as a marker: it survives only if the next
    // call does not write to the material.
    material.SetFloat("_Intensity", 7);
    manager->SetVignetteValue(0.50001f, false);
    EXPECT_FLOAT_EQ(material.GetFloat("_Intensity"), 7) << "an unchanged value is not written again";
    // The second argument forces the write even though the value has barely changed.
    manager->SetVignetteValue(0.50001f, true);
    EXPECT_NEAR(material.GetFloat("_Intensity"), 0.5f, 1e-4f);
}

// Smoothstep is x * x * (3 - 2x). For x = 0.3 that is 0.09 * 2.4 = 0.216, and the inverse must
// lead from 0.216 back to 0.3. Both ends are included because the curve is flat there and rounding
// errors grow in the inverse.
TEST(CoreManagerMath, InverseSmoothstepUndoesSmoothstep) {
    for (float x : {0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f}) {
        const float smooth = x * x * (3 - 2 * x);
        EXPECT_NEAR(GeneralManager::InverseSmoothstep(smooth), x, 1e-4f) << x;
    }
    // Smoothstep gives nothing above 1 for inputs from 0 to 1, so 1.5 has no true inverse; the
    // function must still return a number.
    EXPECT_FALSE(std::isnan(GeneralManager::InverseSmoothstep(1.5f)));
}

// ---- Back press ----

/// A loadout panel with an open equipment-select sub-panel.
class FakeLoadoutPanel : public engine::Component, public bw::IEquipmentLoadoutPanel {
public:
    bool open = true;
    bool EquipmentSelectOpen() const override { return open; }
    // Closing clears the same flag that EquipmentSelectOpen reports, so the next back press finds
    // the panel closed and moves on to the dialog.
    void CloseEquipmentSelect(engine::EventSystem*) override { open = false; }
};

// One press closes one thing. AllowBackNavigation returns false when it has used the press up, and
// true when the caller may leave the screen.
TEST_F(CoreManager, BackPressClosesTheTopmostThingFirst) {
    MakeManager(nullptr, nullptr);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* panel = engine::GameObject::Create("Loadout")->AddComponent<FakeLoadoutPanel>();
    bw::BasicConfirmDialog* dialog = GeneralManager::CreateConfirmDialog("text", "title", true);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->cancelButton);
    EXPECT_FALSE(dialog->cancelButton->gameObject()->activeInHierarchy()) << "one button";

    EXPECT_FALSE(GeneralManager::AllowBackNavigation());
    EXPECT_FALSE(panel->open) << "the panel's sub-panel goes first";
    EXPECT_FALSE(GeneralManager::AllowBackNavigation()) << "then the dialog";
    // The closed dialog leaves the scene at the end of the frame, so without this frame the search
    // would still find it.
    RunFrames(1);
    EXPECT_EQ(engine::FindObjectOfType<bw::BasicConfirmDialog>(), nullptr);
    EXPECT_TRUE(GeneralManager::AllowBackNavigation()) << "nothing left open";
}

/// Presses back in the next frame's update, as the menus do (a dialog closed there goes at the frame's end).
class BackPresser : public engine::Component {
public:
    bool pending = false, allowed = false;
    void Update() override {
        if (pending) allowed = GeneralManager::AllowBackNavigation();
        // Cleared after a single update, so setting it once makes one press, while the result
        // stays readable after the frame.
        pending = false;
    }
};

TEST_F(CoreManager, BackPressWithATwoButtonDialogPressesCancel) {
    MakeManager(nullptr, nullptr);
    bw::BasicConfirmDialog* dialog = GeneralManager::CreateConfirmDialog("text", "title", false);
    ASSERT_NE(dialog, nullptr);
    int cancels = 0;
    // The listener is added beside the dialog's own, so the test sees that the button was really
    // pressed and the dialog not merely destroyed.
    dialog->cancelButton->onClick.AddListener([&] { ++cancels; });
    auto* back = engine::GameObject::Create("Back")->AddComponent<BackPresser>();
    back->pending = true;
    RunFrames(1);
    EXPECT_FALSE(back->allowed);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(engine::FindObjectOfType<bw::BasicConfirmDialog>(), nullptr) << "cancel closed it";
    // With the dialog gone, the same press must now get through.
    back->pending = true;
    RunFrames(1);
    EXPECT_TRUE(back->allowed);
}

TEST_F(CoreManager, NavigationWithNothingSelectedPicksTheSelectFirstButton) {
    GeneralManager* manager = MakeManager(nullptr, nullptr);
    auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = engine::GameObject::Create("Menu");
    canvas->AddComponent<engine::Canvas>();
    auto button = [&](const char* name, bool selectFirst) {
        auto* go = engine::GameObject::Create(name, canvas->transform());
        go->AddComponent<engine::Button>();
        go->AddComponent<bw::BasicButton>()->selectFirst = selectFirst;
        return go;
    };
    // The plain button is created first, so picking simply the first button found would give the
    // wrong one.
    engine::GameObject* plain = button("Plain", false);
    engine::GameObject* first = button("First", true);
    manager->NavigationPerformed();
    EXPECT_EQ(events->currentSelectedGameObject(), first);
    events->SetSelectedGameObject(plain);
    manager->NavigationPerformed();
    EXPECT_EQ(events->currentSelectedGameObject(), plain) << "an active selection stays";
    // The event system still refers to the plain button here, so the manager has to look at
    // whether the object is active and not only at whether something is selected.
    plain->SetActive(false);
    manager->NavigationPerformed();
    EXPECT_EQ(events->currentSelectedGameObject(), first) << "an inactive one does not";
}

// ---- Dialogs ----

TEST_F(CoreManager, DialogsNeedAManagerAndOneConfirmDialogAtATime) {
    // With no manager there are no prefab names to build from, so both calls give null. The two
    // static calls after them must simply return.
    EXPECT_EQ(GeneralManager::CreateConfirmDialog("t", "", true), nullptr);
    EXPECT_EQ(GeneralManager::CreateAlertDialog("t", 1, false), nullptr);
    GeneralManager::CleanUp();
    GeneralManager::SetVignette(1, true);

    MakeManager(nullptr, nullptr);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    bw::BasicConfirmDialog* dialog = GeneralManager::CreateConfirmDialog("body", "head", false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textField->text, "body");
    // The focus goes to the OK button, so the dialog can be answered without a pointer.
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), dialog->okButton->gameObject());
    // The first dialog is still open, so a second confirm dialog is refused with null and callers
    // have to allow for that.
    EXPECT_EQ(GeneralManager::CreateConfirmDialog("again", "", false), nullptr);

    // The limit concerns confirm dialogs; an alert may open while one is showing.
    bw::BasicInfoDialog* alert = GeneralManager::CreateAlertDialog("message", 2, false);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->textField->text, "message");
    EXPECT_FLOAT_EQ(alert->displayTime, 2);
}

TEST_F(CoreManager, TheMoveSetStoreDialogIsAOneButtonConfirmDialog) {
    MakeManager(nullptr, nullptr);
    // The move-set library passes localisation keys, which must be turned into text on the way to
    // the dialog.
    bw::MoveSetServices::storeDialog->ShowOneButtonDialog("txt_saved", "txt_saved");
    auto* dialog = engine::FindObjectOfType<bw::BasicConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->textField->text, "txt_saved") << "the key's text, not the key";
    EXPECT_FALSE(dialog->cancelButton->gameObject()->activeInHierarchy());
}

TEST_F(CoreManager, CleanUpReportsALostSessionOnceAndForgetsIt) {
    GeneralManager* manager = MakeManager(nullptr, nullptr);
    // The bad connection is a static flag and the left session belongs to the manager. CleanUp
    // reads them together, shows the dialog and resets them, so the same loss is not left marked
    // for later.
    GeneralManager::badConnection = true;
    manager->leftMultiplayerSession = true;
    GeneralManager::CleanUp();
    EXPECT_FALSE(GeneralManager::badConnection);
    auto* dialog = engine::FindObjectOfType<bw::BasicConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textField->text,
              bw::LocalizationHelpers::LocalizedText("alert_server_connection_lost"));
    EXPECT_FALSE(manager->leftMultiplayerSession);
    EXPECT_EQ(manager->connectionEndedType, bw::ConnectionEndedType::None);
}

// ---- Scene changes ----

class FakeUndoHistory : public bw::IUndoHistory {
public:
    int clears = 0;
    void ClearAll() override { ++clears; }
};

TEST_F(CoreManager, SceneChangesClearHistoryAndResetTimeScaleOutsideTheEditorAndFights) {
    GeneralManager* manager = MakeManager(nullptr, nullptr);
    auto history = std::make_shared<FakeUndoHistory>();
    bw::FlowServices::undoHistory.Install(history);
    // The columns follow different rules. Both editor scenes keep the undo history and the time
    // scale; a fight scene clears the history but keeps the time scale; the main menu resets both.
    const struct {
        const char* scene;
        bool clears;
        float timeScale;
    } cases[] = {{"MoveEditor", false, 0.25f},
                 {"MoveEditorTestMoveSet", false, 0.25f},
                 {"map_TestArena", true, 0.25f},
                 {"MainMenu", true, 1}};
    for (const auto& c : cases) {
        // Each case starts from a fight, so the scene under test is always entered by a real
        // change of scene.
        ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades"));
        FinishLoad();
        // Set after the arena has loaded, so the value read at the end shows what the second load
        // alone did to it.
        GeneralManager::SetTimeScale(0.25f);
        auto* player = engine::GameObject::Create("Fighter")->AddComponent<bw::PlayerHealth>();
        manager->RegisterPlayerHealth(*player);
        // Entering the arena can clear the history too, so the count is taken here and only the
        // difference is compared.
        const int before = history->clears;
        ASSERT_TRUE(Loader::LoadScene(c.scene));
        FinishLoad();
        EXPECT_EQ(history->clears - before, c.clears ? 1 : 0) << c.scene;
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.timeScale) << c.scene;
        EXPECT_TRUE(manager->registeredPlayerHealths.empty()) << c.scene;
    }
}

// ---- Input gating ----

class FakeReader : public engine::Component, public bw::IDisableableInputManager {
public:
    // Starts enabled, so a reader the manager never reached would still read as enabled and fail
    // the checks for a closed gate.
    bool enabledInput = true;
    void DisableInputManager() override { enabledInput = false; }
    void EnableInputManager() override { enabledInput = true; }
};

class FakeChat : public bw::IChat {
public:
    bool typing = false;
    // The gate depends on this answer alone; the rest of the interface is left empty.
    bool IsTyping() const override { return typing; }
    void ActivateInputField() override {}
    void SetAlwaysVisible(bool) override {}
    void RemoveFocus() override {}
    void SetHiddenByOptions(bool) override {}
    void ReevaluateVisibility() override {}
};

// Input is open only in a fight, with nobody typing and the menu, if there is one, hidden. The
// steps change one condition at a time and open the gate again in between, so each closing has a
// single cause.
TEST_F(CoreManager, InputReadersAreGatedOutsideFightsAndWhileMenuOrChatHaveTheInput) {
    GeneralManager* manager = MakeManager(nullptr, nullptr);
    auto chat = std::make_shared<FakeChat>();
    bw::FlowServices::chat.Install(chat);
    ASSERT_TRUE(Loader::LoadScene("map_ArenaOfBlades"));
    FinishLoad();
    auto* reader = engine::GameObject::Create("Reader")->AddComponent<FakeReader>();
    auto* idle = engine::GameObject::Create("Idle")->AddComponent<FakeReader>();
    // An inactive object could be activated later while the chat still has the input, so it must
    // already be disabled by then.
    idle->gameObject()->SetActive(false);

    manager->UpdateInputSystemState();
    EXPECT_TRUE(reader->enabledInput) << "a fight without an in-fight menu";
    chat->typing = true;
    manager->UpdateInputSystemState();
    EXPECT_FALSE(reader->enabledInput);
    EXPECT_FALSE(idle->enabledInput) << "inactive readers are gated too";
    chat->typing = false;
    auto* menu = engine::GameObject::Create("GameMenu")->AddComponent<FakeInFightMenu>();
    menu->hidden = false;
    manager->UpdateInputSystemState();
    EXPECT_FALSE(reader->enabledInput);
    menu->hidden = true;
    manager->UpdateInputSystemState();
    EXPECT_TRUE(reader->enabledInput);

    ASSERT_TRUE(Loader::LoadScene("MainMenu"));
    FinishLoad();
    // A new reader is made because the earlier ones belonged to the scene just left.
    auto* menuReader = engine::GameObject::Create("Reader")->AddComponent<FakeReader>();
    manager->UpdateInputSystemState();
    EXPECT_FALSE(menuReader->enabledInput) << "not a gameplay scene";
}

// ---- Labels ----

class FakeNetwork : public bw::INetworkClient {
public:
    bool active = false, belowBest = false;
    bool IsClientActive() const override { return active; }
    bool HasClientConnection() const override { return active; }
    bool ConnectionBelowBestQuality() const override { return belowBest; }
    // The label shows whole milliseconds, so 0.0874 s must appear as 87.
    double RoundTripTime() const override { return 0.0874; }
    void Disconnect() override { active = false; }
    std::shared_ptr<engine::AsyncOperation> CurrentSceneLoadOperation() const override { return nullptr; }
};

// The label needs an active client and at least one sign of trouble, either quality below the best
// or the bad-connection flag. The first two rows have trouble but no client, the third a client
// but no trouble.
TEST_F(CoreManager, PingLabelShowsOnlyForAPoorConnectionOfAnActiveClient) {
    // The placed manager is used rather than MakeManager because it comes with the two labels.
    GeneralManager* manager = bw::PlaceGeneralManager();
    engine::Text* ping = manager->pingTextMesh.get();
    auto network = std::make_shared<FakeNetwork>();
    bw::FlowServices::network.Install(network);
    const struct {
        bool active, belowBest, badConnection, shown;
    } cases[] = {{false, false, true, false},
                 {false, true, true, false},
                 {true, false, false, false},
                 {true, true, false, true},
                 {true, false, true, true}};
    for (const auto& c : cases) {
        network->active = c.active;
        network->belowBest = c.belowBest;
        GeneralManager::badConnection = c.badConnection;
        manager->UpdatePingText();
        EXPECT_EQ(ping->gameObject()->activeSelf(), c.shown) << c.active << c.belowBest << c.badConnection;
        if (c.shown) {
            EXPECT_EQ(ping->text, "87");
        }
    }
}

TEST_F(CoreManager, FrameRateLabelFollowsTheSettingAndNeverDividesByAZeroFrame) {
    GeneralManager* manager = bw::PlaceGeneralManager();
    engine::Text* label = manager->fpsTextMesh.get();
    manager->showFPS = true;
    // A frame of zero length has no rate, so the label must keep the value it started with instead
    // of dividing by zero.
    RunFrames(1, 0.0);
    manager->UpdateFPSText();
    EXPECT_TRUE(label->gameObject()->activeSelf());
    EXPECT_EQ(label->text, "30") << "the last rate stays";
    // One frame of 0.02 s gives 1 / 0.02 = 50.
    RunFrames(1, 0.02);
    manager->UpdateFPSText();
    EXPECT_EQ(label->text, "50");
    manager->showFPS = false;
    manager->UpdateFPSText();
    EXPECT_FALSE(label->gameObject()->activeSelf());

    // In the frame loop the two labels update 0.25 s apart, the ping label 0.1 s after the frame rate's.
    manager->showFPS = true;
    // Setting both times by hand fixes when each label is next due: the frame rate after 0.25 s,
    // the ping after 0.35 s.
    manager->lastFpsUpdate = 0;
    manager->lastPingUpdate = 0.1f;
    // An emptied text shows whether the frame loop has written to the label, whatever the rate.
    label->text.clear();
    RunFrames(1, 0.2);
    EXPECT_TRUE(label->text.empty()) << "0.2 s: not yet";
    // Counting the 0.02 s frame above, the clock goes from about 0.22 to 0.32, past the first
    // limit but not the second. The rate shown is that of this frame, 1 / 0.1 = 10.
    RunFrames(1, 0.1);
    EXPECT_EQ(label->text, "10");
    EXPECT_FLOAT_EQ(manager->lastPingUpdate, 0.1f) << "the ping label waits until after 0.35 s";
    // At about 0.42 s the ping label is due as well, and its stored time moves on.
    RunFrames(1, 0.1);
    EXPECT_GT(manager->lastPingUpdate, 0.35f);
}

}  // namespace
}  // namespace bwtest
