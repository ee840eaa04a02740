/*
 * Checks how relationship targets turn into part names and where a part's own relationships are
 * kept. The first is driven by a table with one test per row, so a new case needs just a new row.
 */
#include <gtest/gtest.h>

#include "converter/zip/packagePaths.h"

namespace {

// `target` is taken as written in `source`, relative to its folder unless it starts with a slash.
// An empty `expected` marks a target with a URL scheme, which names no part.
struct PathCase {
    const char* source;
    const char* target;
    const char* expected;
};

const PathCase kPathCases[] = {
    {"word/document.xml", "footnotes.xml", "word/footnotes.xml"},
    {"ppt/slides/slide1.xml", "../notesSlides/notesSlide1.xml", "ppt/notesSlides/notesSlide1.xml"},
    {"word/document.xml", "/customXml/item1.xml", "customXml/item1.xml"},
    {"word/document.xml", "../../../../etc/passwd", "etc/passwd"},  // never above the root
    {"OPS/book.opf", "text/Chapter%201.xhtml#part", "OPS/text/Chapter 1.xhtml"},
    {"a/b.xml", "./c//d.xml", "a/c/d.xml"},
    {"word/document.xml", "http://example.com/x.xml", ""},
    {"word/document.xml", "mailto:someone@example.com", ""},
    {"", "word/document.xml", "word/document.xml"},
};

class ResolvePartName : public ::testing::TestWithParam<PathCase> {};

TEST_P(ResolvePartName, NamesThePartInsideThePackage)
{
    const PathCase& row = GetParam();
    EXPECT_EQ(flatdoc::zip::resolvePartName(row.source, row.target), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolvePartName, ::testing::ValuesIn(kPathCases));

TEST(RelationshipsPartOf, SitsInTheFoldersRelsFolder)
{
    EXPECT_EQ(flatdoc::zip::relationshipsPartOf("word/document.xml"),
              "word/_rels/document.xml.rels");
    // A part at the root gets a _rels folder there, with no leading slash.
    EXPECT_EQ(flatdoc::zip::relationshipsPartOf("top.xml"), "_rels/top.xml.rels");
}

}  // namespace
