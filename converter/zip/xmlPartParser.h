#pragma once
// A part's XML parsed as a stream, a chunk at a time, into a handler's calls.
//
// Names reach the handler without their prefix (a "w:p" and a strict document's "w:p" are both
// "p"; so is a "p" of another namespace, which the readers do not meet where they look). A part that declares an entity, nests too deep or is not well formed ends there,
// with one diagnostic: what it gave before stays. External entities and DTDs are never loaded.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "converter/zip/zipArchive.h"

namespace flatdoc::zip {

inline constexpr int kMaximumElementDepth = 256;
inline constexpr std::size_t kXmlChunkSize = 65536;

class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
    // The attribute whose local name is `localName`: one without a prefix first, else one with
    // any. Empty when there is none.
    std::string_view get(std::string_view localName) const;
    // Only an attribute with a prefix (r:id rather than id).
    std::string_view getNamespaced(std::string_view localName) const;

private:
    const char** pairs_;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void endElement(std::string_view name) = 0;
    // Character data, entities and character references already decoded (UTF-8).
    virtual void text(std::string_view characters) = 0;
};

class XmlPartParser {
public:
    // `path` and `partName` name the input and part in diagnostics; `path` must outlive the
    // parser.
    XmlPartParser(XmlHandler& handler, const char* path, std::string_view partName);
    ~XmlPartParser();
    XmlPartParser(const XmlPartParser&) = delete;
    XmlPartParser& operator=(const XmlPartParser&) = delete;

    // Parses the next chunk of `part`; false once the part has ended (or stopped).
    bool step(PartReader& part);
    // The whole part, chunk by chunk.
    void parseAll(PartReader& part);

    // Called by the parser's callbacks.
    void stop(const char* reason);
    XmlHandler& handler() { return handler_; }
    int depth = 0;

private:
    void reportError();

    struct Expat;
    std::unique_ptr<Expat> expat_;
    XmlHandler& handler_;
    const char* path_;
    std::string partName_;
    bool ended_ = false;
    bool stopped_ = false;
};

// Parses the part named `name` into `handler`; false when the archive has no such part.
bool parsePart(Archive& archive, std::string_view name, XmlHandler& handler, const char* path);

}  // namespace flatdoc::zip
