/*
 * Blends gradient colours between keys, and keeps one process-wide set of asset names grouped by
 * kind.
 */
#include "platform/core/assets.h"

#include <algorithm>

namespace engine {

// Keys must be in ascending t. Outside their range the end colours hold; no keys give opaque
// white.
Gradient::Rgba Gradient::evaluate(float t) const {
    if (keys.empty()) return {1, 1, 1, 1};
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= keys.front().t) return {keys.front().r, keys.front().g, keys.front().b, keys.front().a};
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.t) {
            // Between keys at 0.2 and 0.6, t = 0.3 gives u = 0.25.
            const float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0;
            return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
        }
    }
    return {keys.back().r, keys.back().g, keys.back().b, keys.back().a};
}

AssetCatalog& AssetCatalog::global() {
    static AssetCatalog c;
    return c;
}

bool AssetCatalog::has(const std::string& kind, const std::string& name) const {
    auto it = m_names.find(kind);
    return it != m_names.end() && it->second.count(name) > 0;
}

}  // namespace engine
