#pragma once
// Where converted text goes: a file (through its descriptor) or memory (the fuzz targets).
//
// A sink stops at its first failure: every later write and flush fails at once, so a converter
// that checks after each piece stops there and loses nothing silently.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace flatdoc {

class TextSink {
public:
    virtual ~TextSink() = default;
    // Appends `bytes` (buffered); false once writing has failed.
    virtual bool write(std::string_view bytes) = 0;
    // Hands the buffered bytes on; false once writing has failed.
    virtual bool flush() = 0;
    virtual bool failed() const = 0;
};

// Writes to an open descriptor, which it does not close. Bytes are buffered up to a size and
// written by flush, or when the buffer is full.
class FileSink : public TextSink {
public:
    explicit FileSink(int descriptor);
    ~FileSink() override = default;

    bool write(std::string_view bytes) override;
    bool flush() override;
    bool failed() const override { return error_ != 0; }
    // The errno value of the failure, 0 while none.
    int error() const { return error_; }

private:
    bool writeAll(const char* bytes, std::size_t count);

    int descriptor_;
    std::unique_ptr<char[]> buffer_;
    std::size_t length_ = 0;
    int error_ = 0;
};

// Collects the text in memory.
class MemorySink : public TextSink {
public:
    bool write(std::string_view bytes) override
    {
        text_.append(bytes);
        return true;
    }
    bool flush() override { return true; }
    bool failed() const override { return false; }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

}  // namespace flatdoc
