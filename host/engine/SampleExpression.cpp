/*
 * Evaluates a formula tree over the ticks of one record. The constructor checks the tree once, and
 * the folding, reach and evaluation code then indexes operands and channels without checking
 * again. Evaluation recurses from the root with a first tick and an output span: leaves fill the
 * span, a shift changes only the first tick, and operators combine results in place. Binary
 * operators borrow buffers from a scratch that the caller may keep between blocks. Arithmetic is
 * done in double, and read() narrows to float at the end.
 */
#include "host/engine/SampleExpression.h"

#include "host/engine/FormulaError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace Vantrel {
namespace {

using Kind = FormulaNode::Kind;
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();
// A quarter of the integer range, so that two values of this size can be added or subtracted
// without overflow.
constexpr std::int64_t unbounded = std::numeric_limits<std::int64_t>::max() / 4;

// A shift is not constant even when its operand is, so constantOf never has to fold one. The
// default case covers negation and the binary operators, which are constant when their operands
// are.
bool isConstantNode(const FormulaNode& node) {
    switch (node.kind) {
    case Kind::Number:
        return true;
    case Kind::Channel:
        return false;
    case Kind::Name:
        return node.name == "pi";
    case Kind::Call:
        return node.name == "sin" && isConstantNode(node.operands[0]);
    default:
        return std::all_of(node.operands.begin(), node.operands.end(), isConstantNode);
    }
}

// Only for nodes that isConstantNode accepts: here any name folds to pi, any call to a sine, and
// any remaining kind to a division. Dividing by zero gives an infinity or NaN rather than an
// error.
double constantOf(const FormulaNode& node) {
    switch (node.kind) {
    case Kind::Number:
        return node.number;
    case Kind::Name:
        return std::numbers::pi;
    case Kind::Call:
        return std::sin(constantOf(node.operands[0]));
    case Kind::Negate:
        return -constantOf(node.operands[0]);
    case Kind::Add:
        return constantOf(node.operands[0]) + constantOf(node.operands[1]);
    case Kind::Subtract:
        return constantOf(node.operands[0]) - constantOf(node.operands[1]);
    case Kind::Multiply:
        return constantOf(node.operands[0]) * constantOf(node.operands[1]);
    default:
        return constantOf(node.operands[0]) / constantOf(node.operands[1]);
    }
}

void checkCall(const FormulaNode& node) {
    if (node.name == "sin") {
        if (node.operands.size() != 1)
            throw FormulaError(node.position, "sin takes one argument");
    } else if (node.name == "shift") {
        if (node.operands.size() != 2)
            throw FormulaError(node.position, "shift takes a signal and a time in seconds");
        // The order matters: constantOf may fold only what isConstantNode has accepted. The finite
        // test then rejects times such as 1/0, which are constant but have no tick count to
        // convert to.
        if (!isConstantNode(node.operands[1]) || !std::isfinite(constantOf(node.operands[1])))
            throw FormulaError(node.operands[1].position, "the time of shift must be a finite number");
    } else {
        throw FormulaError(node.position, "'" + node.name + "' gives events, not a sample per tick");
    }
}

void check(const FormulaNode& node, std::size_t channelCount) {
    // The cast turns a negative index into a huge one, so this one comparison rejects both ends.
    // Indices start at 0 but messages count from 1: index 2 with two channels is reported as
    // channel 3.
    if (node.kind == Kind::Channel && static_cast<std::size_t>(node.channel) >= channelCount)
        throw FormulaError(node.position, "there is no channel " + std::to_string(node.channel + 1));
    if (node.kind == Kind::Name && node.name != "t" && node.name != "pi")
        throw FormulaError(node.position, "unknown name '" + node.name + "'");
    for (const FormulaNode& operand : node.operands) // first: a call's check may fold its operands
        check(operand, channelCount);
    if (node.kind == Kind::Call)
        checkCall(node);
}

/// Ticks by which shift(x, seconds) moves x in a record.
std::int64_t shiftTicks(const FormulaNode& call, double tickPeriod) {
    // Rounds to the nearest tick, halves away from zero: with a period of 0.02 s, 0.1 s gives 5
    // ticks, 0.01 s gives 1 and -0.01 s gives -1.
    double ticks = std::round(constantOf(call.operands[1]) / tickPeriod);
    // Clamped while still a double, because converting a double outside the integer's range is
    // undefined.
    ticks = std::clamp(ticks, -static_cast<double>(unbounded), static_cast<double>(unbounded));
    return static_cast<std::int64_t>(ticks);
}

/// a + b held within ±unbounded, so that nested shifts cannot overflow.
std::int64_t offsetTicks(std::int64_t a, std::int64_t b) {
    return std::clamp(a + b, -unbounded, unbounded); // |a|, |b| <= unbounded: the sum fits
}

/// Ticks from the record start known now, or unbounded.
std::int64_t reachOf(const FormulaNode& node, const Record& record) {
    // With 1000 ticks of 0.01 s recorded, ch1 reaches 1000, shift(ch1, 0.1) 1010 and shift(ch1,
    // -0.1) 990; the sum of all three reaches the least, 990. A long lead can make the result
    // negative, which reach() clamps to 0.
    switch (node.kind) {
    case Kind::Number:
    case Kind::Name:
        return unbounded;
    case Kind::Channel:
        return record.tickCount();
    case Kind::Call:
        if (node.name == "shift") {
            std::int64_t inner = reachOf(node.operands[0], record);
            // An operand that reads no channel stays unbounded; adding a negative shift would turn
            // it into a limit that no sample sets.
            return inner == unbounded ? unbounded : offsetTicks(inner, shiftTicks(node, record.tickPeriod()));
        }
        return reachOf(node.operands[0], record);
    default: {
        std::int64_t reach = unbounded;
        for (const FormulaNode& operand : node.operands)
            reach = std::min(reach, reachOf(operand, record));
        return reach;
    }
    }
}

/// Samples of ticks first .. first + out.size() - 1 of a channel; NaN outside its samples.
template <class T> void copyChannel(std::span<const float> samples, std::int64_t first, std::span<T> out) {
    const auto size = static_cast<std::int64_t>(samples.size());
    const auto count = static_cast<std::int64_t>(out.size());
    const std::int64_t begin = std::clamp<std::int64_t>(-first, 0, count); // first index inside
    // Bounded below by begin, so the two fills cover the whole output when nothing overlaps. With
    // 100 samples and 8 outputs, first = -3 gives [3, 8), first = 96 gives [0, 4), and first = 200
    // gives [0, 0), all NaN.
    const std::int64_t end = std::clamp<std::int64_t>(size - first, begin, count);
    std::fill(out.begin(), out.begin() + begin, static_cast<T>(noValue));
    if (begin < end) // else first may lie far outside the samples: no iterator into them is formed
        std::copy(samples.begin() + (first + begin), samples.begin() + (first + end), out.begin() + begin);
    std::fill(out.begin() + end, out.end(), static_cast<T>(noValue));
}

/// Out-of-range values become infinities, as the platform's conversion gives them.
float toFloat(double v) {
    // NaN fails both comparisons and reaches the cast, which keeps it NaN.
    if (v > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// One walk over the tree for one block. Scratch buffers below depth hold operands that outer
// operators still need; those from depth on are free to overwrite.
struct Evaluation {
    const Record& record;
    SampleExpression::Scratch& scratch;
    std::size_t depth = 0; // buffers of the scratch in use by the operators being evaluated

    // Writes every element of out. Shifts can make first negative or put it past the record's end;
    // channels then give NaN, while "t" simply continues: shift(t, 1) is -1 at tick 0.
    void run(const FormulaNode& node, std::int64_t first, std::span<double> out) {
        switch (node.kind) {
        case Kind::Number:
        case Kind::Name:
            if (node.name == "t") {
                for (std::size_t i = 0; i < out.size(); ++i)
                    out[i] = static_cast<double>(first + static_cast<std::int64_t>(i)) * record.tickPeriod();
            } else {
                std::fill(out.begin(), out.end(), constantOf(node));
            }
            return;
        case Kind::Channel:
            readChannel(node, first, out);
            return;
        case Kind::Call:
            // Tick k of the result is tick k - shift of the operand, so only the start moves and
            // no buffer is needed. A lag of 5 ticks evaluated from tick 0 runs the operand from
            // -5.
            if (node.name == "shift")
                run(node.operands[0], offsetTicks(first, -shiftTicks(node, record.tickPeriod())), out);
            else
                runUnary(node, first, out, [](double x) { return std::sin(x); });
            return;
        case Kind::Negate:
            runUnary(node, first, out, [](double x) { return -x; });
            return;
        default:
            runBinary(node, first, out);
            return;
        }
    }

    void readChannel(const FormulaNode& node, std::int64_t first, std::span<double> out) const {
        copyChannel(record.samples(static_cast<std::size_t>(node.channel)), first, out);
        // The conversion is skipped when it would change nothing. NaN stays NaN through it, even
        // with a gain of 0.
        if (node.gain != 1.0 || node.offset != 0.0)
            for (double& value : out)
                value = node.gain * value + node.offset;
    }

    template <class F>
    void runUnary(const FormulaNode& node, std::int64_t first, std::span<double> out, F f) {
        run(node.operands[0], first, out);
        std::transform(out.begin(), out.end(), out.begin(), f);
    }

    // The left operand is finished in out before a buffer is claimed, so it can use the same
    // buffer for its own operators. (a + b) + c therefore needs one buffer, a + (b + c) two.
    void runBinary(const FormulaNode& node, std::int64_t first, std::span<double> out) {
        run(node.operands[0], first, out);
        if (scratch.size() <= depth)
            scratch.resize(depth + 1);
        std::vector<double>& buffer = scratch[depth];
        buffer.resize(out.size());
        // The right operand may grow the scratch and move its vectors, which leaves the reference
        // above dangling; from here on only the span is used.
        const std::span<double> right(buffer);
        // Raised only around the right operand, so that operators inside it take later buffers and
        // leave this one alone.
        ++depth;
        run(node.operands[1], first, right);
        --depth;
        for (std::size_t i = 0; i < out.size(); ++i) {
            switch (node.kind) {
            case Kind::Add:
                out[i] += right[i];
                break;
            case Kind::Subtract:
                out[i] -= right[i];
                break;
            case Kind::Multiply:
                out[i] *= right[i];
                break;
            default:
                out[i] /= right[i];
                break;
            }
        }
    }
};

} // namespace

SampleExpression::SampleExpression(FormulaNode node, std::size_t channelCount) : mNode(std::move(node)) {
    // Runs on the stored tree; if it throws, no object exists, so the other methods can rely on a
    // checked tree.
    check(mNode, channelCount);
}

bool SampleExpression::isConstant() const {
    return isConstantNode(mNode);
}

double SampleExpression::constant() const {
    return constantOf(mNode);
}

// Only the last record can still grow, and only while sampling: of three records, 0 and 1 are
// complete and 2 is not.
bool SampleExpression::recordComplete(const Recording& recording, std::int32_t record) {
    return !recording.sampling() || record != recording.recordCount() - 1;
}

Tick SampleExpression::reach(const Recording& recording, std::int32_t record) const {
    const Record& data = recording.record(record);
    // In a complete record, ticks whose source lies past the end are NaN for good, so they count
    // as known and the operands need not be examined.
    if (recordComplete(recording, record))
        return data.tickCount();
    // The upper limit brings unbounded formulas and lagging shifts, whose reach can exceed the
    // record, back to its tick count.
    std::int64_t reach = std::clamp<std::int64_t>(reachOf(mNode, data), 0, data.tickCount());
    return static_cast<Tick>(reach);
}

void SampleExpression::evaluate(const Recording& recording, std::int32_t record, Tick first,
                                std::span<double> out) const {
    Scratch scratch;
    evaluate(recording, record, first, out, scratch);
}

void SampleExpression::evaluate(const Recording& recording, std::int32_t record, Tick first,
                                std::span<double> out, Scratch& scratch) const {
    Evaluation{recording.record(record), scratch}.run(mNode, first, out);
}

// The span views the record's samples and is indexed from tick 0, unlike the blocks the other
// readers fill from first.
std::optional<std::span<const float>> SampleExpression::channelSamples(const Recording& recording,
                                                                       std::int32_t record) const {
    if (mNode.kind != Kind::Channel || mNode.gain != 1.0 || mNode.offset != 0.0)
        return std::nullopt;
    return recording.record(record).samples(static_cast<std::size_t>(mNode.channel));
}

void SampleExpression::read(const Recording& recording, std::int32_t record, Tick first, std::span<float> out,
                            Scratch& scratch) const {
    const Record& data = recording.record(record);
    // Copies float to float, leaving the scratch untouched; ticks outside the samples still become
    // NaN.
    if (mNode.kind == Kind::Channel && mNode.gain == 1.0 && mNode.offset == 0.0) {
        copyChannel(data.samples(static_cast<std::size_t>(mNode.channel)), first, out);
        return;
    }
    // Buffer 0 holds the result in double until it is narrowed. Nothing in the scratch carries
    // over between calls but its capacity, so evaluate() may use the same scratch with buffer 0 as
    // an operand.
    if (scratch.empty())
        scratch.resize(1);
    scratch.front().resize(out.size());
    // A span: the operators may grow the scratch, which moves its vectors but not their elements.
    const std::span<double> values(scratch.front());
    // Starting at depth 1 keeps the operators from overwriting buffer 0, which they are writing
    // the result into.
    Evaluation evaluation{data, scratch, 1};
    evaluation.run(mNode, first, values);
    std::transform(values.begin(), values.end(), out.begin(), toFloat);
}

} // namespace Vantrel
