#include "htmlToText.h"

namespace flatdoc {
bool convertHtmlFile(const char*, const char*) { return false; }
std::string convertHtmlPage(std::string_view, std::string_view) { return {}; }
}  // namespace flatdoc
