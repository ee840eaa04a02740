#include "viewer/pipeline/pathFilter.h"

#include "platform/TextCase.h"
#include "platform/platformConstants.h"

#include <array>
#include <string>

namespace lumera::pipeline {

namespace {
constexpr std::array<std::u16string_view, 5> kExcludedTexts = {
    u"\\windows\\system\\sqm\\sessions\\",
    u"\\pim.vol",
    u"\\windows\\activesync\\",
    u"\\windows\\profiles\\",
    platform::kRequestFilePath,
};
}  // namespace

bool isExcludedPath(std::u16string_view path, std::u16string_view dataFolder)
{
    const std::u16string lowerPath = platform::toLowerCase(path);
    for (const std::u16string_view text : kExcludedTexts) {
        if (lowerPath.find(text) != std::u16string::npos) {
            return true;
        }
    }
    // The data folder is a substring test too: "\Program Files\Lumera2" lies "inside" it. An
    // unknown (empty) data folder would be found in every path and keep everything out.
    return !dataFolder.empty() && lowerPath.find(platform::toLowerCase(dataFolder)) != std::u16string::npos;
}

}  // namespace lumera::pipeline
