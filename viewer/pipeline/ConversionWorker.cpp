#include "ConversionWorker.h"

#include "pipelineConstants.h"

#include "platformConstants.h"

namespace lumera::pipeline {

ConversionWorker::ConversionWorker(PipelineServices& services, ConversionQueue& queue,
                                   std::function<void(const std::u16string&)> removeWatchedFile)
    : services_(services), queue_(queue), removeWatchedFile_(std::move(removeWatchedFile))
{
}

bool ConversionWorker::converterRunning(std::uint32_t& elapsedSeconds)
{
    elapsedSeconds = 0;
    if (converterProcess_ == nullptr) {
        return false;
    }
    const std::optional<std::uint32_t> status = converterProcess_->exitStatus();
    if (!status || *status != platform::kStillActive) {
        return false;
    }
    const std::uint32_t elapsedMs = services_.clock.tickCount() - converterStartTick_;
    elapsedSeconds = elapsedMs / 1000;
    return true;
}

void ConversionWorker::stopConverter()
{
    std::uint32_t elapsed = 0;
    if (converterRunning(elapsed)) {
        converterProcess_->terminate(kStoppedConverterExitCode);
    }
    converterProcess_.reset();
}

bool ConversionWorker::startConverter(const std::u16string& source, const std::u16string& cachePath)
{
    converterProcess_.reset();
    const std::u16string program = services_.dataFolder + u'\\' + kConverterName;
    converterStartTick_ = services_.clock.tickCount();
    // -u: the text as UTF-8, which is the device's ANSI code page, so every script reads right.
    const std::u16string commandLine = u"-u \"" + source + u"\" \"" + cachePath + u'"';
    converterProcess_ = services_.processes.startProcess(program, commandLine);
    return converterProcess_ != nullptr;
}

void ConversionWorker::runOnce()
{
    std::uint32_t elapsed = 0;
    if (converterRunning(elapsed)) {
        if (elapsed > kBusyQueueLimitSeconds && queue_.queuedCount() > 1) {
            stopConverter();
        } else if (elapsed > kRunLimitSeconds) {
            stopConverter();
        }
    } else {
        std::u16string source;
        std::u16string cachePath;
        if (queue_.takeNext(source, cachePath) && !startConverter(source, cachePath)) {
            removeWatchedFile_(source);
        }
        services_.clock.pause(kWorkerIdlePauseMs);
    }
    services_.clock.pause(kWorkerPauseMs);
}

}  // namespace lumera::pipeline
