#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/detail/gpu.h"
#include "engine/render/shader.h"

namespace engine {

class Texture;
class GraphicsBuffer;

/// Named values for a shader's uniforms: scalars, vectors, matrices, textures, arrays and buffers.
/// Arrays bind to a uniform array of the same name, or, when the shader declares a uniform block of that
/// name, are packed into a uniform buffer (std140: one vec4 per float or vector, four per matrix). Long
/// arrays (hundreds of vectors) should use a block, since plain uniform space on GL 3.3 can be as small as
/// 1024 vec4s.
class MaterialPropertyBlock {
public:
    enum class Kind { Float, Int, Vector, Matrix, Texture, Buffer, FloatArray, VectorArray, MatrixArray };
    struct Value {
        Kind kind = Kind::Float;
        float f = 0;
        int i = 0;
        Vector4 v;
        Matrix4x4 m;
        std::shared_ptr<Texture> texture;
        std::shared_ptr<GraphicsBuffer> buffer;
        std::vector<float> floats;
        std::vector<Vector4> vectors;
        std::vector<Matrix4x4> matrices;
        std::shared_ptr<GraphicsBuffer> blockData;  // arrays uploaded for a uniform block
        bool blockDirty = true;
    };

    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetVector(int id, const Vector4& value);
    void SetColor(int id, const Color& value) { SetVector(id, Vector4(value)); }
    void SetMatrix(int id, const Matrix4x4& value);
    void SetTexture(int id, std::shared_ptr<Texture> value);
    void SetBuffer(int id, std::shared_ptr<GraphicsBuffer> value);
    void SetFloatArray(int id, std::vector<float> values);
    void SetVectorArray(int id, std::vector<Vector4> values);
    void SetMatrixArray(int id, std::vector<Matrix4x4> values);

