// The window search over a local (AF_UNIX) socket. The endpoint is a socket file in the state
// folder, named after the window class and title; when that path is too long for a socket
// address, an abstract name derived from the root, class and title is used instead.
//
// Protocol: the client sends the 4-byte greeting and one request byte, the server answers one
// byte. 'P' (probe) asks whether the window is there, 'F' asks to bring it to the foreground.
#include "InstanceChannel.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "DebugOutput.h"
#include "DeviceRoot.h"
#include "TextConversion.h"
#include "posixSupport.h"

namespace lumera::platform {
namespace {

using posix::UniqueFd;
using posix::retryOnInterrupt;

constexpr std::array<char, 4> kGreeting{'L', 'M', 'W', '1'};
constexpr char kProbeRequest = 'P';
constexpr char kForegroundRequest = 'F';
constexpr char kAcknowledged = 'K';
constexpr int kRequestTimeoutMilliseconds = 2000;
constexpr int kListenBacklog = 4;
constexpr std::uint64_t kHashOffsetBasis = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
constexpr std::uint64_t kHashPrime = 0x100000001b3ull;

std::uint64_t hashOf(std::string_view text, std::uint64_t hash = kHashOffsetBasis)
{
    for (unsigned char byte : text) {
        hash = (hash ^ byte) * kHashPrime;
    }
    return hash;
}

std::string hexOf(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

struct Endpoint {
    sockaddr_un address{};
    socklen_t length = 0;
    std::filesystem::path file;  // empty for an abstract name
};

Endpoint endpointOf(const DeviceRoot& root, std::u16string_view windowClass, std::u16string_view title)
{
    const std::string identity = wideToUtf8(windowClass) + '\n' + wideToUtf8(title);
    Endpoint endpoint;
    endpoint.address.sun_family = AF_UNIX;
    const std::filesystem::path file =
        root.stateFolder() / ("window-" + hexOf(hashOf(identity)) + ".socket");
    const std::string fileText = file.string();
    if (fileText.size() < sizeof endpoint.address.sun_path) {
        std::memcpy(endpoint.address.sun_path, fileText.c_str(), fileText.size() + 1);
        endpoint.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + fileText.size() + 1);
        endpoint.file = file;
        return endpoint;
    }
    const std::string name =
        "lumera-window-" + hexOf(hashOf(identity, hashOf(root.hostRoot().string())));
    std::memcpy(endpoint.address.sun_path + 1, name.data(), name.size());  // leading zero: abstract
    endpoint.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return endpoint;
}

bool waitFor(int fd, short events, int timeoutMilliseconds)
{
    pollfd entry{fd, events, 0};
    return retryOnInterrupt([&] { return ::poll(&entry, 1, timeoutMilliseconds); }) == 1 &&
           (entry.revents & events) != 0;
}

bool sendAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = retryOnInterrupt([&] { return ::send(fd, bytes, size, MSG_NOSIGNAL); });
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::optional<char> receiveByte(int fd)
{
    char byte = 0;
    if (!waitFor(fd, POLLIN, kRequestTimeoutMilliseconds) ||
        retryOnInterrupt([&] { return ::recv(fd, &byte, 1, 0); }) != 1) {
        return std::nullopt;
    }
    return byte;
}

UniqueFd connectTo(const Endpoint& endpoint)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return {};
    }
    const auto* address = reinterpret_cast<const sockaddr*>(&endpoint.address);
    if (retryOnInterrupt([&] { return ::connect(fd.get(), address, endpoint.length); }) != 0) {
        return {};
    }
    return fd;
}

// Sends one request on a fresh connection; true when the server acknowledged it.
bool request(const Endpoint& endpoint, char requestByte)
{
    UniqueFd fd = connectTo(endpoint);
    if (!fd.valid()) {
        return false;
    }
    std::array<char, kGreeting.size() + 1> message{};
    std::memcpy(message.data(), kGreeting.data(), kGreeting.size());
    message.back() = requestByte;
    return sendAll(fd.get(), message.data(), message.size()) && receiveByte(fd.get()) == kAcknowledged;
}

