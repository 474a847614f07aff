// Renderer components: material instances, skinning, lines, and the GUI's screen space.
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/gizmos.h"
#include "engine/render/gui.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

using RendererComponents = bwtest::EngineTest;

// material() hands the renderer a private instance, while SetSharedMaterial and sharedMaterial()
// pass the same pointer around. Two cubes start on one material so that an edit through either
// path shows who else sees it.
TEST_F(RendererComponents, MaterialGivesTheRendererItsOwnCopyAndSharedMaterialDoesNot) {
    auto shared = std::make_shared<Material>("Standard");
    shared->SetColor(Color::white);
    GameObject* a = Primitives::CreateObject(PrimitiveType::Cube);
    GameObject* b = Primitives::CreateObject(PrimitiveType::Cube);
    a->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    // The first material() call replaces what a holds with its own copy, so red lands there.
    // `shared` stays white, b still points at `shared`, and a's sharedMaterial() now returns the
    // red instance.
    a->GetComponent<MeshRenderer>()->material()->SetColor(Color::red);
    EXPECT_EQ(shared->color(), Color::white);
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), shared);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color::red);
    // Handing one renderer's instance to another shares it from then on.
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(a->GetComponent<MeshRenderer>()->material());
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color::red);

    MeshFilter* f = a->GetComponent<MeshFilter>();
    // Keep the pointer before mesh() runs, because mesh() may swap the filter over to its copy.
    // Emptying that copy must leave the vertices of this one.
    auto sharedMesh = f->sharedMesh();
    f->mesh()->SetVertices({});
    EXPECT_GT(sharedMesh->vertexCount(), 0) << "mesh() copies before editing";
}

TEST_F(RendererComponents, MaterialPropertiesFallBackToGlobalsAndKeepTheirKind) {
    Material m("Unlit/Texture");
    EXPECT_EQ(m.color(), Color::white) << "unset colour";
    // An int property can be read as a float too: 3 comes back as 3.f.
    m.SetInt("_Count", 3);
    EXPECT_FLOAT_EQ(m.GetFloat("_Count"), 3.f);
    EXPECT_TRUE(m.HasProperty("_Count"));
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    // The copy constructor duplicates the property values, so writing 4 into the copy leaves 3 in
    // m.
    Material copy(m);
    copy.SetInt("_Count", 4);
    EXPECT_EQ(m.GetInt("_Count"), 3);
    // Globals are stored by property id, not by name. The same name has to give the same id on
    // each lookup, or a value set under it could not be found again.
    Shader::SetGlobalFloat("_Wind", 2.f);
    EXPECT_FLOAT_EQ(Material::globals().GetFloat(Shader::PropertyToID("_Wind")), 2.f);
    EXPECT_EQ(Shader::PropertyToID("_Wind"), Shader::PropertyToID("_Wind"));
    EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);
}

// Content registers its shaders each time it builds a fighter: the same registration must not make (and later
// compile) a new program, while a changed one replaces it.
TEST_F(RendererComponents, RegisteringTheSameShaderAgainKeepsTheRegisteredOne) {
    const char* source = "void main() {}";
    auto first = Shader::Create("Test/Twice", source);
    EXPECT_EQ(Shader::Create("Test/Twice", source), first);
    RenderState transparent;
    // The blend mode is the one difference from the first registration: render state counts as
    // part of a shader's identity, not just its source.
    transparent.blend = BlendMode::Alpha;
    auto other = Shader::Create("Test/Twice", source, transparent);
    EXPECT_NE(other, first);
    EXPECT_EQ(Shader::Find("Test/Twice"), other);
    // One extra space in the source is enough to count as changed, as the source is compared as
    // text and not by meaning.
    EXPECT_NE(Shader::Create("Test/Twice", "void main() { }", transparent), other);
}

TEST_F(RendererComponents, SkinnedVerticesFollowTheirBones) {
    GameObject* root = GameObject::Create("Body");
    GameObject* b0 = GameObject::Create("Upper", root->transform());
    GameObject* b1 = GameObject::Create("Lower", root->transform());
    // Lower rests one unit below Upper, exactly where the second vertex lies, so that vertex sits
    // at its bone's origin.
    b1->transform()->SetLocalPosition({0, -1, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, -1, 0}, {0, -0.5f, 0}});
    mesh->SetNormals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    BoneWeight w0, w1, half;
    w0.boneIndex0 = 0, w0.weight0 = 1;
    w1.boneIndex0 = 1, w1.weight0 = 1;
    // The third vertex is shared equally by both bones. The weights sum to 1, which keeps the
    // blended position from being scaled.
    half.boneIndex0 = 0, half.weight0 = 0.5f, half.boneIndex1 = 1, half.weight1 = 0.5f;
    mesh->SetBoneWeights({w0, w1, half});
    // Bind poses map mesh space to bone space in the rest position, so they must be taken before
    // the bone moves below. Root stays at the origin, which makes world space and mesh space the
    // same here.
    mesh->SetBindposes({b0->transform()->worldToLocalMatrix(), b1->transform()->worldToLocalMatrix()});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(mesh);
    skin->SetBones({b0->transform(), b1->transform()});

    // Lower shifts by 1 in x. Vertex 1 is (0, 0, 0) in its bone's space and so lands at (1, -1,
    // 0). Vertex 2 goes to (0, -0.5, 0) by Upper and (1, -0.5, 0) by Lower, and the mean is (0.5,
    // -0.5, 0).
    b1->transform()->SetLocalPosition({1, -1, 0});
    Mesh baked;
    skin->BakeMesh(baked);
    EXPECT_EQ(baked.vertices()[0], Vector3(0, 0, 0));
    EXPECT_EQ(baked.vertices()[1], Vector3(1, -1, 0));
    EXPECT_EQ(baked.vertices()[2], Vector3(0.5f, -0.5f, 0)) << "half and half";

    // A clone drives its own bones.
    GameObject* copy = Instantiate(root);
    auto* copySkin = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(copySkin, nullptr);
    // The bone reference must point into the clone's own hierarchy. Had it kept the original's
    // Lower, moving one body would deform the other.
    EXPECT_EQ(copySkin->bones()[1], copy->transform()->Find("Lower"));
}

