// The document's settings streams 0 and 1 as the host saves and loads them: byte-exact golden
// streams, the versions and trailers the reader refuses, and a refused stream changing nothing.

#include <cstdlib>
#include <random>

#include "core/StorageBinOStreamLite.h"
#include "document/SettingsStreams.h"
#include "tests/document/RecordingFixture.h"

namespace {

using namespace Tarvik;
using TarvikTest::kDocumentData;
using TarvikTest::ReadBytes;
using Bytes = std::vector<BYTE>;

// The fixture opens a sample recording, and Save and Load pass whole byte vectors through the
// settings object of stream 0 or 1. The golden files pin the layout and also serve as the good
// input that other tests cut, alter or store in the recording. Refusals are checked by saving
// before and after a bad load: equal bytes mean the settings did not move. OpenModule has to come
// before Document, Persist, Save and Load, since they all work on the open module document.
constexpr HRESULT kTooNew = static_cast<HRESULT>(0xA0048205u);
// The top bit is set in both codes, so FAILED holds for them; the cast is needed because the
// unsigned literal does not fit a signed HRESULT.
constexpr HRESULT kCorrupt = static_cast<HRESULT>(0xA004820Au);

class SettingsStreams : public TarvikTest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        recording = TarvikTest::ImportSample("mouse-occlusion");
        Open(*recording);
    }

    // Usable only while a module document is open; the reference must not be kept past
    // closeModuleDocument.
    TarvikDocument& Document() { return *dynamic_cast<TarvikDocument*>(recordingDocument->moduleDocument()); }

    ComPtr<IPersistStreamInit> Persist(LONG index) {
        ComPtr<IPersist> persist;
        // Set to 1 so that the 0 expected below can only have been written by the call.
        DWORD word = 1;
        EXPECT_EQ(Document().GetSettingsObject(index, kSettingsObjectKind, &word, persist.Put()), S_OK);
        EXPECT_EQ(word, 0u);
        return persist.Query<IPersistStreamInit>(IID_IPersistStreamInit);
    }

    Bytes Save(LONG index) {
        MemoryStream* stream = MemoryStream::Create();
        // TRUE asks for the dirty mark to be cleared, so saving through this helper also changes
        // what IsDirty answers afterwards.
        EXPECT_EQ(Persist(index)->Save(stream, TRUE), S_OK);
        // The bytes are copied out before Release, which may destroy the stream.
        Bytes bytes = stream->Bytes();
        stream->Release();
        return bytes;
    }

    // Hands the result back unchecked, as most callers expect a refusal.
    HRESULT Load(LONG index, const Bytes& bytes) {
        MemoryStream* stream = MemoryStream::Create(bytes);
        const HRESULT hr = Persist(index)->Load(stream);
        stream->Release();
        return hr;
    }

    // The set-up of the golden set-up streams: pressure channel 1, volume channel 2, whole channel.
    void SetUpChannels() {
        // The parameters count channels from 0, so 0u and 1u are channels 1 and 2. If the commit
        // fails, ASSERT_TRUE leaves only this helper and the calling test runs on.
        const ModelPtr setup = Document().FindModel();
        SetModelParam<ModelParam::PressureChannel>(setup, 0u);
        SetModelParam<ModelParam::VolumeChannel>(setup, 1u);
        SetModelParam<ModelParam::AnalysisRegion>(setup, 1);
        ASSERT_TRUE(setup->CommitChange());
    }

    // Compares with a file of tests/data/document; TARVIK_UPDATE_GOLDEN=1 rewrites the file instead.
    static void ExpectGolden(const Bytes& bytes, const std::string& name) {
        const auto path = kDocumentData / name;
        // Being set is enough, even to an empty value. The file is then rewritten and nothing
        // compared, so such a run says nothing about the bytes.
        if (std::getenv("TARVIK_UPDATE_GOLDEN") != nullptr) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            return;
        }
        EXPECT_EQ(bytes, ReadBytes(path)) << name;
    }

    // Reads in the machine's byte order; memcpy allows any alignment. The caller must leave four
    // bytes from offset on, as nothing checks the range.
    static std::uint32_t Word(const Bytes& bytes, std::size_t offset) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes.data() + offset, sizeof word);
        return word;
    }

    std::unique_ptr<Vantrel::Recording> recording;
};

