#include "converter/odf/odfText.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "converter/zip/packageProperties.h"

namespace flatdoc::odf {

namespace {

// A repeated row or cell is written this many times at most: a sheet's repeats run into the
// millions, and a short file must not write gigabytes.
constexpr long kRowRepeatLimit = 1000;
constexpr long kCellRepeatLimit = 1024;
constexpr long kSpaceRepeatLimit = 1024;

constexpr zip::PropertyElement kMetaProperties[] = {
    {"title", "title"},
    {"subject", "subject"},
    {"initial-creator", "author"},
    {"creator", "operator"},
    {"keyword", "keywords"},
    {"description", "comment"},
    {"creation-date", "creation", true},
    {"date", "revision", true},
};

// A cell's date value (2010-01-05T14:35:27.125) as a person reads it: the day, and the time of
// day in whole seconds after a space.
std::string dateAsRead(std::string_view value)
{
    std::string text(value.substr(0, value.find('.')));
    if (std::size_t clock = text.find('T'); clock != std::string::npos)
        text[clock] = ' ';
    return text;
}

long repeatCount(std::string_view text, long limit)
{
    long value = 1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::clamp(value, 1L, limit);
}

int toInteger(std::string_view text, int fallback)
{
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string formatNumber(int value, std::string_view format)
{
    if (value < 1)
        value = 1;
    if (format == "a" || format == "A") {
        char letter = static_cast<char>(format[0] + (value - 1) % 26);
        return std::string(static_cast<std::size_t>((value - 1) / 26 % 8 + 1), letter);
    }
    if (format == "i" || format == "I") {
        static constexpr std::pair<int, const char*> kDigits[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
            {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
        std::string text;
        for (const auto& [amount, digits] : kDigits)
            for (; value >= amount && text.size() < 32; value -= amount)
                text += digits;
        if (format == "I")
            for (char& letter : text)
                letter = static_cast<char>(letter - 'a' + 'A');
        return text;
    }
    return std::to_string(value);
}

class MetaHandler : public zip::XmlHandler {
public:
    explicit MetaHandler(Document& document) : document_(document), collector_(kMetaProperties) {}
    ~MetaHandler() override { collector_.addTo(document_); }
    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        collector_.startElement(name, attributes);
    }
    void endElement(std::string_view name) override { collector_.endElement(name); }
    void text(std::string_view characters) override { collector_.text(characters); }

private:
    Document& document_;
    zip::PropertyCollector collector_;
};

class OpenDocumentHandler : public zip::XmlHandler {
public:
    OpenDocumentHandler(zip::LineQueue& lines, zip::LineQueue& notes, Document& document,
                        ListStyles& listStyles, zip::ExpansionBudget& budget)
        : body_(lines), notes_(notes), document_(document), listStyles_(listStyles),
          budget_(budget)
    {
    }

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        bool parentHoldsText = !textParents_.empty() && textParents_.back();
        textParents_.push_back(name == "p" || name == "h" || name == "span" || name == "a" ||
                               name == "meta" || name == "ruby-base");
        if (!inBody_ && !meta_)
            listStyles_.startElement(name, attributes);
        if (meta_) {
            ++metaDepth_;
            meta_->startElement(name, attributes);
            return;
        }
        if (skipping_ > 0) {
            ++skipping_;
            return;
        }
        if (name == "meta" && !inBody_) {
            meta_ = std::make_unique<MetaHandler>(document_);
            metaDepth_ = 0;
        } else if (name == "body") {
            inBody_ = true;
        } else if (!inBody_) {
            return;
        } else if (name == "spreadsheet") {
            spreadsheet_ = true;
        } else if (name == "p" || name == "h") {
            if (!inCell())
                out().endLineIfAny();
            ++paragraphDepth_;
        } else if (name == "s") {
            auto count = static_cast<std::size_t>(repeatCount(attributes.get("c"), kSpaceRepeatLimit));
            write(std::string(1 + budget_.takeUpTo(count - 1), ' '));
        } else if (name == "tab") {
            write("\t");
        } else if (name == "line-break") {
            if (inCell())
                write(" ");
            else
                out().endLine();
        } else if (name == "list") {
            std::string style(attributes.get("style-name"));
            if (style.empty() && !lists_.empty())
                style = lists_.back().style;
            lists_.push_back(OpenList{style});
        } else if (name == "list-item" && !lists_.empty()) {
            label_ = nextLabel();
        } else if (name == "list-header") {
            label_.clear();
        } else if (name == "table-row") {
            startRow(attributes);
        } else if (name == "table-cell" || name == "covered-table-cell") {
            startCell(attributes);
        } else if ((name == "creator" || name == "date") && annotationDepth_ > 0) {
            skipping_ = 1;  // who wrote a comment, and when
        } else if (name == "note-body" || name == "annotation" || name == "notes") {
            if (name == "annotation")
                ++annotationDepth_;
            // Notes, comments and a page's speaker notes go after the body (or the page).
            stories_.push_back(name == "notes" ? &pageNotes_ : &notes_);
        } else if (name == "note-citation" || name == "tracked-changes" || name == "forms" || name == "scripts" ||
                   name == "sequence-decls" || name == "variable-decls" ||
                   name == "named-expressions" || name == "deletion") {
            skipping_ = 1;
        } else if (name == "desc" || (name == "title" && !parentHoldsText)) {
            // A shape's title and description are for a screen reader, not seen on the page;
            // a title field inside a paragraph shows the document's title and stays.
            skipping_ = 1;
        }
    }

    void endElement(std::string_view name) override
    {
        if (!textParents_.empty())
            textParents_.pop_back();
        if (!inBody_ && !meta_)
            listStyles_.endElement(name);
        if (meta_) {
            if (metaDepth_-- > 0) {
                meta_->endElement(name);
                return;
            }
            meta_.reset();  // its properties are added now
            return;
        }
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        if (!inBody_)
            return;
        if (name == "body") {
            inBody_ = false;
        } else if (name == "p" || name == "h") {
            --paragraphDepth_;
            if (inCell())
                paragraphInCell_ = true;
            else
                out().endLine();
        } else if (name == "table-cell" || name == "covered-table-cell") {
            endCell();
        } else if (name == "table-row") {
            endRow();
        } else if (name == "list" && !lists_.empty()) {
            lists_.pop_back();
        } else if (name == "note-body" || name == "annotation" || name == "notes") {
            if (name == "annotation" && annotationDepth_ > 0)
                --annotationDepth_;
            if (!stories_.empty()) {
                stories_.back()->endLineIfAny();
                stories_.pop_back();
            }
        } else if (name == "page") {
            body_.takeLinesOf(pageNotes_);
        }
    }

    void text(std::string_view characters) override
    {
        if (meta_) {
            meta_->text(characters);
            return;
        }
        if (skipping_ == 0 && inBody_ && paragraphDepth_ > 0 && !cellFromAttribute_)
            write(characters);
    }

private:
    zip::LineQueue& out() { return stories_.empty() ? body_ : *stories_.back(); }
    bool inCell() const { return cellDepth_ > 0 && stories_.empty(); }

    // Counts the item of the innermost list and gives its label.
    std::string nextLabel()
    {
        int depth = static_cast<int>(lists_.size());
        if (depth > ListStyles::kLevels)
            return {};
        const ListStyles::Level* level = listStyles_.find(lists_.back().style, depth);
        int& counter = lists_.back().counter;
        counter = counter == 0 && level ? level->start : counter + 1;
        if (!level)
            return {};
        if (level->bulleted)
            return "•";
        if (!level->numbered)
            return {};
        return level->prefix + formatNumber(counter, level->format) + level->suffix;
    }

    void write(std::string_view characters)
    {
        if (!label_.empty()) {
            std::string label = std::move(label_);
            label_.clear();
            if (budget_.take(label.size() + 1)) {
                write(label);
                write(" ");
            }
        }
        zip::LineQueue& target = out();
        if (inCell()) {
            std::string& cell = shownOrValue_ ? shown_ : cell_;
            if (paragraphInCell_ && cell.size() > 0)
                cell.append(" ");
            paragraphInCell_ = false;
            cell.append(characters);
            return;
        }
        target.append(characters);
    }

    void startRow(const zip::XmlAttributes& attributes)
    {
        if (rowDepth_++ > 0)
            return;  // a table inside a cell: its rows stay in the cell
        rowRepeat_ = spreadsheet_ ? repeatCount(attributes.get("number-rows-repeated"),
                                                kRowRepeatLimit)
                                  : 1;
        rowText_.clear();
        pendingCells_ = 0;
        cellsWritten_ = 0;
    }

    void endRow()
    {
        if (--rowDepth_ > 0)
            return;
        if (rowText_.empty())
            return;
        body_.endLineIfAny();
        for (long count = 0; count < rowRepeat_; ++count) {
            if (count > 0 && !budget_.take(rowText_.size() + 1))
                break;
            body_.append(rowText_);
            body_.endLine();
        }
    }

    void startCell(const zip::XmlAttributes& attributes)
    {
        if (cellDepth_++ > 0)
            return;
        cell_.clear();
        paragraphInCell_ = false;
        cellRepeat_ = repeatCount(attributes.get("number-columns-repeated"), kCellRepeatLimit);
        cellFromAttribute_ = false;
        if (!spreadsheet_)
            return;
        std::string_view type = attributes.get("value-type");
        std::string_view value;
        // A percentage or a sum of money reads as the cell shows it (10%, $1.50), which the
        // cell's own paragraph holds; the value stands only where that paragraph is missing.
        shownOrValue_ = type == "percentage" || type == "currency";
        if (type == "float" || shownOrValue_)
            value = attributes.get("value");
        else if (type == "date")
            value = attributes.get("date-value");
        else if (type == "boolean")
            value = attributes.get("boolean-value");
        if (!value.empty()) {
            if (type == "boolean")
                cell_ = value == "true" ? "TRUE" : "FALSE";
            else if (type == "date")
                cell_ = dateAsRead(value);
            else
                cell_ = value;
            cellFromAttribute_ = !shownOrValue_;
        }
    }

    void endCell()
    {
        if (--cellDepth_ > 0)
            return;
        cellFromAttribute_ = false;
        if (shownOrValue_ && !shown_.empty())
            cell_ = shown_;
        shownOrValue_ = false;
        shown_.clear();
        if (cell_.empty()) {
            pendingCells_ += cellRepeat_;
            return;
        }
        for (long count = 0; count < cellRepeat_; ++count) {
            if (count > 0 && !budget_.take(cell_.size() + 1))
                break;
            // One tab before each cell after the first; those of the empty cells between are
            // drawn from the budget.
            auto tabs = static_cast<std::size_t>(std::min(pendingCells_, kCellRepeatLimit));
            tabs = budget_.takeUpTo(tabs) + (cellsWritten_ > 0 ? 1 : 0);
            if (rowText_.size() < kLineBufferSize * 4)
                rowText_.append(tabs, '\t');
            if (rowText_.size() < kLineBufferSize * 4)
                rowText_.append(cell_);
            pendingCells_ = 0;
            ++cellsWritten_;
        }
    }

    zip::LineQueue& body_;
    zip::LineQueue& notes_;
    zip::LineQueue pageNotes_{kLineBufferSize};
    Document& document_;
    ListStyles& listStyles_;
    zip::ExpansionBudget& budget_;
    struct OpenList {
        std::string style;
        int counter = 0;  // each list counts its own items
    };
    std::vector<OpenList> lists_;
    std::string label_;  // written before the list item's first text
    std::unique_ptr<MetaHandler> meta_;
    std::vector<zip::LineQueue*> stories_;
    std::string rowText_;
    std::string cell_;
    long rowRepeat_ = 1;
    long cellRepeat_ = 1;
    long pendingCells_ = 0;
    long cellsWritten_ = 0;
    int metaDepth_ = 0;
    int annotationDepth_ = 0;
    int skipping_ = 0;
    int paragraphDepth_ = 0;
    int rowDepth_ = 0;
    int cellDepth_ = 0;
    bool inBody_ = false;
    bool spreadsheet_ = false;
    bool paragraphInCell_ = false;
    bool cellFromAttribute_ = false;
    std::vector<bool> textParents_;  // per open element: whether it holds a paragraph's text
    bool shownOrValue_ = false;  // the cell's paragraph, when it has one, replaces its value
    std::string shown_;
};

}  // namespace

std::unique_ptr<zip::XmlHandler> makeOpenDocumentHandler(zip::LineQueue& lines,
                                                         zip::LineQueue& notes,
                                                         Document& document,
                                                         ListStyles& listStyles,
                                                         zip::ExpansionBudget& budget)
{
    return std::make_unique<OpenDocumentHandler>(lines, notes, document, listStyles, budget);
}

const ListStyles::Level* ListStyles::find(std::string_view name, int level) const
{
    auto found = styles_.find(name);
    if (found == styles_.end() || level < 1 || level > kLevels)
        return nullptr;
    return &found->second[static_cast<std::size_t>(level - 1)];
}

void ListStyles::startElement(std::string_view name, const zip::XmlAttributes& attributes)
{
    // More list styles than any document has: a part that defines more is cut here.
    constexpr std::size_t kStyleLimit = 10000;
    if (name == "list-style") {
        current_ = attributes.get("name");
        if (styles_.size() < kStyleLimit)
            styles_[current_];
        return;
    }
    bool numbered = name == "list-level-style-number";
    bool bulleted = name == "list-level-style-bullet";
    if ((!numbered && !bulleted) || current_.empty())
        return;
    auto style = styles_.find(current_);
    int level = toInteger(attributes.get("level"), 0);
    if (style == styles_.end() || level < 1 || level > kLevels)
        return;
    Level& entry = style->second[static_cast<std::size_t>(level - 1)];
    entry.numbered = numbered && !attributes.get("num-format").empty();
    entry.bulleted = bulleted;
    entry.format = attributes.get("num-format");
    entry.prefix = attributes.get("num-prefix");
    entry.suffix = attributes.get("num-suffix");
    entry.start = toInteger(attributes.get("start-value"), 1);
}

void ListStyles::endElement(std::string_view name)
{
    if (name == "list-style")
        current_.clear();
}

std::unique_ptr<zip::XmlHandler> makeMetaHandler(Document& document)
{
    return std::make_unique<MetaHandler>(document);
}

}  // namespace flatdoc::odf
