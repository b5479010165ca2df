// rowerek_icons OUTDIR NAME: writes the game's icon as the desktop's PNGs,
// OUTDIR/<N>x<N>/apps/NAME.png for each size the desktop menus ask for. Run by the build.
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/render/app_icon.h"
#include "platform/render/renderer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: rowerek_icons OUTDIR NAME\n";
        return 2;
    }
    for (int size : {48, 64, 128, 256}) {
        const std::string n = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (n + "x" + n) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const engine::TextureImage img = engine::paintAppIcon(size);
        const std::string path = (dir / (std::string(argv[2]) + ".png")).string();
        if (!engine::writePng(path, img.width, img.height, img.rgba)) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
