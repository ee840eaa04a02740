#pragma once
// Where the files of the Files-to-View window stand, as the pipeline last said, and how the
// window shows it.

#include "viewer/pipeline/EntryStatus.h"
#include "platform/qt/Window.h"

#include <optional>
#include <string>

namespace lumera::shell {

void rememberEntryStatus(const std::u16string& path, const pipeline::EntryStatus& status);
void forgetEntryStatus(const std::u16string& path);
void forgetEntryStatuses();
// Nothing for a file the pipeline has not spoken of.
std::optional<pipeline::EntryStatus> statusOf(const std::u16string& path);

// A text of the message strings in the current language.
std::u16string uiText(int number);

// The entry's mark and tooltip.
void markEntry(platform::qt::Window& window, int index, const pipeline::EntryStatus& status);
// What the text box says of the shown file while it holds no text.
void showPlaceholder(platform::qt::Window& window, const pipeline::EntryStatus& status);
// Counts the listed and waiting files into the tray icon's tooltip at the loop's next turn.
void updateTrayToolTip();

}  // namespace lumera::shell
