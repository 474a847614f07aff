#pragma once
#include "engine/core/component.h"

namespace bw {

/// A quit button's target; the game never quits from a button, so Quit does nothing.
class QuitOnClick : public engine::Cloneable<QuitOnClick> {
public:
    void Quit() {}
};

}  // namespace bw
