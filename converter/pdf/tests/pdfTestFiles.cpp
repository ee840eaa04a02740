/*
 * Builds a PDF as one string: the objects are made first in number order, then written out while
 * their byte offsets are noted, and those offsets fill the cross-reference table. An object's
 * number is its place in the vector plus one, so the references written into the dictionaries hold
 * only while that order is kept.
 */
#include "converter/pdf/tests/pdfTestFiles.h"

#include <cstdio>

namespace flatdoc::testing {

std::string makePdf(const std::vector<std::vector<std::string>>& pages, const PdfOptions& options)
{
    // Objects: 1 catalog, 2 pages, 3 font, 4 information, 5 encryption, then a page and its
    // contents for each page.
    std::vector<std::string> objects(5);
    std::string kids;
    // Each page takes two numbers, so page index 1 is object 8 and its contents object 9.
    for (std::size_t index = 0; index < pages.size(); ++index)
        kids += std::to_string(6 + 2 * index) + " 0 R ";
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects[3] = "<< " + options.info + " >>";
    // Written even when empty, which keeps the page numbers fixed; the trailer refers to it only
    // when there are entries.
    objects[4] = "<< " + options.encrypt + " >>";
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // Text starts at 10, 720, and T* moves down by the font size plus 2, so 14 for size 12.
        std::string content = "BT /F1 " + std::to_string(options.fontSize) + " Tf 10 720 Td " +
                              std::to_string(options.fontSize + 2) + " TL\n";
        // Lines go in unescaped: a backslash or unbalanced parenthesis in one would change the
        // string's meaning.
        for (const std::string& line : pages[index])
            content += "(" + line + ") Tj T*\n";
        content += "ET\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                          std::to_string(options.pageWidth) +
                          " 792] /Resources "
                          "<< /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(7 + 2 * index) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "endstream");
    }
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t index = 0; index < objects.size(); ++index) {
        // Taken before the object is appended, so it points at the object's number; the first is
        // 9, the length of the header line.
        offsets.push_back(file.size());
        file += std::to_string(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    std::size_t table = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        // An entry must be exactly 20 bytes, line end included; the buffer also has room for the
        // closing null.
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 4 0 R" +
            (options.encrypt.empty() ? "" : " /Encrypt 5 0 R") +
            " /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>] >>\n"
            "startxref\n" +
            std::to_string(table) + "\n%%EOF\n";
    return file;
}

}  // namespace flatdoc::testing
