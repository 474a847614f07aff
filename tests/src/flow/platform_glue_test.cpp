// The mobile platform glue over the Android bridge stand-in: the activity buttons, interstitials, the text
// table, the event bus, the object pool, the preference facades and real-time animation.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/platform/android_bridge.h"
#include "engine/ui/button.h"
#include "src/core/preference_store.h"
#include "src/flow/activity_buttons.h"
#include "src/flow/add_ad_manager.h"
#include "src/flow/assets_manager.h"
#include "src/flow/button_open_ad.h"
#include "src/flow/event_center.h"
#include "src/flow/json_data_manager.h"
#include "src/flow/jump_scene_open_ad.h"
#include "src/flow/keep_across_scenes.h"
#include "src/flow/local_text.h"
#include "src/flow/object_pool.h"
#include "src/flow/open_ad.h"
#include "src/flow/player_pref.h"
#include "src/flow/unscaled_animation.h"
#include "tests/src/flow/glue_fixture.h"

namespace bwtest {
namespace {

using engine::AndroidBridge;
using engine::GameObject;

// Every test here follows one path: components or singletons call the static AndroidBridge, which
// records the call and hands it to the activity function if one is set. The tests then compare
// that record, or the state the activity's reply left behind. Because the activity and the call
// log are static, the fixture resets both around each test.
class PlatformGlue : public GlueTest {
protected:
    void SetUp() override {
        GlueTest::SetUp();
        // Runs after the base set-up, so calls made while the engine and composition root came up
        // cannot appear in a test's expected list.
        AndroidBridge::ClearCalls();
    }
    void TearDown() override {
        // The activity goes before the base tears the engine down, so nothing called during
        // teardown can still reach a test's function.
        AndroidBridge::SetActivity(nullptr);
        AndroidBridge::ClearCalls();
        GlueTest::TearDown();
    }
    /// An activity that answers each visibility query through the callback it names, with answers[query].
    void AnswerQueries(std::map<std::string, std::string> answers) {
        // The map is captured by copy because the bridge calls this function long after
        // AnswerQueries has returned.
        AndroidBridge::SetActivity(
            [answers](const std::string& method, const std::vector<std::string>& args) {
                auto it = answers.find(method);
                // A query carries three arguments: object name, callback name and test value. The
                // first two address the reply, and the size check keeps argument-less click calls
                // from indexing an empty vector. The reply is sent inside the query call, so a
                // component has its answer before its own enable step ends.
                if (it != answers.end() && args.size() == 3)
                    AndroidBridge::SendMessage(args[0], args[1], it->second);
                return std::string();
            });
    }
    // Gives method names only, in call order; tests that care about arguments read callLog()
    // directly.
    static std::vector<std::string> Methods() {
        std::vector<std::string> out;
        for (const auto& call : AndroidBridge::callLog()) out.push_back(call.method);
        return out;
    }
    /// An inactive object, so a component's creation step runs only once its fields are set.
    static GameObject* Inactive(const char* name) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        return go;
    }
};

// --- the activity buttons ---

struct VisibilityCase {
    const char* answer;
    // The expected activeSelf() of the button's object once the answer has arrived.
    bool shown;
};

TEST_F(PlatformGlue, ActivityAnswerMinusOneHidesTheButtonAndAnyOtherKeepsIt) {
    // The match is exact: an empty answer and "-1 " with a trailing space both leave the button
    // visible.
    for (const VisibilityCase c : {VisibilityCase{"-1", false}, {"1", true}, {"", true}, {"-1 ", true}}) {
        AnswerQueries({{"SetPolicy", c.answer}});
        auto* go = GameObject::Create("PolicyButton");
        go->AddComponent<engine::Button>();
        // The object is already active, so adding the component sends the query and receives the
        // answer before the next line.
        go->AddComponent<bw::PolicyManager>();
        EXPECT_EQ(go->activeSelf(), c.shown) << "answer \"" << c.answer << "\"";
        // Replies find their target by object name, so this object must be gone before the next
        // case creates another PolicyButton.
        engine::DestroyImmediate(go);
    }
    EXPECT_TRUE(Logged("隐藏PolicyButton"));
}

TEST_F(PlatformGlue, ActivityButtonsAskWithTheirNameAndCallbackAndWireTheirClickOnce) {
    auto* go = Inactive("MoreGames");
    auto* button = go->AddComponent<engine::Button>();
    auto* more = go->AddComponent<bw::MoreGameManager>();
    // Must be set before activation, since it is sent as the query's third argument.
    more->TestValue = "7";
    go->SetActive(true);
    // This test sets no activity, yet the call is listed: the bridge records calls whether or not
    // something answers them.
    ASSERT_EQ(AndroidBridge::callLog().size(), 1u);
    EXPECT_EQ(AndroidBridge::callLog()[0].method, "SetMoreGame");
    EXPECT_EQ(AndroidBridge::callLog()[0].args, (std::vector<std::string>{"MoreGames", "setMoreGame", "7"}));
    EXPECT_TRUE(more->FirstEnable);

    // Enabled again: asks again, but one click still calls the activity once, without arguments.
    go->SetActive(false);
    go->SetActive(true);
    // Drops the query sent by the second enable, leaving only what the click produces. A click
    // handler wired twice would show here as two MoreGame entries.
    AndroidBridge::ClearCalls();
    button->onClick.Invoke();
    ASSERT_EQ(Methods(), (std::vector<std::string>{"MoreGame"}));
    EXPECT_TRUE(AndroidBridge::callLog()[0].args.empty());

    // The log is cleared only at the top of each round, so it ends up holding the query from
    // AddComponent followed by the action from the click.
    for (auto [query, action] : {std::pair{"SetZhuxiao", "Zhuxiao"}, std::pair{"SetPolicy", "Policy"}}) {
        AndroidBridge::ClearCalls();
        auto* other = GameObject::Create("Other");
        auto* b = other->AddComponent<engine::Button>();
        // The query is a const char*, so it is wrapped in a string to compare text rather than
        // addresses.
        if (std::string(query) == "SetZhuxiao")
            other->AddComponent<bw::ZhuxiaoManager>();
        else
            other->AddComponent<bw::PolicyManager>();
        b->onClick.Invoke();
        EXPECT_EQ(Methods(), (std::vector<std::string>{query, action}));
    }
}

TEST_F(PlatformGlue, EmailAnswerWritesTheSupportAddressAndItsButtonStaysOff) {
    AnswerQueries({{"SetEmail", "help"}});
    auto* go = Inactive("Email");
    auto* button = go->AddComponent<engine::Button>();
    auto* label = GameObject::Create("Label", go->transform())->AddComponent<engine::Text>();
    auto* email = go->AddComponent<bw::EmailManager>();
    // The label has to be linked before activation, because the answer is written to it during
    // SetActive(true).
    email->EmailNum = engine::Ref<engine::Text>(label);
    go->SetActive(true);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(label->text, std::string("客服邮箱：help") + bw::EmailManager::kMailDomain);
    // Only the Button component is switched off; the object itself stays active, so the address
    // remains visible but cannot be clicked.
    EXPECT_FALSE(button->enabled());
    // No activity: the button stays as placed and the label untouched.
    AndroidBridge::SetActivity(nullptr);
    // A marker text: the next enable sends a query that nobody answers, so any write to the label
    // would replace it.
    label->text = "placed";
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(label->text, "placed");
}

TEST_F(PlatformGlue, BridgeErrorsAreDroppedAndTheButtonStaysAsPlaced) {
    // Throws on each call. An exception that got past the bridge would escape from AddComponent,
    // Invoke or ShowInterstitial below and fail the test.
    AndroidBridge::SetActivity([](const std::string&, const std::vector<std::string>&) -> std::string {
        throw std::runtime_error("no activity");
    });
    auto* go = GameObject::Create("Zhuxiao");
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<bw::ZhuxiaoManager>();
    button->onClick.Invoke();
    bw::OpenAD::Instance().ShowInterstitial("OpenWin");
    EXPECT_TRUE(go->activeSelf());
    // All three calls are recorded even though each one threw, so an error in one does not block
    // the next.
    EXPECT_EQ(Methods(), (std::vector<std::string>{"SetZhuxiao", "Zhuxiao", "OpenWin"}));
    // A message to an unknown object or method reaches nothing.
    EXPECT_FALSE(AndroidBridge::SendMessage("Nobody", "setZhuxiao", "-1"));
    // The object exists but has no setPolicy receiver. The payload is "-1", which would hide the
    // button if it were delivered, hence the activeSelf check after it.
    EXPECT_FALSE(AndroidBridge::SendMessage("Zhuxiao", "setPolicy", "-1"));
    EXPECT_TRUE(go->activeSelf());
}

// --- interstitials ---

struct JumpCase {
    const char* what;
    // A plain function pointer, so the cases can use only lambdas without captures. It runs while
    // the object is inactive, before the first enable reads the fields.
    void (*setUp)(bw::JumpSceneOpenAD&);
    // How many enable and disable pairs are run on the same component, so index and isOpen carry
    // over between them.
    int enables;
    // The requests expected over all the pairs together, including those made on disable.
    std::vector<std::string> requests;
    bool isOpenAfter;
    int indexAfter;
};

TEST_F(PlatformGlue, JumpSceneOpenADRequestsItsSlotsInOrderAndSkipsOnceWhileOpen) {
    const JumpCase cases[] = {
        {"every slot, in the fixed order",
         [](bw::JumpSceneOpenAD& j) {
             // The home page slot is left out because it is tied to disabling and has its own case
             // below.
             j.scene = j.paus = j.gameUI = j.playerDeath = j.set = j.quit = j.chapter = j.win = j.lose =
                 j.difficultySelect = true;
         },
         1,
         {"OpenPlayScene", "OpenPaus", "OpenGameUI", "PlayerDeath", "OpenSet", "OpenQuit", "OpenChapter",
          "OpenWin", "OpenLose", "OpenDifficultySelect"},
         false,
         0},
        {"isOpen skips the scene slot and the pause slot plays",
         [](bw::JumpSceneOpenAD& j) { j.isOpen = j.scene = j.paus = true; },
         1,
         {"OpenPaus"},
         false,
         0},
        {"isOpen skips the game UI slot until index passes indexMax",
         [](bw::JumpSceneOpenAD& j) {
             // index goes 1, 2, 3 over the three enables. At 3 it passes indexMax 2 and isOpen is
             // cleared, but that third enable still requests nothing, so the request list stays
             // empty.
             j.isOpen = j.gameUI = true;
             j.indexMax = 2;
         },
         3,
         {},
         false,
         3},
        {"two enables of the game UI slot keep it open",
         [](bw::JumpSceneOpenAD& j) {
             // The boundary just below the previous case: after two enables index equals indexMax,
             // which does not count as passing it, so isOpen stays set.
             j.isOpen = j.gameUI = true;
             j.indexMax = 2;
         },
         2,
         {},
         true,
         2},
        {"home page asks only when disabled",
         [](bw::JumpSceneOpenAD& j) { j.homePage = true; },
         1,
         {"HomePage"},
         false,
         0},
    };
    for (const auto& c : cases) {
        AndroidBridge::ClearCalls();
        auto* go = Inactive("Screen");
        auto* jump = go->AddComponent<bw::JumpSceneOpenAD>();
        c.setUp(*jump);
        for (int i = 0; i < c.enables; ++i) {
            go->SetActive(true);
            // The disable belongs to each round: the home page case depends on it, and without it
            // the next SetActive(true) would not be a new enable.
            go->SetActive(false);
        }
        EXPECT_EQ(Methods(), c.requests) << c.what;
        EXPECT_EQ(jump->isOpen, c.isOpenAfter) << c.what;
        EXPECT_EQ(jump->index, c.indexAfter) << c.what;
        engine::DestroyImmediate(go);
    }
}

TEST_F(PlatformGlue, ButtonOpenADMakesEachListedButtonRequestItsGroupsSlot) {
    auto* a = GameObject::Create("A")->AddComponent<engine::Button>();
    auto* b = GameObject::Create("B")->AddComponent<engine::Button>();
    auto* c = GameObject::Create("C")->AddComponent<engine::Button>();
    auto* go = Inactive("Ads");
    auto* ads = go->AddComponent<bw::ButtonOpenAD>();
    // Two buttons share the OpenSet group, which shows that a group's slot is wired to each button
    // in its list and not just the first.
    ads->buttons.push_back(
        {"OpenSet", true, true, {engine::Ref<engine::Button>(a), engine::Ref<engine::Button>(b)}});
    ads->buttons.push_back({"OpenQuit", false, false, {engine::Ref<engine::Button>(c)}});
    // The groups must be filled in before this, since activation is when the buttons get their
    // click handlers.
    go->SetActive(true);
    // Clicked in the order B, C, A, so the expected list follows the clicks and not the order of
    // the groups.
    b->onClick.Invoke();
    c->onClick.Invoke();
    a->onClick.Invoke();
    EXPECT_EQ(Methods(), (std::vector<std::string>{"OpenSet", "OpenQuit", "OpenSet"}));
    EXPECT_TRUE(Logged("OpenSet 播放广告"));
    // With the last argument false, the request leaves no "播放广告" line in the log.
    bw::OpenAD::Instance().ShowInterstitial("OpenLose", true, false);
    EXPECT_FALSE(Logged("OpenLose 播放广告"));
}

TEST_F(PlatformGlue, AddADManagerKeepsTheScenesManagerOrCreatesOneThatOutlivesTheScene) {
    // The scene below contains no ADManager of its own, so the bootstrap has to build one from
    // this template.
    engine::Templates::Register("ADManager", [] {
        auto* go = GameObject::Create("ADManager");
        go->AddComponent<bw::ADManager>();
        return go;
    });
    engine::SceneManager::RegisterScene(
        "Home", [](engine::Scene) { GameObject::Create("Bootstrap")->AddComponent<bw::AddADManager>(); });
    // A static flag keeps its value between tests, so it is reset before the load whose effect on
    // it is checked.
    bw::AddADManager::Await = false;
    Load("Home");
    auto* add = engine::FindObjectOfType<bw::AddADManager>();
    ASSERT_TRUE(add && add->aDManager);
    EXPECT_EQ(add->aDManager->name(), "ADManager");
    EXPECT_FALSE(bw::AddADManager::Await);
    // 100 frames of 0.02 s make 2 s. Await is still false right after the load and turns true
    // somewhere within that time.
    RunFrames(100, 0.02);
    EXPECT_TRUE(bw::AddADManager::Await);

    // The next scene's bootstrap finds the kept one and makes no second.
    Load("Home");
    ASSERT_EQ(engine::FindObjectsOfType<bw::ADManager>().size(), 1u);
    // The first bootstrap was destroyed with its scene, so the old pointer must not be used and
    // the new component is looked up again.
    add = engine::FindObjectOfType<bw::AddADManager>();
    EXPECT_EQ(add->aDManager.get(), engine::FindObjectOfType<bw::ADManager>()->gameObject());
}

TEST_F(PlatformGlue, AssetsManagerCachesWhatItFoundAndWhatItDidNot) {
    auto& assets = bw::AssetsManager::Instance();
    auto missing = assets.GetAsset("NoSuchAsset-xyz");
    EXPECT_FALSE(missing->found());
    // The text now exists under the missing name, but the earlier miss is cached: the next
    // GetAsset returns the same not-found entry instead of looking again.
    engine::Resources::RegisterText("NoSuchAsset-xyz", "late");
    EXPECT_EQ(assets.GetAsset("NoSuchAsset-xyz"), missing);
    auto table = assets.GetAsset(bw::JsonDataManager::kAsset);
    ASSERT_TRUE(table->text);
    EXPECT_EQ(assets.GetAsset(bw::JsonDataManager::kAsset).get(), table.get());
}

// --- the text table ---

TEST_F(PlatformGlue, AuthoredTextTableReadsEveryScene) {
    auto& data = bw::JsonDataManager::Instance();
    ASSERT_FALSE(data.LocalizationData.AllData.empty());
    // The second argument is the scene's position in AllData, not its name.
    const auto* title = data.FindLocalizationText("TitleText", 0);
    ASSERT_TRUE(title);
    ASSERT_EQ(title->size(), 2u);
    EXPECT_FALSE((*title)[0].empty());
    EXPECT_FALSE((*title)[1].empty());
    // Each entry needs both languages: LocalText leaves a text unchanged when the chosen language
    // has no item in the list.
    for (const auto& scene : data.LocalizationData.AllData)
        for (const auto& entry : scene.Data) EXPECT_EQ(entry.TextLanguage.size(), 2u) << entry.TextName;
    // A scene position outside the table and an unknown name both give null, so callers must test
    // the result before dereferencing it.
    EXPECT_FALSE(data.FindLocalizationText("TitleText", 99));
    EXPECT_FALSE(data.FindLocalizationText("NoSuchText", 0));
}

TEST_F(PlatformGlue, TextTableKeepsTheFirstOfARepeatedNameAndSurvivesBadText) {
    bw::JsonDataManager& data = bw::JsonDataManager::Instance();
    // Replaces the whole table. The second Play in Home is ignored, while the one in Fight is
    // separate because names are unique only within a scene. In Odd, the number becomes an empty
    // string so that "b" keeps its language position.
    data.Load(R"({"AllData":[{"ScenceName":"Home","Data":[{"TextName":"Play","TextLanguage":["开始","Play"]},
                 {"TextName":"Play","TextLanguage":["x","y"]},{"TextName":"Odd","TextLanguage":[1,"b"]},
                 {"TextName":"Short"}]},
                 {"ScenceName":"Fight","Data":[{"TextName":"Play","TextLanguage":["再来","Again"]}]}]})");
    ASSERT_TRUE(data.FindLocalizationText("Play", 0));
    EXPECT_EQ(*data.FindLocalizationText("Play", 0), (std::vector<std::string>{"开始", "Play"}));
    EXPECT_EQ(*data.FindLocalizationText("Play", 1), (std::vector<std::string>{"再来", "Again"}));
    EXPECT_EQ(*data.FindLocalizationText("Odd", 0), (std::vector<std::string>{"", "b"}));
    // An entry without TextLanguage is still found; it gives an empty list rather than null.
    EXPECT_TRUE(data.FindLocalizationText("Short", 0)->empty());

    // Covers empty input, cut-off JSON, and valid JSON whose root is an array or a string.
    for (const char* bad : {"", "{", "[1,2]", R"({"AllData":[)", "\"text\""}) {
        // Cleared for each input, so a message from an earlier one cannot satisfy the check.
        logs.clear();
        data.Load(bad);
        // A failed load empties the lookup; the previous table is not kept as a fallback.
        EXPECT_TRUE(data.LocalizationDic.empty()) << bad;
        EXPECT_TRUE(Logged("UILanguageTextConfig is not a text table")) << bad;
    }
    // Loads the authored table again, showing that the shared instance recovers after bad text.
    data.Reload();
    EXPECT_TRUE(data.FindLocalizationText("TitleText", 0));
}

