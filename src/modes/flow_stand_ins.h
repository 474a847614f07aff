#pragma once
// Temporary stand-in for the start-up settings load until it lands.

namespace bw::SettingsHelper {
void LoadAllSettings();
}
