/*
 * Sets the settings' initiated flag, then logs the general settings load.
 */
#include "src/modes/flow_stand_ins.h"

#include "engine/core/log.h"
#include "src/core/settings_helper.h"

namespace bw {

void SettingsHelper::LoadAllSettings() {
    initiated = true;
    engine::Log::Info("Load general settings");
}

}  // namespace bw
