/*
 * Turns a formula text into a Calculation in a fixed order: parse, put channel formulas in place
 * of their names, set the channel lines, bind, write the key. All steps work on one node tree.
 * Kept events are filed under node addresses, so the tree must not be copied or moved between
 * expansion and binding. Lines are set after expansion so that channels inside inserted formulas
 * get them too.
 */
#include "host/engine/CalcEngine.h"

#include "host/engine/FormulaBinder.h"
#include "host/engine/FormulaError.h"
#include "host/engine/FormulaParser.h"

#include <charconv>

namespace Vantrel {

CalcEngine::CalcEngine(const Recording& recording, ComPtr<ICalcService> classes, ComPtr<IUnknown> host,
                       ChannelLines lines)
    : mRecording(recording), mClasses(std::move(classes)), mHost(std::move(host)), mLines(std::move(lines)) {}

namespace {

// How deep channels may be defined through other channels.
constexpr int kMaxChannelNesting = 8;

// Replaces names in place. depth counts formulas nested in one another, not names side by side:
// names at depths 0 to 7 are replaced and one at depth 8 is refused, which also ends a cycle.
void expandChannels(FormulaNode& node, const CalcEngine::ChannelFormulas& channels, int depth,
                    FormulaBinder::KeptByNode& kept) {
    if (node.kind == FormulaNode::Kind::Name) {
        if (std::optional<CalcEngine::NamedChannel> channel = channels(node.name)) {
            if (depth >= kMaxChannelNesting)
                throw FormulaError(node.position,
                                   "the channel '" + node.name + "' is defined through itself");
            const std::size_t position = node.position;
            node = FormulaParser::parse(channel->formula);
            expandChannels(node, channels, depth + 1, kept);
            // The parse left a position within the channel's formula; the node goes back to where
            // the name stands in the outer text.
            node.position = position;
            // When the formula is just another channel's name, both share this node: the inner one
            // files its events first and the outer one's, if any, replace them.
            if (channel->events)
                kept[&node] = std::move(channel->events);
            return;
        }
    }
    for (FormulaNode& operand : node.operands)
        expandChannels(operand, channels, depth, kept);
}

void setLines(FormulaNode& node, const CalcEngine::ChannelLines& lines) {
    if (node.kind == FormulaNode::Kind::Channel && node.channel >= 0) {
        const CalcEngine::ChannelLine line = lines(node.channel, node.baseUnits);
        node.gain = line.gain;
        node.offset = line.offset;
    }
    for (FormulaNode& operand : node.operands)
        setLines(operand, lines);
}

// Hex digits keep the exact double, 0.5 as 1p-1; the longest finite form, such as
// -1.fffffffffffffp-1022, has 22 characters and fits the buffer.
void writeNumber(double value, std::string& key) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::hex);
    key.append(text, written.ptr);
}

// The node written out whole: every number exactly, every name in lower case.
void writeKey(const FormulaNode& node, std::string& key) {
    key += std::to_string(static_cast<int>(node.kind));
    switch (node.kind) {
    case FormulaNode::Kind::Number:
        writeNumber(node.number, key);
        break;
    case FormulaNode::Kind::Channel:
        key += std::to_string(node.channel) + (node.baseUnits ? "b" : "");
        // A line of gain 1 and offset 0 adds nothing to the key; channel 2 with gain 0.5 and
        // offset 0 gives 2*1p-1+0p+0.
        if (node.gain != 1.0 || node.offset != 0.0) {
            key += '*';
            writeNumber(node.gain, key);
            key += '+';
            writeNumber(node.offset, key);
        }
        break;
    default:
        key += node.name;
        break;
    }
    key += '(';
    for (const FormulaNode& operand : node.operands) {
        writeKey(operand, key);
        key += ',';
    }
    key += ')';
}

} // namespace

Calculation CalcEngine::compile(std::u16string_view text) const {
    return compile(text, ChannelFormulas());
}

Calculation CalcEngine::compile(std::u16string_view text, const ChannelFormulas& channels) const {
    FormulaNode node = FormulaParser::parse(text);
    FormulaBinder::KeptByNode kept; // the expanded nodes stay in place until bound
    if (channels)
        expandChannels(node, channels, 0, kept);
    if (mLines)
        setLines(node, mLines);
    FormulaBinder binder(mRecording.channelCount(), mClasses.Get(), mHost.Get(), &kept);
    auto root = std::make_shared<CalcTerm>(binder.bind(node, FormulaBinder::Want::Either));
    std::string key;
    writeKey(node, key);
    return Calculation(mRecording, std::move(root), mHost, std::move(key));
}

Calculation CalcEngine::compile(std::string_view text) const {
    return compile(std::u16string(text.begin(), text.end()));
}

HRESULT CalcEngine::tryCompile(std::u16string_view text, std::unique_ptr<Calculation>& out,
                               std::string& error, const ChannelFormulas& channels) const {
    try {
        out = std::make_unique<Calculation>(compile(text, channels));
        error.clear();
        return S_OK;
    } catch (const FormulaError& e) {
        // Other exceptions pass through to the caller. A calculation left in out by an earlier
        // call is dropped here.
        out.reset();
        error = e.what();
        return E_INVALIDARG;
    }
}

} // namespace Vantrel
