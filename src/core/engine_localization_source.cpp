/*
 * Adapts the engine's localization service to the ILocalizationSource interface. The adapter holds
 * no state of its own: each query goes to the engine at the moment of the call, so nothing here
 * needs refreshing when the engine's locales change.
 */
#include "src/core/engine_localization_source.h"

#include "engine/ui/localization.h"
#include "src/core/localization_helpers.h"

namespace bw {

namespace {

class EngineLocalizationSource final : public ILocalizationSource {
public:
    std::vector<std::string> AvailableLocales() const override {
        std::vector<std::string> out;
        for (const auto& l : engine::Localization::locales()) out.push_back(l.code);
        return out;
    }
    std::shared_ptr<engine::Texture2D> LocalizedTexture(std::string_view table,
                                                        std::string_view key) const override {
        return engine::Localization::GetTexture(std::string(table), std::string(key));
    }
};

}  // namespace

void InstallEngineLocalizationSource() {
    LocalizationHelpers::SetSource(std::make_shared<EngineLocalizationSource>());
}

}  // namespace bw
