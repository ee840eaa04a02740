/*
 * Turns slides, notes pages, diagrams, charts and comments into lines, and lists a presentation's
 * slides. Each handler is fed element starts, ends and characters, keeps a few flags for where it
 * stands, and writes to the queue or list it was given. It holds that queue or list by reference
 * only, so the caller's object must outlive it.
 */
#include "converter/ooxml/presentationText.h"

#include <string>
#include <vector>

#include "converter/ooxml/spreadsheetText.h"

namespace flatdoc::ooxml {

namespace {

class DrawingTextHandler : public zip::XmlHandler {
public:
    DrawingTextHandler(zip::LineQueue& lines, bool notesPage)
        : lines_(lines), notesPage_(notesPage)
    {
    }

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        // A depth, not a flag: inside Fallback each start adds one and each end takes one off, so
        // it is back at 0 exactly when Fallback itself ends. With one childless element inside, it
        // runs 1, 2, 1, 0.
        if (skipping_ > 0) {
            ++skipping_;
            return;
        }
        if (name == "t") {
            inText_ = true;
        } else if (name == "p") {
            // Closes text left over from before, so that it cannot run into this paragraph. An
            // empty paragraph adds no line, unlike br, which ends a line even when nothing stands
            // on it.
            lines_.endLineIfAny();
        } else if (name == "br") {
            lines_.endLine();
        } else if (name == "sp") {
            ++shapeDepth_;
        } else if (name == "ph" && notesPage_ && shapeDepth_ > 0) {
            std::string_view type = attributes.get("type");
            // The placeholder element comes before its shape's text, so the mark is set in time.
            // Found at depth 2, it mutes text until that shape ends; text of the enclosing shape
            // at depth 1 is then read again.
            if (type == "sldNum" || type == "sldImg")
                skippedShapeDepth_ = shapeDepth_;
        } else if (name == "Fallback") {
            // Fallback repeats in an older form what its sibling Choice holds; reading both would
            // give the text twice.
            skipping_ = 1;
        }
    }

    void endElement(std::string_view name) override
    {
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        if (name == "t") {
            inText_ = false;
        } else if (name == "p") {
            lines_.endLineIfAny();
        } else if (name == "sp" && shapeDepth_ > 0) {
            if (skippedShapeDepth_ == shapeDepth_)
                skippedShapeDepth_ = 0;
            --shapeDepth_;
        }
    }

    void text(std::string_view characters) override
    {
        if (inText_ && skipping_ == 0 && skippedShapeDepth_ == 0)
            lines_.append(characters);
    }

private:
    zip::LineQueue& lines_;
    bool notesPage_;
    int skipping_ = 0;
    int shapeDepth_ = 0;
    int skippedShapeDepth_ = 0;
    bool inText_ = false;
};

class ElementTextHandler : public zip::XmlHandler {
public:
    explicit ElementTextHandler(zip::LineQueue& lines) : lines_(lines) {}
    void startElement(std::string_view name, const zip::XmlAttributes&) override
    {
        if (name == "t" || name == "text") {
            collecting_ = true;
        } else if (name == "v") {
            // The value is gathered apart from the line, because its characters may come in
            // several pieces and numberText needs the whole number.
            inValue_ = true;
            value_.clear();
        } else if (name == "p") {
            lines_.endLineIfAny();
        }
    }
    void endElement(std::string_view name) override
    {
        // The end of a t leaves the line open, so the runs "Sales " and "total" of one paragraph
        // join as "Sales total"; the end of text or p closes it.
        if (name == "t") {
            collecting_ = false;
        } else if (name == "v" && inValue_) {
            // A cached value: a number as a sheet shows it.
            inValue_ = false;
            lines_.endLineIfAny();
            lines_.append(numberText(value_));
            lines_.endLineIfAny();
        } else if (name == "text" || name == "p") {
            collecting_ = false;
            lines_.endLineIfAny();
        }
    }
    void text(std::string_view characters) override
    {
        // The size is tested before a piece is added, so a value can pass the limit by part of one
        // piece.
        if (inValue_ && value_.size() < kValueLimit)
            value_.append(characters);
        else if (collecting_)
            lines_.append(characters);
    }

private:
    static constexpr std::size_t kValueLimit = 1 << 16;
    zip::LineQueue& lines_;
    std::string value_;
    bool collecting_ = false;
    bool inValue_ = false;
};

class SlideListHandler : public zip::XmlHandler {
public:
    explicit SlideListHandler(std::vector<std::string>& slideIds) : slideIds_(slideIds) {}
    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        // A slide's entry has a plain numeric id and a namespaced one; the namespaced one is the
        // relationship id that planPresentation looks up.
        if (name == "sldIdLst")
            inList_ = true;
        else if (name == "sldId" && inList_)
            slideIds_.emplace_back(attributes.getNamespaced("id"));
    }
    void endElement(std::string_view name) override
    {
        if (name == "sldIdLst")
            inList_ = false;
    }
    void text(std::string_view) override {}

private:
    std::vector<std::string>& slideIds_;
    bool inList_ = false;
};

}  // namespace

std::unique_ptr<zip::XmlHandler> makeDrawingTextHandler(zip::LineQueue& lines, bool notesPage)
{
    return std::make_unique<DrawingTextHandler>(lines, notesPage);
}

std::unique_ptr<zip::XmlHandler> makeElementTextHandler(zip::LineQueue& lines)
{
    return std::make_unique<ElementTextHandler>(lines);
}

std::unique_ptr<zip::XmlHandler> makeSlideListHandler(std::vector<std::string>& slideIds)
{
    return std::make_unique<SlideListHandler>(slideIds);
}

}  // namespace flatdoc::ooxml
