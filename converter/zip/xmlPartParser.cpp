#include "xmlPartParser.h"

#include <expat.h>

#include <cstdio>
#include <cstring>

namespace flatdoc::zip {

namespace {

constexpr char kNamespaceSeparator = '\x01';

std::string_view localNameOf(const char* name)
{
    const char* separator = std::strrchr(name, kNamespaceSeparator);
    return separator ? std::string_view(separator + 1) : std::string_view(name);
}

XmlPartParser& parserOf(void* userData)
{
    return *static_cast<XmlPartParser*>(userData);
}

void onStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    XmlPartParser& parser = parserOf(userData);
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

void onText(void* userData, const XML_Char* text, int length)
{
    parserOf(userData).handler().text(std::string_view(text, static_cast<std::size_t>(length)));
}

void onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int,
                         const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    parserOf(userData).stop("declares an entity, which is not read");
}

}  // namespace

struct XmlPartParser::Expat {
    XML_Parser parser = nullptr;
    ~Expat()
    {
        if (parser)
            XML_ParserFree(parser);
    }
};

std::string_view XmlAttributes::get(std::string_view localName) const
{
    for (const char** pair = pairs_; pair && *pair; pair += 2)
        if (!std::strchr(pair[0], kNamespaceSeparator) && localName == pair[0])
            return pair[1];
    return getNamespaced(localName);
}

std::string_view XmlAttributes::getNamespaced(std::string_view localName) const
{
    for (const char** pair = pairs_; pair && *pair; pair += 2)
        if (std::strchr(pair[0], kNamespaceSeparator) && localNameOf(pair[0]) == localName)
            return pair[1];
    return {};
}

XmlPartParser::XmlPartParser(XmlHandler& handler, const char* path, std::string_view partName)
    : expat_(std::make_unique<Expat>()), handler_(handler), path_(path), partName_(partName)
{
    XML_Parser parser = XML_ParserCreateNS("UTF-8", kNamespaceSeparator);
    if (!parser)
        throw std::bad_alloc();
    expat_->parser = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetEntityDeclHandler(parser, onEntityDeclaration);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlPartParser::~XmlPartParser() = default;

void XmlPartParser::stop(const char* reason)
{
    if (stopped_)
        return;
    stopped_ = true;
    std::fprintf(stderr, "%s : %s %s; the rest of it is left out\n", path_ ? path_ : "",
                 partName_.c_str(), reason);
    XML_StopParser(expat_->parser, XML_FALSE);
}

bool XmlPartParser::feed(const char* bytes, std::size_t count, bool last)
{
    if (ended_)
        return false;
    if (XML_Parse(expat_->parser, bytes, static_cast<int>(count), last ? XML_TRUE : XML_FALSE) ==
        XML_STATUS_ERROR) {
        ended_ = true;
        if (!stopped_) {
            XML_Error error = XML_GetErrorCode(expat_->parser);
            std::fprintf(stderr, "%s : %s is not well-formed XML at line %lu: %s\n",
                         path_ ? path_ : "", partName_.c_str(),
                         static_cast<unsigned long>(XML_GetCurrentLineNumber(expat_->parser)),
                         XML_ErrorString(error));
        }
        return false;
    }
    if (last)
        ended_ = true;
    return !ended_;
}

bool XmlPartParser::step(PartReader& part)
{
    char chunk[kXmlChunkSize];
    std::size_t got = part.read(chunk, sizeof chunk);
    return feed(chunk, got, got == 0);
}

void XmlPartParser::parseAll(PartReader& part)
{
    while (step(part)) {
    }
}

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
