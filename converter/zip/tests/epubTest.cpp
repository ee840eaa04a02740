/*
 * Packs small chapters into EPUB packages in memory, runs them through convertPackage and checks
 * the text, error or property output that comes back. The text checks look for fragments and their
 * positions, so other line layout may change without failing them. The property check compares the
 * whole string.
 */
#include <gtest/gtest.h>

#include "converter/zip/tests/packageFixtures.h"

namespace {

using namespace flatdoc::testing;

// The text goes into the markup unescaped, so a caller has to pass "&amp;" to get "&" in the
// output.
std::string page(const std::string& text)
{
    return "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>" +
           text + "</p></body></html>";
}

TEST(Epub, SpineDocumentsInOrderThroughTheHtmlStep)
{
    std::string book = epubPackage({{"one.xhtml", page("Chapter &amp; one")},
                                    {"two.xhtml", page("Chapter two")}});
    // The same bytes run under both names, because the package has to be recognised by its content
    // and not by its extension.
    for (const char* name : {"book.epub", "book.zip"}) {
        std::string text = convertPackage(name, book).text;
        std::size_t one = text.find("Chapter & one");
        std::size_t two = text.find("Chapter two");
        ASSERT_NE(one, std::string::npos) << text;
        ASSERT_NE(two, std::string::npos) << text;
        EXPECT_LT(one, two);
        // Zip records begin with "PK", so finding it would mean that packed bytes were printed as
        // text.
        EXPECT_EQ(text.find("PK"), std::string::npos);
    }
}

TEST(Epub, ChaptersHaveNoTitleLineAndTableCellsApart)
{
    std::string chapter = "<html><head><title>Running head</title></head><body><h1>Chapter one"
                          "</h1><table><thead><tr><th>Name</th><th>Year</th></tr></thead><tr>"
                          "<td>Ada</td><td>1815</td></tr></table></body></html>";
    // A chapter has to come out with tabs between its cells in both output modes, unlike the lone
    // page further down.
    for (bool documentBytes : {false, true}) {
        Converted converted =
            convertPackage("book.epub", epubPackage({{"one.xhtml", chapter}}), false, documentBytes);
        EXPECT_NE(converted.text.find("Chapter one"), std::string::npos) << converted.text;
        EXPECT_EQ(converted.text.find("Running head"), std::string::npos) << converted.text;
        EXPECT_EQ(converted.errors.find("Running head"), std::string::npos) << converted.errors;
        EXPECT_NE(converted.text.find("Name\tYear\nAda\t1815\n"), std::string::npos)
            << converted.text;
    }
    // The same page on its own keeps its title: in the default mode with its label and its cells
    // as the HTML step writes them, decoded as a reader sees it.
    std::string page = convertPackage("page.html", chapter, false, true).text;
    EXPECT_NE(page.find("Title: Running head"), std::string::npos);
    EXPECT_NE(page.find("NameYear\nAda1815\n"), std::string::npos) << page;
    std::string decoded = convertPackage("page.html", chapter).text;
    // Position 0 means the title is the first line and has no "Title: " label before it.
    EXPECT_EQ(decoded.find("Running head\n"), 0u) << decoded;
    EXPECT_NE(decoded.find("Name\tYear\nAda\t1815\n"), std::string::npos) << decoded;
}

TEST(Epub, PackageMetadataGivesProperties)
{
    std::string book = epubPackage({{"one.xhtml", page("x")}});
    EXPECT_EQ(convertPackage("book.epub", book, true).properties,
              "title: The Book\nauthor: A. Writer\n");
}

}  // namespace
