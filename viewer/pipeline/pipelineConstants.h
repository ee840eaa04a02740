#pragma once
// The numbers of the watched-file list, the conversion pipeline and the text display.

#include <cstddef>
#include <cstdint>

namespace lumera::pipeline {

// The watched-file list; the conversion queue holds at most one place for each listed file.
inline constexpr std::size_t kWatchedFileSlots = 1024;
inline constexpr std::size_t kQueueSlots = kWatchedFileSlots;

// Converters that run side by side: one per core, at most this many.
inline constexpr std::size_t kMostConverters = 4;

// The converter's time limits, in whole seconds of run time: past the first while other files
// wait for a converter, past the second in any case.
inline constexpr std::uint32_t kBusyQueueLimitSeconds = 30;
inline constexpr std::uint32_t kRunLimitSeconds = 90;
// Exit code given to a converter that is stopped (-1).
inline constexpr std::uint32_t kStoppedConverterExitCode = 0xFFFFFFFFu;

// A file whose run failed or was stopped is tried again once it changes, or after this long.
inline constexpr std::uint32_t kRetryAfterFailureMs = 5 * 60 * 1000;

// Pauses of the background threads, in milliseconds: the worker looks at its converters often
// while they run, the feeder takes the files it is told of at each round and walks a few
// listed entries more, so that a deleted or changed file is found without a notification too.
inline constexpr std::uint32_t kWorkerPauseMs = 10;
inline constexpr std::uint32_t kWorkerIdlePauseMs = 100;
inline constexpr std::uint32_t kFeederPassPauseMs = 50;
inline constexpr std::size_t kFeederSweepEntries = 2;

// The text display: chunk size, and the bounded wait for a load that is asked to stop.
inline constexpr std::size_t kDisplayChunkBytes = 16536;
inline constexpr int kDisplayStopChecks = 30;
inline constexpr std::uint32_t kDisplayStopPauseMs = 100;

// The converter, in the data folder, and the cache files' extension.
inline constexpr char16_t kConverterName[] = u"flatdoc.exe";
inline constexpr char16_t kCacheFileExtension[] = u".dat";
// What a converter writes; it becomes the cache file once the converter has ended well.
inline constexpr char16_t kPartFileExtension[] = u".part";

// Change notifications: every kind of event.
inline constexpr std::uint32_t kAllEvents = 0x7FFFFFFF;

// The message box of a refused subscription (the text is the program's own, as it stands).
inline constexpr char16_t kSubscriptionRefusedText[] = u"Cannnot register app for file notifications. ";
inline constexpr char16_t kSubscriptionRefusedCaption[] = u"Error";

}  // namespace lumera::pipeline
