/*
 * Runs enumerators over generated records and checks every Next call against the contract. Both
 * tests build a document and its data, create and start a reader, then loop over Next with a byte
 * buffer sized for a fixed number of records. The offline test reads a finished record in two
 * phases that pass the last call's results along in a NextCall; the online test alternates between
 * reading and adding ticks. Each loop also counts its calls, so an enumerator that stops advancing
 * fails a check instead of hanging the run.
 */
#include "TestSuite/UnitTestHelperLib/TestStandardRoutines.h"

#include "TestSuite/UnitTestHelperLib/FormulaDataAdder.h"
#include "TestSuite/UnitTestHelperLib/TestDocumentAccess.h"
#include "platform/vantrel/IDocumentData.h"
#include "platform/vantrel/IRecordData.h"
#include "platform/vantrel/IVirtualChannelService.h"

#include <cstddef>

namespace ExtLib {

void CreateTestDocument(IUnknown** document) {
    NewTestDocument(document);
}

void SendConfigTexts(IUnknown* document, const std::vector<Ovo::String>& texts) {
    const auto data = QueryInterfacePtr<IDocumentData>(document, IID_IDocumentData);
    const auto channels = QueryInterfacePtr<IVirtualChannelService>(document, IID_IVirtualChannelService);
    Ovo::String key;
    for (const Ovo::String& text : texts) {
        VirtualChannelRef channel;
        BSTR made = nullptr;
        // A document without the channel service is treated like a failed creation, but only when
        // there is a text to send; an empty list passes without needing the service.
        const HRESULT hr = channels ? channels->CreateChannel(nullptr, &channel, &made) : E_NOINTERFACE;
        // Attached before the check, which throws on failure, so that a returned string is not
        // left without an owner.
        key.AttachBSTR(made);
        Check(hr == S_OK, {kStandardRoutines, 66, "hr==S_OK"});
        ReadSelectionData(data.Get(), TestConfigMessageId(), text, Ovo::String(), channel.channel,
                          channel.flags);
    }
}

// Converts the tick to a continuous position, keeps the low 32 bits and converts back, so position
// 0x100000005 is looked up as 5. The tick comes back unchanged when the document has no such
// positions or the first conversion fails.
LONG RemapTick(IUnknown* document, LONG tick, LONG record) {
    auto positions = ComPtr<IUnknown>(document).Query<IRecordData>(IID_IRecordData);
    LONGLONG position = 0;
    if (!positions || FAILED(positions->TickToPosition(tick, record, &position)))
        return tick;
    // Starts as the original tick, which stays the answer if the conversion back writes nothing.
    LONG remapped = tick;
    positions->PositionToTick(static_cast<LONGLONG>(static_cast<ULONGLONG>(position) & 0xFFFFFFFFu),
                              &remapped);
    return remapped;
}

OfflineTestDocument::OfflineTestDocument(const EnumTestConfig& config, std::uint32_t ticks,
                                         std::uint32_t records) {
    CreateTestDocument(mDocument.Put());
    mAdder = ComPtr<FormulaDataAdder>(new FormulaDataAdder(mDocument.Get()));
    for (std::uint32_t i = 0; i < records; ++i)
        AddOfflineData(*mAdder.Get(), config.mExpressions, ticks, config.mSampleRates, 0.0);
    SendConfigTexts(mDocument.Get(), config.mDocumentTexts);
}

// Callers run both CreateEnum and SetSources before coming here. Creation is checked first, so a
// failure there is reported as such even if the start failed as a consequence.
ComPtr<IEnumEventEx> RequireEventStream(TestEventReader& reader, bool created, bool started,
                                        const ReaderSites& sites) {
    Check(created, {sites.file, sites.created, "created"},
          Ovo::String(u"The enumerator could not be created."));
    Check(started, {sites.file, sites.started, "started"},
          Ovo::String(u"The enumerator could not be started."));
    return reader.GetEnumInterface();
}

namespace {

// The results of the latest Next. The zero nut lets the first phase begin, and the second phase
// reads on from whatever the first one left here.
struct NextCall {
    HRESULT hr = S_OK;
    ULONG nRetd = 0;
    LONG nut = 0;
};

void CheckCallBudget(std::uint64_t& calls, std::uint32_t numsamples, std::int32_t line) {
    // Counts the call about to be made, so with 201 samples call 1201 still goes ahead and the
    // next one fails before reaching the enumerator.
    Check(++calls <= NextCallBudget(numsamples),
          {kStandardRoutines, line, "calls<=NextCallBudget(numsamples)"},
          Ovo::String(u"Enumerator never finishes the record."));
}

/// Phase 1: up to endTick, 5 records at a time.
void ReadToEndTick(IEnumEventEx* theenum, std::vector<std::byte>& buffer, ULONG numbufelems, LONG endTick,
                   std::uint32_t numsamples, NextCall& call) {
    std::uint64_t calls = 0;
    // kRecordEndOffset is INT_MAX, so a record that ends early also leaves this loop.
    while (call.nut < endTick) {
        CheckCallBudget(calls, numsamples, 127);
        call.hr =
            theenum->Next(static_cast<ULONG>(buffer.size()), endTick, buffer.data(), &call.nRetd, &call.nut);
        const HRESULT hr = call.hr;
        const LONG nut = call.nut;
        Check(hr == S_OK || hr == S_FALSE, {kStandardRoutines, 123, "hr==S_OK || hr==S_FALSE"},
              Ovo::String(u"Bad HResult from Next."));
        Check(nut == kRecordEndOffset || hr == S_OK,
              {kStandardRoutines, 124, "nut==kRecordEndOffset || hr==S_OK"},
              Ovo::String(u"Bad HResult from Next."));
        Check(nut <= endTick || nut == kRecordEndOffset,
              {kStandardRoutines, 125, "nut<=endTick || nut==kRecordEndOffset"},
              Ovo::String(u"Bad nextUnexaminedTick from Next."));
        // A batch that is not full must have a reason. With an end tick of 290, 5 records and nut
        // 150 pass, while 3 records and nut 150 fail.
        Check(call.nRetd == numbufelems || nut == endTick || nut == kRecordEndOffset,
              {kStandardRoutines, 126, "nRetd == numbufelems || nut == endTick || nut == kRecordEndOffset"},
              Ovo::String(u"nRetd and nextUnexaminedTick inconsistent in Next."));
    }
    Check(call.nut == kRecordEndOffset || call.nut == endTick,
          {kStandardRoutines, 130, "nut == kRecordEndOffset || nut == endTick"},
          Ovo::String(u"Enumerators must be positioned either at endTick or at kRecordEndOffset following a "
                      u"completed call to next."));
}

/// Phase 2: on to the end of the record.
void ReadToRecordEnd(IEnumEventEx* theenum, std::vector<std::byte>& buffer, std::uint32_t numsamples,
                     NextCall& call) {
    const auto last = static_cast<LONG>(numsamples);
    int preventinfiniteloop = 0;
    std::uint64_t calls = 0;
    // Does nothing if the first phase already met the end of the record. It also stops once nut
    // lies beyond numsamples without being kRecordEndOffset, which leaves the verdict to the
    // caller's final checks.
    while (call.nut != kRecordEndOffset && call.nut <= last) {
        CheckCallBudget(calls, numsamples, 141);
        call.hr = theenum->Next(static_cast<ULONG>(buffer.size()), kRecordEndOffset, buffer.data(),
                                &call.nRetd, &call.nut);
        Check(call.hr == S_OK || call.hr == S_FALSE, {kStandardRoutines, 136, "hr==S_OK || hr==S_FALSE"},
              Ovo::String(u"Bad HResult from Next."));
        Check(call.nut == kRecordEndOffset || call.hr == S_OK,
              {kStandardRoutines, 137, "nut==kRecordEndOffset || hr==S_OK"},
              Ovo::String(u"Bad HResult from Next."));
        // Standing at numsamples without announcing the end is tolerated three times in all; the
        // fourth fails.
        if (call.nut == last)
            ++preventinfiniteloop;
        Check(preventinfiniteloop < 4, {kStandardRoutines, 140, "preventinfiniteloop<4"},
              Ovo::String(u"Enumerator isn't returning kRecordEndOffset at end of record"));
    }
}

} // namespace

void TestNextOffline(const EnumTestConfig& config, std::uint32_t recordSize) {
    const std::uint32_t numsamples = config.mNumSamples;
    // Keeps the start well ahead of the first end tick: 201 samples start at tick 67 and read to
    // 191 first.
    Check(numsamples > 200, {kStandardRoutines, 84, "numsamples>200"});
    constexpr ULONG numbufelems = 5;
    LONG startTick = static_cast<LONG>(numsamples) / 3;
    ComPtr<IUnknown> document;
    CreateTestDocument(document.Put());
    ComPtr<FormulaDataAdder> adder(new FormulaDataAdder(document.Get()));
    AddOfflineDataAtRate(config.mExpressions, *adder.Get(), numsamples, 1000.0, 0.0);
    SendConfigTexts(document.Get(), config.mDocumentTexts);
    TestEventReader edg(document.Get(), kEnumGetterOffline);
    const bool created = edg.CreateEnum(config.mEnumID, config.mArithString);
    // Needs the record's data in place, since the new start comes from the document's own
    // positions.
    if (config.filling)
        startTick = RemapTick(document.Get(), startTick, 0);
    const bool started = edg.SetSources(TickPosition{0, startTick});
    ComPtr<IEnumEventEx> theenum = RequireEventStream(edg, created, started, {kStandardRoutines, 108, 115});
    // Next is given the size in bytes, so recordSize must match the enumerator's record type for
    // the buffer to hold exactly 5 records.
    std::vector<std::byte> buffer(std::size_t{numbufelems} * recordSize);

    NextCall call;
    ReadToEndTick(theenum.Get(), buffer, numbufelems, static_cast<LONG>(numsamples) - 10, numsamples, call);
    ReadToRecordEnd(theenum.Get(), buffer, numsamples, call);
    // Judges the last Next of either phase: if the first phase already reached the end, its result
    // is the one checked here. Filling enumerators are exempt.
    if (!config.filling) {
        Check(call.hr == S_FALSE, {kStandardRoutines, 145, "hr == S_FALSE"},
              Ovo::String(u"Enumerators should return S_FALSE when out of data and not filling."));
        Check(call.nut == kRecordEndOffset, {kStandardRoutines, 146, "nut==kRecordEndOffset"},
              Ovo::String(u"When no more events are going to be available Enumerators are supposed to return "
                          u"kRecordEndOffset as their position. See IEventEnums."));
    }
}

void TestNextOnline(const EnumTestConfig& config, std::uint32_t recordSize) {
    const std::uint32_t numsamples = config.mNumSamples;
    Check(numsamples > 200, {kStandardRoutines, 160, "numsamples>200"});
    constexpr ULONG numbufelems = 50;
    ComPtr<IUnknown> document;
    CreateTestDocument(document.Put());
    ComPtr<FormulaDataAdder> adder(new FormulaDataAdder(document.Get()));
    SendConfigTexts(document.Get(), config.mDocumentTexts);
    StartOnlineDataAtRate(config.mExpressions, *adder.Get(), numsamples, 1000.0, 0.0);
    adder->AddTicks(100);
    std::int64_t itot = 100;
    TestEventReader edg(document.Get(), kEnumGetterSink);
    const bool created = edg.CreateEnum(config.mEnumID, config.mArithString);
    const bool started = edg.SetSources(TickPosition{0, 0});
    ComPtr<IEnumEventEx> theenum = RequireEventStream(edg, created, started, {kStandardRoutines, 175, 176});
    std::vector<std::byte> buffer(std::size_t{numbufelems} * recordSize);

    NextCall call;
    // Pretends a full batch, so the first pass reads the 100 ticks already there before more are
    // added.
    call.nRetd = numbufelems;
    std::uint64_t calls = 0;
    // Runs until all ticks have been added and a call gives no event. itot grows in hundreds and
    // can pass numsamples: 250 samples take it to 300.
    while (itot < numsamples || call.nRetd != 0) {
        CheckCallBudget(calls, numsamples, 199);
        // A full batch may have left events waiting, so ticks are added only after a short one.
        if (call.nRetd < numbufelems) {
            adder->AddTicks(100);
            itot += 100;
        }
        // A filling enumerator is asked only for ticks added so far, the others for everything up
        // to the record's end.
        const LONG endTick = config.filling ? static_cast<LONG>(itot) : kRecordEndOffset;
        call.hr =
            theenum->Next(static_cast<ULONG>(buffer.size()), endTick, buffer.data(), &call.nRetd, &call.nut);
        Check(call.hr == S_OK || call.hr == S_FALSE, {kStandardRoutines, 196, "hr==S_OK || hr==S_FALSE"},
              Ovo::String(u"Unexpected HResult from Next"));
        Check(call.hr == S_OK || call.nut == kRecordEndOffset,
              {kStandardRoutines, 197, "hr==S_OK || nut==kRecordEndOffset"},
              Ovo::String(u"S_FALSE and kRecordEndOffset must go together."));
        // While the record is still open, nut may not run ahead of the ticks added.
        if (call.hr == S_OK && call.nut != kRecordEndOffset)
            Check(call.nut <= itot, {kStandardRoutines, 198, "nut==kRecordEndOffset || nut <= itot"},
                  Ovo::String(u"NextUnusedTick returned by Next is bad."));
    }
    Check(call.nut <= static_cast<LONG>(numsamples) || call.nut == kRecordEndOffset,
          {kStandardRoutines, 201, "nut<=numsamples || nut==kRecordEndOffset"});
    // The reader is a sink of the document, so it is stopped before the adder ends the record.
    edg.Stop();
    adder->EndSampling();
}

} // namespace ExtLib
