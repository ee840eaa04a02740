/*
 * Opens an Office Open XML package and turns it into a plan of parts, in the order their text is
 * to be read. The start function finds the main part through the package's relationships, takes
 * its family from the content type, and lets that family's planning function fill the plan and
 * load what the part handlers need later. The result is one state object owned by the document, so
 * a successful start must come before a line is read, and closing drops the state. A compound file
 * never gets a plan: it is refused or handed to the Word or PowerPoint reader.
 */
#include "converter/ooxml/ooxmlReader.h"

#include <set>
#include <string>
#include <vector>

#include "converter/document/encryptedInput.h"
#include "converter/document/resultCodes.h"
#include "converter/document/documentKind.h"
#include "converter/office/cfbStream.h"
#include "converter/office/powerPointReader.h"
#include "converter/office/wordReader.h"
#include "converter/zip/packageProperties.h"
#include "converter/zip/partSequence.h"
#include "converter/ooxml/cellFormats.h"
#include "converter/ooxml/presentationText.h"
#include "converter/ooxml/relationships.h"
#include "converter/ooxml/spreadsheetText.h"
#include "converter/ooxml/wordprocessingText.h"

namespace flatdoc {

namespace {

using zip::PlannedPart;

enum class Family { word, spreadsheet, presentation };

// What a part holds.
enum Role : int { kText, kNotesPage, kSheet, kElementText };

constexpr std::size_t kLineCapacity = kLineBufferSize;
// More slides than any presentation has: a list that repeats or runs on is cut here.
constexpr std::size_t kSlideLimit = 100000;

// Elements of both property parts share one table, because readProperties runs a single collector
// over the two: Manager and Company stand in the extended properties, the others in the core ones.
constexpr zip::PropertyElement kCoreProperties[] = {
    {"title", "title"},
    {"subject", "subject"},
    {"creator", "author"},
    {"Manager", "manager"},
    {"Company", "company"},
    {"lastModifiedBy", "operator"},
    {"category", "category"},
    {"keywords", "keywords"},
    {"description", "comment"},
    {"created", "creation", true},
    {"modified", "revision", true},
};

// The content type the package gives its main part.
class ContentTypesHandler : public zip::XmlHandler {
public:
    // The content types list writes part names with a leading slash, relationship targets come
    // without one: "xl/workbook.xml" has to be compared as "/xl/workbook.xml".
    explicit ContentTypesHandler(std::string mainPart) : mainPart_("/" + std::move(mainPart)) {}
    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        // A main part typed only by its file extension has no Override, so contentType stays empty
        // and familyOf goes by the folder instead.
        if (name == "Override" && attributes.get("PartName") == mainPart_)
            contentType = attributes.get("ContentType");
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}
    std::string contentType;

private:
    std::string mainPart_;
};

// Holds what must outlast the planning. The sheet handler keeps references to the strings, formats
// and budget, so they are members here and not locals of planSpreadsheet.
class OfficeOpenXmlState : public zip::PartSequence {
public:
    OfficeOpenXmlState(const char* path, Family family, std::int64_t inputSize)
        : PartSequence(path, kLineCapacity), budget(inputSize), family_(family),
          textBoxes_(kLineCapacity)
    {
    }

    // One budget for the whole document, set from the input's size: tabs that one sheet takes are
    // no longer there for the next.
    zip::ExpansionBudget budget;
    ooxml::SharedStrings strings;
    ooxml::CellFormats formats;
    ooxml::WordNumbering numbering;
    bool epoch1904 = false;

protected:
    // Only a presentation looks at the part's role; in the other two families every planned part
    // gets the same kind of handler.
    std::unique_ptr<zip::XmlHandler> handlerFor(const PlannedPart& part) override
    {
        switch (family_) {
        case Family::word:
            return ooxml::makeWordprocessingHandler(lines, textBoxes_, numbering, budget);
        case Family::spreadsheet:
            return ooxml::makeSheetHandler(lines, strings, formats, epoch1904, budget);
        case Family::presentation:
            if (part.role == kElementText)
                return ooxml::makeElementTextHandler(lines);
            return ooxml::makeDrawingTextHandler(lines, part.role == kNotesPage);
        }
        return nullptr;
    }

