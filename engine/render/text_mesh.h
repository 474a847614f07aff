#pragma once
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/render/gui.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class Font;

/// A text label in the world (name tags, frame-rate read-outs). With faceCamera it turns to face whichever
/// camera draws it, keeping its position and scale.
class TextMesh : public Cloneable<TextMesh, Renderer> {
public:
    TextMesh();
    TextMesh(const TextMesh& other);

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    /// nullptr: the game's font.
    std::shared_ptr<Font> font;
    /// Raster size of the glyphs in pixels (sharpness, not world size).
    int fontSize = 48;
    /// Height of one line of text in metres (before the object's scale).
    float characterSize = 0.25f;
    /// Which point of the text block sits at the object's position; also aligns lines left, centre or right.
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white;
    bool faceCamera = true;

    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) override;

private:
    std::string text_;
    std::unique_ptr<Mesh> mesh_;
    std::string builtText_;
    Color builtColor_;
    int builtPages_ = 0;
};

}  // namespace engine
