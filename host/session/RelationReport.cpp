#include "host/session/RelationReport.h"

#include "host/recording/Workers.h"
#include "host/session/UnitText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <locale>
#include <span>
#include <sstream>

namespace Vantrel {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whether loop i is left out.
bool leftOut(const LoopColumns& columns, std::size_t i) {
    return !columns.rows.empty() && columns.rows[i].excluded;
}

// The finite points of the loops left in (with positive, only those of a positive y), in the order of
// the loops, where they lie.
class Points {
public:
    Points(const LoopColumns& columns, std::span<const double> x, std::span<const double> y, bool positive)
        : mColumns(columns), mX(x), mY(y), mPositive(positive) {
        each([this](double, double) { ++mCount; });
    }
    std::size_t size() const { return mCount; }
    // Calls visit(x, y) for each point in turn.
    template <class Visit> void each(Visit visit) const {
        for (std::size_t i = 0; i < mX.size() && i < mY.size(); ++i)
            if (!leftOut(mColumns, i) && std::isfinite(mX[i]) && std::isfinite(mY[i]) &&
                (!mPositive || mY[i] > 0.0))
                visit(mX[i], mY[i]);
    }

private:
    const LoopColumns& mColumns;
    std::span<const double> mX, mY;
    bool mPositive;
    std::size_t mCount = 0;
};

template <class Relation> double rSquared(const Points& points, Relation relation) {
    double mean = 0.0;
    points.each([&](double, double y) { mean += y; });
    mean /= static_cast<double>(points.size());
    double residual = 0.0, total = 0.0;
    points.each([&](double x, double y) {
        const double e = y - relation(x);
        residual += e * e;
        total += (y - mean) * (y - mean);
    });
    return total > 0.0 ? 1.0 - residual / total : kNaN;
}

// A number with a few significant digits: "0.8", "0.32".
std::string roundedText(double value, int digits = 3) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

// Three significant digits: "4.88 %", "10 %".
std::string percentText(double fraction) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, 100.0 * fraction, std::chars_format::general, 3).ptr;
    return std::string(text, end) + " %";
}

// What the span rule measures: the loops' volumes, or their end-systolic pressures.
struct SpanOf {
    const char* row;  // "volume span"
    const char* noun; // "volumes"
};
constexpr SpanOf kVolumes{"volume span", "volumes"};
constexpr SpanOf kPressures{"pressure span", "end-systolic pressures"};

// The loop count and span rows; false (and a note row) when the span does not define the relation.
bool spanRows(std::vector<RelationValue>& rows, const std::string& name, const Points& points,
              const std::string& unit, bool haveFit, const SpanOf& of = kVolumes) {
    rows.push_back({name, {"loops", ""}, static_cast<double>(points.size()), {}});
    if (points.size() < 2) {
        rows.push_back({name, {"not defined", ""}, kNaN, "fewer than two loops"});
        return false;
    }
    // The first smallest and the last largest, as std::minmax_element finds them.
    double low = std::numeric_limits<double>::infinity(), high = -low, mean = 0.0;
    points.each([&](double x, double) {
        if (x < low)
            low = x;
        if (!(x < high))
            high = x;
        mean += x;
    });
    mean /= static_cast<double>(points.size());
    const double span = high - low;
    rows.push_back({name, {of.row, unit}, span, {}});
    if (!(std::abs(mean) > 0.0) || span < kMinimumVolumeSpan * std::abs(mean)) {
        rows.push_back({name,
                        {"not defined", ""},
                        kNaN,
                        std::string("the loops' ") + of.noun + " span " + percentText(span / std::abs(mean)) +
                            " of their mean, less than " + percentText(kMinimumVolumeSpan)});
        return false;
    }
    if (!haveFit) {
        rows.push_back({name, {"not defined", ""}, kNaN, "the module fitted no relation"});
        return false;
    }
    return true;
}

// The r² row, and a note when it is low.
void rSquaredRows(std::vector<RelationValue>& rows, const std::string& name, double r2) {
    rows.push_back({name, {"r²", ""}, r2, {}});
    if (r2 < kLowRSquared)
        rows.push_back({name,
                        {"note", ""},
                        kNaN,
                        "r² is below " + roundedText(kLowRSquared) +
                            ": the loops' points scatter about the relation (implausible loops, noise, "
                            "or too little change of filling)"});
}

// The least-squares line y = slope x + intercept through the points, each value rounded to single
// precision first; r² = Sxy² / (Sxx Syy).
struct Line {
    double slope = kNaN;
    double intercept = kNaN;
    double r2 = kNaN;
};

Line fitLine(const Points& points) {
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    points.each([&](double px, double py) {
        const double x = static_cast<float>(px), y = static_cast<float>(py);
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    });
    const double n = static_cast<double>(points.size());
    const double mx = sx / n, my = sy / n;
    const double dxx = sxx - n * mx * mx, dxy = sxy - n * mx * my, dyy = syy - n * my * my;
    Line line;
    line.slope = dxy / dxx;
    line.intercept = my - line.slope * mx;
    line.r2 = dxy * dxy / (dxx * dyy);
    return line;
}

