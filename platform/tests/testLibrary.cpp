// A library for the loading tests: one export with C linkage, and an entry point that notes
// each notification in the environment ("LUMERA_TEST_LIBRARY_CALLS") and refuses to load when
// "LUMERA_TEST_LIBRARY_REFUSE" is set.
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) int lumeraTestExport()
{
    return 4711;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllMain(void*, std::uint32_t reason, void*)
{
    const char* calls = std::getenv("LUMERA_TEST_LIBRARY_CALLS");
    const std::string noted = (calls != nullptr ? std::string(calls) : std::string()) + std::to_string(reason);
    ::setenv("LUMERA_TEST_LIBRARY_CALLS", noted.c_str(), 1);
    return std::getenv("LUMERA_TEST_LIBRARY_REFUSE") != nullptr ? 0 : 1;
}
