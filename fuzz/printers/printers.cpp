// The printers the print system (CUPS) lists, as the desktop reads them: a destination of any name,
// instance, resolution and paper is listed under a name that splits back into exactly its
// destination and instance (one that cannot be is left out, never listed under another's name), and
// its pages are drawn for a resolution of 50 to 9600 dpi and a printable area of at least a pixel that
// lies on its paper; a believable resolution, paper and margins are taken as they are.

#include "host/desktop/Printers.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "host/desktop/PrinterEntry.h"
#include "platform/win32/utf.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace Vantrel;

// The printable area's width and height in hundredths of a millimetre, as its pixels measure it.
double hundredths(LONG pixels, int dpi) {
    return pixels * 2540.0 / dpi;
}

} // namespace

// The first bytes: flags (bit 0 default, 1 a resolution, 2 per centimetre, 3 paper, 4 an instance),
// the resolution and the paper as raw ints, then the name and the instance.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    PrinterFacts facts;
    facts.isDefault = (flags & 1) != 0;
    facts.hasResolution = (flags & 2) != 0;
    facts.perCentimetre = (flags & 4) != 0;
    facts.hasMedia = (flags & 8) != 0;
    facts.resolution = in.raw<int>();
    for (int* value : {&facts.width, &facts.length, &facts.left, &facts.top, &facts.right, &facts.bottom})
        *value = in.raw<int>();
    const std::string name = in.bytes(300);
    const std::string instance = (flags & 16) != 0 ? std::string(in.rest()) : std::string();
    if (name.find('\0') != std::string::npos || instance.find('\0') != std::string::npos)
        return 0; // C strings hold none
    facts.name = name;
    facts.instance = instance;

    VantrelPrinter entry;
    std::memset(&entry, 0xA5, sizeof entry);
    if (!DescribePrinter(facts, entry)) {
        FUZZ_CHECK(name.empty() || name.find('/') != std::string::npos ||
                       instance.find('/') != std::string::npos ||
                       name.size() + (instance.empty() ? 0 : instance.size() + 1) >= sizeof entry.name,
                   "a printer is left out only when its name cannot be listed: " + name);
        return 0;
    }
    FUZZ_CHECK(strnlen(entry.name, sizeof entry.name) < sizeof entry.name, "the listed name is ended");
    FUZZ_CHECK(PrinterNameParts(entry.name) == std::pair(name, instance),
               "the listed name splits back into its destination and instance: " + std::string(entry.name));

    const PrintDestination d = DestinationFor(entry);
    FUZZ_CHECK(d.printer == entry.name && d.shown == win32::Utf8ToUtf16(entry.name),
               "the printer is its name");
    FUZZ_CHECK(d.isDefault == facts.isDefault, "the default printer is the default");
    const PrinterSetup& setup = d.setup;
    FUZZ_CHECK(setup.dpi >= 50 && setup.dpi <= 9600, "a believable resolution: " + std::to_string(setup.dpi));
    if (facts.hasResolution && !facts.perCentimetre && facts.resolution >= 50 && facts.resolution <= 9600)
        FUZZ_CHECK(setup.dpi == facts.resolution, "a believable resolution is taken");
    FUZZ_CHECK(setup.printable.cx >= 1 && setup.printable.cy >= 1, "a printable area");
    // The printable area lies on the paper (to a pixel's rounding), whose top left is at or before it.
    const double pixel = 2540.0 / setup.dpi;
    FUZZ_CHECK(setup.paper.left <= 0 && setup.paper.top <= 0,
               "the paper starts at or before the printable area");
    FUZZ_CHECK(hundredths(setup.printable.cx, setup.dpi) <= setup.paper.right + pixel &&
                   hundredths(setup.printable.cy, setup.dpi) <= setup.paper.bottom + pixel,
               "the printable area lies on the paper");
    const auto believable = [](int value) { return value >= 1000 && value <= 10000000; };
    const bool paper = facts.hasMedia && believable(facts.width) && believable(facts.length);
    const bool margins = paper && facts.left >= 0 && facts.top >= 0 && facts.right >= 0 &&
                         facts.bottom >= 0 && static_cast<long>(facts.left) + facts.right < facts.width &&
                         static_cast<long>(facts.top) + facts.bottom < facts.length;
    if (paper)
        FUZZ_CHECK(setup.paper.right - setup.paper.left == facts.width &&
                       setup.paper.bottom - setup.paper.top == facts.length,
                   "a believable paper is taken");
    const auto pixels = [&](long span) { return std::lround(span / 2540.0 * setup.dpi); };
    if (margins && pixels(static_cast<long>(facts.width) - facts.left - facts.right) >= 1 &&
        pixels(static_cast<long>(facts.length) - facts.top - facts.bottom) >= 1)
        FUZZ_CHECK(setup.paper.left == -facts.left && setup.paper.top == -facts.top,
                   "margins that fit are taken");
    return 0;
}
