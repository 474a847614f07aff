/*
 * Holds the GLSL sources of five shaders and registers each under its name with the render state
 * it needs. Two of them work on textures: one lays a mesh out by its UVs and blends in brush
 * colour by world distance, the other fills the texels around the UV islands. The other three draw
 * in the scene: a body with its wound mask, instanced blood decals and a see-through silhouette.
 * Each source carries both stages, separated by BW_VERTEX and BW_FRAGMENT.
 */
#include "src/combat/paint_shaders.h"

#include <string>

#include "engine/render/shader.h"

namespace bw {

namespace {

// Draws a mesh into its own texture space: each fragment is one texel of the mesh's UV layout and knows the
// world point it stands for, so brush coverage is measured in metres on the body.
const char* kTexturePaint = R"GLSL(
#ifdef BW_VERTEX
out vec3 vWorldPos;
out vec2 vUV;
void main() {
    vWorldPos = (bw_ObjectToWorld * vec4(bw_Vertex, 1.0)).xyz;
    vUV = bw_UV0;
    gl_Position = vec4(bw_UV0 * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef BW_FRAGMENT
in vec3 vWorldPos;
in vec2 vUV;
uniform float _PrepareUV;
uniform int _PainterPositionCount;
uniform int _PainterTriangles;
uniform float _Radius;
uniform float _Hardness;
uniform float _Strength;
uniform vec4 _PainterColor;
uniform sampler2D _MainTex;
layout(std140) uniform _PainterPositions { vec4 bw_PainterPoints[1000]; };

float DistanceToTriangle(vec3 p, vec3 a, vec3 b, vec3 c) {
    vec3 ab = b - a, bc = c - b, ca = a - c;
    vec3 pa = p - a, pb = p - b, pc = p - c;
    vec3 n = cross(ab, ca);
    float nn = dot(n, n);
    if (nn < 1e-14) {
        // Degenerate: distance to its longest edge.
        vec3 e0 = pa - ab * clamp(dot(pa, ab) / max(dot(ab, ab), 1e-14), 0.0, 1.0);
        vec3 e1 = pb - bc * clamp(dot(pb, bc) / max(dot(bc, bc), 1e-14), 0.0, 1.0);
        vec3 e2 = pc - ca * clamp(dot(pc, ca) / max(dot(ca, ca), 1e-14), 0.0, 1.0);
        return sqrt(min(dot(e0, e0), min(dot(e1, e1), dot(e2, e2))));
    }
    // All three edge tests agree inside the triangle's prism: then the plane is nearest, else an edge.
    bool inside = sign(dot(cross(ab, n), pa)) + sign(dot(cross(bc, n), pb)) + sign(dot(cross(ca, n), pc)) >= 2.0;
    if (inside) return abs(dot(n, pa)) / sqrt(nn);
    vec3 e0 = pa - ab * clamp(dot(pa, ab) / dot(ab, ab), 0.0, 1.0);
    vec3 e1 = pb - bc * clamp(dot(pb, bc) / dot(bc, bc), 0.0, 1.0);
    vec3 e2 = pc - ca * clamp(dot(pc, ca) / dot(ca, ca), 0.0, 1.0);
    return sqrt(min(dot(e0, e0), min(dot(e1, e1), dot(e2, e2))));
}

void main() {
    if (_PrepareUV > 0.5) {
        bw_FragColor = vec4(1.0);
        return;
    }
    vec4 previous = texture(_MainTex, vUV);
    float inner = _Radius * clamp(_Hardness, 0.0, 0.999);
    float cover = 0.0;
    if (_PainterTriangles != 0) {
        int n = min(_PainterPositionCount, 999) / 3;
        for (int i = 0; i < n; ++i) {
            float d = DistanceToTriangle(vWorldPos, bw_PainterPoints[3 * i].xyz, bw_PainterPoints[3 * i + 1].xyz,
                                         bw_PainterPoints[3 * i + 2].xyz);
            cover = max(cover, 1.0 - smoothstep(inner, _Radius, d));
        }
    } else {
        int n = min(_PainterPositionCount, 1000);
        for (int i = 0; i < n; ++i)
            cover = max(cover, 1.0 - smoothstep(inner, _Radius, distance(vWorldPos, bw_PainterPoints[i].xyz)));
    }
    bw_FragColor = mix(previous, _PainterColor, clamp(cover * _Strength, 0.0, 1.0));
}
#endif
)GLSL";

// Texels outside every UV island take the strongest neighbouring island texel within the offset (texels),
// so bilinear sampling at a seam never reads unpainted background.
const char* kExtendIslands = R"GLSL(
#ifdef BW_VERTEX
out vec2 vUV;
void main() {
    vUV = bw_UV0;
    gl_Position = bw_MatrixVP * bw_ObjectMatrix() * vec4(bw_Vertex, 1.0);
}
#endif
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform sampler2D _MainTex;
uniform sampler2D _UVIslands;
uniform float _OffsetUV;
void main() {
    vec4 c = texture(_MainTex, vUV);
    if (texture(_UVIslands, vUV).r < 0.5) {
        vec2 step = vec2(_OffsetUV) / vec2(textureSize(_MainTex, 0));
        vec4 best = c;
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * 0.78539816;
            vec2 uv = vUV + vec2(cos(a), sin(a)) * step;
            if (texture(_UVIslands, uv).r > 0.5) best = max(best, texture(_MainTex, uv));
        }
        c = best;
    }
    bw_FragColor = c;
}
#endif
)GLSL";

// Lays the wound mask over the body's albedo, with the mask's alpha as the blend weight and the
// wound colour darkened to 0.8: a channel at 1.0 in both, with alpha 0.5, gives 0.9. Normals go
// through the inverse transpose so that they stay perpendicular under non-uniform scale. On back
// faces the normal is flipped, so the inside of an open mesh is lit as a surface facing the
// viewer. The shadow lookup is skipped where the light term is zero, since it would be multiplied
// away.
const char* kWoundedBody = R"GLSL(
#ifdef BW_VERTEX
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
void main() {
    mat4 m = bw_ObjectMatrix();
    vec4 wp = m * vec4(bw_Vertex, 1.0);
    vWorldPos = wp.xyz;
    vNormal = transpose(inverse(mat3(m))) * bw_Normal;
    vUV = bw_UV0;
    gl_Position = bw_MatrixVP * wp;
}
#endif
#ifdef BW_FRAGMENT
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _MaskTexture;
void main() {
    vec3 albedo = texture(_MainTex, vUV).rgb * _Color.rgb;
    vec4 wound = texture(_MaskTexture, vUV);
    albedo = mix(albedo, wound.rgb * 0.8, clamp(wound.a, 0.0, 1.0));
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -bw_LightDirection.xyz), 0.0) * bw_LightDirection.w;
    float shadow = ndl > 0.0 ? bw_Shadow(vWorldPos, n) : 1.0;
    vec3 lit = albedo * (bw_AmbientColor.rgb + bw_LightColor.rgb * ndl * shadow);
    bw_FragColor = vec4(lit, 1.0);
}
#endif
)GLSL";

