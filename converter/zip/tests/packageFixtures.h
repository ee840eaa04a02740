#pragma once
// Small packages built by the tests, and their conversion in memory as the command line runs it.

#include <string>
#include <utility>
#include <vector>

#include "converter/zip/tests/zipWriter.h"

namespace flatdoc::testing {

struct Converted {
    std::string text;
    std::string properties;
    std::string errors;  // standard error
};

// Converts `bytes` as a file named `name`, with -u unless `documentBytes`, with -m when
// `metadata`.
Converted convertPackage(const std::string& name, const std::string& bytes, bool metadata = false,
                         bool documentBytes = false);

using Parts = std::vector<std::pair<std::string, std::string>>;

// A Word package: the body's XML (inside w:body) and further parts of the main part, each with
// the relationship type that links it ("footnotes", "header", ...).
std::string wordPackage(const std::string& body,
                        const std::vector<std::pair<std::string, std::string>>& linked = {},
                        const Parts& extraParts = {});
// A workbook: each sheet's XML (inside sheetData) in workbook order, stored in parts whose names
// run the other way; optional shared strings (each an si's content) and styles part.
std::string workbookPackage(const std::vector<std::string>& sheets,
                            const std::vector<std::string>& sharedStrings = {},
                            const std::string& styles = "", bool epoch1904 = false);
// A presentation: each slide's shape XML and its notes' (empty for none), in presentation order,
// stored in parts whose names run the other way.
std::string presentationPackage(const std::vector<std::pair<std::string, std::string>>& slides);
// An OpenDocument package of `mimeType` whose office:body holds `body`; `manifestExtra` goes
// inside the manifest's content.xml entry.
// `automaticStyles` goes into the content's office:automatic-styles.
std::string openDocumentPackage(const std::string& mimeType, const std::string& body,
                                const std::string& meta = "", const std::string& manifestExtra = "",
                                const std::string& automaticStyles = "");
// An EPUB whose spine lists `chapters` (name, XHTML) in order.
std::string epubPackage(const std::vector<std::pair<std::string, std::string>>& chapters);

// Wraps paragraph texts into w:p elements.
std::string wordParagraph(const std::string& text);

}  // namespace flatdoc::testing