TEST_F(PlatformGlue, LocalTextFillsEachKindOfTextByTheObjectsNameInTheChosenLanguage) {
    auto& data = bw::JsonDataManager::Instance();
    data.Load(
        R"({"AllData":[{"ScenceName":"Home","Data":[{"TextName":"Title","TextLanguage":["标题","Title"]},
                 {"TextName":"Chinese only","TextLanguage":["只有"]}]}]})");
    struct Case {
        const char* object;
        bool chinese;
        // "kept" means the text must remain untouched, either because the object's name is not in
        // the table or because the chosen language is missing from its entry.
        const char* expected;
    };
    for (const Case c : {Case{"Title", true, "标题"},
                         {"Title", false, "Title"},
                         {"Chinese only", false, "kept"},
                         {"Missing", true, "kept"}}) {
        // Set before activation, because LocalText picks the language when its object comes up.
        // Chinese is item 0 of a list and the other language item 1.
        bw::CommonConst::Instance().isChinesization = c.chinese;
        auto* go = Inactive(c.object);
        auto* classic = go->AddComponent<engine::Text>();
        auto* rich = go->AddComponent<engine::LinkedText>();
        auto* world = go->AddComponent<engine::TextMesh>();
        classic->text = rich->text = "kept";
        world->SetText("kept");
        auto* local = go->AddComponent<bw::LocalText>();
        go->SetActive(true);
        EXPECT_EQ(local->textName, c.object);
        EXPECT_EQ(local->localText.get(), classic);
        EXPECT_EQ(classic->text, c.expected) << c.object << " " << c.chinese;
        EXPECT_EQ(rich->text, c.expected) << c.object << " " << c.chinese;
        EXPECT_EQ(world->text(), c.expected) << c.object << " " << c.chinese;
        engine::DestroyImmediate(go);
    }
    // Selects Chinese explicitly, so the LocalText2 part does not depend on which case happened to
    // run last.
    bw::CommonConst::Instance().isChinesization = true;

    // LocalText2 keys each text by its own content and lists the classic keys.
    bw::LocalText2::xx.clear();
    auto* go = Inactive("Anything");
    auto* classic = go->AddComponent<engine::Text>();
    // The object's name, Anything, is not a key in the table, so a translated text can only come
    // from this content.
    classic->text = "Title";
    auto* world = go->AddComponent<engine::TextMesh>();
    world->SetText("Missing");
    go->AddComponent<bw::LocalText2>();
    go->SetActive(true);
    EXPECT_EQ(classic->text, "标题");
    EXPECT_EQ(world->text(), "Missing");
    // Only the classic text's key is listed, followed by a newline; the TextMesh key Missing is
    // not added.
    EXPECT_EQ(bw::LocalText2::xx, "Title\n");
    data.Reload();
}

