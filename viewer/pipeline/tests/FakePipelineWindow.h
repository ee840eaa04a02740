#pragma once
// The windows as the pipeline's tests see them: a list box and an edit box kept in memory, and
// a window thread of their own that runs posted and sent calls in order, as the real one does.

#include "viewer/pipeline/PipelineWindow.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumera::pipeline {

class FakePipelineWindow final : public PipelineWindow {
public:
    FakePipelineWindow();
    // Ends the window thread; calls still queued are dropped without running.
    ~FakePipelineWindow() override;

    void resetFileList() override;
    void appendToFileList(const std::u16string& path) override;
    void clearText() override;
    void appendText(const std::u16string& text) override;
    bool isWindowThread() override;
    bool post(std::function<void()> call) override;
    bool send(const std::function<void()>& call) override;
    void showMessageBox(const std::u16string& caption, const std::u16string& text) override;
    void entryStatusChanged(const std::u16string& path, const EntryStatus& status) override;

    // Runs the call on the window thread and waits; every call posted before it has run.
    void onWindowThread(const std::function<void()>& call) { send(call); }
    // The window thread ends: later posts and sends fail, queued calls are dropped.
    void closeWindowThread();

    // What a user would see; read through the window thread.
    std::vector<std::u16string> fileList();
    std::u16string text();
    // Each edit-box change in order: "clear", or the appended text.
    std::vector<std::u16string> textChanges();
    std::vector<std::u16string> messageBoxes();
    // Each status the window was told of, in order: "path: state" (and ": reason" when given).
    std::vector<std::u16string> statusChanges();
    // Called on the window thread before each appended text reaches the box.
    void setAppendHook(std::function<void(const std::u16string&)> hook);
    // Number of list-box rebuilds so far.
    int listResets();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> calls_;
    bool closed_ = false;
    std::thread thread_;

    // Touched on the window thread only.
    std::vector<std::u16string> fileList_;
    std::u16string text_;
    std::vector<std::u16string> textChanges_;
    std::vector<std::u16string> messageBoxes_;
    std::vector<std::u16string> statusChanges_;
    std::function<void(const std::u16string&)> appendHook_;
    int listResets_ = 0;
};

}  // namespace lumera::pipeline
