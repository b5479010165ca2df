#pragma once
// Keys are named by where they sit, not by the letter printed on them: the key left of "e" is
// "w" on a QWERTY, AZERTY or QWERTZ keyboard alike, so W/A/S/D keep their shape everywhere.
// The names are those of a US layout, lower case: "w", "space", "return", "left", "f11".
#include <string>

namespace engine {

// `scancode` is an SDL scancode (the USB usage number of the key's position); empty when the
// position has no name.
std::string keyPositionName(int scancode);

}  // namespace engine
