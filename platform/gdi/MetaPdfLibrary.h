#pragma once
// The PDF writer's library (libplatform_gdi_pdf.so, cairo and what it needs),
// which platform_gdi loads when a PDF is first asked for: a program that never
// makes one starts without it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Metafile.h"

namespace gdi {

struct PdfPage {
    const MetafileContents* contents;
    RECT paper; // hundredths of a millimetre from the frame's top left
};

} // namespace gdi

// The pages (count at least 1) as a PDF document titled title (UTF-8, none when empty) into out;
// false with the reason in error.
extern "C" bool TarvikMetafilesPdf(const gdi::PdfPage* pages, std::size_t count, const std::string* title,
                                   std::vector<std::uint8_t>* out, std::string* error);