TEST_F(RendererComponents, LineRendererKeepsItsPoints) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 2, 0});
    // With two positions the valid indices are 0 and 1. A write to 5 is dropped and does not grow
    // the line, and reading it gives zero.
    line->SetPosition(5, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 2, 0));
    EXPECT_EQ(line->GetPosition(5), Vector3::zero);
    // The points span 2 units in y; at least is used because the box may be larger than the bare
    // points.
    EXPECT_GE(line->bounds().size().y, 2.f);
}

TEST_F(RendererComponents, GuiButtonClicksOnReleaseOverItAfterAPressOnIt) {
    struct Clicker : Cloneable<Clicker> {
        int clicks = 0;
        void OnGUI() override {
            if (Gui::Button(Rect(10, 10, 100, 30), "开始")) ++clicks;
        }
    };
    if (RenderPipeline::isNull())
        RenderPipeline::Initialize({true, {}});  // the GUI pass, with or without a GPU
    auto* c = GameObject::Create("UI")->AddComponent<Clicker>();
    RunFrames(1);
    // (20, 20) lies inside the button, which covers x 10 to 110 and y 10 to 40. The press alone
    // must not count.
    Gui::SetPointerState({20, 20}, true);
    RunFrames(1);
    EXPECT_EQ(c->clicks, 0);
    // The release point differs from the press point but is still on the button; the two need not
    // match.
    Gui::SetPointerState({25, 22}, false);
    RunFrames(1);
    EXPECT_EQ(c->clicks, 1);
    // The pointer state is unchanged and still up. The click belongs to the change from down to
    // up, so another frame must not repeat it.
    RunFrames(1);
    EXPECT_EQ(c->clicks, 1) << "one click per release";
    // Pressed elsewhere and released over it: no click.
    Gui::SetPointerState({300, 300}, true);
    RunFrames(1);
    Gui::SetPointerState({20, 20}, false);
    RunFrames(1);
    EXPECT_EQ(c->clicks, 1);
}

TEST_F(RendererComponents, GizmoLinesLastTheirDuration) {
    // The line list is shared by the whole program, so leftovers would upset the exact counts
    // below.
    Gizmos::Clear();
    Gizmos::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red);
    Gizmos::DrawRay({0, 0, 0}, {0, 1, 0}, Color::green, 0.5f);
    Gizmos::DrawWireCube(Vector3::zero, Vector3::one, Color::blue, 0.5f);
    if (RenderPipeline::isNull()) RenderPipeline::Initialize({true, {}});
    // One line, one ray and the twelve edges of the cube make 14.
    EXPECT_EQ(Gizmos::lines().size(), 14u);
    RunFrames(1);
    EXPECT_EQ(Gizmos::lines().size(), 13u) << "a line without duration lasts one frame";
    // Enough frames to pass the 0.5 seconds that the ray and the cube were given.
    RunFrames(40);
    EXPECT_TRUE(Gizmos::lines().empty());
}

using GuiRender = bwtest::RenderTest;

TEST_F(GuiRender, GizmosShowOnlyInTheDebugView) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -3});
    Camera* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black;
    auto draw = [&] {
        // A bundle of close lines covers the centre pixel, which a single thin line could miss.
        // They have no duration and last one frame, so draw() queues them again before each shot.
        for (float y = -0.05f; y <= 0.05f; y += 0.01f) Gizmos::DrawLine({-1, y, 0}, {1, y, 0}, Color::green);
        return Frame()->GetPixel32(kWidth / 2, kHeight / 2);
    };
    EXPECT_EQ(draw(), Color32(0, 0, 0, 255));
    Gizmos::SetVisible(true);
    // Compare the hue, not the exact colour, so that blending at line edges doesn't matter.
    EXPECT_EQ(bwtest::Hue(draw()), 'g');
    // Visibility is global state: switch it off again, or later tests would start with gizmos
    // showing.
    Gizmos::SetVisible(false);
}

TEST_F(GuiRender, RectanglesUseATopLeftOriginAndClipping) {
    struct Painter : Cloneable<Painter> {
        void OnGUI() override {
            Gui::DrawRect(Rect(0, 0, 40, 20), Color::red);
            Gui::BeginClip(Rect(100, 100, 10, 10));
            // The rectangle spans 90 to 130 but the clip spans 100 to 110 on both axes. Of the two
            // points read back, (105, 105) is in both and turns green, while (95, 95) is in the
            // rectangle alone and stays black.
            Gui::DrawRect(Rect(90, 90, 40, 40), Color::green);
            Gui::EndClip();
        }
    };
    GameObject::Create("UI")->AddComponent<Painter>();
    auto shot = Frame();
    // Texture rows run from the bottom: GUI y = 5 is texture y = height - 1 - 5.
    EXPECT_EQ(shot->GetPixel32(5, kHeight - 1 - 5), Color32(255, 0, 0, 255));
    // The bottom left corner must be black. With a bottom-left origin the red rectangle would show
    // up here.
    EXPECT_EQ(shot->GetPixel32(5, 5), Color32(0, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel32(105, kHeight - 1 - 105), Color32(0, 255, 0, 255));
    EXPECT_EQ(shot->GetPixel32(95, kHeight - 1 - 95), Color32(0, 0, 0, 255)) << "outside the clip";
}

}  // namespace
