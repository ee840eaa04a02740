#include "htmlScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <new>

#include "../document/utf8Text.h"
#include "htmlReferences.h"
#include "htmlTables.h"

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

namespace {

bool isAsciiLetter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

class Scan {
public:
    explicit Scan(HtmlConverterState& state) : state_(state), text_(state.text) {}

    void run()
    {
        while (position_ < text_.size()) {
            step();
            if (state_.output.size() >= kHtmlOutputPiece && !state_.handOn())
                return;
        }
    }

private:
    char byteAt(std::size_t position) const { return position < text_.size() ? text_[position] : 0; }

    // The piece [position, end) is used up: the scan goes on after it.
    void continueAt(std::size_t end)
    {
        previous_ = text_[end - 1];
        position_ = end;
    }

    void consumeOne() { continueAt(position_ + 1); }

    // "<" then `name` in either case, then directly a space or ">"; returns the name's end.
    std::size_t matchTagName(std::string_view name) const
    {
        char first = byteAt(position_ + 1);
        if (text_[position_] != '<' || (first != name[0] && (first | 0x20) != name[0]) ||
            !matchesAt(text_, position_ + 1, name))
            return 0;
        std::size_t end = position_ + 1 + name.size();
        char after = byteAt(end);
        return end < text_.size() && (after == ' ' || after == '>') ? end : 0;
    }

    bool lastEmittedSeparatesWords() const
    {
        int last = state_.lastEmitted();
        return last < 0 || last == ' ' || last == '\t' || last == '\n';
    }

    void step();
    bool passPlainRun();
    bool handleTitle();
    bool handleEmittingTag();
    void handleModeTags();
    bool handleSkippedBlock();
    bool handleTagOpening();
    bool handleEntity();
    std::size_t characterLengthAt(std::size_t position) const;

