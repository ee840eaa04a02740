/*
 * Finds named parts in a ZIP archive and hands out their inflated bytes. Archive::open checks the
 * first bytes, then gives libzip a callback that turns its commands into reads of the document's
 * ByteStream; when libzip cannot open the archive, openByLocalHeaders takes over. openPart looks
 * an entry up by name and wraps its reader with boundPart, so the inflation bound sits between
 * libzip and the caller. Parts read through the state that the archive owns, so a part must be
 * used while its archive lives.
 */
#include "converter/zip/zipArchive.h"

#include <zip.h>

#include <cstdio>
#include <cstring>

#include "converter/zip/localHeaderArchive.h"

namespace flatdoc::zip {

namespace {

// libzip reads the archive through this source, over the document's stream.
struct StreamSource {
    ByteStream& input;
    std::uint64_t position = 0;
    zip_error_t error{};
};

// What data and length mean depends on the command. A refused seek or an unknown command leaves
// its reason in source.error and returns -1; libzip then fetches the reason with ZIP_SOURCE_ERROR.
zip_int64_t streamSourceCallback(void* userData, void* data, zip_uint64_t length,
                                 zip_source_cmd_t command)
{
    auto& source = *static_cast<StreamSource*>(userData);
    auto size = static_cast<std::uint64_t>(source.input.size());
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source.position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        if (source.position >= size)
            return 0;
        // Clamped to what is left: with size 100, position 90 and length 64, 10 bytes are asked
        // for. The position then moves by what readAt gave, which may be less.
        std::uint64_t wanted = std::min<std::uint64_t>(length, size - source.position);
        std::size_t got = source.input.readAt(static_cast<std::int64_t>(source.position), data,
                                               static_cast<std::size_t>(wanted));
        source.position += got;
        return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        // The size is the one field filled in, and its valid bit tells libzip that it may be used.
        stat->size = size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    // The state is not freed here: it belongs to source_ in LibzipArchive, or to Archive::open
    // until that object exists.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SEEK: {
        // A target outside 0 to size is refused with source.error set, and the old position stays.
        zip_int64_t offset =
            zip_source_seek_compute_offset(source.position, size, data, length, &source.error);
        if (offset < 0)
            return -1;
        source.position = static_cast<std::uint64_t>(offset);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(source.position);
    case ZIP_SOURCE_SUPPORTS:
        // The list ends with -1. libzip learns from it that the source can seek, so a command
        // added to the switch belongs here too.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

class LibzipPart : public PartReader {
public:
    explicit LibzipPart(zip_file_t* file) : file_(file) {}
    ~LibzipPart() override { zip_fclose(file_); }

    std::size_t read(void* destination, std::size_t count) override
    {
        if (ended_)
            return 0;
        zip_int64_t got = zip_fread(file_, destination, count);
        // End and error look the same to the caller: both give 0, and ended_ keeps later calls
        // from reading the file again.
        if (got <= 0) {
            ended_ = true;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }

private:
    zip_file_t* file_;
    bool ended_ = false;
};

class LibzipArchive : public Archive {
public:
    LibzipArchive(std::unique_ptr<StreamSource> source, zip_t* archive, const char* path)
        : source_(std::move(source)), archive_(archive), path_(path)
    {
    }
    // Runs before source_ is destroyed. Discarding the archive also frees its libzip source, which
    // calls streamSourceCallback with that state once more.
    ~LibzipArchive() override { zip_discard(archive_); }

    std::unique_ptr<PartReader> openPart(std::string_view name) override
    {
        zip_int64_t index = locate(name);
        if (index < 0)
            return nullptr;
        zip_stat_t stat;
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            return nullptr;
        // The method field means something only when its valid bit is set. isEncrypted makes the
        // same test, so a caller can tell this null from a missing part.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return nullptr;
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            return nullptr;
        // An unknown stored size counts as 0, which leaves kRatioFloor as the bound once the part
        // has inflated that far.
        std::uint64_t stored = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        return boundPart(std::make_unique<LibzipPart>(file), stored, name, path_);
    }

    bool contains(std::string_view name) const override { return locate(name) >= 0; }

    bool isEncrypted(std::string_view name) const override
    {
        zip_int64_t index = locate(name);
        zip_stat_t stat;
        if (index < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            return false;
        return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    }

private:
    zip_int64_t locate(std::string_view name) const
    {
        // A string_view need not end in a zero byte, which the C interface needs, hence the copy.
        // Flags of 0 ask for the full name in exact case.
        std::string terminated(name);
        return zip_name_locate(archive_, terminated.c_str(), 0);
    }

    std::unique_ptr<StreamSource> source_;
    zip_t* archive_;
    // Borrowed, not copied: the string must outlive the archive and the parts opened from it.
    const char* path_;
};

// Stops a part at its inflation bound.
class BoundedPart : public PartReader {
public:
    BoundedPart(std::unique_ptr<PartReader> inner, std::uint64_t storedSize, std::string_view name,
                const char* path)
        : inner_(std::move(inner)), storedSize_(storedSize), name_(name), path_(path)
    {
    }

    std::size_t read(void* destination, std::size_t count) override
    {
        if (stopped_)
            return 0;
        // The ratio joins in after the first 1,048,576 bytes. A part stored in 10,000 bytes may
        // then reach 2,000,000; one stored in 1,000 bytes stops at the next read, as 200,000 is
        // below the floor. The read that crosses the floor is still measured against the 1 GiB
        // limit, so it may end a little past the lower bound.
        std::uint64_t limit = kPartInflationLimit;
        if (inflated_ >= kRatioFloor)
            limit = std::min(limit, std::max(kRatioFloor, storedSize_ * kPartInflationRatio));
        if (inflated_ >= limit) {
            stopped_ = true;
            std::fprintf(stderr, "%s : %s inflates past %llu bytes; the rest of it is left out\n",
                         path_ ? path_ : "", name_.c_str(),
                         static_cast<unsigned long long>(limit));
            return 0;
        }
        // inflated_ is below limit here, so the subtraction cannot wrap.
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, limit - inflated_));
        std::size_t got = inner_->read(destination, count);
        inflated_ += got;
        return got;
    }

private:
    std::unique_ptr<PartReader> inner_;
    std::uint64_t storedSize_;
    std::uint64_t inflated_ = 0;
    std::string name_;
    const char* path_;
    bool stopped_ = false;
};

}  // namespace

std::unique_ptr<PartReader> boundPart(std::unique_ptr<PartReader> inner, std::uint64_t storedSize,
                                      std::string_view name, const char* path)
{
    return std::make_unique<BoundedPart>(std::move(inner), storedSize, name, path);
}

bool looksLikeZip(const unsigned char* bytes, std::size_t count)
{
    // The count is tested first, so input shorter than four bytes is refused without looking at
    // the bytes.
    return count >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
           ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6));
}

