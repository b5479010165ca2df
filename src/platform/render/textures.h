#pragma once
// The game's textures, painted by code at start-up so the game ships no image files.
// Images are made on first use (or all at once on a worker thread through prepareAll) and
// shared by every renderer and the UI.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextureImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
    // Smaller copies, each half the one before, down to 1x1 (filled for the library's images).
    // Made with the painting on the worker: mipmaps made by the GL driver cost a software
    // renderer a shader compilation on the first frame.
    struct Level {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Level> mips;
};

// Fills img.mips by averaging 2x2 blocks.
void buildMips(TextureImage& img);

class TextureLibrary {
public:
    static TextureLibrary& global();
    // Names this library can paint ("helmet0".."helmet5", "body0".."body3", "road", "grass", ...).
    static const std::vector<std::string>& names();
    // Adds every name to AssetCatalog::global() under kind "texture".
    static void registerNames();
    bool has(std::string_view name) const;
    // The painted image; null for unknown names. Thread-safe.
    std::shared_ptr<const TextureImage> image(std::string_view name);
    // Starts painting every image on a worker thread; image() waits only for one still being painted.
    void prepareAll();
    // Drops the library's pixels of an image now held by the GPU; image() paints it again if asked.
    void release(std::string_view name);
    // Drops every painted image; the ones a scene asks for later are painted again then (a
    // millisecond or two each). For when the scene's own textures are on the GPU.
    void releaseAll();

    struct Impl;

private:
    TextureLibrary() = default;
    std::shared_ptr<Impl> impl();
    std::shared_ptr<Impl> m_impl;
};

// Paints one image without caching (tests, tools).
TextureImage paintTexture(std::string_view name);

}  // namespace engine