// One straight-line relation of the plots: y against x over the loops' finite points.
struct LineRelation {
    const char* name;
    std::span<const double> LoopColumns::*x;
    std::span<const double> LoopColumns::*y;
    const SpanOf& span;
    const char* xUnit;     // patterns of composedUnit
    NamedColumn slope;     // its unit a pattern
    NamedColumn intercept; // its unit a pattern; the x intercept when its name is "Vw"
};

const LineRelation kLines[] = {
    {"PRSW", &LoopColumns::ved, &LoopColumns::sw, kVolumes, "V", {"Mw", "P"}, {"Vw", "V"}},
    {"dP/dt max-EDV",
     &LoopColumns::ved,
     &LoopColumns::dpdtMax,
     kVolumes,
     "V",
     {"slope", "P/s/V"},
     {"intercept", "P/s"}},
    {"PVA-EDV", &LoopColumns::ved, &LoopColumns::pva, kVolumes, "V", {"slope", "P"}, {"intercept", "P*V"}},
    {"PVA-ESP", &LoopColumns::pes, &LoopColumns::pva, kPressures, "P", {"slope", "V"}, {"intercept", "P*V"}},
};

void lineRows(std::vector<RelationValue>& rows, const LineRelation& relation, const LoopColumns& points,
              const std::string& p, const std::string& v) {
    const Points usablePoints(points, points.*relation.x, points.*relation.y, false);
    if (!spanRows(rows, relation.name, usablePoints, composedUnit(relation.xUnit, p, v), true, relation.span))
        return;
    const Line line = fitLine(usablePoints);
    rows.push_back(
        {relation.name, {relation.slope.name, composedUnit(relation.slope.unit, p, v)}, line.slope, {}});
    const bool xIntercept = relation.intercept.name == "Vw";
    rows.push_back({relation.name,
                    {relation.intercept.name, composedUnit(relation.intercept.unit, p, v)},
                    xIntercept ? -line.intercept / line.slope : line.intercept,
                    {}});
    rSquaredRows(rows, relation.name, line.r2);
}

// The largest finite value of a column over the loops left in; NaN for none.
double largest(const LoopColumns& columns, std::span<const double> values) {
    double most = kNaN;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!leftOut(columns, i) && std::isfinite(values[i]) && !(values[i] <= most))
            most = values[i];
    return most;
}

} // namespace

double PvaRelations::espvr(double v) const {
    return espvrType == 1 ? es[0] + es[1] * v + es[2] * v * v : es[0] + es[1] * v;
}

double PvaRelations::edpvr(double v) const {
    return edpvrType == 1 ? ed[0] * std::exp(ed[1] * v) : ed[0] + ed[1] * v;
}

std::optional<PvaRelations> parsePvaFormula(std::u16string_view text) {
    constexpr std::u16string_view kHead = u"PVACalc(tarvik,";
    if (text.size() < kHead.size() + 1 || text.substr(0, kHead.size()) != kHead || text.back() != u')')
        return std::nullopt;
    std::string arguments(text.begin() + static_cast<std::ptrdiff_t>(kHead.size()), text.end() - 1);
    std::replace(arguments.begin(), arguments.end(), ',', ' ');
    std::istringstream in(arguments);
    in.imbue(std::locale::classic());
    double values[9];
    for (double& value : values)
        if (!(in >> value))
            return std::nullopt;
    if (in >> std::ws; !in.eof())
        return std::nullopt;
    PvaRelations r;
    r.espvrType = static_cast<int>(values[0]);
    r.edpvrType = static_cast<int>(values[1]);
    if (r.espvrType < 0 || r.espvrType > 1 || r.edpvrType < 0 || r.edpvrType > 1)
        return std::nullopt;
    r.pressure = values[2];
    r.volume = values[3];
    std::copy(values + 4, values + 7, r.es);
    std::copy(values + 7, values + 9, r.ed);
    return r;
}

std::optional<PvPoint> relationsMeet(const PvaRelations& relations, double vStart) {
    constexpr int kSteps = 3000;
    const double reach = 3.0 * std::abs(vStart);
    if (!(reach > 0.0) || !std::isfinite(reach))
        return std::nullopt;
    const auto gap = [&](double v) { return relations.espvr(v) - relations.edpvr(v); };
    const double step = reach / kSteps;
    double upper = vStart, upperGap = gap(upper);
    for (int i = 1; i <= kSteps; ++i) {
        double lower = vStart - i * step, lowerGap = gap(lower);
        if (upperGap > 0.0 && lowerGap <= 0.0) {
            // Bisection keeps the ESPVR under the EDPVR at lower and above it at upper.
            for (int k = 0; k < 200 && upper - lower > 1e-12 * std::max(std::abs(upper), std::abs(lower));
                 ++k) {
                const double middle = 0.5 * (lower + upper);
                (gap(middle) > 0.0 ? upper : lower) = middle;
            }
            const double volume = 0.5 * (lower + upper);
            return PvPoint{volume, relations.espvr(volume)};
        }
        upper = lower;
        upperGap = lowerGap;
    }
    return std::nullopt;
}

