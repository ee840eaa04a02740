#pragma once
// The program's string table resource, as the UI strings read it.

#include <optional>
#include <string>

namespace lumera::locale {

class StringTable {
public:
    virtual ~StringTable() = default;
    // The text of string `number`, or nothing when the table has no such string.
    virtual std::optional<std::u16string> loadString(int number) const = 0;
};

}  // namespace lumera::locale