// Draws one round spot per instance, with the instance's matrix fetched from position_buffer_1 by
// gl_InstanceID. UVs are remapped to -1..1 and r is the squared distance from the centre, so
// everything beyond the unit circle is discarded. Opacity falls with r squared, which keeps the
// middle dense and fades only near the rim: halfway out r is 0.25, the colour factor 0.85 and the
// alpha factor 0.9375; at the rim alpha reaches 0.
const char* kBloodDecal = R"GLSL(
#ifdef BW_VERTEX
uniform samplerBuffer position_buffer_1;
out vec2 vUV;
void main() {
    vUV = bw_UV0;
    // Lifted off the surface along its backward axis (the normal), so the floor never hides it.
    vec3 local = bw_Vertex + vec3(0.0, 0.0, -0.03);
    gl_Position = bw_MatrixVP * bw_FetchMatrix(position_buffer_1, gl_InstanceID) * vec4(local, 1.0);
}
#endif
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform vec4 _Color;
void main() {
    vec2 d = vUV * 2.0 - 1.0;
    float r = dot(d, d);
    if (r > 1.0) discard;
    bw_FragColor = vec4(_Color.rgb * (0.8 + 0.2 * r), _Color.a * (1.0 - r * r));
}
#endif
)GLSL";

// Makes the outline stronger than the middle: the rim term is 0 where the surface faces the camera
// and 1 where it is seen edge-on. Alpha runs from a quarter of the colour's alpha to all of it, so
// an alpha of 0.4 gives 0.1 in the middle and 0.4 at the outline. The absolute value treats front
// and back faces alike.
const char* kSeeThrough = R"GLSL(
#ifdef BW_VERTEX
out vec3 vNormal;
out vec3 vWorldPos;
void main() {
    mat4 m = bw_ObjectMatrix();
    vec4 wp = m * vec4(bw_Vertex, 1.0);
    vWorldPos = wp.xyz;
    vNormal = mat3(m) * bw_Normal;
    gl_Position = bw_MatrixVP * wp;
}
#endif
#ifdef BW_FRAGMENT
in vec3 vNormal;
in vec3 vWorldPos;
uniform vec4 _Color;
void main() {
    vec3 v = normalize(bw_CameraPosition.xyz - vWorldPos);
    float rim = 1.0 - abs(dot(normalize(vNormal), v));
    bw_FragColor = vec4(_Color.rgb, _Color.a * (0.25 + 0.75 * rim));
}
#endif
)GLSL";

}  // namespace

