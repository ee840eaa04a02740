// Stands in for lumeramenu.dll next to the test program: tells the test that it was called.
#include <cstdint>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer()
{
    ::setenv("LUMERA_TEST_EXTENSION_REGISTERED", "1", 1);
    return 0;
}
