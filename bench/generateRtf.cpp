/*
 * Generates an RTF document in memory, appending paragraphs to a fixed header until the requested
 * size is reached. The text comes from one random generator with a fixed seed, which also decides
 * where accents and Unicode escapes go. Fields and table rows follow the paragraph counter
 * instead, so their spacing is regular.
 */
#include <random>

#include "bench/documentGenerators.h"

namespace bench {

namespace {

const char* const kAccentEscapes[] = {"\\'e9", "\\'e8", "\\'fc", "\\'e4", "\\'f1"};
const char* const kUnicodeCharacters[] = {"\\u233\\'e9", "\\u8217?", "\\u8220\\'93",
                                          "\\u8221\\'94", "\\u20320?"};

}  // namespace

// A long document in the shape of what word processors write: header tables, an information
// group, then paragraphs with formatting groups, escaped and Unicode characters, tabs, fields,
// table rows and ignorable destinations, source lines broken every few words.
std::string makeLargeRtf(std::size_t bytes)
{
    std::mt19937 random(13);
    std::string document =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
        "{\\stylesheet{\\s0\\snext0 Normal;}{\\s1\\sbasedon0\\snext0 heading 1;}}\n"
        "{\\info{\\title Benchmark document}{\\author Bench}{\\company Lumera}"
        "{\\creatim\\yr2024\\mo5\\dy17\\hr9\\min30}{\\revtim\\yr2024\\mo5\\dy18\\hr10\\min5}"
        "{\\nofpages120}{\\nofwords40000}}\n"
        "{\\*\\generator bench;}\\viewkind4\\pard\\plain\\f0\\fs24\n";
    // The extra room is for the last paragraph, which runs past `bytes`, and for the closing
    // brace.
    document.reserve(bytes + 1024);
    auto words = [&](int count) {
        std::string text;
        for (int word = 0; word < count; ++word) {
            appendRandomWord(text, random);
            if (random() % 17 == 0)
                text += kAccentEscapes[random() % std::size(kAccentEscapes)];
            if (random() % 29 == 0)
                text += kUnicodeCharacters[random() % std::size(kUnicodeCharacters)];
            text += word % 12 == 11 ? "\n" : " ";
        }
        return text;
    };
    // Paragraph 0 gets both a field and a table row; after it, 8 gets a field only and 16 both
    // again. A `bytes` below the header's length gives a document without paragraphs that is still
    // closed properly.
    for (int paragraph = 0; document.size() < bytes; ++paragraph) {
        document += "\\pard\\s0\\sa120\\fi-360\\li360 " + words(30) + "{\\b " + words(3) + "}" +
                    words(20) + "\\tab " + words(5) + "{\\i\\cf2 " + words(4) + "}\\par\n";
        if (paragraph % 8 == 0)
            document += "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/" +
                        std::to_string(paragraph) + "\"}{\\fldrslt{\\ul " + words(2) + "}}}\\par\n";
        if (paragraph % 16 == 0)
            document += "\\trowd\\cellx2000\\cellx4000\\intbl " + words(2) + "\\cell " +
                        words(2) + "\\cell\\row\n{\\*\\bkmkstart b" + std::to_string(paragraph) +
                        "}{\\*\\bkmkend b" + std::to_string(paragraph) + "}\n";
    }
    document += "}\n";
    return document;
}

}  // namespace bench
