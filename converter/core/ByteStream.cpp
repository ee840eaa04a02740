#include "ByteStream.h"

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
    : file_(file), size_(size), buffer_(std::make_unique<char[]>(kReadBufferSize))
{
    // Readers ask for small blocks; a larger buffer serves many of them per system call.
    std::setvbuf(file_, buffer_.get(), _IOFBF, kReadBufferSize);
}

ByteStream::~ByteStream()
{
    std::fclose(file_);
}

std::size_t ByteStream::read(void* destination, std::size_t count)
{
    if (count == 0)
        return 0;
    return std::fread(destination, 1, count, file_);
}

std::size_t ByteStream::readAt(std::int64_t offset, void* destination, std::size_t count)
{
    if (!seek(offset))
        return 0;
    return read(destination, count);
}

bool ByteStream::seek(std::int64_t offset)
{
    return offset >= 0 && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
}

std::int64_t ByteStream::tell() const
{
    return std::ftell(file_);
}

}  // namespace flatdoc
