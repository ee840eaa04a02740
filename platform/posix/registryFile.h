#pragma once
// The registry file's content in memory, and its text form. Not part of the interface.
//
// Text form, UTF-8, one item per line:
//   [CLSID\{...}\InprocServer32]      a key, its path below HKEY_CLASSES_ROOT
//   @=lumeramenu.dll                  the key's default value
//   ThreadingModel=Free               a named value
// '%', and in names '=', '[', ']', '@' and '#', and control characters are written as %XX (their
// UTF-8 bytes). Lines that start with '#' are comments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumera::platform::registry {

struct Value {
    std::u16string name;
    std::u16string data;
};

struct Key {
    std::u16string path;  // components joined by '\', as first created
    std::vector<Value> values;
};

struct Content {
    std::vector<Key> keys;  // every key, parents before children
};

bool namesEqual(std::u16string_view left, std::u16string_view right);
std::string formatContent(const Content& content);
// Nothing when the text is not in the form above.
std::optional<Content> parseContent(std::string_view text);

}  // namespace lumera::platform::registry
