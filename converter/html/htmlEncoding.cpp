#include "converter/html/htmlEncoding.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <unicode/ucnv.h>

#include "converter/document/utf8Text.h"
#include "unicode/asciiCase.h"
#include "converter/document/byteWindow.h"
#include "converter/html/htmlScanner.h"

namespace flatdoc::html {

namespace {

constexpr std::string_view kMetaOpen = "<meta";
constexpr std::string_view kCharsetName = "charset";
constexpr std::string_view kBodyOpen = "<body";
// The most bytes of a charset's name that are read.
constexpr std::size_t kLongestCharset = 40;

bool isSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// What a label names as browsers read it: Latin-1 and ASCII labels mean Windows-1252, and a
// UTF-16 label in a page that could be read as ASCII means UTF-8.
std::string browserEncodingOf(const std::string& label)
{
    if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii" ||
        label == "iso8859-1" || label == "l1" || label == "x-user-defined")
        return "windows-1252";
    if (label.rfind("utf-16", 0) == 0)
        return "utf-8";
    return label;
}

bool canConvertFrom(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    ucnv_close(converter);
    return U_SUCCESS(status);
}

// Whether the encoding reads the bytes of markup as ASCII: the page had to be read as ASCII to
// find its <meta>, so one that does not (UTF-16 and UTF-32 by another name, EBCDIC, UTF-7) is
// no answer, as in browsers, which take UTF-16 only from a byte-order mark.
bool readsMarkupAsAscii(const std::string& name)
{
    static constexpr char kMarkup[] =
        "\t\n\r !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
        "abcdefghijklmnopqrstuvwxyz{|}~<meta charset=x>Hello world</p>";
    constexpr int kLength = sizeof kMarkup - 1;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    UChar decoded[2 * kLength];
    int32_t length = ucnv_toUChars(converter, decoded, 2 * kLength, kMarkup, kLength, &status);
    ucnv_close(converter);
    if (U_FAILURE(status) || length != kLength)
        return false;
    return std::equal(decoded, decoded + kLength, kMarkup,
                      [](UChar unit, char byte) { return unit == static_cast<UChar>(byte); });
}

// Hands the input's bytes from `offset` to `use` piece by piece, while it returns true.
template <typename Use>
void readInPieces(ByteStream& input, std::int64_t offset, std::size_t pieceSize, Use use)
{
    InputBytes bytes(input, offset);
    auto piece = std::make_unique_for_overwrite<char[]>(pieceSize);
    while (std::size_t count = bytes.read(piece.get(), pieceSize))
        if (!use(std::string_view(piece.get(), count)))
            return;
}

std::string metaCharsetWithin(ByteStream& input, std::size_t limit, std::size_t pieceSize)
{
    MetaCharsetFinder finder(limit);
    readInPieces(input, 0, pieceSize, [&finder](std::string_view piece) {
        finder.feed(piece);
        return !finder.isDone();
    });
    return finder.charset();
}

// Where the page's body begins (no limit when there is no "<body"): a later <meta> is looked
// for only in the head before it.
std::size_t headLength(ByteStream& input, std::size_t pieceSize)
{
    std::size_t head = std::numeric_limits<std::size_t>::max();
    std::size_t offset = 0;  // of the piece
    std::size_t matched = 0;
    readInPieces(input, 0, pieceSize, [&](std::string_view piece) {
        for (std::size_t at = 0; at < piece.size(); ++at) {
            if (matched == 0) {
                const void* next = std::memchr(piece.data() + at, '<', piece.size() - at);
                if (!next)
                    break;
                at = static_cast<std::size_t>(static_cast<const char*>(next) - piece.data());
            }
            if (piece[at] == '<') {
                matched = 1;
            } else if (!matchesByte(piece[at], kBodyOpen[matched])) {
                matched = 0;
            } else if (++matched == kBodyOpen.size()) {
                head = offset + at + 1 - kBodyOpen.size();
                return false;
            }
        }
        offset += piece.size();
        return true;
    });
    return head;
}

// Whether the input's bytes from `start` are valid UTF-8. Each piece is checked up to its last
// byte that is not a continuation byte, which a valid sequence never straddles; the bytes from
// there wait for the next piece.
bool isValidUtf8From(ByteStream& input, std::int64_t start, std::size_t pieceSize)
{
    InputBytes bytes(input, start);
    auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kMostUtf8Bytes + pieceSize);
    std::size_t carried = 0;
    for (;;) {
        std::size_t count = bytes.read(reinterpret_cast<char*>(buffer.get()) + carried, pieceSize);
        std::size_t length = carried + count;
        if (count == 0)
            return isValidUtf8(buffer.get(), length);
        std::size_t cut = length;
        while (cut > 0 && length - cut < kMostUtf8Bytes)
            if ((buffer[--cut] & 0xC0) != 0x80)
                break;
        if (!isValidUtf8(buffer.get(), cut))
            return false;
        carried = length - cut;
        std::memmove(buffer.get(), buffer.get() + cut, carried);
    }
}

}  // namespace

