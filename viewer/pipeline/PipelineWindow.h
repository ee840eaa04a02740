#pragma once
// What the pipeline needs of the windows: the Files-to-View window's list box and edit box, the
// window thread, and the message box. The list-box and edit-box calls are made on the window
// thread only; the pipeline's own threads reach them through post() and send().

#include <functional>
#include <string>

#include "viewer/pipeline/EntryStatus.h"

namespace lumera::pipeline {

class PipelineWindow {
public:
    virtual ~PipelineWindow() = default;

    // The list box that mirrors the watched-file list, one row a path; the pipeline only writes
    // it (its own list is what it reads). A missing window shows nothing.
    virtual void resetFileList() = 0;
    virtual void appendToFileList(const std::u16string& path) = 0;

    // The edit box of the text display: lift its text limit and empty it; add text at its end
    // (the view stays where the reader is, at the top for a new text).
    virtual void clearText() = 0;
    virtual void appendText(const std::u16string& text) = 0;

    virtual bool isWindowThread() = 0;
    // Queues a call for the window thread; false when the window thread is gone (the call is
    // then dropped without running).
    virtual bool post(std::function<void()> call) = 0;
    // Runs a call on the window thread and waits for it (at once on the window thread); false
    // when the window thread is gone and the call did not run.
    virtual bool send(const std::function<void()>& call) = 0;

    // A modal message box with no owner and an OK button.
    virtual void showMessageBox(const std::u16string& caption, const std::u16string& text) = 0;

    // A listed file's place in the pipeline changed; called on the window thread, and for
    // every row after a refill. The window shows it beside the entry and, for the shown file,
    // in the text box.
    virtual void entryStatusChanged(const std::u16string& path, const EntryStatus& status)
    {
        (void)path;
        (void)status;
    }
};

}  // namespace lumera::pipeline
