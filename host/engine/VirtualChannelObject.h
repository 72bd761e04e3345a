#pragma once

#include "host/com/ComObject.h"
#include "platform/vantrel/IChannelLookup.h"
#include "platform/win32/com_ptr.h"

#include <functional>

namespace Vantrel {

/// A virtual channel as the host's channel object: its values carry no unit (an empty unit text
/// without prefix) until one is given to it, and dropping its data makes its owner compute them
/// again when they are next read. It is computed by a calculation (IChannelCalcFlags,
/// kCalcFlagsComputed): a new unit reaches it by a unit-change message. Its event flag says whether its
/// owner's calculation of it gives events.
class VirtualChannelObject
    : public ComObject<IChannelInfo, IChannelDataReset, IChannelCalcFlags, IChannelEventFlag> {
public:
    /// drop: drops the channel's computed data; givesEvents: whether its calculation gives events.
    VirtualChannelObject(LONG channel, std::function<void(LONG)> drop, std::function<bool(LONG)> givesEvents);

    LONG channel() const { return mChannel; }
    /// Forgets the owner; DropData then does nothing and the event flag is 0.
    void detach() {
        mDrop = nullptr;
        mGivesEvents = nullptr;
    }
    /// The unit conversion the channel shows from now on; null: none.
    void setUnit(ComPtr<IUnknown> unit) { mUnit = std::move(unit); }

    static constexpr DWORD kCalcFlagsComputed = 0x40000000;

    HRESULT GetUnit(IUnknown** unit) override;
    HRESULT DropData() override;
    HRESULT GetFlags(DWORD* flags) override;
    HRESULT GetEventFlag(WORD* events) override;

private:
    void* find(REFIID iid) override;

    LONG mChannel;
    std::function<void(LONG)> mDrop;
    std::function<bool(LONG)> mGivesEvents;
    ComPtr<IUnknown> mUnit;
};

} // namespace Vantrel
