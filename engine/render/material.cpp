/*
 * Stores shader property values by integer id. The setters go through Slot, which fixes the
 * entry's kind and marks it dirty, and the typed getters check that kind, so a mismatch yields a
 * default, except that int and float convert to each other. Material adds a shader and a queue to
 * one such block, and the Shader::SetGlobal functions write to another that the whole program
 * shares. Copying a block also copies its pointers to uploaded array buffers, so the material
 * copies detach them afterwards.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/texture.h"

namespace engine {

// Creates the entry if it is missing. A change of kind resets it, releasing the old texture,
// buffer or array; the same kind keeps blockData and just marks it out of date.
MaterialPropertyBlock::Value& MaterialPropertyBlock::Slot(int id, Kind kind) {
    Value& v = values_[id];
    if (v.kind != kind) v = Value{};
    v.kind = kind;
    v.blockDirty = true;
    return v;
}

void MaterialPropertyBlock::SetFloat(int id, float value) {
    Slot(id, Kind::Float).f = value;
}
void MaterialPropertyBlock::SetInt(int id, int value) {
    Slot(id, Kind::Int).i = value;
}
void MaterialPropertyBlock::SetVector(int id, const Vector4& value) {
    Slot(id, Kind::Vector).v = value;
}
void MaterialPropertyBlock::SetMatrix(int id, const Matrix4x4& value) {
    Slot(id, Kind::Matrix).m = value;
}
void MaterialPropertyBlock::SetTexture(int id, std::shared_ptr<Texture> value) {
    Slot(id, Kind::Texture).texture = std::move(value);
}
void MaterialPropertyBlock::SetBuffer(int id, std::shared_ptr<GraphicsBuffer> value) {
    Slot(id, Kind::Buffer).buffer = std::move(value);
}
void MaterialPropertyBlock::SetFloatArray(int id, std::vector<float> values) {
    Slot(id, Kind::FloatArray).floats = std::move(values);
}
void MaterialPropertyBlock::SetVectorArray(int id, std::vector<Vector4> values) {
    Slot(id, Kind::VectorArray).vectors = std::move(values);
}
void MaterialPropertyBlock::SetMatrixArray(int id, std::vector<Matrix4x4> values) {
    Slot(id, Kind::MatrixArray).matrices = std::move(values);
}

// Drops this block's hold on the uploads but keeps the arrays, which remain the source for new
// ones.
void MaterialPropertyBlock::DetachBlockBuffers() {
    for (auto& [id, v] : values_) {
        v.blockData.reset();
        v.blockDirty = true;
    }
}

const MaterialPropertyBlock::Value* MaterialPropertyBlock::Find(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : &it->second;
}

MaterialPropertyBlock::Value* MaterialPropertyBlock::FindMutable(int id) {
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : &it->second;
}

// An int converts, so 3 reads as 3.0; kinds other than these two give the fallback.
float MaterialPropertyBlock::GetFloat(int id, float fallback) const {
    const Value* v = Find(id);
    if (!v) return fallback;
    return v->kind == Kind::Int ? float(v->i) : v->kind == Kind::Float ? v->f : fallback;
}

// A float is cut toward zero: 2.7 reads as 2 and -2.7 as -2.
int MaterialPropertyBlock::GetInt(int id, int fallback) const {
    const Value* v = Find(id);
    if (!v) return fallback;
    return v->kind == Kind::Int ? v->i : v->kind == Kind::Float ? int(v->f) : fallback;
}

Vector4 MaterialPropertyBlock::GetVector(int id, const Vector4& fallback) const {
    const Value* v = Find(id);
    return v && v->kind == Kind::Vector ? v->v : fallback;
}

Matrix4x4 MaterialPropertyBlock::GetMatrix(int id) const {
    const Value* v = Find(id);
    return v && v->kind == Kind::Matrix ? v->m : Matrix4x4::identity;
}

std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(int id) const {
    const Value* v = Find(id);
    return v && v->kind == Kind::Texture ? v->texture : nullptr;
}

std::shared_ptr<GraphicsBuffer> MaterialPropertyBlock::GetBuffer(int id) const {
    const Value* v = Find(id);
    return v && v->kind == Kind::Buffer ? v->buffer : nullptr;
}

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    // The name form arrives here too when its lookup gives null. If this lookup also gives null,
    // shader_ stays null and name empty, which is why other methods test shader_.
    if (!shader_) shader_ = Shader::Find("Standard");
    if (shader_) name = shader_->name();
}

Material::Material(const std::string& shaderName) : Material(Shader::Find(shaderName)) {}

Material::Material(const Material& other)
    : name(other.name), shader_(other.shader_), renderQueue_(other.renderQueue_), props_(other.props_) {
    // The copied values still point at the other material's uploads; without this, both would
    // share one buffer.
    props_.DetachBlockBuffers();
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) {
        Log::Error("Material::SetShader: no shader given; keeping \"" + (shader_ ? shader_->name() : "") +
                   "\"");
        return;
    }
    shader_ = std::move(shader);
}

// Looks at the values set here first, then at the shader's uniforms and its uniform blocks.
// Globals are not consulted.
bool Material::HasProperty(std::string_view name) const {
    int id = Shader::PropertyToID(name);
    if (props_.Has(id)) return true;
    if (!shader_) return false;
    if (shader_->FindUniform(id)) return true;
    for (const auto& b : shader_->blocks())
        if (b.id == id) return true;
    return false;
}

// Replaces the whole property set, so values that only this material had are lost; name stays as
// it was.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    shader_ = other.shader_;
    renderQueue_ = other.renderQueue_;
    props_ = other.props_;
    props_.DetachBlockBuffers();
}

// Material's own getters read props_ alone, so a value set here does not show up through them.
MaterialPropertyBlock& Material::globals() {
    static MaterialPropertyBlock g;
    return g;
}

int Material::colorId() {
    static int id = Shader::PropertyToID("_Color");
    return id;
}

int Material::mainTexId() {
    static int id = Shader::PropertyToID("_MainTex");
    return id;
}

}  // namespace engine

namespace engine {

void Shader::SetGlobalFloat(std::string_view name, float value) {
    Material::globals().SetFloat(name, value);
}
void Shader::SetGlobalInt(std::string_view name, int value) {
    Material::globals().SetInt(name, value);
}
void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
    Material::globals().SetVector(name, value);
}
void Shader::SetGlobalColor(std::string_view name, const Color& value) {
    Material::globals().SetColor(name, value);
}
void Shader::SetGlobalMatrix(std::string_view name, const Matrix4x4& value) {
    Material::globals().SetMatrix(name, value);
}
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value) {
    Material::globals().SetTexture(name, std::move(value));
}

}  // namespace engine
