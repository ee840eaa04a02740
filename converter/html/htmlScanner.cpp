#include "converter/html/htmlScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "converter/document/utf8Text.h"
#include "converter/html/htmlReferences.h"
#include "converter/html/htmlTables.h"

namespace flatdoc::html {

void HtmlConverterState::emitByte(char byte)
{
    output.push_back(byte);
    if (byte == '\n' && quoteIndent)
        output.push_back('\t');
}

void HtmlConverterState::emitString(std::string_view bytes)
{
    if (!quoteIndent) {
        output.append(bytes);
        return;
    }
    for (char byte : bytes)
        emitByte(byte);
}

int HtmlConverterState::lastEmitted() const
{
    return output.empty() ? lastHandedOn_ : static_cast<unsigned char>(output.back());
}

bool HtmlConverterState::handOn()
{
    if (!sink)
        return true;
    if (!output.empty())
        lastHandedOn_ = static_cast<unsigned char>(output.back());
    bool written = sink->write(output);
    output.clear();
    return written;
}

bool HtmlConverterState::handOnIfDue()
{
    if (!sink || !schedule || !schedule->isDue())
        return true;
    return handOn() && schedule->afterWrite(*sink);
}

namespace {

bool isAsciiLetter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

// The index of the first marked byte (all ones) of a word read from memory.
int firstMarkedByte(std::uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(word) / 8;
    else
        return std::countl_zero(word) / 8;
}

// The bytes that end a run, as a table.
template <char... Ends>
constexpr std::array<bool, 256> kIsRunEnd = [] {
    std::array<bool, 256> set{};
    for (char byte : {Ends...})
        set[static_cast<unsigned char>(byte)] = true;
    return set;
}();

// The end of the run that begins at `from`: the first byte from there on that is one of `Ends`,
// or `limit`. Sixteen bytes are compared at once, in the compiler's vector type: the bulk of a
// page is plain text.
template <char... Ends>
std::size_t findRunEnd(const char* bytes, std::size_t from, std::size_t limit)
{
    // The byte at `from` often ends a run itself (a line break after a tag): it is told at once.
    if (from < limit && kIsRunEnd<Ends...>[static_cast<unsigned char>(bytes[from])])
        return from;
    using Block = char __attribute__((vector_size(16)));
    for (; from + sizeof(Block) <= limit; from += sizeof(Block)) {
        Block block;
        std::memcpy(&block, bytes + from, sizeof block);
        Block hits = ((block == Ends) | ...);
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, &hits, 8);
        std::memcpy(&high, reinterpret_cast<const char*>(&hits) + 8, 8);
        if ((low | high) != 0)
            return from + (low != 0 ? firstMarkedByte(low) : 8 + firstMarkedByte(high));
    }
    while (from < limit && ((bytes[from] != Ends) && ...))
        ++from;
    return from;
}

// Bytes that a step normally looks at past its position (the longest is a title): the window
// slides on before fewer than these are left, so that they are read ahead in one piece.
constexpr std::size_t kStepLookahead = 512;

// Blanks after a line break are dropped when a tag follows them, kept otherwise, and their run
// has no bound: past the window it is held as counts of equal blanks, so that the window need not
// grow. A run that changes between space and TAB more often than this is kept as text whatever
// follows it, so that what it holds stays small too.
constexpr std::size_t kMostBlankChanges = 65536;

struct BlankRun {
    char blank;
    std::uint64_t count;
};

class Scan {
public:
    Scan(HtmlConverterState& state, ByteWindow& window) : state_(state), window_(window) {}

    void run()
    {
        for (;;) {
            if (needsToSlide() && !slideAndHandOn())
                return;
            if (!window_.has(position_))
                return;
            step();
            if (stopped_ || (state_.output.size() >= kHtmlOutputPiece && !handOn()))
                return;
        }
    }

private:
    std::string_view held() const { return {window_.bytes(), window_.length()}; }

    // The byte at `position`, read into the window when need be; 0 past the end of the page.
    char byteAt(std::size_t position)
    {
        return window_.has(position) ? window_.bytes()[position] : 0;
    }