TEST_F(SettingsStreams, FreshAndSetUpDocumentsSaveTheGoldenStreams) {
    OpenModule();
    const Bytes fresh0 = Save(0), fresh1 = Save(1);
    ExpectGolden(fresh0, "fresh-stream0.bin");
    ExpectGolden(fresh1, "fresh-stream1.bin");
    // Storage header, version, the seven models made at construction in increasing id; both
    // unit caches empty, no marker channel, the version again.
    EXPECT_EQ(Word(fresh0, 0), kStorageStreamHeader);
    EXPECT_EQ(Word(fresh0, 4), 17u);
    EXPECT_EQ(Word(fresh0, 8), 7u);
    EXPECT_EQ(Word(fresh0, 12), 1u) << "the set-up model first";
    // The last 32 bytes as eight words: 0x80000000 is the marker channel when there is none, and
    // 17 repeats the version from offset 4.
    const std::uint32_t tail[] = {1, 0, 1, 1, 0, 1, 0x80000000u, 17};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Word(fresh0, fresh0.size() - 32 + 4 * i), tail[i]) << i;
    EXPECT_EQ(Word(fresh1, 4), 12u);
    EXPECT_EQ(Word(fresh1, fresh1.size() - 4), 12u);

    SetUpChannels();
    ExpectGolden(Save(0), "setup-stream0.bin");
    ExpectGolden(Save(1), "setup-stream1.bin");
}

TEST_F(SettingsStreams, GoldenStreamsRoundTripThroughAFreshDocument) {
    for (const char* name : {"fresh", "setup"}) {
        const Bytes stream0 = ReadBytes(kDocumentData / (std::string(name) + "-stream0.bin"));
        const Bytes stream1 = ReadBytes(kDocumentData / (std::string(name) + "-stream1.bin"));
        // The streams are stored before OpenModule because the document reads them while it opens.
        // Closing it at the end of each pass makes the next pass start from a new document.
        recordingDocument->storeStream(0, stream0);
        recordingDocument->storeStream(1, stream1);
        OpenModule();
        EXPECT_EQ(Save(0), stream0) << name;
        EXPECT_EQ(Save(1), stream1) << name;
        recordingDocument->closeModuleDocument();
    }
    // The set-up streams were stored last, so this document opens with them. The parameters are
    // checked one by one to show that the values reached the model.
    OpenModule();
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(Document().FindModel()), 1u)
        << "the set-up stream was read at opening";
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisRegion>(Document().FindModel()), 1);
}

TEST_F(SettingsStreams, RefusesNewerVersionsTrailersThatDifferAndUnknownModels) {
    OpenModule();
    const Bytes good = ReadBytes(kDocumentData / "setup-stream0.bin");
    Bytes newer = good;
    // Byte 4 is the low byte of the version, 17 in a good stream. The trailer still says 17, yet
    // the answer is kTooNew and not kCorrupt, so the version is judged first.
    newer[4] = 18;
    EXPECT_EQ(Load(0, newer), kTooNew);
    Bytes trailer = good;
    // The high byte of the closing version word, which then no longer equals the opening one.
    trailer.back() = 0x7F;
    EXPECT_EQ(Load(0, trailer), kCorrupt);
    Bytes unknown = good;
    unknown[12] = 13; // the first model's id
    EXPECT_EQ(Load(0, unknown), kCorrupt);
    Bytes zero = good;
    // Version 0 is corrupt, not too new.
    zero[4] = 0;
    EXPECT_EQ(Load(0, zero), kCorrupt);
    Bytes extraNewer = ReadBytes(kDocumentData / "setup-stream1.bin");
    extraNewer[4] = 13;
    EXPECT_EQ(Load(1, extraNewer), kTooNew);
}

