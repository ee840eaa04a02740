// The registry file is read afresh under a shared lock for every query, and rewritten under an
// exclusive lock for every change: written to a temporary file, flushed, renamed over the old
// one and the folder flushed, so a reader or a crash never sees half a file. A damaged file
// reads as an empty registry; the next change moves it aside and writes a whole new one.
#include "platform/Registry.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/DeviceRoot.h"
#include "platform/posix/posixSupport.h"
#include "platform/posix/registryFile.h"

namespace lumera::platform {
namespace {

using posix::UniqueFd;
using posix::retryOnInterrupt;
using registry::Content;
using registry::Key;
using registry::namesEqual;

constexpr char kRegistryFileName[] = "registry.txt";
constexpr char kUserRegistryFileName[] = "registry-user.txt";
constexpr char kLockSuffix[] = ".lock";
// The temporary file sits in the registry's own folder, so the rename stays within one file system
// and replaces the old file in one step.
constexpr char kTemporarySuffix[] = ".new";
constexpr char kDamagedSuffix[] = ".damaged";
constexpr mode_t kRegistryFileMode = 0600;  // private to its owner
constexpr std::size_t kReadChunk = 4096;

// Components of a key path; nothing when a component is empty (a leading '\' is allowed).
std::optional<std::vector<std::u16string>> keyComponents(std::u16string_view path)
{
    // Only one leading separator is dropped: "\A\B" gives A and B, while "\\A" and "A\" each leave
    // an empty component and are rejected. An empty path, or a lone "\", is the root and has no
    // components.
    if (!path.empty() && path.front() == u'\\') {
        path.remove_prefix(1);
    }
    std::vector<std::u16string> components;
    if (path.empty()) {
        return components;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(u'\\', start);
        // For the last component end is npos, so the length is huge and substr cuts it to what
        // remains.
        const std::u16string_view component = path.substr(start, end - start);
        if (component.empty()) {
            return std::nullopt;
        }
        components.emplace_back(component);
        if (end == std::u16string_view::npos) {
            return components;
        }
        start = end + 1;
    }
}

// Joins the first count components, which must not exceed their number: A, B, C with count 2 gives
// "A\B", and count 0 gives the root's empty path.
std::u16string joined(const std::vector<std::u16string>& components, std::size_t count)
{
    std::u16string path;
    for (std::size_t index = 0; index < count; ++index) {
        if (index > 0) {
            path += u'\\';
        }
        path += components[index];
    }
    return path;
}

// The pointer leads into content.keys, so adding a key can invalidate it. Whether two spellings
// match is left to namesEqual.
Key* findKey(Content& content, std::u16string_view path)
{
    for (Key& key : content.keys) {
        if (namesEqual(key.path, path)) {
            return &key;
        }
    }
    return nullptr;
}

// Creates the key and its missing parents; the spellings already present are kept.
Key* ensureKey(Content& content, const std::vector<std::u16string>& components)
{
    Key* key = nullptr;
    // Counting from 0 makes the root first, so the parent exists at each later step. On empty
    // content, A\B adds the keys "", "A" and "A\B" in that order.
    for (std::size_t count = 0; count <= components.size(); ++count) {
        const std::u16string path = joined(components, count);
        key = findKey(content, path);
        if (key == nullptr) {
            std::u16string spelled;
            if (count > 0) {
                // Keep the parent's stored spelling and add this component as given.
                const Key* parent = findKey(content, joined(components, count - 1));
                // The new path is built before the push_back below, which may move the keys and
                // leave parent dangling.
                spelled = (parent->path.empty() ? std::u16string() : parent->path + u'\\') +
                          components[count - 1];
            }
            content.keys.push_back(Key{std::move(spelled), {}});
            key = &content.keys.back();
        }
    }
    return key;
}

// Nothing means a read error; an empty file gives an empty string, which goes on to the parser.
std::optional<std::string> readWhole(int fd)
{
    std::string text;
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t count = retryOnInterrupt([&] { return ::read(fd, chunk, sizeof chunk); });
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

bool writeWhole(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count =
            retryOnInterrupt([&] { return ::write(fd, text.data() + written, text.size() - written); });
        // A write may take only part of the text, so the loop goes on from what was written. A
        // count of zero is a failure too, or the loop might not end.
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// The lock file beside the registry file; held for the duration of one operation.
UniqueFd lockRegistry(const std::filesystem::path& file, int operation)
{
    // The lock is on a file of its own because every store renames a new file over the registry. A
    // lock on the registry file would stay with the replaced one, and the next process would lock
    // a different file.
    const std::string lockName = file.string() + kLockSuffix;
    UniqueFd lock(retryOnInterrupt(
        [&] { return ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kRegistryFileMode); }));
    // Without LOCK_NB, flock waits until the other holders are done. The lock belongs to the
    // returned descriptor and goes when that closes, so callers must keep it until their operation
    // ends.
    if (!lock.valid() || retryOnInterrupt([&] { return ::flock(lock.get(), operation); }) != 0) {
        return {};
    }
    return lock;
}

struct LoadedContent {
    Content content;
    bool damaged = false;  // the file was there but not in the registry's form
};

// Content of the file; an absent or damaged file is an empty registry, an unreadable one is
// nothing.
std::optional<LoadedContent> loadContent(const std::filesystem::path& file)
{
    UniqueFd fd(retryOnInterrupt([&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (!fd.valid()) {
        // Only a file that does not exist counts as empty. With other errors changeRegistry must
        // give up, or it would replace content it could not read.
        return errno == ENOENT ? std::optional<LoadedContent>(LoadedContent{}) : std::nullopt;
    }
    const auto text = readWhole(fd.get());
    if (!text) {
        return std::nullopt;
    }
    auto content = registry::parseContent(*text);
    if (!content) {
        writeDebugLine("the registry file " + file.string() + " is damaged; it reads as empty");
        return LoadedContent{Content{}, true};
    }
    return LoadedContent{std::move(*content), false};
}

// Makes a rename in the folder durable.
bool flushFolder(const std::filesystem::path& folder)
{
    const UniqueFd fd(retryOnInterrupt(
        [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

bool storeContent(const std::filesystem::path& file, const Content& content)
{
    // The fixed name relies on the caller's exclusive lock: two writers at once would truncate
    // each other's file.
    const std::string temporary = file.string() + kTemporarySuffix;
    UniqueFd fd(retryOnInterrupt([&] {
        return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kRegistryFileMode);
    }));
    // A temporary file left by a writer that died keeps its old mode unless it is set again.
    if (!fd.valid() || ::fchmod(fd.get(), kRegistryFileMode) != 0 ||
        !writeWhole(fd.get(), registry::formatContent(content)) || ::fsync(fd.get()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    fd = UniqueFd();
    // The data was flushed before this rename; the other way round, a crash could leave the
    // registry's name on an incomplete file.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A failure here comes after the rename, so false does not mean that the old content is still
    // in place.
    return flushFolder(file.parent_path());
}

// One exclusive lock covers reading, changing and storing, so a writer cannot overwrite a change
// made between its own read and write. A change that returns false leaves the registry file as it
// was.
template <typename Change>
bool changeRegistry(const std::filesystem::path& file, Change change)
{
    std::error_code error;
    // The error is not looked at: without the folder, the lock file below cannot be opened and the
    // call fails there.
    std::filesystem::create_directories(file.parent_path(), error);
    const UniqueFd lock = lockRegistry(file, LOCK_EX);
    if (!lock.valid()) {
        return false;
    }
    auto loaded = loadContent(file);
    if (!loaded || !change(loaded->content)) {
        return false;
    }
    // This waits until the change has been accepted. If the store then fails, the file is absent,
    // which reads as empty just as the damaged one did.
    if (loaded->damaged) {
        // Kept for whoever wants to look at it; the registry starts again from empty.
        const std::string aside = file.string() + kDamagedSuffix;
        ::rename(file.c_str(), aside.c_str());
    }
    return storeContent(file, loaded->content);
}

// A failed lock or load returns the query's empty result: false, nothing or an empty list. Callers
// cannot tell it from a missing key. Reading also needs the lock file, but does not create its
// folder.
template <typename Query>
auto queryRegistry(const std::filesystem::path& file, Query query) -> decltype(query(std::declval<Content&>()))
{
    const UniqueFd lock = lockRegistry(file, LOCK_SH);
    auto loaded = lock.valid() ? loadContent(file) : std::nullopt;
    if (!loaded) {
        return {};
    }
    return query(loaded->content);
}

}  // namespace

Registry::Registry(std::filesystem::path file) : file_(std::move(file)) {}

Registry Registry::ofDevice(const DeviceRoot& root)
{
    return Registry(root.stateFolder() / kRegistryFileName);
}

Registry Registry::currentUserOfDevice(const DeviceRoot& root)
{
    // The user's registry is a separate file with its own lock, so changes to one do not wait for
    // the other.
    return Registry(root.stateFolder() / kUserRegistryFileName);
}

bool Registry::createKey(std::u16string_view keyPath)
{
    const auto components = keyComponents(keyPath);
    // A malformed path fails before any file is touched. A key that exists already still succeeds,
    // and the file is rewritten.
    return components && changeRegistry(file_, [&](Content& content) {
               ensureKey(content, *components);
               return true;
           });
}

bool Registry::keyExists(std::u16string_view keyPath) const
{
    const auto components = keyComponents(keyPath);
    return components && queryRegistry(file_, [&](Content& content) {
               // The root counts as existing even when no key is stored for it, as in a new
               // registry, provided the file could be locked and read.
               return findKey(content, joined(*components, components->size())) != nullptr ||
                      components->empty();
           });
}

bool Registry::setStringValue(std::u16string_view keyPath, std::u16string_view valueName,
                              std::u16string_view data)
{
    const auto components = keyComponents(keyPath);
    return components && changeRegistry(file_, [&](Content& content) {
               // A missing key is created along with its parents. ensureKey's pointer stays good
               // because only the key's values change from here on.
               Key* key = ensureKey(content, *components);
               for (registry::Value& value : key->values) {
                   if (namesEqual(value.name, valueName)) {
                       // Only the data is replaced; the value keeps the spelling of its name that
                       // was stored first.
                       value.data = data;
                       return true;
                   }
               }
               key->values.push_back(registry::Value{std::u16string(valueName), std::u16string(data)});
               return true;
           });
}

std::optional<std::u16string> Registry::readStringValue(std::u16string_view keyPath,
                                                        std::u16string_view valueName) const
{
    const auto components = keyComponents(keyPath);
    if (!components) {
        return std::nullopt;
    }
    // The result type is spelled out because the returns differ in type. The data is copied out,
    // since the loaded content ends with the query.
    return queryRegistry(file_, [&](Content& content) -> std::optional<std::u16string> {
        const Key* key = findKey(content, joined(*components, components->size()));
        if (key != nullptr) {
            for (const registry::Value& value : key->values) {
                if (namesEqual(value.name, valueName)) {
                    return value.data;
                }
            }
        }
        return std::nullopt;
    });
}

std::vector<std::u16string> Registry::subkeyNames(std::u16string_view keyPath) const
{
    const auto components = keyComponents(keyPath);
    if (!components) {
        return {};
    }
    const std::u16string parent = joined(*components, components->size());
    return queryRegistry(file_, [&](Content& content) {
        std::vector<std::u16string> names;
        for (const Key& key : content.keys) {
            const auto keyParts = keyComponents(key.path);
            // Only direct children count. For parent A, the stored "A\B" has 1 + 1 components and
            // yields B, while "A\B\C" has three and is passed over. For the root, the keys with a
            // single component match.
            if (keyParts && keyParts->size() == components->size() + 1 &&
                namesEqual(joined(*keyParts, components->size()), parent)) {
                names.push_back(keyParts->back());
            }
        }
        return names;
    });
}

std::vector<std::u16string> Registry::valueNames(std::u16string_view keyPath) const
{
    const auto components = keyComponents(keyPath);
    if (!components) {
        return {};
    }
    return queryRegistry(file_, [&](Content& content) {
        std::vector<std::u16string> names;
        if (const Key* key = findKey(content, joined(*components, components->size()))) {
            for (const registry::Value& value : key->values) {
                names.push_back(value.name);
            }
        }
        return names;
    });
}

std::optional<std::u16string> RegistryFileKeys::pathOf(RegistryKey key) const
{
    // The classes root is the registry's root and needs no opening. Other handles must come from
    // createKey and still be open, or there is no path.
    if (key == kClassesRoot) {
        return std::u16string();
    }
    const auto open = openKeys_.find(key);
    return open == openKeys_.end() ? std::nullopt : std::optional(open->second);
}

bool RegistryFileKeys::createKey(RegistryKey parent, std::u16string_view subKey, RegistryKey& key)
{
    auto path = pathOf(parent);
    if (!path) {
        return false;
    }
    if (!subKey.empty() && subKey.front() == u'\\') {
        subKey.remove_prefix(1);
    }
    // The separator goes in only between two non-empty parts: an open key A with "\B" gives "A\B",
    // the classes root with "B" gives "B", and an empty subKey opens the parent again.
    if (!path->empty() && !subKey.empty()) {
        *path += u'\\';
    }
    *path += subKey;
    if (!registry_.createKey(*path)) {
        return false;
    }
    // A handle is given out only once the key is stored; on failure the caller's key is unchanged.
    // Opening the same path twice gives two handles, each to be closed by itself.
    key = nextKey_++;
    openKeys_.emplace(key, std::move(*path));
    return true;
}

bool RegistryFileKeys::setStringValue(RegistryKey key, std::u16string_view valueName,
                                      std::u16string_view data)
{
    const auto path = pathOf(key);
    return path && registry_.setStringValue(*path, valueName, data);
}

bool RegistryFileKeys::closeKey(RegistryKey key)
{
    // This forgets the handle and leaves the stored key alone. It is false for a handle that is
    // unknown or closed already.
    return openKeys_.erase(key) == 1;
}

}  // namespace lumera::platform
