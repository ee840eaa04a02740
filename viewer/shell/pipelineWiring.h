#pragma once
// The program's watched files: its pipeline, made over the program's services and data folder,
// seeing the Files-to-View window through the window layer.

#include "viewer/shell/programState.h"

#include <memory>

namespace lumera::pipeline {
class Pipeline;
class PipelineWindow;
}

namespace lumera::shell {

// What the pipeline sees of the program's windows: the Files-to-View window's list and text box.
std::unique_ptr<pipeline::PipelineWindow> makeShellPipelineWindow(const Program& program);

class PipelineWiring final : public WatchedFiles {
public:
    explicit PipelineWiring(Program& program);
    ~PipelineWiring() override;

    // Made on first use, once the data folder is known.
    pipeline::Pipeline& pipeline();
    // The pipeline if it has been made, else nullptr.
    pipeline::Pipeline* madePipeline() { return pipeline_.get(); }

    bool subscribeFileChanges(platform::qt::Window& mainWindow) override;
    void handleFileChange(const platform::FileChangeRecord& record) override;
    bool takeRequestFile(std::u16string& path) override;
    bool offerPath(const std::u16string& path) override;
    void ensureWorkerThread() override;
    void ensureFeederThread() override;
    void refreshFileListBox() override;
    bool removeWatchedFile(const std::u16string& path) override;
    void clearWatchedFiles() override;
    void startTextDisplay(const std::u16string& path) override;
    void stopTextDisplay() override;

private:
    Program& program_;
    std::unique_ptr<pipeline::PipelineWindow> window_;
    std::unique_ptr<pipeline::Pipeline> pipeline_;
};

}  // namespace lumera::shell
