/*
 * Opens the output, decides whether to empty it, share standard output or refuse it, and later
 * closes it or takes it back. open() must have returned yes before sink() or finish() is used,
 * because the sink is created in its last step. The device and inode recorded there let discard()
 * check that the path still names the same file before removing it.
 */
#include "converter/program/outputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace flatdoc {

namespace {

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

OutputFile::~OutputFile()
{
    // Also closes the descriptor left behind by the early returns of open().
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

OutputFile::Opened OutputFile::open(const char* path, const char* inputPath)
{
    path_ = path;
    // Not emptied on opening: that waits until the file is known not to be the input.
    descriptor_ = ::open(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor_ < 0)
        return Opened::cannotOpen;
    struct stat output {};
    if (fstat(descriptor_, &output) != 0)
        return Opened::cannotOpen;
    regular_ = S_ISREG(output.st_mode);
    device_ = output.st_dev;
    inode_ = output.st_ino;
    if (regular_) {
        struct stat input {};
        if (stat(inputPath, &input) == 0 && sameFile(input, output))
            return Opened::isTheInput;
        struct stat standardOutput {};
        if (fstat(STDOUT_FILENO, &standardOutput) == 0 && sameFile(standardOutput, output)) {
            // The file is this process's standard output (/dev/stdout, or its own name): write
            // through that descriptor, after what was printed there, instead of over it.
            int shared = dup(STDOUT_FILENO);
            if (shared < 0)
                return Opened::cannotOpen;
            ::close(descriptor_);
            descriptor_ = shared;
            // If 120 bytes were already in the file, this is 120, and discard() cuts back to
            // there, sparing the earlier output.
            startOffset_ = lseek(descriptor_, 0, SEEK_CUR);
        } else if (ftruncate(descriptor_, 0) != 0) {
            return Opened::cannotOpen;
        }
    }
    sink_ = std::make_unique<FileSink>(descriptor_);
    return Opened::yes;
}

bool OutputFile::finish()
{
    // When the flush fails the descriptor stays open, so that discard() can still truncate through
    // it.
    if (!sink_->flush())
        return false;
    int descriptor = descriptor_;
    // Cleared before closing, so that neither discard() nor the destructor closes the same number
    // twice, even when close reports an error.
    descriptor_ = -1;
    if (::close(descriptor) != 0) {
        closeError_ = errno;
        return false;
    }
    return true;
}

void OutputFile::discard()
{
    // lstat does not follow a symbolic link, so a path that is a link fails the S_ISREG test: the
    // link stays and its target is truncated instead.
    struct stat named {};
    bool namedDirectly = regular_ && lstat(path_.c_str(), &named) == 0 &&
                         S_ISREG(named.st_mode) && named.st_dev == device_ &&
                         named.st_ino == inode_;
    if (namedDirectly)
        unlink(path_.c_str());
    else if (regular_ && descriptor_ >= 0 && startOffset_ >= 0)
        (void)ftruncate(descriptor_, startOffset_);
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

int OutputFile::error() const
{
    return sink_ && sink_->failed() ? sink_->error() : closeError_;
}

}  // namespace flatdoc
