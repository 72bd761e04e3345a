/*
 * Reads two versioned binary settings streams and carries their values into the document's models.
 * Each loader first reads its stream into a plain struct, where a field the stream lacks stays
 * absent, and applies the struct only when reading gave S_OK, so a refused stream leaves the
 * models as they were. The second stream builds on the first: it takes the channels, and any
 * calibration not in its own data, from the models, so it belongs after it. Each apply step ends
 * by committing the models it changed.
 */
#include "document/LegacySettings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <locale>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "core/NumericHelpers.h"
#include "core/Unit.h"
#include "core/XOvo.h"
#include "document/TarvikDocument.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/ModelState.h"
#include "workflow/PressureCalibrator.h"
#include "workflow/VolumeCalibrator.h"

namespace Tarvik {

namespace {

// Stands at the end of the cuvette block in stream 0 and at the end of stream 1 from version 2.
// Another value there means that reading and writing disagree about the layout, and gives E_FAIL.
constexpr std::uint32_t kCheckWord = 123456;
// The largest signed 32-bit value, put into both halves of the end position when an old stream was
// in online mode.
constexpr std::uint32_t kNoPosition = 0x7FFFFFFF;
constexpr double kMicro = 1e-6; // the micro prefix factor of the old cuvette values
// Haemodynamics-table column flags of stream 0: F0 to F30.
constexpr std::size_t kColumnFlags = 31;

// Absent means that the version lacks the field or the stream ended before it; the model then
// keeps the value it has.
template <class T> using Field = std::optional<T>;

// A number text: empty, not a number, or a value.
struct NumberText {
    // Empty and Unreadable are kept apart because ApplyCuvetteTable clears a well's volume for the
    // first and leaves it alone for the second.
    enum class Kind { Empty, Unreadable, Value } kind = Kind::Empty;
    double value = 0.0;

    // The empty value for an empty or unreadable text.
    double OrEmpty() const { return kind == Kind::Value ? value : EmptyValue(); }
};

// The fields of a legacy stream, each present only when the stream still held it.
class Fields {
public:
    // Holds a reference only, so the stream must outlive this reader, and each read moves the
    // caller's stream on.
    explicit Fields(Ovo::BinIStream& in) : mIn(in) {}

    bool Good() const { return mIn.Good(); }
    Ovo::BinIStream& Stream() { return mIn; }

    Field<std::uint32_t> U32() { return Raw<std::uint32_t>(); }
    Field<std::int32_t> I32() { return Raw<std::int32_t>(); }
    Field<double> F64() { return Raw<double>(); }
    Field<bool> Flag() {
        const Field<std::uint32_t> word = U32();
        return word ? Field<bool>(*word != 0) : std::nullopt;
    }
    // (record, tick) in the stream, kept as the set-up model's (tick, record) pair.
    Field<WordPair> Position() {
        // Two statements, as the order matters: the record comes first in the stream. Record 3 and
        // tick 250 become the pair {250, 3}.
        const Field<std::uint32_t> record = U32();
        const Field<std::uint32_t> tick = U32();
        return record && tick ? Field<WordPair>(WordPair{*tick, *record}) : std::nullopt;
    }
    // A string record; a malformed one refuses the stream.
    Field<Ovo::String> Text() {
        // A stream that has already failed gives an absent text; one that fails while the text is
        // being read throws at the end of this step.
        if (!mIn.Good())
            return std::nullopt;
        Ovo::String text;
        if (!ModelState::ReadText(mIn, text))
            throw XOvo(OVO_E_UNEXPECTED_DATA);
        return text;
    }
    Field<NumberText> Number() {
        const Field<Ovo::String> text = Text();
        if (!text)
            return std::nullopt;
        NumberText number;
        if (text->IsEmpty())
            return number;
        // Read in the classic locale, so the decimal sign is a point whatever the user's settings.
        // Only the start of the text has to be a number: "1.5 ul" gives 1.5.
        std::wistringstream parse(text->ToWString());
        parse.imbue(std::locale::classic());
        double value = 0.0;
        if (parse >> value) {
            number.kind = NumberText::Kind::Value;
            number.value = value;
        } else {
            number.kind = NumberText::Kind::Unreadable;
        }
        return number;
    }
    // Reads and drops 32-bit words. Once the stream has failed the remaining rounds change
    // nothing.
    void Skip(int words) {
        for (int i = 0; i < words; ++i)
            U32();
    }
    // Whether count items of at least itemBytes each fit in what is left.
    bool Fits(std::uint64_t count, std::uint64_t itemBytes) {
        // To be asked before looping over a count from the stream, so that a damaged count cannot
        // set off a huge loop or allocation.
        return ModelState::CountFits(mIn, count, itemBytes);
    }
    // A block version above 1 is newer than any reader here.
    void BlockVersion() {
        // An absent version passes, since the fields after it will be absent too.
        const Field<std::uint32_t> version = U32();
        if (version && *version > 1)
            throw XOvo(OVO_E_PERSISTED_DATA);
    }

private:
    // The stream is tested before and after the read, so a value met while it fails is dropped. A
    // short stream thus shows up as absent fields and not as zeros that would overwrite the
    // models.
    template <class T> Field<T> Raw() {
        T value{};
        if (!mIn.Good() || FAILED(ReadInto(value)) || !mIn.Good())
            return std::nullopt;
        return value;
    }
    // The casts rely on DWORD and LONG being 32 bits wide, as they are on Windows.
    HRESULT ReadInto(std::uint32_t& v) { return mIn.ReadU32(reinterpret_cast<DWORD*>(&v)); }
    HRESULT ReadInto(std::int32_t& v) { return mIn.Read4(reinterpret_cast<LONG*>(&v)); }
    HRESULT ReadInto(double& v) { return mIn.Read8(&v); }

