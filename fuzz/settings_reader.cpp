// Fuzz target for the settings readers: any text either is refused with a reason or gives a record whose
// file form reads back cleanly (nothing refused or reset) and writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/core/settings_json.h"

namespace {

template <class T>
void Check(std::string_view text, bw::SettingsRead<T> (*read)(std::string_view)) {
    bw::SettingsRead<T> first = read(text);
    if (first.report.refused() && first.report.error.empty()) std::abort();
    std::string written = bw::SettingsJson::Write(first.value);
    bw::SettingsRead<T> again = read(written);
    if (again.report.lostSomething()) std::abort();
    if (bw::SettingsJson::Write(again.value) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, bw::SettingsJson::ReadPlayerSettings);
    Check(text, bw::SettingsJson::ReadTutorialSettings);
    Check(text, bw::SettingsJson::ReadPersistentSave);
    Check(text, bw::SettingsJson::ReadBanList);
    return 0;
}
