/*
 * Connects lower-level service slots to the general manager through one stateless forwarder.
 * Install fills the slots and then starts the scene loader's watch; calls made later go through
 * the forwarder to whichever manager exists at that moment.
 */
#include "src/flow/core_manager_link.h"

#include <memory>
#include <string>

#include "src/core/core_services.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/fighter_services.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/movesets/movesets_services.h"

namespace bw::CoreManagerLink {

namespace {

class Forwarder final : public ICoreManager, public IMoveSetStoreDialog, public INameFilter {
public:
    void RegisterPlayerHealth(PlayerHealth& player) override {
        // The singleton is looked up on every call and not stored, so the forwarder can be
        // installed before a manager exists and outlive one; without a manager the call does
        // nothing.
        if (GeneralManager* manager = GeneralManager::singleton.get()) manager->RegisterPlayerHealth(player);
    }
    void SetVignetteValue(float value, bool force) override { GeneralManager::SetVignette(value, force); }
    void UpdateCursorState() override {
        if (GeneralManager* manager = GeneralManager::singleton.get()) manager->UpdateCursorState();
    }
    void ShowOneButtonDialog(std::string_view textKey, std::string_view titleKey) override {
        // The keys are turned into text here, in the language current at the call, because the
        // dialog receives finished strings.
        GeneralManager::CreateConfirmDialog(LocalizationHelpers::LocalizedText(textKey),
                                            LocalizationHelpers::LocalizedText(titleKey), true);
    }
    std::string Filter(std::string_view name) const override {
        GeneralManager* manager = GeneralManager::singleton.get();
        // Without a manager the name comes back unfiltered.
        return manager ? manager->FilterBadWords(name, true) : std::string(name);
    }
};

}  // namespace

void Install() {
    // One object serves all three slots, which share its ownership.
    auto forwarder = std::make_shared<Forwarder>();
    FighterServices::coreManager.Install(std::shared_ptr<ICoreManager>(forwarder));
    MoveSetServices::storeDialog.Install(std::shared_ptr<IMoveSetStoreDialog>(forwarder));
    CoreServices::nameFilter.Install(std::shared_ptr<INameFilter>(forwarder));
    SceneManagerWithParameters::Install();
}

void Reset() {
    // The forwarders stay installed; only the scene loader is reset.
    SceneManagerWithParameters::Reset();
}

}  // namespace bw::CoreManagerLink
