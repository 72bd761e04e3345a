#pragma once
// The set-up step (model 1): the workflow kind, the pressure and volume source
// channels, the end-diastolic detector's settings, the analysed region and the
// document's analysis flags. It observes no model.

#include "workflow/ModelBase.h"

namespace Tarvik {

class WorkflowSetup : public ModelBase<kSetupModel> {
public:
    static constexpr std::uint32_t kNoChannel = 0x80000000;

    explicit WorkflowSetup(ModelDocument* document);

    // WorkflowInUse bool; PressureChannel, VolumeChannel u32; WorkflowKind, AnalysisRegion,
    // EndDiastoleSource i32; EcgEventSource its first text; PeakMinHeight, PeakMinPeriod f64;
    // PeakPeriodPrefix i32; OnlineAnalysis, ShowLoopMarkers, AnalysisExists bool.
    bool LoadState(Ovo::BinIStream& in, std::uint32_t version) override;
    void SaveState(Ovo::BinOStream& out) const override;
    // SelectedLoop i32; then AnalysisStart and AnalysisEnd as u32 words, each record (second word)
    // before tick (first word).
    bool LoadExtraState(Ovo::BinIStream& in, std::uint32_t version) override;
    void SaveExtraState(Ovo::BinOStream& out) const override;
    // Same channels, a channel that does not exist, a channel that depends on the analysis, then
    // peak height and second argument that are no number.
    StepMessage Validate() override;
    // Complete when a workflow kind and both channels are chosen (and the detector's numbers are
    // numbers).
    StepMessage CheckCanApply() override;

private:
    bool ChannelExists(std::uint32_t channel);

    bool mWorkflowInUse = true;
    std::uint32_t mPressureChannel = kNoChannel;
    std::uint32_t mVolumeChannel = kNoChannel;
    std::int32_t mWorkflowKind = 0;
    std::int32_t mRegionMode = 0;
    std::int32_t mEdpSource = 0;
    StringPair mEcgSource;
    double mPeakHeight = 20.0;
    double mPeakSecond = 0.0;
    std::int32_t mPeakPeriodPrefix = 8;
    bool mOnline = false;
    bool mLoopMarkers = true;
    bool mAnalysisExists = false;
    std::int32_t mSelectedLoop = -1;
    WordPair mRegionStart;
    WordPair mRegionEnd;
};

} // namespace Tarvik
