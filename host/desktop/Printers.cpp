/*
 * Turns what the print system tells of a printer into a destination with a resolution, a printable
 * area and a paper, and hands finished PDF documents over to it. PrintDestinations and
 * PrintOnPrinter share one library through printSystem() and cope with its absence: the first then
 * offers the PDF alone, the second returns a reason. Both kinds of destination get their geometry
 * from SetupForPaper, which takes hundredths of a millimetre and gives the printable area in
 * pixels.
 */
#include "host/desktop/Printers.h"

#include <langinfo.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/desktop/PrintSystem.h"
#include "host/desktop/PrinterEntry.h"
#include "platform/win32/modules.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr long kQuarterInch = 635; // hundredths of a millimetre
constexpr int kPdfDpi = 600;
constexpr int kPrinterDpi = 300; // for a printer that does not say
// A resolution or a paper beyond these (kFinestDpi) is not believed (hundredths of a millimetre for the
// paper: 1 cm to 100 m).
constexpr int kCoarsestDpi = 50;
// Even at the coarsest resolution this paper has 20 pixels a side (1000 / 2540 * 50 = 19.7,
// rounded), so a setup without margins still has an area to draw on.
constexpr long kSmallestPaper = 1000;
constexpr long kLargestPaper = 10000000;

// Either both entry points are set or both are null, so a caller need test only the one it uses.
struct PrintSystem {
    decltype(&VantrelListPrinters) list = nullptr;
    decltype(&VantrelPrintPdf) print = nullptr;
};

// The print system's library, loaded on first use; empty when it cannot be loaded.
const PrintSystem& printSystem() {
    // The initializer runs once per process, so a failed load is remembered too and not tried
    // again.
    static const PrintSystem system = [] {
        PrintSystem entries;
        const HMODULE module = LoadLibraryW(TARVIK_PRINTERS_PATH);
        if (module == nullptr)
            return entries;
        entries.list =
            reinterpret_cast<decltype(&VantrelListPrinters)>(GetProcAddress(module, "VantrelListPrinters"));
        entries.print =
            reinterpret_cast<decltype(&VantrelPrintPdf)>(GetProcAddress(module, "VantrelPrintPdf"));
        // A library with just one of the two entry points counts as no library.
        return entries.list && entries.print ? entries : PrintSystem{};
    }();
    return system;
}

// An inch is 2540 hundredths of a millimetre: 19730 of them at 600 dpi are 4660.6, rounded to 4661
// pixels.
long Pixels(long hundredths, int dpi) {
    return std::lround(hundredths / 2540.0 * dpi);
}

} // namespace

PrinterSetup SetupForPaper(int dpi, long width, long length, long left, long top, long right, long bottom) {
    PrinterSetup setup;
    setup.dpi = dpi;
    setup.printable = SIZE{static_cast<LONG>(Pixels(width - left - right, dpi)),
                           static_cast<LONG>(Pixels(length - top - bottom, dpi))};
    // The origin is the corner of the printable area, so the paper starts at negative coordinates.
    // A4 with margins of 635 gives -635, -635, 20365, 29065; right minus left is the full 21000
    // again, which DestinationFor relies on.
    setup.paper = RECT{static_cast<LONG>(-left), static_cast<LONG>(-top), static_cast<LONG>(width - left),
                       static_cast<LONG>(length - top)};
    return setup;
}

PrinterSetup PdfSetup() {
    long width = 21000, length = 29700; // A4
#ifdef _NL_PAPER_WIDTH
    // glibc's LC_PAPER: the paper of the user's locale, in millimetres.
    const long mmWide = static_cast<long>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const long mmHigh = static_cast<long>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (mmWide > 0 && mmHigh > 0) {
        width = mmWide * 100;
        length = mmHigh * 100;
    }
#endif
    return SetupForPaper(kPdfDpi, width, length, kQuarterInch, kQuarterInch, kQuarterInch, kQuarterInch);
}

PrintDestination DestinationFor(const VantrelPrinter& p) {
    PrintDestination d;
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    d.printer = std::string(p.name, strnlen(p.name, sizeof p.name));
    d.shown = win32::Utf8ToUtf16(d.printer);
    d.isDefault = p.isDefault != 0;
    const int dpi = p.dpi >= kCoarsestDpi && p.dpi <= kFinestDpi ? p.dpi : kPrinterDpi;
    const auto believable = [](long size) { return size >= kSmallestPaper && size <= kLargestPaper; };
    // One side out of range discards the whole paper, and the printer's margins with it, since
    // they belong to a size that is not believed. The printer's resolution is kept.
    if (!believable(p.width) || !believable(p.length)) {
        const PrinterSetup pdf = PdfSetup();
        d.setup = SetupForPaper(dpi, pdf.paper.right - pdf.paper.left, pdf.paper.bottom - pdf.paper.top,
                                kQuarterInch, kQuarterInch, kQuarterInch, kQuarterInch);
        return d;
    }
    d.setup = SetupForPaper(dpi, p.width, p.length, p.left, p.top, p.right, p.bottom);
    const bool marginsFit = p.left >= 0 && p.top >= 0 && p.right >= 0 && p.bottom >= 0 &&
                            p.left + p.right < p.width && p.top + p.bottom < p.length;
    // Margins can fit and still leave less than half a pixel: 5 hundredths at 50 dpi round to 0.
    // Such a setup is replaced as well.
    if (!marginsFit || d.setup.printable.cx < 1 || d.setup.printable.cy < 1)
        d.setup = SetupForPaper(dpi, p.width, p.length, 0, 0, 0, 0);
    return d;
}

std::vector<PrintDestination> PrintDestinations() {
    std::vector<PrintDestination> out{PrintDestination{u"Save as PDF", "", false, PdfSetup()}};
    const PrintSystem& system = printSystem();
    if (system.list == nullptr)
        return out;
    std::vector<VantrelPrinter> printers(64);
    // The count is cut to the room given, so an answer above 64 cannot lead the loop past the
    // vector; zero or a negative count adds nothing.
    const int count = std::min<int>(system.list(printers.data(), static_cast<int>(printers.size())), 64);
    for (int i = 0; i < count; ++i)
        out.push_back(DestinationFor(printers[static_cast<std::size_t>(i)]));
    return out;
}

std::string PrintOnPrinter(const PrintDestination& destination, const std::u16string& title,
                           const std::vector<std::uint8_t>& pdf) {
    const PrintSystem& system = printSystem();
    if (system.print == nullptr)
        return "the print system cannot be reached";
    // The print system reads the document from a file of its own, removed once it is spooled.
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // mkstemps replaces the six X in place, so path holds the real name afterwards; the 4 is the
    // length of the ".pdf" it must leave alone.
    std::string path = (folder / "vantrel-print-XXXXXX.pdf").string();
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return "no room for the document to print in " + folder.string();
    const bool written = write(fd, pdf.data(), pdf.size()) == static_cast<ssize_t>(pdf.size());
    close(fd);
    char why[512] = "";
    // A short or failed write skips the print call, so a truncated document is not sent; the file
    // is removed either way.
    const bool printed = written && system.print(destination.printer.c_str(), path.c_str(),
                                                 win32::Utf16ToUtf8(title).c_str(), why, sizeof why);
    std::filesystem::remove(path);
    if (!written)
        return "the document to print could not be written in " + folder.string();
    return printed ? std::string() : std::string(why);
}

} // namespace Vantrel
