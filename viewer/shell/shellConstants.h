#pragma once
// Numbers of the shell: resources, commands, controls, timers, the tray icon.

namespace lumera::shell {

// Resources.
inline constexpr int kMainMenu = 107;
inline constexpr int kFilesToViewDialog = 108;
inline constexpr int kAboutDialog = 109;
inline constexpr int kLanguageDialog = 110;
inline constexpr int kProgramIcon = 130;

// Commands of the menu bar.
inline constexpr int kHelpCommand = 40004;
inline constexpr int kOnlineHelpCommand = 40034;
inline constexpr int kLanguageCommand = 40005;
inline constexpr int kAboutCommand = 40006;
inline constexpr int kHideCommand = 40007;
inline constexpr int kExitCommand = 40008;

// Controls of the Files-to-View window.
inline constexpr int kFilesToViewLabel = 1079;
inline constexpr int kFilesToViewExtraLabel = 1055;
inline constexpr int kFileListBox = 1086;
inline constexpr int kTextEditBox = 1088;
inline constexpr int kClearButton = 1087;
inline constexpr int kDeleteButton = 1033;

// Controls of the About box.
inline constexpr int kAboutIcon = 130;
inline constexpr int kAboutProductName = 1064;
inline constexpr int kAboutDescription = 20008;
inline constexpr int kAboutVersionLabel = 40013;
inline constexpr int kAboutVersion = 20009;
inline constexpr int kAboutRightsLabel = 20002;
inline constexpr int kAboutRightsYear = 20003;
inline constexpr int kAboutProducedLabel = 20010;
inline constexpr int kAboutMakerName = 20005;
inline constexpr int kAboutMakerEmail = 20006;
inline constexpr int kAboutMakerWeb = 20007;

// Controls of the language dialog.
inline constexpr int kLanguageLabel = 20011;
inline constexpr int kLanguageExtraLabel = 20012;
inline constexpr int kLanguageList = 20001;
inline constexpr int kSelectLanguageButton = 40009;
inline constexpr int kLanguageOkButton = 20015;

// How the desktop knows the program: its windows' class and its desktop entry's name.
inline constexpr char16_t kApplicationName[] = u"Lumera";
inline constexpr char16_t kApplicationVersion[] = u"1.0";

// The main window and its tray icon.
inline constexpr char16_t kMainWindowClass[] = u"LumeraClassName";
inline constexpr char16_t kInstanceEventName[] = u"LumeraMainEvent";
inline constexpr int kTrayIconId = 5000;
inline constexpr int kTrayImagePixels = 16;
inline constexpr int kQuitKey = 0x51;  // Q

// The request timer.
inline constexpr int kRequestTimer = 1327;
inline constexpr unsigned kFirstRequestTickMs = 2000;
inline constexpr unsigned kRequestTickMs = 1000;

// The instance search: two attempts, the second after a pause.
inline constexpr int kInstanceSearchAttempts = 2;
inline constexpr unsigned kInstanceSearchPauseMs = 250;

// Start-up results.
inline constexpr int kAnotherInstanceResult = -1;

// The storage-card table.
inline constexpr unsigned kMaxStorageCards = 16;
inline constexpr unsigned kMaxStorageCardNameCharacters = 63;

// The items of the Files-to-View list's right-click menu.
inline constexpr int kOpenEntryCommand = 40101;
inline constexpr int kOpenFolderCommand = 40102;
inline constexpr int kCopyPathCommand = 40103;
inline constexpr int kRemoveEntryCommand = 40104;

// The online help page on the maker's server.
inline constexpr char16_t kOnlineHelpPath[] = u"/help/lumera/index.html";

}  // namespace lumera::shell
