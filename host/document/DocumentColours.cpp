/*
 * Holds one colour and line width per channel number and answers both the host's own calls and the
 * COM interface from them, so the two agree. Channels beyond the stored styles fall back to a
 * four-colour palette and width 1.
 */
#include "host/document/DocumentColours.h"

#include <algorithm>
#include <iterator>

#include "platform/gdi/Color.h"

namespace Vantrel {

namespace {

constexpr COLORREF kPalette[] = {RGB(0, 0, 160), RGB(160, 0, 0), RGB(0, 110, 0), RGB(120, 0, 140)};

// Gives the same colour whatever event is asked for. The colour is copied when the object is made,
// so a later setTraceStyle does not reach it.
class EventColours final : public ComObject<IEventColourSource> {
public:
    explicit EventColours(COLORREF colour) : mColour(colour) {}

    HRESULT GetEventColour(LONG, LONGLONG, COLORREF* colour) override {
        if (colour == nullptr)
            return E_POINTER;
        *colour = mColour;
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_IEventColourSource ? static_cast<IEventColourSource*>(this) : nullptr;
    }

    COLORREF mColour;
};

} // namespace

DocumentColours::DocumentColours() {
    mDisplay.background = RGB(255, 255, 255);
}

COLORREF DocumentColours::traceColour(LONG channel) const {
    if (channel >= 0 && static_cast<std::size_t>(channel) < mStyles.size())
        return mStyles[static_cast<std::size_t>(channel)].colour;
    // The palette repeats: channel 5 takes entry 1, and a negative channel takes entry 0.
    return kPalette[static_cast<std::size_t>(std::max<LONG>(channel, 0)) % std::size(kPalette)];
}

LONG DocumentColours::lineWidth(LONG channel) const {
    if (channel >= 0 && static_cast<std::size_t>(channel) < mStyles.size())
        return mStyles[static_cast<std::size_t>(channel)].width;
    return 1;
}

void DocumentColours::setTraceStyle(LONG channel, COLORREF colour, LONG width) {
    if (channel < 0)
        return;
    // Fills the gap up to the channel with palette colours, so the channels skipped look as
    // before. Setting channel 3 first adds entries 0 to 3, then overwrites 3.
    while (mStyles.size() <= static_cast<std::size_t>(channel))
        mStyles.push_back({traceColour(static_cast<LONG>(mStyles.size())), 1});
    mStyles[static_cast<std::size_t>(channel)] = {colour, std::max<LONG>(width, 1)};
}

HRESULT DocumentColours::GetTraceStyle(LONG channel, COLORREF* colour, LONG* width) {
    if (colour == nullptr || width == nullptr)
        return E_POINTER;
    if (channel < 0)
        return E_INVALIDARG;
    *colour = traceColour(channel);
    *width = lineWidth(channel);
    return S_OK;
}

HRESULT DocumentColours::GetDisplay(DocumentDisplay* display) {
    if (display == nullptr)
        return E_POINTER;
    *display = mDisplay;
    return S_OK;
}

HRESULT DocumentColours::GetEventColours(LONG channel, IEventColourSource** source) {
    if (source == nullptr)
        return E_POINTER;
    *source = nullptr;
    // A negative channel is no error here, unlike in GetTraceStyle: the answer is S_FALSE with a
    // null source.
    if (channel < 0)
        return S_FALSE;
    *source = new EventColours(traceColour(channel));
    return S_OK;
}

} // namespace Vantrel
