#include "converter/html/htmlDecoding.h"

#include <algorithm>

#include <unicode/ucnv.h>

#include "converter/html/htmlEncoding.h"

namespace flatdoc::html {

namespace {

class ConvertedInput : public ByteSource {
public:
    ConvertedInput(ByteStream& input, const PageEncoding& encoding, std::size_t pieceSize)
        : bytes_(input, encoding.start),
          piece_(std::make_unique_for_overwrite<char[]>(pieceSize)),
          pieceSize_(pieceSize)
    {
        UErrorCode status = U_ZERO_ERROR;
        source_ = ucnv_open(encoding.converter.c_str(), &status);
        utf8_ = ucnv_open("UTF-8", &status);
        finished_ = U_FAILURE(status);
    }

    ~ConvertedInput() override
    {
        ucnv_close(utf8_);
        ucnv_close(source_);
    }

    ConvertedInput(const ConvertedInput&) = delete;
    ConvertedInput& operator=(const ConvertedInput&) = delete;

    std::size_t read(char* destination, std::size_t count) override
    {
        char* out = destination;
        while (out < destination + count && !finished_) {
            if (next_ == pieceEnd_ && !inputEnded_) {
                std::size_t got = bytes_.read(piece_.get(), pieceSize_);
                next_ = piece_.get();
                pieceEnd_ = next_ + got;
                inputEnded_ = got == 0;
            }
            // Bytes the encoding does not map become U+FFFD, as in browsers. The pivot keeps
            // what one call leaves for the next.
            UErrorCode status = U_ZERO_ERROR;
            ucnv_convertEx(utf8_, source_, &out, destination + count, &next_, pieceEnd_, pivot_,
                           &pivotSource_, &pivotTarget_, pivot_ + kPivotSize, firstCall_,
                           inputEnded_, &status);
            firstCall_ = false;
            if (status == U_BUFFER_OVERFLOW_ERROR)
                break;
            if (U_FAILURE(status) || inputEnded_)
                finished_ = true;
        }
        return static_cast<std::size_t>(out - destination);
    }

private:
    static constexpr std::size_t kPivotSize = 1024;

    InputBytes bytes_;
    std::unique_ptr<char[]> piece_;
    std::size_t pieceSize_;
    const char* next_ = nullptr;
    const char* pieceEnd_ = nullptr;
    UConverter* source_ = nullptr;
    UConverter* utf8_ = nullptr;
    UChar pivot_[kPivotSize];
    UChar* pivotSource_ = pivot_;
    UChar* pivotTarget_ = pivot_;
    bool firstCall_ = true;
    bool inputEnded_ = false;
    bool finished_ = false;
};

std::unique_ptr<ByteSource> openFrom(ByteStream& input, const PageEncoding& encoding,
                                     std::size_t pieceSize)
{
    if (encoding.converter.empty())
        return std::make_unique<InputBytes>(input, encoding.start);
    return std::make_unique<ConvertedInput>(input, encoding, pieceSize);
}

// Tabs, line breaks and printable ASCII: every encoding a page can have reads them as
// themselves (a <meta> can name no other, and a byte-order mark is none of them), and none of
// them changes the state of a stateful one.
bool readsAsItselfInEveryEncoding(char byte)
{
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
}

// Until the first byte that encodings may read differently, the page's bytes are its text
// whatever its encoding: they are handed on as they are, and the page is read through for its
// encoding only when such a byte comes. So the text of a long page of ASCII (a script of a
// gigabyte) reaches the output as the scan goes, not after a pass over the whole file.
class UndecidedInput : public ByteSource {
public:
    UndecidedInput(ByteStream& input, std::size_t pieceSize)
        : input_(input), bytes_(input, 0), pieceSize_(pieceSize)
    {
    }

    std::size_t read(char* destination, std::size_t count) override
    {
        if (decided_)
            return decided_->read(destination, count);
        std::size_t got = bytes_.read(destination, count);
        std::size_t plain = 0;
        while (plain < got && readsAsItselfInEveryEncoding(destination[plain]))
            ++plain;
        offset_ += static_cast<std::int64_t>(plain);
        if (plain == got)
            return got;
        // Read through from the start; a byte-order mark is not plain, so it comes first.
        PageEncoding encoding = findPageEncoding(input_, pieceSize_);
        encoding.start = std::max(encoding.start, offset_);
        decided_ = openFrom(input_, encoding, pieceSize_);
        return plain > 0 ? plain : decided_->read(destination, count);
    }

private:
    ByteStream& input_;
    InputBytes bytes_;
    std::size_t pieceSize_;
    std::int64_t offset_ = 0;  // of the first byte not handed on
    std::unique_ptr<ByteSource> decided_;
};

}  // namespace

std::unique_ptr<ByteSource> openPageText(ByteStream& input, std::size_t pieceSize)
{
    return std::make_unique<UndecidedInput>(input, pieceSize);
}

}  // namespace flatdoc::html
