#pragma once
// The resources compiled into the program: menus, dialogs, the string table and icon 130.

#include "viewer/locale/StringTable.h"
#include "viewer/shell/resourceScript.h"

#include <QIcon>

namespace lumera::shell {

// The parsed resources; the script is checked by the tests, so a broken one is a build fault.
const Resources& programResources();

const platform::qt::DialogTemplate* findDialogResource(int number);
const platform::qt::MenuResource* findMenuResource(int number);

// An icon resource with all its drawn sizes (empty when there is no such icon).
QIcon loadIconResource(int number);

// The string table of the program's resources.
class ResourceStringTable final : public locale::StringTable {
public:
    std::optional<std::u16string> loadString(int number) const override;
};

}  // namespace lumera::shell
