// The engine's own shaders, registered the first time any shader is looked up.
#include "engine/render/shader.h"

namespace engine::detail {

namespace {

// Lit surface with one directional light. Both stages share a string and are split by macros. The
// inverse transpose keeps normals perpendicular under uneven scale, and back faces flip theirs so
// both sides are lit. The light direction points away from the light, hence the minus; its w
// scales the diffuse term, and 0 switches off diffuse and highlight. The highlight exponent runs
// from 8 to 128 and is also weighted by _Glossiness: 0.5 gives exponent 68 at half strength, 0
// gives none. Shadows are looked up only where the surface faces the light.
const char* kStandard = R"GLSL(
#ifdef BW_VERTEX
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    mat4 m = bw_ObjectMatrix();
    vec4 wp = m * vec4(bw_Vertex, 1.0);
    vWorldPos = wp.xyz;
    vNormal = transpose(inverse(mat3(m))) * bw_Normal;
    vUV = bw_UV0;
    vColor = bw_Color;
    gl_Position = bw_MatrixVP * wp;
}
#endif
#ifdef BW_FRAGMENT
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform vec4 _EmissionColor;
void main() {
    vec4 albedo = texture(_MainTex, vUV) * _Color * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -bw_LightDirection.xyz;
    float ndl = max(dot(n, l), 0.0) * bw_LightDirection.w;
    float shadow = ndl > 0.0 ? bw_Shadow(vWorldPos, n) : 1.0;
    vec3 v = normalize(bw_CameraPosition.xyz - vWorldPos);
    vec3 h = normalize(l + v);
    float specular = ndl > 0.0 ? pow(max(dot(n, h), 0.0), 8.0 + 120.0 * _Glossiness) * _Glossiness : 0.0;
    vec3 lit = albedo.rgb * (bw_AmbientColor.rgb + bw_LightColor.rgb * ndl * shadow) +
               bw_LightColor.rgb * specular * shadow + _EmissionColor.rgb;
    bw_FragColor = vec4(lit, albedo.a);
}
#endif
)GLSL";

// One flat colour: lights, textures and vertex colours have no effect.
const char* kUnlitColor = R"GLSL(
#ifdef BW_VERTEX
void main() { gl_Position = bw_MatrixVP * bw_ObjectMatrix() * vec4(bw_Vertex, 1.0); }
#endif
#ifdef BW_FRAGMENT
uniform vec4 _Color;
void main() { bw_FragColor = _Color; }
#endif
)GLSL";

// Texture times colour times vertex colour: unlit meshes, sprites, GUI, particles and world text.
const char* kUnlitTexture = R"GLSL(
#ifdef BW_VERTEX
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = bw_UV0;
    vColor = bw_Color;
    gl_Position = bw_MatrixVP * bw_ObjectMatrix() * vec4(bw_Vertex, 1.0);
}
#endif
#ifdef BW_FRAGMENT
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { bw_FragColor = texture(_MainTex, vUV) * _Color * vColor; }
#endif
)GLSL";

// Needs no texture or uv, so meshes that carry only positions and colours can use it.
const char* kVertexColor = R"GLSL(
#ifdef BW_VERTEX
out vec4 vColor;
void main() {
    vColor = bw_Color;
    gl_Position = bw_MatrixVP * bw_ObjectMatrix() * vec4(bw_Vertex, 1.0);
}
#endif
#ifdef BW_FRAGMENT
in vec4 vColor;
uniform vec4 _Color;
void main() { bw_FragColor = vColor * _Color; }
#endif
)GLSL";

// Texture and alpha are not sampled and nothing is discarded, so a cut-out texture still casts the
// shadow of its whole mesh.
const char* kShadowCaster = R"GLSL(
#ifdef BW_VERTEX
void main() { gl_Position = bw_MatrixVP * bw_ObjectMatrix() * vec4(bw_Vertex, 1.0); }
#endif
#ifdef BW_FRAGMENT
void main() { bw_FragColor = vec4(1.0); }
#endif
)GLSL";

// Full-screen passes: the blit quad covers 0..1 with uv = position.
const char* kBlitVertex = R"GLSL(
#ifdef BW_VERTEX
out vec2 vUV;
void main() {
    vUV = bw_UV0;
    gl_Position = bw_MatrixVP * bw_ObjectMatrix() * vec4(bw_Vertex, 1.0);
}
#endif
)GLSL";