namespace {

// The rows of the ESPVR, the EDPVR and where they meet.
void fittedRelationRows(std::vector<RelationValue>& rows, const std::optional<PvaRelations>& relations,
                        const LoopColumns& points, const std::string& p, const std::string& v) {
    const Points es(points, points.ves, points.pes, false);
    const bool espvr = spanRows(rows, "ESPVR", es, v, relations.has_value());
    if (espvr) {
        const PvaRelations& r = *relations;
        if (r.espvrType == 0) {
            rows.push_back({"ESPVR", {"Ees", composedUnit("P/V", p, v)}, r.es[1], {}});
            rows.push_back({"ESPVR", {"V0", v}, -r.es[0] / r.es[1], {}});
        } else {
            rows.push_back({"ESPVR", {"a0", p}, r.es[0], {}});
            rows.push_back({"ESPVR", {"a1", composedUnit("P/V", p, v)}, r.es[1], {}});
            rows.push_back({"ESPVR", {"a2", composedUnit("P/V^2", p, v)}, r.es[2], {}});
        }
        rSquaredRows(rows, "ESPVR", rSquared(es, [&](double x) { return r.espvr(x); }));
    }
    const bool exponential = !relations || relations->edpvrType == 1;
    const Points ed(points, points.ved, points.ped, exponential);
    const bool edpvr = spanRows(rows, "EDPVR", ed, v, relations.has_value());
    if (edpvr) {
        const PvaRelations& r = *relations;
        if (exponential) {
            rows.push_back({"EDPVR", {"A", p}, r.ed[0], {}});
            rows.push_back({"EDPVR", {"k", composedUnit("1/V", p, v)}, r.ed[1], {}});
        } else {
            rows.push_back({"EDPVR", {"b0", p}, r.ed[0], {}});
            rows.push_back({"EDPVR", {"b1", composedUnit("P/V", p, v)}, r.ed[1], {}});
        }
        rSquaredRows(rows, "EDPVR", rSquared(ed, [&](double x) { return r.edpvr(x); }));
    }
    if (espvr && edpvr) {
        if (const auto meet = relationsMeet(*relations, largest(points, points.ved))) {
            rows.push_back({"intersect", {"Pressure at intersect", p}, meet->pressure, {}});
            rows.push_back({"intersect", {"Volume at intersect", v}, meet->volume, {}});
        } else {
            rows.push_back({"intersect",
                            {"not defined", ""},
                            kNaN,
                            "the ESPVR does not rise above the EDPVR below the loops' volumes"});
        }
    }
}

} // namespace

std::vector<RelationValue> relationReport(const std::optional<PvaRelations>& relations,
                                          const LoopPoints& points, const std::string& p,
                                          const std::string& v) {
    return relationReport(
        relations,
        LoopColumns{
            points.ves, points.pes, points.ved, points.ped, points.sw, points.dpdtMax, points.pva, {}},
        p, v);
}

std::vector<RelationValue> relationReport(const std::optional<PvaRelations>& relations,
                                          const LoopColumns& points, const std::string& p,
                                          const std::string& v) {
    // The relations are independent: over many loops they are fitted at once, each into rows of
    // its own, and the rows joined in order.
    std::vector<RelationValue> parts[1 + std::size(kLines)];
    const auto part = [&](std::size_t i) {
        if (i == 0)
            fittedRelationRows(parts[0], relations, points, p, v);
        else
            lineRows(parts[i], kLines[i - 1], points, p, v);
    };
    constexpr std::size_t kManyLoops = 2048;
    Workers* const workers = points.ved.size() >= kManyLoops ? sharedWorkers() : nullptr;
    if (workers != nullptr)
        workers->Run(std::size(parts), part);
    else
        for (std::size_t i = 0; i < std::size(parts); ++i)
            part(i);
    std::vector<RelationValue> rows;
    for (std::vector<RelationValue>& rowsOfOne : parts)
        rows.insert(rows.end(), std::make_move_iterator(rowsOfOne.begin()),
                    std::make_move_iterator(rowsOfOne.end()));
    return rows;
}

std::vector<std::string> poorFits(const std::vector<RelationValue>& rows) {
    std::vector<std::string> poor;
    for (const RelationValue& row : rows)
        if (row.parameter.name == "r²" && row.value < kLowRSquared)
            poor.push_back(row.relation + " (r² " + roundedText(row.value, 2) + ")");
    return poor;
}

} // namespace Vantrel