    bool matches(std::size_t position, std::string_view pattern)
    {
        window_.has(position + pattern.size() - 1);
        return matchesAt(held(), position, pattern);
    }

    bool needsToSlide() const
    {
        return window_.length() - position_ < kStepLookahead && !window_.atEnd();
    }

    // The bytes before the position are done with. Only between steps, or where the step holds
    // no other place in the window.
    void slideWindow()
    {
        window_.dropBefore(position_);
        position_ = 0;
    }

    // The window slides after every hundred kilobytes or so of the page, whatever the scan is
    // passing over: often enough to look at the clock there, and seldom enough for it to cost
    // nothing. False (and the scan stops) once the sink has failed.
    bool slideAndHandOn()
    {
        slideWindow();
        stopped_ = stopped_ || !state_.handOnIfDue();
        return !stopped_;
    }

    bool handOn()
    {
        stopped_ = stopped_ || !state_.handOn();
        return !stopped_;
    }

    // The piece [position, end) is used up: the scan goes on after it.
    void continueAt(std::size_t end)
    {
        previous_ = window_.bytes()[end - 1];
        position_ = end;
    }

    void consumeOne() { continueAt(position_ + 1); }

    // Where the run from the position ends (the position itself when its byte ends runs): at the
    // first byte that some check of the scan looks at in the scan's state. Every pattern that
    // begins with "<" matches in 0x1C as well, and "-->" in CR, by the matching rule. Inside a
    // tag, line breaks and blanks are dropped like the rest of it whatever follows them, so only
    // the tag's end and the patterns that may begin in it end a run there.
    std::size_t runEnd() const
    {
        const char* bytes = window_.bytes();
        std::size_t from = position_;
        std::size_t limit = window_.length();
        if (inTag_)
            return inComment_ ? findRunEnd<'<', '\x1C', '>', '-', '\r'>(bytes, from, limit)
                              : findRunEnd<'<', '\x1C', '>'>(bytes, from, limit);
        return inComment_ ? findRunEnd<'\n', '\r', '<', '\x1C', '&', '-'>(bytes, from, limit)
                          : findRunEnd<'\n', '\r', '<', '\x1C', '&'>(bytes, from, limit);
    }

    bool lastEmittedSeparatesWords() const
    {
        int last = state_.lastEmitted();
        return last < 0 || last == ' ' || last == '\t' || last == '\n';
    }

    void step();
    bool passRun(std::size_t end);
    void passLineFeed();
    bool skipBlanksBeforeTag();
    void passBlanksBeyondWindow();
    void keepHeldBlanks();
    bool handleMarkup();
    bool handleTitle();
    std::size_t matchTagName(std::string_view name);
    bool handleEmittingTag(bool closing, unsigned char letter);
    void noteModeTag(bool closing, unsigned char letter);
    void noteTableCell();
    bool handleSkippedBlock();
    void dropThrough(std::string_view closing);
    void dropComment();
    void dropRestOfPage();
    bool handleTagOpening();
    bool handleEntity();
    std::size_t characterLengthAt(std::size_t position);

