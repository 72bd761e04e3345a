#pragma once

#include "analysis/EventStats.h"
#include "analysis/PVAEvent.h"
#include "analysis/TarvikEvent.h"
#include "analysis/TickPosition.h"
#include "analysis/VChanDataInit.h"
#include "analysis/VChanEventReader.h"
#include "core/String.h"
#include "platform/vantrel/IDocumentData.h"
#include "platform/vantrel/VirtualChannelRef.h"
#include "platform/win32/com_ptr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Tarvik {

// The module's virtual channels in a host document and the reading of their events. The analysis
// results live in the host as the events of four channels computed from the module's formulas:
// "tarvik" (loop events), "pva" (pressure-volume-area events), "pvvolumewithoutvp" (the volume without
// parallel-conductance correction) and "pveventwithoutvp" (loop events from that volume). Loops are
// fetched on demand by global index (every loop event, record by record) or by included index
// (events whose state is not LastInBlock), through the event statistics filled by AddLoop. A loop the
// user marked is read with state Marked. Reads fail (false, -1 or no position) without throwing.
class VChanData : public VChanDataInit {
public:
    enum Channel { Loops, Pva, VolumeWithoutVP, LoopsWithoutVP, kChannelCount };

    // A new host calculation object with one reference, or null.
    using CalculationFactory = std::function<IUnknown*()>;

    // document: the host's data object (not owned; outlives this), or null. calculations: makes the
    // calculation objects that the channels' formulas are handed to the host in.
    explicit VChanData(IDocumentData* document, CalculationFactory calculations = nullptr);
    VChanData(const VChanData& other);
    VChanData& operator=(const VChanData&) = delete;
    ~VChanData() override;

    // Creates the four channels in the host when "tarvik" is not defined yet.
    void DefineChannels();
    // Whether a virtual channel's name is one of the four: the module's own, which no user chooses as a
    // source (the loops, the pressure-volume areas, the loops without the parallel volume).
    static bool IsOwnChannel(std::u16string_view name);
    // Releases the channels' calculations when they were set; then Reset. True when anything was done.
    bool ReleaseChannels();
    // The handles of "tarvik" and "pva"; true when "tarvik" is defined.
    bool GetChannelRefs(VirtualChannelRef& loops, VirtualChannelRef& pva) const;
    VirtualChannelRef GetChannelRef(Channel channel) const { return mRefs[channel]; }
    bool IsDefined() const { return mDefined != 0; }
    // Marks the host's data end, then sets the calculation of "tarvik" and, only when that succeeds,
    // of "pvvolumewithoutvp" and "pveventwithoutvp". True when "tarvik"'s was set.
    bool SetLoopCalculation(const Ovo::String& loops, const Ovo::String& volume,
                            const Ovo::String& loopsWithoutVP);
    // Sets the calculation of "pva" when "tarvik" is defined.
    void SetPVACalculation(const Ovo::String& text);
    // Back to the loops of kept, a copy made before other loops were read: its statistics (with the
    // loops' marks), and the formulas it had, handed to the host again when they differ.
    void RestoreLoops(const VChanData& kept);
    // Lets the host compute every channel afresh: each channel's key is asked and handed back.
    void RefreshChannels();
    // Moves the drawing of the loop markers: off oldChannel (unless -1) and, when show is set and
    // "tarvik" is defined, onto newChannel.
    void MoveMarkerLink(std::int32_t oldChannel, std::int32_t newChannel, bool show);

    // Counts loop event e of record (creating the statistics on the first loop).
    void AddLoop(std::int32_t record, const TarvikEvent& e);
    // Forgets the statistics and closes every reader.
    void Reset();
    EventStats* GetStats() const { return mStats.get(); }