    // Text box lines gathered by the Word handlers come out behind the text of the whole plan,
    // notes and headers included. No other family is given this queue, so for them it is empty.
    void afterLastPart() override { lines.takeLinesOf(textBoxes_); }

private:
    Family family_;
    zip::LineQueue textBoxes_;
};

// The cast is unchecked: it holds only once startOfficeOpenXmlReader has stored its own state, not
// after it passed the document to another reader.
OfficeOpenXmlState& state(Document& document)
{
    return static_cast<OfficeOpenXmlState&>(*document.readerState);
}

// Input shorter than eight bytes cannot fill the buffer, so it counts as no compound file and is
// tried as a zip archive.
bool isCompoundFile(ByteStream& input)
{
    static constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    unsigned char first[8] = {};
    return input.readAt(0, first, sizeof first) == sizeof first &&
           std::equal(first, first + 8, kSignature);
}

// An encrypted package lies in the compound file's "EncryptedPackage" stream.
bool holdsEncryptedPackage(Document& document)
{
    cfb::CompoundFileReader reader;
    std::vector<std::uint8_t> block(4096);
    std::int32_t blockLength = 0;
    std::uint32_t streamSize = 0;
    // Opened only to learn whether the stream is there. The block and the sizes are dropped, and
    // the reader is freed whether the opening succeeded or not.
    int result = cfb::openCompoundStream(document, reader, "EncryptedPackage", block.data(),
                                         blockLength, streamSize);
    cfb::freeCompoundFileReader(reader);
    return result == 0;
}

// The content type decides first, the folder only when the type names no known family: an empty
// type with "ppt/presentation.xml" gives presentation. Whatever matches nothing is read as a Word
// document.
Family familyOf(std::string_view contentType, std::string_view mainPart)
{
    auto has = [&](std::string_view word) {
        return contentType.find(word) != std::string_view::npos;
    };
    if (has("wordprocessingml") || has("ms-word"))
        return Family::word;
    if (has("spreadsheetml") || has("ms-excel"))
        return Family::spreadsheet;
    if (has("presentationml") || has("ms-powerpoint"))
        return Family::presentation;
    if (mainPart.starts_with("xl/"))
        return Family::spreadsheet;
    if (mainPart.starts_with("ppt/"))
        return Family::presentation;
    return Family::word;
}

// The numbering is parsed here, not planned: it gives no lines of its own, but the handlers need
// it complete when the main text is read.
void planWord(OfficeOpenXmlState& reader, const std::string& mainPart, const char* path)
{
    reader.plan.push_back(PlannedPart{mainPart, kText});
    auto links = ooxml::readRelationships(*reader.archive, mainPart, path);
    if (const ooxml::Relationship* numbering = ooxml::findByType(links, "numbering"))
        zip::parsePart(*reader.archive, numbering->target, reader.numbering, path);
    // Notes, comments, then headers and footers; each part once, however often it is linked.
    std::set<std::string> planned{mainPart};
    // Types form the outer loop, so the order of the links matters only within one type: header1,
    // footnotes, header2 are planned as footnotes, header1, header2.
    for (std::string_view type : {"footnotes", "endnotes", "comments", "header", "footer"})
        for (const ooxml::Relationship& link : links)
            if (link.type == type && !link.target.empty() && planned.insert(link.target).second)
                reader.plan.push_back(PlannedPart{link.target, kText});
}

// Date system, shared strings and formats are loaded in full before any sheet is read, since a
// cell's text depends on all three.
void planSpreadsheet(OfficeOpenXmlState& reader, const std::string& mainPart, const char* path)
{
    zip::Archive& archive = *reader.archive;
    ooxml::WorkbookFacts facts;
    auto workbook = ooxml::makeWorkbookHandler(facts);
    zip::parsePart(archive, mainPart, *workbook, path);
    reader.epoch1904 = facts.epoch1904;
    auto links = ooxml::readRelationships(archive, mainPart, path);
    if (const ooxml::Relationship* strings = ooxml::findByType(links, "sharedStrings")) {
        auto handler = ooxml::makeSharedStringsHandler(reader.strings);
        zip::parsePart(archive, strings->target, *handler, path);
    }
    if (const ooxml::Relationship* styles = ooxml::findByType(links, "styles"))
        zip::parsePart(archive, styles->target, reader.formats, path);
    std::set<std::string> planned;
    for (const ooxml::WorkbookSheet& sheet : facts.sheets) {
        const ooxml::Relationship* link = ooxml::findById(links, sheet.relationshipId);
        // An entry whose link is missing or leads to something other than a worksheet, such as a
        // chart sheet, adds no part.
        if (link && link->type == "worksheet" && planned.insert(link->target).second)
            reader.plan.push_back(PlannedPart{link->target, kSheet});
    }
}

void planPresentation(OfficeOpenXmlState& reader, const std::string& mainPart, const char* path)
{
    zip::Archive& archive = *reader.archive;
    std::vector<std::string> slideIds;
    auto list = ooxml::makeSlideListHandler(slideIds);
    zip::parsePart(archive, mainPart, *list, path);
    auto links = ooxml::readRelationships(archive, mainPart, path);
    std::set<std::string> planned;
    for (const std::string& id : slideIds) {
        const ooxml::Relationship* slide = ooxml::findById(links, id);
        // The set also holds the parts linked from slides, so these count towards the limit too.
        // The test stands only here: once a slide is accepted, its linked parts are planned even
        // if they pass the limit.
        if (!slide || slide->target.empty() || !planned.insert(slide->target).second ||
            planned.size() > kSlideLimit)
            continue;
        reader.plan.push_back(PlannedPart{slide->target, kText});
        // Its diagrams' and charts' text, then its notes, then its comments.
        auto slideLinks = ooxml::readRelationships(archive, slide->target, path);
        // Shares `planned` with the slides, so a part linked from two slides is read once, after
        // the first of them.
        auto planLinks = [&](std::string_view type, int role) {
            for (const ooxml::Relationship& link : slideLinks)
                if (link.type == type && !link.target.empty() &&
                    planned.insert(link.target).second)
                    reader.plan.push_back(PlannedPart{link.target, role});
        };
        // A diagram keeps its text in paragraphs like a slide's and gets the same handler; charts,
        // with their cached values, and comments need the one for single elements.
        planLinks("diagramData", kText);
        planLinks("chart", kElementText);
        planLinks("notesSlide", kNotesPage);
        planLinks("comments", kElementText);
    }
}

void readProperties(Document& document, zip::Archive& archive,
                    const std::vector<ooxml::Relationship>& packageLinks)
{
    zip::PropertyCollector collector(kCoreProperties);
    for (std::string_view type : {"core-properties", "extended-properties"})
        if (const ooxml::Relationship* link = ooxml::findByType(packageLinks, type))
            zip::parsePart(archive, link->target, collector, document.path);
    collector.addTo(document);
}

}  // namespace

