/*
 * Keeps the workflow's main choices, such as kind, channels and peak detection settings, and
 * registers each under its parameter id. The state is stored in two blocks: the settings, and an
 * extra one for the selected loop and the analysed region. Validate finds choices that conflict or
 * cannot be used, while CheckCanApply tells whether enough has been chosen to go on.
 */
#include "workflow/WorkflowSetup.h"

#include "workflow/ModelDocument.h"
#include "workflow/ModelState.h"

namespace Tarvik {

using namespace ModelState;

WorkflowSetup::WorkflowSetup(ModelDocument* document) : ModelBase(document) {
    Register<ModelParam::WorkflowInUse>(mWorkflowInUse);
    Register<ModelParam::PressureChannel>(mPressureChannel);
    Register<ModelParam::VolumeChannel>(mVolumeChannel);
    Register<ModelParam::WorkflowKind>(mWorkflowKind);
    Register<ModelParam::AnalysisRegion>(mRegionMode);
    Register<ModelParam::EndDiastoleSource>(mEdpSource);
    Register<ModelParam::EcgEventSource>(mEcgSource);
    Register<ModelParam::PeakMinHeight>(mPeakHeight);
    Register<ModelParam::PeakMinPeriod>(mPeakSecond);
    Register<ModelParam::PeakPeriodPrefix>(mPeakPeriodPrefix);
    Register<ModelParam::OnlineAnalysis>(mOnline);
    Register<ModelParam::ShowLoopMarkers>(mLoopMarkers);
    Register<ModelParam::AnalysisExists>(mAnalysisExists);
    Register<ModelParam::SelectedLoop>(mSelectedLoop);
    Register<ModelParam::AnalysisStart>(mRegionStart);
    Register<ModelParam::AnalysisEnd>(mRegionEnd);
}

// Fields are read by position, in SaveState's order, and the version is not consulted. Of the ECG
// source only the first text is stored; if it cannot be read, loading stops there and the fields
// after it keep the values they had.
bool WorkflowSetup::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    Read(in, mWorkflowInUse);
    Read(in, mPressureChannel);
    Read(in, mVolumeChannel);
    Read(in, mWorkflowKind);
    Read(in, mRegionMode);
    Read(in, mEdpSource);
    if (!ReadText(in, mEcgSource.first))
        return false;
    Read(in, mPeakHeight);
    Read(in, mPeakSecond);
    Read(in, mPeakPeriodPrefix);
    Read(in, mOnline);
    Read(in, mLoopMarkers);
    Read(in, mAnalysisExists);
    return in.Good();
}

void WorkflowSetup::SaveState(Ovo::BinOStream& out) const {
    Write(out, mWorkflowInUse);
    Write(out, mPressureChannel);
    Write(out, mVolumeChannel);
    Write(out, mWorkflowKind);
    Write(out, mRegionMode);
    Write(out, mEdpSource);
    Write(out, mEcgSource.first);
    Write(out, mPeakHeight);
    Write(out, mPeakSecond);
    Write(out, mPeakPeriodPrefix);
    Write(out, mOnline);
    Write(out, mLoopMarkers);
    Write(out, mAnalysisExists);
}

bool WorkflowSetup::LoadExtraState(Ovo::BinIStream& in, std::uint32_t) {
    Read(in, mSelectedLoop);
    Read(in, mRegionStart.second);
    Read(in, mRegionStart.first);
    Read(in, mRegionEnd.second);
    Read(in, mRegionEnd.first);
    return in.Good();
}

void WorkflowSetup::SaveExtraState(Ovo::BinOStream& out) const {
    Write(out, mSelectedLoop);
    Write(out, mRegionStart.second);
    Write(out, mRegionStart.first);
    Write(out, mRegionEnd.second);
    Write(out, mRegionEnd.first);
}

// An unset channel counts as existing, and it has to be tested first because kNoChannel is
// negative as a signed number. With 8 host channels, 7 passes and 8 does not; without a document
// the count is 0, so any set channel fails.
bool WorkflowSetup::ChannelExists(std::uint32_t channel) {
    if (channel == kNoChannel)
        return true;
    const std::int32_t count = Document() != nullptr ? Document()->GetHostChannelCount() : 0;
    return static_cast<std::int32_t>(channel) >= 0 && static_cast<std::int32_t>(channel) < count;
}

StepMessage WorkflowSetup::Validate() {
    // Two unset channels are equal as well, so that case is let through.
    if (mPressureChannel == mVolumeChannel && mPressureChannel != kNoChannel)
        return StepMessage(192, 175);
    for (std::uint32_t channel : {mPressureChannel, mVolumeChannel})
        if (!ChannelExists(channel))
            return StepMessage::Silent();
    // This runs after the existence test, so the document is asked only about channels it has.
    for (std::uint32_t channel : {mPressureChannel, mVolumeChannel})
        if (channel != kNoChannel && Document() != nullptr &&
            Document()->IsChannelFlaggedAtPosition(channel, 0xC0000000))
            return StepMessage(174, 177);
    // An edit field stores the not-a-number value for text it cannot read as a number.
    if (IsNotANumberValue(mPeakHeight))
        return StepMessage(22909, 22910);
    if (IsNotANumberValue(mPeakSecond))
        return StepMessage(22913, 22914);
    return StepMessage::Empty();
}

StepMessage WorkflowSetup::CheckCanApply() {
    // IsNaN also catches an empty value, which Validate's not-a-number test lets pass; both cases
    // share the same message.
    if (IsNaN(mPeakHeight))
        return StepMessage(22909, 22910);
    if (IsNaN(mPeakSecond))
        return StepMessage(22913, 22914);
    // Kind 0 means that none has been chosen. An incomplete choice gives the silent message rather
    // than a text.
    if (mWorkflowKind != 0 && mPressureChannel != kNoChannel && mVolumeChannel != kNoChannel)
        return StepMessage::Empty();
    return StepMessage::Silent();
}

} // namespace Tarvik
