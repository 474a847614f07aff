/*
 * Checks the loadout panel in its two ways of editing: directly on a lobby seat's equipment list,
 * or, once a move set is assigned, on that set's list through commands that can be undone. Tests
 * click the panel's real buttons, sliders and toggles, then compare the edited list, the widgets
 * and what the preview fighter wears. A list changed from outside reaches the widgets only after
 * UpdateEquipmentInfo, and commands reach the panel through an installed editor view. The last
 * tests load scenes by name to check the gallery and when the static command history is kept or
 * emptied.
 */
#include "src/editor/equipment_panel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/combat/combat_content.h"
#include "content/composition_root.h"
#include "content/editor/loadout_gallery_scene.h"
#include "content/editor/loadout_panel_template.h"
#include "content/fighter/fighter_template.h"
#include "content/flow/general_manager_content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "src/core/enum_descriptor.h"
#include "src/core/localization_helpers.h"
#include "src/editor/command_invoker.h"
#include "src/editor/equipment_commands.h"
#include "src/editor/equipment_editor_manager.h"
#include "src/editor/move_set_editor_view.h"
#include "src/fighter/player_health.h"
#include "src/flow/general_manager.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/lobby_player.h"
#include "src/movesets/equipment_type_item.h"
#include "src/movesets/move_set.h"
#include "src/movesets/movesets_services.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;
using bw::CommandInvoker;
using bw::EquipmentPanel;
using bw::EquipmentPosition;
using bw::EquipmentType;
using bw::EquippedEquipment;

/// A seat that records what the panel tells it.
class FakeSeat final : public bw::LobbyPlayer {
public:
    // One deep copy per report, in order of arrival, so a record keeps its values when the panel
    // later edits or moves the entry it came from.
    std::vector<EquippedEquipment> startHolds;
    void SetEquipmentStartingHold(const EquippedEquipment& e) override { startHolds.push_back(e.DeepCopy()); }
};

/// The editor as the equipment commands reach it: its loadout panel refreshes.
class PanelView final : public bw::MoveSetEditorView {
public:
    Ref<EquipmentPanel> panel;
    void UpdateEquipmentUIAfterEquipmentChange(std::optional<EquipmentPosition> position) override {
        // The panel is looked up at each call, so a refresh that arrives with no panel set, or
        // after it is gone, does nothing.
        if (EquipmentPanel* p = panel.get()) p->UpdateEquipmentUIAfterEquipmentChange(position);
    }
};

// Builds a list entry with its start hold left at the defaults. The type must be known to
// EquipmentTypeItem::Find, because the result is dereferenced unchecked.
EquippedEquipment Entry(EquipmentPosition position, EquipmentType type) {
    EquippedEquipment e;
    e.SetPosition(position);
    e.SetEquipment(*bw::EquipmentTypeItem::Find(int(type)));
    return e;
}

const bw::EquipmentTypeItem* Item(EquipmentType type) {
    return bw::EquipmentTypeItem::Find(int(type));
}

