#pragma once
// Generators of large synthetic inputs for the converter benchmark.

#include <cstddef>
#include <string>

namespace bench {

// Each returns a document of roughly `bytes` bytes in its format.
std::string makeLargeText(std::size_t bytes);
std::string makeLargeHtml(std::size_t bytes);
std::string makeLargeRtf(std::size_t bytes);
std::string makeLargeWord(std::size_t bytes);
std::string makeLargePowerPoint(std::size_t bytes);

}  // namespace bench
