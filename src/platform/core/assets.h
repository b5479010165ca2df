#pragma once
// Names of generated assets (textures, sound clips) as fields hold them. The subsystem that makes
// an asset resolves the name; the catalogue lets the scene checker refuse unknown names.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct TextureRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TextureRef&) const = default;
};

struct ClipRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const ClipRef&) const = default;
};

// Colour over 0..1, evaluated by blending between keys.
struct Gradient {
    struct Key {
        float t;
        float r, g, b, a;
    };
    std::vector<Key> keys;
    struct Rgba {
        float r, g, b, a;
    };
    Rgba evaluate(float t) const;
};

class AssetCatalog {
public:
    static AssetCatalog& global();
    void add(const std::string& kind, const std::string& name) { m_names[kind].insert(name); }
    bool has(const std::string& kind, const std::string& name) const;
    bool knows(const std::string& kind) const { return m_names.count(kind) > 0; }

private:
    std::map<std::string, std::set<std::string>> m_names;
};

}  // namespace engine