TEST_F(SettingsStreams, EveryTruncationIsRefusedAndLeavesTheSettingsAsTheyWere) {
    OpenModule();
    SetUpChannels();
    const Bytes before0 = Save(0), before1 = Save(1);
    for (const char* name : {"setup-stream0.bin", "setup-stream1.bin"}) {
        const LONG index = name[13] == '0' ? 0 : 1;
        const Bytes golden = ReadBytes(kDocumentData / name);
        // Runs from the empty stream to one byte short of the whole, so no cut is a complete
        // stream.
        for (std::size_t cut = 0; cut < golden.size(); ++cut) {
            const Bytes truncated(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_NE(Load(index, truncated), S_OK) << name << " cut at " << cut;
        }
    }
    EXPECT_EQ(Save(0), before0);
    EXPECT_EQ(Save(1), before1);
    // The loading state must end on the refusing paths too, not only after a full read.
    EXPECT_FALSE(Document().IsLoadingSettings());
}

TEST_F(SettingsStreams, ARefusedStreamAnnouncesNothingAndLeavesNoChangeOpen) {
    OpenModule();
    const ModelPtr setup = Document().FindModel();
    const Bytes before = Save(0);
    // A stream whose models all read but whose trailer is wrong: the models must not keep what
    // they read.
    Bytes stream = ReadBytes(kDocumentData / "setup-stream0.bin");
    // The low byte of the trailer goes from 17 to 16 while the opening version stays 17, so the
    // mismatch can only be seen at the very end, once the models have been read.
    stream[stream.size() - 4] = 16;
    const int noticesBefore = Zar().Subjects().NotificationCount();
    EXPECT_EQ(Load(0, stream), kCorrupt);
    EXPECT_EQ(Zar().Subjects().NotificationCount(), noticesBefore);
    // CommitChange answers false when there is nothing to commit; true would mean the refused load
    // left a change begun on the model.
    EXPECT_FALSE(setup->CommitChange()) << "no change open";
    EXPECT_EQ(Save(0), before);
}

// Seeded corruptions of the golden streams: every load ends (refused or read), and a refused one
// leaves the saved bytes as before. ASan fails the test on any overrun or huge allocation.
TEST_F(SettingsStreams, CorruptedStreamsNeverCrashAndRefusedOnesChangeNothing) {
    OpenModule();
    // The fixed seed gives the same corruptions on every run, so a failing round can be repeated.
    std::mt19937 random(17);
    for (const char* name : {"setup-stream0.bin", "setup-stream1.bin"}) {
        const LONG index = name[13] == '0' ? 0 : 1;
        const Bytes golden = ReadBytes(kDocumentData / name);
        for (int round = 0; round < 300; ++round) {
            Bytes corrupt = golden;
            // One to four bytes are overwritten. A position may be drawn twice or get the value it
            // had, so a load that succeeds is no error here.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f)
                corrupt[random() % corrupt.size()] = static_cast<BYTE>(random());
            // Saved anew in each round, because an earlier corrupt stream that was accepted may
            // have changed the settings.
            const Bytes before = Save(index);
            if (Load(index, corrupt) != S_OK) {
                EXPECT_EQ(Save(index), before) << name << " round " << round;
            }
        }
    }
}

TEST_F(SettingsStreams, AFailedWriteIsReportedAndTheSettingsStayDirty) {
    OpenModule();
    SetUpChannels();
    const ComPtr<IPersistStreamInit> persist = Persist(0);
    EXPECT_EQ(persist->IsDirty(), S_OK) << "a committed change marks the settings";
    MemoryStream* full = MemoryStream::Create();
    full->InjectFault(StreamOp::Write, 0, true);
    EXPECT_EQ(persist->Save(full, TRUE), STG_E_WRITEFAULT);
    full->Release();
    // A save that fails must not clear the mark, or the host would take unsaved settings for
    // saved.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // This save succeeds and clears the mark, and the object fetched earlier sees it: the state
    // belongs to the document, not to the pointer.
    Save(0);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(SettingsStreams, HostQueriesOfTheSettingsObjects) {
    TarvikDocument& document = OpenModule();
    ComPtr<IPersist> persist;
    DWORD word = 5;
    // Only indexes 0 and 1 exist. S_FALSE is a success code, so a caller has to look at the
    // pointer as well.
    EXPECT_EQ(document.GetSettingsObject(2, kSettingsObjectKind, &word, persist.Put()), S_FALSE);
    EXPECT_FALSE(persist);
    EXPECT_EQ(document.GetSettingsObject(0, 1, &word, persist.Put()), S_FALSE);
    CLSID clsid{};
    EXPECT_EQ(Persist(1)->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, TarvikDocumentGUID);
    ULARGE_INTEGER size{};
    EXPECT_EQ(Persist(0)->GetSizeMax(&size), E_NOTIMPL);
    EXPECT_EQ(Persist(0)->InitNew(), S_FALSE) << "no settings were loaded";
}

// The reset is a change the document hears: the settings need saving.
TEST_F(SettingsStreams, InitNewAfterALoadResetsEveryModelKeepingItsIdentity) {
    recordingDocument->storeStream(0, ReadBytes(kDocumentData / "setup-stream0.bin"));
    TarvikDocument& document = OpenModule();
    const ModelPtr setup = document.FindModel();
    ASSERT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), 1u);
    EXPECT_EQ(Persist(0)->InitNew(), S_OK);
    // The model is reset in place, so pointers to it held elsewhere stay good.
    EXPECT_EQ(document.FindModel(), setup);
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), 0x80000000u);
    // Has to be asked before the Save below, which clears the mark.
    EXPECT_EQ(Persist(0)->IsDirty(), S_OK) << "reset settings are unsaved";
    EXPECT_EQ(Save(0), ReadBytes(kDocumentData / "fresh-stream0.bin"));
}

// Stream 1 of versions 10 and 11 is read by the current reader: each model gets the version.
TEST_F(SettingsStreams, OlderCurrentLayoutsOfStreamOneAreRead) {
    OpenModule();
    Bytes stream = ReadBytes(kDocumentData / "setup-stream1.bin");
    // Both version words are changed together, as a trailer that differs from the opening version
    // is refused.
    stream[4] = 10;
    stream[stream.size() - 4] = 10;
    EXPECT_EQ(Load(1, stream), S_OK);
}

} // namespace
