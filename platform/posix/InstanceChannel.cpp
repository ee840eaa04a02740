// The window search over a local (AF_UNIX) socket. The endpoint is a socket file in the state
// folder, named after the window class and title, reachable by its owner only; when that path is
// too long for a socket address, an abstract name derived from the root, class and title is used
// instead. An abstract name has no permissions, so each side checks that the other runs as the
// same user.
//
// Protocol: the client sends the 4-byte greeting and one request byte, the server answers one
// byte. 'P' (probe) asks whether the window is there, 'F' asks to bring it to the foreground.
// Each exchange is bounded as a whole, and the server serves its clients side by side, so a
// client that sends nothing delays no other.
#include "platform/InstanceChannel.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/DeviceRoot.h"
#include "platform/TextConversion.h"
#include "platform/posix/posixSupport.h"

namespace lumera::platform {
namespace {

using posix::UniqueFd;
using posix::retryOnInterrupt;

constexpr std::array<char, 4> kGreeting{'L', 'M', 'W', '1'};
constexpr char kProbeRequest = 'P';
constexpr char kForegroundRequest = 'F';
constexpr char kAcknowledged = 'K';
constexpr auto kExchangeTimeout = std::chrono::milliseconds(2000);
constexpr int kListenBacklog = 16;
// Clients served at once; when more come, the one that has waited longest is dropped.
constexpr std::size_t kMaxClients = 8;
constexpr mode_t kEndpointMode = 0600;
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

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool waitFor(int fd, short events, Clock::time_point deadline)
{
    pollfd entry{fd, events, 0};
    return retryOnInterrupt([&] { return ::poll(&entry, 1, millisecondsLeft(deadline)); }) == 1 &&
           (entry.revents & events) != 0;
}

bool sendAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = retryOnInterrupt([&] { return ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT); });
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// True when the process at the other end runs as this program's user.
bool peerIsSameUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

UniqueFd connectTo(const Endpoint& endpoint)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return {};
    }
    // A server whose queue is full makes connect wait; bound that wait too.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kExchangeTimeout);
    const timeval wait{static_cast<time_t>(seconds.count()),
                       static_cast<suseconds_t>(
                           std::chrono::duration_cast<std::chrono::microseconds>(kExchangeTimeout - seconds).count())};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const auto* address = reinterpret_cast<const sockaddr*>(&endpoint.address);
    if (retryOnInterrupt([&] { return ::connect(fd.get(), address, endpoint.length); }) != 0 ||
        !peerIsSameUser(fd.get())) {
        return {};
    }
    return fd;
}

// Sends one request on a fresh connection; true when the server acknowledged it in time.
bool request(const Endpoint& endpoint, char requestByte)
{
    const Clock::time_point deadline = Clock::now() + kExchangeTimeout;
    UniqueFd fd = connectTo(endpoint);
    if (!fd.valid()) {
        return false;
    }
    std::array<char, kGreeting.size() + 1> message{};
    std::memcpy(message.data(), kGreeting.data(), kGreeting.size());
    message.back() = requestByte;
    char answer = 0;
    return sendAll(fd.get(), message.data(), message.size()) && waitFor(fd.get(), POLLIN, deadline) &&
           retryOnInterrupt([&] { return ::recv(fd.get(), &answer, 1, MSG_DONTWAIT); }) == 1 &&
           answer == kAcknowledged;
}

// One client of the server: what it has sent so far, and until when it may take.
struct Client {
    UniqueFd fd;
    std::array<char, kGreeting.size() + 1> message{};
    std::size_t received = 0;
    Clock::time_point deadline;
};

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
            std::vector<pollfd> entries{pollfd{listener_.get(), POLLIN, 0}, pollfd{stopReader_.get(), POLLIN, 0}};
            for (const Client& client : clients_) {
                entries.push_back(pollfd{client.fd.get(), POLLIN, 0});
            }
            const int ready = retryOnInterrupt(
                [&] { return ::poll(entries.data(), entries.size(), clients_.empty() ? -1 : millisecondsLeft(nextDeadline())); });
            if (ready < 0 || entries[1].revents != 0) {
                return;
            }
            for (std::size_t index = clients_.size(); index-- > 0;) {
                if (entries[index + 2].revents != 0 ? !receive(clients_[index]) : Clock::now() >= clients_[index].deadline) {
                    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
                }
            }
            if (entries[0].revents != 0) {
                accept();
            }
        }
    }

    Clock::time_point nextDeadline() const
    {
        Clock::time_point next = Clock::time_point::max();
        for (const Client& client : clients_) {
            next = std::min(next, client.deadline);
        }
        return next;
    }

    void accept()
    {
        UniqueFd fd(retryOnInterrupt(
            [&] { return ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); }));
        if (!fd.valid() || !peerIsSameUser(fd.get())) {
            return;
        }
        if (clients_.size() == kMaxClients) {
            clients_.erase(clients_.begin());
        }
        clients_.push_back(Client{std::move(fd), {}, 0, Clock::now() + kExchangeTimeout});
    }

    // Takes what the client has sent; false once it is done with (answered, wrong or gone).
    bool receive(Client& client)
    {
        const ssize_t count = retryOnInterrupt([&] {
            return ::recv(client.fd.get(), client.message.data() + client.received,
                          client.message.size() - client.received, MSG_DONTWAIT);
        });
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        if (count <= 0) {
            return false;
        }
        client.received += static_cast<std::size_t>(count);
        if (client.received < client.message.size()) {
            return true;
        }
        answer(client);
        return false;
    }

    void answer(const Client& client)
    {
        if (!std::equal(kGreeting.begin(), kGreeting.end(), client.message.begin())) {
            return;
        }
        const char requestByte = client.message.back();
        if (requestByte == kForegroundRequest && onBringToFront_) {
            onBringToFront_();
        } else if (requestByte != kProbeRequest && requestByte != kForegroundRequest) {
            return;
        }
        sendAll(client.fd.get(), &kAcknowledged, 1);
    }

    Endpoint endpoint_;
    UniqueFd listener_;
    UniqueFd stopReader_;
    UniqueFd stopWriter_;
    std::function<void()> onBringToFront_;
    std::vector<Client> clients_;  // the server thread's own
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
        (!endpoint.file.empty() && ::chmod(endpoint.file.c_str(), kEndpointMode) != 0) ||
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
