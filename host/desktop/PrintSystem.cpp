/*
 * Lists the printers CUPS knows and sends PDF files to them, behind C entry points that exchange
 * plain structs and character buffers. Each listing or print call fetches the destinations afresh
 * and frees them before returning, so no state is kept between calls. Listing gathers raw facts in
 * Describe and leaves their checking and conversion to DescribePrinter; printing splits the listed
 * name again to find the destination.
 */
#include "host/desktop/PrintSystem.h"

#include "host/desktop/PrinterEntry.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void Copy(const std::string& text, char* to, std::size_t room) {
    if (room == 0)
        return;
    // Text too long for the buffer is cut so that the terminator always fits; with no room nothing
    // is written, not even that.
    const std::size_t length = std::min(text.size(), room - 1);
    std::memcpy(to, text.data(), length);
    to[length] = '\0';
}

// The printer's default resolution and paper, as far as it tells them.
void Describe(cups_dest_t& dest, Vantrel::PrinterFacts& facts) {
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &dest);
    if (info == nullptr)
        return;
    if (ipp_attribute_t* resolution =
            cupsFindDestDefault(CUPS_HTTP_DEFAULT, &dest, info, "printer-resolution")) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        // Only the horizontal resolution is kept; y is there because the call needs somewhere to
        // put the other one.
        facts.resolution = ippGetResolution(resolution, 0, &y, &units);
        facts.perCentimetre = units == IPP_RES_PER_CM;
        facts.hasResolution = true;
    }
    cups_size_t size{};
    // CUPS gives sizes and margins in hundredths of a millimetre, the unit of the facts, so they
    // are copied as they are.
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, &dest, info, 0, &size) != 0) {
        facts.hasMedia = true;
        facts.width = size.width;
        facts.length = size.length;
        facts.left = size.left;
        facts.top = size.top;
        facts.right = size.right;
        facts.bottom = size.bottom;
    }
    cupsFreeDestInfo(info);
}

} // namespace

int VantrelListPrinters(VantrelPrinter* printers, int room) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    int listed = 0;
    for (int i = 0; i < count && listed < room; ++i) {
        // The name and instance are views into the list from CUPS, so the entry must be filled
        // before cupsFreeDests.
        Vantrel::PrinterFacts facts;
        facts.name = dests[i].name != nullptr ? dests[i].name : "";
        facts.instance = dests[i].instance != nullptr ? dests[i].instance : "";
        facts.isDefault = dests[i].is_default != 0;
        Describe(dests[i], facts);
        // A refused printer does not advance the count, so the next one reuses its slot and the
        // entries stay contiguous.
        if (Vantrel::DescribePrinter(facts, printers[listed]))
            ++listed;
    }
    cupsFreeDests(count, dests);
    return listed;
}

bool VantrelPrintPdf(const char* destination, const char* path, const char* title, char* why,
                     std::size_t room) {
    const auto [name, instance] = Vantrel::PrinterNameParts(destination);
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // A null instance, not an empty string, asks CUPS for the plain destination.
    cups_dest_t* dest =
        cupsGetDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(), count, dests);
    if (dest == nullptr) {
        cupsFreeDests(count, dests);
        Copy("the printer \"" + std::string(destination) + "\" is not known to the print system", why, room);
        return false;
    }
    // The print call takes only the printer's name, so the options saved for the destination or
    // its instance reach the job only by being passed along here.
    cups_option_t* options = nullptr;
    int optionCount = 0;
    for (int i = 0; i < dest->num_options; ++i)
        optionCount = cupsAddOption(dest->options[i].name, dest->options[i].value, optionCount, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), path, title, optionCount, options);
    cupsFreeOptions(optionCount, options);
    cupsFreeDests(count, dests);
    if (job > 0)
        return true;
    Copy(cupsLastErrorString(), why, room);
    return false;
}
