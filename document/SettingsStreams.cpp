/*
 * Writes and reads the document's models, channel units and marker channel as one versioned
 * stream. Loading peeks at the version, rewinds, and hands older layouts to the legacy readers and
 * the rest to LoadCurrent. That runs ReadStates twice: into a throwaway SettingsCheck, then, if
 * this succeeded, into the document. Target lets both passes share one reader, so the second
 * parses the bytes just as the first did.
 */
#include "document/SettingsStreams.h"

#include "core/StorageBinIStreamLite.h"
#include "core/StorageBinOStreamLite.h"
#include "core/XOvo.h"
#include "document/LegacySettings.h"
#include "document/TarvikDocument.h"
#include "workflow/ModelClassObjects.h"
#include "workflow/ModelMap.h"
#include "workflow/ModelState.h"
#include "workflow/PressureCalibrator.h"
#include "workflow/VolumeCalibrator.h"

namespace Tarvik {

namespace {

// Models and unit caches of their own, into which a stream is read to check it: fresh models made
// for this stand-in document observe only each other and change nothing of the real document's.
class SettingsCheck final : public ModelDocument {
public:
    explicit SettingsCheck(TarvikDocument& document) : mDocument(document) {}
    // The models were given this object as their document, so they are cleared while it is still
    // whole.
    ~SettingsCheck() override { mModels.Clear(); }

    ModelPtr GetModel(std::int32_t id) override { return mModels.GetModel(id, this, nullptr); }
    ModelPtr FindModel() override { return mModels.Find(kSetupModel); }
    void EnsureSettingsLoaded() override {}
    bool IsLoadingSettings() const override { return true; }
    std::int32_t GetHostChannelCount() override { return mDocument.GetHostChannelCount(); }
    bool IsChannelFlaggedAtPosition(std::uint32_t, std::uint32_t) override { return false; }
    IUnitService* UnitService() override { return mDocument.UnitService(); }
    IDocumentData* DocumentData() override { return mDocument.DocumentData(); }
    IUnknown* FindUnitElsewhere(std::int32_t channel, Position start, Position end) override {
        return mDocument.FindUnitElsewhere(channel, start, end);
    }