// Has to run before the paint materials look their shaders up by name;
// PaintManager::EnsureMaterials calls it for that reason.
void RegisterPaintShaders() {
    // In texture space the paint shader puts every vertex at depth 0, so a depth test would have
    // nothing useful to compare. Culling is off because a mirrored UV island reverses the winding
    // of its triangles, which would otherwise leave it unpainted.
    engine::RenderState uvSpace;
    uvSpace.zTest = engine::CompareFunction::Always;
    uvSpace.zWrite = false;
    uvSpace.cull = engine::CullMode::Off;
    uvSpace.castsShadows = false;
    // Coverage is full up to radius times hardness and falls smoothly to zero at the radius:
    // radius 0.1 and hardness 0.5 give 1 up to 0.05, 0.5 at 0.075 and 0 from 0.1. Hardness is
    // capped at 0.999 because smoothstep is undefined when its two edges are equal. Overlapping
    // points or triangles take the largest coverage, not the sum.
    engine::Shader::Create(kTexturePaintShader, kTexturePaint, uvSpace);
    // Samples eight directions 45 degrees apart at the given offset and keeps the maximum of each
    // channel; texels inside an island pass through unchanged.
    engine::Shader::Create(kExtendIslandsShader, kExtendIslands, uvSpace);

    engine::Shader::Create(kWoundedBodyShader, kWoundedBody, engine::RenderState{});

    engine::RenderState decal;
    decal.blend = engine::BlendMode::Alpha;
    // Overlapping decals blend with one another because none of them writes depth that could
    // reject the next.
    decal.zWrite = false;
    decal.cull = engine::CullMode::Off;
    decal.queue = engine::RenderQueue::AlphaTest + 10;
    decal.castsShadows = false;
    engine::Shader::Create(kBloodDecalShader, kBloodDecal, decal);

    engine::RenderState seeThrough;
    seeThrough.blend = engine::BlendMode::Alpha;
    seeThrough.zWrite = false;
    // Passing the depth test everywhere is what shows the shape through walls. Depth writes stay
    // off, or the hidden shape would replace the depth of the nearer surfaces in front of it.
    seeThrough.zTest = engine::CompareFunction::Always;
    // The offset places it behind ordinary transparent surfaces in the queue, so they do not blend
    // over the silhouette.
    seeThrough.queue = engine::RenderQueue::Transparent + 100;
    seeThrough.castsShadows = false;
    engine::Shader::Create(kSeeThroughShader, kSeeThrough, seeThrough);
}

}  // namespace bw
