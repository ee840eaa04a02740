/*
 * Joins the file list, the conversion queue, the converter worker and the text display, and runs
 * them on two background threads. Change events, request files and display requests leave their
 * paths in checks_; the feeder thread looks at those files and at a stretch of the list in each
 * pass, and queues what needs a run. The worker thread takes paths from the queue and runs the
 * converters. Status changes and finished conversions go back to the window as posted calls.
 */
#include "viewer/pipeline/Pipeline.h"

#include "viewer/pipeline/PipelineWindow.h"
#include "viewer/pipeline/pathFilter.h"
#include "viewer/pipeline/pipelineConstants.h"
#include "viewer/pipeline/requestFileReader.h"

#include "platform/DebugOutput.h"
#include "platform/TextCase.h"
#include "platform/platformConstants.h"

#include <algorithm>
#include <thread>

namespace lumera::pipeline {

namespace {
// The diagnostic word of an event kind, the path it concerns and whether it is offered.
struct ChangeKind {
    std::u16string_view word;
    std::u16string platform::FileChangeRecord::*path;  // null: the event names no path
    bool offered;
};

std::size_t convertersOf(const PipelineServices& services)
{
    if (services.converters > 0) {
        return services.converters;
    }
    // hardware_concurrency may return 0 when the number is unknown; the clamp then gives one
    // converter.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostConverters);
}

bool endsWith(std::u16string_view text, std::u16string_view end)
{
    // The size test comes first because the subtraction would wrap for a text shorter than end.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

ChangeKind kindOf(std::uint32_t eventId)
{
    using platform::FileChangeEvent;
    using Record = platform::FileChangeRecord;
    switch (static_cast<FileChangeEvent>(eventId)) {
    // A rename concerns the new name, item2; handleFileChange looks at the old one, item1,
    // separately.
    case FileChangeEvent::renameItem: return {u"RenameItem\r\n", &Record::item2, true};
    case FileChangeEvent::create: return {u"CreateItem\r\n", &Record::item1, true};
    case FileChangeEvent::deleteItem: return {u"Delete\r\n", &Record::item1, false};
    case FileChangeEvent::updateDir: return {u"UpdateDir\r\n", &Record::item1, true};
    case FileChangeEvent::updateItem: return {u"UpdateItem\r\n", &Record::item1, true};
    default: return {u"Default\r\n", nullptr, false};
    }
}
}  // namespace

Pipeline::Pipeline(PipelineServices services)
    : services_(std::move(services)),
      states_(services_.files, services_.dataFolder,
              [&window = services_.window](const std::u16string& path, const EntryStatus& status) {
                  // Runs under the lock of states_, so it only posts; path and status are captured
                  // by value because the call runs later.
                  window.post([&window, path, status] { window.entryStatusChanged(path, status); });
              }),
      list_(services_.files, services_.window, states_),
      queue_([this](const std::u16string& path) { return needsConversion(path); }),
      worker_(services_, queue_, states_, convertersOf(services_),
              {[this](const std::u16string& path) { list_.remove(path); },
               [this](const std::u16string& path) {
                   services_.window.post([this, path] { display_.refresh(path); });
               }}),
      display_(services_)
{
    // No worker thread has been started yet, so no part file found here belongs to a run of this
    // pipeline.
    removeLeftoverParts();
}

Pipeline::~Pipeline()
{
    requestStop();
}

// What a converter was writing when the program last ended is not a cache file.
void Pipeline::removeLeftoverParts()
{
    for (const std::u16string& name : services_.files.folderNames(services_.dataFolder)) {
        if (endsWith(platform::toLowerCase(name), kPartFileExtension)) {
            services_.files.deleteFile(services_.dataFolder + u'\\' + name);
        }
    }
}

// The queue asks this when a path's turn comes, with its own lock held. A file that is gone, or is
// a folder, gives false and so leaves the queue. The lock of states_ is taken inside the queue's,
// so nothing that runs under the lock of states_ may call queue_.
bool Pipeline::needsConversion(const std::u16string& path)
{
    const auto attributes = services_.files.attributes(path);
    return attributes && !attributes->isFolder &&
           states_.needsConversion(path, *attributes, services_.clock.tickCount());
}

// True means the path is not excluded, not that it is new to the list. Whether it needs a run is
// left to the feeder.
bool Pipeline::offerPath(const std::u16string& path)
{
    if (isExcludedPath(path)) {
        return false;
    }
    list_.add(path);
    lookAt(path, false);
    return true;
}

void Pipeline::lookAt(std::u16string path, bool first)
{
    const std::lock_guard lock(checksLock_);
    if (checks_.size() >= kWatchedFileSlots) {
        checks_.pop_front();  // the sweep still reaches the entry
    }
    if (first) {
        checks_.push_front({std::move(path), true, false});
    } else {
        checks_.push_back({std::move(path), false, false});
    }
}

bool Pipeline::isExcludedPath(std::u16string_view path) const
{
    return pipeline::isExcludedPath(path, services_.dataFolder);
}

void Pipeline::handleFileChange(const platform::FileChangeRecord& record)
{
    const ChangeKind kind = kindOf(record.eventId);
    platform::DebugOutput& debug = platform::debugOutput();
    debug.write(kind.word);
    if (kind.path == nullptr) {
        if (!record.item1.empty()) {
            lookAt(record.item1, false);  // a listed file's times may have changed
        }
        return;
    }
    const std::u16string& path = record.*kind.path;
    debug.write(path);
    debug.write(u"\r\n");
    const auto event = static_cast<platform::FileChangeEvent>(record.eventId);
    if (kind.offered && platform::equalIgnoringCase(path, platform::kRequestFilePath)) {
        // Renamed into place, or written and closed; a file just created may still be empty.
        std::u16string requested;
        // takeRequestFile has already asked for a look with priority. The second look, from
        // offerPath, finds the path queued and leaves it at its place.
        if (event != platform::FileChangeEvent::create && takeRequestFile(requested)) {
            offerPath(requested);
        }
    } else if (kind.offered) {
        offerPath(path);
    } else {
        lookAt(path, false);  // a deleted file leaves the list at the feeder's next round
    }
    if (event == platform::FileChangeEvent::renameItem) {
        // The old name no longer exists as a rule, so the feeder's look takes it off the list and
        // out of the queue.
        lookAt(record.item1, false);
    }
}

bool Pipeline::subscribeFileChanges(platform::ChangeNotifications* notifications,
                                    platform::FileChangeSink sink)
{
    // Only the first call subscribes; later ones return its result and ignore their arguments, so
    // the message box appears at most once.
    if (subscriptionAttempted_) {
        return subscribed_;
    }
    subscriptionAttempted_ = true;
    subscribed_ = notifications != nullptr && notifications->subscribe(kAllEvents, std::move(sink));
    if (!subscribed_) {
        services_.window.showMessageBox(kSubscriptionRefusedCaption, kSubscriptionRefusedText);
    }
    return subscribed_;
}

// True means a path was read from the request file, even an excluded one, which gets no look.
bool Pipeline::takeRequestFile(std::u16string& path)
{
    if (!pipeline::takeRequestFile(services_.files, requestFile_, path)) {
        return false;
    }
    if (!isExcludedPath(path)) {
        lookAt(path, true);
    }
    return true;
}

bool Pipeline::ensureWorkerThread()
{
    return ensureThread(workerThread_, &Pipeline::runWorkerRound);
}

bool Pipeline::ensureFeederThread()
{
    return ensureThread(feederThread_, &Pipeline::feedOnePass);
}

// Starts the thread when there is none or the last one has ended, but not once a stop is
// requested. The thread repeats round until then; the pause inside each round keeps the loop from
// spinning.
bool Pipeline::ensureThread(std::unique_ptr<platform::Thread>& thread, void (Pipeline::*round)())
{
    if (thread != nullptr && thread->exitStatus() == platform::kStillActive) {
        return true;
    }
    thread.reset();
    if (stopRequested_) {
        return false;
    }
    thread = services_.threads.startThread([this, round] {
        while (!stopRequested_) {
            (this->*round)();
        }
        return std::uint32_t{0};
    });
    if (thread == nullptr) {
        return false;
    }
    thread->setPriority(platform::ThreadPriority::normal);
    return true;
}

void Pipeline::runWorkerRound()
{
    worker_.runOnce();
}

void Pipeline::feedOnePass()
{
    std::deque<Check> checks;
    {
        const std::lock_guard lock(checksLock_);
        // Taking the whole batch at once keeps the lock short: files are looked at without it, and
        // lookAt can add new checks meanwhile, which wait for the next pass.
        checks.swap(checks_);
    }
    for (const Check& told : checks) {
        if (stopRequested_) {
            return;
        }
        check(told);
    }
    for (std::size_t swept = 0; swept < kFeederSweepEntries && !stopRequested_; ++swept) {
        std::optional<std::u16string> entry = list_.entryAt(sweepIndex_);
        if (!entry) {
            // Past the end of the list: the next pass starts again at the first entry. Otherwise
            // the sweep goes on where this pass stopped.
            sweepIndex_ = 0;
            break;
        }
        // Advanced before the check, because check steps back on a removal. If entry 4 is gone,
        // the index goes to 5 and back to 4, where the former entry 5 now stands.
        ++sweepIndex_;
        check({std::move(*entry), false, true});
    }
    services_.clock.pause(kFeederPassPauseMs);
}

void Pipeline::check(const Check& check)
{
    const auto attributes = services_.files.attributes(check.path);
    if (!attributes) {
        // When the removed entry lay beyond the sweep, stepping back only means that one entry is
        // looked at twice.
        if (list_.remove(check.path) && sweepIndex_ > 0) {
            --sweepIndex_;  // the later entries moved up one place
        }
        queue_.remove(check.path);
        return;
    }
    // A file asked for with priority is handled even when it is not listed, and a swept entry has
    // just come from the list, so neither is searched for.
    if (!check.first && !check.listed && list_.find(check.path) < 0) {
        return;  // no longer listed
    }
    if (attributes->isFolder) {
        states_.noteConverted(check.path, attributes->modifiedNs, true);  // a folder has no text
        return;
    }
    if (states_.needsConversion(check.path, *attributes, services_.clock.tickCount())) {
        // Noted before queuing: the other way round, the worker could take the path and note it as
        // converting, and this call would then set it back to waiting. If the queue is full the
        // path is not added, and a later sweep tries a listed file again.
        states_.noteWaiting(check.path);
        queue_.queue(check.path, check.first);
    }
}

bool Pipeline::startTextDisplay(const std::u16string& path)
{
    // Only leaves a request for the feeder, so this call does not wait for a conversion. A run
    // that ends later reaches the display through the posted refresh.
    lookAt(path, true);
    return display_.start(path);
}

void Pipeline::requestStop()
{
    // Does not wait: the worker ends after its current round, while the feeder also tests the flag
    // between files. runningBackgroundThreads tells how many are still running.
    stopRequested_ = true;
}

int Pipeline::runningBackgroundThreads() const
{
    auto runs = [](const std::unique_ptr<platform::Thread>& thread) {
        return thread != nullptr && thread->exitStatus() == platform::kStillActive ? 1 : 0;
    };
    return runs(workerThread_) + runs(feederThread_);
}

}  // namespace lumera::pipeline
