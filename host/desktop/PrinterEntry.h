#pragma once
// A printer as the print system describes it, read into the entry the desktop lists
// (VantrelPrinter), and a listed name split back into the print system's destination and instance.

#include <string>
#include <string_view>
#include <utility>

#include "host/desktop/PrintSystem.h"

namespace Vantrel {

// The finest resolution a printer's description is believed to give (dots per inch).
inline constexpr int kFinestDpi = 9600;

struct PrinterFacts {
    std::string_view name;     // the destination
    std::string_view instance; // empty: none
    bool isDefault = false;
    // The default resolution, when it tells one: dots per inch, or per centimetre.
    bool hasResolution = false;
    int resolution = 0;
    bool perCentimetre = false;
    // The default paper, when it tells one: hundredths of a millimetre.
    bool hasMedia = false;
    int width = 0, length = 0, left = 0, top = 0, right = 0, bottom = 0;
};

// The printer's entry; false when it cannot be listed: a name that is empty or holds '/' or an
// instance that holds it (the listed name could not be split back), or the two too long for the
// entry's name. A resolution that is not positive or beyond 9600 dots per inch is left unknown (0).
bool DescribePrinter(const PrinterFacts& facts, VantrelPrinter& entry);
// The destination and the instance (empty: none) of an entry's name.
std::pair<std::string, std::string> PrinterNameParts(std::string_view listed);

} // namespace Vantrel
