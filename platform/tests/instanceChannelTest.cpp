/*
 * Checks how a running instance offers its window on a device root and how a second one finds it
 * and asks it to come forward. Each test serves a window with serveInstanceWindow on a fresh
 * temporary device, then looks for it with findInstanceWindow; the callback given to the server
 * shows whether a request arrived. The server object has to stay in scope for as long as the
 * window should be found, because releasing it ends the service. Some tests go below this
 * interface with raw Unix sockets or look for the window from a child process.
 */
#include <atomic>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/InstanceChannel.h"
#include "platform/Processes.h"
#include "platform/tests/TempDevice.h"
#include "platform/tests/processTestSupport.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

constexpr char16_t kClass[] = u"LumeraClassName";
constexpr char16_t kTitle[] = u"Lumera";

// Gives the first socket in the root's state folder, or an empty path when there is none, which is
// how a test can tell that no socket file is in use. The iterator throws when the folder is
// missing, so call this once a server is up.
std::filesystem::path endpointFileOf(const DeviceRoot& root)
{
    for (const auto& entry : std::filesystem::directory_iterator(root.stateFolder())) {
        if (entry.is_socket()) {
            return entry.path();
        }
    }
    return {};
}

TEST(InstanceChannel, SecondInstanceFindsTheWindowAndBringsItToFront)
{
    const TempDevice device;
    EXPECT_EQ(findInstanceWindow(device.root(), kClass, kTitle), nullptr);

    std::atomic<int> requests{0};
    auto server = serveInstanceWindow(device.root(), kClass, kTitle, [&] { ++requests; });
    ASSERT_NE(server, nullptr);
    auto window = findInstanceWindow(device.root(), kClass, kTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(requests, 0);  // finding alone brings nothing forward
    EXPECT_TRUE(window->bringToForeground());
    // Read without any wait, so bringToForeground may return only after the server has run the
    // callback.
    EXPECT_EQ(requests, 1);

    // Class, title and device root all belong to the identity: changing any one of them finds
    // nothing.
    EXPECT_EQ(findInstanceWindow(device.root(), kClass, u"Other title"), nullptr);
    EXPECT_EQ(findInstanceWindow(device.root(), u"OtherClass", kTitle), nullptr);
    const TempDevice otherDevice;
    EXPECT_EQ(findInstanceWindow(otherDevice.root(), kClass, kTitle), nullptr);

    server.reset();
    // The window found earlier outlives the server; a request through it then has to report
    // failure.
    EXPECT_FALSE(window->bringToForeground());
    EXPECT_EQ(findInstanceWindow(device.root(), kClass, kTitle), nullptr);
}

TEST(InstanceChannel, SecondServerForTheSameWindowIsRefused)
{
    const TempDevice device;
    auto first = serveInstanceWindow(device.root(), kClass, kTitle, [] {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(serveInstanceWindow(device.root(), kClass, kTitle, [] {}), nullptr);
    // The refused second server must leave the first one's endpoint in place.
    EXPECT_NE(findInstanceWindow(device.root(), kClass, kTitle), nullptr);
}

// A crashed instance leaves its socket file; nobody listens there any more.
TEST(InstanceChannel, StaleEndpointIsReplaced)
{
    const TempDevice device;
    std::filesystem::path endpoint;
    {
        auto server = serveInstanceWindow(device.root(), kClass, kTitle, [] {});
        ASSERT_NE(server, nullptr);
        // The path has to be read while the server still runs, since its end takes the file away.
        endpoint = endpointFileOf(device.root());
    }
    ASSERT_FALSE(endpoint.empty());
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", endpoint.c_str());
    // bind fails on a path that already exists, so this also requires that the ended server
    // removed its own file.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);  // bound, never listened, closed: the file stays
    // snprintf cuts a path that is too long for sun_path without an error; the socket would then
    // lie under another name and this check would fail.
    ASSERT_TRUE(std::filesystem::exists(endpoint));

    bool broughtForward = false;
    auto server = serveInstanceWindow(device.root(), kClass, kTitle, [&] { broughtForward = true; });
    ASSERT_NE(server, nullptr);
    auto window = findInstanceWindow(device.root(), kClass, kTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->bringToForeground());
    EXPECT_TRUE(broughtForward);
}

// A folder whose socket file path would not fit a socket address: the abstract name serves.
std::filesystem::path folderTooDeepForASocketFile(const TempDevice& device)
{
    std::filesystem::path deep = device.host();
    // Six folders of 30 letters, each with its separator, add 6 * 31 = 186 characters, more than
    // the 108 bytes that sun_path holds on Linux.
    for (int level = 0; level < 6; ++level) {
        deep /= std::string(30, char('a' + level));
    }
    std::filesystem::create_directories(deep);
    return deep;
}

// Returns the connected descriptor, which the caller has to close. A failed connect is recorded as
// a test failure, but the descriptor is still returned.
int connectSilently(const std::filesystem::path& endpoint)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", endpoint.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Clients that connect and send nothing, or half a greeting, hold up no one: a second
// instance still finds the first at once.
TEST(InstanceChannel, SilentClientsDelayNoOther)
{
    const TempDevice device;
    std::atomic<int> requests{0};
    auto server = serveInstanceWindow(device.root(), kClass, kTitle, [&] { ++requests; });
    ASSERT_NE(server, nullptr);
    const std::filesystem::path endpoint = endpointFileOf(device.root());
    std::vector<int> silent;
    // All twelve connections stay open until the end of the test, so a server that waited for one
    // client before turning to the next would never reach the real request.
    for (int count = 0; count < 12; ++count) {
        silent.push_back(connectSilently(endpoint));
    }
    ::send(silent.back(), "LM", 2, MSG_NOSIGNAL);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto window = findInstanceWindow(device.root(), kClass, kTitle);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->bringToForeground());
    }
    EXPECT_EQ(requests, 2);
    for (int fd : silent) {
        ::close(fd);
    }
}

TEST(InstanceChannel, EndpointFileIsItsOwnersOnly)
{
    const TempDevice device;
    auto server = serveInstanceWindow(device.root(), kClass, kTitle, [] {});
    ASSERT_NE(server, nullptr);
    struct stat status {};
    ASSERT_EQ(::stat(endpointFileOf(device.root()).c_str(), &status), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits; 0600 is
    // reading and writing for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// An abstract socket name has no permissions of its own: another user reaches the server but
// is not served.
TEST(InstanceChannel, AnotherUserIsNotServedOnTheAbstractName)
{
    // The helper changes its user with setgid and setuid, which needs root here.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs to start a child as another user";
    }
    const TempDevice device;
    const std::filesystem::path deep = folderTooDeepForASocketFile(device);
    const DeviceRoot deepRoot(deep);
    auto server = serveInstanceWindow(deepRoot, kClass, kTitle, [] {});
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(endpointFileOf(deepRoot).empty());  // the abstract name is in use

    // Yields the helper's exit code: 0 for a window found, 1 for none. A failed change of user
    // ends with 99, so the 1 expected below cannot come from that.
    const auto findAs = [&](const char* user) {
        auto child = startHostProgram(
            {PLATFORM_TEST_HELPER, "find-window-as", user, deep.string(), "LumeraClassName", "Lumera"});
        return child ? testing::waitForExit(*child) : testing::kNoExit;
    };
    // The same lookup as the server's own user comes first: it shows that the arguments are right,
    // so the 1 for the other user is due to the user alone.
    EXPECT_EQ(findAs("0"), 0u);
    EXPECT_EQ(findAs("65534"), 1u);
}

TEST(InstanceChannel, LongRootPathStillServes)
{
    const TempDevice device;
    const std::filesystem::path deep = folderTooDeepForASocketFile(device);
    const DeviceRoot deepRoot(deep);
    auto server = serveInstanceWindow(deepRoot, kClass, kTitle, [] {});
    ASSERT_NE(server, nullptr);
    auto window = findInstanceWindow(deepRoot, kClass, kTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->bringToForeground());
    // The deep root lies inside this device's folder, yet it counts as a different device.
    EXPECT_EQ(findInstanceWindow(device.root(), kClass, kTitle), nullptr);
}

}  // namespace
}  // namespace lumera::platform
