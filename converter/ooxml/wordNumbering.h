#pragma once
// The labels of a Word document's numbered and bulleted paragraphs, from its numbering part.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "converter/zip/xmlPartParser.h"

namespace flatdoc::ooxml {

class WordNumbering : public zip::XmlHandler {
public:
    // The label of the next paragraph of list `numberingId` at `level` ("3.", "b)", "•"), which
    // counts it; empty for a list the part does not define.
    std::string nextLabel(std::string_view numberingId, int level);

    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void text(std::string_view) override {}

    static constexpr int kLevels = 9;

private:
    struct Level {
        std::string format = "decimal";
        std::string text;
        int start = 1;
    };
    struct Counters {
        std::vector<int> values = std::vector<int>(kLevels, 0);
    };

    std::map<std::string, std::vector<Level>> abstracts_;  // by abstractNumId
    std::map<std::string, std::string> lists_;             // numId to abstractNumId
    std::map<std::string, Counters> counters_;             // by numId
    std::string currentAbstract_;
    std::string currentList_;
    int currentLevel_ = -1;
};

// `value` in the list format `format` (decimal, lowerLetter, upperRoman, ...).
std::string formatListNumber(int value, std::string_view format);

}  // namespace flatdoc::ooxml
