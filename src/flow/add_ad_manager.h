#pragma once
#include "engine/core/component.h"

namespace bw {

/// The advertisement manager's object; the activity does the work, so it is empty.
class ADManager : public engine::Cloneable<ADManager> {};

/// Makes sure one advertisement manager lives: it keeps the scene's "ADManager" object when there is one,
/// else it creates one from the "ADManager" template, kept across scene loads, and 1.5 s of game time later
/// sets Await.
class AddADManager : public engine::Component {
public:
    static constexpr const char* kTemplate = "ADManager";
    static constexpr float kAwaitDelay = 1.5f;

    engine::Ref<engine::GameObject> aDManager;
    bool theFirstTime = false;
    /// Set once a created manager has had time to start.
    static inline bool Await = false;

    void Awake() override;
};

/// The thirty-second advertisement of the eye-protection mode; never shown in this build.
class Add30AD : public engine::Cloneable<Add30AD> {
public:
    float addAD = 0.f;
    /// Eye-protection mode.
    bool open = false;
    engine::Ref<engine::GameObject> eyeProtection;
    /// Seconds before showing.
    float showTime = 30.f;

    void Show30s() {}
};

}  // namespace bw
