#pragma once
#include "engine/math/vector2.h"

namespace bw {

/// The contract of the two cap builders. Calling order for one split of one container: MeshInitialize and
/// CalculateWorldSpace on the container; MeshSplit; when both halves have triangles and caps are wanted,
/// MeshCreateCaps; then the container's CreateMesh once per half. A false result leaves the refusal's reason
/// in the container and the source mesh untouched.
class IMeshSplitter {
public:
    virtual ~IMeshSplitter() = default;
    /// Stores the cap texture-coordinate settings and nothing else.
    virtual void SetCapUV(bool useCapUV, bool customUV, engine::Vector2 uvMin, engine::Vector2 uvMax) = 0;
    /// Sorts every triangle into the upper or lower half, cutting those the plane crosses.
    virtual bool MeshSplit() = 0;
    /// Adds cap vertices and cap triangles to both halves, each facing out of its half.
    virtual bool MeshCreateCaps() = 0;
};

}  // namespace bw
