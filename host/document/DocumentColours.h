#pragma once

#include "host/com/ComObject.h"
#include "platform/vantrel/IDocumentColours.h"

#include <cstddef>
#include <vector>

namespace Vantrel {

/// The display colours of a recording document: what the desktop's chart draws its lanes with, and
/// what the module's panes take through IDocumentColours, so both show a channel alike. A channel
/// without a colour of its own takes the palette's colour of its number.
class DocumentColours final : public ComObject<IDocumentColours> {
public:
    DocumentColours();

    COLORREF traceColour(LONG channel) const;
    LONG lineWidth(LONG channel) const;
    /// Gives channel its own colour and line width (at least 1).
    void setTraceStyle(LONG channel, COLORREF colour, LONG width);
    const DocumentDisplay& display() const { return mDisplay; }
    void setDisplay(const DocumentDisplay& display) { mDisplay = display; }

    HRESULT GetTraceStyle(LONG channel, COLORREF* colour, LONG* width) override;
    HRESULT GetDisplay(DocumentDisplay* display) override;
    /// Each event of channel takes the colour of the channel's trace.
    HRESULT GetEventColours(LONG channel, IEventColourSource** source) override;

private:
    void* find(REFIID iid) override {
        return iid == IID_IDocumentColours ? static_cast<IDocumentColours*>(this) : nullptr;
    }

    struct Style {
        COLORREF colour;
        LONG width;
    };
    std::vector<Style> mStyles; // by channel; channels past the end take the palette's colour
    DocumentDisplay mDisplay;
};

} // namespace Vantrel
