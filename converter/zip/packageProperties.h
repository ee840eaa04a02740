#pragma once
// Document properties held as XML elements (a package's core properties, an OpenDocument's meta,
// an EPUB's metadata), given in the names and date form the other readers print.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/document/Document.h"
#include "converter/zip/xmlPartParser.h"

namespace flatdoc::zip {

struct PropertyElement {
    std::string_view element;   // local name of the element holding the value
    const char* property;       // the name printed
    bool isDate = false;        // a W3C date and time, printed as the other readers print dates
};

// Collects the first value of each listed element, wherever it stands.
class PropertyCollector : public XmlHandler {
public:
    explicit PropertyCollector(std::span<const PropertyElement> wanted);

    void startElement(std::string_view name, const XmlAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void text(std::string_view characters) override;

    // Appends the values found, in the order of the list, to the document's properties.
    void addTo(Document& document) const;

private:
    std::span<const PropertyElement> wanted_;
    std::vector<std::string> values_;
    std::vector<bool> found_;
    int collecting_ = -1;  // index into wanted_ of the element being read
    int nesting_ = 0;
};

// "2006-09-16T10:02:03Z" as "year 2006 month 9 day 16 10 h 2 min 3 sec"; a value that is no
// such date stays as it is.
std::string describeW3cDate(std::string_view date);

// Appends a property whose value is UTF-8.
void addUtf8Property(Document& document, const char* name, std::string_view value);

}  // namespace flatdoc::zip
