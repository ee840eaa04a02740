#pragma once
// The conversion worker: takes the next queued file that has no cache file, starts flatdoc on
// it as a process (one at a time) and stops a run that takes too long. The run state belongs to
// the worker's thread alone.

#include "ConversionQueue.h"
#include "PipelineServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumera::pipeline {

class ConversionWorker {
public:
    // removeWatchedFile takes a file whose converter cannot be started off the list.
    ConversionWorker(PipelineServices& services, ConversionQueue& queue,
                     std::function<void(const std::u16string&)> removeWatchedFile);

    // True, with the whole seconds since the start (unsigned tick arithmetic, so a wrap of the
    // counter does not matter), while the converter last started still runs.
    bool converterRunning(std::uint32_t& elapsedSeconds);
    // Ends a running converter with exit code -1 and forgets it.
    void stopConverter();
    // Starts "<data folder>\flatdoc.exe" with the command line -u "source" "cachePath" (no shell
    // is involved: quotes, blanks and the like in the names are plain characters); true when
    // the process was created.
    bool startConverter(const std::u16string& source, const std::u16string& cachePath);

    // One round of the thread body: watch a running converter, or start the next one; then
    // the pauses.
    void runOnce();

private:
    PipelineServices& services_;
    ConversionQueue& queue_;
    std::function<void(const std::u16string&)> removeWatchedFile_;
    std::unique_ptr<platform::Process> converterProcess_;
    std::uint32_t converterStartTick_ = 0;
};

}  // namespace lumera::pipeline
