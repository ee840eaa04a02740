#pragma once
// The services that the pipeline uses, all of them the platform's (or a test's fakes), and the
// one folder it works in. They outlive the pipeline.

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/Threads.h"

#include <cstddef>
#include <string>

namespace lumera::pipeline {

class PipelineWindow;

struct PipelineServices {
    platform::Files& files;
    platform::Clock& clock;
    platform::ThreadStarter& threads;
    platform::ProcessLauncher& processes;
    PipelineWindow& window;
    // The data folder: a device path without a trailing backslash, holding flatdoc.exe and the
    // cache files.
    std::u16string dataFolder;
    // Converters that run side by side; 0: one per core, at most kMostConverters.
    std::size_t converters = 0;
};

}  // namespace lumera::pipeline
