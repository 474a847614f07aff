// moveset_gen: builds the sixteen built-in move sets from the pose library.
//   moveset_gen write [DIR]   writes DIR/<name>.json (default: the source tree's content/movesets)
//   moveset_gen check [DIR]   exit 1 unless every file in DIR is what the generator writes and passes the
//                             validator
//   moveset_gen report        the validator's tables: attack tip speeds and walk pushes
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/movesets/move_set_json.h"
#include "tools/moveset_gen/built_in_move_sets.h"
#include "tools/moveset_gen/move_set_validator.h"

namespace {

using namespace bw::authoring;

// Status 2 marks a wrong command line, apart from the 1 used for failed writes and checks.
int Usage() {
    std::cerr << "usage: moveset_gen write [DIR] | check [DIR] | report\n";
    return 2;
}

// Goes to stderr, so that stdout of a write run carries just the paths of the files written.
void PrintNotes(const std::string& set, const std::vector<BuildNote>& notes) {
    for (const BuildNote& n : notes)
        std::fprintf(stderr, "  %s / %s at %.2f s: fist %.3f m off, handle %.1f deg off\n", set.c_str(),
                     n.move.c_str(), n.time, n.positionError, n.axisErrorDegrees);
}

void PrintReport(const ValidationReport& r) {
    for (const AttackRecord& a : r.attacks)
        std::printf("%-34s %-34s %-6s peak %5.1f m/s  in zone %5.1f m/s  travel %4.2f m\n", r.moveSet.c_str(),
                    a.move.c_str(), ZoneName(a.zone), a.peakSpeed, a.zoneSpeed, a.travel);
    for (const WalkRecord& w : r.walks)
        std::printf("%-34s %-34s push %4.2f m/s  stride %4.2f m\n", r.moveSet.c_str(), w.move.c_str(), w.push,
                    w.stride);
    for (const std::string& f : r.failures) std::printf("FAIL %s\n", f.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // A report run takes DIR too but never opens a file there; it measures the freshly built sets.
    const std::filesystem::path dir = argc >= 3 ? argv[2] : BLADEWORK_MOVESETS_DIR;
    int status = 0;
    for (const BuiltInSpec& spec : BuiltInSpecs()) {
        std::vector<BuildNote> notes;
        auto set = BuildBuiltInMoveSet(spec, &notes);
        // The text has no closing newline of its own here: write and check both add one, and they
        // must stay alike or freshly written files would count as different.
        const std::string text = BuiltInMoveSetText(spec, *set);
        const std::filesystem::path file = dir / (spec.name + ".json");
        if (command == "write") {
            PrintNotes(spec.name, notes);
            // The first failed write ends the run; files of earlier sets stay written.
            if (!engine::Files::WriteAtomic(file, text + "\n")) {
                std::cerr << "moveset_gen: cannot write " << file << "\n";
                return 1;
            }
            std::cout << file.string() << "\n";
        } else if (command == "check" || command == "report") {
            if (command == "check") {
                const auto stored = engine::Files::ReadText(file);
                // A missing or unreadable file counts as different. The loop goes on, so one run
                // names every file that is out of date.
                if (!stored || *stored != text + "\n") {
                    std::cerr << "moveset_gen: " << file << " differs from what the generator writes\n";
                    status = 1;
                }
            }
            ValidationReport report = ValidateMoveSet(*set);
            // A check prints the tables just for a set that fails, while a report prints them for
            // each set. Failures give exit status 1 in both.
            if (command == "report" || !report.ok()) PrintReport(report);
            if (!report.ok()) status = 1;
        } else {
            return Usage();
        }
    }
    // Comes after the loop because validating a set needs the running engine.
    engine::Engine::Reset();
    return status;
}
