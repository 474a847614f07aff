#pragma once
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class Toggle;

/// At most one of its toggles is on; with allowSwitchOff none may be.
class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> ActiveToggles() const;

private:
    friend class Toggle;
    void NotifyToggleOn(Toggle* on, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};

/// An on/off switch. Setting isOn from code raises onValueChanged when the value changes (as a click does);
/// SetIsOnWithoutNotify does not. The checkmark graphic shows while on.
class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void Update() override;
    void OnCloned(const CloneMap& map) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
