#pragma once
// The conversion worker: takes the next queued file that needs a run and starts flatdoc on it
// as a process, several side by side; stops a run that takes too long; makes a run's output
// the cache file only once the converter has ended well. The run state belongs to the
// worker's thread alone.

#include "viewer/pipeline/ConversionQueue.h"
#include "viewer/pipeline/EntryStates.h"
#include "viewer/pipeline/PipelineServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumera::pipeline {

class ConversionWorker {
public:
    struct Calls {
        // Takes a file whose converter cannot be started off the list.
        std::function<void(const std::u16string&)> removeWatchedFile;
        // A file's cache file was written anew.
        std::function<void(const std::u16string&)> converted;
    };
    // converters: how many run side by side (at least one).
    ConversionWorker(PipelineServices& services, ConversionQueue& queue, EntryStates& states,
                     std::size_t converters, Calls calls);

    // Converters running now.
    int runningConverters() const;
    // Ends every running converter (and what it started) with exit code -1; their output is
    // dropped.
    void stopConverters();

    // One round of the thread body: watch the running converters, start the next ones; then a
    // pause, short while there is work.
    void runOnce();

private:
    struct Run {
        std::u16string source;
        std::int64_t sourceModifiedNs = 0;
        std::unique_ptr<platform::Process> process;
        std::uint32_t startTick = 0;
    };

    // Starts "<data folder>\flatdoc.exe" with -u "source" "<part file>" (no shell is involved:
    // quotes, blanks and the like in the names are plain characters).
    bool start(Run& run, const std::u16string& source);
    // False once the run has ended (and its result is taken) or was stopped.
    bool watch(Run& run);
    bool isRunning(const std::u16string& source) const;
    void finish(Run& run, std::uint32_t exitCode);
    // Says once on standard error which file failed and why, quoting the converter's last
    // diagnostic line when there is one.
    void fail(Run& run, const std::u16string& reason, const std::u16string& lastDiagnostic = {});

    PipelineServices& services_;
    ConversionQueue& queue_;
    EntryStates& states_;
    Calls calls_;
    std::vector<Run> runs_;
};

}  // namespace lumera::pipeline