    HtmlConverterState& state_;
    ByteWindow& window_;
    std::size_t position_ = 0;
    char previous_ = 0;
    bool preformatted_ = false;
    bool inTag_ = false;
    bool inComment_ = false;
    bool cellInRow_ = false;  // a cell of the row has begun: the next one is parted by a tab
    bool stopped_ = false;  // the sink has failed
    std::string decoded_;  // a character reference's characters
    std::vector<BlankRun> heldBlanks_;  // a run of blanks after a line break, past the window
};

void Scan::step()
{
    char byte = window_.bytes()[position_];
    // Inside a tag the blanks after a line break are dropped whether a tag follows them or not.
    if (inTag_ || !(previous_ == '\n' && isBlank(byte))) {
        if (std::size_t end = runEnd(); end > position_) {
            // The byte that ended the run is looked at in the same step, unless the window is to
            // slide first.
            if (!passRun(end) || needsToSlide())
                return;
            byte = window_.bytes()[position_];
        }
    }
    switch (byte) {
    case '\n':
        if (!preformatted_) {
            passLineFeed();
            return;
        }
        break;
    case ' ':
    case '\t':
        if (skipBlanksBeforeTag())
            return;
        break;
    case '<':
    case '\x1C':
        if (handleMarkup())
            return;
        break;
    default:
        break;
    }
    if (inComment_ && matches(position_, kCommentClose)) {
        state_.emitByte('\n');
        inComment_ = false;
        continueAt(position_ + kCommentClose.size());
        return;
    }
    if (byte == '>' && inTag_) {
        inTag_ = false;
        consumeOne();
        return;
    }
    if (inTag_) {
        consumeOne();
        return;
    }
    if (byte == '&' && handleEntity())
        return;
    if (byte == '\r' && byteAt(position_ + 1) == '\n') {
        state_.emitByte('\n');
        continueAt(position_ + 2);
        return;
    }
    state_.emitByte(byte);
    consumeOne();
}

// Passes the run [position, end): true when the scan then stands on the byte that ended it.
bool Scan::passRun(std::size_t end)
{
    bool endedByByte = end < window_.length();
    if (!inTag_) {
        state_.output.append(window_.bytes() + position_, end - position_);
    } else if (endedByByte && window_.bytes()[end] == '>') {
        // The tag's end, which nothing else can match here: dropped with the rest.
        inTag_ = false;
        continueAt(end + 1);
        return false;
    }
    continueAt(end);
    return endedByByte;
}

void Scan::passLineFeed()
{
    // A bare LF ends a source line, which separates words as a space does: pages written on
    // systems that break lines with LF alone would otherwise glue the last word of each line
    // to the first word of the next.
    if (!inTag_ && !lastEmittedSeparatesWords())
        state_.emitByte(' ');
    consumeOne();
}

bool Scan::skipBlanksBeforeTag()
{
    if (previous_ != '\n')
        return false;
    const char* bytes = window_.bytes();
    std::size_t end = position_;
    std::size_t changes = 0;
    for (; end < window_.length() && isBlank(bytes[end]); ++end)
        if (end > position_ && bytes[end] != bytes[end - 1] && ++changes > kMostBlankChanges)
            return false;
    if (end == window_.length() && !window_.atEnd()) {
        passBlanksBeyondWindow();
        return true;
    }
    if (end == window_.length() || bytes[end] != '<')
        return false;
    continueAt(end);
    return true;
}

// The run from the position reaches the window's end: it is counted as the window slides on,
// and then dropped before a tag or written out.
void Scan::passBlanksBeyondWindow()
{
    heldBlanks_.clear();
    for (;;) {
        const char* bytes = window_.bytes();
        std::size_t length = window_.length();
        for (; position_ < length && isBlank(bytes[position_]); ++position_) {
            if (heldBlanks_.empty() || heldBlanks_.back().blank != bytes[position_]) {
                if (heldBlanks_.size() > kMostBlankChanges) {
                    keepHeldBlanks();
                    return;
                }
                heldBlanks_.push_back({bytes[position_], 0});
            }
            ++heldBlanks_.back().count;
        }
        if (position_ < length)
            break;
        if (!slideAndHandOn())
            return;
        if (!window_.has(0))
            break;
    }
    previous_ = heldBlanks_.back().blank;
    if (position_ >= window_.length() || window_.bytes()[position_] != '<')
        keepHeldBlanks();
}

void Scan::keepHeldBlanks()
{
    for (const BlankRun& run : heldBlanks_) {
        for (std::uint64_t left = run.count; left > 0;) {
            auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kHtmlOutputPiece));
            state_.output.append(piece, run.blank);
            left -= piece;
            if (state_.output.size() >= kHtmlOutputPiece && !handOn())
                return;
        }
    }
    previous_ = heldBlanks_.back().blank;
}

