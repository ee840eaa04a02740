// The ZIP and XML layer alone: the archive opened in memory, a package's usual parts inflated
// and parsed.
#include <cstdint>
#include <memory>

#include "converter/document/ByteStream.h"
#include "converter/zip/xmlPartParser.h"
#include "converter/zip/zipArchive.h"

namespace {

// Takes the parser's callbacks and keeps nothing, so that a run exercises the parsing alone.
class IgnoringHandler : public flatdoc::zip::XmlHandler {
public:
    void startElement(std::string_view, const flatdoc::zip::XmlAttributes& attributes) override
    {
        // The result is dropped: the call is here to run the attribute lookup on fuzzed elements.
        attributes.get("Target");
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, unsigned long size)
{
    auto input = flatdoc::ByteStream::overMemory({data, static_cast<std::size_t>(size)});
    auto archive = flatdoc::zip::Archive::open(*input, "fuzz.zip");
    // Bytes that do not open as an archive end the run normally, not as a crash.
    if (!archive)
        return 0;
    // Fixed names from several package formats, each tried whether or not the archive holds it.
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "mimetype", "content.xml",
                             "word/document.xml", "META-INF/container.xml"}) {
        IgnoringHandler handler;
        flatdoc::zip::parsePart(*archive, name, handler, "fuzz.zip");
        archive->isEncrypted(name);
    }
    return 0;
}
