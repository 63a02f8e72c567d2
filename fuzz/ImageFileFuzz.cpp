// Any file handed to the image loader: refused or decoded, never beyond the size limit.
#include "fuzz/FuzzInput.h"
#include "platform/Surface.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzInput input(data, size);
    std::string error;
    const std::unique_ptr<Surface> image = Surface::LoadFile(input.Path(), &error);
    if (image && (image->Width() > Surface::kMaxImageSide || image->Height() > Surface::kMaxImageSide ||
                  static_cast<long long>(image->Width()) * image->Height() > Surface::kMaxImagePixels))
        std::abort();
    if (!image && error.empty())
        std::abort();
    return 0;
}
