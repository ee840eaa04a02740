// Memory and time of reading a converter's standard error: a child (dd, started through the host
// launcher as the worker starts flatdoc) writes N megabytes to its standard error, once as lines
// and once as one line without a break, while this program looks at it as the worker does (every
// 10 ms). Prints the bytes written, the lines that reached the debug output, the seconds until it
// ended and the peak resident memory before and after.
// Usage: lumera-diagnostics-bench [--megabytes N]   (256 unless given)
#include "platform/DebugOutput.h"
#include "platform/Processes.h"
#include "platform/fake/TemporaryDevice.h"
#include "platform/platformConstants.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace lumera;

std::unique_ptr<platform::ProcessLauncher> launcher(const platform::TemporaryDevice& device)
{
    return platform::createHostProcessLauncher(device.root());
}

// Counts the lines it is given and keeps nothing.
class CountingOutput final : public platform::DebugOutput {
public:
    void write(std::u16string_view text) override
    {
        for (const char16_t c : text) {
            lines += c == u'\n';
        }
    }
    std::atomic<long> lines{0};
};

long peakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

std::u16string widened(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}

void run(platform::ProcessLauncher& launcher, const char* label, const std::string& input, long megabytes)
{
    CountingOutput output;
    platform::setDebugOutput(&output);
    const long before = peakResidentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    auto process = launcher.startProcess(u"\\Program Files\\dd",
                                         widened("\"if=" + input + "\" of=/dev/stderr bs=1M count=" +
                                                 std::to_string(megabytes) + " status=none"));
    if (!process) {
        std::fprintf(stderr, "dd cannot be started\n");
        std::exit(1);
    }
    while (process->exitStatus() == platform::kStillActive) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    platform::setDebugOutput(nullptr);
    std::printf("%-18s %5ld MB written, %8ld debug lines, %6.2f s, peak resident %ld kB before, %ld kB after\n",
                label, megabytes, output.lines.load(), seconds, before, peakResidentKilobytes());
}

}  // namespace

int main(int argc, char** argv)
{
    long megabytes = 256;
    for (int index = 1; index + 1 < argc; ++index) {
        if (std::strcmp(argv[index], "--megabytes") == 0) {
            megabytes = std::atol(argv[index + 1]);
        }
    }
    const platform::TemporaryDevice device;
    std::filesystem::copy_file("/bin/dd", device.host() / "Program Files" / "dd");
    run(*launcher(device), "one endless line", "/dev/zero", megabytes);
    // Diagnostic lines, generated here: as many megabytes of them.
    const std::string line = "/tmp/report.html : cannot initialize plugin\n";
    const auto file = device.host() / "My Documents" / "lines.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (long written = 0; written < megabytes * 1024 * 1024; written += static_cast<long>(line.size())) {
            out << line;
        }
    }
    run(*launcher(device), "lines", file.native(), megabytes);
    return 0;
}