// Like the other full-screen fragments below, this has no vertex stage and takes vUV from
// kBlitVertex, so it must be joined to that before use.
const char* kBlit = R"GLSL(
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform sampler2D _MainTex;
void main() { bw_FragColor = texture(_MainTex, vUV); }
#endif
)GLSL";

const char* kBloomPrefilter = R"GLSL(
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform sampler2D _MainTex;
uniform float _Threshold;
void main() {
    vec3 c = texture(_MainTex, vUV).rgb;
    float bright = max(c.r, max(c.g, c.b));
    float k = max(bright - _Threshold, 0.0) / max(bright, 1e-4);
    bw_FragColor = vec4(c * k, 1.0);
}
#endif
)GLSL";

// Blurs along one direction with nine samples: the centre and four on either side. The centre
// weight plus twice the others is about 1, so brightness is kept; changed weights must keep that
// sum. A horizontal pass followed by a vertical one gives a two-dimensional blur for 18 samples
// instead of 81.
const char* kBlur = R"GLSL(
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform sampler2D _MainTex;
uniform vec4 _Direction;  // texel step
void main() {
    const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec4 c = texture(_MainTex, vUV) * w[0];
    for (int i = 1; i < 5; ++i) {
        c += texture(_MainTex, vUV + _Direction.xy * float(i)) * w[i];
        c += texture(_MainTex, vUV - _Direction.xy * float(i)) * w[i];
    }
    bw_FragColor = c;
}
#endif
)GLSL";

// Adds the blurred highlights to the colour and keeps the scene's alpha. The sum is not clamped
// here.
const char* kBloomComposite = R"GLSL(
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform float _Intensity;
void main() {
    vec4 c = texture(_MainTex, vUV);
    bw_FragColor = vec4(c.rgb + texture(_BloomTex, vUV).rgb * _Intensity, c.a);
}
#endif
)GLSL";

// Turns the stored depth back into a view distance and mixes in the blurred picture by how far
// that is from focus. The formula holds for a perspective projection: with near 1 and far 100,
// depth 0 gives 1, depth 0.5 about 1.98 and depth 1 gives 100. With focus 10 and range 5, a
// distance of 12 gives a blend of 0.4 times _Intensity. The minimum range avoids a division by
// zero.
const char* kDepthOfField = R"GLSL(
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform sampler2D _MainTex;
uniform sampler2D _BlurTex;
uniform sampler2D _DepthTex;
uniform vec4 _ClipPlanes;  // near, far, focus distance, focus range
uniform float _Intensity;
void main() {
    float d = texture(_DepthTex, vUV).r * 2.0 - 1.0;
    float n = _ClipPlanes.x, f = _ClipPlanes.y;
    float z = 2.0 * n * f / (f + n - d * (f - n));
    float coc = clamp(abs(z - _ClipPlanes.z) / max(_ClipPlanes.w, 1e-3), 0.0, 1.0) * _Intensity;
    bw_FragColor = mix(texture(_MainTex, vUV), texture(_BlurTex, vUV), clamp(coc, 0.0, 1.0));
}
#endif
)GLSL";

// A light edge smoothing on luma contrast (the "Fast" anti-aliasing mode).
const char* kFxaa = R"GLSL(
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform sampler2D _MainTex;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = bw_ScreenParams.zw;
    vec4 m = texture(_MainTex, vUV);
    float lm = luma(m.rgb);
    float ln = luma(texture(_MainTex, vUV + vec2(0, t.y)).rgb), ls = luma(texture(_MainTex, vUV - vec2(0, t.y)).rgb);
    float le = luma(texture(_MainTex, vUV + vec2(t.x, 0)).rgb), lw = luma(texture(_MainTex, vUV - vec2(t.x, 0)).rgb);
    float range = max(max(max(ln, ls), max(le, lw)), lm) - min(min(min(ln, ls), min(le, lw)), lm);
    if (range < 0.06) { bw_FragColor = m; return; }
    vec2 dir = abs(ln + ls - 2.0 * lm) > abs(le + lw - 2.0 * lm) ? vec2(t.x, 0) : vec2(0, t.y);
    vec4 blur = (texture(_MainTex, vUV + dir) + texture(_MainTex, vUV - dir) + 2.0 * m) * 0.25;
    bw_FragColor = mix(m, blur, clamp(range * 2.0, 0.0, 1.0));
}
#endif
)GLSL";

