#include "requestFile.h"

#include "DebugOutput.h"
#include "TextConversion.h"
#include "platformConstants.h"

namespace lumera::pipeline {

namespace {
// A path of 259 UTF-16 units takes at most three bytes a unit in UTF-8; one byte more shows
// that the request is longer than that, and one more holds the terminator.
constexpr std::size_t kLongestRequestBytes = 3 * platform::kMaxPathCharacters;
constexpr std::size_t kRequestReadCapacity = kLongestRequestBytes + 2;

// The text of the request: its first line without the line break, cut at a zero byte as the
// device's string functions would; nothing when it is longer than any path.
std::optional<std::u16string> requestedPath(std::string line)
{
    if (const std::size_t end = line.find_first_of(std::string_view("\r\n\0", 3));
        end != std::string::npos) {
        line.resize(end);
    } else if (line.size() > kLongestRequestBytes) {
        return std::nullopt;
    }
    std::u16string path = platform::ansiPathToWide(line);
    if (path.size() > platform::kMaxPathCharacters) {
        return std::nullopt;
    }
    return path;
}
}  // namespace

bool takeRequestFile(platform::Files& files, std::u16string& path)
{
    const std::string ansiRequestFile = platform::wideToAnsi(platform::kRequestFilePath);
    std::unique_ptr<platform::TextFile> file =
        files.openTextFile(ansiRequestFile, platform::TextFileMode::read);
    if (file == nullptr) {
        return false;
    }
    std::optional<std::string> line = file->readLine(kRequestReadCapacity);
    file.reset();
    files.deleteFile(platform::kRequestFilePath);

    std::optional<std::u16string> requested = requestedPath(line.value_or(std::string()));
    if (!requested) {
        platform::writeDebugLine("request file refused: longer than any path");
        return false;
    }
    if (requested->empty()) {
        return false;
    }
    path = std::move(*requested);
    return true;
}

}  // namespace lumera::pipeline
