#include "ByteStream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace flatdoc {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

}  // namespace

std::unique_ptr<ByteStream> ByteStream::open(const char* path)
{
    std::error_code error;
    // A folder opens as a file on some systems but never reads; it is not an input.
    if (std::filesystem::is_directory(path, error))
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return nullptr;
    std::int64_t size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::rewind(file);
    return std::unique_ptr<ByteStream>(new ByteStream(file, size < 0 ? 0 : size));
}

ByteStream::ByteStream(std::FILE* file, std::int64_t size)
    : file_(file), size_(size), buffer_(std::make_unique<unsigned char[]>(kReadBufferSize))
{
    // The stream buffers by itself; a second buffer in the FILE would only copy twice.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

ByteStream::~ByteStream()
{
    std::fclose(file_);
}

std::size_t ByteStream::readFromFile(std::int64_t offset, void* destination, std::size_t count)
{
    if (offset != filePosition_) {
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
            return 0;
        filePosition_ = offset;
    }
    std::size_t countRead = std::fread(destination, 1, count, file_);
    filePosition_ += static_cast<std::int64_t>(countRead);
    if (countRead < count)
        std::clearerr(file_);
    return countRead;
}

bool ByteStream::refillAt(std::int64_t offset)
{
    bufferStart_ = offset;
    bufferLength_ = readFromFile(offset, buffer_.get(), kReadBufferSize);
    return bufferLength_ > 0;
}

std::size_t ByteStream::read(void* destination, std::size_t count)
{
    auto* target = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        if (position_ >= bufferStart_ && position_ < bufferEnd) {
            auto offset = static_cast<std::size_t>(position_ - bufferStart_);
            std::size_t piece = std::min(count - done, bufferLength_ - offset);
            std::memcpy(target + done, buffer_.get() + offset, piece);
            done += piece;
            position_ += static_cast<std::int64_t>(piece);
            continue;
        }
        if (count - done >= kReadBufferSize) {
            // A large read goes straight to its destination.
            std::size_t piece = readFromFile(position_, target + done, count - done);
            done += piece;
            position_ += static_cast<std::int64_t>(piece);
            break;
        }
        if (!refillAt(position_))
            break;
    }
    return done;
}

std::size_t ByteStream::readAt(std::int64_t offset, void* destination, std::size_t count)
{
    if (!seek(offset))
        return 0;
    return read(destination, count);
}

bool ByteStream::seek(std::int64_t offset)
{
    if (offset < 0)
        return false;
    position_ = offset;
    return true;
}

}  // namespace flatdoc
