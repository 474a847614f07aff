// Fuzz target for the key-binding reader: any text is refused with a reason or gives rows whose file form
// reads back to the same bytes; applying the rows to a wrapper and writing the wrapper never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "src/input/custom_inputs.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bw::SettingsRead<bw::CustomInputs> first = bw::KeyBindingsJson::Read(text);
    if (first.report.refused()) {
        if (first.report.error.empty()) std::abort();
        return 0;
    }
    std::string written = bw::KeyBindingsJson::Write(first.value);
    bw::SettingsRead<bw::CustomInputs> again = bw::KeyBindingsJson::Read(written);
    if (again.report.lostSomething() || bw::KeyBindingsJson::Write(again.value) != written) std::abort();

    bw::UserControls controls;
    bw::SettingsHelper::ApplyCustomInputs(controls, first.value, first.report);
    bw::CustomInputs applied = bw::SettingsHelper::CustomInputsOf(controls);
    if (applied.customInputActions.size() != 58) std::abort();
    return 0;
}
