#pragma once
// Access keys (Alt+letter) for the titles of a menu bar, in any language, without changing the
// menu resource's texts.

#include <QChar>
#include <QString>

#include <vector>

namespace lumera::platform::qt {

// The titles as shown, each with one '&' before its access key: a title that marks its own
// keeps it; otherwise its first letter or digit that a keyboard has a key for (not a script
// typed through an input method), whose marking keeps the word whole (not a script whose
// letters join) and that no earlier title took; otherwise a Latin letter in
// brackets after the title: the one `latinKeys` remembers for that position from earlier menu
// bars, else the first free one. `latinKeys` learns the Latin keys chosen here.
std::vector<QString> withAccessKeys(const std::vector<QString>& titles, std::vector<QChar>& latinKeys);

}  // namespace lumera::platform::qt