    float GetFloat(int id, float fallback = 0) const;
    int GetInt(int id, int fallback = 0) const;
    Vector4 GetVector(int id, const Vector4& fallback = {}) const;
    Color GetColor(int id, const Color& fallback = Color::white) const {
        return Color(GetVector(id, Vector4(fallback)));
    }
    Matrix4x4 GetMatrix(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<GraphicsBuffer> GetBuffer(int id) const;

    bool Has(int id) const { return values_.count(id) != 0; }
    const Value* Find(int id) const;
    Value* FindMutable(int id);
    void Clear() { values_.clear(); }
    /// Copies get uniform buffers of their own (arrays packed for a block are uploaded per owner).
    void DetachBlockBuffers();
    bool isEmpty() const { return values_.empty(); }

    // Name forms of the above.
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetColor(std::string_view name, const Color& v) { SetColor(Shader::PropertyToID(name), v); }
    void SetMatrix(std::string_view name, const Matrix4x4& v) { SetMatrix(Shader::PropertyToID(name), v); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> v) {
        SetTexture(Shader::PropertyToID(name), std::move(v));
    }

private:
    Value& Slot(int id, Kind kind);
    std::unordered_map<int, Value> values_;
};

/// A shader with property values. Renderers share a material until one asks for its own (Renderer::material).
/// "_Color" and "_MainTex" are the main colour and texture; an unset texture samples white, an unset colour
/// is white, other unset values are zero.
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    /// A material with the named shader ("Standard" when the name is unknown).
    explicit Material(const std::string& shaderName);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    /// The queue this material draws in: its own when set, else the shader's.
    int renderQueue() const {
        return renderQueue_ >= 0 ? renderQueue_ : (shader_ ? shader_->renderQueue() : 2000);
    }
    /// -1 returns to the shader's queue.
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    Color color() const { return GetColor(colorId()); }
    void SetColor(const Color& c) { SetColor(colorId(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(mainTexId()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(mainTexId(), std::move(t)); }

    void SetFloat(int id, float v) { props_.SetFloat(id, v); }
    void SetInt(int id, int v) { props_.SetInt(id, v); }
    void SetVector(int id, const Vector4& v) { props_.SetVector(id, v); }
    void SetColor(int id, const Color& v) { props_.SetColor(id, v); }
    void SetMatrix(int id, const Matrix4x4& v) { props_.SetMatrix(id, v); }
    void SetTexture(int id, std::shared_ptr<Texture> v) { props_.SetTexture(id, std::move(v)); }
    /// Binds a GraphicsBuffer to the shader's samplerBuffer (or uniform block) of that name.
    void SetBuffer(int id, std::shared_ptr<GraphicsBuffer> v) { props_.SetBuffer(id, std::move(v)); }
    void SetFloatArray(int id, std::vector<float> v) { props_.SetFloatArray(id, std::move(v)); }
    void SetVectorArray(int id, std::vector<Vector4> v) { props_.SetVectorArray(id, std::move(v)); }
    void SetMatrixArray(int id, std::vector<Matrix4x4> v) { props_.SetMatrixArray(id, std::move(v)); }

    float GetFloat(int id) const { return props_.GetFloat(id); }
    int GetInt(int id) const { return props_.GetInt(id); }
    Vector4 GetVector(int id) const { return props_.GetVector(id); }
    Color GetColor(int id) const { return props_.GetColor(id); }
    Matrix4x4 GetMatrix(int id) const { return props_.GetMatrix(id); }
    std::shared_ptr<Texture> GetTexture(int id) const { return props_.GetTexture(id); }
    std::shared_ptr<GraphicsBuffer> GetBuffer(int id) const { return props_.GetBuffer(id); }

    void SetFloat(std::string_view n, float v) { SetFloat(Shader::PropertyToID(n), v); }
    void SetInt(std::string_view n, int v) { SetInt(Shader::PropertyToID(n), v); }
    void SetVector(std::string_view n, const Vector4& v) { SetVector(Shader::PropertyToID(n), v); }
    void SetColor(std::string_view n, const Color& v) { SetColor(Shader::PropertyToID(n), v); }
    void SetMatrix(std::string_view n, const Matrix4x4& v) { SetMatrix(Shader::PropertyToID(n), v); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> v) {
        SetTexture(Shader::PropertyToID(n), std::move(v));
    }
    void SetBuffer(std::string_view n, std::shared_ptr<GraphicsBuffer> v) {
        SetBuffer(Shader::PropertyToID(n), std::move(v));
    }
    void SetFloatArray(std::string_view n, std::vector<float> v) {
        SetFloatArray(Shader::PropertyToID(n), std::move(v));
    }
    void SetVectorArray(std::string_view n, std::vector<Vector4> v) {
        SetVectorArray(Shader::PropertyToID(n), std::move(v));
    }
    void SetMatrixArray(std::string_view n, std::vector<Matrix4x4> v) {
        SetMatrixArray(Shader::PropertyToID(n), std::move(v));
    }
    float GetFloat(std::string_view n) const { return GetFloat(Shader::PropertyToID(n)); }
    int GetInt(std::string_view n) const { return GetInt(Shader::PropertyToID(n)); }
    Vector4 GetVector(std::string_view n) const { return GetVector(Shader::PropertyToID(n)); }
    Color GetColor(std::string_view n) const { return GetColor(Shader::PropertyToID(n)); }
    std::shared_ptr<Texture> GetTexture(std::string_view n) const {
        return GetTexture(Shader::PropertyToID(n));
    }
    std::shared_ptr<GraphicsBuffer> GetBuffer(std::string_view n) const {
        return GetBuffer(Shader::PropertyToID(n));
    }

    /// True when a value was set under the name or the compiled shader reads a uniform of that name.
    bool HasProperty(std::string_view name) const;
    /// Copies every property (and the shader) of another material.
    void CopyPropertiesFromMaterial(const Material& other);

    const MaterialPropertyBlock& properties() const { return props_; }
    MaterialPropertyBlock& properties() { return props_; }

    /// Values every material falls back to when it has none of its own (Shader.SetGlobal...).
    static MaterialPropertyBlock& globals();

private:
    static int colorId();
    static int mainTexId();
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    MaterialPropertyBlock props_;
};

}  // namespace engine
