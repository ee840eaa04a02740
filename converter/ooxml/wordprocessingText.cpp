/*
 * Turns the element and text events of one part into lines. No tree is built: depths and flags for
 * runs, fields and skipped content decide whether characters are written, and the top of a stack
 * of stories decides where they go. A paragraph's list id and level are gathered while its
 * properties are open, become a label when these close, and are put before its first text by
 * write. Outside tables a paragraph ends its line; inside, a row of the outermost table makes one
 * line, with tabs between its cells.
 */
#include "converter/ooxml/wordprocessingText.h"

#include <string>
#include <vector>

namespace flatdoc::ooxml {

namespace {

// Fields nest; deeper than this their codes and results are no longer told apart.
constexpr std::size_t kFieldDepthLimit = 64;

// Where text goes: the part's own lines, or a text box's; each has its own tables.
struct Story {
    explicit Story(zip::LineQueue* target) : lines(target) {}
    zip::LineQueue* lines;
    // Zero outside tables. It rises and falls together with cellsInRow, so back() is valid
    // whenever it is above zero.
    int tableDepth = 0;
    std::vector<int> cellsInRow;  // per open table: cells begun in the current row
    bool paragraphInCell = false; // a cell's paragraph has ended: the next one is spaced off
};

class WordprocessingHandler : public zip::XmlHandler {
public:
    // The queues, numbering and budget are held by pointer or reference, so they must outlive the
    // handler.
    WordprocessingHandler(zip::LineQueue& lines, zip::LineQueue& textBoxes,
                          WordNumbering& numbering, zip::ExpansionBudget& budget)
        : textBoxes_(textBoxes), numbering_(numbering), budget_(budget)
    {
        stories_.emplace_back(&lines);
    }

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        // Counts open elements within skipped content, so that the matching end tag is found:
        // Fallback sets 1, a p inside makes 2, and the two end tags bring it back to 0.
        if (skipping_ > 0) {
            ++skipping_;
            return;
        }
        Story& story = stories_.back();
        if (name == "t") {
            inText_ = true;
        } else if (name == "r") {
            ++runDepth_;
        } else if (name == "p") {
            // In a table the paragraph stays on the row's line. Elsewhere, text left on an
            // unfinished line is closed off first.
            if (story.tableDepth == 0)
                story.lines->endLineIfAny();
            listId_.clear();
            listLevel_ = 0;
        } else if (name == "numId") {
            listId_ = attributes.get("val");
        } else if (name == "ilvl") {
            // Only a single digit from 0 to 8 is taken as a level; an empty value or "12" counts
            // as level 0.
            std::string_view level = attributes.get("val");
            listLevel_ = level.size() == 1 && level[0] >= '0' && level[0] <= '8' ? level[0] - '0' : 0;
        } else if (name == "tab" && runDepth_ > 0) {
            // The run check matters because a tab element in paragraph properties defines a tab
            // stop and is not a character.
            write("\t");
        } else if ((name == "br" || name == "cr") && runDepth_ > 0) {
            // A line break here would split the table row, so a space stands for it.
            if (story.tableDepth > 0)
                write(" ");
            else
                story.lines->endLine();
        } else if (name == "noBreakHyphen" && runDepth_ > 0) {
            write("-");
        } else if ((name == "footnoteReference" || name == "footnoteRef") && runDepth_ > 0) {
            // A note's number, where it is referred to and at its start: footnotes 1, 2, ...,
            // endnotes i, ii, ..., each counted in the order the part holds them.
            if (attributes.get("customMarkFollows") != "1" &&
                attributes.get("customMarkFollows") != "true")
                write(std::to_string(++footnotes_));
        } else if ((name == "endnoteReference" || name == "endnoteRef") && runDepth_ > 0) {
            if (attributes.get("customMarkFollows") != "1" &&
                attributes.get("customMarkFollows") != "true")
                write(formatListNumber(++endnotes_, "lowerRoman"));
        } else if (name == "fldChar") {
            fieldChar(attributes.get("fldCharType"));
        } else if (name == "tbl") {
            if (story.tableDepth == 0)
                story.lines->endLineIfAny();
            ++story.tableDepth;
            story.cellsInRow.push_back(0);
        } else if (name == "tr" && story.tableDepth > 0) {
            story.cellsInRow.back() = 0;
        } else if (name == "tc" && story.tableDepth > 0) {
            // The tab goes before every cell but the first, so three cells give two tabs, and an
            // empty cell still keeps its column.
            if (story.cellsInRow.back()++ > 0)
                story.lines->append("\t");
            story.paragraphInCell = false;
        } else if (name == "txbxContent") {
            // Adding to the vector may move its elements, so the story reference taken above must
            // not be used after this. The run depth restarts at zero because the box sits inside a
            // run of the outer paragraph, and its own tab stops would otherwise be written as
            // tabs.
            stories_.emplace_back(&textBoxes_);
            savedRunDepth_.push_back(runDepth_);
            runDepth_ = 0;
        } else if (name == "Fallback" || name == "instrText" || name == "delText" ||
                   name == "moveFrom" || name == "pPrChange" ||
                   isSeparatorNote(name, attributes)) {
            // Another form of content given already, a field's code, deleted or moved-away
            // text, the properties before a tracked change, a note's separator line.
            skipping_ = 1;
        }
    }