// Returns 0 once the state is stored, or passes on the result of the binary reader that took over.
// A refusal stores no state.
int startOfficeOpenXmlReader(Document& document)
{
    if (!document.input)
        return kRefused;
    if (isCompoundFile(*document.input)) {
        if (holdsEncryptedPackage(document)) {
            reportEncryptedInput(document.path);
            // Encrypted bytes hold no readable text either, so this refusal also rules out the
            // fallback; the other refusals here leave the flag as it was.
            document.noFallBack = true;
            return kRefused;
        }
        // An older binary document under a newer name: read as its name said before.
        document.kind = detectKindByName(document.path, document.input);
        // The document keeps the newly detected kind after the hand-over, and also when it is
        // neither of these two and is refused.
        if (document.kind == DocumentKind::word)
            return startWordReader(document);
        if (document.kind == DocumentKind::powerPoint)
            return startPowerPointReader(document);
        return kRefused;
    }
    std::unique_ptr<zip::Archive> archive = zip::Archive::open(*document.input, document.path);
    if (!archive)
        return kRefused;
    auto packageLinks = ooxml::readRelationships(*archive, "", document.path);
    // Points into packageLinks, which must stay unchanged until planning is done. A zip archive
    // that is no Office package has no such link and is refused below.
    const ooxml::Relationship* main = ooxml::findByType(packageLinks, "officeDocument");
    if (!main)
        return kRefused;
    ContentTypesHandler contentTypes(main->target);
    zip::parsePart(*archive, "[Content_Types].xml", contentTypes, document.path);
    Family family = familyOf(contentTypes.contentType, main->target);

    auto reader = std::make_unique<OfficeOpenXmlState>(document.path, family, document.size);
    // Planning reads through the state's archive, so the move has to come first; the local pointer
    // is null from here on.
    reader->archive = std::move(archive);
    switch (family) {
    case Family::word:
        planWord(*reader, main->target, document.path);
        break;
    case Family::spreadsheet:
        planSpreadsheet(*reader, main->target, document.path);
        break;
    case Family::presentation:
        planPresentation(*reader, main->target, document.path);
        break;
    }
    readProperties(document, *reader->archive, packageLinks);
    // A package read finds all the text there is: its packed bytes are never worth a copy.
    document.noFallBack = true;
    document.readerState = std::move(reader);
    return 0;
}

int readOfficeOpenXmlLine(Document& document, char* line)
{
    return state(document).readLine(line);
}

int closeOfficeOpenXmlReader(Document& document)
{
    document.readerState.reset();
    return 0;
}

}  // namespace flatdoc
