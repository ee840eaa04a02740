// Large Word, PowerPoint, Excel and OpenDocument packages: text, tables and pictures as the
// office suites lay them out, written with the tests' ZIP writer.
#include <random>
#include <string>

#include "bench/documentGenerators.h"
#include "converter/zip/tests/zipWriter.h"

namespace bench {

namespace {

// The callers pass just the last word of a type, such as "slide" or "image", and relationships()
// puts this prefix before it.
constexpr const char* kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds a relationship part from pairs of type and target. Ids follow the order of the list,
// starting at rId1, so a caller that refers to an id elsewhere must keep its list in the matching
// order. An empty list gives a valid part without entries.
std::string relationships(const std::vector<std::pair<std::string, std::string>>& targets)
{
    std::string xml = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                      "openxmlformats.org/package/2006/relationships\">";
    for (std::size_t index = 0; index < targets.size(); ++index)
        xml += "<Relationship Id=\"rId" + std::to_string(index + 1) + "\" Type=\"" +
               kRelationshipType + targets[index].first + "\" Target=\"" +
               targets[index].second + "\"/>";
    return xml + "</Relationships>";
}

// Declares the type of the main part alone. The result must end in the closing Types tag, because
// makeLargeXlsx inserts further entries by counting back from the end.
std::string contentTypes(const std::string& mainPart, const std::string& type)
{
    return "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "content-types\"><Override PartName=\"/" + mainPart + "\" ContentType=\"" + type +
           "\"/></Types>";
}

// Puts blanks between the words but none at either end. A word has 6 letters on average, so 12
// words come to about 83 characters. The generator is passed by reference and moves on, so
// successive calls give different text.
std::string words(std::mt19937& random, int count)
{
    std::string text;
    for (int index = 0; index < count; ++index) {
        if (index)
            text.push_back(' ');
        appendRandomWord(text, random);
    }
    return text;
}

// A picture: bytes that do not pack, stored as they are.
std::string picture(std::mt19937& random, std::size_t bytes)
{
    // Each byte takes the low eight bits of a number of its own from the generator.
    std::string data(bytes, '\0');
    for (char& byte : data)
        byte = static_cast<char>(random());
    return data;
}

}  // namespace

// Writes the text first, measures the package it makes, and fills the remaining bytes with
// pictures. The size therefore comes out close to the request however well the text packs.
std::string makeLargeDocx(std::size_t bytes)
{
    // The fixed seed gives the same text and pictures on every run, so measurements of different
    // runs compare the same input.
    std::mt19937 random(7);
    // For 25,000,000 bytes this is 4,000,000. The multiplication comes first so that the division
    // loses less than one byte.
    std::size_t textBytes = bytes * 4 / 25;  // 4 MB of text in 25 MB
    std::string body;
    std::size_t text = 0;
    // Only the generated words count towards textBytes; the markup and the fixed "cell" text do
    // not.
    for (int paragraph = 0; text < textBytes; ++paragraph) {
        std::string line = words(random, 12);
        text += line.size();
        // Paragraphs 49, 99 and so on become a table of one row and two cells, so a reader meets
        // tables throughout the text.
        if (paragraph % 50 == 49) {
            body += "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>" + line + "</w:t></w:r></w:p></w:tc>"
                    "<w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
        } else {
            body += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
                    "<w:t xml:space=\"preserve\">" + line + "</w:t></w:r></w:p>";
        }
    }
    flatdoc::testing::ZipWriter zip;
    zip.add("[Content_Types].xml",
            contentTypes("word/document.xml", "application/vnd.openxmlformats-officedocument."
                                              "wordprocessingml.document.main+xml"))
        .add("_rels/.rels", relationships({{"officeDocument", "word/document.xml"}}))
        .add("word/document.xml",
             "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
             "wordprocessingml/2006/main\"><w:body>" + body + "</w:body></w:document>")
        .add("word/_rels/document.xml.rels", relationships({}));
    // This build is only for its size: how far the XML packs is not known beforehand. The writer
    // is used again afterwards, so building must leave its entries in place.
    std::size_t packed = zip.build().size();
    // Pictures of 1 MiB are added until the target is reached, and the last one takes what is
    // left. With 22,000,000 bytes to go, that is 20 full pictures and one of 1,028,480 bytes. If
    // the text alone reaches the target, none are added. The loop condition also keeps bytes -
    // packed from wrapping below zero.
    for (int index = 0; packed < bytes; ++index) {
        std::size_t size = std::min<std::size_t>(1u << 20, bytes - packed);
        zip.add("word/media/image" + std::to_string(index) + ".png", picture(random, size), true);
        packed += size;
    }
    return zip.build();
}

// Makes one slide for every 25,000 bytes, at least one, each with a notes page and a picture that
// carries most of its weight: 25 MB give 1000 slides.
std::string makeLargePptx(std::size_t bytes)
{
    std::mt19937 random(11);
    const int slides = static_cast<int>(std::max<std::size_t>(1, bytes / 25000));
    const std::string ns =
        " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" xmlns:a=\""
        "http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"http://schemas."
        "openxmlformats.org/officeDocument/2006/relationships\"";
    flatdoc::testing::ZipWriter zip;
    zip.add("[Content_Types].xml",
            contentTypes("ppt/presentation.xml", "application/vnd.openxmlformats-officedocument."
                                                 "presentationml.presentation.main+xml"))
        .add("_rels/.rels", relationships({{"officeDocument", "ppt/presentation.xml"}}));
    // The slide list and its links grow together in the loop, and the parts that hold them are
    // added after it, when both are complete.
    std::string list;
    std::vector<std::pair<std::string, std::string>> links;
    std::size_t packed = 0;
    for (int slide = 1; slide <= slides; ++slide) {
        std::string number = std::to_string(slide);
        links.emplace_back("slide", "slides/slide" + number + ".xml");
        // Slide ids start at 256, the lowest the format allows. The rId must match the number
        // relationships() gives the same slide in links, which holds because both count from 1 in
        // slide order.
        list += "<p:sldId id=\"" + std::to_string(255 + slide) + "\" r:id=\"rId" + number + "\"/>";
        std::string shapes;
        for (int shape = 0; shape < 6; ++shape)
            shapes += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(shape + 2) +
                      "\" name=\"Text\"/></p:nvSpPr><p:txBody><a:bodyPr/><a:p><a:r><a:rPr "
                      "lang=\"en-US\"/><a:t>" + words(random, 20) + "</a:t></a:r></a:p>"
                      "</p:txBody></p:sp>";
        zip.add("ppt/slides/slide" + number + ".xml",
                "<?xml version=\"1.0\"?><p:sld" + ns + "><p:cSld><p:spTree>" + shapes +
                    "</p:spTree></p:cSld></p:sld>");
        zip.add("ppt/notesSlides/notesSlide" + number + ".xml",
                "<?xml version=\"1.0\"?><p:notes" + ns + "><p:cSld><p:spTree><p:sp><p:txBody>"
                "<a:p><a:r><a:t>" + words(random, 30) + "</a:t></a:r></a:p></p:txBody></p:sp>"
                "</p:spTree></p:cSld></p:notes>");
        // Targets are relative to the folder of the slide, ppt/slides, so "../media/image1.png"
        // means ppt/media/image1.png.
        zip.add("ppt/slides/_rels/slide" + number + ".xml.rels",
                relationships({{"notesSlide", "../notesSlides/notesSlide" + number + ".xml"},
                               {"image", "../media/image" + number + ".png"}}));
        // The slide's share of the total, less 2000 bytes left for its XML: 25,000,000 bytes over
        // 1000 slides give pictures of 23,000 bytes.
        std::size_t size = bytes / static_cast<std::size_t>(slides) - 2000;
        zip.add("ppt/media/image" + number + ".png", picture(random, size), true);
        packed += size;
    }
    zip.add("ppt/presentation.xml", "<?xml version=\"1.0\"?><p:presentation" + ns +
                                        "><p:sldIdLst>" + list + "</p:sldIdLst></p:presentation>");
    zip.add("ppt/_rels/presentation.xml.rels", relationships(links));
    return zip.build();
}

// Sizes the sheet by cell count instead of measuring the package: 8.4 packed bytes per cell,
// written as 10 / 84 to stay in whole numbers. The parts are plain XML strings held in memory
// until the package is built.
std::string makeLargeXlsx(std::size_t bytes)
{
    std::mt19937 random(13);
    const std::size_t cells = bytes * 10 / 84;  // 3.2 million cells in 27 MB
    // The column letter is a single character counted from 'A', so this can be at most 26; 16
    // gives A to P.
    const int columns = 16;
    const std::string ns =
        " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://"
        "schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    std::string strings = "<?xml version=\"1.0\"?><sst" + ns + ">";
    const int stringCount = 5000;
    for (int index = 0; index < stringCount; ++index)
        strings += "<si><t>" + words(random, 2) + "</t></si>";
    strings += "</sst>";
    std::string sheet = "<?xml version=\"1.0\"?><worksheet" + ns + "><sheetData>";
    // A last row that would not be full is dropped: 3,214,285 cells give 200,892 rows.
    std::size_t rows = cells / columns;
    for (std::size_t row = 1; row <= rows; ++row) {
        std::string number = std::to_string(row);
        sheet += "<row r=\"" + number + "\">";
        for (int column = 0; column < columns; ++column) {
            std::string reference = std::string(1, static_cast<char>('A' + column)) + number;
            // The columns repeat in fours: an index into the shared strings, a date, then two
            // decimal numbers. The index is taken modulo stringCount, so it always names an
            // existing string. The date is a day number from 36000 to 47999, shown as a date only
            // through s="1", the second cell format in styles.xml.
            if (column % 4 == 0)
                sheet += "<c r=\"" + reference + "\" t=\"s\"><v>" +
                         std::to_string(random() % stringCount) + "</v></c>";
            else if (column % 4 == 1)
                sheet += "<c r=\"" + reference + "\" s=\"1\"><v>" +
                         std::to_string(36000 + random() % 12000) + "</v></c>";
            else
                sheet += "<c r=\"" + reference + "\"><v>" + std::to_string(random() % 1000000) +
                         "." + std::to_string(random() % 100) + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    flatdoc::testing::ZipWriter zip;
    // Other readers find the parts by their content types.
    std::string types = contentTypes("xl/workbook.xml", "application/vnd.openxmlformats-"
                                                        "officedocument.spreadsheetml.sheet.main+xml");
    // The closing Types tag is 8 characters long, so the new entries go just before it.
    types.insert(types.size() - 8,
                 "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/><Override "
                 "PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd."
                 "openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/><Override "
                 "PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                 "officedocument.spreadsheetml.styles+xml\"/>");
    // The sheet asks for rId1, so the worksheet must stay first in the workbook's relationships.
    // In the styles, format 14 is the built-in short date that the date cells use.
    zip.add("[Content_Types].xml", types)
        .add("_rels/.rels", relationships({{"officeDocument", "xl/workbook.xml"}}))
        .add("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook" + ns +
                                    "><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                                    "</sheets></workbook>")
        .add("xl/_rels/workbook.xml.rels",
             relationships({{"worksheet", "worksheets/sheet1.xml"},
                            {"sharedStrings", "sharedStrings.xml"},
                            {"styles", "styles.xml"}}))
        .add("xl/sharedStrings.xml", strings)
        .add("xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet" + ns +
                                  "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                                  "</styleSheet>")
        .add("xl/worksheets/sheet1.xml", sheet);
    return zip.build();
}

// Grows the body to one and a half times the requested size, markup included, and relies on
// packing to bring it back: 25 MB are asked for as 37.5 MB of XML.
std::string makeLargeOdt(std::size_t bytes)
{
    std::mt19937 random(17);
    std::string body;
    // Random words pack to about two thirds of their size.
    while (body.size() < bytes * 3 / 2)
        body += "<text:p text:style-name=\"P1\">" + words(random, 12) + "</text:p>";
    flatdoc::testing::ZipWriter zip;
    // OpenDocument wants the mimetype entry first in the package and not compressed, so that the
    // type can be read at a fixed place; keep it ahead of the other parts.
    zip.add("mimetype", "application/vnd.oasis.opendocument.text", true)
        .add("content.xml",
             "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:"
             "opendocument:xmlns:office:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:"
             "text:1.0\"><office:body><office:text>" + body +
                 "</office:text></office:body></office:document-content>")
        .add("META-INF/manifest.xml",
             "<?xml version=\"1.0\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:"
             "opendocument:xmlns:manifest:1.0\"><manifest:file-entry manifest:full-path=\"/\" "
             "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/></manifest:manifest>");
    return zip.build();
}

}  // namespace bench
