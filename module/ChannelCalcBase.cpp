/*
 * Wraps the host's channel formula object in a COM aggregate and passes calls between it and the
 * calculation context. The constructor creates the inner object and fetches its evaluator; Start
 * runs that evaluator, while SetOutputFormat and ApplyEvaluatorResult report to the context. If
 * the inner object or the context is absent, the calls that need it return E_FAIL.
 */
#include "module/ChannelCalcBase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "module/HostServices.h"
#include "module/MessageIds.h"

namespace Tarvik {
namespace {

// Limits are clamped to this size, so their difference is at most 2e24 and stays finite.
constexpr double kLargestValue = 1e24;
constexpr double kCodeSpan = 64000.0; // codes -32000 .. +32000
constexpr double kLargestFloat = FLT_MAX;

} // namespace

ChannelCalcBase::ChannelCalcBase(IChannelCalcContext* context, DWORD word1, DWORD word2)
    : mContext(context), mWords{word1, word2} {
    IClassRegistry* registry = GetClassRegistry();
    ComPtr<IClassFactory> factory;
    // COM lets an aggregated object be created only through IID_IUnknown, and this object is
    // passed as its outer.
    if (registry != nullptr &&
        SUCCEEDED(registry->GetService(MsgIdClass<HostMsgGuidC203, kChannelFormulaClassNumber>::Id(),
                                       IID_IClassFactory, factory.PutVoid())) &&
        factory)
        factory->CreateInstance(static_cast<IChannelCalc*>(this), IID_IUnknown, mInner.PutVoid());
    // The evaluator's interfaces count on the aggregate: give back the reference the query took.
    if (mInner &&
        SUCCEEDED(mInner->QueryInterface(IID_IChannelFormula, reinterpret_cast<void**>(&mEvaluator))))
        Release();
}

ChannelCalcBase::~ChannelCalcBase() = default;

HRESULT ChannelCalcBase::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IChannelCalc) {
        *out = static_cast<IChannelCalc*>(this);
        AddRef();
        return S_OK;
    }
    // Interfaces not answered above come from the inner object, whose references count on this
    // one.
    return mInner ? mInner->QueryInterface(iid, out) : E_NOINTERFACE;
}

ULONG ChannelCalcBase::AddRef() {
    return ++mRefs;
}

ULONG ChannelCalcBase::Release() {
    // The count is kept in a local because mRefs cannot be read after the delete.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ChannelCalcBase::Start(LONG record, IUnknown** output, ChannelCalcRate* rate, LONG fromTick,
                               IUnknown** reserved) {
    // The caller gets its own reference to the output, or null when no output format has been set.
    if (output != nullptr)
        *output = ComPtr<IUnknown>(mOutput).Detach();
    if (rate != nullptr)
        *rate = ChannelCalcRate{};
    const HRESULT hr = mEvaluator ? mEvaluator->Start(0, record, fromTick) : E_FAIL;
    if (reserved != nullptr)
        *reserved = nullptr;
    return hr;
}

HRESULT ChannelCalcBase::Reserved8(DWORD* value) {
    if (value != nullptr)
        *value = 0;
    return E_NOTIMPL;
}

// For top 100 and bottom 0 the range is 100, the scale 0.0015625 and the offset 32000, so first is
// 640 and second -50. Then code = (value + second) x first takes 0 to -32000 and 100 to +32000.
// With top below bottom the scale turns negative and the ends still map correctly.
ChannelOutputFormat ChannelCalcBase::SampleMapping(double top, double bottom, std::int32_t decimals) {
    const double t = std::clamp(top, -kLargestValue, kLargestValue);
    const double b = std::clamp(bottom, -kLargestValue, kLargestValue);
    double range = t - b;
    // An empty range would map every value to an infinite code.
    if (!std::isfinite(range) || range == 0.0)
        range = kLargestFloat;
    double scale = range / kCodeSpan;
    if (!std::isfinite(scale))
        scale = kLargestFloat;
    // value = (code + offset) x scale maps -32000 to bottom and +32000 to top.
    const double offset = 32000.0 + kCodeSpan * b / range;
    ChannelOutputFormat format;
    format.first = 1.0 / scale;
    format.second = -(scale * offset);
    format.maximum = std::numeric_limits<float>::infinity();
    format.minimum = -std::numeric_limits<float>::infinity();
    format.decimals = decimals;
    format.word = 1;
    format.word16 = 0;
    return format;
}

HRESULT ChannelCalcBase::SetOutputFormat(double top, double bottom, std::int32_t decimals,
                                         IAutoOvoString* unit) {
    // The old output is released before the context supplies a new one; without a context, mOutput
    // stays empty.
    mFormat = SampleMapping(top, bottom, decimals);
    mOutput.Reset();
    return mContext ? mContext->SetOutputFormat(&mFormat, unit, mOutput.Put()) : E_FAIL;
}

HRESULT ChannelCalcBase::ApplyEvaluatorResult() {
    ComPtr<IUnknown> result;
    if (!mInner || FAILED(mInner->QueryInterface(IID_IChannelFormulaResult, result.PutVoid())) || !mContext)
        return E_FAIL;
    return mContext->SetResult(mWords[0], mWords[1], result.Get(), kChannelFormulaFlags);
}

HRESULT ChannelCalcBase::AttachToMessageId(DWORD messageId) {
    // The id is stored even when there is no context to attach to.
    mMessageId = messageId;
    return mContext ? mContext->AttachCalculation(messageId) : E_FAIL;
}

} // namespace Tarvik
