/*
 * Checks the services that connect the engine to its host: web addresses, clipboard, Android
 * calls, Steam and the file picker. They are reached through static functions whose state outlives
 * a single case, so the cases that install a callback remove it again before they end. The picker
 * cases run on the engine fixture, first calling its functions directly and then clicking its
 * buttons through the event system.
 */
#include <fstream>

#include "engine/core/application.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/file_picker.h"
#include "engine/platform/steam_client.h"
#include "engine/platform/url.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

TEST(PlatformUrl, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme must be http or https in either letter case and a host must follow it. A host
    // that starts with a dash is refused, and so is an address with a space or line break in it.
    const Case cases[] = {
        {"https://example.org/rules", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://--help", false},
        {"https://a.org/x\ny", false},
        {"https://a.org/a b", false},
        {"ftp://a.org", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::IsAllowed(c.url), c.allowed) << c.url;
    Application::SetHeadless(true);
    EXPECT_TRUE(Url::Open("https://example.org/rules"));
    EXPECT_FALSE(Url::Open("file:///etc/passwd"));
    // The refused address must leave no trace, so the last one opened is still the one before it.
    EXPECT_EQ(Url::lastOpened(), "https://example.org/rules");
}

TEST(PlatformClipboard, HeadlessIsInMemoryAndChecksUtf8) {
    Clipboard::Install();
    // The byte FF cannot occur in UTF-8. It is replaced by U+FFFD, which is encoded as EF BF BD,
    // while the valid letter before it stays.
    Clipboard::SetText("a\xFF");
    EXPECT_EQ(Clipboard::GetText(), "a\xEF\xBF\xBD");
    EXPECT_EQ(UiClipboard::Get(), "a\xEF\xBF\xBD");
    // Install connected these hooks for the UI; clearing them keeps later cases from reaching this
    // clipboard.
    UiClipboard::get = nullptr;
    UiClipboard::set = nullptr;
}

TEST(PlatformStandIns, AnswerUnknownAndUnavailable) {
    // This relies on no activity being installed. A call then answers -1, as text or as a number,
    // and is still recorded.
    EXPECT_EQ(AndroidBridge::CallString("getBatteryLevel"), "-1");
    EXPECT_EQ(AndroidBridge::CallInt("getApiLevel"), -1);
    EXPECT_EQ(AndroidBridge::calls().back(), "getApiLevel");
    EXPECT_FALSE(SteamClient::Init());
    EXPECT_FALSE(SteamClient::isAvailable());
}

TEST(PlatformStandIns, AnInstalledActivityAnswersAndSeesTheArguments) {
    AndroidBridge::ClearCalls();
    AndroidBridge::SetActivity([](const std::string& method, const std::vector<std::string>& args) {
        return method == "getApiLevel" ? std::string("33") : args.empty() ? std::string("7x") : args[0];
    });
    EXPECT_EQ(AndroidBridge::CallInt("getApiLevel"), 33);
    // A number must fill the whole answer: "7x" gives -1, not the 7 it starts with.
    EXPECT_EQ(AndroidBridge::CallInt("getBatteryLevel"), -1) << "not a whole number";
    EXPECT_EQ(AndroidBridge::CallString("echo", {"a", "b"}), "a");
    // The log was cleared at the start, so it holds exactly the three calls above and the echo is
    // at index 2.
    ASSERT_EQ(AndroidBridge::callLog().size(), 3u);
    EXPECT_EQ(AndroidBridge::callLog()[2].args, (std::vector<std::string>{"a", "b"}));
    AndroidBridge::SetActivity(nullptr);
    EXPECT_EQ(AndroidBridge::CallString("echo", {"a"}), "-1");
    AndroidBridge::ClearCalls();
}

class PlatformFilePicker : public EngineTest {};

TEST_F(PlatformFilePicker, ListsFilteredFilesOpensFoldersAndReportsTheChoice) {
    const auto dir = dataDir() / "pick";
    std::filesystem::create_directories(dir / "sub");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // picker lists the folder.
    std::ofstream(dir / "a.json") << "{}";
    std::ofstream(dir / "b.txt") << "x";
    std::filesystem::path picked;
    bool cancelled = false;
    FilePicker::Options o;
    o.title = "Import";
    // An empty extension list lets every file through. The first filter applies at the start, so
    // b.txt stays hidden until the second is selected.
    o.filters = {{"Move sets", {"json"}}, {"All files", {}}};
    o.initialFolder = dir;
    FilePicker::Show(
        o, [&](const std::filesystem::path& p) { picked = p; }, [&] { cancelled = true; });
    ASSERT_TRUE(FilePicker::isOpen());
    EXPECT_EQ(FilePicker::entries(), (std::vector<std::string>{"../", "sub/", "a.json"}));
    FilePicker::SelectFilter(1);
    EXPECT_EQ(FilePicker::entries(), (std::vector<std::string>{"../", "sub/", "a.json", "b.txt"}));
    // Choosing a folder enters it at once, while choosing a file just marks it until Confirm.
    FilePicker::Choose("sub/");
    EXPECT_EQ(FilePicker::currentFolder(), dir / "sub");
    FilePicker::Choose("../");
    FilePicker::Confirm();
    EXPECT_TRUE(FilePicker::isOpen()) << "nothing chosen yet";
    FilePicker::Choose("a.json");
    FilePicker::Confirm();
    EXPECT_FALSE(FilePicker::isOpen());
    EXPECT_EQ(picked, dir / "a.json");
    EXPECT_FALSE(cancelled);

    FilePicker::Show(
        o, [&](const std::filesystem::path& p) { picked = p; }, [&] { cancelled = true; });
    // A folder that cannot be read sets a flag and leaves the picker open. Closing it afterwards
    // counts as cancelling.
    FilePicker::OpenFolder(dir / "missing");
    EXPECT_TRUE(FilePicker::folderUnreadable());
    FilePicker::Close();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(FilePicker::isOpen());
}

TEST_F(PlatformFilePicker, ClicksOpenFoldersAndCancelWithoutPullingTheListFromUnderThemselves) {
    const auto dir = dataDir() / "pick";
    std::filesystem::create_directories(dir / "sub");
    auto* es = GameObject::Create("Events")->AddComponent<EventSystem>();
    bool cancelled = false;
    FilePicker::Options o;
    o.initialFolder = dir;
    FilePicker::Show(
        o, [](const std::filesystem::path&) {}, [&] { cancelled = true; });
    RunFrames(1);
    // Finds a button by its exact label and clicks its centre; false means that no such button is
    // shown.
    auto click = [&](const std::string& label) {
        for (Button* b : FilePicker::root()->GetComponentsInChildren<Button>())
            if (auto* t = b->GetComponentInChildren<Text>(); t && t->text == label) {
                const Vector2 at = b->GetComponent<RectTransform>()->screenRect().center();
                // A click takes three input frames: the pointer arrives, presses and releases.
                for (bool down : {false, true, false}) {
                    UiInputFrame f;
                    f.pointers.push_back({-1, at, {down, false, false}, {}});
                    es->Process(f);
                }
                // The click may have rebuilt the list, so the buttons gathered by the loop can be
                // gone. Returning here avoids touching them again.
                RunFrames(1);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(click("sub/"));
    EXPECT_EQ(FilePicker::currentFolder(), dir / "sub");
    ASSERT_TRUE(click("Cancel"));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(FilePicker::isOpen());
}

}  // namespace
}  // namespace bwtest
