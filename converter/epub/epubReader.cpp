/*
 * Reads a book from its ZIP package as lines of text. Starting follows the container to the
 * package document, takes the properties and the reading order from it, and keeps both archive and
 * order in the document's reader state. Each request for a line is served from a queue; when that
 * is empty, the next content document is converted into it. Starting must succeed before lines are
 * read, and closing drops the state.
 */
#include "converter/epub/epubReader.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "converter/document/resultCodes.h"
#include "converter/html/htmlToText.h"
#include "converter/zip/lineQueue.h"
#include "converter/zip/packagePaths.h"
#include "converter/zip/packageProperties.h"
#include "converter/zip/xmlPartParser.h"
#include "converter/zip/zipArchive.h"

namespace flatdoc {

namespace {

// A content document is held whole while the HTML step reads it; one larger than this is left
// out with a diagnostic.
constexpr std::size_t kContentDocumentLimit = 64u << 20;

// Pairs a metadata element with the name its property is given, so that creator becomes author.
constexpr zip::PropertyElement kPackageMetadata[] = {
    {"title", "title"},
    {"subject", "subject"},
    {"creator", "author"},
    {"description", "comment"},
    {"date", "creation", true},
};

// The package document's place, from the container.
class ContainerHandler : public zip::XmlHandler {
public:
    // The first rootfile with a path wins and later ones are passed over. If the path stays empty,
    // startEpubReader refuses the document.
    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        if (name == "rootfile" && packagePath.empty())
            packagePath = attributes.get("full-path");
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}
    std::string packagePath;
};

// The package document: its manifest's items and the spine's order of them.
class PackageHandler : public zip::XmlHandler {
public:
    explicit PackageHandler(std::string_view packagePath)
        : packagePath_(packagePath), properties(kPackageMetadata)
    {
    }
    // The property collector is handed the same events as the manifest and spine, so one parse
    // serves both. An item's href is relative to the package document, hence the resolving against
    // its path.
    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        properties.startElement(name, attributes);
        if (name == "item")
            items_.emplace_back(std::string(attributes.get("id")),
                                zip::resolvePartName(packagePath_, attributes.get("href")));
        else if (name == "itemref")  // linear="no" ones too: they are the book's as well
            spine_.emplace_back(attributes.get("idref"));
    }
    void endElement(std::string_view name) override { properties.endElement(name); }
    void text(std::string_view characters) override { properties.text(characters); }

    // The spine's documents, each once.
    std::vector<std::string> spineParts() const
    {
        // Ids are matched after the parse, so the manifest need not come before the spine. An id
        // without an item adds nothing, and a part named again keeps its first place.
        std::vector<std::string> parts;
        std::set<std::string> seen;
        for (const std::string& id : spine_)
            for (const auto& [itemId, part] : items_)
                if (itemId == id && !part.empty() && seen.insert(part).second)
                    parts.push_back(part);
        return parts;
    }

private:
    std::string packagePath_;
    std::vector<std::pair<std::string, std::string>> items_;
    std::vector<std::string> spine_;

public:
    zip::PropertyCollector properties;
};

// The HTML step's text, cut into lines.
class LineSink : public TextSink {
public:
    explicit LineSink(zip::LineQueue& lines) : lines_(lines) {}
    // Text may arrive cut at any point. What follows the last line feed is appended without ending
    // the line, so the next write goes on with it: "ab\\r\\ncd" queues the line "ab" and leaves
    // "cd" open.
    bool write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            std::size_t end = bytes.find('\n');
            if (end == std::string_view::npos) {
                lines_.append(bytes);
                return true;
            }
            std::string_view line = bytes.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            lines_.append(line);
            lines_.endLine();
            bytes.remove_prefix(end + 1);
        }
        return true;
    }
    bool flush() override { return true; }
    bool failed() const override { return false; }

private:
    zip::LineQueue& lines_;
};

struct EpubState : ReaderState {
    std::unique_ptr<zip::Archive> archive;
    std::vector<std::string> spine;
    std::size_t next = 0;
    zip::LineQueue lines{kLineBufferSize};
};

// The cast is unchecked and the pointer is dereferenced, so this may be called only between a
// successful start and the close.
EpubState& state(Document& document)
{
    return static_cast<EpubState&>(*document.readerState);
}

// A part that cannot be read does not end the book: the reader moves on to the next one. A part
// that the archive lacks is passed over silently, while one that is there but fails or exceeds the
// limit is reported.
void convertContentDocument(Document& document, EpubState& reader, const std::string& part)
{
    std::string page;
    if (!zip::readWholePart(*reader.archive, part, kContentDocumentLimit, page)) {
        if (reader.archive->contains(part))
            std::fprintf(stderr, "%s : %s cannot be read whole; it is left out\n", document.path,
                         part.c_str());
        return;
    }
    auto input = ByteStream::overMemory(
        {reinterpret_cast<const unsigned char*>(page.data()), page.size()});
    LineSink sink(reader.lines);
    convertPackagedHtmlInput(*input, sink, document.textOutput);
    // Closes a line left open at the end of the document, or the first words of the next one would
    // join it.
    reader.lines.endLineIfAny();
}

}  // namespace

// Hands the reader state to the document only as the last step, so a refusal leaves no half-made
// state behind. A package with an empty spine still starts, and the first read then reports that
// there are no lines.
int startEpubReader(Document& document)
{
    if (!document.input)
        return kRefused;
    auto reader = std::make_unique<EpubState>();
    reader->archive = zip::Archive::open(*document.input, document.path);
    if (!reader->archive)
        return kRefused;
    ContainerHandler container;
    // The result is not tested, because the path decides: a container whose parse fails after the
    // rootfile was seen still serves.
    zip::parsePart(*reader->archive, "META-INF/container.xml", container, document.path);
    if (container.packagePath.empty())
        return kRefused;
    PackageHandler package(container.packagePath);
    if (!zip::parsePart(*reader->archive, container.packagePath, package, document.path))
        return kRefused;
    package.properties.addTo(document);
    reader->spine = package.spineParts();
    // A package read finds all the text there is: its packed bytes are never worth a copy.
    document.noFallBack = true;
    document.readerState = std::move(reader);
    return 0;
}

// Loops because a content document may add no line at all, being unreadable or without text; such
// documents are passed until a line comes or the spine ends.
int readEpubLine(Document& document, char* line)
{
    EpubState& reader = state(document);
    while (!reader.lines.pop(line)) {
        if (reader.next >= reader.spine.size())
            return kFailed;  // no more lines
        // The index moves on before the conversion, so no spine document is tried twice.
        convertContentDocument(document, reader, reader.spine[reader.next++]);
    }
    return 0;
}

// Frees the archive, the spine and any lines still queued.
int closeEpubReader(Document& document)
{
    document.readerState.reset();
    return 0;
}

}  // namespace flatdoc
