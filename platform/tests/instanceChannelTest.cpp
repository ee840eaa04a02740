#include <atomic>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "InstanceChannel.h"
#include "TempDevice.h"

namespace lumera::platform {
namespace {

using testing::TempDevice;

constexpr char16_t kClass[] = u"LumeraClassName";
constexpr char16_t kTitle[] = u"Lumera";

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
    EXPECT_EQ(requests, 1);

    EXPECT_EQ(findInstanceWindow(device.root(), kClass, u"Other title"), nullptr);
    EXPECT_EQ(findInstanceWindow(device.root(), u"OtherClass", kTitle), nullptr);
    const TempDevice otherDevice;
    EXPECT_EQ(findInstanceWindow(otherDevice.root(), kClass, kTitle), nullptr);

    server.reset();
    EXPECT_FALSE(window->bringToForeground());
    EXPECT_EQ(findInstanceWindow(device.root(), kClass, kTitle), nullptr);
}

TEST(InstanceChannel, SecondServerForTheSameWindowIsRefused)
{
    const TempDevice device;
    auto first = serveInstanceWindow(device.root(), kClass, kTitle, [] {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(serveInstanceWindow(device.root(), kClass, kTitle, [] {}), nullptr);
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
        for (const auto& entry : std::filesystem::directory_iterator(device.root().stateFolder())) {
            if (entry.is_socket()) {
                endpoint = entry.path();
            }
        }
    }
    ASSERT_FALSE(endpoint.empty());
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", endpoint.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);  // bound, never listened, closed: the file stays
    ASSERT_TRUE(std::filesystem::exists(endpoint));

    bool broughtForward = false;
    auto server = serveInstanceWindow(device.root(), kClass, kTitle, [&] { broughtForward = true; });
    ASSERT_NE(server, nullptr);
    auto window = findInstanceWindow(device.root(), kClass, kTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->bringToForeground());
    EXPECT_TRUE(broughtForward);
}

TEST(InstanceChannel, LongRootPathStillServes)
{
    const TempDevice device;
    std::filesystem::path deep = device.host();
    for (int level = 0; level < 6; ++level) {
        deep /= std::string(30, char('a' + level));
    }
    std::filesystem::create_directories(deep);
    const DeviceRoot deepRoot(deep);
    auto server = serveInstanceWindow(deepRoot, kClass, kTitle, [] {});
    ASSERT_NE(server, nullptr);
    auto window = findInstanceWindow(deepRoot, kClass, kTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->bringToForeground());
    EXPECT_EQ(findInstanceWindow(device.root(), kClass, kTitle), nullptr);
}

}  // namespace
}  // namespace lumera::platform
