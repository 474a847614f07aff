/*
 * Turns GLSL source into linked GL programs and keeps shaders and property names in one
 * mutex-guarded registry. Create and Find first make sure the built-ins are registered, then
 * consult that registry; neither compiles anything. Compilation waits for EnsureCompiled, which
 * builds both stages behind the shared prelude, links them and has Introspect record the active
 * uniforms and blocks under their property ids. Until it has succeeded, uniforms() and blocks()
 * are empty.
 */
#include "engine/render/shader.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/vertex_layout.h"

namespace engine {

using namespace gl;

namespace detail {
void RegisterBuiltinShaders();
}

namespace {

const char* kPrelude = R"GLSL(
uniform mat4 bw_ObjectToWorld;
uniform mat4 bw_WorldToObject;
uniform mat4 bw_MatrixV;
uniform mat4 bw_MatrixP;
uniform mat4 bw_MatrixVP;
uniform vec4 bw_CameraPosition;
uniform vec4 bw_ScreenParams;
uniform vec4 bw_Time;
uniform vec4 bw_LightDirection;
uniform vec4 bw_LightColor;
uniform vec4 bw_AmbientColor;
uniform int bw_Instanced;
uniform samplerBuffer bw_InstanceMatrices;
mat4 bw_FetchMatrix(samplerBuffer b, int i) {
    return mat4(texelFetch(b, i * 4), texelFetch(b, i * 4 + 1), texelFetch(b, i * 4 + 2), texelFetch(b, i * 4 + 3));
}
#ifdef BW_VERTEX
layout(location = 0) in vec3 bw_Vertex;
layout(location = 1) in vec3 bw_Normal;
layout(location = 2) in vec4 bw_Tangent;
layout(location = 3) in vec2 bw_UV0;
layout(location = 4) in vec2 bw_UV1;
layout(location = 5) in vec4 bw_Color;
mat4 bw_ObjectMatrix() { return bw_Instanced != 0 ? bw_FetchMatrix(bw_InstanceMatrices, gl_InstanceID) : bw_ObjectToWorld; }
#endif
#ifdef BW_FRAGMENT
layout(location = 0) out vec4 bw_FragColor;
uniform sampler2DShadow bw_ShadowMap;
uniform mat4 bw_WorldToShadow;
uniform vec4 bw_ShadowParams;  // strength, enabled, texel size, normal bias
float bw_Shadow(vec3 worldPos, vec3 worldNormal) {
    if (bw_ShadowParams.y < 0.5) return 1.0;
    vec3 n = normalize(worldNormal);
    vec4 s = bw_WorldToShadow * vec4(worldPos + n * bw_ShadowParams.w, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(bw_ShadowMap, vec3(p.xy + vec2(x, y) * bw_ShadowParams.z, p.z));
    return mix(1.0, lit / 9.0, bw_ShadowParams.x);
}
float bw_Shadow(vec3 worldPos) { return bw_Shadow(worldPos, vec3(0.0)); }
#endif
#line 1
)GLSL";

// ids and names are the two directions of one table: names[ids[n]] is n. Entries are added but not
// removed, so an id keeps its meaning for the whole run. shaders owns what it holds; a replaced
// shader lives on while someone else still has a pointer to it.
struct Registry {
    std::mutex mutex;
    // Looked up by string_view: a name asked for every frame makes no string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::vector<std::string> names;
    std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
};
Registry& Reg() {
    static Registry r;
    return r;
}

// Built-ins go in first, so a game shader of the same name replaces the built-in, never the reverse.
void EnsureBuiltins() {
    static bool started = false;
    if (started) return;
    // Raised before the call, so a Create made during registration returns from here at once
    // instead of recursing. Callers must not hold the registry mutex at this point, because Create
    // locks it and a std::mutex cannot be locked twice by one thread.
    started = true;
    detail::RegisterBuiltinShaders();
}

// Decides which uniforms get a texture unit in Introspect. A sampler type missing from this list
// would be recorded with unit -1, so a new kind of sampler needs a case here.
bool IsSampler(GLenum type) {
    switch (type) {
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_BUFFER:
        case GL_INT_SAMPLER_BUFFER:
        case GL_UNSIGNED_INT_SAMPLER_BUFFER:
        case GL_SAMPLER_2D_MULTISAMPLE:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
            return true;
        default:
            return false;
    }
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    const std::string define =
        stage == GL_VERTEX_SHADER ? "#define BW_VERTEX 1\n" : "#define BW_FRAGMENT 1\n";
    // GLSL wants #version before anything else, which is why a shader's source must not bring its
    // own.
    const std::string full = "#version 330 core\n" + define + kPrelude + source;
    GLuint s = glCreateShader(stage);
    const char* text = full.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Shader \"" + name + "\" " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " stage failed to compile:\n" + log);
        glDeleteShader(s);
        // 0 is not a valid GL shader name, so EnsureCompiled can test the result directly; the
        // failed object is already deleted.
        return 0;
    }
    return s;
}

}  // namespace