    Ovo::BinIStream& mIn;
};

// The version word of a legacy stream: S_OK when it lies in 1 .. newest.
HRESULT CheckVersion(const Field<std::uint32_t>& version, std::uint32_t newest) {
    // Two codes keep the cases apart: a missing or zero version is malformed data, one above
    // newest is a stream this reader does not know. With newest 17, version 18 gives
    // OVO_E_PERSISTED_DATA.
    if (!version || *version == 0)
        return OVO_E_UNEXPECTED_DATA;
    return *version > newest ? OVO_E_PERSISTED_DATA : S_OK;
}

// An absent field leaves the parameter untouched. The cast brings the stream's raw type to the
// parameter's own, so a value that needs a range test must get it before this call.
template <ModelParam P, class T> void SetIf(const ModelPtr& model, const Field<T>& value) {
    if (value)
        SetModelParam<P>(model, static_cast<ModelParamType<P>>(*value));
}

// --- Stream 0 -----------------------------------------------------------------------------------

struct CuvetteRecord {
    bool apply = false;
    double slope = 0.0;
    double intercept = 0.0;
};

// Stream 0 as it was read, before anything reaches a model. The version stays with the fields
// because the apply step has version rules of its own.
struct MainSettings {
    std::uint32_t version = 0;
    Field<std::uint32_t> pressure, volume;
    Field<double> peakHeight, peakSecond;
    Field<bool> analysisExists;
    Field<WordPair> start, end;
    Field<bool> markers, online;
    Field<std::uint32_t> region;
    Field<bool> showEspvr, showEdpvr;
    Field<std::uint32_t> espvrType, edpvrType;
    std::array<Field<bool>, kColumnFlags> columns;
    Field<std::int32_t> selectedLoop;
    Field<std::vector<double>> wellVolumes;
    Field<std::uint32_t> edpSource;
    Field<bool> salineApply;
    Field<double> salineValue;
    Field<bool> tableOption, cuvetteApply;
    Field<Ovo::String> ecgSource;
    Field<std::uint32_t> setupSetting;
    std::map<std::uint32_t, CuvetteRecord> cuvettes; // by channel, the last record of each
    // E_FAIL for a wrong check word of the cuvette block, 0xA004820A for a count the stream cannot
    // hold.
    HRESULT result = S_OK;
};

void ReadColumns(Fields& in, MainSettings& s) {
    // F0 to F22 are in every version. F23 to F26 and the selected loop follow from version 3, and
    // F27 to F30 come after the selected loop from version 7, so the loop number must be read
    // between the two groups.
    for (std::size_t i = 0; i < 23; ++i)
        s.columns[i] = in.Flag();
    if (s.version >= 3) {
        for (std::size_t i = 23; i < 27; ++i)
            s.columns[i] = in.Flag();
        s.selectedLoop = in.I32();
    } else {
        // Columns that the old version did not know are switched on, not left absent, so they are
        // shown whatever the model held before.
        for (std::size_t i = 23; i < 27; ++i)
            s.columns[i] = true;
        // Given a value, not left absent, so an old stream also replaces the model's selected
        // loop.
        s.selectedLoop = -1;
    }
    for (std::size_t i = 27; i < kColumnFlags; ++i)
        s.columns[i] = s.version >= 7 ? in.Flag() : Field<bool>(true);
}

void ReadCuvetteBlock(Fields& in, MainSettings& s) {
    in.BlockVersion();
    const Field<std::uint32_t> count = in.U32();
    // A number text takes four bytes or more, so a count of 1000 needs at least 4000 bytes left.
    if (count && !in.Fits(*count, 4)) {
        s.result = OVO_E_UNEXPECTED_DATA;
        return;
    }
    if (count) {
        std::vector<double> volumes;
        for (std::uint32_t i = 0; i < *count && in.Good(); ++i)
            if (const Field<NumberText> number = in.Number()) {
                // The position in the list is the well, so an empty or unreadable text still adds
                // an entry, the empty value, which must not be scaled. The text "50" becomes
                // 0.00005.
                const double v = number->OrEmpty();
                volumes.push_back(IsEmptyValue(v) ? v : v * kMicro);
            }
        // A list that broke off is dropped whole, and the model's volumes then stay.
        if (in.Good())
            s.wellVolumes = std::move(volumes);
    }
    // Nothing here is kept, but it must be read for the check word to be met at its place. Version
    // 5 added one word to the run.
    in.U32();
    in.Text();
    in.Skip(s.version >= 5 ? 4 : 3);
    const Field<std::uint32_t> check = in.U32();
    if (!check || *check != kCheckWord)
        s.result = E_FAIL;
}

void ReadCuvetteRecords(Fields& in, MainSettings& s) {
    const Field<std::uint32_t> count = in.U32();
    // A record is 24 bytes: channel 4, flag 4, slope 8 and intercept 8.
    if (count && !in.Fits(*count, 24))
        s.result = OVO_E_UNEXPECTED_DATA;
    if (!count || s.result != S_OK)
        return;
    for (std::uint32_t i = 0; i < *count && in.Good(); ++i) {
        // All four fields are read before any is tested. A record cut short is dropped, and a
        // channel that comes twice keeps its later record.
        const Field<std::uint32_t> channel = in.U32();
        const Field<bool> apply = in.Flag();
        const Field<double> slope = in.F64();
        const Field<double> intercept = in.F64();
        if (channel && apply && slope && intercept)
            s.cuvettes[*channel] = {*apply, *slope, *intercept};
    }
}

// The fields have no tags, only their order, so each read must stay where it is: one left out or
// moved shifts all that follow. Each version test guards a block that older streams do not have.
MainSettings ReadMain(Fields& in, std::uint32_t version) {
    MainSettings s;
    s.version = version;
    s.pressure = in.U32();
    s.volume = in.U32();
    s.peakHeight = in.F64();
    s.peakSecond = in.F64();
    s.analysisExists = in.Flag();
    s.start = in.Position();
    s.end = in.Position();
    s.markers = in.Flag();
    s.online = in.Flag();
    s.region = in.U32();
    if (version >= 2) {
        s.showEspvr = in.Flag();
        s.showEdpvr = in.Flag();
        s.espvrType = in.U32();
        s.edpvrType = in.U32();
    }
    ReadColumns(in, s);
    if (version >= 4) {
        ReadCuvetteBlock(in, s);
        // After a refused block the position in the stream means nothing, so reading stops here.
        if (s.result != S_OK)
            return s;
    }
    if (version >= 6) {
        s.edpSource = in.U32();
        // A word whose value is not kept; reading it keeps the later blocks in step.
        in.U32();
    }
    if (version >= 8) {
        s.salineApply = in.Flag();
        s.salineValue = in.F64();
    }
    if (version >= 9) {
        s.tableOption = in.Flag();
        s.cuvetteApply = in.Flag();
    }
    if (version >= 10)
        s.ecgSource = in.Text();
    if (version >= 12)
        s.setupSetting = in.U32();
    if (version >= 14)
        ReadCuvetteRecords(in, s);
    in.U32(); // the trailer: its value is not tested, but a stream that ends before it is cut short
    if (s.result == S_OK && !in.Good())
        s.result = OVO_E_UNEXPECTED_DATA;
    return s;
}

// The analysis flags of steps 6 to 9, after the rules of the old versions.
void ApplyAnalysisFlags(const MainSettings& s, const ModelPtr& setup) {
    // Worked on as copies, since the version rules below change several of them together before
    // any is set.
    Field<bool> analysis = s.analysisExists, online = s.online;
    Field<WordPair> start = s.start, end = s.end;
    Field<std::int32_t> region;
    if (s.region)
        region = static_cast<std::int32_t>(*s.region);
    // Online analysis in versions up to 12 gets an open end in place of the stored one. This must
    // come before the next rule, which may set the end again.
    if (s.version <= 12 && online && *online)
        end = WordPair{kNoPosition, kNoPosition};
    // Up to version 11, online mode with region 0 is turned into no analysis at all: both flags
    // off, region 1, both positions zero. The same fields in a version 12 stream stay online, with
    // the open end set above.
    if (region && *region == 0 && online && *online && s.version <= 11) {
        online = false;
        analysis = false;
        region = 1;
        start = end = WordPair{0, 0};
    }
    SetIf<ModelParam::AnalysisExists>(setup, analysis);
    SetIf<ModelParam::AnalysisStart>(setup, start);
    SetIf<ModelParam::AnalysisEnd>(setup, end);
    SetIf<ModelParam::ShowLoopMarkers>(setup, s.markers);
    SetIf<ModelParam::OnlineAnalysis>(setup, online);
    SetIf<ModelParam::AnalysisRegion>(setup, region);
}

void ApplyRelationTypes(const MainSettings& s, const ModelPtr& loopView) {
    SetIf<ModelParam::ShowEsRelation>(loopView, s.showEspvr);
    SetIf<ModelParam::ShowEdRelation>(loopView, s.showEdpvr);
    // A value outside the known ones is passed over and the model keeps its type.
    if (s.espvrType && *s.espvrType <= 1)
        SetModelParam<ModelParam::EsRelationType>(loopView, static_cast<std::int32_t>(*s.espvrType));
    // The stream counts these types differently from the model: its 2 becomes the model's 1, the
    // exponential relation. A stored 1 has no counterpart and changes nothing.
    if (s.edpvrType && (*s.edpvrType == 0 || *s.edpvrType == 2))
        SetModelParam<ModelParam::EdRelationType>(loopView, *s.edpvrType == 0 ? 0 : 1);
}

// Shown columns: id 0 always; 1 to 21 follow F0 to F20, 22 to 25 F27 to F30, 26 to 29 F23 to F26.
void ApplyColumns(const MainSettings& s, const ModelPtr& table) {
    // Starts from the set the model holds, so a column whose flag is absent stays as it was.
    IntSet shown = GetModelParam<ModelParam::TableColumns>(table);
    shown.insert(0);
    const auto follow = [&](std::int32_t id, const Field<bool>& flag) {
        if (!flag)
            return;
        if (*flag)
            shown.insert(id);
        else
            shown.erase(id);
    };
    for (std::int32_t id = 1; id <= 21; ++id)
        follow(id, s.columns[static_cast<std::size_t>(id - 1)]);
    // The offsets turn ids into flag numbers: id 22 looks at F27 (22 + 5), and in the next loop id
    // 26 looks at F23 (26 - 3). The order of the ids is thus not the order of the flags.
    for (std::int32_t id = 22; id <= 25; ++id)
        follow(id, s.columns[static_cast<std::size_t>(id + 5)]);
    for (std::int32_t id = 26; id <= 29; ++id)
        follow(id, s.columns[static_cast<std::size_t>(id - 3)]);
    SetModelParam<ModelParam::TableColumns>(table, shown);
}

void ApplyMain(const MainSettings& s, TarvikDocument& document) {
    const ModelPtr setup = document.GetModel(kSetupModel);
    const ModelPtr loopView = document.GetModel(kLoopViewModel);
    const ModelPtr table = document.GetModel(kHemoTableModel);
    const ModelPtr cuvette = document.GetModel(kCuvetteModel);
    const ModelPtr saline = document.GetModel(kSalineModel);
    SetModelParam<ModelParam::WorkflowInUse>(setup, false);
    SetIf<ModelParam::PressureChannel>(setup, s.pressure);
    SetIf<ModelParam::VolumeChannel>(setup, s.volume);
    if (s.peakHeight) {
        // Heights from versions before 13 go through the inverse of the pressure channel's
        // scaling. That needs the channel, so without one the height is set as it was read.
        double height = *s.peakHeight;
        if (s.version < 13 && s.pressure)
            document.ApplyInverseChannelScaling(*s.pressure, height);
        SetModelParam<ModelParam::PeakMinHeight>(setup, height);
    }
    SetIf<ModelParam::PeakMinPeriod>(setup, s.peakSecond);
    ApplyAnalysisFlags(s, setup);
    ApplyRelationTypes(s, loopView);
    ApplyColumns(s, table);
    SetIf<ModelParam::SelectedLoop>(setup, s.selectedLoop);
    SetIf<ModelParam::CuvetteWellVolumes>(cuvette, s.wellVolumes);
    // 0 and 1 pass as they are; a larger number falls back to 0, the pressure detector.
    if (s.edpSource)
        SetModelParam<ModelParam::EndDiastoleSource>(
            setup, *s.edpSource <= 1 ? static_cast<std::int32_t>(*s.edpSource) : 0);
    SetIf<ModelParam::ApplySalineCalibration>(saline, s.salineApply);
    SetIf<ModelParam::SalineParallelConductance>(saline, s.salineValue);
    SetIf<ModelParam::KeepLatestLoopInView>(table, s.tableOption);
    SetIf<ModelParam::ApplyCuvetteCalibration>(cuvette, s.cuvetteApply);
    if (s.ecgSource) {
        // The stream has only the first text of the pair, so the pair is read, changed and written
        // back to keep its second text.
        StringPair source = GetModelParam<ModelParam::EcgEventSource>(setup);
        source.first = *s.ecgSource;
        SetModelParam<ModelParam::EcgEventSource>(setup, source);
    } else if (s.version < 10) {
        // Before version 10 the stream names no ECG source, so the end-diastole source goes to 0.
        // This overrides the value that versions 6 to 9 set above and must come after it.
        SetModelParam<ModelParam::EndDiastoleSource>(setup, 0);
    }
    if (s.setupSetting)
        SetModelParam<ModelParam::PeakPeriodPrefix>(setup, static_cast<std::int32_t>(*s.setupSetting));
    if (s.volume) {
        // Only the record of the stream's own volume channel is used. It comes after the general
        // cuvette flag above and so overrides it. A stored slope of 2 is set as 0.000002.
        if (const auto it = s.cuvettes.find(*s.volume); it != s.cuvettes.end()) {
            SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, it->second.apply);
            SetModelParam<ModelParam::CuvetteSlope>(cuvette, it->second.slope * kMicro);
            SetModelParam<ModelParam::CuvetteIntercept>(cuvette, it->second.intercept * kMicro);
        }
    }
    document.RegisterVirtualChannels();
    // Committed only when every parameter of all five models is set.
    for (const ModelPtr& model : {setup, loopView, table, cuvette, saline})
        model->CommitChange();
}

// --- Stream 1 -----------------------------------------------------------------------------------

struct CellText {
    std::int32_t row = 0; // the well: the table column and the volume index
    NumberText text;
};

// Stream 1 as it was read. The cells are kept as lists of what was really met, so wells past the
// end of a short table keep the values the model has.
struct ExtraSettings {
    std::uint32_t version = 0;
    std::vector<std::int32_t> marked;
    bool hasCuvette = false;
    std::vector<CellText> conductances; // cell (0, row) of the cuvette table
    std::vector<CellText> volumes;      // volume row
    Field<double> slope, intercept;
    Field<WordPair> start, end;
    std::unique_ptr<Ovo::ChannelUnitCache> volumeUnits; // read from the stream (version 8 on)
};

HRESULT ReadMarks(Fields& in, ExtraSettings& s) {
    in.U32();
    const Field<std::int32_t> count = in.I32();
    // The check is the count negated: 5 marks are written as 5 and -5.
    const Field<std::int32_t> check = in.I32();
    // A stream that ends here is accepted with no marks; from version 2 on, the check word at the
    // end of ReadExtra still refuses it.
    if (!count || !check)
        return S_OK;
    // Added in 64 bits, because two 32-bit values near the limits would overflow. A negative count
    // with a matching check passes, and the loop below then does not run.
    if (static_cast<std::int64_t>(*count) + *check != 0)
        return OVO_E_UNEXPECTED_DATA;
    if (*count > 0 && !in.Fits(static_cast<std::uint64_t>(*count), 4))
        return OVO_E_UNEXPECTED_DATA;
    // One word per loop, and the word's position is the loop's number from 0. Only the value 1
    // marks: the words 0, 1, 2, 1 give loops 1 and 3.
    for (std::int32_t i = 0; i < *count && in.Good(); ++i)
        if (const Field<std::uint32_t> value = in.U32(); value && *value == 1)
            s.marked.push_back(i);
    return S_OK;
}

HRESULT ReadCuvetteTable(Fields& in, ExtraSettings& s) {
    in.BlockVersion();
    const Field<std::uint32_t> rows = in.U32();
    // Versions before 3 store no column count; their tables have three. The cell count below is a
    // 64-bit product, which two 32-bit numbers cannot overflow.
    const Field<std::uint32_t> columns = s.version >= 3 ? in.U32() : Field<std::uint32_t>(3);
    if (!rows || !columns)
        return S_OK;
    // A row of no columns still counts as a cell, so that the rows too are bounded by the bytes left.
    if (!in.Fits(std::uint64_t{*rows} * std::max<std::uint32_t>(*columns, 1), 4))
        return OVO_E_UNEXPECTED_DATA;
    s.hasCuvette = true;
    for (std::uint32_t r = 0; r < *rows && in.Good(); ++r)
        for (std::uint32_t c = 0; c < *columns && in.Good(); ++c) {
            const Field<NumberText> text = in.Number();
            if (!text)
                break;
            // From version 3, column 1 is the volume and column 2 the conductance, and other
            // columns are read only to stay in step. Before version 3 all cells of a row go into
            // the conductance list under the same well, so when they are applied in order the
            // row's last one, column 2 again, remains.
            const CellText cell{static_cast<std::int32_t>(r), *text};
            if (s.version < 3 || c == 2)
                s.conductances.push_back(cell);
            else if (c == 1)
                s.volumes.push_back(cell);
        }
    s.slope = in.F64();
    s.intercept = in.F64();
    return S_OK;
}

HRESULT ReadExtra(Fields& in, ExtraSettings& s, TarvikDocument& document) {
    // A version 1 stream holds only the marks and ends here, without a check word.
    if (const HRESULT hr = ReadMarks(in, s); hr != S_OK || s.version == 1)
        return hr;
    if (const HRESULT hr = ReadCuvetteTable(in, s); hr != S_OK)
        return hr;
    // Two runs of four words, from versions 4 and 5, whose values are not kept.
    if (s.version >= 4)
        in.Skip(4);
    if (s.version >= 5)
        in.Skip(4);
    if (s.version >= 7) {
        s.start = in.Position();
        s.end = in.Position();
    }
    if (s.version >= 8) {
        // Loaded into a cache of its own and handed over only in ApplyExtra, so a stream refused
        // after this point has not touched the calibrator's units.
        s.volumeUnits = std::make_unique<Ovo::ChannelUnitCache>(document);
        if (const HRESULT hr = s.volumeUnits->Load(&in.Stream()); hr != S_OK)
            return hr;
    }
    // The helpers let absent fields pass, so a stream that was cut short is refused here at the
    // latest.
    const Field<std::uint32_t> check = in.U32();
    return check && *check == kCheckWord ? S_OK : E_FAIL;
}

// The scale, offset and prefix code of a conversion (converted = raw * F + O): its own line when
// it scales, else the raw values in the raw unit.
struct Line {
    // The defaults leave a value as it is: raw * 1 + 0.
    double factor = 1.0;
    double offset = 0.0;
    std::int32_t prefixCode = 1;
    bool scales = false;
};

Line LineOf(IUnknown* conversion) {
    Line line;
    const auto info = QueryInterfacePtr<IUnitConversion>(conversion, IID_IUnitConversion);
    UnitRawInfo raw;
    UnitScalingInfo scaling;
    // Cleared first, so that a call which fills in nothing reads as "does not scale".
    raw.flags = scaling.flags = scaling.hasScaling = 0;
    if (!info || FAILED(info->GetConversionInfo(&raw, nullptr, &scaling, nullptr)))
        return line;
    // Scale and offset are taken only when the conversion scales; otherwise factor 1 and offset 0
    // stay and just the raw unit's prefix code is used.
    line.scales = scaling.hasScaling != 0;
    if (line.scales) {
        line.factor = scaling.scale;
        line.offset = scaling.offset;
        line.prefixCode = scaling.prefixCode;
    } else {
        line.prefixCode = raw.prefixCode;
    }
    return line;
}

// Moves a cuvette calibration kept against the volume channel's raw values onto its converted
// values. A conversion "allows" the table's conversion when it scales.
void ConvertLegacyCuvetteCalibration(TarvikDocument& document) {
    const ModelPtr setup = document.GetModel(kSetupModel);
    const ModelPtr cuvette = document.GetModel(kCuvetteModel);
    const auto channel = static_cast<std::int32_t>(GetModelParam<ModelParam::VolumeChannel>(setup));
    // Find gives a counted reference, which Adopt takes over without adding another.
    const ComPtr<IUnknown> cached =
        ComPtr<IUnknown>::Adopt(document.GetVolumeCalibrator().Cache().Find(channel));
    const Line line = LineOf(cached.Get());
    double slope = GetModelParam<ModelParam::CuvetteSlope>(cuvette),
           intercept = GetModelParam<ModelParam::CuvetteIntercept>(cuvette);
    // A slope of about zero is taken as no calibration and replaced by a plain factor of 0.000001
    // with no intercept.
    if (ApproxEqual(slope, 0.0)) {
        slope = 1e-6;
        intercept = 0.0;
    } else if (line.factor != 0.0) {
        // With converted = raw * F + O, slope * raw + intercept equals (slope / F) * converted +
        // intercept - O * slope / F. The intercept goes first because it needs the old slope.
        // Slope 2, intercept 1, F 4 and O 8 give slope 0.5 and intercept -3: raw 10 gave 21, and
        // converted 48 gives 0.5 * 48 - 3 = 21. The slope is then divided by the prefix scale too.
        // A factor of 0 leaves both numbers unchanged.
        intercept -= line.offset * slope / line.factor;
        slope = slope / line.factor / Ovo::PrefixCodeScale(line.prefixCode);
    }
    SetModelParam<ModelParam::CuvetteSlope>(cuvette, slope);
    SetModelParam<ModelParam::CuvetteIntercept>(cuvette, intercept);

    // The table may need another line than the slope did. When the cached conversion is missing or
    // does not scale, the one in force at the record where the analysis starts is used; without an
    // analysis there is none, and the cells stay as they are.
    Line table = line;
    if (!cached || !line.scales) {
        table = Line{};
        if (GetModelParam<ModelParam::AnalysisExists>(setup)) {
            const auto record = static_cast<LONG>(GetModelParam<ModelParam::AnalysisStart>(setup).second);
            const ComPtr<IUnknown> other = document.GetChannelConversionAt(record, channel, kDataUnitFlags);
            table = LineOf(other.Get());
        }
    }
    if (!table.scales)
        return;
    CuvetteTable cells = GetModelParam<ModelParam::CuvetteTable>(cuvette);
    // NaN cells are passed over. With F 4, O 8 and a prefix scale of 0.001, raw 10 becomes (10 * 4
    // + 8) * 0.001 = 0.048.
    for (double& cell : cells.cells)
        if (!IsNaN(cell))
            cell = (cell * table.factor + table.offset) * Ovo::PrefixCodeScale(table.prefixCode);
    SetModelParam<ModelParam::CuvetteTable>(cuvette, cells);
}

void ApplyCuvetteTable(const ExtraSettings& s, const ModelPtr& cuvette) {
    // Both start from the model's present values, so wells that the stream does not name are kept.
    std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette);
    CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(cuvette);
    // An unreadable conductance clears its cell, whereas an unreadable volume below leaves the old
    // one.
    for (const CellText& cell : s.conductances)
        table.SetCell(0, cell.row, cell.text.OrEmpty());
    for (const CellText& cell : s.volumes) {
        if (cell.text.kind == NumberText::Kind::Unreadable)
            continue;
        const auto index = static_cast<std::size_t>(cell.row);
        // The list grows to reach the well and the gap is filled with empty values: well 4 in a
        // list of two makes five entries, with 2 and 3 empty.
        if (volumes.size() <= index)
            volumes.resize(index + 1, EmptyValue());
        volumes[index] = cell.text.OrEmpty();
    }
    SetModelParam<ModelParam::CuvetteWellVolumes>(cuvette, volumes);
    SetModelParam<ModelParam::CuvetteTable>(cuvette, table);
    // Slope and intercept belong together; with one absent the model keeps its pair.
    if (s.slope && s.intercept) {
        double slope = *s.slope;
        // Set to 1 here, an old zero slope no longer looks like "no calibration" to
        // ConvertLegacyCuvetteCalibration, which divides it by the channel's factor instead of
        // replacing it.
        if (s.version < 6 && ApproxEqual(slope, 0.0))
            slope = 1.0;
        SetModelParam<ModelParam::CuvetteIntercept>(cuvette, *s.intercept);
        SetModelParam<ModelParam::CuvetteSlope>(cuvette, slope);
    }
}

