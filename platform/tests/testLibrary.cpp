// A library for the loading tests: one export with C linkage.
extern "C" __attribute__((visibility("default"))) int lumeraTestExport()
{
    return 4711;
}
