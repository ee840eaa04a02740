#include <gtest/gtest.h>

#include "packageFixtures.h"

namespace {

using namespace flatdoc::testing;

std::string page(const std::string& text)
{
    return "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>" +
           text + "</p></body></html>";
}

TEST(Epub, SpineDocumentsInOrderThroughTheHtmlStep)
{
    std::string book = epubPackage({{"one.xhtml", page("Chapter &amp; one")},
                                    {"two.xhtml", page("Chapter two")}});
    for (const char* name : {"book.epub", "book.zip"}) {
        std::string text = convertPackage(name, book).text;
        std::size_t one = text.find("Chapter & one");
        std::size_t two = text.find("Chapter two");
        ASSERT_NE(one, std::string::npos) << text;
        ASSERT_NE(two, std::string::npos) << text;
        EXPECT_LT(one, two);
        EXPECT_EQ(text.find("PK"), std::string::npos);
    }
}

TEST(Epub, PackageMetadataGivesProperties)
{
    std::string book = epubPackage({{"one.xhtml", page("x")}});
    EXPECT_EQ(convertPackage("book.epub", book, true).properties,
              "title: The Book\nauthor: A. Writer\n");
}

}  // namespace
