#pragma once
#include "engine/core/component.h"

namespace bw {

/// Marks an object (or, on a parent, its children) that blades track as penetrated without damaging or
/// joining it: scene content cuts it.
class CuttableObject : public engine::Cloneable<CuttableObject> {};

}  // namespace bw
