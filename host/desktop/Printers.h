#pragma once
// Where a printout goes from the desktop: a PDF file ("Save as PDF") or a printer of the desktop's
// print system (CUPS), each with the resolution and paper the pages are drawn for.

#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop/PrintSystem.h"
#include "host/framework/PrintService.h"

namespace Vantrel {

struct PrintDestination {
    std::u16string shown; // "Save as PDF", or the printer's name
    std::string printer;  // the print system's destination; empty: a PDF file
    bool isDefault = false;
    PrinterSetup setup;
};

// A setup at dpi for a paper of width x length hundredths of a millimetre with margins (the same
// units): the printable area in pixels and the paper around it.
PrinterSetup SetupForPaper(int dpi, long width, long length, long left, long top, long right, long bottom);
// The setup of a PDF file: the paper of the user's locale (A4 when it names none) with quarter-inch
// margins, at 600 dpi.
PrinterSetup PdfSetup();
// A printer the print system listed: its name, and the setup its pages are drawn for: its resolution
// (300 dpi where it tells none, or one below 50 or above 9600), its paper with its margins (the PDF's
// paper with quarter-inch margins where it tells none, or one below 1 cm or above 100 m a side; no
// margins where its own are negative or leave no printable area).
PrintDestination DestinationFor(const VantrelPrinter& printer);
// "Save as PDF" first, then the printers the print system knows; none of those when it cannot be
// reached.
std::vector<PrintDestination> PrintDestinations();
// Prints a PDF document on a printer as a job of that title; empty, or why it could not.
std::string PrintOnPrinter(const PrintDestination& destination, const std::u16string& title,
                           const std::vector<std::uint8_t>& pdf);

} // namespace Vantrel
