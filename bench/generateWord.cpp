#include "documentGenerators.h"

namespace bench {

// FIXME: no generator yet; the benchmark skips formats whose generator returns nothing.
std::string makeLargeWord(std::size_t) { return {}; }

}  // namespace bench
