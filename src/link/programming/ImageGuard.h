#pragma once
// Load File may replace the image under a run: a run starts only on an image that can be
// burnt, and every step that sends or compares its bytes checks first that it still
// holds them.

#include "image/ImagePreparation.h"
#include "image/ImageTypes.h"

#include <cstdint>

namespace devlink {

inline bool ImageUsable(const image::ImageState& image)
{
    return image.ImageLen >= 1 && image.ImageLen <= image::kMaxImageLen &&
           image.ImageData.size() >= static_cast<size_t>(image.ImageLen);
}

// Whether the image holds the bytes from..to-1, a range that is not empty.
inline bool ImageHoldsRange(const image::ImageState& image, int32_t from, int32_t to)
{
    return ImageUsable(image) && from >= 0 && from < to && to <= image.ImageLen;
}

}  // namespace devlink