// --- the event bus ---

TEST_F(PlatformGlue, EventCenterRemovesListenersByTheirToken) {
    auto& bus = bw::EventCenter::Instance();
    // The bus is a shared instance, so listeners left from earlier use are dropped first.
    bus.DeleteEventListener();
    std::vector<std::string> heard;
    auto same = [&heard] { heard.push_back("same"); };
    auto first = bus.AddEventListener("Died", same);
    // The same callable is registered twice and counts as two listeners. The callables cannot be
    // told apart, so removal has to go by token.
    auto second = bus.AddEventListener("Died", same);
    EXPECT_NE(first.id, second.id);
    bus.TriggerEventListener("Died");
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(bus.RemoveEventListener("Died", first));
    EXPECT_FALSE(bus.RemoveEventListener("Died", first));
    // The token is still valid, but only under the name it was issued for.
    EXPECT_FALSE(bus.RemoveEventListener("Other", second));
    heard.clear();
    bus.TriggerEventListener("Died");
    EXPECT_EQ(heard.size(), 1u);

    // An entry that lost every listener still exists and triggers nothing; Clear removes it.
    EXPECT_TRUE(bus.RemoveEventListener("Died", second));
    EXPECT_TRUE(bus.EventExist("Died"));
    heard.clear();
    bus.TriggerEventListener("Died");
    bus.TriggerEventListener("Never added");
    EXPECT_TRUE(heard.empty());
    bus.ClearEventListener("Died");
    EXPECT_FALSE(bus.EventExist("Died"));
    EXPECT_FALSE(bus.EventExist("Never added"));
}

