/*
 * Recognises zip packages (Office Open XML, OpenDocument, EPUB) by the parts they hold, and flat
 * OpenDocument files by their opening XML. For a zip, detectPackageKind gathers PackageMarks from
 * the directory at the archive's end, or from the local headers when no directory is found. A
 * content-types part settles the kind at once; otherwise the text of the mimetype part is read,
 * and inflated if need be. The offsets and sizes come from the file itself, so signatures are
 * checked again at each place they lead to.
 */
#include "converter/document/packageKind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace flatdoc {

namespace {

// Signatures are compared as little-endian numbers: the file's bytes 50 4B 03 04 read as
// 0x04034b50.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kDirectoryHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfDirectorySignature = 0x06054b50;
// The end record has 22 fixed bytes, then a comment whose 16-bit length allows at most 65535.
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kLongestComment = 65535;
// Names looked at: a package's marker parts come among its first.
constexpr int kNamesLooked = 4096;
constexpr std::string_view kContentTypes = "[Content_Types].xml";
constexpr std::string_view kMimeTypePart = "mimetype";

std::uint16_t le16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t le32(const unsigned char* bytes)
{
    // Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

struct PackageMarks {
    bool contentTypes = false;
    // -1 stands for "not found", since 0 is a valid offset: the mimetype part usually comes first
    // in the archive.
    std::int64_t mimeTypeHeader = -1;  // offset of the mimetype part's local header
    std::uint32_t mimeTypeStoredSize = 0;  // as the directory says: a local header may say 0
};

// The names of the directory at the archive's end; false when there is no directory.
bool scanDirectory(ByteStream& input, PackageMarks& marks)
{
    std::int64_t size = input.size();
    // The end record must start within the last 65557 bytes (22 + 65535); a shorter file is read
    // whole.
    std::int64_t tailStart = std::max<std::int64_t>(
        0, size - static_cast<std::int64_t>(kEndOfDirectorySize + kLongestComment));
    std::vector<unsigned char> tail(static_cast<std::size_t>(size - tailStart));
    // Keeps only the bytes really read, so that a short read is not searched as zeros.
    tail.resize(input.readAt(tailStart, tail.data(), tail.size()));
    if (tail.size() < kEndOfDirectorySize)
        return false;
    // The last place where a whole record fits, plus one for the decrement in the loop: with a
    // tail of 100 bytes `end` is 79 and the search starts at 78. It runs backwards because the
    // record stands at the file's end.
    std::size_t end = tail.size() - kEndOfDirectorySize + 1;
    for (std::size_t at = end; at-- > 0;) {
        if (le32(&tail[at]) != kEndOfDirectorySignature)
            continue;
        std::uint32_t directorySize = le32(&tail[at + 12]);
        std::int64_t offset = le32(&tail[at + 16]);
        // A signature can also turn up by chance, for instance in the comment; one whose directory
        // would reach past the file's end is passed over. The sum is taken in 64 bits, so it
        // cannot wrap.
        if (offset + directorySize > size)
            continue;
        unsigned char header[46];
        // The walk does not use the record's count of entries: it ends at the first place without
        // a directory signature, or at the limit.
        for (int count = 0; count < kNamesLooked; ++count) {
            if (input.readAt(offset, header, sizeof header) != sizeof header ||
                le32(header) != kDirectoryHeaderSignature)
                break;
            std::uint16_t nameLength = le16(header + 28);
            char name[32] = {};
            // The names sought have 19 and 8 characters, so a longer name than the buffer holds is
            // skipped unread.
            if (nameLength < sizeof name) {
                input.readAt(offset + 46, name, nameLength);
                std::string_view found(name, nameLength);
                if (found == kContentTypes)
                    marks.contentTypes = true;
                else if (found == kMimeTypePart && marks.mimeTypeHeader < 0) {
                    marks.mimeTypeHeader = le32(header + 42);
                    marks.mimeTypeStoredSize = le32(header + 20);
                }
            }
            // The next header follows the 46 fixed bytes, the name, the extra field and the
            // comment: with an 8-byte name and nothing else it is 54 bytes on.
            offset += 46 + nameLength + le16(header + 30) + le16(header + 32);
        }
        // A directory settles the matter even if it showed neither part; the local headers are
        // then not tried.
        return true;
    }
    return false;
}

// An archive without a directory (cut short): its local headers, as far as their sizes lead.
void scanLocalHeaders(ByteStream& input, PackageMarks& marks)
{
    std::int64_t offset = 0;
    unsigned char header[30];
    for (int count = 0; count < kNamesLooked; ++count) {
        if (input.readAt(offset, header, sizeof header) != sizeof header ||
            le32(header) != kLocalHeaderSignature)
            return;
        std::uint16_t nameLength = le16(header + 26);
        char name[32] = {};
        if (nameLength < sizeof name) {
            input.readAt(offset + 30, name, nameLength);
            std::string_view found(name, nameLength);
            if (found == kContentTypes)
                marks.contentTypes = true;
            else if (found == kMimeTypePart && marks.mimeTypeHeader < 0) {
                marks.mimeTypeHeader = offset;
                marks.mimeTypeStoredSize = le32(header + 18);
            }
        }
        // This test comes after the name check, so the part at which the walk stops has still been
        // counted.
        if ((le16(header + 6) & 0x0008) && le32(header + 18) == 0)
            return;  // the size follows the data: the walk cannot go on without inflating
        // Past the fixed bytes, name, extra field and packed data: a stored 39-byte mimetype
        // without extra field leads from 0 to 30 + 8 + 39 = 77.
        offset += 30 + nameLength + le16(header + 28) + static_cast<std::int64_t>(le32(header + 18));
    }
}

DocumentKind kindOfMimeType(ByteStream& input, std::int64_t headerOffset, std::uint32_t storedSize)
{
    unsigned char header[30];
    if (input.readAt(headerOffset, header, sizeof header) != sizeof header ||
        le32(header) != kLocalHeaderSignature)
        return DocumentKind::unrecognised;
    // The lengths must be the local header's own, as its extra field may differ in size from the
    // directory's.
    std::int64_t data = headerOffset + 30 + le16(header + 26) + le16(header + 28);
    // At most 63 characters are kept, more than either prefix below needs.
    char type[64] = {};
    std::size_t length = 0;
    if (le16(header + 8) == 0) {
        length = input.readAt(data, type, std::min<std::size_t>(storedSize, sizeof type - 1));
    } else if (le16(header + 8) == 8) {
        // Stored is the rule, but some writers deflate it: its first bytes are enough.
        unsigned char packed[256];
        std::size_t packedLength =
            input.readAt(data, packed, std::min<std::size_t>(storedSize, sizeof packed));
        z_stream stream{};
        // Negative window bits ask for raw deflate data, which is how zip stores it, without a
        // zlib header.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return DocumentKind::unrecognised;
        stream.next_in = packed;
        stream.avail_in = static_cast<uInt>(packedLength);
        stream.next_out = reinterpret_cast<Bytef*>(type);
        stream.avail_out = sizeof type - 1;
        // The return value is not needed: cut input or a full buffer is normal here, and the room
        // left in `type` tells how much came out.
        inflate(&stream, Z_SYNC_FLUSH);
        length = sizeof type - 1 - stream.avail_out;
        inflateEnd(&stream);
    }
    // With any other compression method the length is still 0, and the empty text matches neither
    // prefix.
    std::string_view mimeType(type, length);
    if (mimeType.starts_with("application/vnd.oasis.opendocument."))
        return DocumentKind::openDocument;
    if (mimeType.starts_with("application/epub+zip"))
        return DocumentKind::epub;
    return DocumentKind::unrecognised;
}

bool isFlatOpenDocument(std::span<const unsigned char> firstBytes)
{
    std::string_view text(reinterpret_cast<const char*>(firstBytes.data()), firstBytes.size());
    std::size_t root = text.find("<office:document");
    // The 16 characters of the tag must be followed by white space, so that
    // "<office:document-content", the root of a part inside a package, does not count. A tag that
    // ends exactly with the bytes given is not accepted either.
    return text.starts_with("<?xml") && root != std::string_view::npos &&
           (root + 16 < text.size() && (text[root + 16] == ' ' || text[root + 16] == '\n' ||
                                        text[root + 16] == '\r' || text[root + 16] == '\t'));
}

}  // namespace

DocumentKind detectPackageKind(std::span<const unsigned char> firstBytes, ByteStream& input)
{
    if (isFlatOpenDocument(firstBytes))
        return DocumentKind::openDocument;
    if (firstBytes.size() < 4 || le32(firstBytes.data()) != kLocalHeaderSignature)
        return DocumentKind::unrecognised;
    PackageMarks marks;
    // scanDirectory sets marks only when it goes on to return true, so the second scan starts from
    // empty ones.
    if (!scanDirectory(input, marks))
        scanLocalHeaders(input, marks);
    // The content-types part goes first: a package that has both parts is Office Open XML.
    if (marks.contentTypes)
        return DocumentKind::officeOpenXml;
    if (marks.mimeTypeHeader >= 0)
        return kindOfMimeType(input, marks.mimeTypeHeader, marks.mimeTypeStoredSize);
    return DocumentKind::unrecognised;
}

bool hasOfficeOpenXmlExtension(std::string_view extension)
{
    static constexpr std::array<std::string_view, 11> kExtensions{
        "docx", "docm", "dotx", "dotm", "xlsx", "xlsm", "xltx", "pptx", "pptm", "ppsx", "potx"};
    // Compares the whole extension, without its dot, not just a prefix.
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

}  // namespace flatdoc
