/*
 * Runs objects and components through creation, activation, frames, cloning and destruction, and
 * checks which callbacks come and in what order. Probe components append "id:Callback" strings to
 * the global g_log, and many tests compare that log with an exact list. The fixture empties the
 * log before each test, and a test clears it again midway when its set-up entries do not matter.
 * Where an object may die, the tests hold a Ref, which turns false once its target is destroyed,
 * as a raw pointer would not. Later tests cover searches through the hierarchy, link remapping in
 * clones, templates and errors inside a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

// The id prefixes each log entry, so several probes in one test can be told apart. The two flags
// make a probe destroy its object or add a component from inside a callback.
struct Probe : Cloneable<Probe> {
    std::string id;
    bool destroySelfInAwake = false;
    bool addInUpdate = false;
    Ref<GameObject> link;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Awake() override {
        g_log.push_back(id + ":Awake");
        // The entry is logged first, so "x:Awake" appears even though OnEnable never follows.
        if (destroySelfInAwake) Destroy(gameObject());
    }
    void OnEnable() override { g_log.push_back(id + ":OnEnable"); }
    void Start() override { g_log.push_back(id + ":Start"); }
    void FixedUpdate() override { g_log.push_back(id + ":FixedUpdate"); }
    void Update() override {
        g_log.push_back(id + ":Update");
        if (addInUpdate) {
            // Cleared before the add, so the probe adds one component in total and not one per
            // Update. The new probe has the flag off by default, so no chain starts.
            addInUpdate = false;
            gameObject()->AddComponent<Probe>(id + "+");
        }
    }
    void LateUpdate() override { g_log.push_back(id + ":LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ":OnDestroy"); }
    // A fresh copy still holds the link of its source. Remap swaps it for the copied counterpart
    // if the target was cloned too, and leaves a target outside the cloned tree as it is.
    void OnCloned(const CloneMap& map) override { link = map.Remap(link); }
};

// Lends its timers to a test without adding entries to g_log.
struct Owner : Component {};

// Types for searches by a base class or an interface.
struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
// Not a Component, so a search for it must go by the real type of each component. The IMark part
// of a Marked object may also lie at another address than the component itself.
struct IMark {
    virtual ~IMark() = default;
};
struct Marked : Component, IMark {};
struct MarkedDerived : Marked {};

class Lifecycle : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // g_log is global and outlives each test, so leftovers would break the exact comparisons.
        g_log.clear();
    }

public:
    // One frame that contains exactly one fixed step.
    void Frame() { RunFrames(1, 0.02); }
};
}  // namespace

TEST_F(Lifecycle, CallsRunInPhaseOrderAndStartPrecedesFirstUpdate) {
    auto* g = GameObject::Create("a");
    g->AddComponent<Probe>("a");
    Frame();
    Frame();
    // Awake and OnEnable are logged while the component is added, before any frame. Start comes
    // once, ahead of even the first FixedUpdate, so the second frame adds just three entries.
    std::vector<std::string> want = {"a:Awake",      "a:OnEnable",    "a:Start",  "a:FixedUpdate", "a:Update",
                                     "a:LateUpdate", "a:FixedUpdate", "a:Update", "a:LateUpdate"};
    EXPECT_EQ(g_log, want);
}

TEST_F(Lifecycle, TableOfCreateEnableDisableAndDestroy) {
    struct Case {
        const char* name;
        // Sets up and acts, then hands the object and the probe out through the two references, so
        // the loop below can check whether they survived.
        std::function<void(Lifecycle&, Ref<GameObject>&, Ref<Probe>&)> act;
        std::vector<std::string> want;
        bool objectGone;
        bool componentGone;
    };
    std::vector<Case> cases = {
        {"create inactive wakes nothing",
         [](Lifecycle& t, Ref<GameObject>& g, Ref<Probe>& p) {
             auto* o = GameObject::Create("x");
             // Must come before AddComponent: on an active object the probe would wake inside that
             // call.
             o->SetActive(false);
             p = o->AddComponent<Probe>("x");
             g = o;
             t.Frame();
         },
         {},
         false,
         false},
        {"activating later wakes it",
         [](Lifecycle& t, Ref<GameObject>& g, Ref<Probe>& p) {
             auto* o = GameObject::Create("x");
             o->SetActive(false);
             p = o->AddComponent<Probe>("x");
             g = o;
             // No frame is run, so both expected entries must come from this call itself.
             o->SetActive(true);
         },
         {"x:Awake", "x:OnEnable"},
         false,
         false},
        {"disable then enable component",
         [](Lifecycle& t, Ref<GameObject>& g, Ref<Probe>& p) {
             auto* o = GameObject::Create("x");
             p = o->AddComponent<Probe>("x");
             g = o;
             g_log.clear();
             // The probe is disabled before it ever started, so the frame logs nothing. Enabling
             // it again gives OnEnable but no second Awake, and no Start since no frame follows.
             p->SetEnabled(false);
             t.Frame();
             p->SetEnabled(true);
         },
         {"x:OnDisable", "x:OnEnable"},
         false,
         false},
        {"destroy mid-frame waits for frame end",
         [](Lifecycle& t, Ref<GameObject>& g, Ref<Probe>& p) {
             auto* o = GameObject::Create("x");
             p = o->AddComponent<Probe>("x");
             g = o;
             t.Frame();
             g_log.clear();
             // A delay of 0 fires in the next frame, after Update. Destroy inside a frame only
             // marks the object, so its name can still be read on the following line. No
             // LateUpdate is expected: the marked object is skipped for the rest of the frame.
             o->AddComponent<Owner>()->timers().After(0, [o] {
                 Destroy(o);
                 g_log.push_back(o->name() + std::string(" still here"));
             });
             t.Frame();
         },
         {"x:FixedUpdate", "x:Update", "x still here", "x:OnDisable", "x:OnDestroy"},
         true,
         true},
        {"destroy in Awake",
         [](Lifecycle& t, Ref<GameObject>& g, Ref<Probe>& p) {
             auto* o = GameObject::Create("x");
             o->SetActive(false);
             auto* probe = o->AddComponent<Probe>("x");
             // Set while the object is inactive, because Awake would otherwise have run already
             // inside AddComponent.
             probe->destroySelfInAwake = true;
             p = probe;
             g = o;
             // Awake runs in here and destroys the object. It was never enabled, so OnDisable is
             // not expected, but OnDestroy is, since Awake had run.
             o->SetActive(true);
             t.Frame();
         },
         {"x:Awake", "x:OnDestroy"},
         true,
         true},
        {"destroy only a component",
         [](Lifecycle& t, Ref<GameObject>& g, Ref<Probe>& p) {
             auto* o = GameObject::Create("x");
             p = o->AddComponent<Probe>("x");
             g = o;
             t.Frame();
             g_log.clear();
             // The frame that follows shows that the removed probe gets no more callbacks while
             // its object lives on.
             Destroy(p.get());
             t.Frame();
         },
         {"x:OnDisable", "x:OnDestroy"},
         false,
         true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset comes before the clear, so that whatever the previous row's objects log while
        // going away does not count for this row.
        Engine::Reset();
        g_log.clear();
        Ref<GameObject> g;
        Ref<Probe> p;
        c.act(*this, g, p);
        EXPECT_EQ(g_log, c.want);
        EXPECT_EQ(!g, c.objectGone);
        EXPECT_EQ(!p, c.componentGone);
    }
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeLateUpdateAndUpdatesNextFrame) {
    auto* g = GameObject::Create("a");
    g->AddComponent<Probe>("a")->addInUpdate = true;
    RunFrames(1, 0.01);  // no fixed step in this frame
    // "a+" wakes in the middle of the Update of "a" and starts in the same frame. It therefore
    // gets a LateUpdate without having had an Update.
    std::vector<std::string> want = {"a:Awake",     "a:OnEnable", "a:Start",      "a:Update",     "a+:Awake",
                                     "a+:OnEnable", "a+:Start",   "a:LateUpdate", "a+:LateUpdate"};
    EXPECT_EQ(g_log, want);
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndDestroyTakesChildren) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    Ref<Probe> cp = child->AddComponent<Probe>("c");
    g_log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched; it is inactive only through its parent, so activating the
    // parent is enough to bring it back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_log, std::vector<std::string>{"c:OnDisable"});
    parent->SetActive(true);
    Destroy(parent);  // outside a frame: at once
    EXPECT_FALSE(cp);
}

TEST_F(Lifecycle, SearchesFollowHierarchyOrderAndSkipInactiveUnlessAsked) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* a1 = GameObject::Create("a1", a->transform());
    auto* b = GameObject::Create("b", root->transform());
    a1->AddComponent<Probe>("a1");
    b->AddComponent<Probe>("b");
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->id, "a1");  // depth first
    // Hides a1 as well, although a1 itself was not switched off, so the next search falls through
    // to b.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->id, "b");
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true)->id, "a1");
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(a1->GetComponentInParent<Probe>(true)->id, "a1");
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(GameObject::Find("b"), b);
    EXPECT_EQ(GameObject::Find("a1"), nullptr);  // inactive
    // Unlike GameObject::Find, a path lookup from a transform also reaches inactive objects.
    EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());
}

TEST_F(Lifecycle, SearchesByABaseOrAnInterfaceFindEveryMatchWhateverTheyMetFirst) {
    auto* other = GameObject::Create("other")->AddComponent<Other>();
    // These two searches find nothing on purpose: having judged Other as no match must not spoil
    // the answers for types met later.
    EXPECT_EQ(other->GetComponent<Base>(), nullptr);
    EXPECT_EQ(FindObjectOfType<IMark>(), nullptr);
    auto* derived = GameObject::Create("derived")->AddComponent<Derived>();
    auto* base = GameObject::Create("base")->AddComponent<Base>();
    auto* marked = GameObject::Create("marked")->AddComponent<Marked>();
    // Results come in the order the components were added.
    EXPECT_EQ(FindObjectsOfType<Base>(), (std::vector<Base*>{derived, base}));
    EXPECT_EQ(FindObjectsOfType<IMark>(), std::vector<IMark*>{marked});
    // A type first met after the others were judged, and the interface found at its own address.
    auto* markedDerived = other->gameObject()->AddComponent<MarkedDerived>();
    // The cast moves the pointer to the IMark part, which is the address the search has to return.
    EXPECT_EQ(other->GetComponent<IMark>(), static_cast<IMark*>(markedDerived));
    EXPECT_EQ(other->GetComponent<Marked>(), markedDerived);
    EXPECT_EQ(other->GetComponent<Base>(), nullptr);
    // markedDerived comes last although its object is the oldest: the age of the component
    // decides, not that of the object.
    EXPECT_EQ(FindObjectsOfType<IMark>(), (std::vector<IMark*>{marked, markedDerived}));
    // Other, Derived, Base, Marked and MarkedDerived make five, so the objects' transforms are not
    // among the results.
    EXPECT_EQ(FindObjectsOfType<Component>().size(), 5u);
}

TEST_F(Lifecycle, CloneIsIndependentNamedCloneAndRemapsInnerLinks) {
    auto* src = GameObject::Create("Fighter");
    auto* hand = GameObject::Create("Hand", src->transform());
    hand->transform()->SetLocalPosition({1, 2, 3});
    auto* p = src->AddComponent<Probe>("src");
    // This link points inside the cloned tree and the one on the hand points outside it, so the
    // two cover both outcomes of Remap.
    p->link = hand;
    auto* outside = GameObject::Create("Outside");
    hand->AddComponent<Probe>("hand")->link = outside;
    src->transform()->SetPosition({5, 0, 0});

    GameObject* copy = Instantiate(src);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Fighter(Clone)");
    Transform* copyHand = copy->transform()->Find("Hand");
    ASSERT_NE(copyHand, nullptr);
    // The parent at x = 5 plus the local offset (1, 2, 3) gives (6, 2, 3), so the copy keeps both
    // the root's position and the child's offset.
    EXPECT_EQ(copyHand->position(), Vector3(6, 2, 3));
    EXPECT_EQ(copy->GetComponent<Probe>()->link.get(), copyHand->gameObject());
    EXPECT_EQ(copyHand->GetComponent<Probe>()->link.get(), outside);

    copy->transform()->SetPosition({0, 0, 0});
    copy->GetComponent<Probe>()->id = "changed";
    EXPECT_EQ(src->transform()->position(), Vector3(5, 0, 0));
    EXPECT_EQ(p->id, "src");
    Destroy(src);
    // If the link still pointed at the original Hand, it would be empty now, since that went with
    // src.
    EXPECT_TRUE(copy->GetComponent<Probe>()->link);
}

TEST_F(Lifecycle, TemplatesBuildFreshCopies) {
    Templates::Register("Managers/Thing", [] {
        auto* g = GameObject::Create("Thing");
        g->AddComponent<Probe>("thing");
        return g;
    });
    GameObject* a = Templates::Instantiate("Managers/Thing");
    GameObject* b = Templates::Instantiate("Managers/Thing");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Thing(Clone)");
    // An unknown name gives null rather than an empty object.
    EXPECT_EQ(Templates::Instantiate("Missing/Template"), nullptr);
}

TEST_F(Lifecycle, ExceptionInOneComponentDoesNotStopTheFrame) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("p")->AddComponent<Probe>("p");
    // The exception must not leave this call either, or the test would fail here.
    RunFrames(1, 0.01);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "p:Update"), g_log.end());
}

TEST_F(Lifecycle, ComponentDestroyedBeforeItsStartNeverStarts) {
    auto* g = GameObject::Create("a");
    // Awake has run by now but Start is still pending, which is the state both probes are
    // destroyed in.
    DestroyImmediate(g->AddComponent<Probe>("gone"));
    Ref<Probe> late = g->AddComponent<Probe>("late");
    Destroy(late.get());
    RunFrames(2, 0.02);  // the start queue must not touch either (the sanitizer build checks)
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "gone:Start"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late:Start"), 0);
}
