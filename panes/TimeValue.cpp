/*
 * Keeps a time as sign, hours, minutes and seconds and writes it as elapsed time, clock time or a
 * single number. SetTime picks the text flags for the display mode and applies the base or
 * reference time; SetSeconds then splits the result. A value just below a full minute is moved up
 * to it, with the difference kept in mCarry so that TotalSeconds and AddSeconds stay exact. With
 * kPlainSeconds set, mSeconds alone holds the signed value and the other parts stay unused.
 */
#include "panes/TimeValue.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "core/LocaleInfo.h"
#include "core/basic_ostrstream.h"

namespace StrevDraw {

namespace {

std::wstring Wide(const WCHAR* text) {
    std::wstring result;
    for (; text && *text; ++text)
        result.push_back(static_cast<wchar_t>(*text));
    return result;
}

} // namespace

const TimeTextSettings& TimeTextSettings::Current() {
    // Filled on the first call and kept, so regional settings changed later do not show up here.
    static const TimeTextSettings settings = [] {
        const LocaleInfo& info = LocaleInfo::Instance();
        TimeTextSettings s;
        s.timeSeparator = Wide(info.TimeSeparator());
        s.is24Hour = info.Is24Hour();
        s.am = Wide(info.AMDesignator());
        s.pm = Wide(info.PMDesignator());
        return s;
    }();
    return settings;
}

double RecordTimeDifference(const RecordTime& a, const RecordTime& b) {
    // If either correction is missing, both are left out, so a corrected time is not compared with
    // an uncorrected one.
    if (std::isfinite(a.mCorrection) && std::isfinite(b.mCorrection))
        return (a.mLocal + a.mCorrection) - (b.mLocal + b.mCorrection);
    return a.mLocal - b.mLocal;
}

const TimeTextSettings& TimeValue::Settings() const {
    return mSettings ? *mSettings : TimeTextSettings::Current();
}

void TimeValue::SetTime(std::uint32_t displayFlags, const RecordTime& base, bool relative, double seconds,
                        const RecordTime& reference) {
    // Stored before anything else, because SetSeconds looks at these flags to tell whether the
    // value is plain.
    mDisplayFlags = displayFlags;
    switch (displayFlags & 0xFF) {
    case kSinceReference:
        mTextFlags = kTextElapsed;
        if (!relative)
            seconds += RecordTimeDifference(base, reference);
        break;
    case kWithinBlock:
        mTextFlags = kTextElapsed;
        break;
    case kTimeOfDay:
        mTextFlags = 0;
        if (!Settings().is24Hour && !(displayFlags & kUniversalTime))
            mTextFlags |= kTextTwelveHour;
        if (!relative) {
            // A base of 50400 s local time and 30 s into the record give 50430 s, written as
            // 14:00:30.
            if (!(displayFlags & kUniversalTime))
                seconds += base.mLocal;
            else
                seconds += std::isfinite(base.mCorrection) ? base.mLocal + base.mCorrection : base.mLocal;
        }
        break;
    default:
        // An unknown mode keeps the previous time and text flags, though the display flags are
        // already replaced.
        return;
    }
    SetSeconds(seconds);
}

// Expects a magnitude that is not negative: 3725.5 gives 1 hour, 2 minutes and 5.5 seconds.
void TimeValue::Split(double magnitude) {
    mSeconds = std::fmod(magnitude, 60.0);
    mMinutes = static_cast<int>(std::floor(std::fmod(magnitude / 60.0, 60.0)));
    mHours = static_cast<int>(std::floor(magnitude / 3600.0));
}

// Seconds within the margin below a full minute are shown as that minute; the
// part removed is kept as the carry so that the total stays exact.
void TimeValue::RoundNearMinute() {
    // At six digits 59.9999998 would print as 60.000000. Its distance of 2e-7 is below the margin
    // of 0.51e-6, so the minute goes up and 2e-7 becomes the carry.
    if (60.0 - mSeconds < mMargin) {
        mCarry = mNegative ? -(60.0 - mSeconds) : 60.0 - mSeconds;
        mSeconds = 0.0;
        if (++mMinutes == 60) {
            mMinutes = 0;
            ++mHours;
        }
    }
}

void TimeValue::SetSeconds(double x) {
    mCarry = 0.0;
    if (IsPlain()) {
        mSeconds = x;
        mNegative = false;
        mMinutes = mHours = 0;
        return;
    }
    mNegative = x < 0;
    Split(std::fabs(x));
    RoundNearMinute();
}

double TimeValue::TotalSeconds(std::uint32_t textFlags) const {
    if (IsPlain())
        return mSeconds;
    const int h = (textFlags & kTextHoursMod24) ? mHours % 24 : mHours;
    const double magnitude = (static_cast<double>(h) * 60.0 + mMinutes) * 60.0 + mSeconds;
    // The carry is signed like the time: a negative time rounded up in magnitude gives back a
    // negative carry.
    return (mNegative ? -magnitude : magnitude) - mCarry;
}

void TimeValue::SetDigits() {
    const int old = mDigits;
    mDigits = 6;
    mMargin = 0.51e-6;
    // Splits again with the new margin. Under the initial margin of 0.51 a value of 59.6 was held
    // as one minute with a carry of 0.4; now it returns to 59.6 seconds.
    if (old != mDigits)
        SetSeconds(TotalSeconds(mTextFlags));
}

void TimeValue::AddSeconds(double delta) {
    if (IsPlain()) {
        mSeconds += delta;
        return;
    }
    // Takes the rounding back first, so repeated additions do not gather its error. The seconds
    // may go below zero here; the floor below then borrows a minute.
    mSeconds -= std::fabs(mCarry);
    mCarry = 0.0;
    mSeconds += mNegative ? -delta : delta;
    const double wholeMinutes = std::floor(mSeconds / 60.0);
    mSeconds -= wholeMinutes * 60.0;
    const double minutes = mMinutes + wholeMinutes;
    const double wholeHours = std::floor(minutes / 60.0);
    mMinutes = static_cast<int>(minutes - wholeHours * 60.0);
    mHours += static_cast<int>(wholeHours);
    // Adding -45 to 30 s leaves -1 hour, 59 minutes and 45 seconds, which makes a magnitude of 15;
    // with the sign flipped the value is -15 s.
    if (mHours < 0) { // crossed zero
        const double magnitude = -((static_cast<double>(mHours) * 60.0 + mMinutes) * 60.0 + mSeconds);
        mNegative = !mNegative;
        Split(magnitude);
    }
    RoundNearMinute();
}

namespace {

std::wstring Fixed(const std::locale& locale, double value, int digits) {
    std::wostringstream text;
    text.imbue(locale);
    text << std::fixed << std::setprecision(digits) << value;
    return text.str();
}

// A value that shows as zero at digits decimals, without a sign: a label a rounding error put just
// below zero reads "0", not "-0".
double Unsigned0(double value, int digits) {
    return std::fabs(value) < 0.5 * std::pow(10.0, -digits) ? 0.0 : value;
}

// Trailing zeros of the fraction go, never the digit right after the point; then a
// remaining ".0" goes unless keepPointZero.
void TrimZeros(std::wstring& text, wchar_t point, bool keepPointZero) {
    // Without a decimal point nothing is cut, so "100" keeps its zeros. "5.500000" becomes "5.5",
    // and "5.000000" becomes "5.0" or "5".
    const auto at = text.find(point);
    if (at == std::wstring::npos)
        return;
    std::size_t end = text.size();
    while (end > at + 2 && text[end - 1] == L'0')
        --end;
    text.resize(end);
    if (!keepPointZero && end == at + 2 && text[at + 1] == L'0')
        text.resize(at);
}

} // namespace

void TimeValue::WriteText(std::wostream& out, std::uint32_t flags) const {
    const std::locale locale = out.getloc();
    const wchar_t point = std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point();
    if (IsPlain()) {
        std::wstring text = Fixed(locale, mSeconds, mDigits);
        if (!(flags & kTextKeepZeros))
            TrimZeros(text, point, true);
        out << text;
        return;
    }
    out.unsetf(std::ios_base::floatfield);
    // Elapsed hours run past 24 and have no a.m. or p.m., so those flags are dropped; a time of
    // day wraps at 24 hours.
    if (flags & kTextElapsed)
        flags &= ~(kTextHoursMod24 | kTextTwelveHour);
    else
        flags |= kTextHoursMod24;
    const TimeTextSettings& settings = Settings();
    const bool milliseconds = (mDisplayFlags & kMilliseconds) && Mode() != kTimeOfDay;
    const bool clock = !milliseconds && !(mDisplayFlags & kTotalSeconds);

    std::wstring number;
    bool padSeconds = false;
    if (milliseconds) {
        number = Fixed(locale, Unsigned0(TotalSeconds(flags) * 1000.0, mDigits), mDigits);
    } else if (!clock) {
        number = Fixed(locale, Unsigned0(TotalSeconds(flags), mDigits), mDigits);
    } else {
        const bool hasSeconds = mSeconds > 1e-6;
        // A negative value that AddSeconds brought back to exactly zero still has mNegative set,
        // so the sign is written only if some part is not zero.
        if (mNegative && (hasSeconds || mMinutes != 0 || mHours != 0))
            out << L'-';
        int h = (flags & kTextHoursMod24) ? mHours % 24 : mHours;
        if (flags & kTextTwelveHour) {
            // Hour 0 is written as 12 and hour 13 as 1. The designator further down uses mHours
            // itself, so midnight gets am and noon gets pm.
            if (h > 12)
                h -= 12;
            else if (h == 0)
                h = 12;
        }
        if ((flags & kTextAlwaysHM) || !(flags & kTextElapsed)) {
            out << h << settings.timeSeparator << std::setw(2) << std::setfill(L'0') << mMinutes
                << std::setfill(L' ') << settings.timeSeparator;
            padSeconds = true;
        } else {
            const bool letters = (flags & kTextUnitLetters) != 0;
            const std::wstring hourSep = letters ? L"h" : settings.timeSeparator;
            const std::wstring minuteSep = letters ? L"m" : settings.timeSeparator;
            // Leading zero parts are left out: 5 s is "5", 65 s is "1:05" and 3605 s is "1:00:05".
            if (mHours != 0)
                out << h << hourSep;
            if (mMinutes != 0 || mHours != 0) {
                if (mHours != 0)
                    out << std::setw(2) << std::setfill(L'0') << mMinutes << std::setfill(L' ');
                else
                    out << mMinutes;
                out << minuteSep;
                padSeconds = true;
            }
        }
        number = Fixed(locale, hasSeconds ? mSeconds : 0.0, mDigits);
    }
    if (!(flags & kTextKeepZeros))
        TrimZeros(number, point, (flags & kTextAlwaysHM) != 0);
    if (padSeconds) {
        // Only the digits before the point count, so "5.5" after minutes becomes "05.5".
        const auto whole = number.find(point);
        if ((whole == std::wstring::npos ? number.size() : whole) < 2)
            number.insert(0, 1, L'0');
    }
    out << number;
    if (flags & kTextUnitLetters)
        out << L's';
    if (clock && (flags & kTextTwelveHour))
        out << L' ' << ((mHours % 24) < 12 ? settings.am : settings.pm);
    if (flags & kTextUnit) {
        if (milliseconds)
            out << L" ms";
        else if ((mMinutes == 0 && mHours == 0 && (flags & kTextElapsed)) || (mDisplayFlags & kTotalSeconds))
            out << L" s";
    }
    if ((flags & kTextUT) && (mDisplayFlags & kUniversalTime) && !(flags & kTextElapsed))
        out << L" UT";
}

const wchar_t* TimeValue::ToText() const {
    static wchar_t buffer[31];
    // The stream gets 30 of the 31 places, which leaves room for the terminator. A caller that
    // needs two texts at once has to copy the first.
    Ovo::basic_ostrstream<wchar_t> out(buffer, 30);
    WriteText(out, mTextFlags);
    buffer[out.pcount()] = L'\0';
    return buffer;
}

} // namespace StrevDraw
