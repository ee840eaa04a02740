// The user's folders read from the lines of user-dirs.dirs.

#include <gtest/gtest.h>

#include "platform/personal/UserFolders.h"

namespace lumera::personal {
namespace {

// The text is the content of a whole file, handed to the parser as a string. The three folders are
// always all checked, so a case also states what stays at its usual name.
struct UserDirsCase {
    const char* name;
    const char* text;
    const char* documents;  // relative to the home folder unless absolute; "": the home folder
    const char* desktop;
    const char* download;
};

// The c after each \xA9 is spelled \x63 because a hex escape swallows every hex digit that follows
// it. The last case ends without a newline, so it also covers an unterminated final line.
const UserDirsCase kCases[] = {
    {"noFile", "", "Documents", "Desktop", "Downloads"},
    {"asTheDesktopWritesIt",
     "# This file is written by xdg-user-dirs-update\n"
     "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOWNLOAD_DIR=\"$HOME/T\xC3\xA9l\xC3\xA9\x63hargements\"\n"
     "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_MUSIC_DIR=\"$HOME/Musique\"\n",
     "Documents", "Bureau", "T\xC3\xA9l\xC3\xA9\x63hargements"},
    {"absoluteAndBlanks", "  XDG_DOCUMENTS_DIR = \"/srv/papers/\"\n", "/srv/papers", "Desktop", "Downloads"},
    {"homeItself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME\"\n", "", "", "Downloads"},
    {"escapes", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\" \\\\ more\"\n", "My \"Papers\" \\ more",
     "Desktop", "Downloads"},
    {"unusableValuesIgnored",
     "XDG_DOCUMENTS_DIR=relative\nXDG_DESKTOP_DIR=\"papers\"\nXDG_DOWNLOAD_DIR=\"$HOMEWORK/x\"\n"
     "#XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_DOCUMENTS_DIR=\"$HOME/unclosed\n",
     "Documents", "Desktop", "Downloads"},
    {"lastLineWins", "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"", "b", "Desktop",
     "Downloads"},
};

class UserFoldersParsing : public testing::TestWithParam<UserDirsCase> {};

TEST_P(UserFoldersParsing, NamesEachFolderOrKeepsItsUsualName)
{
    const UserDirsCase& c = GetParam();
    const std::filesystem::path home = "/home/ann";
    const UserFolders folders = parseUserFolders(c.text, home);
    // An empty name returns home itself, because home / "" would give "/home/ann/", which compares
    // unequal to "/home/ann". An absolute name such as "/srv/papers" replaces home in the join, so
    // it needs no case of its own.
    auto expected = [&](const char* folder) { return *folder ? home / folder : home; };
    EXPECT_EQ(folders.documents, expected(c.documents));
    EXPECT_EQ(folders.desktop, expected(c.desktop));
    EXPECT_EQ(folders.download, expected(c.download));
}

// The case name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, UserFoldersParsing, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumera::personal