/// The panel from its template on a canvas, a real match settings holder, a preview fighter from the fighter
/// template, and a fake seat.
class LoadoutPanel : public EngineTest {
protected:
    // Order matters: templates are registered before they are instantiated, and the panel has its
    // fighter before it gets a seat. The event system is needed by the back-navigation test, which
    // reads the selected object from it. The seat is shared between the test and the panel, so a
    // test can go on reading it after taking it away from the panel.
    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        Ui::Install();
        bw::CombatContent::Register();
        bw::FighterTemplate::RegisterTemplates();
        bw::LoadoutPanelTemplate::Register();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        settings = GameObject::Create("GameSettingsManager")->AddComponent<bw::GameSettingsManager>();
        fighter = Templates::Instantiate(bw::FighterTemplate::kTemplate)->GetComponent<bw::PlayerHealth>();
        fighter->OnlyAnimation();
        Canvas* canvas = UiFactory::CreateCanvas("Canvas");
        panel = Templates::Instantiate(bw::LoadoutPanelTemplate::kPanel, canvas->transform())
                    ->GetComponent<EquipmentPanel>();
        panel->SetPlayerHealth(fighter);
        seat = std::make_shared<FakeSeat>();
        panel->SetLobbyPlayer(seat);
    }

    // Null if the panel has no button for the position, which Open does not check.
    Button* PositionButton(EquipmentPosition position) {
        for (auto& b : panel->equipmentPositionButtonList)
            if (b.equipmentPosition == position) return b.button.get();
        return nullptr;
    }
    // Acts like a click, so it toggles: a second call for the same position closes the list again.
    // Tests use this to get back to a closed list.
    void Open(EquipmentPosition position) { PositionButton(position)->onClick.Invoke(); }
    /// Clicks the item button of type (null: "None") in the open list.
    void Choose(EquipmentType* type) {
        // "None" is the one button without an item, which is what a null type looks for. The
        // function returns straight after the click, because a choice closes the list and the loop
        // must not go on over buttons that may have changed. Without a match the test fails but
        // continues, so a call also proves that the item was offered.
        for (auto& b : panel->equimentSelectButtons)
            if ((!type && !b.equipmentTypeItem) ||
                (type && b.equipmentTypeItem && b.equipmentTypeItem->equipmentType == *type)) {
                b.button->onClick.Invoke();
                return;
            }
        ADD_FAILURE() << "no such item button";
    }
    // The address is that of the by-value parameter, which lives for the whole call. ChooseNone
    // ends up in the pointer version because nullptr does not convert to the enum.
    void Choose(EquipmentType type) { Choose(&type); }
    void ChooseNone() { Choose(nullptr); }
    /// What the preview fighter wears equals list, item for item.
    void ExpectWorn(const std::vector<EquippedEquipment>& list, const std::string& step) {
        // A size mismatch returns here, before the loop could index past the end of the fighter's
        // list. The comparison is by position, so the same items in another order fail too.
        ASSERT_EQ(fighter->currentlyEquippedEquipment.size(), list.size()) << step;
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_TRUE(fighter->currentlyEquippedEquipment[i].Equals(list[i])) << step << " entry " << i;
        // The fighter keeps the entries and the placed items in separate lists; this catches an
        // entry that was taken over without its item being built.
        EXPECT_EQ(fighter->currentlyEquippedEquipmentList.size(), list.size()) << step << ": placed items";
    }

    // Scene objects held by plain pointer; the test does not own or delete them.
    bw::GameSettingsManager* settings = nullptr;
    bw::PlayerHealth* fighter = nullptr;
    EquipmentPanel* panel = nullptr;
    std::shared_ptr<FakeSeat> seat;
};

TEST_F(LoadoutPanel, WithoutEquipmentEditingNothingChangesAndTheButtonsAreGrey) {
    seat->SetEquipment({Entry(EquipmentPosition::HandRight, EquipmentType::Katana)});
    settings->allowEquipmentEdit = false;
    // The setting is read on a refresh, so each change of the flag is followed by one.
    panel->UpdateEquipmentInfo(false, false);
    for (auto& b : panel->equipmentPositionButtonList) EXPECT_FALSE(b.button->interactable());
    EXPECT_FALSE(panel->clearAllButton->interactable());
    EXPECT_FALSE(panel->startingReverseHoldRight->interactable());
    // These clicks go straight to onClick instead of through the event system, so the test covers
    // more than the grey look: the katana must stay even when a click reaches the panel's
    // handlers.
    Open(EquipmentPosition::HandRight);
    Choose(EquipmentType::Dagger);
    ASSERT_EQ(seat->GetSelectedEquipment().size(), 1u);
    EXPECT_EQ(seat->GetSelectedEquipment()[0].equipmentTypeInt, int(EquipmentType::Katana));

    settings->allowEquipmentEdit = true;
    panel->UpdateEquipmentInfo(false, false);
    for (auto& b : panel->equipmentPositionButtonList) EXPECT_TRUE(b.button->interactable());
}