class HostInstanceServer final : public InstanceServer {
public:
    HostInstanceServer(Endpoint endpoint, UniqueFd listener, UniqueFd stopReader,
                       UniqueFd stopWriter, std::function<void()> onBringToFront)
        : endpoint_(std::move(endpoint)), listener_(std::move(listener)),
          stopReader_(std::move(stopReader)), stopWriter_(std::move(stopWriter)),
          onBringToFront_(std::move(onBringToFront)), thread_([this] { serve(); })
    {
    }

    ~HostInstanceServer() override
    {
        const char stop = 0;
        retryOnInterrupt([&] { return ::write(stopWriter_.get(), &stop, 1); });
        thread_.join();
        if (!endpoint_.file.empty()) {
            std::error_code error;
            std::filesystem::remove(endpoint_.file, error);
        }
    }

private:
    void serve()
    {
        for (;;) {
            std::array<pollfd, 2> entries{pollfd{listener_.get(), POLLIN, 0},
                                          pollfd{stopReader_.get(), POLLIN, 0}};
            if (retryOnInterrupt([&] { return ::poll(entries.data(), entries.size(), -1); }) < 0 ||
                entries[1].revents != 0) {
                return;
            }
            UniqueFd client(retryOnInterrupt([&] { return ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC); }));
            if (client.valid()) {
                answer(client.get());
            }
        }
    }

    void answer(int client)
    {
        std::array<char, kGreeting.size()> greeting{};
        for (char& byte : greeting) {
            const auto received = receiveByte(client);
            if (!received) {
                return;
            }
            byte = *received;
        }
        const auto requestByte = receiveByte(client);
        if (greeting != kGreeting || !requestByte) {
            return;
        }
        if (*requestByte == kForegroundRequest && onBringToFront_) {
            onBringToFront_();
        } else if (*requestByte != kProbeRequest && *requestByte != kForegroundRequest) {
            return;
        }
        sendAll(client, &kAcknowledged, 1);
    }

    Endpoint endpoint_;
    UniqueFd listener_;
    UniqueFd stopReader_;
    UniqueFd stopWriter_;
    std::function<void()> onBringToFront_;
    std::thread thread_;
};

class HostInstanceWindow final : public InstanceWindow {
public:
    explicit HostInstanceWindow(Endpoint endpoint) : endpoint_(std::move(endpoint)) {}
    bool bringToForeground() override { return request(endpoint_, kForegroundRequest); }

private:
    Endpoint endpoint_;
};

}  // namespace

std::unique_ptr<InstanceServer> serveInstanceWindow(const DeviceRoot& root,
                                                    std::u16string_view windowClass,
                                                    std::u16string_view title,
                                                    std::function<void()> onBringToFront)
{
    Endpoint endpoint = endpointOf(root, windowClass, title);
    if (!endpoint.file.empty()) {
        if (connectTo(endpoint).valid()) {
            return nullptr;  // a live server answers there
        }
        // A previous instance might have crashed and left its socket file.
        std::error_code error;
        std::filesystem::remove(endpoint.file, error);
    }
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto* address = reinterpret_cast<const sockaddr*>(&endpoint.address);
    if (!listener.valid() || ::bind(listener.get(), address, endpoint.length) != 0 ||
        ::listen(listener.get(), kListenBacklog) != 0) {
        writeDebugLine(std::string("cannot serve the window search: ") + std::strerror(errno));
        return nullptr;
    }
    int stopPipe[2];
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
        return nullptr;
    }
    try {
        return std::make_unique<HostInstanceServer>(std::move(endpoint), std::move(listener),
                                                    UniqueFd(stopPipe[0]), UniqueFd(stopPipe[1]),
                                                    std::move(onBringToFront));
    } catch (const std::system_error&) {
        return nullptr;
    }
}

std::unique_ptr<InstanceWindow> findInstanceWindow(const DeviceRoot& root,
                                                   std::u16string_view windowClass,
                                                   std::u16string_view title)
{
    Endpoint endpoint = endpointOf(root, windowClass, title);
    if (!request(endpoint, kProbeRequest)) {
        return nullptr;
    }
    return std::make_unique<HostInstanceWindow>(std::move(endpoint));
}

}  // namespace lumera::platform
