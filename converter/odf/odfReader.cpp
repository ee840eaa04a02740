#include "converter/odf/odfReader.h"

#include "converter/document/encryptedInput.h"
#include "converter/document/resultCodes.h"
#include "converter/zip/partSequence.h"
#include "converter/odf/odfText.h"

namespace flatdoc {

namespace {

constexpr std::string_view kContentPart = "content.xml";
constexpr std::string_view kMetaPart = "meta.xml";
constexpr std::string_view kManifestPart = "META-INF/manifest.xml";

// A flat document: the input itself is the one part.
class InputPart : public zip::PartReader {
public:
    explicit InputPart(ByteStream& input) : input_(input) { input_.seek(0); }
    std::size_t read(void* destination, std::size_t count) override
    {
        return input_.read(destination, count);
    }

private:
    ByteStream& input_;
};

class OpenDocumentState : public zip::PartSequence {
public:
    OpenDocumentState(Document& document)
        : PartSequence(document.path, kLineBufferSize), document_(document)
    {
    }

protected:
    std::unique_ptr<zip::XmlHandler> handlerFor(const zip::PlannedPart&) override
    {
        return odf::makeOpenDocumentHandler(lines, notes_, document_, listStyles, budget_);
    }
    std::unique_ptr<zip::PartReader> openPlannedPart(const zip::PlannedPart& part) override
    {
        if (!archive)
            return std::make_unique<InputPart>(*document_.input);
        return PartSequence::openPlannedPart(part);
    }
    void afterLastPart() override { lines.takeLinesOf(notes_); }

public:
    odf::ListStyles listStyles;

private:
    Document& document_;
    zip::LineQueue notes_{kLineBufferSize};
    zip::ExpansionBudget budget_{document_.size};
};

// The manifest says which parts are encrypted.
class ManifestHandler : public zip::XmlHandler {
public:
    void startElement(std::string_view name, const zip::XmlAttributes& attributes) override
    {
        if (name == "file-entry")
            inContentEntry_ = attributes.get("full-path") == kContentPart;
        else if (name == "encryption-data" && inContentEntry_)
            contentEncrypted = true;
    }
    void endElement(std::string_view name) override
    {
        if (name == "file-entry")
            inContentEntry_ = false;
    }
    void text(std::string_view) override {}
    bool contentEncrypted = false;

private:
    bool inContentEntry_ = false;
};

}  // namespace

int startOpenDocumentReader(Document& document)
{
    if (!document.input)
        return kRefused;
    auto reader = std::make_unique<OpenDocumentState>(document);
    reader->archive = zip::Archive::open(*document.input, document.path);
    unsigned char first[4] = {};
    if (!reader->archive && zip::looksLikeZip(first, document.input->readAt(0, first, 4)))
        return kRefused;
    if (reader->archive) {
        ManifestHandler manifest;
        zip::parsePart(*reader->archive, kManifestPart, manifest, document.path);
        if (manifest.contentEncrypted || reader->archive->isEncrypted(kContentPart)) {
            reportEncryptedInput(document.path);
            document.noFallBack = true;
            return kRefused;
        }
        zip::parsePart(*reader->archive, "styles.xml", reader->listStyles, document.path);
        auto meta = odf::makeMetaHandler(document);
        zip::parsePart(*reader->archive, kMetaPart, *meta, document.path);
    }
    reader->plan.push_back(zip::PlannedPart{std::string(kContentPart)});
    // A package read finds all the text there is: its packed bytes are never worth a copy.
    document.noFallBack = true;
    document.readerState = std::move(reader);
    return 0;
}

int readOpenDocumentLine(Document& document, char* line)
{
    return static_cast<OpenDocumentState&>(*document.readerState).readLine(line);
}

int closeOpenDocumentReader(Document& document)
{
    document.readerState.reset();
    return 0;
}

}  // namespace flatdoc
