/*
 * Feeds made-up input frames to event systems and checks which object gets the press, release,
 * drag, click or selection. An event system remembers state between frames, so a pointer missing
 * from the next frame counts as lifted and a direction sent again counts as held. Probe counts
 * pointer callbacks, while the navigation tests follow the selected object. The last test runs two
 * players' systems beside the fixture's own, to show that input and selection stay apart. An
 * element at position zero is centred on (760, 360).
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

/// Records what reaches it.
class Probe : public Cloneable<Probe>,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IDragHandler,
              public IBeginDragHandler {
public:
    int downs = 0, ups = 0, clicks = 0, drags = 0, lastClickCount = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    void OnPointerClick(PointerEventData& e) override {
        ++clicks;
        lastClickCount = e.clickCount;
    }
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override { ++drags; }
};

class UiEvents : public UiTest {
protected:
    Probe* Target(const char* name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        // Without a parent the element goes where the fixture's Element puts it; with one it can
        // sit on another canvas. The Image is what the raycast hits, and Probe then receives the
        // events.
        auto* rt = parent ? Element(name, parent, pos, size) : Element(name, pos, size);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Probe>();
    }
};

TEST_F(UiEvents, ClickReachesTheTopMostElementAndSkipsNoHitGraphics) {
    Probe* back = Target("Back", {}, {200, 200});
    Probe* front = Target("Front", {}, {100, 100});
    // A label over both that must not swallow the click.
    auto* label = Element("Label", {}, {300, 300});
    label->gameObject()->AddComponent<Image>()->raycastTarget = false;

    // Front was made after Back and so lies on top. Label covers both but is not a raycast target,
    // so two hits remain.
    const auto hits = events->RaycastAll({760, 360});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].name, "Front");
    EXPECT_EQ(hits[1].name, "Back");

    Click({760, 360});
    EXPECT_EQ(front->clicks, 1);
    EXPECT_EQ(back->clicks, 0);
    // 80 to the right of the centre is beyond Front's half width of 50 but within Back's 100.
    Click({760 + 80, 360});
    EXPECT_EQ(back->clicks, 1);

    // A higher canvas lies on top of the first whatever the hierarchy order.
    auto* top = GameObject::Create("TopCanvas");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    Probe* overlay = Target("Overlay", {}, {50, 50}, top->transform());
    Click({760, 360});
    EXPECT_EQ(overlay->clicks, 1);
    EXPECT_EQ(front->clicks, 1);
    // A canvas group that blocks no hits lets the click through.
    top->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // Overlay is still drawn on top, but the hit passes to Front, whose count goes from 1 to 2.
    Click({760, 360});
    EXPECT_EQ(front->clicks, 2);
}

TEST_F(UiEvents, ReleaseGoesToThePressedElementEvenWhenDeactivated) {
    Probe* pad = Target("Pad", {}, {100, 100});
    Pointer({760, 360}, true, 3);
    EXPECT_EQ(pad->downs, 1);
    // Deactivating between press and release must not lose the release, or the object would
    // believe itself pressed from then on.
    pad->gameObject()->SetActive(false);
    // Same pointer id as the press: the id is what ties the release to the pressed element. The
    // position is outside Pad, so there is no click.
    Pointer({900, 500}, false, 3);
    EXPECT_EQ(pad->ups, 1);
    EXPECT_EQ(pad->clicks, 0);

    // Released elsewhere: up, but no click.
    pad->gameObject()->SetActive(true);
    Pointer({760, 360}, true);
    Pointer({100, 100}, false);
    EXPECT_EQ(pad->ups, 2);
    EXPECT_EQ(pad->clicks, 0);

    // A touch that disappears from the input counts as lifted.
    Pointer({760, 360}, true, 7);
    // An empty frame lists no pointers, so finger 7 is gone and Pad gets its third release.
    events->Process({});
    EXPECT_EQ(pad->ups, 3);
}

TEST_F(UiEvents, PointersPressIndependentlyAndDragGoesToTheNearestDragHandlerAbove) {
    Probe* left = Target("Left", {-300, 0}, {100, 100});
    Probe* right = Target("Right", {300, 0}, {100, 100});
    // A child without handlers drags its parent.
    auto* child = Element("Child", right->transform(), {}, {40, 40});
    child->gameObject()->AddComponent<Image>();

    UiInputFrame f;
    // The two pointers have different ids, and each presses the centre of its own target: 760 -
    // 300 = 460 and 760 + 300 = 1060. The second one actually lands on Child, which has no
    // handlers, so the press goes up to Right.
    f.pointers.push_back({0, {460, 360}, {true, false, false}, {}});
    f.pointers.push_back({1, {1060, 360}, {true, false, false}, {}});
    events->Process(f);
    EXPECT_EQ(left->downs, 1);
    EXPECT_EQ(right->downs, 1);
    // Finger 1 drags from the child; finger 0 lifts.
    f.pointers = {{1, {1100, 380}, {true, false, false}, {}}};
    // Leaving pointer 0 out is its release. Pointer 1 moved by (40, 20), which reaches Right as
    // one drag while its press goes on.
    events->Process(f);
    EXPECT_EQ(left->ups, 1);
    EXPECT_EQ(right->drags, 1);
    EXPECT_EQ(right->ups, 0);
    // (1100, 380) has left Child but is still within Right, whose half width is 50. Pointer 0 no
    // longer exists, so it is over nothing.
    EXPECT_TRUE(events->IsPointerOverGameObject(1));
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
}

TEST_F(UiEvents, QuickSecondClickCountsTwo) {
    Probe* p = Target("P", {}, {100, 100});
    Click({760, 360});
    // A gap of 0.1 seconds still joins two clicks into a double click; the 0.5 seconds further
    // down start the count over.
    RunFrames(1, 0.1);
    Click({760, 360});
    EXPECT_EQ(p->lastClickCount, 2);
    RunFrames(1, 0.5);
    Click({760, 360});
    EXPECT_EQ(p->lastClickCount, 1);
}

class UiNavigation : public UiTest {
protected:
    // Returns the Button as a Selectable, as navigation needs no more; a test that wants onClick
    // casts it back.
    Selectable* Item(const char* name, Vector2 pos) {
        auto* rt = Element(name, pos, {80, 40});
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Button>();
    }
    // Sends one frame holding a direction and nothing else. Two calls in a row mean a held
    // direction, which waits before it repeats.
    void Move(Vector2 dir) {
        UiInputFrame f;
        f.move = dir;
        events->Process(f);
    }
    // An empty frame lets go of the direction, so the next Move() counts as a new push and acts at
    // once.
    void Release() { events->Process({}); }
    GameObject* Selected() const { return events->currentSelectedGameObject(); }
};

TEST_F(UiNavigation, ExplicitTargetsAndAutomaticWrap) {
    Selectable* a = Item("A", {0, 100});
    Selectable* b = Item("B", {0, 0});
    Selectable* c = Item("C", {0, -100});
    Selectable* side = Item("Side", {300, 0});
    events->firstSelectedGameObject = a->gameObject();

    // Nothing selected: the first move selects the first selected object.
    Move(Vector2::down);
    EXPECT_EQ(Selected(), a->gameObject());
    Release();
    Move(Vector2::down);
    EXPECT_EQ(Selected(), b->gameObject());
    Release();
    // Side is at the same height as B, 300 to the right.
    Move(Vector2::right);
    EXPECT_EQ(Selected(), side->gameObject());
    Release();

    // Explicit: only the set targets count; an unset one goes nowhere; the wrap flag stays as set.
    c->navigation.mode = Navigation::Mode::Explicit;
    c->navigation.wrapAround = true;
    c->navigation.selectOnDown = a;
    c->Select();
    Move(Vector2::down);
    EXPECT_EQ(Selected(), a->gameObject());
    EXPECT_TRUE(c->navigation.wrapAround);
    // Go back to C, then release the earlier push, so that the next Move() is a fresh one and
    // staying put is due to the unset target.
    c->Select();
    Release();
    Move(Vector2::left);
    EXPECT_EQ(Selected(), c->gameObject());

    // Automatic with wrap: up from the top lands on the farthest below.
    a->navigation.wrapAround = true;
    a->Select();
    Release();
    // Nothing lies above A at y = 100. The wrap picks C at y = -100 and not the nearer B at 0.
    Move(Vector2::up);
    EXPECT_EQ(Selected(), c->gameObject());
    // Mode None takes B out of automatic navigation as a target too, so down from A passes over it
    // to C.
    b->navigation.mode = Navigation::Mode::None;
    EXPECT_EQ(a->FindSelectableOnDown(), c);
}

// Automatic navigation passes over a control that is not interactable; an explicit target may be one.
TEST_F(UiNavigation, NonInteractableControlsAreSkippedByAutomaticButNotExplicitNavigation) {
    Selectable* a = Item("A", {0, 100});
    Selectable* locked = Item("Locked", {0, 0});
    Selectable* c = Item("C", {0, -100});
    locked->SetInteractable(false);
    // A is selected directly, so the first push already moves. B's usual place is taken by Locked,
    // which is passed over in favour of C.
    a->Select();
    Move(Vector2::down);
    EXPECT_EQ(Selected(), c->gameObject()) << "automatic";
    Release();
    c->navigation.mode = Navigation::Mode::Explicit;
    c->navigation.selectOnUp = locked;
    Move(Vector2::up);
    EXPECT_EQ(Selected(), locked->gameObject()) << "explicit";
}

TEST_F(UiNavigation, HeldDirectionRepeatsAfterHalfASecondThenEveryTenth) {
    std::vector<Selectable*> row;
    // Cells lie 100 apart in one row, so one move right is one index up, and twelve leave room for
    // the four moves expected.
    for (int i = 0; i < 12; ++i) row.push_back(Item("Cell", {-600.0f + i * 100.0f, 0}));
    row[0]->Select();
    auto index = [&] {
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i]->gameObject() == Selected()) return int(i);
        // Nothing in the row is selected; no expected index matches this.
        return -1;
    };
    // 50 ms frames while the stick is held right.
    std::vector<int> seen;
    for (int frame = 0; frame <= 14; ++frame) {
        // No release between the calls, so the direction stays held. Frame n happens at n * 0.05
        // seconds: frame 9 at 0.45 is still too early, frame 10 at 0.5 is the first repeat, and
        // frames 12 and 14 follow at 0.6 and 0.7.
        Move(Vector2::right);
        seen.push_back(index());
        RunFrames(1, 0.05);
    }
    // Moves at 0 s, 0.5 s, 0.6 s and 0.7 s.
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[9], 1);
    EXPECT_EQ(seen[10], 2);
    EXPECT_EQ(seen[12], 3);
    EXPECT_EQ(seen[14], 4);
}

TEST_F(UiNavigation, NavigationOffStillLetsPointersWork) {
    Selectable* a = Item("A", {0, 0});
    Item("B", {0, -100});
    int clicks = 0;
    // The cast is valid because Item() adds a Button.
    static_cast<Button*>(a)->onClick.AddListener([&] { ++clicks; });
    a->Select();
    events->sendNavigationEvents = false;
    Move(Vector2::down);
    EXPECT_EQ(Selected(), a->gameObject());
    UiInputFrame f;
    f.submit = true;
    // With navigation events off, submit is ignored like the move before it, although A is
    // selected.
    events->Process(f);
    EXPECT_EQ(clicks, 0);
    Click(Center(a->GetComponent<RectTransform>()));
    EXPECT_EQ(clicks, 1);
    events->sendNavigationEvents = true;
    // The same submit frame now works, which shows that the flag alone held it back.
    events->Process(f);
    EXPECT_EQ(clicks, 2);
}

class UiPlayers : public UiTest {};

TEST_F(UiPlayers, EachPlayerSystemHearsOnlyItsInputAndStaysInItsRoot) {
    // Two player panels side by side, each with its own event system and input.
    auto makePanel = [&](const char* name, float x) {
        auto* panel = Element(name, {x, 0}, {300, 400});
        auto* top = Element("Top", panel->transform(), {0, 100}, {200, 60});
        top->gameObject()->AddComponent<Image>();
        auto* topButton = top->gameObject()->AddComponent<Button>();
        auto* bottom = Element("Bottom", panel->transform(), {0, -100}, {200, 60});
        bottom->gameObject()->AddComponent<Image>();
        auto* bottomButton = bottom->gameObject()->AddComponent<Button>();
        auto* esObject = GameObject::Create(std::string(name) + "Events");
        auto* es = esObject->AddComponent<MultiplayerEventSystem>();
        es->playerRoot = panel->gameObject();
        es->firstSelectedGameObject = top->gameObject();
        auto* module = esObject->AddComponent<ManualInputModule>();
        return std::tuple{panel, topButton, bottomButton, es, module};
    };
    auto [p1, top1, bottom1, es1, in1] = makePanel("P1", -400);
    auto [p2, top2, bottom2, es2, in2] = makePanel("P2", 400);
    // The first tick carries no input and selects each player's first object.
    EventSystem::TickAll();
    EXPECT_TRUE(es1->isMultiplayer());
    EXPECT_FALSE(events->isMultiplayer());
    // Player systems don't take over as the current one; that stays the fixture's.
    EXPECT_EQ(EventSystem::current(), events);
    EXPECT_EQ(es1->currentSelectedGameObject(), top1->gameObject());
    EXPECT_EQ(es2->currentSelectedGameObject(), top2->gameObject());

    int clicks1 = 0, clicks2 = 0;
    bottom1->onClick.AddListener([&] { ++clicks1; });
    bottom2->onClick.AddListener([&] { ++clicks2; });

    // Player 1 moves down and submits; player 2 is untouched.
    in1->next.move = Vector2::down;
    // Move and submit go in separate ticks, so that the submit meets Bottom already selected.
    EventSystem::TickAll();
    in1->next.submit = true;
    EventSystem::TickAll();
    EXPECT_EQ(es1->currentSelectedGameObject(), bottom1->gameObject());
    EXPECT_EQ(es2->currentSelectedGameObject(), top2->gameObject());
    EXPECT_EQ(clicks1, 1);
    EXPECT_EQ(clicks2, 0);

    // Moving sideways never leaves the player's root, and other players' objects can't be selected.
    in1->next.move = Vector2::right;
    EventSystem::TickAll();
    EXPECT_EQ(es1->currentSelectedGameObject(), bottom1->gameObject());
    // An object outside the root is refused, and the old selection stays instead of being cleared.
    es1->SetSelectedGameObject(top2->gameObject());
    EXPECT_EQ(es1->currentSelectedGameObject(), bottom1->gameObject());

    // A player's pointer hits only its own panel.
    EXPECT_TRUE(es1->RaycastAll(Center(top2->GetComponent<RectTransform>())).empty());
    EXPECT_FALSE(es2->RaycastAll(Center(top2->GetComponent<RectTransform>())).empty());
}

}  // namespace
}  // namespace bwtest