    void endElement(std::string_view name) override
    {
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        Story& story = stories_.back();
        if (name == "t") {
            // numId and ilvl have both been read by now, in whichever order they came. List id "0"
            // means the paragraph is not numbered.
            inText_ = false;
        } else if (name == "pPr") {
            // The paragraph's label, counted whether or not the paragraph holds text.
            if (!listId_.empty() && listId_ != "0")
                label_ = numbering_.nextLabel(listId_, listLevel_);
        } else if (name == "r") {
            --runDepth_;
        } else if (name == "p") {
            // A label still waiting here belongs to a paragraph without text and must not pass to
            // the next one.
            label_.clear();
            if (story.tableDepth > 0)
                story.paragraphInCell = true;
            else
                story.lines->endLine();
        } else if (name == "tr" && story.tableDepth > 0) {
            // A nested table's row ends in a space, since its text is part of a cell on the outer
            // row's line.
            if (story.tableDepth == 1)
                story.lines->endLine();
            else
                story.lines->append(" ");
        } else if (name == "tbl" && story.tableDepth > 0) {
            --story.tableDepth;
            story.cellsInRow.pop_back();
            story.paragraphInCell = false;
        } else if (name == "txbxContent" && stories_.size() > 1) {
            // Finishes the box's last line before its story goes, then restores the run depth
            // saved when the box opened.
            stories_.back().lines->endLineIfAny();
            stories_.pop_back();
            runDepth_ = savedRunDepth_.back();
            savedRunDepth_.pop_back();
        }
    }

    void text(std::string_view characters) override
    {
        if (inText_ && skipping_ == 0 && !inFieldCode())
            write(characters);
    }

private:
    static bool isSeparatorNote(std::string_view name, const zip::XmlAttributes& attributes)
    {
        // Skipping these notes whole also keeps their marks from advancing the note counters.
        if (name != "footnote" && name != "endnote")
            return false;
        std::string_view type = attributes.get("type");
        return type == "separator" || type == "continuationSeparator" ||
               type == "continuationNotice";
    }

    void write(std::string_view characters)
    {
        Story& story = stories_.back();
        // Paragraphs "one" and "two" in a cell become "one two". No space is added at the start of
        // a line or straight after a cell's tab.
        if (story.paragraphInCell && story.lines->lineHasText() &&
            !story.lines->lineEndsWith('\t'))
            story.lines->append(" ");
        story.paragraphInCell = false;
        if (!label_.empty()) {
            // The extra one pays for the space, so "3." takes 3. If the budget refuses, the label
            // is dropped and the text is still written.
            if (budget_.take(label_.size() + 1)) {
                story.lines->append(label_);
                story.lines->append(" ");
            }
            label_.clear();
        }
        story.lines->append(characters);
    }

    // begin opens a field's code, separate turns it to the result, end closes the field.
    void fieldChar(std::string_view type)
    {
        if (type == "begin") {
            // Fields beyond the limit are only counted, so that their end marks do not close a
            // field on the stack.
            if (fields_.size() < kFieldDepthLimit)
                fields_.push_back(true);
            else
                ++fieldsPastLimit_;
        } else if (type == "separate") {
            if (fieldsPastLimit_ == 0 && !fields_.empty())
                fields_.back() = false;
        } else if (type == "end") {
            if (fieldsPastLimit_ > 0)
                --fieldsPastLimit_;
            else if (!fields_.empty())
                fields_.pop_back();
        }
    }

    bool inFieldCode() const
    {
        // One open code is enough: a field nested in another's code gives true, false after its
        // separate mark, and its result is still part of the outer code.
        for (bool code : fields_)
            if (code)
                return true;
        return false;
    }

    zip::LineQueue& textBoxes_;
    WordNumbering& numbering_;
    zip::ExpansionBudget& budget_;
    std::string listId_;
    std::string label_;  // written before the paragraph's first text
    int listLevel_ = 0;
    // The first is the part itself and is never popped; the last is the one being written.
    std::vector<Story> stories_;
    std::vector<bool> fields_;  // per open field: true while in its code
    std::size_t fieldsPastLimit_ = 0;
    // One entry per open text box, so one fewer than the stories.
    std::vector<int> savedRunDepth_;
    int runDepth_ = 0;
    int footnotes_ = 0;
    int endnotes_ = 0;
    int skipping_ = 0;
    bool inText_ = false;
};

}  // namespace

std::unique_ptr<zip::XmlHandler> makeWordprocessingHandler(zip::LineQueue& lines,
                                                           zip::LineQueue& textBoxes,
                                                           WordNumbering& numbering,
                                                           zip::ExpansionBudget& budget)
{
    return std::make_unique<WordprocessingHandler>(lines, textBoxes, numbering, budget);
}

}  // namespace flatdoc::ooxml
