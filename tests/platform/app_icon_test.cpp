#include "platform/render/app_icon.h"

#include <gtest/gtest.h>

namespace {

std::uint8_t alphaAt(const engine::TextureImage& img, int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3]; }

// Every size the desktop asks for: a round badge, opaque inside and see-through at the corners,
// so it sits on any panel colour.
TEST(AppIcon, RoundBadgeAtEverySize) {
    for (int size : {48, 64, 128, 256}) {
        const engine::TextureImage img = engine::paintAppIcon(size);
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.height, size);
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(size) * size * 4);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) EXPECT_EQ(alphaAt(img, x, y), 0) << size;
        EXPECT_EQ(alphaAt(img, size / 2, size / 2), 255) << size;
        EXPECT_EQ(alphaAt(img, size / 2, size / 8), 255) << size;
    }
}

}  // namespace
