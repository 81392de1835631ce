#pragma once
// Sums and differences of sample positions that stay in range: time stamps and lengths of
// candidates may come from a CSV list, where any number can stand.

#include "model/saturating.hpp"

namespace rw::conform_math {

using saturating::add;
using saturating::sub;

}  // namespace rw::conform_math
