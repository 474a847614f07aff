#pragma once
// Declares one map of an action wrapper: its callback interface I<Name>Actions (one On<Action> per action),
// the references the wrapper keeps, its accessor value <Name>Actions (one property per action in definition
// order, then enabled, Get, Enable, Disable, the conversion to the map and SetCallbacks) and the wrapper's
// property <Name>(). LIST is the map's X-macro list from action_lists.h; Prefix names the callback interface.
#include <vector>

#include "engine/input/input_action_map.h"
#include "src/input/input_action_wrapper.h"

#define BW_INPUT_MAP_POINTER(a) engine::InputAction* a = nullptr;
#define BW_INPUT_MAP_CALLBACK(a) virtual void On##a(const engine::InputAction::CallbackContext& context) = 0;
#define BW_INPUT_MAP_PROPERTY(a)     \
    engine::InputAction& a() const { \
        return *refs_->a;            \
    }
#define BW_INPUT_MAP_COLLECT(a) out.push_back(&a());

#define BW_DECLARE_INPUT_MAP(Name, Interface, LIST)                      \
public:                                                                  \
    class Interface {                                                    \
    public:                                                              \
        virtual ~Interface() = default;                                  \
        LIST(BW_INPUT_MAP_CALLBACK)                                      \
    };                                                                   \
    struct Name##Refs {                                                  \
        engine::InputActionMap* map = nullptr;                           \
        LIST(BW_INPUT_MAP_POINTER)                                       \
        MapCallbacks callbacks;                                          \
    };                                                                   \
    class Name##Actions {                                                \
    public:                                                              \
        explicit Name##Actions(Name##Refs& refs) : refs_(&refs) {}       \
        LIST(BW_INPUT_MAP_PROPERTY)                                      \
        bool enabled() const { return refs_->map->enabled(); }           \
        engine::InputActionMap& Get() const { return *refs_->map; }      \
        void Enable() const { refs_->map->Enable(); }                    \
        void Disable() const { refs_->map->Disable(); }                  \
        operator engine::InputActionMap&() const { return *refs_->map; } \
        void SetCallbacks(Interface* instance) const;                    \
        /** The action properties, walked in declaration order. */       \
        std::vector<engine::InputAction*> actions() const {              \
            std::vector<engine::InputAction*> out;                       \
            LIST(BW_INPUT_MAP_COLLECT)                                   \
            return out;                                                  \
        }                                                                \
                                                                         \
    private:                                                             \
        Name##Refs* refs_;                                               \
    };                                                                   \
    Name##Actions Name() {                                               \
        return Name##Actions(Name##Refs_);                               \
    }                                                                    \
                                                                         \
private:                                                                 \
    Name##Refs Name##Refs_;

// In the wrapper's .cpp: looks the map and its actions up (throwing on a miss) ...
#define BW_INPUT_MAP_LOOKUP_ACTION(a) r.a = &Action(*r.map, #a);
#define BW_LOOKUP_INPUT_MAP(Name, LIST)  \
    {                                    \
        auto& r = Name##Refs_;           \
        r.map = &Map(#Name);             \
        LIST(BW_INPUT_MAP_LOOKUP_ACTION) \
    }

// ... and defines SetCallbacks.
#define BW_INPUT_MAP_SUBSCRIBE(a) \
    r.callbacks.Subscribe(        \
        *r.a, [instance](const engine::InputAction::CallbackContext& c) { instance->On##a(c); });
#define BW_DEFINE_INPUT_MAP_CALLBACKS(Wrapper, Name, Interface, LIST)      \
    void Wrapper::Name##Actions::SetCallbacks(Interface* instance) const { \
        auto& r = *refs_;                                                  \
        r.callbacks.Clear();                                               \
        r.callbacks.instance = instance;                                   \
        if (!instance) return;                                             \
        LIST(BW_INPUT_MAP_SUBSCRIBE)                                       \
    }
