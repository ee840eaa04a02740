#pragma once
// In-memory dialog templates and menu resources: what the window layer builds widgets from.

#include <cstdint>
#include <string>
#include <vector>

namespace lumera::platform::qt {

enum class ControlKind { StaticText, PushButton, ListBox, EditBox, Icon };

// Styles of a control that the window layer honours.
enum ControlStyle : std::uint32_t {
    kStyleBorder = 0x1,
    kStyleVerticalScroll = 0x2,
    kStyleHorizontalScroll = 0x4,
    kStyleTabStop = 0x8,
    kStyleMultiLine = 0x10,
    kStyleReadOnly = 0x20,
    kStyleNotify = 0x40,
    kStyleAlwaysShowScrollBar = 0x80,
    kStyleSorted = 0x100,             // a list box kept in alphabetical order, ignoring case
    kStyleExtendedSelection = 0x200,  // a list box where several entries can be selected
    kStyleDefaultButton = 0x400,      // the push button that Enter presses in a modal dialog
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::StaticText;
    std::u16string text;  // for an icon: the icon resource number
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::uint32_t styles = 0;
};

struct DialogTemplate {
    int id = 0;
    std::u16string fontName;
    int pointSize = 8;
    std::uint32_t windowStyle = 0;
    std::u16string title;
    std::vector<ControlTemplate> controls;
};

struct MenuItem {
    int command = 0;             // 0 for a separator or a popup
    std::u16string text;
    bool isSeparator = false;
    std::vector<MenuItem> items;  // the items of a popup
};

struct MenuResource {
    int id = 0;
    std::vector<MenuItem> popups;
};

}  // namespace lumera::platform::qt
