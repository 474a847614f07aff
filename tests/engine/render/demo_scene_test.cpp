// What a rendered frame of "RenderDemo" must show: light, shadow, depth and screen orientation.
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/render_demo.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

class RenderDemoTest : public bwtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        RegisterRenderDemoScene();
        ASSERT_TRUE(SceneManager::LoadScene("RenderDemo"));
        camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        for (const char* n : {"Box", "Sphere", "Pillar", "Capsule", "Floor", "Sun"})
            ASSERT_NE(GameObject::Find(n), nullptr) << n;
    }
    Camera* camera = nullptr;
};

TEST_F(RenderDemoTest, LitFaceOfTheBoxIsBrighterThanItsOppositeFace) {
    Transform* box = GameObject::Find("Box")->transform();
    const Vector3 toLight = -GameObject::Find("Sun")->transform()->forward();
    // The side face that turns most towards the light, and the one opposite it.
    Vector3 lit = box->right();
    if (Vector3::Dot(-lit, toLight) > Vector3::Dot(lit, toLight)) lit = -lit;
    ASSERT_GT(Vector3::Dot(lit, toLight), 0.3f);

    auto look = [&](const Vector3& normal) {
        const Vector3 face = box->position() + normal * 0.5f;
        camera->transform()->SetPosition(face + normal * 2.5f + Vector3{0, 0.3f, 0});
        camera->transform()->LookAt(face);
        auto shot = Frame();
        return bwtest::PixelOf(*shot, *camera, face);
    };
    const Color32 bright = look(lit);
    const Color32 dark = look(-lit);
    EXPECT_EQ(bwtest::Hue(bright), 'r');
    EXPECT_GT(bright.r, dark.r * 1.6f) << "lit " << int(bright.r) << " vs opposite " << int(dark.r);
}

TEST_F(RenderDemoTest, ShadowDarkensTheFloor) {
    Light* sun = GameObject::Find("Sun")->GetComponent<Light>();
    const Vector3 light = sun->transform()->forward();
    const Vector3 box = GameObject::Find("Box")->transform()->position();
    auto withShadow = Frame();
    sun->shadows = LightShadows::None;
    auto without = Frame();

    // The top face's shadow lies around the shadow of its centre; part of it shows left of the box.
    const Vector3 top = box + Vector3{0, 0.5f, 0};
    const Vector3 centre = top + light * (top.y / -light.y);
    bool sampled = false;
    for (const Vector3 offset :
         {Vector3{-0.45f, 0, 0}, Vector3{-0.4f, 0, 0.15f}, Vector3{-0.35f, 0, -0.15f}}) {
        const Vector3 p = centre + offset;
        const Color32 lit = bwtest::PixelOf(*without, *camera, p);
        if (bwtest::Hue(lit) == 'r') continue;  // the box stands in front of this floor point
        const Color32 dark = bwtest::PixelOf(*withShadow, *camera, p);
        EXPECT_LT(bwtest::Brightness(dark), 0.7f * bwtest::Brightness(lit))
            << "floor in shadow " << bwtest::Brightness(dark) << " vs the same floor lit "
            << bwtest::Brightness(lit);
        sampled = true;
        break;
    }
    EXPECT_TRUE(sampled) << "no visible floor point in the box's shadow";

    // Only floor (grey) pixels darken, and a fair number of them.
    int darkened = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color32 a = withShadow->GetPixel32(x, y), b = without->GetPixel32(x, y);
            if (bwtest::Brightness(a) < 0.7f * bwtest::Brightness(b)) {
                ++darkened;
                EXPECT_EQ(bwtest::Hue(b), '?') << "a coloured object darkened at " << x << "," << y;
            }
        }
    EXPECT_GT(darkened, 150);
}

TEST_F(RenderDemoTest, NearObjectHidesFarObject) {
    // A point on the sphere's front whose line of sight goes on to the pillar behind it.
    Transform* sphere = GameObject::Find("Sphere")->transform();
    const Vector3 point = sphere->position() + Vector3{0, 0.35f, -0.3f};
    auto both = Frame();
    EXPECT_EQ(bwtest::Hue(bwtest::PixelOf(*both, *camera, point)), 'b');

    GameObject::Find("Sphere")->SetActive(false);
    auto farOnly = Frame();
    EXPECT_EQ(bwtest::Hue(bwtest::PixelOf(*farOnly, *camera, point)), 'y')
        << "the pillar stands behind that pixel";
}

TEST_F(RenderDemoTest, ObjectAtPositiveXShowsRightOfCentre) {
    Transform* capsule = GameObject::Find("Capsule")->transform();
    ASSERT_GT(capsule->position().x, 1.f);
    // Look straight down +Z from the origin's line so +X can only mean the right half.
    camera->transform()->SetPosition({0, 1, -6});
    camera->transform()->SetRotation(Quaternion::identity);
    auto shot = Frame();
    const Vector3 s = camera->WorldToScreenPoint(capsule->position());
    EXPECT_GT(s.x, kWidth * 0.5f + 10);
    EXPECT_EQ(bwtest::Hue(shot->GetPixel32(int(s.x), int(s.y))), 'g');
    EXPECT_NE(bwtest::Hue(shot->GetPixel32(kWidth - 1 - int(s.x), int(s.y))), 'g')
        << "mirror image on the left";
}

TEST_F(RenderDemoTest, DrawsTheTitleTextAndTheGuiOverlay) {
    auto shot = Frame(3);
    // The overlay box sits at the top left of the screen (GUI space has its origin there, textures at the
    // bottom).
    const Color32 overlay = shot->GetPixel32(14, kHeight - 14);
    EXPECT_LT(bwtest::Brightness(overlay), 90.f);
    // The world label above the box: some bright, warm pixels around its anchor.
    const Vector3 s = camera->WorldToScreenPoint(GameObject::Find("Title")->transform()->position());
    int textPixels = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -40; dx <= 40; ++dx) {
            Color32 c = shot->GetPixel32(int(s.x) + dx, int(s.y) + dy);
            if (c.r > 200 && c.g > 190) ++textPixels;
        }
    EXPECT_GT(textPixels, 10);
}

}  // namespace
