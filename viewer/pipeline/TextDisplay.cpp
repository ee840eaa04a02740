#include "viewer/pipeline/TextDisplay.h"

#include "viewer/pipeline/PipelineWindow.h"
#include "viewer/pipeline/cacheNames.h"
#include "viewer/pipeline/pipelineConstants.h"

#include "platform/AnsiCharacters.h"
#include "platform/TextCase.h"
#include "platform/TextConversion.h"
#include "platform/platformConstants.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace lumera::pipeline {

// One load's stop flag and its hand-over to the window thread. The load thread waits until the
// window thread has taken its chunk or the load is stopped, so it never runs far ahead of the
// edit box, and a stop request frees it at once.
struct TextDisplay::Load {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
    int chunksOnTheirWay = 0;

    bool isStopped()
    {
        const std::lock_guard lock(mutex);
        return stopped;
    }

    void stop()
    {
        {
            const std::lock_guard lock(mutex);
            stopped = true;
        }
        changed.notify_all();
    }
};

namespace {
using Load = TextDisplay::Load;

// Counts a chunk as arrived when the call that carries it is destroyed, whether it ran or was
// dropped because the window thread is gone.
class ChunkTicket {
public:
    explicit ChunkTicket(std::shared_ptr<Load> load) : load_(std::move(load)) {}
    ChunkTicket(const ChunkTicket&) = delete;
    ChunkTicket& operator=(const ChunkTicket&) = delete;
    ~ChunkTicket()
    {
        {
            const std::lock_guard lock(load_->mutex);
            --load_->chunksOnTheirWay;
        }
        load_->changed.notify_all();
    }

private:
    std::shared_ptr<Load> load_;
};

// Runs change on the window thread unless the load is stopped by then; waits until it ran,
// was dropped, or the load was stopped. False once the load is stopped.
bool deliver(PipelineWindow& window, const std::shared_ptr<Load>& load, std::function<void()> change)
{
    std::unique_lock lock(load->mutex);
    if (load->stopped) {
        return false;
    }
    ++load->chunksOnTheirWay;
    lock.unlock();
    auto ticket = std::make_shared<ChunkTicket>(load);
    window.post([load, ticket, change = std::move(change)] {
        if (!load->isStopped()) {
            change();
        }
    });
    ticket.reset();
    lock.lock();
    load->changed.wait(lock, [&] { return load->stopped || load->chunksOnTheirWay == 0; });
    return !load->stopped;
}

std::uint32_t loadText(PipelineServices& services, const std::shared_ptr<Load>& load,
                       const std::u16string& path)
{
    PipelineWindow& window = services.window;
    if (!deliver(window, load, [&window] { window.clearText(); })) {
        return 0;
    }
    const std::u16string cachePath = cacheFilePath(services.dataFolder, path);
    std::unique_ptr<platform::File> file =
        services.files.openFile(cachePath, platform::FileAccess::read, platform::FileSharing::none,
                                platform::FileDisposition::openExisting);
    if (file == nullptr) {
        return 0;
    }
    // Bytes of a character that the last chunk began and did not finish wait for the next one.
    std::string carried;
    std::vector<std::byte> chunk(kDisplayChunkBytes);
    while (!load->isStopped()) {
        const std::optional<std::size_t> read = file->read(chunk);
        if (!read || *read == 0) {
            break;
        }
        carried.append(reinterpret_cast<const char*>(chunk.data()), *read);
        const std::size_t unfinished = platform::unfinishedCharacterBytes(carried);
        std::u16string text = platform::ansiToWide(std::string_view(carried).substr(0, carried.size() - unfinished));
        carried.erase(0, carried.size() - unfinished);
        if (!text.empty() &&
            !deliver(window, load, [&window, text = std::move(text)] { window.appendText(text); })) {
            break;
        }
    }
    if (!carried.empty()) {
        std::u16string text = platform::ansiToWide(carried);
        deliver(window, load, [&window, text = std::move(text)] { window.appendText(text); });
    }
    return 1;
}
}  // namespace

TextDisplay::TextDisplay(PipelineServices& services) : services_(services) {}

bool TextDisplay::start(const std::u16string& path)
{
    if (thread_ != nullptr && thread_->exitStatus() == platform::kStillActive) {
        if (platform::equalIgnoringCase(path, displayedPath_)) {
            return true;
        }
        stopRunningLoad();
    }
    thread_.reset();
    displayedPath_ = path;
    load_ = std::make_shared<Load>();
    thread_ = services_.threads.startThread(
        [&services = services_, load = load_, path] { return loadText(services, load, path); });
    if (thread_ == nullptr) {
        return false;
    }
    thread_->setPriority(platform::ThreadPriority::normal);
    return true;
}

void TextDisplay::stop()
{
    if (thread_ != nullptr && thread_->exitStatus() == platform::kStillActive) {
        stopRunningLoad();
    }
    displayedPath_.clear();
}

void TextDisplay::refresh(const std::u16string& path)
{
    if (displayedPath_.empty() || !platform::equalIgnoringCase(path, displayedPath_)) {
        return;
    }
    if (thread_ != nullptr && thread_->exitStatus() == platform::kStillActive) {
        stopRunningLoad();
    }
    thread_.reset();
    start(std::u16string(displayedPath_));
}

void TextDisplay::stopRunningLoad()
{
    load_->stop();
    for (int check = 0; check < kDisplayStopChecks; ++check) {
        if (thread_->exitStatus() != platform::kStillActive) {
            return;
        }
        services_.clock.pause(kDisplayStopPauseMs);
    }
}

}  // namespace lumera::pipeline
