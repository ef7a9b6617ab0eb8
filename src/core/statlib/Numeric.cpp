/*
 * Maps std::rand into 0..n-1 by remainder; returns 0 when n is not positive.
 */
#include "statlib/Numeric.h"

#include <cstdlib>

namespace kaldo {

int RandomBelow(int n) { return n > 0 ? std::rand() % n : 0; }

}  // namespace kaldo