TEST_F(PlatformGlue, EventCenterListenersMayChangeTheBusWhileItTriggers) {
    auto& bus = bw::EventCenter::Instance();
    bus.DeleteEventListener();
    std::vector<std::string> heard;
    // Declared before the first listener, which captures it by reference, because its value is
    // known only once the second listener has been added.
    bw::EventListenerToken later;
    bus.AddEventListener("Win", [&] {
        heard.push_back("first");
        bus.RemoveEventListener("Win", later);
        bus.AddEventListener("Win", [&] { heard.push_back("added"); });
    });
    later = bus.AddEventListener("Win", [&] { heard.push_back("removed"); });
    bus.TriggerEventListener("Win");
    // A listener removed during a trigger no longer runs in it, and one added during a trigger
    // does not run until a later one. So neither "removed" nor "added" is heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));

    // Empties the whole bus from inside a trigger: the second Clear listener is skipped, and the
    // Win entry disappears too.
    bus.AddEventListener("Clear", [&] { bus.DeleteEventListener(); });
    bus.AddEventListener("Clear", [&] { heard.push_back("after clear"); });
    bus.TriggerEventListener("Clear");
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(bus.EventExist("Win"));

    // One- and two-argument forms; a name keeps the shape of its first listener.
    int sum = 0;
    bus.AddEventListener<int, int>("Score", [&](int a, int b) { sum += a * 10 + b; });
    // Score already holds two-argument listeners, so this one is refused and the returned token
    // tests false.
    EXPECT_FALSE(bus.AddEventListener("Score", std::function<void()>([] {})));
    bus.TriggerEventListener<int, int>("Score", 4, 2);
    // A trigger without arguments does not match the entry's shape and calls nothing, so sum stays
    // at 4 * 10 + 2 = 42.
    bus.TriggerEventListener("Score");
    EXPECT_EQ(sum, 42);
    EXPECT_TRUE(Logged("listeners of another shape"));
    bus.SetStructValue("round", 3);
    EXPECT_EQ(bus.GetStructValue<int>("round"), 3);
    // Values are read back by their exact type: an int is not converted to float, and the result
    // is empty.
    EXPECT_FALSE(bus.GetStructValue<float>("round"));
    bus.DeleteEventListener();
}

