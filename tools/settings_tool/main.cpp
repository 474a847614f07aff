// settings_tool check FILE: says which of the player's settings files FILE is and what the game would keep
// and reset when it loads it, so a person can check a hand-edited file before starting the game.
// settings_tool defaults DIR: writes the files a fresh start writes into DIR.
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/core/generic.h"
#include "src/core/settings_helper.h"
#include "src/core/settings_json.h"
#include "src/input/custom_inputs.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"

namespace {
namespace fs = std::filesystem;

// Ties each settings file name to a description, a function that checks text and a function that
// produces default text, and runs both commands from that one table. Checking picks a row by the
// file's name, rules out paths and sizes that cannot be loaded, then passes the text to the row's
// reader and prints the report it returns. Writing defaults walks the same rows and saves each
// one's text under its file name. A file added to the table is thereby picked up by both commands
// and by the usage text.
struct FileKind {
    std::string_view fileName;
    std::string_view what;
    std::function<bw::SettingsReadReport(std::string_view text)> check;
    std::function<std::string()> defaults;
};

// T is deduced from the reader passed in, so readers with different result types fit one function
// signature. Only the report survives; the value that was read is dropped.
template <class T>
std::function<bw::SettingsReadReport(std::string_view)> Checker(
    bw::SettingsRead<T> (*read)(std::string_view)) {
    return [read](std::string_view text) { return read(text).report; };
}

// The default object is built and written out when the returned function is called, not when the
// table is filled.
template <class T>
std::function<std::string()> Defaults() {
    return [] { return bw::SettingsJson::Write(T()); };
}

// Read as the game reads it: the rows applied to the built-in bindings, so rows naming no action show.
bw::SettingsReadReport CheckKeyBindings(std::string_view text) {
    bw::SettingsRead<bw::CustomInputs> read = bw::KeyBindingsJson::Read(text);
    // A refused read has no rows worth applying, so its report goes back as it is. Otherwise the
    // rows go onto a scratch set of controls that is thrown away; the call is made for what it
    // adds to the report.
    if (!read.report.refused()) {
        bw::UserControls controls;
        bw::SettingsHelper::ApplyCustomInputs(controls, read.value, read.report);
    }
    return read.report;
}

const std::vector<FileKind>& Kinds() {
    // Built once on the first call and never changed, so the row pointers KindOf hands out stay
    // valid until the program ends.
    static const std::vector<FileKind> kinds{
        {"Settings.json", "the player's settings", Checker(bw::SettingsJson::ReadPlayerSettings),
         Defaults<bw::PlayerSettings>()},
        {"TutorialSettings.json", "the tutorial flags", Checker(bw::SettingsJson::ReadTutorialSettings),
         Defaults<bw::TutorialSettings>()},
        {"Persistent.json", "the single-player progress", Checker(bw::SettingsJson::ReadPersistentSave),
         Defaults<bw::PersistentSave>()},
        {"BanList.json", "the ban list", Checker(bw::SettingsJson::ReadBanList), Defaults<bw::BanList>()},
        {"KeyBindings.json", "the key bindings", CheckKeyBindings,
         [] { return bw::KeyBindingsJson::Write(bw::SettingsHelper::CustomInputsOf(bw::UserControls())); }},
    };
    return kinds;
}

int Usage() {
    std::cerr
        << "usage: settings_tool check FILE\n"
           "         says which settings file FILE is and what the game keeps and resets when loading it\n"
           "       settings_tool defaults DIR\n"
           "         writes the default files of a fresh start into DIR\n"
           "files:";
    for (const FileKind& k : Kinds()) std::cerr << " " << k.fileName;
    std::cerr << "\n";
    return 2;
}

// An empty list prints nothing, not even its heading.
void List(std::string_view heading, const std::vector<std::string>& items) {
    if (items.empty()) return;
    std::cout << heading << ":\n";
    for (const std::string& i : items) std::cout << "  " << i << "\n";
}

// The kind a file name names: "Settings.json", a copy such as "old_Settings.json", or a kept bad copy
// ("Settings.json.bad", "Settings.json.bad.2"). The longest match wins (TutorialSettings.json ends in
// Settings.json).
const FileKind* KindOf(std::string_view name) {
    // Cuts after ".json", which is five characters long: in "Settings.json.bad.2" the match is at
    // 8, so the first 13 characters, "Settings.json", remain.
    if (size_t bad = name.rfind(".json.bad"); bad != std::string_view::npos) name = name.substr(0, bad + 5);
    const FileKind* best = nullptr;
    for (const FileKind& k : Kinds())
        if (name.ends_with(k.fileName) && (!best || k.fileName.size() > best->fileName.size())) best = &k;
    return best;
}

// Exit 0: the game keeps everything as written; 1: something would be reset or the file is refused.
int Check(const fs::path& path) {
    const std::string name = path.filename().string();
    const FileKind* kind = KindOf(name);
    // Exit code 2 keeps an unrecognised name apart from 1, a file with something to reset or
    // refuse.
    if (!kind) {
        std::cerr << "settings_tool: " << path.string()
                  << " is not one of the settings files (by its name)\n";
        return 2;
    }
    std::cout << path.string() << ": " << kind->what << " (" << kind->fileName << ")\n";
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::cout << "refused: it is a folder; every value is its default\n";
        return 1;
    }
    if (!fs::exists(path, ec)) {
        std::cout << "missing: every value is its default; the first save creates the file\n";
        return 0;
    }
    uintmax_t size = fs::file_size(path, ec);
    // A file of exactly the limit passes. When the size cannot be read, file_size returns the
    // largest possible value, so ec is tested first to avoid calling the file too big; the read
    // below then decides.
    if (!ec && size > bw::SettingsHelper::kMaxSettingsFileBytes) {
        std::cout << "refused: " << size
                  << " bytes is too big for a settings file; every value is its default"
                  << " and the game keeps the file as " << kind->fileName << ".bad\n";
        return 1;
    }
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        std::cout << "refused: the file cannot be read; every value is its default\n";
        return 1;
    }
    // Empty text is settled here, so it never reaches the row's reader.
    if (text->empty()) {
        std::cout << "empty: every value is its default\n";
        return 0;
    }
    bw::SettingsReadReport report = kind->check(*text);
    if (report.refused()) {
        std::cout << "refused: " << report.error << "\n"
                  << "every value is its default; the game keeps the file as " << kind->fileName << ".bad\n";
        return 1;
    }
    List("reset (the game keeps the file as " + std::string(kind->fileName) + ".bad)", report.resets);
    List("kept as written, but the game will not understand", report.notes);
    List("missing (their defaults are used)", report.missing);
    List("unknown (ignored; the next save drops them)", report.unknown);
    std::cout << (report.resets.empty() ? "kept: every value as written\n"
                                        : "kept: every other value as written\n");
    // Only resets affect the exit code; notes, missing values and unknown entries are printed but
    // still give 0.
    return report.resets.empty() ? 0 : 1;
}

int WriteDefaults(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    int failed = 0;
    // A failed save is counted and the loop goes on, so one failure does not stop the remaining
    // files from being written.
    for (const FileKind& k : Kinds()) {
        fs::path p = dir / std::string(k.fileName);
        if (bw::Generic::SaveJsonToFile(p, k.defaults()))
            std::cout << "wrote " << p.string() << "\n";
        else
            ++failed;
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrMinimum(engine::LogType::Error);
    // Exactly one command and one path are needed, which also makes argv[1] and argv[2] valid
    // below.
    if (argc != 3) return Usage();
    std::string_view command = argv[1];
    if (command == "check") return Check(argv[2]);
    if (command == "defaults") return WriteDefaults(argv[2]);
    return Usage();
}