    HtmlConverterState& state_;
    std::string_view text_;
    std::size_t position_ = 0;
    char previous_ = 0;
    bool preformatted_ = false;
    bool inTag_ = false;
    bool inComment_ = false;
    std::string decoded_;  // a character reference's characters
};

// Bytes that some check of the scan looks at; a run of other bytes is copied (or, inside a tag,
// dropped) whole. "-" and CR can end a comment, because the matching rule equates them.
constexpr std::array<bool, 256> kIsSpecial = [] {
    std::array<bool, 256> table{};
    for (unsigned char byte : {'\n', '\r', '<', '>', '&', '-', '\x1C'})
        table[byte] = true;
    return table;
}();

bool Scan::passPlainRun()
{
    auto isSpecial = [](char byte) { return kIsSpecial[static_cast<unsigned char>(byte)]; };
    char byte = text_[position_];
    if (isSpecial(byte) || (previous_ == '\n' && (byte == ' ' || byte == '\t')))
        return false;
    // A run is taken at most one output piece at a time, so that the output stays bounded.
    std::size_t limit = std::min(text_.size(), position_ + kHtmlOutputPiece);
    std::size_t end = position_ + 1;
    // Eight bytes a test while none of them is special: the bulk of a page is plain text.
    const char* bytes = text_.data();
    while (end + 8 <= limit &&
           !(isSpecial(bytes[end]) | isSpecial(bytes[end + 1]) | isSpecial(bytes[end + 2]) |
             isSpecial(bytes[end + 3]) | isSpecial(bytes[end + 4]) | isSpecial(bytes[end + 5]) |
             isSpecial(bytes[end + 6]) | isSpecial(bytes[end + 7])))
        end += 8;
    while (end < limit && !isSpecial(bytes[end]))
        ++end;
    if (!inTag_)
        state_.output.append(text_.data() + position_, end - position_);
    continueAt(end);
    return true;
}

void Scan::step()
{
    if (passPlainRun())
        return;
    char byte = text_[position_];
    char next = byteAt(position_ + 1);

    if (byte == '\n' && !preformatted_) {
        // A bare LF ends a source line, which separates words as a space does: pages written on
        // systems that break lines with LF alone would otherwise glue the last word of each line
        // to the first word of the next.
        if (!inTag_ && !lastEmittedSeparatesWords())
            state_.emitByte(' ');
        consumeOne();
        return;
    }
    if (previous_ == '\n' && (byte == ' ' || byte == '\t')) {
        std::size_t end = position_;
        while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t'))
            ++end;
        if (byteAt(end) == '<' && end < text_.size()) {
            continueAt(end);
            return;
        }
    }
    // Every pattern below starts with "<", which the matching rule also finds in byte 0x1C.
    if (byte == '<' || byte == 0x1C) {
        if (handleTitle() || handleEmittingTag())
            return;
        handleModeTags();
        if (handleSkippedBlock() || handleTagOpening())
            return;
    }
    if (inComment_ && matchesAt(text_, position_, kCommentClose)) {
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
    if (byte == '\r' && next == '\n') {
        state_.emitByte('\n');
        continueAt(position_ + 2);
        return;
    }
    state_.emitByte(byte);
    consumeOne();
}

bool Scan::handleTitle()
{
    if (!matchesAt(text_, position_, kTitleOpen))
        return false;
    std::size_t start = position_ + kTitleOpen.size();
    state_.title.clear();
    for (std::size_t looking = start;; ++looking) {
        if (looking >= text_.size()) {
            position_ = text_.size();  // no closing tag: the collected bytes are dropped
            return true;
        }
        if (matchesAt(text_, looking, kTitleClose)) {
            state_.emitString(kTitleHeading);
            state_.emitString(state_.title);
            state_.emitByte('\n');
            std::fprintf(stderr, "%s: [%s]\n", state_.inputName.c_str(), state_.title.c_str());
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
        state_.title.append(text_.substr(looking, length));
        looking += length - 1;
    }
}

std::size_t Scan::characterLengthAt(std::size_t position) const
{
    Utf8Sequence sequence = checkUtf8Sequence(
        reinterpret_cast<const unsigned char*>(text_.data()) + position, text_.size() - position);
    return sequence.kind == Utf8Sequence::Kind::valid ? sequence.length : 1;
}

bool Scan::handleEmittingTag()
{
    auto next = static_cast<unsigned char>(byteAt(position_ + 1) | 0x20);
    for (std::uint32_t rows = kTagRowsByFirstByte[next]; rows != 0; rows &= rows - 1) {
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

void Scan::handleModeTags()
{
    // These need their exact form; the tags themselves are then dropped like any other tag.
    if (matchesAt(text_, position_, kBlockquoteOpen))
        state_.quoteIndent = true;
    else if (matchesAt(text_, position_, kBlockquoteClose))
        state_.quoteIndent = false;
    else if (matchesAt(text_, position_, kPreOpen))
        preformatted_ = true;
    else if (matchesAt(text_, position_, kPreClose))
        preformatted_ = false;
}

bool Scan::handleSkippedBlock()
{
    for (std::string_view name : kSkippedBlocks) {
        std::size_t nameEnd = matchTagName(name);
        if (!nameEnd)
            continue;
        std::string closing = "</" + std::string(name) + ">";
        for (std::size_t looking = nameEnd + 1; looking < text_.size(); ++looking) {
            if (matchesAt(text_, looking, closing)) {
                inTag_ = false;
                continueAt(looking + closing.size());
                return true;
            }
        }
        position_ = text_.size();  // never closed: the rest of the page is dropped
        return true;
    }
    return false;
}

bool Scan::handleTagOpening()
{
    char next = byteAt(position_ + 1);
    if (text_[position_] != '<' || next == 0)
        return false;
    if (isAsciiLetter(next) || next == '/' || next == '?') {
        inTag_ = true;
        consumeOne();
        return true;
    }
    if (next != '!')
        return false;
    if (matchesAt(text_, position_, kCommentOpen)) {
        inComment_ = true;
        state_.emitString(kCommentHeading);
        continueAt(position_ + kCommentOpen.size());
        return true;
    }
    inTag_ = true;
    consumeOne();
    return true;
}

bool Scan::handleEntity()
{
    if (state_.utf8) {
        std::size_t length = decodeCharacterReference(text_, position_, decoded_);
        if (length == 0)
            return false;
        state_.emitString(decoded_);
        decoded_.clear();
        continueAt(position_ + length);
        return true;
    }
    for (const EntityRow& row : kEntityRows) {
        if (matchesAt(text_, position_, row.entity)) {
            state_.emitString(row.emits);
            continueAt(position_ + row.entity.size());
            return true;
        }
    }
    return false;
}

}  // namespace

void convertHtmlText(HtmlConverterState& state)
{
    try {
        Scan(state).run();
    } catch (const std::bad_alloc&) {
        // The text emitted so far is kept and written.
    }
}

}  // namespace flatdoc::html
