#pragma once
// The text display: one thread per selection streams the selected file's cache file into the
// edit box in chunks. A load that is asked to stop adds nothing more, even when it ends only
// after the next load began: each chunk is checked against its load's stop flag on the window
// thread, where the edit box is changed.

#include "viewer/pipeline/PipelineServices.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumera::pipeline {

class TextDisplay {
public:
    explicit TextDisplay(PipelineServices& services);

    // On the window thread, at each selection. True when a load for path runs (already: the
    // path that loads now, compared without regard to case, is not loaded again; or newly
    // started); false when the thread cannot be created. A running load of another path is
    // stopped first, waiting at most 30 x 100 ms for it to end.
    bool start(const std::u16string& path);
    // On the window thread, when the shown file leaves the list: a running load is stopped as
    // above, so nothing more of its text reaches the edit box.
    void stop();
    // On the window thread, when path's cache file was written anew: the shown path (compared
    // without regard to case) is loaded again from the start.
    void refresh(const std::u16string& path);

    // The thread of the load started last (for the program's own checks and the tests).
    platform::Thread* thread() const { return thread_.get(); }

    struct Load;

private:
    void stopRunningLoad();

    PipelineServices& services_;
    std::unique_ptr<platform::Thread> thread_;
    std::u16string displayedPath_;
    std::shared_ptr<Load> load_;
};

}  // namespace lumera::pipeline