void ApplyExtra(ExtraSettings& s, TarvikDocument& document) {
    const ModelPtr loopView = document.GetModel(kLoopViewModel);
    const ModelPtr cuvette = document.GetModel(kCuvetteModel);
    const ModelPtr setup = document.GetModel(kSetupModel);
    if (!s.marked.empty()) {
        // The marks are added to the loops the model already lists; none is taken out.
        IntSet kept = GetModelParam<ModelParam::LoopInclusion>(loopView);
        kept.insert(s.marked.begin(), s.marked.end());
        SetModelParam<ModelParam::LoopInclusion>(loopView, kept);
    }
    if (s.version >= 2) {
        if (s.hasCuvette)
            ApplyCuvetteTable(s, cuvette);
        SetIf<ModelParam::AnalysisStart>(setup, s.start);
        SetIf<ModelParam::AnalysisEnd>(setup, s.end);
        // Read from the model, not from this stream, so the volume channel must have been set
        // before.
        const auto volumeChannel = static_cast<std::int32_t>(GetModelParam<ModelParam::VolumeChannel>(setup));
        Ovo::ChannelUnitCache& volumeUnits = document.GetVolumeCalibrator().Cache();
        // Units from the stream come first, then units already held, and only then a new fetch.
        // The Find in the second test serves as a yes or no; Adopt releases its reference at once.
        if (s.volumeUnits)
            volumeUnits.TakeUnits(*s.volumeUnits);
        else if (!ComPtr<IUnknown>::Adopt(volumeUnits.Find(volumeChannel)))
            // Held already when stream 0 applied a calibration: fetched now, the channel's unit would
            // be the calibrated one, and the calibration would be applied to it a second time.
            volumeUnits.Fetch(volumeChannel);
        // Needs the cache filled just above, whose conversion it looks up, and the slope,
        // intercept and cells set by ApplyCuvetteTable, which it rewrites in place. Moved before
        // either, it would convert the wrong values.
        if (s.version < 9)
            ConvertLegacyCuvetteCalibration(document);
        document.GetPressureCalibrator().Cache().Fetch(
            static_cast<std::int32_t>(GetModelParam<ModelParam::PressureChannel>(setup)));
    }
    for (const ModelPtr& model : {loopView, cuvette, setup})
        model->CommitChange();
}

} // namespace

