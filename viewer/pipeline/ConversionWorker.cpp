#include "viewer/pipeline/ConversionWorker.h"

#include "viewer/pipeline/cacheNames.h"
#include "viewer/pipeline/pipelineConstants.h"

#include "platform/DebugOutput.h"
#include "platform/TextCase.h"
#include "platform/TextConversion.h"
#include "platform/platformConstants.h"

#include <algorithm>
#include <string>

namespace lumera::pipeline {

namespace {
std::u16string widened(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}
}  // namespace

ConversionWorker::ConversionWorker(PipelineServices& services, ConversionQueue& queue,
                                   EntryStates& states, std::size_t converters, Calls calls)
    : services_(services), queue_(queue), states_(states), calls_(std::move(calls)),
      runs_(std::max<std::size_t>(converters, 1))
{
}

int ConversionWorker::runningConverters() const
{
    return static_cast<int>(std::count_if(runs_.begin(), runs_.end(),
                                          [](const Run& run) { return run.process != nullptr; }));
}

void ConversionWorker::stopConverters()
{
    for (Run& run : runs_) {
        if (run.process != nullptr) {
            run.process->terminate(kStoppedConverterExitCode);
            fail(run, u"stopped");
        }
    }
}

bool ConversionWorker::start(Run& run, const std::u16string& source)
{
    const auto attributes = services_.files.attributes(source);
    if (!attributes) {
        return true;  // gone since it was queued: the feeder takes it off the list
    }
    run.source = source;
    run.sourceModifiedNs = attributes->modifiedNs;
    const std::u16string program = services_.dataFolder + u'\\' + kConverterName;
    const std::u16string part = partFilePath(services_.dataFolder, source);
    run.startTick = services_.clock.tickCount();
    // -u: the text as UTF-8, which is the device's ANSI code page, so every script reads right.
    const std::u16string commandLine = u"-u \"" + source + u"\" \"" + part + u'"';
    states_.noteConverting(source);
    run.process = services_.processes.startProcess(program, commandLine);
    return run.process != nullptr;
}

bool ConversionWorker::watch(Run& run)
{
    const std::optional<std::uint32_t> status = run.process->exitStatus();
    if (status && *status == platform::kStillActive) {
        const std::uint32_t elapsedSeconds = (services_.clock.tickCount() - run.startTick) / 1000;
        const bool othersWait = queue_.queuedCount() > 0;
        if ((elapsedSeconds > kBusyQueueLimitSeconds && othersWait) || elapsedSeconds > kRunLimitSeconds) {
            run.process->terminate(kStoppedConverterExitCode);
            fail(run, u"stopped after " + widened(std::to_string(elapsedSeconds)) + u" s",
                 run.process->lastDiagnosticLine());
            return false;
        }
        return true;
    }
    finish(run, status.value_or(kStoppedConverterExitCode));
    return false;
}

void ConversionWorker::finish(Run& run, std::uint32_t exitCode)
{
    if (exitCode != 0) {
        fail(run, u"flatdoc ended with status " + widened(std::to_string(exitCode)),
             run.process->lastDiagnosticLine());
        return;
    }
    const std::u16string part = partFilePath(services_.dataFolder, run.source);
    const std::u16string cache = cacheFilePath(services_.dataFolder, run.source);
    const auto written = services_.files.attributes(part);
    if (!written || !services_.files.moveFile(part, cache)) {
        fail(run, u"the cache file cannot be written");
        return;
    }
    run.process.reset();
    states_.noteConverted(run.source, run.sourceModifiedNs, written->size == 0);
    const auto now = services_.files.attributes(run.source);
    if (now && now->modifiedNs != run.sourceModifiedNs) {
        // Changed while it converted: the text is of the older form; convert it again.
        states_.noteWaiting(run.source);
        queue_.queue(run.source);
    }
    if (calls_.converted) {
        calls_.converted(run.source);
    }
}

void ConversionWorker::fail(Run& run, const std::u16string& reason, const std::u16string& lastDiagnostic)
{
    run.process.reset();
    services_.files.deleteFile(partFilePath(services_.dataFolder, run.source));
    if (states_.noteFailed(run.source, run.sourceModifiedNs, services_.clock.tickCount(), reason)) {
        // The converter's own last word, when it said one, tells why; the rest of what it wrote
        // is in the debug output.
        std::string line = "cannot convert " + platform::wideToUtf8(run.source) + ": " + platform::wideToUtf8(reason);
        if (!lastDiagnostic.empty()) {
            line += " (\"" + platform::wideToUtf8(lastDiagnostic) + "\")";
        }
        platform::writeWarningLine(line);
    }
}

bool ConversionWorker::isRunning(const std::u16string& source) const
{
    return std::any_of(runs_.begin(), runs_.end(), [&](const Run& run) {
        return run.process != nullptr && platform::equalIgnoringCase(run.source, source);
    });
}

void ConversionWorker::runOnce()
{
    for (Run& run : runs_) {
        if (run.process != nullptr) {
            watch(run);
        }
    }
    for (Run& run : runs_) {
        if (run.process != nullptr) {
            continue;
        }
        std::u16string source;
        if (!queue_.takeNext(source)) {
            break;
        }
        if (isRunning(source)) {
            // Forgotten and queued again while it converts (a cleared list): after this run.
            queue_.queue(source);
            break;
        }
        if (!start(run, source)) {
            // Off the list, and held back, so that a look at it on its way out does not queue
            // it again; the launcher has said why.
            calls_.removeWatchedFile(source);
            states_.noteFailed(source, run.sourceModifiedNs, services_.clock.tickCount(),
                               u"flatdoc cannot be started");
        }
    }
    const bool busy = runningConverters() > 0 || queue_.queuedCount() > 0;
    services_.clock.pause(busy ? kWorkerPauseMs : kWorkerIdlePauseMs);
}

}  // namespace lumera::pipeline
