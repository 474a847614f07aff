#pragma once
#include <vector>

#include "engine/core/ref.h"

namespace bw {

class BladePainter;

/// A trigger owner of a blade (the Blade itself or a BladeChild): the painters that receive what it
/// penetrates.
class IBlade {
public:
    virtual ~IBlade() = default;
    virtual const std::vector<engine::Ref<BladePainter>>& GetBladePainters() = 0;
};

}  // namespace bw
