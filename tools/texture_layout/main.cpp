// texture_layout write [FILE] | check [FILE]: the layout template of the custom player texture, 1024 x 1024,
// drawn from the body's UV atlas cells (content/images/PlayerTextureUVLayout.png by default). write draws it
// into FILE; check draws it again and fails (exit 1) when FILE is missing or differs in any pixel, which is
// what happens once an atlas cell moves.
#include <cstdio>
#include <string>

#include "content/fighter/player_texture_layout.h"
#include "engine/render/texture_2d.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string file = argc > 2 ? argv[2] : BLADEWORK_LAYOUT_FILE;
    if (mode != "write" && mode != "check") {
        std::fprintf(stderr, "Usage: texture_layout write|check [FILE]\n");
        return 2;
    }
    const auto cells = bw::PlayerTextureLayout::AtlasCells();
    if (mode == "write") {
        if (!bw::PlayerTextureLayout::Draw(cells)->SavePNG(file)) {
            std::fprintf(stderr, "Could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.c_str());
        return 0;
    }
    auto image = engine::Texture2D::LoadFromFile(file);
    if (!image) {
        std::fprintf(stderr, "%s: missing or not an image\n", file.c_str());
        return 1;
    }
    if (!bw::PlayerTextureLayout::Matches(*image, cells)) {
        std::fprintf(stderr, "%s no longer matches the atlas: run texture_layout write\n", file.c_str());
        return 1;
    }
    std::printf("%s matches the atlas\n", file.c_str());
    return 0;
}