    bool GetLoopByIndex(std::int32_t i, TarvikEvent& out);
    bool GetLoop(std::int32_t i, TarvikEvent& out);
    // Included loop i as the host holds it, without the user's mark.
    bool GetHostLoop(std::int32_t i, TarvikEvent& out);
    // Where the host keeps the events of every record in place, the bytes of each of the included loops
    // 0 .. count - 1 (a TarvikEvent, as GetHostLoop copies it; null for a loop it does not hold) into
    // at, so that several threads may read them while the loops stay as they are; false otherwise
    // (GetHostLoop reads them).
    bool HostLoopsInPlace(std::int32_t count, std::vector<const unsigned char*>& at);
    // The same of the loops by global index 0 .. count - 1 (as GetHostLoopByIndex copies them).
    bool HostLoopsByIndexInPlace(std::int32_t count, std::vector<const unsigned char*>& at);
    // Loop i by global index as the host holds it, without the user's mark.
    bool GetHostLoopByIndex(std::int32_t i, TarvikEvent& out);
    bool GetPVAByIndex(std::int32_t i, PVAEvent& out);
    bool GetPVA(std::int32_t i, PVAEvent& out);
    // Hands each PVA event of global indices 0 .. count - 1 that the host holds to each, in order:
    // GetPVAByIndex over them, except that once a record has no event at some index it is not asked
    // again for its later ones (events are read in order, so it has none of them either).
    void ForEachPVAByIndex(std::int32_t count, const std::function<void(const PVAEvent&)>& each);
    bool GetLoopWithoutVPByIndex(std::int32_t i, TarvikEvent& out);
    bool GetLoopWithoutVP(std::int32_t i, TarvikEvent& out);
    TickPosition GetLoopPositionByIndex(std::int32_t i);
    TickPosition GetLoopPosition(std::int32_t i);
    // Global index of the loop event of record at exactly tick; -1 when there is none.
    std::int32_t FindLoopAt(std::int32_t record, std::int32_t tick);

    // What the relation fits and the selection read of a loop: its state (Marked when the user
    // marked it) and its end-systolic and end-diastolic points.
    struct LoopPoint {
        double ves = 0.0, pes = 0.0, ved = 0.0, ped = 0.0;
        std::uint32_t state = 0;
    };
    // Included loop i's point, as GetLoop reads it. While the points are kept, each loop is read from
    // the host once and its mark is taken from the statistics at every call.
    bool GetLoopPoint(std::int32_t i, LoopPoint& out);
    // The same point with the state the host's event carries, the user's mark left out, and the global
    // index whose state in the statistics holds that mark.
    bool GetUnmarkedLoopPoint(std::int32_t i, LoopPoint& out, std::int32_t& stateKey);
    // Keeps the loops' points from their first read on (a loop counted by AddLoop is read), or
    // forgets them; while the host's events are kept as well, a loop not counted meanwhile is read from
    // those instead. They are forgotten as well whenever the loops may change in the host: Reset, a
    // new loop calculation, a refresh of the channels, ForgetLoopPoints; and a loop counted while
    // they are not kept.
    void KeepLoopPoints(bool keep);
    bool LoopPointsKept() const { return mKeepPoints; }
    // The loops may have changed in the host: their points, and the events kept, are forgotten.
    void ForgetLoopPoints() {
        mPoints.clear();
        ForgetEvents();
        ++mLoopChanges;
    }
    // Keeps the loop and pressure-volume-area events read from the host, by global index, for every
    // later read while still() holds (null: nothing kept), so that passes over the loops read each
    // event from the host once. Kept events go with the loop points (ForgetLoopPoints and all that
    // calls it, a loop counted), those of the pressure-volume areas also with a new formula of theirs,
    // and all of them once still() fails. For a document that forgets the loop points whenever the host
    // computes its events afresh. A copy keeps none.
    void KeepEventsWhile(std::function<bool()> still) {
        mEventsStill = std::move(still);
        if (mKeptAnswer)
            mKeptAnswer = mEventsStill && mEventsStill();
        ForgetEvents();
    }
    // Whether the events read are kept now: what is taken from them may be kept while the loops'
    // changes and the statistics' stay as they are.
    bool EventsKept() const { return mKeptAnswer ? *mKeptAnswer : mEventsStill && mEventsStill(); }
    // While one lives, EventsKept answers what still() answered when it was made: a pass over every
    // loop asks once, not once a loop. For a pass in which the host cannot start sampling.
    class OneKeptAnswer {
    public:
        explicit OneKeptAnswer(VChanData& data) : mData(data), mWas(data.mKeptAnswer) {
            data.mKeptAnswer = data.EventsKept();
        }
        ~OneKeptAnswer() { mData.mKeptAnswer = mWas; }
        OneKeptAnswer(const OneKeptAnswer&) = delete;
        OneKeptAnswer& operator=(const OneKeptAnswer&) = delete;

