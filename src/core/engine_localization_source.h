#pragma once

namespace bw {

/// Installs the engine's localization service (locales and the localized-asset tables) as the source
/// LocalizationHelpers reads; the composition root calls it at start-up.
void InstallEngineLocalizationSource();

}  // namespace bw