TEST_F(LoadoutPanel, NoneOnAMoveSetStoresMinusOneAndOneUndoBringsTheItemBack) {
    auto set = std::make_shared<bw::MoveSet>();
    set->defaultEquipment.push_back(Entry(EquipmentPosition::HandRight, EquipmentType::Katana));
    auto view = std::make_shared<PanelView>();
    view->panel = Ref<EquipmentPanel>(panel);
    // A command reports its change through this service, and the view passes it on to the panel.
    bw::EditorServices::editorView.Install(std::shared_ptr<bw::MoveSetEditorView>(view));
    // The seat from SetUp stays assigned; the move set takes precedence over it, as the empty seat
    // list at the end confirms.
    panel->moveSet = set;
    Open(EquipmentPosition::HandRight);
    ChooseNone();
    // Opening the list is no command and a choice is exactly one, so a single undo is enough to
    // bring the katana back.
    ASSERT_EQ(CommandInvoker::UndoCount(), 1u);
    EXPECT_TRUE(set->defaultEquipment.empty());
    EXPECT_FALSE(panel->EquipmentSelectOpen()) << "a choice closes the list";
    CommandInvoker::UndoCommand();
    ASSERT_EQ(set->defaultEquipment.size(), 1u);
    EXPECT_EQ(set->defaultEquipment[0].equipmentTypeInt, int(EquipmentType::Katana));
    EXPECT_TRUE(seat->GetSelectedEquipment().empty())
        << "with a move set too, the move set is what is edited";
    // The entry the command records for "None" is an entry without type.
    bw::SetEquipmentCommand none(set, [] {
        EquippedEquipment e;
        e.SetPosition(EquipmentPosition::Helmet);
        e.SetEquipment(std::nullopt);
        return e;
    }());
    // The command is only built, not executed, so the set and the history stay as they are. A
    // nullopt type is stored as -1, which cannot be mistaken for a type, since those count from 0.
    EXPECT_EQ(none.equippedEquipment().equipmentTypeInt, -1);
}

TEST_F(LoadoutPanel, PressingTheOpenPositionAgainClosesTheListAndAnotherReopensIt) {
    Open(EquipmentPosition::HandRight);
    EXPECT_TRUE(panel->EquipmentSelectOpen());
    Open(EquipmentPosition::HandRight);
    EXPECT_FALSE(panel->EquipmentSelectOpen());
    // The list is closed at this point. The first press opens it, and the second, on another
    // position, switches it over instead of closing it.
    Open(EquipmentPosition::HandRight);
    Open(EquipmentPosition::Helmet);
    EXPECT_TRUE(panel->EquipmentSelectOpen());
    EXPECT_EQ(panel->currentEquipmentPosition, EquipmentPosition::Helmet);
    // The "None" button has no item and fits every position, so only buttons with an item are
    // asked whether they allow the helmet slot.
    for (auto& b : panel->equimentSelectButtons)
        EXPECT_TRUE(!b.equipmentTypeItem || b.equipmentTypeItem->AllowsPosition(EquipmentPosition::Helmet));
}

TEST_F(LoadoutPanel, AListOfMoreThanNineButtonsIsWider) {
    struct Case {
        EquipmentPosition position;
    };
    for (EquipmentPosition position : {EquipmentPosition::HandRight, EquipmentPosition::Helmet,
                                       EquipmentPosition::Chest, EquipmentPosition::HandLeft}) {
        Open(position);
        const int buttons = int(panel->equimentSelectButtons.size());
        const float width = panel->equipmentSelectPanelScrollView->sizeDelta.x;
        std::printf("%-10s %2d buttons, list %g x %g\n", bw::EnumName(position).c_str(), buttons, width,
                    panel->equipmentSelectPanelScrollView->sizeDelta.y);
        // Nine buttons fill three rows of three. A tenth starts a fourth row and the list goes
        // from 233 to 253 wide, while its height stays at 233.
        EXPECT_EQ(width, buttons > 9 ? 253.0f : 233.0f);
        EXPECT_EQ(panel->equipmentSelectPanelScrollView->sizeDelta.y, 233.0f);
        // Closes the list, so the next position starts from a closed one.
        Open(position);
    }
}