// Failure can come in two ways: as a returned HRESULT, or as an XOvo thrown from a malformed text
// or a block version that is too new. Both happen before ApplyMain, so the models are still
// unchanged.
HRESULT LoadLegacyMainSettings(Ovo::BinIStream& in, TarvikDocument& document) {
    Fields fields(in);
    const Field<std::uint32_t> version = fields.U32();
    if (const HRESULT hr = CheckVersion(version, 17); hr != S_OK)
        return hr;
    const MainSettings settings = ReadMain(fields, *version);
    if (settings.result != S_OK)
        return settings.result;
    ApplyMain(settings, document);
    return S_OK;
}

// Versions 1 to 12 are read. As with the main settings, reading may also throw XOvo, and nothing
// is applied unless the whole read gave S_OK.
HRESULT LoadLegacyExtraSettings(Ovo::BinIStream& in, TarvikDocument& document) {
    Fields fields(in);
    const Field<std::uint32_t> version = fields.U32();
    if (const HRESULT hr = CheckVersion(version, 12); hr != S_OK)
        return hr;
    ExtraSettings settings;
    settings.version = *version;
    if (const HRESULT hr = ReadExtra(fields, settings, document); hr != S_OK)
        return hr;
    ApplyExtra(settings, document);
    return S_OK;
}

} // namespace Tarvik
