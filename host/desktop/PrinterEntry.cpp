/*
 * Checks a printer's facts and packs them into the fixed-size entry, and splits an entry's name
 * back into its two parts. Each part is refused if it holds a slash, so the first slash in a
 * listed name is the separator: "Office/draft" gives "Office" and "draft".
 */
#include "host/desktop/PrinterEntry.h"

#include <cmath>
#include <cstring>

namespace Vantrel {

bool DescribePrinter(const PrinterFacts& facts, VantrelPrinter& entry) {
    // Clearing the whole entry also supplies the name's terminator, as the copy below leaves it
    // out, and the zeros that mean not known.
    entry = VantrelPrinter{};
    if (facts.name.empty() || facts.name.find('/') != std::string_view::npos ||
        facts.instance.find('/') != std::string_view::npos)
        return false;
    std::string name(facts.name);
    if (!facts.instance.empty())
        name += "/" + std::string(facts.instance);
    if (name.size() >= sizeof entry.name || name.find('\0') != std::string::npos)
        return false;
    std::memcpy(entry.name, name.data(), name.size());
    entry.isDefault = facts.isDefault ? 1 : 0;
    // 118 dots per centimetre are 299.72 per inch, rounded to 300. The limit is checked on the
    // double, before the conversion to int.
    if (facts.hasResolution && facts.resolution > 0) {
        const double dpi =
            facts.perCentimetre ? std::round(facts.resolution * 2.54) : static_cast<double>(facts.resolution);
        entry.dpi = dpi <= kFinestDpi ? static_cast<int>(dpi) : 0;
    }
    if (facts.hasMedia) {
        entry.width = facts.width;
        entry.length = facts.length;
        entry.left = facts.left;
        entry.top = facts.top;
        entry.right = facts.right;
        entry.bottom = facts.bottom;
    }
    return true;
}

std::pair<std::string, std::string> PrinterNameParts(std::string_view listed) {
    const std::size_t slash = listed.find('/');
    if (slash == std::string_view::npos)
        return {std::string(listed), std::string()};
    return {std::string(listed.substr(0, slash)), std::string(listed.substr(slash + 1))};
}

} // namespace Vantrel
