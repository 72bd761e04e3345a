/*
 * Holds the recording panes' button pictures as rows of characters and registers each one as a PNG
 * resource. A palette shared by the pictures turns letters into colours, and a table pairs each
 * resource id with its drawing. Registration stores a small callback per picture rather than PNG
 * bytes; the packing happens inside that callback. The drawings and the palette live at namespace
 * scope, so the callbacks may refer to them for as long as the module's statics exist.
 */
#include "resources/PaneImages.h"

#include "platform/win32/resources.h"
#include "resources/ModuleImages.h"

namespace Tarvik {

namespace {

// One palette serves all the drawings below, so changing a value recolours each picture that uses
// its letter. With red in the low byte, as in a COLORREF, 'r' = 0x2828DC splits into red DC, green
// 28 and blue 28. The dot has no entry here; it marks the pixels that are left blank. A drawing
// that needs a new letter needs a new entry as well.
const std::vector<ArtColour> kPaneColours{{'k', 0x404040}, {'g', 0x2E9E3A}, {'r', 0x2828DC},
                                          {'b', 0xB4641E}, {'o', 0x1E8CF0}, {'l', 0x909090}};

// Two arrows pointing in at a bar.
const std::vector<std::string_view> kCompress{
    "................", "................", "................", "................",
    ".......kk.......", "...k...kk...k...", "...kk..kk..kk...", "kkkkkk.kk.kkkkkk",
    "kkkkkk.kk.kkkkkk", "...kk..kk..kk...", "...k...kk...k...", ".......kk.......",
    "................", "................", "................", "................"};
// Two arrows pointing out from a bar.
const std::vector<std::string_view> kExpand{
    "................", "................", "................", "................",
    ".......kk.......", "..k....kk....k..", ".kk....kk....kk.", "kkkkkk.kk.kkkkkk",
    "kkkkkk.kk.kkkkkk", ".kk....kk....kk.", "..k....kk....k..", ".......kk.......",
    "................", "................", "................", "................"};
// An arrow running into the newest data.
const std::vector<std::string_view> kLiveFollow{
    "................", "................", "................", "..............bb",
    "..............bb", "........b.....bb", "........bb....bb", "bbbbbbbbbbb...bb",
    "bbbbbbbbbbb...bb", "........bb....bb", "........b.....bb", "..............bb",
    "..............bb", "................", "................", "................"};
// Arrows out to bars at both ends.
const std::vector<std::string_view> kFitAll{
    "................", "................", "................", "kk............kk",
    "kk............kk", "kk..k......k..kk", "kk.kk......kk.kk", "kkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkk", "kk.kk......kk.kk", "kk..k......k..kk", "kk............kk",
    "kk............kk", "................", "................", "................"};
// A recorded trace in a frame.
const std::vector<std::string_view> kRecordedView{
    "................", ".llllllllllllll.", ".l............l.", ".l............l.",
    ".l...b........l.", ".l..b.b.......l.", ".l..b.b....b..l.", ".l.b...b..b.b.l.",
    ".lb....b..b.b.l.", ".l......b.b..bl.", ".l......bb....l.", ".l.......b....l.",
    ".l............l.", ".l............l.", ".llllllllllllll.", "................"};
// A green triangle.
const std::vector<std::string_view> kStartSampling{
    "................", "................", "....g...........", "....gg..........",
    "....ggg.........", "....gggg........", "....ggggg.......", "....gggggg......",
    "....gggggg......", "....ggggg.......", "....gggg........", "....ggg.........",
    "....gg..........", "....g...........", "................", "................"};
// Two bars.
const std::vector<std::string_view> kPauseSampling{
    "................", "................", "................", "....ooo..ooo....",
    "....ooo..ooo....", "....ooo..ooo....", "....ooo..ooo....", "....ooo..ooo....",
    "....ooo..ooo....", "....ooo..ooo....", "....ooo..ooo....", "....ooo..ooo....",
    "....ooo..ooo....", "................", "................", "................"};
// Two traces one above the other.
const std::vector<std::string_view> kStackTraces{
    "................", "..b.............", ".b.b......b.....", "b...b....b.b....",
    ".....b..b...b..b", "......bb.....bb.", "................", "kkkkkkkkkkkkkkkk",
    "................", "..r.............", ".r.r......r.....", "r...r....r.r....",
    ".....r..r...r..r", "......rr.....rr.", "................", "................"};
// Two traces across each other.
const std::vector<std::string_view> kOverlayTraces{
    "................", "................", "................", "..b.............",
    ".b.b.....b......", "b...b...b.b.....", "r...rb.b...b..b.", ".r.r..br.....bb.",
    "..r...r.r.....r.", "......r..r...r..", ".....r....r.r...", "...........r....",
    "................", "................", "................", "................"};
// One trace.
const std::vector<std::string_view> kSourceTrace{
    "................", "................", "................", "................",
    "..b.............", ".b.b......b.....", "b...b....b.b....", ".....b..b...b..b",
    "......bb.....bb.", "................", "................", "................",
    "................", "................", "................", "................"};

} // namespace

// Walks a local table of id and drawing pairs and registers one maker for each. To add a picture,
// declare its id in the header, draw it above and add a row to the table; a drawing without a row
// is never registered.
void RegisterPaneImages(HMODULE instance) {
    // This comes to language 0, the same value RegisterStepDialogs passes as a plain number.
    const LANGID neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    // Win32 has no predefined RT_ constant for PNG data, so the type is a string, and a lookup has
    // to name the same type as well as the id.
    const LPCWSTR png = u"PNG";
    // The art member is a reference, so building the table copies none of the drawings.
    const struct {
        WORD id;
        const std::vector<std::string_view>& art;
    } images[] = {{kCompressPng, kCompress},           {kExpandPng, kExpand},
                  {kLiveFollowPng, kLiveFollow},       {kFitAllPng, kFitAll},
                  {kRecordedViewPng, kRecordedView},   {kStartSamplingPng, kStartSampling},
                  {kPauseSamplingPng, kPauseSampling}, {kStackTracesPng, kStackTraces},
                  {kOverlayTracesPng, kOverlayTraces}, {kSourceTracePng, kSourceTrace}};
    // The capture takes the address of the drawing itself: applying & to a reference member yields
    // the namespace-scope vector, not the table row. That matters because the table is gone once
    // this function returns, and a lambda that held the row by reference would then dangle. The
    // palette needs no capture, being at namespace scope too.
    for (const auto& image : images)
        RegisterResourceMaker(instance, png, MAKEINTRESOURCEW(image.id), neutral,
                              [art = &image.art] { return PackPngArt(*art, kPaneColours); });
}

} // namespace Tarvik
