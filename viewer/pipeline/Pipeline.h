#pragma once
// Lumera's pipeline: the watched-file list and its two sources (change notifications and the
// request file), the conversion queue with its worker and feeder threads, the cache names and
// the text display. One instance lives as long as the program; the shell's hooks call it.

#include "ConversionQueue.h"
#include "ConversionWorker.h"
#include "PipelineServices.h"
#include "TextDisplay.h"
#include "WatchedFileList.h"

#include "ChangeNotifications.h"

#include <atomic>
#include <memory>
#include <string>

namespace lumera::pipeline {

class Pipeline {
public:
    explicit Pipeline(PipelineServices services);
    // Stops the background threads first (see requestStop); they must have ended, or be
    // unable to run again, before the services go.
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // The one entry point of both sources: false for an excluded path; otherwise the path is
    // listed (unless the list is full) and the result is true.
    bool offerPath(const std::u16string& path);
    bool isExcludedPath(std::u16string_view path) const;
    // One change notification, on the window thread: written to the debug output, and the
    // item offered for a rename (its new name), a create, an updated folder or item.
    void handleFileChange(const platform::FileChangeRecord& record);
    // Subscribes once per run; a refusal (or no notification source) shows the error box once
    // and is never retried. True when subscribed, now or before.
    bool subscribeFileChanges(platform::ChangeNotifications* notifications, platform::FileChangeSink sink);
    bool takeRequestFile(std::u16string& path);

    // Start the thread when it is not running (again after it ended); true when it runs.
    bool ensureWorkerThread();
    bool ensureFeederThread();

    bool startTextDisplay(const std::u16string& path);

    WatchedFileList& list() { return list_; }
    ConversionQueue& queue() { return queue_; }
    ConversionWorker& worker() { return worker_; }
    TextDisplay& display() { return display_; }

    // One pass of the feeder over the entries that the list box shows: each existing file is
    // queued, each vanished one taken off the list; a pause after each entry and each pass.
    void feedOnePass();
    void runWorkerRound();

    // Asks the worker and the feeder to end after their current round (the program itself
    // never does: it ends with the process); how many of the two still run.
    void requestStop();
    int runningBackgroundThreads() const;

private:
    bool ensureThread(std::unique_ptr<platform::Thread>& thread, void (Pipeline::*round)());

    PipelineServices services_;
    WatchedFileList list_;
    ConversionQueue queue_;
    ConversionWorker worker_;
    TextDisplay display_;
    std::unique_ptr<platform::Thread> workerThread_;
    std::unique_ptr<platform::Thread> feederThread_;
    std::atomic<bool> stopRequested_{false};
    bool subscriptionAttempted_ = false;
    bool subscribed_ = false;
};

}  // namespace lumera::pipeline
