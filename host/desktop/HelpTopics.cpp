/*
 * Turns a help topic's id into a title, a guide page or a whole sentence for the status line. The
 * three public functions look the id up in one constant table through the same search, and each
 * has its own answer for an id that is not there. Nothing is stored between calls, so they can be
 * called in any order.
 */
#include "host/desktop/HelpTopics.h"

namespace Vantrel {

namespace {

constexpr const char16_t* kCalibrations = u"docs/guide/calibrations.md";
constexpr const char16_t* kDesktop = u"docs/guide/desktop.md";
constexpr const char16_t* kSampling = u"docs/guide/sampling.md";
// Also the page given for a topic that the table does not hold.
constexpr const char16_t* kContents = u"docs/guide/README.md";

struct Topic {
    const char16_t* id;
    const char16_t* title;
    const char16_t* page;
};

// Ids are compared exactly, case included: "PV_settings" is found, "pv_settings" is not. A new
// topic needs only a row here, as long as its id is unique, since the search stops at the first
// match.
constexpr Topic kTopics[] = {
    {u"pv_workflows", u"Workflows", kCalibrations},
    {u"pv_setup_tarvik_small", u"Set-up (small animals)", kCalibrations},
    {u"pv_setup_tarvik_large", u"Set-up (large animals)", kCalibrations},
    {u"pv_pressure_calibration_small", u"Pressure calibration (small animals)", kCalibrations},
    {u"pv_pressure_calibration_large", u"Pressure calibration (large animals)", kCalibrations},
    {u"pv_conductance_calibration_small", u"Conductance calibration (small animals)", kCalibrations},
    {u"pv_volume_calibration_large", u"Volume calibration (large animals)", kCalibrations},
    {u"pv_sampling_small", u"Sampling (small animals)", kSampling},
    {u"pv_sampling_large", u"Sampling (large animals)", kSampling},
    {u"pv_cuvette_calibration_small", u"Cuvette calibration (small animals)", kCalibrations},
    {u"pv_cuvette_calibration", u"Cuvette calibration", kCalibrations},
    {u"pv_saline_calibration_small", u"Saline calibration (small animals)", kCalibrations},
    {u"pv_saline_calibration_large", u"Saline calibration (large animals)", kCalibrations},
    {u"pv_saline_calibration", u"Saline calibration", kCalibrations},
    {u"pv_alpha_calibration_small", u"Alpha calibration (small animals)", kCalibrations},
    {u"pv_alpha_calibration_large", u"Alpha calibration (large animals)", kCalibrations},
    {u"pv_analyze_small", u"Analysis (small animals)", kDesktop},
    {u"pv_analyze_large", u"Analysis (large animals)", kDesktop},
    {u"pv_pressure_error", u"Pressure calibration errors", kCalibrations},
    {u"pv_volume_error", u"Volume calibration errors", kCalibrations},
    {u"PV_settings", u"Settings", kDesktop},
    {u"pv_channel_calculations", u"Channel calculations", kDesktop},
    {u"tarvik_view", u"Loop view", kDesktop},
    {u"pv_prsw_plot", u"PRSW plot", kDesktop},
    {u"pv_dp_dt_max_vs_edv_plot", u"dP/dt max against EDV plot", kDesktop},
    {u"pv_pva_vs_edv_plot", u"PVA against EDV plot", kDesktop},
    {u"pv_pva_vs_esp_plot", u"PVA against ESP plot", kDesktop},
    {u"pv_hemodynamics_table", u"Hemodynamics table", kDesktop},
    {u"pv_hemodynamics_options", u"Hemodynamics table options", kDesktop},
};

// The pointer returned leads into the constant table, so it stays valid; null means the id is
// unknown, and each caller tests for that.
const Topic* Find(std::u16string_view topic) {
    for (const Topic& t : kTopics)
        if (topic == t.id)
            return &t;
    return nullptr;
}

} // namespace

std::u16string HelpTopicTitle(std::u16string_view topic) {
    const Topic* found = Find(topic);
    return found != nullptr ? found->title : u"";
}

std::u16string HelpTopicPage(std::u16string_view topic) {
    const Topic* found = Find(topic);
    return found != nullptr ? found->page : kContents;
}

// An unknown id is quoted as it came and the guide's contents are named with "may cover it", as no
// page is known to. A known one such as "tarvik_view" gives "Help for Loop view (tarvik_view) is
// not installed with Vantrel: docs/guide/desktop.md covers it".
std::u16string HelpNote(std::u16string_view topic) {
    const Topic* found = Find(topic);
    if (found == nullptr)
        return u"Help for the topic " + std::u16string(topic) +
               u" is not installed with Vantrel: the guide (" + kContents + u") may cover it";
    return u"Help for " + std::u16string(found->title) + u" (" + std::u16string(topic) +
           u") is not installed with Vantrel: " + found->page + u" covers it";
}

} // namespace Vantrel
