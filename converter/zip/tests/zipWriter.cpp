/*
 * Writes ZIP archives in memory: add collects the parts and build lays them out, appending each
 * local header and its data to one string and the matching directory record to another, then
 * joining the two and closing with the end record. The offsets build leaves in the public fields,
 * together with patchLittleEndian, let a test alter chosen fields of a finished archive.
 */
#include "converter/zip/tests/zipWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace flatdoc::testing {

namespace {

// Low byte first, as ZIP stores numbers: 0x04034b50 in 4 bytes comes out as 50 4B 03 04. `size`
// may be at most 4, the width of `value`.
void put(std::string& bytes, std::uint32_t value, int size)
{
    for (int index = 0; index < size; ++index)
        bytes.push_back(static_cast<char>(value >> (8 * index) & 0xFF));
}

}  // namespace

std::string deflateRaw(const std::string& data)
{
    z_stream stream{};
    // Negative window bits leave out the zlib header and checksum, which a ZIP entry does not
    // hold.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives room for the worst case, so one call with Z_FINISH is enough; the string
    // is then cut to the bytes written.
    std::string packed(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// Overwrites in place, so offsets taken earlier still hold; `offset` + `size` must lie within
// `bytes`.
void patchLittleEndian(std::string& bytes, std::size_t offset, std::uint32_t value, int size)
{
    for (int index = 0; index < size; ++index)
        bytes[offset + index] = static_cast<char>(value >> (8 * index) & 0xFF);
}

ZipWriter& ZipWriter::add(std::string name, std::string data, bool stored)
{
    parts_.push_back(Part{std::move(name), std::move(data), stored});
    return *this;
}

std::string ZipWriter::build()
{
    std::string archive;
    std::string directory;
    // The parts stay after a build, so a second call would otherwise add its offsets to the
    // first's.
    localHeaderOffsets.clear();
    for (const Part& part : parts_) {
        std::string packed = part.stored ? part.data : deflateRaw(part.data);
        auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(part.data.data()),
                  static_cast<uInt>(part.data.size())));
        std::uint16_t method = part.stored ? 0 : 8;
        // Taken before the header is written, so it points at the header's first byte; the
        // directory record below repeats it.
        localHeaderOffsets.push_back(archive.size());

        put(archive, 0x04034b50, 4);
        put(archive, 20, 2);
        put(archive, 0, 2);
        put(archive, method, 2);
        put(archive, 0, 4);  // time and date
        put(archive, crc, 4);
        put(archive, static_cast<std::uint32_t>(packed.size()), 4);
        put(archive, static_cast<std::uint32_t>(part.data.size()), 4);
        put(archive, static_cast<std::uint32_t>(part.name.size()), 2);
        put(archive, 0, 2);
        archive += part.name;

        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, method, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, static_cast<std::uint32_t>(packed.size()), 4);
        put(directory, static_cast<std::uint32_t>(part.data.size()), 4);
        put(directory, static_cast<std::uint32_t>(part.name.size()), 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, static_cast<std::uint32_t>(localHeaderOffsets.back()), 4);
        directory += part.name;

        archive += packed;
    }
    directoryOffset = archive.size();
    archive += directory;
    endRecordOffset = archive.size();
    put(archive, 0x06054b50, 4);
    put(archive, 0, 2);
    put(archive, 0, 2);
    put(archive, static_cast<std::uint32_t>(parts_.size()), 2);
    put(archive, static_cast<std::uint32_t>(parts_.size()), 2);
    put(archive, static_cast<std::uint32_t>(directory.size()), 4);
    put(archive, static_cast<std::uint32_t>(directoryOffset), 4);
    put(archive, 0, 2);
    return archive;
}

}  // namespace flatdoc::testing
