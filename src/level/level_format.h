#pragma once
// Number formats of the level HUD: the clock writes floats in their shortest form ("2", "2.5"),
// distances and statistics use one fixed decimal ("0.0").
#include <string>

namespace game {

// Shortest decimal form that reads back as the same float; whole values get no decimal part.
std::string formatGeneral(float v);
// One decimal digit, halves rounded away from zero: 0.25 -> "0.3", 0 -> "0.0".
std::string formatOneDecimal(float v);

}  // namespace game
