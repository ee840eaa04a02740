#pragma once
// Connects the shell's pipeline hooks to the program's pipeline, which runs on the program
// record's services and sees the Files-to-View window through the window layer.

namespace lumera::pipeline {
class Pipeline;
class PipelineWindow;
}

namespace lumera::shell {

// Installs the hooks of the watched-file list, the change notifications, the request file, the
// background threads and the text display. The pipeline itself is made at its first use, once
// the data folder is known.
void installPipelineHooks();

// What the pipeline sees of the windows: the Files-to-View window's list and text box.
pipeline::PipelineWindow& shellPipelineWindow();

// The program's pipeline (made on first use from program()'s services and data folder).
pipeline::Pipeline& programPipeline();

}  // namespace lumera::shell