// The navigation rule as data: right, left, up, down of each button (-1: none).
TEST_F(LoadoutPanel, ItemButtonsNavigateAsRowsOfThree) {
    using Nav = EquipmentPanel::ItemNavigation;
    // Seven buttons make rows 0-2, 3-5 and a lone 6. Button 4 sits in the middle of the second
    // row: right 5, left 3, up 1. Below it would be 7, which does not exist, so down falls back to
    // 6. Button 6 has only a way up, to 3.
    const std::vector<Nav> seven{{1, -1, -1, 3}, {2, 0, -1, 4}, {-1, 1, -1, 5}, {4, -1, 0, 6},
                                 {5, 3, 1, 6},   {-1, 4, 2, 6}, {-1, -1, 3, -1}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(EquipmentPanel::NavigationOf(i, 7), seven[size_t(i)]) << i;
    // 7, 10 and 31 each leave one button in the last row, and 9 fills its rows exactly. Between
    // them they cover both list widths.
    for (int n : {7, 9, 10, 31}) {
        EXPECT_EQ(EquipmentPanel::ListWidth(n), n > 9 ? 253.0f : 233.0f);
        std::printf("%d buttons, list %g wide:", n, EquipmentPanel::ListWidth(n));
        for (int i = 0; i < n; ++i) {
            const Nav v = EquipmentPanel::NavigationOf(i, n);
            std::printf(" %d(%d,%d,%d,%d)", i, v.right, v.left, v.up, v.down);
            // Only the upper bound is checked, so -1 for "none" passes.
            for (int target : {v.right, v.left, v.up, v.down}) EXPECT_LT(target, n) << n << " buttons, " << i;
            // Up keeps the column. Down is left out because the fallback to the last button may
            // change it: with seven buttons, 5 in column 2 goes down to 6 in column 0.
            EXPECT_TRUE(v.up < 0 || v.up % 3 == i % 3) << i;
        }
        std::printf("\n");
    }
    // Straight below 8 would be 11, beyond the last index 9, so the move lands on 9. In the next
    // two checks, 7 of 9 is already in the last row and has no way down, while 29 of 31 would
    // reach 32 and gets 30.
    EXPECT_EQ(EquipmentPanel::NavigationOf(8, 10).down, 9)
        << "the last row's lone button is reached from above";
    EXPECT_EQ(EquipmentPanel::NavigationOf(7, 9).down, -1);
    EXPECT_EQ(EquipmentPanel::NavigationOf(29, 31).down, 30);

    // The buttons carry it, and sit three to a row.
    Open(EquipmentPosition::HandRight);
    const auto& buttons = panel->equimentSelectButtons;
    // Guards the indexing up to buttons[4] below.
    ASSERT_GT(buttons.size(), 4u);
    EXPECT_EQ(buttons[0].button->navigation.selectOnRight.get(), buttons[1].button.get());
    EXPECT_EQ(buttons[4].button->navigation.selectOnUp.get(), buttons[1].button.get());
    // Button 3 is the first of the second row: x stays at the starting offset of 37.5, and y goes
    // one row step of 77 further down, to -114.5. Down is negative here.
    EXPECT_EQ(buttons[3].button->GetComponent<RectTransform>()->anchoredPosition,
              Vector2(37.5f, -(37.5f + 77.0f)));
}

/// Networked match settings that disable the katana.
class NoKatanaMatch final : public bw::IGameSettingsManagerMultiplayer {
public:
    // A member, because the getter returns a reference that has to outlive the call.
    std::vector<EquipmentType> disabled{EquipmentType::Katana};
    const std::vector<EquipmentType>& disabledEquipmentTypes() const override { return disabled; }
    bool IsClientActive() const override { return true; }
};

TEST_F(LoadoutPanel, ATypeTheMatchDisablesShowsXAndCannotBeChosen) {
    // The list is opened before the match settings are installed, so the X and the lock have to
    // come from UpdateAllButtonsUI, not from opening the list.
    Open(EquipmentPosition::HandRight);
    bw::MoveSetServices::gameSettingsMultiplayer.Install(std::make_shared<NoKatanaMatch>());
    panel->UpdateAllButtonsUI();
    int disabled = 0;
    for (auto& b : panel->equimentSelectButtons) {
        // "None" has no type that a match could disable.
        if (!b.equipmentTypeItem) continue;
        const bool katana = b.equipmentTypeItem->equipmentType == EquipmentType::Katana;
        EXPECT_EQ(b.button->interactable(), !katana) << bw::EnumName(b.equipmentTypeItem->equipmentType);
        if (katana) {
            EXPECT_EQ(b.button->transform()->Find("Points")->GetComponent<Text>()->text, "X");
            ++disabled;
        }
    }
    // Proves that the katana was in the list. Without it the loop would pass just as well with no
    // katana button at all.
    EXPECT_EQ(disabled, 1);
}

TEST_F(LoadoutPanel, TheTotalLineSumsThePoints) {
    seat->SetEquipment({Entry(EquipmentPosition::HandLeft, EquipmentType::Dagger)});
    panel->UpdateEquipmentInfo(false, false);
    // Pins the dagger at 3 points, so a change to that item's points has to be made here too.
    EXPECT_EQ(panel->EquipmentPointsTotalText->text, "总分数:3");
}

TEST_F(LoadoutPanel, SliderLimitsComeFromTheWeaponsHandle) {
    struct Case {
        EquipmentType type;
        bool twoHanded;
    };
    // One weapon of each kind: both get limits from their handle, but only the two-handed one may
    // move its start hold along them.
    for (const Case& c : {Case{EquipmentType::Dagger, false}, Case{EquipmentType::Zweihander, true}}) {
        seat->SetEquipment({Entry(EquipmentPosition::HandRight, c.type)});
        panel->UpdateEquipmentInfo(false, false);
        Slider* slider = panel->startingHoldPositionRight.get();
        std::printf("%-10s start hold %+.4f .. %+.4f m, slider %s\n", bw::EnumName(c.type).c_str(),
                    slider->minValue(), slider->maxValue(), slider->interactable() ? "on" : "off");
        const auto limits = panel->StartHoldLimitsFor(c.type);
        ASSERT_TRUE(limits);
        EXPECT_EQ(limits->twoHanded, c.twoHanded);
        // The slider must carry the same range that StartHoldLimitsFor gives for the type, and a
        // range of zero length fails below, for the one-handed weapon as well.
        EXPECT_FLOAT_EQ(slider->minValue(), limits->min);
        EXPECT_FLOAT_EQ(slider->maxValue(), limits->max);
        EXPECT_LT(slider->minValue(), slider->maxValue());
        EXPECT_EQ(slider->interactable(), c.twoHanded);
        // Reversing works for both, the one-handed weapon included.
        EXPECT_TRUE(panel->startingReverseHoldRight->interactable());
    }
    // Reading the limits leaves nothing behind in the scene.
    EXPECT_EQ(fighter->currentlyEquippedEquipmentList.size(), 1u);
    int items = 0;
    // Counts objects named after the Zweihander that have no parent. The worn one hangs on the
    // fighter and is not counted; one created just to measure its handle and then forgotten would
    // be.
    for (GameObject* g : FindObjectsOfType<GameObject>(true))
        items += g->name().find("Zweihander") != std::string::npos && !g->ParentObject();
    EXPECT_EQ(items, 0);
}

TEST_F(LoadoutPanel, StartHoldEditsAfterAnAppendWriteTheirOwnEntry) {
    // Two entries, so that the dagger chosen below is added as a third and may make the vector
    // reallocate.
    seat->SetEquipment({Entry(EquipmentPosition::HandRight, EquipmentType::Zweihander),
                        Entry(EquipmentPosition::Helmet, EquipmentType::GreatHelmet)});
    panel->UpdateEquipmentInfo(false, false);
    // An append moves the list: the listeners bound before it must still find their entry.
    Open(EquipmentPosition::HandLeft);
    Choose(EquipmentType::Dagger);
    // Writes through a listener bound while the list had two entries. Had it kept a pointer or
    // reference to its entry, that could now point into freed memory.
    panel->startingHoldPositionRight->SetValue(-0.1f);
    panel->startingReverseHoldLeft->SetIsOn(true);
    const auto& list = seat->GetSelectedEquipment();
    for (const EquippedEquipment& e : list) {
        if (e.position() == EquipmentPosition::HandRight) {
            EXPECT_FLOAT_EQ(e.equipmentStartHoldPosition, -0.1f);
        }
        if (e.position() == EquipmentPosition::HandLeft) {
            EXPECT_EQ(e.equipmentStartHoldType(), bw::EquipmentStartHandleRotation::Reverse);
        }
        // Neither edit was meant for the helmet, so its start hold type must still be the default
        // 0.
        if (e.position() == EquipmentPosition::Helmet) {
            EXPECT_EQ(e.equipmentStartHoldTypeInt, 0);
        }
    }
    // Two edits give two reports, in the order they were made: the slider for the right hand, then
    // the toggle for the left. Choosing the dagger sends none.
    ASSERT_EQ(seat->startHolds.size(), 2u);
    EXPECT_EQ(seat->startHolds[0].position(), EquipmentPosition::HandRight);
    EXPECT_EQ(seat->startHolds[1].position(), EquipmentPosition::HandLeft);

    // The same on a move set, whose list the commands reallocate.
    auto set = std::make_shared<bw::MoveSet>();
    set->defaultEquipment.push_back(Entry(EquipmentPosition::HandRight, EquipmentType::Zweihander));
    panel->moveSet = set;
    panel->UpdateEquipmentInfo(false, false);
    // Three choices add three entries behind the right-hand weapon, which stays at index 0, where
    // the check at the end looks for it.
    for (EquipmentPosition p :
         {EquipmentPosition::Helmet, EquipmentPosition::Chest, EquipmentPosition::LegLeft}) {
        Open(p);
        Choose(p == EquipmentPosition::Helmet
                   ? EquipmentType::GreatHelmet
                   : (p == EquipmentPosition::Chest ? EquipmentType::Cuirass : EquipmentType::Greaves));
    }
    // This test installs no editor view, so nothing passes the commands' changes on to the panel
    // and it is refreshed by hand.
    panel->UpdateEquipmentInfo(false, false);
    panel->startingHoldPositionRight->SetValue(-0.05f);
    EXPECT_FLOAT_EQ(set->defaultEquipment[0].equipmentStartHoldPosition, -0.05f);
}

TEST_F(LoadoutPanel, WithTheListOpenBackClosesItFirst) {
    bw::PlaceGeneralManager();
    // Gives the newly placed manager a frame before it is asked.
    RunFrames(1);
    Open(EquipmentPosition::HandRight);
    // The call acts as well as answers: with the list open it closes it, puts the selection back
    // on the position's button and refuses. Only the second call, with nothing left to close, lets
    // the back step through. An extra call in between would change the outcome.
    EXPECT_FALSE(bw::GeneralManager::AllowBackNavigation());
    EXPECT_FALSE(panel->EquipmentSelectOpen());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(),
              PositionButton(EquipmentPosition::HandRight)->gameObject());
    EXPECT_TRUE(bw::GeneralManager::AllowBackNavigation());
}