void MetaCharsetFinder::feed(std::string_view bytes)
{
    bytes = bytes.substr(0, std::min(bytes.size(), left_));
    left_ -= bytes.size();
    for (char byte : bytes) {
        if (stage_ == Stage::found)
            return;
        take(byte);
    }
}

std::string MetaCharsetFinder::charset() const
{
    // A name cut off by the limit is no name ("windows-12" is not "windows-1251"): the search
    // reads on.
    return stage_ == Stage::found ? value_ : std::string();
}

void MetaCharsetFinder::take(char byte)
{
    switch (stage_) {
    case Stage::text:
        takeInText(byte);
        break;
    case Stage::tag:
        takeInTag(byte);
        break;
    case Stage::beforeEquals:
        // "charset", blanks, then "="; anything else and the search goes on from that byte.
        if (byte == '=')
            stage_ = Stage::afterEquals;
        else if (!isSpace(byte)) {
            stage_ = Stage::tag;
            takeInTag(byte);
        }
        break;
    case Stage::afterEquals:
        if (isSpace(byte))
            break;
        stage_ = Stage::value;
        if (byte != '"' && byte != '\'')  // one quote may open the value
            takeInValue(byte);
        break;
    case Stage::value:
        takeInValue(byte);
        break;
    case Stage::found:
        break;
    }
}

void MetaCharsetFinder::takeInText(char byte)
{
    // "<meta" opens a tag when a blank or "/" follows it.
    if (matched_ == kMetaOpen.size()) {
        if (isSpace(byte) || byte == '/') {
            stage_ = Stage::tag;
            matched_ = 0;
            return;
        }
        matched_ = 0;
    }
    if (matched_ > 0 && matchesByte(byte, kMetaOpen[matched_]))
        ++matched_;
    else
        matched_ = byte == '<' ? 1 : 0;
}

void MetaCharsetFinder::takeInTag(char byte)
{
    if (byte == '>') {
        stage_ = Stage::text;
        matched_ = 0;
        return;
    }
    if (matchesByte(byte, kCharsetName[matched_]))
        ++matched_;
    else
        matched_ = matchesByte(byte, kCharsetName[0]) ? 1 : 0;
    if (matched_ == kCharsetName.size()) {
        stage_ = Stage::beforeEquals;
        matched_ = 0;
    }
}

void MetaCharsetFinder::takeInValue(char byte)
{
    if (isSpace(byte) || byte == '"' || byte == '\'' || byte == ';' || byte == '>' ||
        byte == '/') {
        if (!value_.empty()) {
            stage_ = Stage::found;
            return;
        }
        stage_ = Stage::tag;  // an empty value: the search goes on, and ">" ends the tag
        takeInTag(byte);
        return;
    }
    value_.push_back(unicode::asciiLower(byte));
    if (value_.size() > kLongestCharset) {
        // Longer than any name: no name, and the search goes on in the tag.
        value_.clear();
        stage_ = Stage::tag;
    }
}

std::string findMetaCharset(std::string_view page, std::size_t limit)
{
    MetaCharsetFinder finder(limit);
    finder.feed(page);
    return finder.charset();
}

PageEncoding findPageEncoding(ByteStream& input, std::size_t pieceSize)
{
    char mark[3] = {};
    std::string_view start(mark, InputBytes(input, 0).read(mark, sizeof mark));
    PageEncoding page;
    std::string encoding;
    if (start.starts_with("\xEF\xBB\xBF")) {
        page.start = 3;
        encoding = "utf-8";  // whatever a <meta> says
    } else if (start.starts_with("\xFF\xFE") && canConvertFrom("UTF-16LE")) {
        return {2, "UTF-16LE"};
    } else if (start.starts_with("\xFE\xFF") && canConvertFrom("UTF-16BE")) {
        return {2, "UTF-16BE"};
    } else {
        std::string label = metaCharsetWithin(input, kMetaPrescanLength, pieceSize);
        if (label.empty())
            label = metaCharsetWithin(input, headLength(input, pieceSize), pieceSize);
        if (!label.empty())
            encoding = browserEncodingOf(label);
        if (!encoding.empty() && encoding != "utf-8" && !readsMarkupAsAscii(encoding))
            encoding.clear();
    }
    if (!encoding.empty() && encoding != "utf-8" && canConvertFrom(encoding))
        return {page.start, encoding};
    if (isValidUtf8From(input, page.start, pieceSize))
        return page;
    // Declared UTF-8 but broken: the broken bytes become U+FFFD, as in browsers.
    if (encoding == "utf-8" && canConvertFrom("UTF-8"))
        return {page.start, "UTF-8"};
    if (canConvertFrom("windows-1252"))
        return {page.start, "windows-1252"};
    return page;
}

}  // namespace flatdoc::html
