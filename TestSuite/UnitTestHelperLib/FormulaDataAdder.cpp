/*
 * Feeds a test document with channels computed from formulas. SetExpressions fixes formulas, rates
 * and record length; once the base class opens a record, the document's requests for channel
 * sources arrive at CreateChannelSource, which builds each from the host's formula class.
 * SetExpressions has to come before StartRecord, whose check fails while the tick rate is still 0.
 * The free functions keep this order: the offline ones leave a finished record, the online ones an
 * open one.
 */
#include "TestSuite/UnitTestHelperLib/FormulaDataAdder.h"

#include "TestSuite/UnitTestHelperLib/TestDocumentAccess.h"
#include "TestSuite/UnitTestHelperLib/UnitTestException.h"
#include "module/HostServices.h"
#include "platform/vantrel/ICalcEnumClass2.h"
#include "platform/vantrel/IDocumentData.h"
#include "platform/vantrel/ISampleChannel.h"

#include <algorithm>

namespace ExtLib {
namespace {

constexpr char kTestDataAdder[] = ".\\TestDataAdder";

} // namespace

FormulaDataAdder::FormulaDataAdder(IUnknown* document) : DataAdderBase(document) {
    ComPtr<IUnknown> hold(document);
    if (!document) {
        NewTestDocument(mOwnDocument.Put());
        // mDocument holds no reference; mOwnDocument keeps the new document alive. As a member of
        // the base class it still exists when the base destructor calls EndSampling.
        mDocument = mOwnDocument.Get();
    }
    mTicks = 10240;
}

void FormulaDataAdder::SetExpressions(const std::vector<Ovo::String>& expressions, std::uint32_t ticks,
                                      std::vector<double> rates) {
    mExpressions = expressions;
    mSampleRates = std::move(rates);
    // Checked before the fallback below, so rates without expressions fail instead of being
    // replaced.
    Check(mExpressions.size() == mSampleRates.size(),
          {kTestDataAdder, 60, "mExpressions.size() == mSampleRates.size()"});
    if (mExpressions.empty()) {
        mExpressions.emplace_back(u"1");
        mSampleRates.push_back(1000.0);
    }
    mTicks = static_cast<std::int32_t>(ticks);
    // A mask that already has channels is kept: after a call with two channels, a call with three
    // leaves the third switched off.
    if (mChannelMask.FindFirst() < 0)
        mChannelMask.SetFirst(static_cast<std::uint32_t>(expressions.size()));
    // Ticks follow the fastest channel: rates of 100, 1000 and 500 Hz give a tick rate of 1000 Hz.
    mTickRate = mSampleRates.empty() ? 1000.0 : mSampleRates.front();
    for (double rate : mSampleRates)
        if (rate > mTickRate)
            mTickRate = rate;
}

HRESULT FormulaDataAdder::GetNumTicks(LONGLONG* ticks) {
    if (!ticks)
        return E_POINTER;
    *ticks = mTicks;
    return S_OK;
}

HRESULT FormulaDataAdder::CreateChannelSource(LONG, LONG channel, IUnknown** source) {
    if (!source)
        return E_POINTER;
    *source = nullptr;
    return Guarded([&] { return MakeChannelSource(channel, source); });
}

HRESULT FormulaDataAdder::MakeChannelSource(LONG channel, IUnknown** source) {
    auto data = ComPtr<IUnknown>(mDocument).Query<IDocumentData>(IID_IDocumentData);
    IClassRegistry* registry = Tarvik::GetClassRegistry();
    Check(registry != nullptr, {kTestDataAdder, 92, "ObjectFactoryAccessor::Get()"},
          Ovo::String(u"ZAR.DLL couldnt be loaded?"));
    ComPtr<ICalcEnumClass2> factory;
    registry->GetService(FormulaCalcClassId(), IID_ICalcEnumClass2, factory.PutVoid());
    ComPtr<ICalcEnum> formulaSource;
    if (factory)
        factory->CreateEnumerator(data.Get(), formulaSource.Put());
    // A missing class or enumerator only fails the request; unlike a failed check, it leaves
    // nothing for StartRecord to throw.
    if (!formulaSource)
        return E_FAIL;
    const auto index = static_cast<std::size_t>(channel);
    const Ovo::String formula =
        channel >= 0 && index < mExpressions.size() ? mExpressions[index] : Ovo::String(u"0");
    DWORD flags = 0;
    formulaSource->SetArgs(ComPtr<IAutoOvoString>::Adopt(formula.GetInterface()).Get(), &flags);
    Check(channel >= 0 && index < mSampleRates.size(),
          {kTestDataAdder, 109, "chan < (TChanIndex)(mSampleRates.size())"});
    // The check above protects this index. The step is in seconds: a 250 Hz channel is started
    // with 0.004.
    formulaSource->Start(0, 0, nullptr, 1.0 / mSampleRates[index], 0, nullptr, 0);
    formulaSource->Seek(0);
    // The caller receives its own reference, so the source outlives the local pointer.
    return formulaSource->QueryInterface(IID_ISampleChannel, reinterpret_cast<void**>(source));
}

void AddOfflineData(FormulaDataAdder& adder, const std::vector<Ovo::String>& expressions, std::uint32_t ticks,
                    const std::vector<double>& rates, double startTime) {
    adder.SetExpressions(expressions, ticks, rates);
    adder.AddRecord(startTime);
}

void AddOfflineDataAtRate(const std::vector<Ovo::String>& expressions, FormulaDataAdder& adder,
                          std::uint32_t ticks, double rate, double startTime) {
    // Gives SetExpressions the one rate per expression it demands. Without expressions the list is
    // empty and rate has no effect, because the fallback channel runs at 1000 Hz.
    AddOfflineData(adder, expressions, ticks, std::vector<double>(expressions.size(), rate), startTime);
}

void StartOnlineData(FormulaDataAdder& adder, const std::vector<Ovo::String>& expressions,
                     std::uint32_t ticks, const std::vector<double>& rates, double startTime) {
    adder.SetExpressions(expressions, ticks, rates);
    adder.StartRecord(startTime);
}

void StartOnlineDataAtRate(const std::vector<Ovo::String>& expressions, FormulaDataAdder& adder,
                           std::uint32_t ticks, double rate, double startTime) {
    StartOnlineData(adder, expressions, ticks, std::vector<double>(expressions.size(), rate), startTime);
}

} // namespace ExtLib
