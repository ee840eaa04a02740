/*
 * Picks a document's kind from its content first and its name last. detectDocumentKind tests for a
 * PDF or a workbook, then for a package, then for an encrypted package, and only then turns to the
 * extension table through detectKindByName. Rows of that table marked `contentDecides` go back to
 * the first bytes. A null input is allowed throughout: the content tests then find nothing and the
 * name alone decides.
 */
#include "converter/document/documentKind.h"

#include <array>
#include <cstring>
#include <string_view>

#include "converter/document/ByteStream.h"
#include "unicode/asciiCase.h"
#include "converter/document/packageKind.h"

namespace flatdoc {

namespace {

// `key` is lower case and without the dot, since findExtension returns the text after it.
struct ExtensionKey {
    std::string_view key;
    DocumentKind kind;
};

// Tried in order; an extension matches a key when it begins with it, in any case: the file
// systems these documents come from ignore case, so REPORT.DOC is a Word file too.
// `contentDecides` stands for doc and rtf, whose first bytes choose between Word and RTF.
constexpr DocumentKind contentDecides = static_cast<DocumentKind>(-1);
// Because keys match as prefixes and the first match wins, "docx" lands on the "doc" row and is
// judged by its content, and "xlsx" lands on "xls".
constexpr std::array kExtensionKeys{
    ExtensionKey{"abw", DocumentKind::abiword},
    ExtensionKey{"scd", DocumentKind::scribus},
    ExtensionKey{"sla", DocumentKind::scribus},
    ExtensionKey{"kwd", DocumentKind::kword},
    ExtensionKey{"ksp", DocumentKind::kspread},
    ExtensionKey{"kpr", DocumentKind::kpresenter},
    ExtensionKey{"sxw", DocumentKind::writerXml},
    ExtensionKey{"sxc", DocumentKind::calcXml},
    ExtensionKey{"sxi", DocumentKind::impressXml},
    ExtensionKey{"sxd", DocumentKind::drawXml},
    ExtensionKey{"xml", DocumentKind::xml},
    ExtensionKey{"svg", DocumentKind::xml},
    ExtensionKey{"htm", DocumentKind::html},
    ExtensionKey{"html", DocumentKind::html},
    ExtensionKey{"tex", DocumentKind::tex},
    ExtensionKey{"doc", contentDecides},
    ExtensionKey{"rtf", contentDecides},
    ExtensionKey{"xls", DocumentKind::spreadsheet},
    ExtensionKey{"ppt", DocumentKind::powerPoint},
    ExtensionKey{"pps", DocumentKind::powerPoint},
    ExtensionKey{"pdf", DocumentKind::pdf},
    ExtensionKey{"wp", DocumentKind::wordPerfect},
    ExtensionKey{"qxd", DocumentKind::quarkXpress},
    ExtensionKey{"txt", DocumentKind::text},
    ExtensionKey{"mht", DocumentKind::mhtml},
};

constexpr unsigned char kWordSignature[] = {0xDB, 0xA5};
constexpr unsigned char kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0,
                                                    0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::string_view kRtfSignature = "{\\rtf";
constexpr std::string_view kPdfSignature = "%PDF-";

// The text after the last "." that is not the path's final character; empty when there is none.
std::string_view findExtension(std::string_view path)
{
    // An empty path would make `size() - 1` below wrap around.
    if (path.size() < 2)
        return {};
    // The decrement in the condition makes the search start at the last character but one: in
    // "a.doc" it runs from index 3 down to the dot at 1 and gives "doc", while "report." gives
    // nothing.
    for (std::size_t index = path.size() - 1; index-- > 0;)
        if (path[index] == '.')
            return path.substr(index + 1);
    return {};
}

bool startsWith(std::span<const unsigned char> bytes, std::span<const unsigned char> prefix)
{
    // The size test comes first so that memcmp never reads past a short input.
    return bytes.size() >= prefix.size() &&
           std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

DocumentKind detectContentOf(ByteStream* input)
{
    std::array<unsigned char, kContentSniffSize> firstBytes{};
    // A null input leaves the count at 0, and an empty span matches no signature, so the result is
    // unrecognised.
    std::size_t count = input ? input->readAt(0, firstBytes.data(), firstBytes.size()) : 0;
    return detectWordOrRtfContent(std::span(firstBytes.data(), count));
}

// The kinds that the content alone tells, whatever the extension.
DocumentKind detectKindByContent(ByteStream* input, WorkbookProbe isWorkbook)
{
    std::array<unsigned char, sizeof kCompoundFileSignature> firstBytes{};
    std::size_t count = input ? input->readAt(0, firstBytes.data(), firstBytes.size()) : 0;
    std::span bytes(firstBytes.data(), count);
    auto pdf = std::span(reinterpret_cast<const unsigned char*>(kPdfSignature.data()),
                         kPdfSignature.size());
    if (startsWith(bytes, pdf))
        return DocumentKind::pdf;
    // A matching signature means that eight bytes were read, so `input` cannot be null here. The
    // test also spares other files the probe's look into the directory.
    if (isWorkbook && startsWith(bytes, kCompoundFileSignature) && isWorkbook(*input))
        return DocumentKind::spreadsheet;
    return DocumentKind::unrecognised;
}

}  // namespace

DocumentKind detectWordOrRtfContent(std::span<const unsigned char> firstBytes)
{
    // Any compound file counts as Word here, without a look inside. When detectDocumentKind was
    // given a probe, the workbooks have been taken out before this point.
    if (startsWith(firstBytes, kWordSignature) || startsWith(firstBytes, kCompoundFileSignature))
        return DocumentKind::word;
    auto rtf = std::span(reinterpret_cast<const unsigned char*>(kRtfSignature.data()),
                         kRtfSignature.size());
    if (startsWith(firstBytes, rtf))
        return DocumentKind::rtf;
    return DocumentKind::unrecognised;
}

DocumentKind detectDocumentKind(const char* path, ByteStream* input, WorkbookProbe isWorkbook)
{
    // Content goes before the name, so a PDF called "report.doc" is still a PDF.
    DocumentKind byContent = detectKindByContent(input, isWorkbook);
    if (byContent != DocumentKind::unrecognised)
        return byContent;
    std::string_view extension = findExtension(path);
    // A package is known by what it holds, whatever its name; so is the compound file that
    // wraps an encrypted one, when it bears a package's name.
    if (input) {
        std::array<unsigned char, kContentSniffSize> firstBytes{};
        // The span covers just the bytes that were read, so the zeros filling the rest of the
        // array are never taken for content.
        std::span sniffed(firstBytes.data(), input->readAt(0, firstBytes.data(), firstBytes.size()));
        DocumentKind package = detectPackageKind(sniffed, *input);
        if (package != DocumentKind::unrecognised)
            return package;
        // This must come before the lookup by name: there an encrypted "docx" would match the
        // "doc" row and, being a compound file, pass for Word.
        if (hasOfficeOpenXmlExtension(extension) &&
            startsWith(sniffed, kCompoundFileSignature))
            return DocumentKind::officeOpenXml;
    }
    return detectKindByName(path, input);
}

DocumentKind detectKindByName(const char* path, ByteStream* input)
{
    std::string_view extension = findExtension(path);
    for (const ExtensionKey& entry : kExtensionKeys) {
        if (!unicode::startsWithAsciiIgnoringCase(extension, entry.key))
            continue;
        // The extension only narrows the choice: a file named "rtf" that starts with a Word
        // signature is Word, and one with neither signature is unrecognised.
        if (entry.kind == contentDecides)
            return detectContentOf(input);
        return entry.kind;
    }
    return DocumentKind::unrecognised;
}

bool hasHtmlExtension(const char* path)
{
    // Here the whole extension must match, unlike in the table, where a prefix is enough:
    // "page.htmx" is HTML for detectKindByName but not for this test.
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return false;
    return unicode::equalAsciiIgnoringCase(dot, ".html") ||
           unicode::equalAsciiIgnoringCase(dot, ".htm");
}

}  // namespace flatdoc
