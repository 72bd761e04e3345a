#pragma once
// The PNG files of resources/images, built into the library: "bitmap-<id>"
// for the bitmap resources, "png-<id>" for the PNG resources.

#include <cstddef>
#include <span>
#include <string_view>

namespace Tarvik {

struct EmbeddedImage {
    std::string_view name;
    const unsigned char* bytes;
    std::size_t size;
};

std::span<const EmbeddedImage> EmbeddedImages();

} // namespace Tarvik
