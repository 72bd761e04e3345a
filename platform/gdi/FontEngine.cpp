#include "platform/gdi/FontEngine.h"

#include <stdexcept>
#include <string_view>

#include "platform/gdi/FontFace.h"
#include "platform/gdi/FontInstance.h"

namespace gdi {
namespace {

struct PinnedFile {
    const char* name;
    std::uintmax_t size;
    std::uint64_t hash; // FNV-1a over the file's 8-byte words (FontFace)
    bool slanted;
    bool thickened;
};

// The Tahoma faces of Debian's fonts-wine 8.0: the widths of Windows' dialog font, so that texts
// fill the controls that dialog units make as they do on Windows. The family has no italics: the
// oblique faces slant the upright ones. Its bold outlines are drawn as thin as the regular ones
// (the file's bitmaps carry the weight), so they are thickened.
constexpr const char* kFontDir = "/usr/share/wine/fonts/";
constexpr std::array<PinnedFile, 4> kPinned{{
    {"tahoma.ttf", 145040, 0x624a8a4bd199baf3ull, false, false},
    {"tahomabd.ttf", 139144, 0x3a0b7e290e785f52ull, false, true},
    {"tahoma.ttf", 145040, 0x624a8a4bd199baf3ull, true, false},
    {"tahomabd.ttf", 139144, 0x3a0b7e290e785f52ull, true, true},
}};

} // namespace

struct FontEngine::Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0)
            throw std::runtime_error("FreeType does not start");
    }
    ~Library() { FT_Done_FreeType(handle); }
};

FontEngine& FontEngine::Instance() {
    static FontEngine engine;
    return engine;
}

FontEngine::FontEngine() : mLibrary(std::make_unique<Library>()) {}

FontEngine::~FontEngine() {
    mInstances.clear();
    for (auto& face : mFaces)
        face.reset();
}

int FontEngine::FaceFor(const LOGFONTW& font) {
    static constexpr std::u16string_view kSemibold = u"Segoe UI Semibold";
    const bool bold = font.lfWeight >= FW_SEMIBOLD || std::u16string_view(font.lfFaceName) == kSemibold;
    return (bold ? 1 : 0) + (font.lfItalic ? 2 : 0);
}

// Most text is in one face: a face's file is read and checked only once it is needed.
FontFace& FontEngine::Face(int index) {
    const auto i = static_cast<std::size_t>(index);
    std::unique_ptr<FontFace>& face = mFaces.at(i);
    if (!face)
        face = std::make_unique<FontFace>(mLibrary->handle, std::string(kFontDir) + kPinned[i].name,
                                          kPinned[i].size, kPinned[i].hash, kPinned[i].slanted,
                                          kPinned[i].thickened);
    return *face;
}

std::shared_ptr<FontInstance> FontEngine::Sized(int face, int em) {
    auto& slot = mInstances[{face, em}];
    if (!slot)
        slot = std::make_shared<FontInstance>(Face(face), em);
    return slot;
}

} // namespace gdi
