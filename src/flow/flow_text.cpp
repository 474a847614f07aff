/*
 * Tests the fixed table with FindText first, so a key found only in the second table never reaches
 * LocalizedText, which tracks misses.
 */
#include "src/flow/flow_text.h"

#include "engine/ui/localization.h"
#include "src/core/localization_helpers.h"

namespace bw {

std::string FlowText(std::string_view key) {
    if (LocalizationHelpers::FindText(key)) return LocalizationHelpers::LocalizedText(key);
    if (auto text = engine::Localization::GetString("", std::string(key))) return *text;
    return LocalizationHelpers::LocalizedText(key);
}

}  // namespace bw
