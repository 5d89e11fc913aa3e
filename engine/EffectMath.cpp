// EffectMath.cpp: the floating-point part of the effects' gain rules.
#include "EffectMath.h"

#include <cmath>

namespace effectmath {

int32_t LevelGain(int32_t level) { return (int32_t)(100.0 * std::pow(10.0, -0.00175 * level)); }

}  // namespace effectmath
