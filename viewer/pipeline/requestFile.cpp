#include "requestFile.h"

#include "DebugOutput.h"
#include "TextConversion.h"
#include "platformConstants.h"

namespace lumera::pipeline {

namespace {
// The longest path's bytes, one more that shows a request longer than that, and one more for
// the terminator.
constexpr std::size_t kRequestReadCapacity = platform::kMaxAnsiPathBytes + 2;

// The text of the request: its first line without the line break, cut at a zero byte as the
// device's string functions would; nothing when it is longer than any path.
std::optional<std::u16string> requestedPath(std::string line)
{
    if (const std::size_t end = line.find_first_of(std::string_view("\r\n\0", 3));
        end != std::string::npos) {
        line.resize(end);
    } else if (line.size() > platform::kMaxAnsiPathBytes) {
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
