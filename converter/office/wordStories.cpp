// Decoding characters: the stories of a Word 97 or later document in the order a person reads
// them, with the instructions of fields left out and the marks of notes given their numbers.

#include <algorithm>
#include <array>
#include <string>

#include "converter/office/littleEndian.h"
#include "converter/office/wordLists.h"
#include "converter/office/wordReaderState.h"

namespace flatdoc::word {

namespace {

// File Information Block of Word 97 and later: the character count of each story, in the order
// the stories follow one another in the text.
constexpr std::size_t kFibReadLength = 0x2F2;  // through the pair of the list overrides
constexpr std::size_t kFibShortCount = 0x20;
constexpr std::size_t kFibLongCount = 0x3E;
constexpr std::size_t kFibPairCount = 0x98;
enum Story : std::size_t { main, footnotes, headers, macros, comments, endnotes, textBoxes,
                           headerTextBoxes, storyCount };
constexpr std::array<std::size_t, storyCount> kStoryLengthField{0x4C, 0x50, 0x54, 0x58,
                                                                0x5C, 0x60, 0x64, 0x68};
// The order a person reads them in; the macros' story holds no text of the document.
constexpr std::array kReadingOrder{main, footnotes, endnotes, comments, headers, textBoxes,
                                   headerTextBoxes};
// Where the tables of the notes' references lie in the table stream: the 3rd and 47th pairs.
constexpr std::size_t kFootnoteReferencesPair = 0x9A + 8 * 2;
constexpr std::size_t kEndnoteReferencesPair = 0x9A + 8 * 46;
constexpr std::uint16_t kPairsWithEndnotes = 47;
constexpr std::size_t kNoteDescriptorSize = 2;

// Word's characters that this step looks at.
constexpr char32_t kFieldBegin = 0x13;
constexpr char32_t kFieldSeparator = 0x14;
constexpr char32_t kFieldEnd = 0x15;
constexpr char32_t kNoteMark = 0x02;
constexpr char32_t kParagraphEnd = 0x0D;
constexpr char32_t kCellEnd = 0x07;
// Fields nest at most 20 deep in Word; deeper ones are counted, not followed.
constexpr std::size_t kMostFollowedFieldLevels = 64;
constexpr std::size_t kScanChunkSize = 4096;
// The instructions kept of a field, in 16-bit units: an equation's are far shorter.
constexpr std::size_t kMostInstructionUnits = 4096;

std::int64_t charactersOf(const WordPiece& piece)
{
    return piece.wide ? piece.length / 2 : piece.length;
}

// The pieces of the characters [from, to) of the text.
std::vector<WordPiece> sliceText(const std::vector<WordPiece>& pieces, std::int64_t from,
                                 std::int64_t to)
{
    std::vector<WordPiece> slice;
    std::int64_t pieceFirst = 0;
    for (const WordPiece& piece : pieces) {
        std::int64_t pieceEnd = pieceFirst + charactersOf(piece);
        std::int64_t first = std::max(from, pieceFirst);
        std::int64_t end = std::min(to, pieceEnd);
        if (first < end) {
            std::int64_t unit = piece.wide ? 2 : 1;
            WordPiece part = piece;
            part.start = piece.start + (first - pieceFirst) * unit;
            part.length = (end - first) * unit;
            slice.push_back(part);
        }
        pieceFirst = pieceEnd;
    }
    return slice;
}

// The characters at which the notes' references stand in the main text, in order.
std::vector<std::int64_t> readReferencePositions(ByteStream& file, const WordTextMap& table,
                                                 std::span<const std::uint8_t> fib,
                                                 std::size_t pair)
{
    std::uint32_t offset = readUint32(fib, pair);
    std::uint32_t length = readUint32(fib, pair + 4);
    if (length < 4 + 4 + kNoteDescriptorSize || length > file.size())
        return {};
    std::vector<std::uint8_t> bytes(length);
    bytes.resize(table.read(file, offset, bytes.data(), bytes.size()));
    std::size_t count = (bytes.size() - 4) / (4 + kNoteDescriptorSize);
    std::vector<std::int64_t> positions;
    for (std::size_t index = 0; index < count; ++index)
        positions.push_back(readUint32(bytes, 4 * index));
    std::sort(positions.begin(), positions.end());
    return positions;
}

std::string lowerRoman(std::int64_t number)
{
    if (number <= 0 || number >= 4000)
        return std::to_string(number);
    static constexpr std::array<std::pair<int, const char*>, 13> kDigits{{
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}}};
    std::string roman;
    for (const auto& [value, digits] : kDigits)
        for (; number >= value; number -= value)
            roman += digits;
    return roman;
}

// What a person sees of an EQ field, which has no result: the text of its arguments, without
// its switches and without the groups of \s (the raised or lowered text of a phonetic guide
// above its base), arguments a space apart. "\o\ad(\s\up 10(ruby),base)" shows "base".
std::u16string equationText(const std::u16string& instruction)
{
    std::u16string shown;
    std::vector<bool> dropped;  // for each open group
    bool raisedPending = false;  // a \s switch since the last group or argument began
    for (std::size_t index = 0; index < instruction.size(); ++index) {
        char16_t character = instruction[index];
        if (character == u'\\' && index + 1 < instruction.size()) {
            char16_t next = instruction[index + 1];
            if (next == u's' || next == u'S')
                raisedPending = true;
            if ((next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z')) {
                while (index + 1 < instruction.size() &&
                       ((instruction[index + 1] >= u'a' && instruction[index + 1] <= u'z') ||
                        (instruction[index + 1] >= u'A' && instruction[index + 1] <= u'Z')))
                    ++index;
                // A switch's figure ("\\up 10") goes with it.
                while (index + 1 < instruction.size() &&
                       (instruction[index + 1] == u' ' ||
                        (instruction[index + 1] >= u'0' && instruction[index + 1] <= u'9')))
                    ++index;
                continue;
            }
            ++index;  // an escaped character stands for itself
            character = next;
        } else if (character == u'(') {
            bool outerDropped = !dropped.empty() && dropped.back();
            dropped.push_back(outerDropped || raisedPending);
            raisedPending = false;
            continue;
        } else if (character == u')') {
            if (!dropped.empty())
                dropped.pop_back();
            raisedPending = false;
            continue;
        } else if (character == u',' && !dropped.empty()) {
            raisedPending = false;
            if (!dropped.back() && !shown.empty() && shown.back() != u' ')
                shown.push_back(u' ');
            continue;
        }
        if (!dropped.empty() && !dropped.back())
            shown.push_back(character);
    }
    while (!shown.empty() && shown.back() == u' ')
        shown.pop_back();
    return shown;
}

// A piece of 8-bit `text` that stands for no bytes of the file, kept in `texts`.
WordPiece insertedText(std::vector<std::string>& texts, std::string text)
{
    WordPiece piece;
    piece.length = static_cast<std::int64_t>(text.size());
    piece.inserted = static_cast<std::int32_t>(texts.size());
    texts.push_back(std::move(text));
    return piece;
}

WordPiece insertedWideText(std::vector<std::string>& texts, const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    WordPiece piece = insertedText(texts, std::move(bytes));
    piece.wide = true;
    return piece;
}

// Goes through a story's characters once: the runs to keep become pieces, a field's
// instructions (from its begin mark through its separator, or through its end when it has
// none) are left out, and a note's mark gives way to its number.
class StoryScan {
public:
    StoryScan(ByteStream& file, const WordTextMap& stream, std::vector<WordPiece>& out,
              std::vector<std::string>& insertedTexts, WordListNumbering& numbering)
        : file_(file), stream_(stream), out_(out), insertedTexts_(insertedTexts),
          numbering_(numbering),
          storyStart_(out.size()), paragraphStart_(out.size())
    {
    }

    // The main text: a mark at one of `footnotes` (character positions, in order) gives the
    // footnote's number, one at `endnotes` the endnote's.
    void numberReferences(const std::vector<std::int64_t>& footnotes,
                          const std::vector<std::int64_t>& endnotes)
    {
        footnotes_ = &footnotes;
        endnotes_ = &endnotes;
    }
    // The notes' own story: every mark, in order, in Roman or in Arabic figures, as far as
    // there are `notes`, which the main text refers to; the marks past them stay as they are.
    void numberEveryMark(bool roman, std::size_t notes)
    {
        everyMark_ = true;
        roman_ = roman;
        notes_ = notes;
    }

    void scan(const std::vector<WordPiece>& story)
    {
        std::array<std::uint8_t, kScanChunkSize> chunk{};
        for (const WordPiece& piece : story) {
            std::int64_t unit = piece.wide ? 2 : 1;
            runStart_ = 0;
            for (std::int64_t at = 0; at < piece.length;) {
                std::size_t wanted = static_cast<std::size_t>(
                    std::min<std::int64_t>(piece.length - at, chunk.size()));
                std::size_t got = stream_.read(file_, piece.start + at, chunk.data(), wanted);
                if (piece.wide)
                    got &= ~std::size_t{1};
                if (got == 0)
                    break;  // the rest lies past the stream: read as it is
                for (std::size_t index = 0; index < got; index += unit, ++position_) {
                    char32_t character = piece.wide ? chunk[index] | (chunk[index + 1] << 8)
                                                    : chunk[index];
                    // The bulk of the text: characters that change nothing here.
                    if (character > kFieldEnd && !collecting_)
                        continue;
                    look(piece, at + static_cast<std::int64_t>(index), unit, character);
                    collecting_ = levels_.size() == 1 && levels_.back() && unfollowedLevels_ == 0;
                }
                at += static_cast<std::int64_t>(got);
            }
            keep(piece, piece.length);
        }
        insertNumbers();
    }

private:
    bool hidden() const { return instructionLevels_ > 0; }

    // Keeps the piece's bytes from the run's start up to `end`, unless they are hidden.
    void keep(const WordPiece& piece, std::int64_t end)
    {
        if (!hidden() && end > runStart_) {
            WordPiece part = piece;
            part.start = piece.start + runStart_;
            part.length = end - runStart_;
            out_.push_back(part);
        }
        runStart_ = end;
    }

    void look(const WordPiece& piece, std::int64_t at, std::int64_t unit, char32_t character)
    {
        // The instructions of an outermost field are kept aside: an EQ field shows some of
        // them.
        bool collecting = collecting_;
        if (collecting && character != kFieldBegin && character != kFieldSeparator &&
            character != kFieldEnd && instruction_.size() < kMostInstructionUnits)
            instruction_.push_back(static_cast<char16_t>(character));
        switch (character) {
        case kFieldBegin:
            if (levels_.empty())
                instruction_.clear();
            keep(piece, at);
            if (levels_.size() < kMostFollowedFieldLevels) {
                levels_.push_back(true);
                ++instructionLevels_;
            } else {
                ++unfollowedLevels_;
            }
            runStart_ = at + unit;
            return;
        case kFieldSeparator:
            if (unfollowedLevels_ == 0 && !levels_.empty() && levels_.back()) {
                keep(piece, at);
                levels_.back() = false;
                --instructionLevels_;
                showEquation(collecting);
                runStart_ = at + unit;
            }
            return;
        case kFieldEnd:
            if (unfollowedLevels_ > 0) {
                --unfollowedLevels_;
            } else if (!levels_.empty()) {
                keep(piece, at);
                if (levels_.back())
                    --instructionLevels_;
                levels_.pop_back();
                showEquation(collecting);
                runStart_ = at + unit;
            }
            return;
        case kNoteMark:
            if (!hidden())
                numberMark(piece, at, unit);
            return;
        case kParagraphEnd:
        case kCellEnd:
            if (!numbering_.empty())
                endParagraph(piece, at + unit, piece.start + at + unit);
            return;
        default:
            return;
        }
    }

    // A list paragraph's number goes before its first piece; the next paragraph begins a piece.
    void endParagraph(const WordPiece& piece, std::int64_t next, std::int64_t markEnd)
    {
        std::u16string number = numbering_.numberParagraph(markEnd);
        if (!number.empty())
            numbers_.push_back({paragraphStart_, std::move(number)});
        keep(piece, next);
        paragraphStart_ = out_.size();
    }

    // Puts the numbers of the story's list paragraphs in their places.
    void insertNumbers()
    {
        if (numbers_.empty())
            return;
        std::vector<WordPiece> story(out_.begin() + static_cast<std::ptrdiff_t>(storyStart_),
                                     out_.end());
        out_.resize(storyStart_);
        std::size_t next = 0;
        for (std::size_t index = 0; index <= story.size(); ++index) {
            for (; next < numbers_.size() && numbers_[next].first == storyStart_ + index; ++next)
                out_.push_back(insertedWideText(insertedTexts_, numbers_[next].second));
            if (index < story.size())
                out_.push_back(std::move(story[index]));
        }
        numbers_.clear();
    }

    // At the end of an outermost field's instructions: the text an EQ field shows, as 16-bit
    // text that stands for no bytes of the file.
    void showEquation(bool endsInstructions)
    {
        if (!endsInstructions)
            return;
        std::size_t first = instruction_.find_first_not_of(u' ');
        if (first == std::u16string::npos || instruction_.compare(first, 3, u"EQ ") != 0)
            return;
        std::u16string shown = equationText(instruction_.substr(first + 3));
        if (!shown.empty())
            out_.push_back(insertedWideText(insertedTexts_, shown));
    }

    // The place of the current character among `positions`, counted from 1; 0 when it is not
    // there.
    std::int64_t placeAmong(const std::vector<std::int64_t>* positions) const
    {
        if (!positions)
            return 0;
        auto found = std::lower_bound(positions->begin(), positions->end(), position_);
        return found != positions->end() && *found == position_
                   ? found - positions->begin() + 1
                   : 0;
    }

    void numberMark(const WordPiece& piece, std::int64_t at, std::int64_t unit)
    {
        std::string number;
        if (everyMark_) {
            if (static_cast<std::size_t>(marks_) >= notes_)
                return;
            ++marks_;
            number = roman_ ? lowerRoman(marks_) : std::to_string(marks_);
        } else if (std::int64_t place = placeAmong(footnotes_)) {
            number = std::to_string(place);
        } else if (std::int64_t place = placeAmong(endnotes_)) {
            number = lowerRoman(place);
        } else {
            return;  // a mark of no note: as it is
        }
        keep(piece, at);
        out_.push_back(insertedText(insertedTexts_, std::move(number)));
        runStart_ = at + unit;
    }

    ByteStream& file_;
    const WordTextMap& stream_;
    std::vector<WordPiece>& out_;
    std::vector<std::string>& insertedTexts_;
    WordListNumbering& numbering_;
    std::size_t storyStart_;      // the story's first piece in `out_`
    std::size_t paragraphStart_;  // the current paragraph's first piece in `out_`
    std::int64_t runStart_ = 0;  // byte of the current piece where the kept run began
    std::int64_t position_ = 0;  // character of the story being looked at
    std::vector<bool> levels_;   // the open fields, innermost last: true while in instructions
    std::size_t instructionLevels_ = 0;
    std::size_t unfollowedLevels_ = 0;
    std::u16string instruction_;  // of the outermost field, while it is read
    bool collecting_ = false;     // in the instructions of an outermost field
    std::vector<std::pair<std::size_t, std::u16string>> numbers_;  // before which piece
    const std::vector<std::int64_t>* footnotes_ = nullptr;
    const std::vector<std::int64_t>* endnotes_ = nullptr;
    bool everyMark_ = false;
    std::size_t notes_ = 0;
    bool roman_ = false;
    std::int64_t marks_ = 0;
};

}  // namespace

std::vector<WordPiece> arrangeWordStories(ByteStream& file, const WordTextMap& wordStream,
                                          std::vector<WordPiece> pieces,
                                          std::vector<std::string>& insertedTexts)
{
    std::array<std::uint8_t, kFibReadLength> fibBytes{};
    std::span<const std::uint8_t> fib(fibBytes.data(),
                                      wordStream.read(file, 0, fibBytes.data(), fibBytes.size()));
    std::int64_t total = 0;
    for (const WordPiece& piece : pieces)
        total += charactersOf(piece);

    // Where each story begins; a count that the text cannot hold leaves the text as one story.
    std::array<std::int64_t, storyCount + 1> starts{};
    bool fits = fib.size() >= 0x6C && readUint16(fib, kFibShortCount) == 14 &&
                readUint16(fib, kFibLongCount) == 22;
    for (std::size_t story = 0; story < storyCount; ++story) {
        std::int64_t length = fits ? readInt32(fib, kStoryLengthField[story]) : 0;
        fits = fits && length >= 0;
        starts[story + 1] = starts[story] + std::max<std::int64_t>(length, 0);
    }
    if (!fits || starts[storyCount] > total || starts[main + 1] == 0) {
        starts.fill(total);
        starts[main] = 0;
    }

    std::vector<std::int64_t> footnoteReferences;
    std::vector<std::int64_t> endnoteReferences;
    WordListNumbering numbering;
    if (auto table = findWordTableStream(file, fib)) {
        numbering = WordListNumbering::read(file, wordStream, table->map, fib);
        footnoteReferences = readReferencePositions(file, table->map, fib, kFootnoteReferencesPair);
        if (readUint16(fib, kFibPairCount) >= kPairsWithEndnotes)
            endnoteReferences =
                readReferencePositions(file, table->map, fib, kEndnoteReferencesPair);
    }

    std::vector<WordPiece> arranged;
    bool first = true;
    for (Story story : kReadingOrder) {
        if (starts[story + 1] <= starts[story])
            continue;
        if (!first) {
            // A blank line between two stories.
            arranged.push_back(insertedText(insertedTexts, "\r"));
        }
        first = false;
        StoryScan scan(file, wordStream, arranged, insertedTexts, numbering);
        // Footnotes are numbered 1, 2, 3 and endnotes i, ii, iii, as Word numbers them unless
        // told otherwise.
        if (story == main)
            scan.numberReferences(footnoteReferences, endnoteReferences);
        else if (story == footnotes)
            scan.numberEveryMark(false, footnoteReferences.size());
        else if (story == endnotes)
            scan.numberEveryMark(true, endnoteReferences.size());
        scan.scan(sliceText(pieces, starts[story], starts[story + 1]));
    }
    // Pieces are what tells the decoded reading from the default one: a text made of field
    // instructions alone still has one, an empty line.
    if (arranged.empty())
        arranged.push_back(insertedText(insertedTexts, "\r"));
    return arranged;
}

}  // namespace flatdoc::word
