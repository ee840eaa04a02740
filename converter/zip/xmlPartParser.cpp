/*
 * Feeds a ZIP part's XML through Expat in chunks and passes elements and text on to an XmlHandler.
 * parsePart opens the part and runs parseAll, which calls step until it returns false; within a
 * step, Expat calls the callbacks, which find their XmlPartParser through the user data pointer. A
 * callback ends the parse through stop, and step then sees Expat's error status and closes the
 * part. A parser serves one part, as its ended state is not reset.
 */
#include "converter/zip/xmlPartParser.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace flatdoc::zip {

namespace {

// Names are taken as written, "w:p", and the prefix dropped: resolving namespaces would cost a
// third of the parse, and the readers tell elements apart by their local names alone.
constexpr char kPrefixSeparator = ':';

std::string_view localNameOf(const char* name)
{
    std::string_view whole(name);
    std::size_t separator = whole.rfind(kPrefixSeparator);
    return separator == std::string_view::npos ? whole : whole.substr(separator + 1);
}

XmlPartParser& parserOf(void* userData)
{
    return *static_cast<XmlPartParser*>(userData);
}

void onStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    XmlPartParser& parser = parserOf(userData);
    // Depth 256 still passes; the 257th nested element stops the parse and does not reach the
    // handler.
    if (++parser.depth > kMaximumElementDepth) {
        parser.stop("elements nest too deep");
        return;
    }
    parser.handler().startElement(localNameOf(name), XmlAttributes(attributes));
}

void onEnd(void* userData, const XML_Char* name)
{
    XmlPartParser& parser = parserOf(userData);
    --parser.depth;
    parser.handler().endElement(localNameOf(name));
}

// Expat may hand over one run of characters in several calls, so a handler has to join the pieces.
void onText(void* userData, const XML_Char* text, int length)
{
    parserOf(userData).handler().text(std::string_view(text, static_cast<std::size_t>(length)));
}

// Entities are declared ahead of the root element, so a part that declares one stops before the
// handler gets an element.
void onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int,
                         const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    parserOf(userData).stop("declares an entity, which is not read");
}

}  // namespace

// Keeps Expat's types out of the header. The pointer is still null when XML_ParserCreate fails and
// the constructor throws.
struct XmlPartParser::Expat {
    XML_Parser parser = nullptr;
    ~Expat()
    {
        if (parser)
            XML_ParserFree(parser);
    }
};

namespace {

// Compares an attribute's name with a local name in one pass: true when the part after its last
// prefix equals `localName`; `prefixed` tells whether it had a prefix.
bool localNameIs(const char* name, std::string_view localName, bool& prefixed)
{
    const char* local = name;
    const char* end = name;
    for (; *end; ++end)
        if (*end == kPrefixSeparator)
            local = end + 1;
    prefixed = local != name;
    return static_cast<std::size_t>(end - local) == localName.size() &&
           std::memcmp(local, localName.data(), localName.size()) == 0;
}

}  // namespace

// With r:id="a" id="b", asking for id gives b whichever comes first; without the plain one, the
// first prefixed match wins. The view points into Expat's memory, valid during the callback, so a
// handler must copy what it keeps.
std::string_view XmlAttributes::get(std::string_view localName) const
{
    std::string_view withPrefix;
    bool found = false;
    for (const char** pair = pairs_; pair && *pair; pair += 2) {
        bool prefixed = false;
        if (!localNameIs(pair[0], localName, prefixed))
            continue;
        if (!prefixed)
            return pair[1];
        if (!found) {
            withPrefix = pair[1];
            found = true;
        }
    }
    return withPrefix;
}

std::string_view XmlAttributes::getNamespaced(std::string_view localName) const
{
    for (const char** pair = pairs_; pair && *pair; pair += 2) {
        bool prefixed = false;
        if (localNameIs(pair[0], localName, prefixed) && prefixed)
            return pair[1];
    }
    return {};
}

XmlPartParser::XmlPartParser(XmlHandler& handler, const char* path, std::string_view partName)
    : expat_(std::make_unique<Expat>()), handler_(handler), path_(path), partName_(partName)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        throw std::bad_alloc();
    expat_->parser = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetEntityDeclHandler(parser, onEntityDeclaration);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// Defined here because unique_ptr needs the complete Expat type to delete it.
XmlPartParser::~XmlPartParser() = default;

void XmlPartParser::stop(const char* reason)
{
    if (stopped_)
        return;
    stopped_ = true;
    std::fprintf(stderr, "%s : %s %s; the rest of it is left out\n", path_ ? path_ : "",
                 partName_.c_str(), reason);
    // XML_FALSE makes the stop final: the parse call in step then returns an error, and
    // reportError prints nothing more because stopped_ is set.
    XML_StopParser(expat_->parser, XML_FALSE);
}

bool XmlPartParser::step(PartReader& part)
{
    if (ended_)
        return false;
    // Inflated straight into the parser's own buffer.
    void* buffer = XML_GetBuffer(expat_->parser, static_cast<int>(kXmlChunkSize));
    if (!buffer)
        throw std::bad_alloc();
    std::size_t got = part.read(buffer, kXmlChunkSize);
    // A read of nothing marks the end. The final call with no bytes is still needed, since that is
    // when Expat reports an element left open.
    bool last = got == 0;
    if (XML_ParseBuffer(expat_->parser, static_cast<int>(got), last ? XML_TRUE : XML_FALSE) ==
        XML_STATUS_ERROR) {
        reportError();
        return false;
    }
    if (last)
        ended_ = true;
    return !ended_;
}

void XmlPartParser::reportError()
{
    ended_ = true;
    if (stopped_)
        return;
    std::fprintf(stderr, "%s : %s is not well-formed XML at line %lu: %s\n", path_ ? path_ : "",
                 partName_.c_str(),
                 static_cast<unsigned long>(XML_GetCurrentLineNumber(expat_->parser)),
                 XML_ErrorString(XML_GetErrorCode(expat_->parser)));
}

void XmlPartParser::parseAll(PartReader& part)
{
    while (step(part)) {
    }
}

// True means the part was found, not that it parsed to its end: a malformed one still gives true,
// with a diagnostic on standard error.
bool parsePart(Archive& archive, std::string_view name, XmlHandler& handler, const char* path)
{
    std::unique_ptr<PartReader> part = archive.openPart(name);
    if (!part)
        return false;
    XmlPartParser parser(handler, path, name);
    parser.parseAll(*part);
    return true;
}

}  // namespace flatdoc::zip
