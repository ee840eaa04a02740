#pragma once
// The one guard of the shell's entry points (window and dialog procedures, the request tick,
// start-up steps): a fault inside is written to the debug output and answered with a neutral
// result, and the program goes on.

#include <exception>
#include <string_view>
#include <type_traits>

namespace lumera::shell {

void reportCaughtFault(std::string_view where, const std::exception* fault);

template <typename Body, typename Result = std::invoke_result_t<Body>>
    requires(!std::is_void_v<Result>)
Result runGuarded(std::string_view where, Body&& body, Result neutral = Result())
{
    try {
        return body();
    } catch (const std::exception& fault) {
        reportCaughtFault(where, &fault);
    } catch (...) {
        reportCaughtFault(where, nullptr);
    }
    return neutral;
}

template <typename Body>
    requires std::is_void_v<std::invoke_result_t<Body>>
void runGuarded(std::string_view where, Body&& body)
{
    try {
        body();
    } catch (const std::exception& fault) {
        reportCaughtFault(where, &fault);
    } catch (...) {
        reportCaughtFault(where, nullptr);
    }
}

}  // namespace lumera::shell