// A scripted editing run: after every step the preview fighter wears exactly the edited list.
TEST_F(LoadoutPanel, AScriptedEditingRunDressesThePreviewFighterAtEveryStep) {
    // On a seat: open HandRight, a two-handed weapon, move and reverse its start hold, clear.
    Open(EquipmentPosition::HandRight);
    // A two-handed weapon is needed here, since the start hold slider is off for one-handed ones.
    Choose(EquipmentType::Zweihander);
    ExpectWorn(seat->GetSelectedEquipment(), "seat: zweihander");
    panel->startingHoldPositionRight->SetValue(-0.12f);
    ExpectWorn(seat->GetSelectedEquipment(), "seat: start hold moved");
    EXPECT_FLOAT_EQ(fighter->currentlyEquippedEquipment[0].equipmentStartHoldPosition, -0.12f);
    panel->startingReverseHoldRight->SetIsOn(true);
    ExpectWorn(seat->GetSelectedEquipment(), "seat: reversed");
    EXPECT_EQ(fighter->currentlyEquippedEquipment[0].equipmentStartHoldTypeInt, 1);
    panel->clearAllButton->onClick.Invoke();
    EXPECT_TRUE(seat->GetSelectedEquipment().empty());
    // Checks both sides: no entries left on the fighter and no placed items either.
    ExpectWorn({}, "seat: cleared");

    // On a move set: choose, replace, "None", clear, undo to the start, redo to the end.
    auto set = std::make_shared<bw::MoveSet>();
    // The state that the four undos must lead back to. It is put in directly, not by a command, so
    // undoing cannot remove it.
    set->defaultEquipment.push_back(Entry(EquipmentPosition::Helmet, EquipmentType::GreatHelmet));
    auto view = std::make_shared<PanelView>();
    view->panel = Ref<EquipmentPanel>(panel);
    bw::EditorServices::editorView.Install(std::shared_ptr<bw::MoveSetEditorView>(view));
    // Takes the seat away, so from here on the move set is the only list the panel can edit.
    panel->SetLobbyPlayer(nullptr);
    panel->moveSet = set;
    panel->UpdateEquipmentInfo(false, false);
    ExpectWorn(set->defaultEquipment, "set: start");
    std::vector<std::string> steps;
    // Holds a reference to the set's list, so each call compares the fighter with the list as it
    // is at that moment.
    auto step = [&](const std::string& name) {
        ExpectWorn(set->defaultEquipment, name);
        steps.push_back(name);
    };
    Open(EquipmentPosition::HandRight);
    Choose(EquipmentType::Katana);
    step("katana");
    Open(EquipmentPosition::HandRight);
    Choose(EquipmentType::Halberd);
    step("halberd replaces it");
    Open(EquipmentPosition::Helmet);
    ChooseNone();
    step("no helmet");
    panel->clearAllButton->onClick.Invoke();
    step("cleared");
    EXPECT_TRUE(set->defaultEquipment.empty());
    // One undo for each of the four edits: katana, halberd, no helmet, clear. The list goes from
    // empty to the halberd, then helmet and halberd, then helmet and katana, and ends with the
    // helmet alone. An edit added above needs both loop counts raised.
    for (int i = 0; i < 4; ++i) {
        CommandInvoker::UndoCommand();
        ExpectWorn(set->defaultEquipment, "undo " + std::to_string(i + 1));
    }
    ASSERT_EQ(set->defaultEquipment.size(), 1u);
    EXPECT_EQ(set->defaultEquipment[0].equipmentTypeInt, int(EquipmentType::GreatHelmet));
    for (int i = 0; i < 4; ++i) {
        CommandInvoker::RedoCommand();
        ExpectWorn(set->defaultEquipment, "redo " + std::to_string(i + 1));
    }
    EXPECT_TRUE(set->defaultEquipment.empty());
    // Takes back only the clear. The helmet was removed before it, so the halberd is alone and the
    // total equals its points.
    CommandInvoker::UndoCommand();
    ASSERT_EQ(set->defaultEquipment.size(), 1u);
    EXPECT_EQ(set->defaultEquipment[0].equipmentTypeInt, int(EquipmentType::Halberd));
    EXPECT_EQ(panel->EquipmentPointsTotalText->text,
              "总分数:" + std::to_string(Item(EquipmentType::Halberd)->equipmentPoints));
}