// --- the object pool ---

TEST_F(PlatformGlue, ObjectPoolGrowsByItsSizeWhenItRunsDry) {
    engine::Templates::Register("Pooled", [] { return GameObject::Create("Pooled"); });
    auto* go = Inactive("Pool");
    auto* pool = go->AddComponent<bw::ObjectPool>();
    pool->prefab = "Pooled";
    go->SetActive(true);
    // The pool is checked only after one frame, by which time it has made its first ten objects.
    RunFrames(1);
    ASSERT_EQ(pool->instanceCount(), 10);
    for (const auto& queued : pool->objectQueue) {
        EXPECT_FALSE(queued->activeSelf());
        EXPECT_EQ(queued->transform()->parent(), go->transform());
    }
    std::vector<GameObject*> taken;
    for (int i = 0; i < 10; ++i) taken.push_back(pool->GetObjectFromPool());
    EXPECT_EQ(pool->instanceCount(), 10);
    EXPECT_TRUE(taken.back()->activeSelf());
    // The queue is empty by now, so ten more are made, bringing the count to 20. One is handed out
    // and nine stay queued. Passing false returns it still inactive.
    GameObject* eleventh = pool->GetObjectFromPool(false);
    ASSERT_TRUE(eleventh);
    EXPECT_FALSE(eleventh->activeSelf());
    EXPECT_EQ(pool->instanceCount(), 20);
    EXPECT_EQ(pool->objectQueue.size(), 9u);

    pool->ReturnObjectToPool(taken[0]);
    EXPECT_FALSE(taken[0]->activeSelf());
    // A returned object joins the back of the queue.
    EXPECT_EQ(pool->objectQueue.back().get(), taken[0]);
}

