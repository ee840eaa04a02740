/*
 * Builds office and EPUB packages as byte strings from XML fragments, and converts such bytes in
 * memory with the diagnostics captured. A builder wraps the fragments in root elements that
 * declare the namespaces, adds the parts to a ZipWriter and returns what its build gives. The
 * Office Open XML builders also collect (type, target) links while they add parts and write the
 * relationships once that list is complete, because an id is a position in it. Fragments are
 * pasted in as they are, so callers must escape text and close their elements.
 */
#include "converter/zip/tests/packageFixtures.h"

#include <gtest/gtest.h>

#include "converter/document/ByteStream.h"
#include "converter/document/TextSink.h"
#include "converter/program/conversion.h"

namespace flatdoc::testing {

namespace {

constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Ids follow the list's order from rId1, so the entry at index i is rId(i+1). The workbook and
// presentation builders write those same ids into their main part by themselves, so reordering
// their links would point a sheet or slide at the wrong part. An empty list gives a Relationships
// element with no children.
std::string relationships(const std::vector<std::pair<std::string, std::string>>& targets)
{
    std::string xml = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                      "openxmlformats.org/package/2006/relationships\">";
    int id = 1;
    for (const auto& [type, target] : targets)
        xml += "<Relationship Id=\"rId" + std::to_string(id++) + "\" Type=\"" + kRelationshipType +
               type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

std::string contentTypes(const std::string& mainPart, const std::string& type)
{
    return "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "content-types\"><Override PartName=\"/" + mainPart + "\" ContentType=\"" + type +
           "\"/></Types>";
}

}  // namespace

Converted convertPackage(const std::string& name, const std::string& bytes, bool metadata,
                         bool documentBytes)
{
    auto input = ByteStream::overMemory(
        {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    MemorySink output;
    MemorySink properties;
    ConversionOptions options;
    options.mode = metadata ? ConversionMode::metadata : ConversionMode::text;
    options.textOutput = documentBytes ? TextOutput::documentBytes : TextOutput::utf8;
    ::testing::internal::CaptureStderr();
    convertDocument(name.c_str(), input.get(), options, output, properties);
    Converted converted;
    // Ends the capture begun before the conversion; GoogleTest allows one capture of standard
    // error at a time, so each conversion must finish its own before the next.
    converted.errors = ::testing::internal::GetCapturedStderr();
    converted.text = output.text();
    converted.properties = properties.text();
    return converted;
}

std::string wordParagraph(const std::string& text)
{
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Linked parts are named after their type and index and get ids in list order: footnotes then
// header become word/footnotes0.xml as rId1 and word/header1.xml as rId2. A body that refers to
// one by r:id must use those numbers.
std::string wordPackage(const std::string& body,
                        const std::vector<std::pair<std::string, std::string>>& linked,
                        const Parts& extraParts)
{
    std::string namespaces = std::string(" xmlns:w=\"") + kWordNamespace + "\" xmlns:r=\"" +
                             kRelationshipsNamespace +
                             "\" xmlns:mc=\"http://schemas.openxmlformats.org/"
                             "markup-compatibility/2006\"";
    ZipWriter zip;
    zip.add("[Content_Types].xml",
            contentTypes("word/document.xml", "application/vnd.openxmlformats-officedocument."
                                              "wordprocessingml.document.main+xml"))
        .add("_rels/.rels", relationships({{"officeDocument", "word/document.xml"}}))
        .add("word/document.xml", "<?xml version=\"1.0\"?><w:document" + namespaces +
                                      "><w:body>" + body + "</w:body></w:document>");
    std::vector<std::pair<std::string, std::string>> links;
    for (const auto& [type, xml] : linked) {
        // The size is read before the new link is added, so numbering starts at 0 and two parts of
        // one type get different names, such as header0.xml and header1.xml.
        std::string name = type + std::to_string(links.size()) + ".xml";
        links.emplace_back(type, name);
        // The part's root holds the XML as it is; the namespaces are declared there.
        zip.add("word/" + name, "<?xml version=\"1.0\"?><w:root" + namespaces + ">" + xml +
                                    "</w:root>");
    }
    // Targets are resolved from word/, the folder of the main part, which is why the links hold
    // bare file names while the archive entries carry the folder.
    zip.add("word/_rels/document.xml.rels", relationships(links));
    for (const auto& [name, data] : extraParts)
        zip.add(name, data);
    return zip.build();
}

// Sheets are linked first, so sheet i keeps rId(i+1) whether or not shared strings and styles
// follow. The workbook part refers to neither of those two by id.
std::string workbookPackage(const std::vector<std::string>& sheets,
                            const std::vector<std::string>& sharedStrings,
                            const std::string& styles, bool epoch1904)
{
    const std::string ns =
        " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
        std::string(kRelationshipsNamespace) + "\"";
    ZipWriter zip;
    zip.add("[Content_Types].xml",
            contentTypes("xl/workbook.xml", "application/vnd.openxmlformats-officedocument."
                                            "spreadsheetml.sheet.main+xml"))
        .add("_rels/.rels", relationships({{"officeDocument", "xl/workbook.xml"}}));
    std::string workbook = "<?xml version=\"1.0\"?><workbook" + ns + ">";
    // The flag makes date serials count from 1904 instead of 1900; without it the element is left
    // out.
    if (epoch1904)
        workbook += "<workbookPr date1904=\"1\"/>";
    workbook += "<sheets>";
    std::vector<std::pair<std::string, std::string>> links;
    for (std::size_t index = 0; index < sheets.size(); ++index) {
        // Part names run against the workbook's order: the order must come from the workbook.
        std::string part = "worksheets/sheet" + std::to_string(sheets.size() - index) + ".xml";
        links.emplace_back("worksheet", part);
        // With two sheets, the first is S0 with sheetId 1 and rId1, stored in sheet2.xml, and the
        // second is S1 with sheetId 2 and rId2, stored in sheet1.xml. A reader that followed part
        // names would give them in the wrong order.
        workbook += "<sheet name=\"S" + std::to_string(index) + "\" sheetId=\"" +
                    std::to_string(index + 1) + "\" r:id=\"rId" + std::to_string(index + 1) +
                    "\"/>";
        zip.add("xl/" + part, "<?xml version=\"1.0\"?><worksheet" + ns + "><sheetData>" +
                                  sheets[index] + "</sheetData></worksheet>");
    }
    zip.add("xl/workbook.xml", workbook + "</sheets></workbook>");
    if (!sharedStrings.empty()) {
        links.emplace_back("sharedStrings", "sharedStrings.xml");
        std::string xml = "<?xml version=\"1.0\"?><sst" + ns + ">";
        // Items keep their order, since cells refer to them by zero-based index.
        for (const std::string& item : sharedStrings)
            xml += "<si>" + item + "</si>";
        zip.add("xl/sharedStrings.xml", xml + "</sst>");
    }
    // The link's id depends on what came before: after two sheets it is rId4 with shared strings
    // and rId3 without.
    if (!styles.empty()) {
        links.emplace_back("styles", "styles.xml");
        zip.add("xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet" + ns + ">" + styles +
                                     "</styleSheet>");
    }
    zip.add("xl/_rels/workbook.xml.rels", relationships(links));
    return zip.build();
}

// Notes hang off their slide's own relationships, not the presentation's, so a reader has to
// follow two levels of links to reach them.
std::string presentationPackage(const std::vector<std::pair<std::string, std::string>>& slides)
{
    const std::string ns =
        " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" xmlns:a=\""
        "http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
        std::string(kRelationshipsNamespace) + "\"";
    ZipWriter zip;
    zip.add("[Content_Types].xml",
            contentTypes("ppt/presentation.xml", "application/vnd.openxmlformats-officedocument."
                                                 "presentationml.presentation.main+xml"))
        .add("_rels/.rels", relationships({{"officeDocument", "ppt/presentation.xml"}}));
    std::string list = "<p:sldIdLst>";
    std::vector<std::pair<std::string, std::string>> links;
    for (std::size_t index = 0; index < slides.size(); ++index) {
        // Counts down: of three slides, the first is slide3.xml and the last slide1.xml, while
        // their r:ids run up from rId1 to rId3.
        std::string number = std::to_string(slides.size() - index);
        links.emplace_back("slide", "slides/slide" + number + ".xml");
        // Slide ids start at 256, the least PresentationML allows.
        list += "<p:sldId id=\"" + std::to_string(256 + index) + "\" r:id=\"rId" +
                std::to_string(index + 1) + "\"/>";
        zip.add("ppt/slides/slide" + number + ".xml",
                "<?xml version=\"1.0\"?><p:sld" + ns + "><p:cSld><p:spTree>" +
                    slides[index].first + "</p:spTree></p:cSld></p:sld>");
        std::vector<std::pair<std::string, std::string>> slideLinks;
        // The notes part takes its slide's number. Its target climbs with ../ because it is
        // resolved from ppt/slides/. Empty notes leave out both part and link.
        if (!slides[index].second.empty()) {
            slideLinks.emplace_back("notesSlide", "../notesSlides/notesSlide" + number + ".xml");
            zip.add("ppt/notesSlides/notesSlide" + number + ".xml",
                    "<?xml version=\"1.0\"?><p:notes" + ns + "><p:cSld><p:spTree>" +
                        slides[index].second + "</p:spTree></p:cSld></p:notes>");
        }
        zip.add("ppt/slides/_rels/slide" + number + ".xml.rels", relationships(slideLinks));
    }
    zip.add("ppt/presentation.xml",
            "<?xml version=\"1.0\"?><p:presentation" + ns + ">" + list +
                "</p:sldIdLst></p:presentation>");
    zip.add("ppt/_rels/presentation.xml.rels", relationships(links));
    return zip.build();
}

std::string openDocumentPackage(const std::string& mimeType, const std::string& body,
                                const std::string& meta, const std::string& manifestExtra,
                                const std::string& automaticStyles)
{
    const std::string ns =
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"";
    ZipWriter zip;
    // The type goes in first and stored: ZipWriter keeps the order of the calls, and OpenDocument
    // wants the type readable at the front of the archive without inflating anything.
    zip.add("mimetype", mimeType, true)
        .add("content.xml", "<?xml version=\"1.0\"?><office:document-content" + ns +
                                "><office:automatic-styles>" + automaticStyles +
                                "</office:automatic-styles><office:body>" + body + "</office:body></office:document-content>")
        .add("META-INF/manifest.xml",
             "<?xml version=\"1.0\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:"
             "opendocument:xmlns:manifest:1.0\"><manifest:file-entry manifest:full-path="
             "\"content.xml\">" + manifestExtra + "</manifest:file-entry></manifest:manifest>");
    // No metadata means no meta.xml at all, rather than an empty one.
    if (!meta.empty())
        zip.add("meta.xml", "<?xml version=\"1.0\"?><office:document-meta" + ns +
                                "><office:meta>" + meta + "</office:meta></office:document-meta>");
    return zip.build();
}

// The package file lies in OPS/, so chapter links are relative to that folder: a chapter "a.xhtml"
// is linked as text/a.xhtml and stored as OPS/text/a.xhtml.
std::string epubPackage(const std::vector<std::pair<std::string, std::string>>& chapters)
{
    ZipWriter zip;
    zip.add("mimetype", "application/epub+zip", true)
        .add("META-INF/container.xml",
             "<?xml version=\"1.0\"?><container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:"
             "container\" version=\"1.0\"><rootfiles><rootfile full-path=\"OPS/book.opf\"/>"
             "</rootfiles></container>");
    std::string manifest;
    std::string spine;
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        // The spine names manifest ids rather than files, so a reader has to go from itemref to
        // item to part.
        std::string id = "c" + std::to_string(index);
        manifest += "<item id=\"" + id + "\" href=\"text/" + chapters[index].first + "\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    // Stored in the reverse of the spine's order.
    for (std::size_t index = chapters.size(); index-- > 0;)
        zip.add("OPS/text/" + chapters[index].first, chapters[index].second);
    zip.add("OPS/book.opf",
            "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><metadata><dc:title>The Book"
            "</dc:title><dc:creator>A. Writer</dc:creator></metadata><manifest>" + manifest +
                "</manifest><spine>" + spine + "</spine></package>");
    return zip.build();
}

}  // namespace flatdoc::testing