Shader::Shader(std::string name, std::string source, RenderState state)
    : name_(std::move(name)), source_(std::move(source)), state_(state) {}

Shader::~Shader() {
    if (program_.valid()) glDeleteProgram(program_.id);
}

std::shared_ptr<Shader> Shader::Create(std::string name, std::string source, RenderState state) {
    EnsureBuiltins();
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    // All three must match for reuse. A shader that failed to compile is also returned as it is,
    // without a second attempt, while a changed source makes a new object that starts with failed_
    // clear.
    if (auto it = r.shaders.find(name);
        it != r.shaders.end() && it->second->source_ == source && it->second->state_ == state)
        return it->second;
    auto s = std::make_shared<Shader>(name, std::move(source), state);
    r.shaders[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    EnsureBuiltins();
    auto& r = Reg();
    {
        // The lock ends with this block, so the error below is logged without holding the
        // registry.
        std::lock_guard lock(r.mutex);
        auto it = r.shaders.find(name);
        if (it != r.shaders.end()) return it->second;
    }
    Log::Error("Shader not found: \"" + name + "\"");
    return nullptr;
}

int Shader::PropertyToID(std::string_view name) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.ids.find(name);
    if (it != r.ids.end()) return it->second;
    std::string key(name);
    // The id is the index the name is about to take in names: the first name gets 0, the next 1.
    // The key is copied into names before it is moved into ids.
    int id = int(r.names.size());
    r.names.push_back(key);
    r.ids.emplace(std::move(key), id);
    return id;
}

const std::string& Shader::IDToProperty(int id) {
    static const std::string empty;
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    return id >= 0 && size_t(id) < r.names.size() ? r.names[size_t(id)] : empty;
}

bool Shader::EnsureCompiled() {
    // A failure is final for this object, which keeps a broken shader from recompiling and logging
    // on every draw. A missing GPU is not recorded as a failure, so a later call can still
    // compile.
    if (failed_) return false;
    if (!detail::GpuAvailable()) return false;
    if (program_.valid()) return true;
    program_ = {};
    GLuint vs = Compile(GL_VERTEX_SHADER, source_, name_);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, source_, name_) : 0;
    if (!vs || !fs) {
        // Just the vertex stage can be left over here, since Compile deletes a stage that failed.
        if (vs) glDeleteShader(vs);
        failed_ = true;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program no longer needs the stage objects; GL frees them once nothing has them
    // attached.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("Shader \"" + name_ + "\" failed to link:\n" + log);
        glDeleteProgram(p);
        failed_ = true;
        return false;
    }
    program_.id = p;
    program_.generation = detail::GpuGeneration();
    Introspect();
    return true;
}

void Shader::Introspect() {
    uniforms_.clear();
    blocks_.clear();
    const GLuint p = program_.id;
    // glUniform1i below writes to the program in use, so this one must be current. It stays
    // current on return.
    glUseProgram(p);
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, GLuint(i), sizeof name, &len, &size, &type, name);
        GLint location = glGetUniformLocation(p, name);
        if (location < 0) continue;  // a member of a uniform block
        std::string n(name, size_t(len));
        // GL reports an array by its first element: "weights[0]" is stored as "weights", the name
        // a material would set.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        Uniform u{PropertyToID(n), location, type, size, -1};
        if (IsSampler(type)) {
            // Samplers take units 0, 1, 2 and so on in the order GL lists them. The unit is stored
            // in the program once here, so drawing needs to bind textures but not set these
            // uniforms again.
            u.unit = nextUnit++;
            glUniform1i(location, u.unit);
        }
        uniforms_.push_back(u);
    }
    GLint blockCount = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint i = 0; i < blockCount; ++i) {
        char name[256];
        GLsizei len = 0;
        glGetActiveUniformBlockName(p, GLuint(i), sizeof name, &len, name);
        GLint size = 0;
        glGetActiveUniformBlockiv(p, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // Each block gets the binding point equal to its index, so block 1 reads the buffer bound
        // at point 1.
        glUniformBlockBinding(p, GLuint(i), GLuint(i));
        blocks_.push_back({PropertyToID(std::string_view(name, size_t(len))), GLuint(i), int(i), size});
    }
}

// The pointer leads into uniforms_ and is lost when Introspect next rebuilds the list. nullptr
// also covers a uniform that is declared but unused, as GL does not list it as active.
const Shader::Uniform* Shader::FindUniform(int id) const {
    for (const auto& u : uniforms_)
        if (u.id == id) return &u;
    return nullptr;
}

}  // namespace engine
