#include "Pipeline.h"

#include "PipelineWindow.h"
#include "pathFilter.h"
#include "pipelineConstants.h"
#include "requestFile.h"

#include "DebugOutput.h"
#include "platformConstants.h"

namespace lumera::pipeline {

namespace {
// The diagnostic word of an event kind, the path it concerns and whether it is offered.
struct ChangeKind {
    std::u16string_view word;
    std::u16string platform::FileChangeRecord::*path;  // null: the event names no path
    bool offered;
};

ChangeKind kindOf(std::uint32_t eventId)
{
    using platform::FileChangeEvent;
    using Record = platform::FileChangeRecord;
    switch (static_cast<FileChangeEvent>(eventId)) {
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
      list_(services_.files, services_.window),
      queue_(services_.files, services_.dataFolder),
      worker_(services_, queue_, [this](const std::u16string& path) { list_.remove(path); }),
      display_(services_)
{
}

Pipeline::~Pipeline()
{
    requestStop();
}

bool Pipeline::offerPath(const std::u16string& path)
{
    if (isExcludedPath(path)) {
        return false;
    }
    list_.add(path);
    return true;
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
        return;
    }
    const std::u16string& path = record.*kind.path;
    debug.write(path);
    debug.write(u"\r\n");
    if (kind.offered) {
        offerPath(path);
    }
}

bool Pipeline::subscribeFileChanges(platform::ChangeNotifications* notifications,
                                    platform::FileChangeSink sink)
{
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

bool Pipeline::takeRequestFile(std::u16string& path)
{
    return pipeline::takeRequestFile(services_.files, path);
}

bool Pipeline::ensureWorkerThread()
{
    return ensureThread(workerThread_, &Pipeline::runWorkerRound);
}

bool Pipeline::ensureFeederThread()
{
    return ensureThread(feederThread_, &Pipeline::feedOnePass);
}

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
    PipelineWindow& window = services_.window;
    int count = 0;
    window.send([&] { count = window.fileListCount(); });
    for (int index = 0; index < count && !stopRequested_; ++index) {
        std::u16string path;
        window.send([&] {
            if (!window.fileListText(index, path)) {
                path.clear();
            }
        });
        if (services_.files.exists(path)) {
            queue_.queue(path);
        } else {
            list_.remove(path);
        }
        services_.clock.pause(kFeederEntryPauseMs);
    }
    services_.clock.pause(kFeederPassPauseMs);
}

bool Pipeline::startTextDisplay(const std::u16string& path)
{
    return display_.start(path);
}

void Pipeline::requestStop()
{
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