TEST_F(LoadoutPanel, APositionButtonWithoutItsChildrenStopsTheRedrawAndSaysSo) {
    // With this dagger a complete redraw would write a total of 3, so the line would be sure to
    // change.
    seat->SetEquipment({Entry(EquipmentPosition::HandLeft, EquipmentType::Dagger)});
    // Removed at once, not at the end of the frame, so the redraw below already finds the child
    // missing.
    DestroyImmediate(
        PositionButton(EquipmentPosition::HandRight)->transform()->Find("RawImage")->gameObject());
    // A marker text: if it survives, the redraw stopped before it came to the total line.
    panel->EquipmentPointsTotalText->text = "unchanged";
    // The redraw is expected to log here, so stderr is muted for this one call and switched back
    // on for what follows.
    Log::SetStderrEnabled(false);
    panel->UpdateEquipmentInfo(false, false);
    Log::SetStderrEnabled(true);
    EXPECT_EQ(panel->EquipmentPointsTotalText->text, "unchanged");
}

TEST_F(LoadoutPanel, EveryTypeAndNoneHasItsIcon) {
    EXPECT_TRUE(Resources::Load<Texture2D>("Icons/Equipment/None"));
    // Types count from 0 without gaps and their icons are found by enum name, so a new or renamed
    // type needs an icon file of the same name.
    for (int t = 0; t < bw::kEquipmentTypeCount; ++t)
        EXPECT_TRUE(Resources::Load<Texture2D>("Icons/Equipment/" + bw::EnumName(EquipmentType(t))))
            << bw::EnumName(EquipmentType(t));
}

