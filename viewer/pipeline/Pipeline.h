#pragma once
// Lumera's pipeline: the watched-file list and its two sources (change notifications and the
// request file), the conversion queue with its worker and feeder threads, the cache names and
// the text display. One instance lives as long as the program; the shell's hooks call it.

#include "viewer/pipeline/ConversionQueue.h"
#include "viewer/pipeline/ConversionWorker.h"
#include "viewer/pipeline/EntryStates.h"
#include "viewer/pipeline/PipelineServices.h"
#include "viewer/pipeline/TextDisplay.h"
#include "viewer/pipeline/WatchedFileList.h"
#include "viewer/pipeline/requestFileReader.h"

#include "platform/ChangeNotifications.h"

#include <atomic>
#include <deque>
#include <mutex>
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
    // listed (after the oldest entry, when the list is full), the feeder is told to look at
    // it, and the result is true.
    bool offerPath(const std::u16string& path);
    bool isExcludedPath(std::u16string_view path) const;
    // One change notification, on the window thread: written to the debug output, and the
    // item offered for a rename (its new name), a create, an updated folder or item. A deleted
    // or renamed item is looked at by the feeder; a new request file is taken at once.
    void handleFileChange(const platform::FileChangeRecord& record);
    // Subscribes once per run; a refusal (or no notification source) shows the error box once
    // and is never retried. True when subscribed, now or before.
    bool subscribeFileChanges(platform::ChangeNotifications* notifications, platform::FileChangeSink sink);
    // The request file's path, when there is one; it is converted ahead of the others.
    bool takeRequestFile(std::u16string& path);

    // Start the thread when it is not running (again after it ended); true when it runs.
    bool ensureWorkerThread();
    bool ensureFeederThread();

    // The selected file is shown, and converted ahead of the others when it needs it.
    bool startTextDisplay(const std::u16string& path);

    WatchedFileList& list() { return list_; }
    EntryStates& states() { return states_; }
    ConversionQueue& queue() { return queue_; }
    ConversionWorker& worker() { return worker_; }
    TextDisplay& display() { return display_; }

    // One round of the feeder: the files it was told of, then the next few listed entries;
    // each one that needs a run is queued (those the user asked for first), each vanished one
    // taken off the list; then a short pause.
    void feedOnePass();
    void runWorkerRound();

    // Asks the worker and the feeder to end after their current round (the program itself
    // never does: it ends with the process); how many of the two still run.
    void requestStop();
    int runningBackgroundThreads() const;

private:
    struct Check {
        std::u16string path;
        bool first = false;   // asked for by the user: queued first, listed or not
        bool listed = false;  // taken from the list itself
    };
    void lookAt(std::u16string path, bool first);
    void check(const Check& check);
    void removeLeftoverParts();
    bool needsConversion(const std::u16string& path);

    bool ensureThread(std::unique_ptr<platform::Thread>& thread, void (Pipeline::*round)());

    PipelineServices services_;
    EntryStates states_;
    WatchedFileList list_;
    ConversionQueue queue_;
    ConversionWorker worker_;
    TextDisplay display_;
    std::unique_ptr<platform::Thread> workerThread_;
    std::unique_ptr<platform::Thread> feederThread_;
    std::mutex checksLock_;  // a leaf lock
    std::deque<Check> checks_;
    int sweepIndex_ = 0;  // the feeder's own
    std::atomic<bool> stopRequested_{false};
    RequestFileState requestFile_;  // the window thread's
    bool subscriptionAttempted_ = false;
    bool subscribed_ = false;
};

}  // namespace lumera::pipeline
