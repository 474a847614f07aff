#pragma once
#include "engine/core/component.h"

namespace bw {

/// The mobile screens' home button: loads the first scene of the build through the engine directly.
class ReturnHome : public engine::Cloneable<ReturnHome> {
public:
    void LoadScence();
};

}  // namespace bw