    private:
        VChanData& mData;
        std::optional<bool> mWas;
    };
    // How often the loops may have changed: a loop counted, or their points forgotten for it.
    std::uint64_t LoopChanges() const { return mLoopChanges; }

private:
    enum class Space { Global, Included };
    struct Place {
        std::int32_t record = 0;
        std::int32_t offset = 0;
        std::int32_t stateKey = -1; // global index whose stored state applies
    };

    // Lets go of the host's events: the next read of each channel opens its record afresh.
    void CloseReaders();
    bool Locate(Space space, std::int32_t i, Place& place) const;
    bool ReadEvent(VChanEventReader& reader, Channel channel, Space space, std::int32_t i, void* out,
                   std::uint32_t bytes, Place& place);
    bool ReadLoop(VChanEventReader& reader, Channel channel, Space space, std::int32_t i, TarvikEvent& out);
    bool ReadLoopWithoutVP(Space space, std::int32_t i, TarvikEvent& out);
    bool LoopsInPlace(Space space, std::int32_t count, std::vector<const unsigned char*>& at);
    TickPosition ReadPosition(Space space, std::int32_t i);
    bool SetCalculation(Channel channel, const Ovo::String& text);

    // Events of one channel kept while the host's stay. Where the host gives a record's events in place
    // (IEventSpan), its stream is held and they are read there: records[r]. Otherwise event k is copied
    // into bytes[k * size .. (k + 1) * size) when read[k] is kRead; kAbsent where the host had none.
    // The bytes of an event not read are left unwritten: a cache of every loop takes no zeros first.
    struct RecordEvents {
        ComPtr<IEnumEventEx> stream; // holds the events in place; null when the host gives none
        const unsigned char* events = nullptr;
        std::uint32_t count = 0, size = 0;
        bool asked = false;
    };
    struct KeptEvents {
        enum : std::uint8_t { kUnread, kRead, kAbsent };
        std::uint32_t size = 0;
        std::size_t total = 0;
        std::vector<RecordEvents> records;
        std::unique_ptr<unsigned char[]> bytes;
        std::vector<std::uint8_t> read;
    };
    void ForgetEvents() {
        for (KeptEvents& kept : mKeptEvents)
            kept = KeptEvents{};
    }
    // The kept events of channel that a read of `bytes` bytes at global index k takes and fills, or
    // null when none are kept for it.
    KeptEvents* KeptEventsFor(Channel channel, std::uint32_t bytes);
    // The record's events in place in kept, asked of the host on the first read of the record; null
    // when the host does not give them.
    const RecordEvents* EventsInPlace(KeptEvents& kept, Channel channel, std::int32_t record);

    std::unique_ptr<EventStats> mStats;
    std::function<bool()> mEventsStill;
    std::optional<bool> mKeptAnswer; // while a OneKeptAnswer lives
    std::array<KeptEvents, kChannelCount> mKeptEvents;
    // The kept points by global index; kUnread in state where a loop was not read yet.
    static constexpr std::uint32_t kUnread = 0xFFFFFFFFu;
    std::vector<LoopPoint> mPoints;
    bool mKeepPoints = false;
    std::uint64_t mLoopChanges = 0;
    VChanEventReader mLoopReader;
    VChanEventReader mPvaReader;
    VChanEventReader mWithoutVPReader;
    IDocumentData* mDocument;
    CalculationFactory mCalculations;
    std::array<VirtualChannelRef, kChannelCount> mRefs{};
    std::array<Ovo::String, kChannelCount> mFormulas; // the text each channel's calculation was set to
    std::uint16_t mDefined = 0;
};

} // namespace Tarvik
