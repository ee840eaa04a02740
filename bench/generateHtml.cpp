#include <random>

#include "bench/documentGenerators.h"

namespace bench {

// A long page in the shape of real ones: headings, paragraphs with inline markup, lists,
// entities, comments and an occasional script block, lines broken with LF.
std::string makeLargeHtml(std::size_t bytes)
{
    std::mt19937 random(11);
    std::string page = "<!DOCTYPE html>\n<html><head><title>Benchmark page</title>\n"
                       "<style>p { margin: 0 }</style></head><body>\n";
    page.reserve(bytes + 1024);
    auto words = [&](int count) {
        std::string text;
        for (int word = 0; word < count; ++word) {
            appendRandomWord(text, random);
            text.push_back(word % 13 == 12 ? '\n' : ' ');
        }
        return text;
    };
    for (int section = 0; page.size() < bytes; ++section) {
        page += "<h2 id=\"s" + std::to_string(section) + "\">" + words(4) + "</h2>\n";
        page += "<p class=\"body\">" + words(40) + "<b>" + words(3) + "</b> &amp; " + words(20) +
                " &copy; <a href=\"https://example.org/" + std::to_string(section) + "\">" +
                words(2) + "</a></p>\n";
        page += "<ul>\n<li>" + words(6) + "</li>\n<li>" + words(8) + "</li>\n</ul>\n";
        if (section % 10 == 0)
            page += "<!-- " + words(5) + "-->\n<script>var x = 1 < 2;</script>\n";
    }
    page += "</body></html>\n";
    return page;
}

}  // namespace bench
