#include "viewer/pipeline/requestFileReader.h"

#include "platform/DebugOutput.h"
#include "platform/TextConversion.h"
#include "platform/platformConstants.h"

#include <utility>

namespace lumera::pipeline {

namespace {
// Lumera's own name for a request file it is reading; the path filter keeps it out too.
constexpr char16_t kRequestReadPath[] = u"\\lmreq.dat.taken";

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

bool takeRequestFile(platform::Files& files, RequestFileState& state, std::u16string& path)
{
    const std::optional<platform::FileAttributes> found = files.attributes(platform::kRequestFilePath);
    if (!found) {
        state.seenEmpty = false;
        return false;
    }
    if (found->isFolder) {
        if (!std::exchange(state.warnedFolder, true)) {
            platform::writeWarningLine("the request file \\lmreq.dat is a folder: requests cannot arrive");
        }
        return false;
    }
    if (found->isSpecial) {
        // A FIFO would swallow every later request.
        files.deleteFile(platform::kRequestFilePath);
        platform::writeWarningLine("removed \\lmreq.dat: it was not a regular file");
        return false;
    }
    if (found->size == 0 && !std::exchange(state.seenEmpty, true)) {
        return false;  // a writer that creates the file before it writes may be on its way
    }
    state.seenEmpty = false;
    if (!files.moveFile(platform::kRequestFilePath, kRequestReadPath)) {
        return false;
    }
    std::unique_ptr<platform::TextFile> file =
        files.openTextFile(platform::wideToAnsi(kRequestReadPath), platform::TextFileMode::read);
    std::optional<std::string> line;
    if (file != nullptr) {
        line = file->readLine(kRequestReadCapacity);
        file.reset();
    }
    files.deleteFile(kRequestReadPath);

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