std::unique_ptr<Archive> Archive::open(ByteStream& input, const char* path)
{
    unsigned char first[4] = {};
    if (!looksLikeZip(first, input.readAt(0, first, sizeof first)))
        return nullptr;
    auto source = std::make_unique<StreamSource>(StreamSource{input});
    zip_error_init(&source->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* zipSource = zip_source_function_create(streamSourceCallback, source.get(), &error);
    if (zipSource) {
        // On success the archive takes over zipSource. On failure it is still owned here and is
        // freed while source, which its callback uses, is alive.
        if (zip_t* archive = zip_open_from_source(zipSource, ZIP_RDONLY, &error))
            return std::make_unique<LibzipArchive>(std::move(source), archive, path);
        zip_source_free(zipSource);
    }
    zip_error_fini(&error);
    // No directory that can be read (an archive cut short): the local headers are walked.
    return openByLocalHeaders(input, path);
}

bool readWholePart(Archive& archive, std::string_view name, std::size_t limit, std::string& text)
{
    text.clear();
    std::unique_ptr<PartReader> part = archive.openPart(name);
    if (!part)
        return false;
    char chunk[16384];
    while (std::size_t got = part->read(chunk, sizeof chunk)) {
        // Tested before appending, so text never grows past limit; on false it keeps the chunks
        // read so far. A part that ended early, at its bound or at damage, still gives true with
        // what came before.
        if (text.size() + got > limit)
            return false;
        text.append(chunk, got);
    }
    return true;
}

}  // namespace flatdoc::zip