    Ovo::ChannelUnitCache volumeUnits{*this};
    Ovo::ChannelUnitCache pressureUnits{*this};
    std::uint32_t markerChannel = 0;

private:
    TarvikDocument& mDocument;
    ModelMap mModels;
};

// Where a stream is read to: the check's models and caches, or the document's.
struct Target {
    ModelDocument& models;
    Ovo::ChannelUnitCache& volumeUnits;
    Ovo::ChannelUnitCache& pressureUnits;
    std::uint32_t& markerChannel;
};

// The stream's models, states, units (stream 0) and trailer after its version word.
HRESULT ReadStates(Ovo::BinIStream& in, DWORD version, bool extra, const Target& target) {
    // Weighing the count against the stream at four bytes a model refuses a corrupt count before
    // the first model is made.
    const DWORD count = in.ReadU32();
    // Each model takes at least its id.
    if (!in.Good() || !ModelState::CountFits(in, count, 4))
        return OVO_E_UNEXPECTED_DATA;
    for (DWORD i = 0; i < count; ++i) {
        const DWORD id = in.ReadU32();
        // GetModel takes a signed id, so 0x80000000 and above are refused instead of turning
        // negative in the cast.
        const ModelPtr model = in.Good() && id <= 0x7FFFFFFF
                                   ? target.models.GetModel(static_cast<std::int32_t>(id))
                                   : ModelPtr();
        if (!model)
            return OVO_E_UNEXPECTED_DATA;
        const bool loaded = extra ? model->LoadExtraState(in, version) : model->LoadState(in, version);
        if (!loaded || !in.Good())
            return OVO_E_UNEXPECTED_DATA;
    }
    if (!extra) {
        if (const HRESULT hr = target.volumeUnits.Load(&in); hr != S_OK)
            return hr;
        if (const HRESULT hr = target.pressureUnits.Load(&in); hr != S_OK)
            return hr;
        const DWORD marker = in.ReadU32();
        if (!in.Good())
            return OVO_E_UNEXPECTED_DATA;
        // Assigned only after a good read, so a stream cut short here leaves the target's marker
        // as it was.
        target.markerChannel = marker;
    }
    // The version is repeated at the end. A state that took too many or too few bytes would
    // normally leave other bytes here, so comparing the two words catches a reader that lost its
    // place.
    const DWORD trailer = in.ReadU32();
    return in.Good() && trailer == version ? S_OK : OVO_E_UNEXPECTED_DATA;
}

bool SeekTo(IStream* stream, ULONGLONG position) {
    LARGE_INTEGER move{};
    move.QuadPart = static_cast<LONGLONG>(position);
    return SUCCEEDED(stream->Seek(move, STREAM_SEEK_SET, nullptr));
}

HRESULT LoadLegacy(TarvikDocument& document, IStream* stream, bool extra) {
    StorageBinIStreamLite in(stream);
    return extra ? LoadLegacyExtraSettings(in, document) : LoadLegacyMainSettings(in, document);
}

HRESULT LoadCurrent(TarvikDocument& document, IStream* stream, ULONGLONG start, bool extra) {
    {
        // This scope ends the check's models and the first reader before the stream is moved back
        // for the second pass.
        SettingsCheck check(document);
        StorageBinIStreamLite in(stream);
        const DWORD version = in.ReadU32();
        if (const HRESULT hr = ReadStates(
                in, version, extra, {check, check.volumeUnits, check.pressureUnits, check.markerChannel});
            hr != S_OK)
            return hr;
    }
    if (!SeekTo(stream, start))
        return OVO_E_UNEXPECTED_DATA;
    StorageBinIStreamLite in(stream);
    const DWORD version = in.ReadU32();
    // Starts from the present marker because stream 1 carries none: with extra set, ReadStates
    // leaves the value alone and the same one is put back.
    std::uint32_t marker = document.GetMarkerChannel();
    const HRESULT hr = ReadStates(
        in, version, extra,
        {document, document.GetVolumeCalibrator().Cache(), document.GetPressureCalibrator().Cache(), marker});
    document.SetMarkerChannel(marker);
    return hr;
}

} // namespace

HRESULT SaveSettingsStream(TarvikDocument& document, IStream* stream, bool extra) {
    StorageBinOStreamLite out(stream, true);
    const DWORD version = extra ? kExtraSettingsVersion : kMainSettingsVersion;
    ModelState::Write(out, static_cast<std::uint32_t>(version));
    // The count goes out ahead of the models, so ForEachModel has to visit exactly that many, or a
    // reader would take the following bytes for a model.
    ModelState::Write(out, static_cast<std::uint32_t>(document.ModelCount()));
    document.ForEachModel([&](std::int32_t id, const ModelPtr& model) {
        ModelState::Write(out, static_cast<std::uint32_t>(id));
        if (extra)
            model->SaveExtraState(out);
        else
            model->SaveState(out);
    });
    // ReadStates expects this order: volume units, pressure units, marker. A change here needs the
    // same change there and a new version.
    if (!extra) {
        document.GetVolumeCalibrator().Cache().Save(&out);
        document.GetPressureCalibrator().Cache().Save(&out);
        ModelState::Write(out, document.GetMarkerChannel());
    }
    ModelState::Write(out, static_cast<std::uint32_t>(version));
    // Flushed before Good() is asked, so that a failure in writing the last bytes is reported as
    // well.
    out.Flush();
    return out.Good() ? S_OK : STG_E_WRITEFAULT;
}

HRESULT LoadSettingsStream(TarvikDocument& document, IStream* stream, bool extra) {
    // A seek by zero from the current position only reports it. The settings need not begin at
    // offset 0, so every rewind goes back to this place.
    ULARGE_INTEGER start{};
    if (stream == nullptr || FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &start)))
        return OVO_E_UNEXPECTED_DATA;
    DWORD version = 0;
    {
        StorageBinIStreamLite in(stream);
        version = in.ReadU32();
        if (!in.Good() || version == 0)
            return OVO_E_UNEXPECTED_DATA;
    }
    const DWORD current = extra ? kExtraSettingsVersion : kMainSettingsVersion;
    if (version > current)
        return OVO_E_PERSISTED_DATA;
    if (!SeekTo(stream, start.QuadPart))
        return OVO_E_UNEXPECTED_DATA;
    try {
        // Stream 1 at version 10 or 11 still goes to LoadCurrent, which hands the version to each
        // model and expects it again as the trailer; version 9 is legacy. For stream 0 only 17 is
        // current, so 16 is legacy.
        if (version < (extra ? kOldestExtraLayout : kMainSettingsVersion))
            return LoadLegacy(document, stream, extra);
        return LoadCurrent(document, stream, start.QuadPart, extra);
    } catch (const XOvo& error) {
        return error.Code();
    }
}

} // namespace Tarvik
