// A clock for unit tests: sleeping only adds to a total.
#pragma once

#include <vector>

namespace zt7310::testing {

// Every wait asked for since the last reset, in milliseconds.
std::vector<unsigned>& sleeps();
unsigned totalSleptMillis();

}  // namespace zt7310::testing
