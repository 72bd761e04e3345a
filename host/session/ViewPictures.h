#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IUnknown;

namespace Vantrel {

class ModuleHost;

/// A picture of one of the module's views, as a PNG file's bytes, and the file's name.
struct ViewPicture {
    std::string file;
    std::vector<std::uint8_t> png;
};

/// The size of the pictures, in pixels.
struct PictureSize {
    int width = 800;
    int height = 600;

    bool operator==(const PictureSize&) const = default;
};

/// The files drawViewPictures names, in its order.
inline constexpr const char* kPictureFiles[] = {"loop-view.png", "prsw.png",    "dpdt-max-edv.png",
                                                "pva-edv.png",   "pva-esp.png", "table.png"};

/// The loop view, the four relation plots and the haemodynamics table of an analysed host document,
/// each opened as a user opens it, drawn by the module's view at the size given and closed again:
/// loop-view.png, prsw.png, dpdt-max-edv.png, pva-edv.png, pva-esp.png and table.png, in that order.
/// Throws std::runtime_error naming the view that cannot be opened.
std::vector<ViewPicture> drawViewPictures(ModuleHost& module, IUnknown* hostDocument, PictureSize size);

} // namespace Vantrel
