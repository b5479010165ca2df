#pragma once
// Object names and tags, interned once when an object gets them: looking objects up by name or
// tag in the frame compares numbers, not strings.
#include <cstdint>
#include <string_view>

namespace engine {

using NameId = std::uint32_t;  // 0: a name no object ever had

// The name's id, adding it when new.
NameId internName(std::string_view name);
// The name's id, or 0 when it was never interned (then no object carries it).
NameId findName(std::string_view name);

}  // namespace engine
