#pragma once
// The numbers of the watched-file list, the conversion pipeline and the text display.

#include <cstddef>
#include <cstdint>

namespace lumera::pipeline {

// The watched-file list and the conversion queue.
inline constexpr std::size_t kWatchedFileSlots = 1024;
inline constexpr std::size_t kQueueSlots = 64;

// The converter's time limits, in whole seconds of run time: past the first while more than
// one queue slot is occupied, past the second in any case.
inline constexpr std::uint32_t kBusyQueueLimitSeconds = 30;
inline constexpr std::uint32_t kRunLimitSeconds = 90;
// Exit code given to a converter that is stopped (-1).
inline constexpr std::uint32_t kStoppedConverterExitCode = 0xFFFFFFFFu;

// Pauses of the background threads, in milliseconds.
inline constexpr std::uint32_t kWorkerPauseMs = 500;
inline constexpr std::uint32_t kWorkerIdlePauseMs = 500;
inline constexpr std::uint32_t kFeederEntryPauseMs = 1000;
inline constexpr std::uint32_t kFeederPassPauseMs = 500;

// The text display: chunk size, and the bounded wait for a load that is asked to stop.
inline constexpr std::size_t kDisplayChunkBytes = 16536;
inline constexpr int kDisplayStopChecks = 30;
inline constexpr std::uint32_t kDisplayStopPauseMs = 100;

// The converter, in the data folder, and the cache files' extension.
inline constexpr char16_t kConverterName[] = u"flatdoc.exe";
inline constexpr char16_t kCacheFileExtension[] = u".dat";

// Change notifications: every kind of event.
inline constexpr std::uint32_t kAllEvents = 0x7FFFFFFF;

// The message box of a refused subscription (the text is the program's own, as it stands).
inline constexpr char16_t kSubscriptionRefusedText[] = u"Cannnot register app for file notifications. ";
inline constexpr char16_t kSubscriptionRefusedCaption[] = u"Error";

}  // namespace lumera::pipeline