bool Scan::handleMarkup()
{
    // Every pattern that begins with "<" is told apart by the byte after it, or for a closing tag
    // by the one after "</", in either case.
    auto next = static_cast<unsigned char>(byteAt(position_ + 1) | 0x20);
    switch (next) {
    case 't':
        if (handleTitle())
            return true;
        if (state_.cellTabs)
            noteTableCell();
        break;
    case 's':
    case 'x':
        if (handleSkippedBlock())
            return true;
        break;
    default: {
        bool closing = next == '/';
        auto letter = static_cast<unsigned char>(closing ? byteAt(position_ + 2) | 0x20 : next);
        if (handleEmittingTag(closing, letter))
            return true;
        noteModeTag(closing, letter);
        break;
    }
    }
    return handleTagOpening();
}

bool Scan::handleTitle()
{
    if (!matches(position_, kTitleOpen))
        return false;
    std::size_t start = position_ + kTitleOpen.size();
    state_.title.clear();
    for (std::size_t looking = start;; ++looking) {
        if (!window_.has(looking)) {
            position_ = window_.length();  // no closing tag: the collected bytes are dropped
            return true;
        }
        if (matches(looking, kTitleClose)) {
            if (state_.titleLine) {
                if (state_.titleHeading)
                    state_.emitString(kTitleHeading);
                state_.emitString(state_.title);
                state_.emitByte('\n');
                if (state_.titleHeading)
                    std::fprintf(stderr, "%s: [%s]\n", state_.inputName.c_str(),
                                 state_.title.c_str());
            }
            continueAt(looking + kTitleClose.size());
            return true;
        }
        // Decoded text counts whole characters: one that no longer fits in the limit gives the
        // title up as a byte past it does.
        std::size_t length = state_.utf8 ? characterLengthAt(looking) : 1;
        if (state_.title.size() + length > kTitleLimit) {
            // Too long for a title: it is given up, and the scan resumes after the character
            // looked at.
            state_.title.clear();
            continueAt(looking + length);
            return true;
        }
        state_.title.append(window_.bytes() + looking, length);
        looking += length - 1;
    }
}

std::size_t Scan::characterLengthAt(std::size_t position)
{
    window_.has(position + kMostUtf8Bytes - 1);
    Utf8Sequence sequence =
        checkUtf8Sequence(reinterpret_cast<const unsigned char*>(window_.bytes()) + position,
                          window_.length() - position);
    return sequence.kind == Utf8Sequence::Kind::valid ? sequence.length : 1;
}

// "<" then `name` in either case, then directly a space or ">"; returns the name's end.
std::size_t Scan::matchTagName(std::string_view name)
{
    if (window_.bytes()[position_] != '<' || !matches(position_ + 1, name))
        return 0;
    std::size_t end = position_ + 1 + name.size();
    char after = byteAt(end);
    return after == ' ' || after == '>' ? end : 0;
}

bool Scan::handleEmittingTag(bool closing, unsigned char letter)
{
    const auto& index = closing ? kTagRowIndex.closing : kTagRowIndex.opening;
    for (std::uint32_t rows = index[letter]; rows != 0; rows &= rows - 1) {
        const TagRow& row = kTagRows[static_cast<std::size_t>(std::countr_zero(rows))];
        if (std::size_t end = matchTagName(row.name)) {
            bool bullet = row.emits == kListBullet;
            state_.emitString(bullet && state_.utf8 ? kListBulletUtf8 : row.emits);
            inTag_ = true;  // the rest of the tag, up to its ">", is dropped
            continueAt(end);
            return true;
        }
    }
    return false;
}

void Scan::noteTableCell()
{
    if (matchTagName("tr")) {
        cellInRow_ = false;
    } else if (matchTagName("td") || matchTagName("th")) {
        if (cellInRow_)
            state_.emitByte('\t');
        cellInRow_ = true;
    }
}

