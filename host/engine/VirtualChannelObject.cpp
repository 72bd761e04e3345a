/*
 * Answers for one virtual channel with little state of its own: its number, a unit if one was set,
 * and two callbacks into the owner. Dropping data and the event flag pass the number to those
 * callbacks, so the object holds no samples or events and still answers after detach.
 */
#include "host/engine/VirtualChannelObject.h"

#include "host/framework/UnitConversion.h"

namespace Vantrel {

VirtualChannelObject::VirtualChannelObject(LONG channel, std::function<void(LONG)> drop,
                                           std::function<bool(LONG)> givesEvents)
    : mChannel(channel), mDrop(std::move(drop)), mGivesEvents(std::move(givesEvents)) {}

HRESULT VirtualChannelObject::GetUnit(IUnknown** unit) {
    if (!unit)
        return E_POINTER;
    // Either way the caller gets one reference to release: the held unit is add-referenced, the
    // new conversion hands over its own through Detach.
    if (mUnit) {
        *unit = mUnit.Get();
        mUnit->AddRef();
        return S_OK;
    }
    *unit = static_cast<IUnitConversion*>(UnitConversion::fromText("").Detach());
    return S_OK;
}

HRESULT VirtualChannelObject::GetFlags(DWORD* flags) {
    if (!flags)
        return E_POINTER;
    *flags = kCalcFlagsComputed;
    return S_OK;
}

// The owner is asked on each call; the null test comes first because calling an empty
// std::function throws.
HRESULT VirtualChannelObject::GetEventFlag(WORD* events) {
    if (!events)
        return E_POINTER;
    *events = mGivesEvents && mGivesEvents(mChannel) ? 0xFFFF : 0;
    return S_OK;
}

HRESULT VirtualChannelObject::DropData() {
    if (mDrop)
        mDrop(mChannel);
    return S_OK;
}

// Each interface is a separate base, so the cast must pick the one asked for before the pointer
// becomes void*.
void* VirtualChannelObject::find(REFIID iid) {
    if (iid == IID_IChannelInfo)
        return static_cast<IChannelInfo*>(this);
    if (iid == IID_IChannelDataReset)
        return static_cast<IChannelDataReset*>(this);
    if (iid == IID_IChannelCalcFlags)
        return static_cast<IChannelCalcFlags*>(this);
    if (iid == IID_IChannelEventFlag)
        return static_cast<IChannelEventFlag*>(this);
    return nullptr;
}

} // namespace Vantrel