TEST_F(PlatformGlue, ObjectPoolWithoutATemplateMakesNothingAndLogs) {
    // Covers a pool with no template name and one whose name was never registered.
    for (const char* prefab : {"", "Unregistered"}) {
        logs.clear();
        auto* go = Inactive("EmptyPool");
        auto* pool = go->AddComponent<bw::ObjectPool>();
        pool->prefab = prefab;
        go->SetActive(true);
        RunFrames(1);
        EXPECT_EQ(pool->instanceCount(), 0) << prefab;
        EXPECT_EQ(pool->GetObjectFromPool(), nullptr) << prefab;
        EXPECT_EQ(go->transform()->childCount(), 0) << prefab;
        // The logged line names the pool's object, so a pool that is set up wrongly can be found.
        EXPECT_TRUE(Logged("EmptyPool")) << prefab;
        engine::DestroyImmediate(go);
    }
}

// --- the preference facades ---

TEST_F(PlatformGlue, PreferenceFacadesStoreDefaultsAndOnlyPlayerPrefSkipsWebWrites) {
    EXPECT_EQ(bw::PlayerPref::GetInt("coins"), 0);
    // Reading without a default returns 0 but stores nothing, whereas the next read stores the
    // default it is given.
    EXPECT_FALSE(engine::Prefs::HasKey("coins"));
    EXPECT_EQ(bw::PlayerPref::GetInt("coins", 5), 5);
    EXPECT_EQ(engine::Prefs::GetInt("coins"), 5);
    // The stored 5 wins over the new default 9.
    EXPECT_EQ(bw::PlayerPref::GetInt("coins", 9), 5);
    EXPECT_TRUE(bw::PlayerPref1::GetBool("sound", true));
    // Both facades use the same keys in the same store, so a default stored through one is visible
    // through the other.
    EXPECT_TRUE(bw::PlayerPref::GetBool("sound"));
    EXPECT_EQ(bw::PlayerPref1::GetString("name", "fighter"), "fighter");
    EXPECT_FLOAT_EQ(bw::PlayerPref::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_TRUE(engine::Prefs::HasKey("volume"));

    // From here PlayerPref drops int and bool writes, including the storing of a default, but
    // still writes strings. PlayerPref1 writes its int as usual.
    bw::PreferenceStore::SetWebBuild(true);
    bw::PlayerPref::SetInt("web-int", 3);
    bw::PlayerPref::SetBool("web-bool", true);
    // The caller still gets the default 4, although it is not stored.
    EXPECT_EQ(bw::PlayerPref::GetInt("web-default", 4), 4);
    bw::PlayerPref::SetString("web-string", "kept");
    bw::PlayerPref1::SetInt("web-int1", 3);
    // The flag is switched back before the checks, so the code after it runs with normal writes
    // again.
    bw::PreferenceStore::SetWebBuild(false);
    EXPECT_FALSE(engine::Prefs::HasKey("web-int"));
    EXPECT_FALSE(engine::Prefs::HasKey("web-bool"));
    EXPECT_FALSE(engine::Prefs::HasKey("web-default"));
    EXPECT_EQ(engine::Prefs::GetString("web-string"), "kept");
    EXPECT_EQ(engine::Prefs::GetInt("web-int1"), 3);

    bw::PlayerPref1::DeleteKey("coins");
    EXPECT_FALSE(bw::PlayerPref1::HasKey("coins"));
    bw::PlayerPref::DeleteAll();
    EXPECT_FALSE(bw::PlayerPref::HasKey("sound"));
}

// --- real-time animation and keeping objects ---

TEST_F(PlatformGlue, UnscaledAnimationKeepsPlayingAndLoopingWhileTheGameIsPaused) {
    // Builds an animation with two states of different lengths. The unscaled variant gets no
    // Play() call, because its component starts the playback itself.
    auto makeAnimated = [](const char* name, bool unscaled) {
        auto* go = GameObject::Create(name);
        auto* anim = go->AddComponent<bw::Animation>();
        anim->states.push_back({"Pulse", 1.f});
        anim->states.push_back({"Spin", 0.3f});
        if (unscaled)
            go->AddComponent<bw::UnscaledAnimation>();
        else
            anim->Play();
        return anim;
    };
    auto* scaled = makeAnimated("Scaled", false);
    auto* real = makeAnimated("Real", true);
    engine::Time::SetTimeScale(0.f);
    // 50 frames of 0.025 s are 1.25 s of real time. Pulse, 1 s long, has wrapped once and stands
    // at 0.25; Spin, 0.3 s long, has wrapped four times and stands at 1.25 - 1.2 = 0.05.
    RunFrames(50, 0.025);
    EXPECT_FLOAT_EQ(scaled->states[0].time, 0.f);
    EXPECT_TRUE(real->isPlaying());
    EXPECT_NEAR(real->states[0].time, 0.25f, 1e-4f);
    EXPECT_NEAR(real->states[1].time, 0.05f, 1e-4f) << "loops past its length";
    RunFrames(4, 0.025);
    EXPECT_NEAR(real->states[0].time, 0.35f, 1e-4f);
    EXPECT_NEAR(real->states[1].time, 0.15f, 1e-4f);

    engine::Time::SetTimeScale(1.f);
    RunFrames(4, 0.025);
    // The scaled animation starts moving only now, so it has just the last 4 * 0.025 = 0.1 s.
    EXPECT_NEAR(scaled->states[0].time, 0.1f, 1e-4f);
    // 0.35 + 0.1 = 0.45. If game time were added as well, this would read 0.55.
    EXPECT_NEAR(real->states[0].time, 0.45f, 1e-4f) << "real time only, not real plus game time";
}

TEST_F(PlatformGlue, KeepAcrossScenesOutlivesASceneLoad) {
    engine::SceneManager::RegisterScene("A", [](engine::Scene) {
        GameObject::Create("Kept")->AddComponent<bw::KeepAcrossScenes>();
        // The control object: its disappearance shows that the load really cleared scene A, so
        // Kept survived because of its component.
        GameObject::Create("Dropped");
    });
    engine::SceneManager::RegisterScene("B", [](engine::Scene) {});
    Load("A");
    Load("B");
    RunFrames(1);
    EXPECT_TRUE(GameObject::Find("Kept"));
    EXPECT_FALSE(GameObject::Find("Dropped"));
}

}  // namespace
}  // namespace bwtest