void Scan::noteModeTag(bool closing, unsigned char letter)
{
    // These need their exact form; the tags themselves are then dropped like any other tag.
    if (letter == 'b' && matches(position_, closing ? kBlockquoteClose : kBlockquoteOpen))
        state_.quoteIndent = !closing;
    else if (letter == 'p' && matches(position_, closing ? kPreClose : kPreOpen))
        preformatted_ = !closing;
}

bool Scan::handleSkippedBlock()
{
    for (std::string_view name : kSkippedBlocks) {
        std::size_t nameEnd = matchTagName(name);
        if (!nameEnd)
            continue;
        position_ = nameEnd + 1;
        dropThrough("</" + std::string(name) + ">");
        return true;
    }
    return false;
}

// Drops the bytes from the position up to the end of the first match of `closing`, or the rest of
// the page when there is none. The window slides on as the search goes, so that a block of any
// length takes no more room than the closing tag.
void Scan::dropThrough(std::string_view closing)
{
    for (;;) {
        if (position_ + closing.size() > window_.length() && !window_.atEnd() &&
            !slideAndHandOn())
            return;
        if (!window_.has(position_ + closing.size() - 1)) {
            dropRestOfPage();  // never closed
            return;
        }
        if (matchesAt(held(), position_, closing)) {
            inTag_ = false;
            continueAt(position_ + closing.size());
            return;
        }
        // The closing tag begins with "<", which the matching rule also finds in 0x1C; it is
        // looked for where the whole of it lies in the window.
        position_ = findRunEnd<'<', '\x1C'>(window_.bytes(), position_ + 1,
                                            window_.length() - closing.size() + 1);
    }
}

// Drops the rest of a comment: through its "-->", which ends it where it would end the comment
// of the default mode, or to the end of the page.
void Scan::dropComment()
{
    for (;;) {
        if (position_ + kCommentClose.size() > window_.length() && !window_.atEnd())
            slideWindow();
        if (!window_.has(position_ + kCommentClose.size() - 1)) {
            dropRestOfPage();  // never closed
            return;
        }
        if (matchesAt(held(), position_, kCommentClose)) {
            continueAt(position_ + kCommentClose.size());
            return;
        }
        // "-->" matches in CR too, by the matching rule.
        position_ = findRunEnd<'-', '\r'>(window_.bytes(), position_ + 1,
                                           window_.length() - kCommentClose.size() + 1);
    }
}

void Scan::dropRestOfPage()
{
    do {
        position_ = window_.length();
        if (!slideAndHandOn())
            return;
    } while (window_.has(0));
}

bool Scan::handleTagOpening()
{
    char next = byteAt(position_ + 1);
    if (window_.bytes()[position_] != '<' || next == 0)
        return false;
    if (isAsciiLetter(next) || next == '/' || next == '?') {
        inTag_ = true;
        consumeOne();
        return true;
    }
    if (next != '!')
        return false;
    if (matches(position_, kCommentOpen)) {
        continueAt(position_ + kCommentOpen.size());
        // Decoding characters, a comment is left out, as a browser leaves it out.
        if (state_.utf8) {
            dropComment();
            return true;
        }
        inComment_ = true;
        state_.emitString(kCommentHeading);
        return true;
    }
    inTag_ = true;
    consumeOne();
    return true;
}

bool Scan::handleEntity()
{
    if (state_.utf8) {
        // A reference is told within its reach, whatever the window holds beyond it.
        window_.has(position_ + kReferenceReach);
        std::size_t length = decodeCharacterReference(held(), position_, decoded_);
        if (length == 0)
            return false;
        state_.emitString(decoded_);
        decoded_.clear();
        continueAt(position_ + length);
        return true;
    }
    for (const EntityRow& row : kEntityRows) {
        if (matches(position_, row.entity)) {
            state_.emitString(row.emits);
            continueAt(position_ + row.entity.size());
            return true;
        }
    }
    return false;
}

}  // namespace

void convertHtmlText(HtmlConverterState& state, ByteWindow& page)
{
    try {
        Scan(state, page).run();
    } catch (const std::bad_alloc&) {
        // The text emitted so far is kept and written.
    }
}

}  // namespace flatdoc::html