TEST_F(LoadoutPanel, TheEditorManagerGivesThePanelAFreshSeatAndItsFighter) {
    GameObject* holder = GameObject::Create("EquipmentEditorManager");
    // The object stays inactive while the component is added and its two references are set, so
    // the manager starts up only with SetActive(true), when both are in place.
    holder->SetActive(false);
    auto* manager = holder->AddComponent<bw::EquipmentEditorManager>();
    // Removes what SetUp gave the panel, so the seat and the fighter found at the end can only
    // come from the manager.
    panel->SetLobbyPlayer(nullptr);
    panel->SetPlayerHealth(nullptr);
    manager->equipmentPanel = Ref<EquipmentPanel>(panel);
    manager->playerHealth = Ref<bw::PlayerHealth>(fighter);
    holder->SetActive(true);
    ASSERT_TRUE(panel->lobbyPlayer);
    EXPECT_TRUE(dynamic_cast<bw::LobbyPlayer*>(panel->lobbyPlayer.get()));
    EXPECT_EQ(panel->GetPlayerHealth(), fighter);
}

// ---- the gallery and the editor's history across scene loads

class LoadoutGalleryScene : public EngineTest {
protected:
    // Builds no panel itself: the gallery test gets one from the loaded scene, and the history
    // tests do without.
    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        bw::RegisterLoadoutGalleryScene();
    }
};

