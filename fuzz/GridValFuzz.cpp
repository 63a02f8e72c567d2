// Any grid value text: the parse ends, and what is written back reads back as the same value to
// six significant digits.
#include "framework/GridVal.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

bool Close(float written, float read)
{
    if (!std::isfinite(written))
        return true;
    return std::fabs(written - read) <= 1e-5f * std::fabs(written) + 1e-30f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Orv::GridVal value(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream text;
    text << value;
    const Orv::GridVal back(text.str());
    if (!Close(value.GetPixels(), back.GetPixels()) || !Close(value.GetFraction(), back.GetFraction()))
        std::abort();
    return 0;
}