// The damage vignette: darkens towards the edges in _Color while "_Active" is 1.
const char* kVignette = R"GLSL(
#ifdef BW_FRAGMENT
in vec2 vUV;
uniform vec4 _Color;
uniform float _Active;
uniform float _Intensity;
void main() {
    vec2 d = vUV - 0.5;
    float edge = smoothstep(0.25, 0.75, length(d) * 1.4142);
    bw_FragColor = vec4(_Color.rgb, clamp(edge * _Intensity * _Active, 0.0, 1.0));
}
#endif
)GLSL";

}  // namespace

// Registers each source under the name used to look it up, together with its render state. States
// are built by copying an earlier one and changing fields, so an edit to transparent also reaches
// particles, additive, sprites and the line shader. Five of the names share kUnlitTexture and
// differ by state only.
void RegisterBuiltinShaders() {
    RenderState opaque;
    Shader::Create("Standard", kStandard, opaque);
    Shader::Create("Unlit/Color", kUnlitColor, opaque);
    Shader::Create("Unlit/Texture", kUnlitTexture, opaque);

    RenderState transparent;
    transparent.blend = BlendMode::Alpha;
    // A see-through surface that wrote depth would hide things behind it that are drawn later.
    transparent.zWrite = false;
    transparent.queue = RenderQueue::Transparent;
    transparent.castsShadows = false;
    Shader::Create("Unlit/Transparent", kUnlitTexture, transparent);

    RenderState particles = transparent;
    // Both faces are drawn, so a flat quad stays visible from behind.
    particles.cull = CullMode::Off;
    Shader::Create("Particles/Alpha", kUnlitTexture, particles);
    RenderState additive = particles;
    // Adding light gives the same sum in whatever order the particles are drawn, unlike alpha
    // blending.
    additive.blend = BlendMode::Additive;
    Shader::Create("Particles/Additive", kUnlitTexture, additive);
    Shader::Create("Hidden/Lines", kVertexColor, particles);

    RenderState sprites = particles;
    // Sprites ignore scene depth, so what is drawn last ends up on top.
    sprites.zTest = CompareFunction::Always;
    sprites.queue = RenderQueue::Overlay;
    Shader::Create("Sprites/Default", kUnlitTexture, sprites);

    Shader::Create("Hidden/ShadowCaster", kShadowCaster, opaque);

    // State for full-screen passes: the quad has to reach every pixel whatever depth is stored and
    // whichever way it winds, and must leave the depth buffer as it was.
    RenderState blit;
    blit.zTest = CompareFunction::Always;
    blit.zWrite = false;
    blit.cull = CullMode::Off;
    blit.castsShadows = false;
    // Joining works because each part is wrapped in its own stage macro. The std::string makes the
    // plus a concatenation; two plain char pointers can't be added.
    auto full = [](const char* fragment) { return std::string(kBlitVertex) + fragment; };
    Shader::Create("Hidden/Blit", full(kBlit), blit);
    Shader::Create("Hidden/BloomPrefilter", full(kBloomPrefilter), blit);
    Shader::Create("Hidden/Blur", full(kBlur), blit);
    Shader::Create("Hidden/BloomComposite", full(kBloomComposite), blit);
    Shader::Create("Hidden/DepthOfField", full(kDepthOfField), blit);
    Shader::Create("Hidden/FastAntialiasing", full(kFxaa), blit);
    // The vignette outputs a tint and its coverage, not a finished picture, so unlike the other
    // passes it is blended over the scene. With _Intensity and _Active at 1, coverage is 0 in the
    // centre, about 0.98 at the middle of an edge and 1 in the corners.
    RenderState overlay = blit;
    overlay.blend = BlendMode::Alpha;
    overlay.queue = RenderQueue::Overlay;
    Shader::Create("FullScreen/Vignette", full(kVignette), overlay);
}

}  // namespace engine::detail
