/*
 * Feeds the fuzzer's raw bytes to FuzzStoredForm as text; false selects LoadFormDescription.
 */
#include "tests/fuzz/FormFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStoredForm(AsText(data, size), false);
    return 0;
}
