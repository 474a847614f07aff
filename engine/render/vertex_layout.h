#pragma once
// The one vertex layout every mesh, line and sprite batch uploads; shaders see the attributes at fixed
// locations (see Shader for their names).
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine::detail {

enum VertexAttribute {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrTangent = 2,
    kAttrUV0 = 3,
    kAttrUV1 = 4,
    kAttrColor = 5
};

struct PackedVertex {
    Vector3 position;
    Vector3 normal;
    Vector4 tangent;
    Vector2 uv0;
    Vector2 uv1;
    Color32 color;
};
static_assert(sizeof(PackedVertex) == 60);

/// Points the bound vertex array's attributes at PackedVertex fields of the bound GL_ARRAY_BUFFER.
void SetPackedVertexLayout();

}  // namespace engine::detail
