// Documents written by LibreOffice and by the compound-file builder, kept in fixtures/.

#include <gtest/gtest.h>

#include <filesystem>

#include "converter/office/tests/officeTestSupport.h"

namespace flatdoc::testing {
namespace {

struct FixtureCase {
    const char* file;
    std::vector<std::string> lines;  // lines that must appear, in this order
};

// GoogleTest finds this overload and prints the file name for a failing row, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const FixtureCase& row, std::ostream* out)
{
    *out << row.file;
}

class Fixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(Fixture, GivesItsText)
{
    const FixtureCase& c = GetParam();
    std::string path = std::string(LUMERA_TEST_SOURCE_DIR) + "/fixtures/" + c.file;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ReadOutcome outcome = readDocument(path);
    ASSERT_EQ(outcome.openResult, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    // The wanted lines are matched as an ordered subsequence: each search starts just after the
    // previous hit, so other lines may lie between, and a line wanted twice must occur twice.
    auto next = outcome.lines.begin();
    for (const std::string& wanted : c.lines) {
        next = std::find(next, outcome.lines.end(), wanted);
        ASSERT_NE(next, outcome.lines.end()) << "missing, or out of order: " << wanted;
        ++next;
    }
}

// The expected accented text has one byte per letter. Literals are split after \xE7 because a hex
// escape takes in every hex digit that follows, so \xE7a would be read as a single oversized
// escape.
const FixtureCase kFixtures[] = {
    {"paragraphs-and-table.doc",
     {"First paragraph of the fixture.", "Second paragraph with a tab.",
      "cell one cell two  cell three cell four  Last paragraph."}},
    {"accented-latin.doc",
     {"Caf\xE9 cr\xE8me \xE0 la fran\xE7" "aise.", "Na\xEFve fa\xE7" "ade, d\xE9j\xE0 vu."}},
    {"two-slides-without-preview.ppt",
     {"Quarterly results ", "Revenue grew in every region\rCosts stayed flat ", "Next steps "}},
    {"mini-stream-presentation.ppt", {"Small presentation ", "bytes ", "Theme "}},
    {"scattered-sectors.doc",
     {"Scattered paragraph 0", "Scattered paragraph 1", "Scattered paragraph 64",
      "Scattered paragraph 119"}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, Fixture, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "accented-latin.doc" becomes "accented_latin_doc".
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Comparing the whole list makes an extra line fail here, whereas GivesItsText would skip over it.
TEST(Fixture, InstanceOneContainerStaysHidden)
{
    ReadOutcome outcome = readDocument(std::string(LUMERA_TEST_SOURCE_DIR) +
                                       "/fixtures/mini-stream-presentation.ppt");
    EXPECT_EQ(outcome.lines,
              (std::vector<std::string>{"Small presentation ", "bytes ", "Theme "}));
}

}  // namespace
}  // namespace flatdoc::testing
