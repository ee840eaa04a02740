#include "htmlDecoding.h"

#include <unicode/ucnv.h>

#include "htmlEncoding.h"

namespace flatdoc::html {

namespace {

class ConvertedInput : public PageSource {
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

}  // namespace

std::unique_ptr<PageSource> openPageText(ByteStream& input, std::size_t pieceSize)
{
    PageEncoding encoding = findPageEncoding(input, pieceSize);
    if (encoding.converter.empty())
        return std::make_unique<InputBytes>(input, encoding.start);
    return std::make_unique<ConvertedInput>(input, encoding, pieceSize);
}

}  // namespace flatdoc::html
