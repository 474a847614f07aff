// Fuzz target for the move-set reader: any text either fails with a reason or gives a record whose file and
// clipboard forms both read back, to the same record. (Reading is not idempotent in general: a rotation
// beyond one wrap step, such as 1050, wraps once more each time it is read.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/movesets/move_set_json.h"

namespace {
// A null guid is written as nothing and read back as a fresh GUID, so give the record fixed ones first.
void FixEmptyGuids(bw::MoveSet& m) {
    if (m.guid.empty()) m.guid = "g";
    for (auto& s : m.stanceList) {
        if (s->guid.empty()) s->guid = "s";
        for (auto& move : s->moveList)
            if (move->guid.empty()) move->guid = "m";
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = bw::MoveSetJson::ReadMoveSet(text);
    if (!result) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    FixEmptyGuids(*result.value);
    std::string file = bw::MoveSetJson::Write(*result.value, bw::MoveSetJsonForm::File);
    std::string clipboard = result.value->GetJsonString();
    auto fromFile = bw::MoveSetJson::ReadMoveSet(file);
    auto fromClipboard = bw::MoveSetJson::ReadMoveSet(clipboard);
    if (!fromFile || !fromClipboard) std::abort();
    if (bw::MoveSetJson::Write(*fromFile.value, bw::MoveSetJsonForm::File) !=
        bw::MoveSetJson::Write(*fromClipboard.value, bw::MoveSetJsonForm::File))
        std::abort();
    return 0;
}
