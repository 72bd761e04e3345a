// The module's drawn pictures as the controls load them: each bitmap of the
// size its buttons expect, with its transparent key colour in the top-left
// pixel and a picture on it; the close marks and the menu items' pictures as PNG
// images with alpha.

#include <gtest/gtest.h>

#include "platform/gdi/Png.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon_api.h"
#include "platform/win32/resources.h"
#include "resources/ModuleImages.h"

namespace {

// A made-up handle that serves only as a key: registering, finding and unregistering must use the
// same value.
const HMODULE kModule = reinterpret_cast<HMODULE>(std::uintptr_t{0x7730});

class ModuleImages : public ::testing::Test {
protected:
    void SetUp() override { Tarvik::RegisterModuleImages(kModule); }
    void TearDown() override { UnregisterResources(kModule); }
};

TEST_F(ModuleImages, EachBitmapHasItsSizeAKeyColourCornerAndAPictureOnIt) {
    const struct {
        WORD id;
        int width, height;
    } bitmaps[] = {{126, 9, 9}, {135, 16, 16}, {136, 16, 16}, {137, 16, 16}, {138, 16, 16}, {1002, 15, 15}};
    for (const auto& b : bitmaps) {
        HBITMAP bitmap = LoadBitmapW(kModule, MAKEINTRESOURCEW(b.id));
        // A missing bitmap ends the test here, since the calls below need a valid handle; the
        // entries after it are then not checked.
        ASSERT_NE(bitmap, nullptr) << b.id;
        BITMAP info{};
        ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, b.width) << b.id;
        EXPECT_EQ(info.bmHeight, b.height) << b.id;
        HDC dc = CreateCompatibleDC(nullptr);
        // GetPixel reads the bitmap through the device context, so it has to be selected there
        // first.
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(192, 192, 192)) << b.id << ": the transparent key";
        int drawn = 0;
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x)
                drawn += GetPixel(dc, x, y) != RGB(192, 192, 192);
        // More than an eighth of the pixels must differ from the key colour. The division drops
        // the remainder: 9 x 9 gives 81 / 8 = 10, so at least 11 pixels are needed.
        EXPECT_GT(drawn, info.bmWidth * info.bmHeight / 8) << b.id << ": not a blank square";
        // GDI does not delete a bitmap that is still selected, so the old one goes back before the
        // context and the bitmap are deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

TEST_F(ModuleImages, TheCloseMarksAre12PixelPngImages) {
    for (WORD id : {Tarvik::kCloseMarkPng, Tarvik::kCloseMarkHotPng}) {
        // The pictures are stored under the named type "PNG", not as bitmap resources, so they are
        // looked up by that name and decoded here.
        HRSRC found = FindResourceW(kModule, MAKEINTRESOURCEW(id), u"PNG");
        ASSERT_NE(found, nullptr) << id;
        // LockResource gives a bare pointer without a length; SizeofResource supplies the end of
        // the range copied for the decoder.
        const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(kModule, found)));
        const gdi::Surface picture =
            gdi::DecodePng(std::vector<std::uint8_t>(bytes, bytes + SizeofResource(kModule, found)));
        EXPECT_EQ(picture.Width(), 12);
        EXPECT_EQ(picture.Height(), 12);
        // Alpha is the top byte of a pixel. Any value but 0 passes, so a smoothed, partly
        // transparent pixel counts as drawn.
        EXPECT_NE(picture.Get(5, 5) >> 24, 0u) << id << ": the cross's middle is drawn";
    }
}

// The pictures of the module's menu items: 16 x 16 with alpha, transparent around a picture.
TEST_F(ModuleImages, TheMenuItemPicturesAre16PixelPngImagesOnATransparentGround) {
    for (WORD id : {112, 114, 115, 116, 117, 120}) {
        HRSRC found = FindResourceW(kModule, MAKEINTRESOURCEW(id), u"PNG");
        ASSERT_NE(found, nullptr) << id;
        const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(kModule, found)));
        const gdi::Surface picture =
            gdi::DecodePng(std::vector<std::uint8_t>(bytes, bytes + SizeofResource(kModule, found)));
        // The size is asserted, not just expected, because the loops below read a fixed 16 x 16
        // pixels.
        ASSERT_EQ(picture.Width(), 16) << id;
        ASSERT_EQ(picture.Height(), 16) << id;
        EXPECT_EQ(picture.Get(0, 0) >> 24, 0u) << id << ": the corner is transparent";
        int opaque = 0;
        // Only fully opaque pixels count, not soft edges: at least 33 of the 256 must have alpha
        // 0xFF.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += (picture.Get(x, y) >> 24) == 0xFF;
        EXPECT_GT(opaque, 16 * 16 / 8) << id << ": not a blank square";
    }
}

} // namespace
