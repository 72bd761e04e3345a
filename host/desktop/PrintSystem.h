#pragma once
// The entry points of libhost_printers.so, the desktop's print system (CUPS). vantrel loads it
// when it first prints, so that a run that never prints starts without it.

#include <cstddef>

extern "C" {

struct VantrelPrinter {
    char name[256]; // the destination, with its instance after a '/'
    int isDefault;
    int dpi;                       // 0: not known
    long width, length;            // the default paper, hundredths of a millimetre; 0: not known
    long left, top, right, bottom; // its margins, hundredths of a millimetre
};

// The printers the print system knows that can be listed (see DescribePrinter in PrinterEntry.h), at
// most room of them into printers; how many it wrote.
int VantrelListPrinters(VantrelPrinter* printers, int room);
// Prints the PDF file at path on the destination as a job titled title; true, or false with the
// reason in why (room bytes, terminated).
bool VantrelPrintPdf(const char* destination, const char* path, const char* title, char* why,
                     std::size_t room);
}
