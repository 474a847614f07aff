/*
 * Builds the quads of a text label whenever a camera prepares it. PrepareMesh lays the text out
 * with the font, turns glyph boxes from pixels into metres around the anchor, and sorts them into
 * one submesh per atlas page, matched by index with the materials it makes. Facing the camera is
 * left to the returned matrix, so the vertices do not depend on the camera.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/texture_2d.h"

namespace engine {

TextMesh::TextMesh() {
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
}

TextMesh::TextMesh(const TextMesh& other)
    : Cloneable(other),
      font(other.font),
      fontSize(other.fontSize),
      characterSize(other.characterSize),
      anchor(other.anchor),
      color(other.color),
      faceCamera(other.faceCamera),
      text_(other.text_) {
    // The copy has no built pages yet, so its first PrepareMesh makes materials of its own instead
    // of sharing the source's.
    materials_.clear();
}

Bounds TextMesh::bounds() const {
    Bounds b;
    b.center = transform()->position();
    // A rough box that needs no layout: ten characters of size 0.25 at scale 1 reach 0.25 * 10 *
    // 1.73, about 4.3 m, each way.
    float s =
        characterSize * float(std::max<size_t>(text_.size(), 1)) * transform()->lossyScale().magnitude();
    b.extents = Vector3::one * s;
    return b;
}

Mesh* TextMesh::PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) {
    if (text_.empty()) return nullptr;
    auto f = font ? font : Font::Default();
    if (!f->isLoaded()) return nullptr;
    TextLayout layout = f->Layout(text_, fontSize);
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->name = "Text";
        mesh_->MarkDynamic();
    }
    // Pixels to metres; layout y runs down, the label's y runs up.
    const float k = characterSize / std::max(layout.lineHeight, 1.f);
    // The anchor's value counts row by row, three to a row: 5 is column 2, row 1, so right-aligned
    // and vertically centred.
    const int col = int(anchor) % 3, row = int(anchor) / 3;
    const float ox = col == 0 ? 0 : col == 1 ? layout.size.x * 0.5f : layout.size.x;
    const float oy = row == 0 ? 0 : row == 1 ? layout.size.y * 0.5f : layout.size.y;
    // Read after Layout, because the page numbers of the glyphs just laid out index tris below.
    const int pages = int(f->pages().size());
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<std::vector<int>> tris(size_t(std::max(pages, 1)));
    for (const auto& pg : layout.glyphs) {
        const Glyph& g = *pg.glyph;
        if (g.width == 0) continue;
        float shift = 0, lw = layout.lineWidths[size_t(pg.line)];
        // A 120 pixel line in a 200 pixel block shifts by 40 when centred; less ox = 100 it runs
        // from -60 to 60.
        if (col == 1) shift = (layout.size.x - lw) * 0.5f;
        if (col == 2) shift = layout.size.x - lw;
        const float x0 = (pg.x + shift - ox) * k, x1 = x0 + g.width * k;
        const float y0 = (oy - pg.y - g.height) * k, y1 = (oy - pg.y) * k;
        int b = int(v.size());
        v.insert(v.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        uv.insert(uv.end(), {{g.uv.x, g.uv.y},
                             {g.uv.x, g.uv.y + g.uv.height},
                             {g.uv.x + g.uv.width, g.uv.y + g.uv.height},
                             {g.uv.x + g.uv.width, g.uv.y}});
        tris[size_t(g.page)].insert(tris[size_t(g.page)].end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    if (v.empty()) return nullptr;
    mesh_->Clear();
    mesh_->SetVertices(std::move(v));
    mesh_->SetUVs(0, std::move(uv));
    mesh_->SetSubMeshCount(int(tris.size()));
    for (size_t p = 0; p < tris.size(); ++p) mesh_->SetTriangles(tris[p], int(p));
    // One material per atlas page; the label owns them.
    if (int(materials_.size()) != pages || builtColor_ != color || builtPages_ != pages) {
        materials_.clear();
        for (int p = 0; p < pages; ++p) {
            auto m = std::make_shared<Material>(Shader::Find("Particles/Alpha"));
            m->name = "Text";
            m->SetMainTexture(f->pages()[size_t(p)]);
            m->SetColor(color);
            materials_.push_back(m);
        }
        builtColor_ = color;
        builtPages_ = pages;
    }
    const Transform* t = transform();
    if (faceCamera && camera)
        objectToWorld = Matrix4x4::TRS(t->position(), camera->transform()->rotation(), t->lossyScale());
    else
        objectToWorld = t->localToWorldMatrix();
    return mesh_.get();
}

}  // namespace engine
