#pragma once
// Values of the device's platform that callers compare with; named once here.

#include <cstddef>
#include <cstdint>

namespace lumera::platform {

// Exit status of a process or thread that is still running (STILL_ACTIVE).
inline constexpr std::uint32_t kStillActive = 259;

// Last-error code of a named event that existed before it was created (ERROR_ALREADY_EXISTS).
inline constexpr std::uint32_t kErrorAlreadyExists = 183;

// Longest device path in characters; buffers hold one more unit for the terminating zero.
inline constexpr std::size_t kMaxPathCharacters = 259;

// Longest ANSI form of such a path in bytes. The ANSI code page is UTF-8: a UTF-16 unit gives at
// most three bytes (a surrogate pair four for its two units), so a 259-character path in any
// script fits whole. Narrow path buffers hold one more byte for the terminating zero.
inline constexpr std::size_t kMaxAnsiPathBytes = 3 * kMaxPathCharacters;

// The device's program-files folder (CSIDL_PROGRAM_FILES).
inline constexpr char16_t kProgramFilesFolder[] = u"\\Program Files";
inline constexpr char kProgramFilesFolderName[] = "Program Files";

// The request file at the root of the device.
inline constexpr char16_t kRequestFilePath[] = u"\\lmreq.dat";
// Where the extension writes a request before it renames it over the request file, so that
// Lumera never reads one half-written.
inline constexpr char16_t kRequestWritePath[] = u"\\lmreq.dat.tmp";

// The hidden host folder in the device root where the platform keeps its own state.
inline constexpr char kStateFolderName[] = ".device";

// Environment variable that names the device root.
inline constexpr char kDeviceRootVariable[] = "LUMERA_DEVICE_ROOT";

}  // namespace lumera::platform
