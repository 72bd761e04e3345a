#pragma once

#include "host/document/ChannelCalculations.h"
#include "host/document/KeptCalculation.h"
#include "platform/vantrel/VirtualChannelRef.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct HWND__;

namespace Vantrel {

/// The recording's computed channels: channels whose values a module's channel calculation gives (one
/// loop parameter per loop, say), shown after the recorded channels. The user adds one through a
/// calculation class's settings dialog, edits its settings the same way and removes it; each takes
/// a channel number from the document's data (after the recorded channels, none a virtual channel
/// has or had), and the module hears of each added and each removed
/// (channels changed; once for all the channels a restore made). Their values are taken again from the
/// calculation when the analysis they read changes (refresh), and the recording's settings keep each as its
/// class id and the settings its calculation saves.
class ComputedChannels {
public:
    struct Channel {
        ComPtr<DerivedChannel> derived;
        std::u16string title;
        std::u16string unit;                    // the calculation's, or the one kept with the settings
        std::vector<std::vector<float>> values; // each record's values, one a tick
        /// Whether the user set the display range by hand in the calculation's dialog; otherwise the
        /// range follows the values.
        bool rangeSetByHand = false;
        /// The range the channel is shown in (bottom, top): the hand-set one, or the values' own
        /// (none while no value is finite).
        std::optional<std::pair<double, double>> range() const;
    };
    /// Tells the module that channels came (flags 0) or went (kRemoved).
    using Notice = std::function<void(DWORD flags, const std::vector<VirtualChannelRef>& channels)>;
    static constexpr DWORD kRemoved = 0x80000000;

    /// data, classes and ids must outlive the object; hostDocument is what the calculations are made for.
    ComputedChannels(VirtualChannelDocument& data, const ClassRegistry& classes, const MessageIdService& ids,
                     IUnknown* hostDocument, Notice notice);
    ~ComputedChannels();
    ComputedChannels(const ComputedChannels&) = delete;
    ComputedChannels& operator=(const ComputedChannels&) = delete;

    std::size_t size() const { return mChannels.size(); }
    const Channel& at(std::size_t index) const { return mChannels.at(index); }
    /// The calculation classes a channel can be made with, each with its name.
    std::vector<std::pair<ICalculationClass*, std::u16string>> classes() const;

    /// Runs the class's settings dialog over owner for a new channel; OK adds it. A calculation that
    /// scales its channel to the data asks the engine for their range from its dialog; one that did
    /// not ask was given its range by hand. Its index; none when
    /// the user cancelled or the calculation could not be made (error says why).
    std::optional<std::size_t> add(ICalculationClass& calculationClass, HWND__* owner, std::string& error);
    /// Runs the channel's settings dialog; OK applies the settings. Whether the channel changed.
    bool edit(std::size_t index, HWND__* owner);
    /// Which class made the channel; null when it is not registered.
    ICalculationClass* classOf(std::size_t index) const;
    void remove(std::size_t index);
    /// The analysis changed: each channel's formula is compiled again and its values taken anew.
    void refresh();
    /// The calculation of the class computing the channel numbered so, with one reference: S_FALSE
    /// and null when the channel is a recorded or virtual one, or computed by another class, or was removed;
    /// E_INVALIDARG past the last channel, computed or virtual, given a number.
    HRESULT calculationOf(LONG number, DWORD classId, IUnknown** calculation) const;

    /// What the recording's settings keep of the channels, in order, each class named by its space and
    /// number.
    std::vector<KeptCalculation> kept() const;
    /// Makes the kept channels again after the ones there are, each with its settings (its values
    /// taken once), and tells the module of them all at once; how many could not be made (their
    /// class is not registered (KeptCalculationClass), or their settings are refused).
    int restore(const std::vector<KeptCalculation>& kept);
    /// Whether channels were added, edited or removed since the last markKept() or restore().
    bool changed() const { return mChanged; }
    /// What kept() gave is kept (written to a file): the channels are unchanged from now on.
    void markKept() { mChanged = false; }
    /// Lets go of every calculation (before the module that made them goes); the module is not told.
    void clear();

private:
    // Runs the class's settings dialog for the channel numbered so: S_OK with the settings and
    // whether their range was set by hand, or what the dialog answered (S_FALSE: cancelled).
    HRESULT ask(ICalculationClass& calculationClass, HWND__* owner, LONG number, IPersistObject* current,
                ComPtr<IPersistObject>& settings, bool& rangeSetByHand) const;
    // Makes a channel of the class with the settings (forced): the channel, or none with the failure.
    HRESULT make(ICalculationClass& calculationClass, IPersistObject* settings, Channel& channel);
    void take(Channel& channel) const;
    // The channel numbered so; null when none is. Their numbers grow with their index.
    Channel* numbered(LONG number);
    const Channel* numbered(LONG number) const;
    // The calculation of the channel numbered so gave it new values: they are taken (and its unit).
    void resultGiven(LONG number);
    // A title no channel has: the class's name, numbered from 2 when a channel has it.
    std::u16string titleFor(ICalculationClass& calculationClass);
    // Adds the channel made.
    void keep(Channel&& channel);

    VirtualChannelDocument& mData;
    const ClassRegistry& mClasses;
    const MessageIdService& mIds;
    IUnknown* mHostDocument;
    Notice mNotice;
    std::vector<Channel> mChannels;
    std::unordered_set<std::u16string> mTitles;            // the channels' titles
    std::unordered_map<std::u16string, int> mTitleNumbers; // by class name: the number last given
    bool mChanged = false;
};

} // namespace Vantrel