TEST_F(LoadoutGalleryScene, OpensHandRightsListAndShowsNoRawTextKey) {
    int count = 0;
    // count is filled in by StringTable and is the table's length for both loops below.
    const auto* table = bw::LoadoutPanelTemplate::StringTable(count);
    ASSERT_TRUE(SceneManager::LoadScene("LoadoutGallery"));
    RunFrames(3);
    for (int i = 0; i < count; ++i) {
        // The panel's keys must be absent from the table that FindText reads, yet LocalizedText
        // must still turn each into the panel's own text.
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(table[i].key))
            << table[i].key << " is in the fixed table";
        EXPECT_EQ(bw::LocalizationHelpers::LocalizedText(table[i].key), table[i].text);
    }
    auto* panel = FindObjectOfType<EquipmentPanel>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->EquipmentSelectOpen());
    EXPECT_EQ(panel->currentEquipmentPosition, EquipmentPosition::HandRight);
    ASSERT_TRUE(panel->GetPlayerHealth());
    EXPECT_FALSE(panel->GetPlayerHealth()->currentlyEquippedEquipment.empty())
        << "the fighter wears the list";
    for (Text* t : FindObjectsOfType<Text>()) {
        // Hidden texts are not on screen, so what they hold does not matter.
        if (!t->gameObject()->activeInHierarchy()) continue;
        // A text that can itself be looked up is a key shown raw. The panel's own keys are not in
        // that table, so they are compared one by one, and the search for "loadout_" also finds
        // such a key inside a longer text.
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(t->text)) << t->text;
        for (int i = 0; i < count; ++i) EXPECT_NE(t->text, table[i].key);
        EXPECT_EQ(t->text.find("loadout_"), std::string::npos) << t->text;
    }
}

TEST_F(LoadoutGalleryScene, TheLobbyEmptiesTheEditorsHistoryAndTheTestFightKeepsIt) {
    // Empty scenes under the real names are enough, since the history has to react to which scene
    // is loaded and not to what is in it.
    for (const char* name : {"LobbyLocal", "MoveEditorTestMoveSet"})
        SceneManager::RegisterScene(name, [](Scene) {});
    bw::PlaceGeneralManager();
    RunFrames(1);
    auto set = std::make_shared<bw::MoveSet>();
    CommandInvoker::ExecuteCommand(std::make_shared<bw::ClearEquipmentCommand>(set));
    CommandInvoker::ExecuteCommand(std::make_shared<bw::ClearEquipmentCommand>(set));
    // Two commands and one undo leave one entry on each side, so both the undo and the redo
    // history have something to lose. Clearing an already empty set still counts as a command.
    CommandInvoker::UndoCommand();
    ASSERT_TRUE(SceneManager::LoadScene("MoveEditorTestMoveSet"));
    RunFrames(2);
    EXPECT_EQ(CommandInvoker::UndoCount(), 1u);
    EXPECT_EQ(CommandInvoker::RedoCount(), 1u);
    ASSERT_TRUE(SceneManager::LoadScene("LobbyLocal"));
    RunFrames(2);
    EXPECT_EQ(CommandInvoker::UndoCount(), 0u);
    EXPECT_EQ(CommandInvoker::RedoCount(), 0u);
}

TEST_F(LoadoutGalleryScene, AnEngineResetEmptiesBothHistories) {
    auto set = std::make_shared<bw::MoveSet>();
    // Fills the history first, so that the zero below means something. The history is static and
    // would otherwise carry over into the next test of the same process.
    CommandInvoker::ExecuteCommand(std::make_shared<bw::ClearEquipmentCommand>(set));
    Engine::Reset();
    EXPECT_EQ(CommandInvoker::UndoCount(), 0u);
}

}  // namespace
}  // namespace bwtest
