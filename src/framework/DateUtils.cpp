/*
 * Converts between calendar dates and times and TDateTime numbers, and formats and parses them as
 * text; a TDateTime counts days from 30 December 1899, and its fraction is the time of day.
 * Encoding goes through DaysFromCivil. Decoding goes through SplitValue and CivilFromDays, and the
 * decoders, the formatter and DayOfWeek all share SplitValue's rounding to whole milliseconds.
 * FormatDateTime decodes once into TDateParts and walks the format with a TDateWriter, handing
 * each character to its writer through DateTokens; nested formats enter AppendFormat again one
 * level deeper. The parsers take their field order, separators and century window from
 * TFormatSettings, and the current year from Now, which a test clock set under a mutex can
 * replace.
 */
#include "framework/DateUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace {
// Day number of a civil date counted from 1 January 1970 (proleptic Gregorian).
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
    // The year is shifted so that it starts in March, which puts the leap day at its end. era is
    // the 400-year cycle of 146097 days, yoe the year within it, doy the day since 1 March and doe
    // the day within the cycle. 719468 is the day count from 1 March of year 0 to 1 January 1970.
    // For 1970-01-01: y=1969, era=4, yoe=369, doy=306 and doe=135080, so 4*146097+135080-719468
    // gives 0.
    y -= m <= 2;
    const Int64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<Int64>(doe) - 719468;
}

// The inverse of DaysFromCivil, using the same March-based year. The era and the day of the cycle
// come from z, and the year of the cycle comes from doe with the leap days taken out. The month
// index mp counts from March, so mp 10 and 11 are January and February of the next year; that is
// why y is raised for m <= 2.
void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
    z += 719468;
    const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<Int64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// 30 December 1899 counted from 1 January 1970.
constexpr Int64 kEpochOffset = -25569;

// The value split into whole days and milliseconds of the day.
void SplitValue(TDateTime value, Int64& days, Int64& msOfDay) {
    // Rounds to whole milliseconds first, so 0.9999999999 decodes as the next day at 00:00:00.000
    // and not as 23:59:59.999. days truncates toward zero and msOfDay is taken from the absolute
    // value, which matches EncodeDateTime's sign rule: -1.25 gives days -1 and 6:00 into the day.
    Int64 ms = Round(value * MSecsPerDay);
    days = ms / MSecsPerDay;
    msOfDay = (ms < 0 ? -ms : ms) % MSecsPerDay;
}

// Guards the test clock that Now reads and SetClockForTest replaces, so the two may run on
// different threads.
std::mutex clockMutex;
TClock& TestClock() {
    static TClock clock;
    return clock;
}

// The local wall time: the date and time fields come from localtime_r, and the milliseconds come
// from the same instant's count since the epoch.
TDateTime SystemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The remainder is negative for an instant before 1970, so it is moved into 0..999.
    if (ms < 0) ms += 1000;
    // tm_sec can be 60 during a leap second, which EncodeTime refuses, so it is held at 59.
    return EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                      static_cast<Word>(local.tm_mday)) +
           EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                      static_cast<Word>(std::min(local.tm_sec, 59)), static_cast<Word>(ms));
}
}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) {
    static constexpr Word kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 gives 0, which makes every day fail the range check in TryEncodeDate.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    // The result counts days from 30 December 1899: 1 January 1970 is 0 - (-25569) = 25569.
    date = static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
    // Computed in double: 12:00:00.000 is 43200000 / MSecsPerDay = 0.5.
    time = (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, min, sec, msec);
    // The time of a day before 1899 counts away from zero as well.
    return d < 0 ? d - t : d + t;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
    Int64 days, ms;
    SplitValue(date, days, ms);
    Int64 y;
    unsigned m, d;
    CivilFromDays(days + kEpochOffset, y, m, d);
    // A day count outside years 1..9999 sets all three parts to 0; FormatDateTime uses month 0 to
    // refuse the value.
    if (y < 1 || y > 9999) {
        year = month = day = 0;
        return;
    }
    year = static_cast<Word>(y);
    month = static_cast<Word>(m);
    day = static_cast<Word>(d);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
    Int64 days, ms;
    SplitValue(time, days, ms);
    // ms from SplitValue is non-negative and below one day, so the hour stays within 0..23.
    hour = static_cast<Word>(ms / 3600000);
    min = static_cast<Word>(ms / 60000 % 60);
    sec = static_cast<Word>(ms / 1000 % 60);
    msec = static_cast<Word>(ms % 1000);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
    Int64 days, ms;
    SplitValue(date, days, ms);
    // Day 0, 30 December 1899, was a Saturday.
    Int64 r = (days + 6) % 7;
    // C++ % keeps the sign of a negative day count, so the remainder is moved into 0..6. The
    // result runs from 1 (Sunday) to 7 (Saturday); day -1 gives 6.
    if (r < 0) r += 7;
    return static_cast<int>(r) + 1;
}

Word YearOf(TDateTime value) {
    Word y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

Word MonthOf(TDateTime value) {
    Word y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

Word DayOf(TDateTime value) {
    Word y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

TDateTime IncDay(TDateTime value, int days) { return value + days; }

TDateTime IncMonth(TDateTime value, int months) {
    Word y, m, d;
    DecodeDate(value, y, m, d);
    // Months are counted from year 0 so that the carry into the year is a single division. For 31
    // January 2024 plus one month, total is 2024*12+1, which gives year 2024 and month 2, and the
    // day is cut to 29, the last day of that February.
    int total = y * 12 + (m - 1) + months;
    Word ny = static_cast<Word>(total / 12), nm = static_cast<Word>(total % 12 + 1);
    Word nd = std::min(d, DaysInAMonth(ny, nm));
    // The time of day is carried over as the fraction beyond the whole days.
    return EncodeDate(ny, nm, nd) + (value - std::trunc(value));
}

TDateTime DateOf(TDateTime value) {
    Int64 days, ms;
    SplitValue(value, days, ms);
    // Whole days as SplitValue truncates them toward zero, so a negative value keeps its date and
    // drops its time.
    return static_cast<double>(days);
}

TDateTime TimeOf(TDateTime value) {
    Int64 days, ms;
    SplitValue(value, days, ms);
    // The time of day is never negative here, also for dates before 1899, because SplitValue takes
    // it from the absolute value.
    return static_cast<double>(ms) / MSecsPerDay;
}

TDateTime Now() {
    // The clock is copied under the lock and called after the lock is released. A test clock that
    // itself calls Now or SetClockForTest therefore does not wait on a mutex already held. An
    // empty clock means the system time is used.
    TClock clock;
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        clock = TestClock();
    }
    return clock ? clock() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

void SetClockForTest(TClock clock) {
    std::lock_guard<std::mutex> lock(clockMutex);
    TestClock() = std::move(clock);
}

// The fixed time is captured by value; the destructor clears the test clock to empty rather than
// restoring one that was set before the guard.
TClockGuard::TClockGuard(TDateTime fixedNow) { SetClockForTest([fixedNow] { return fixedNow; }); }
TClockGuard::TClockGuard(TClock clock) { SetClockForTest(std::move(clock)); }
TClockGuard::~TClockGuard() { SetClockForTest(nullptr); }

// ---------------------------------------------------------------------------
// FormatDateTime
// ---------------------------------------------------------------------------

namespace {
struct TDateParts {
    Word year, month, day, hour, min, sec, msec;
    int dayOfWeek;
};

// Only ASCII letters are raised; every other character comes back unchanged.
Char Upper(Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c; }

// Compares the ASCII word at position at without regard to case; running past the end of s counts
// as a mismatch.
bool StartsWithNoCase(const String& s, size_t at, const char* word) {
    for (size_t k = 0; word[k]; ++k)
        if (at + k >= s.size() || Upper(s[at + k]) != Upper(static_cast<Char>(word[k]))) return false;
    return true;
}

// Pads with zeros to at least digits; a longer number is written in full, so 2024 with 2 digits
// stays 2024.
void AppendNumber(String& out, int value, int digits) {
    String text = IntToStr(value);
    if (static_cast<int>(text.size()) < digits) out.append(digits - text.size(), u'0');
    out += text;
}

void AppendFormat(String& out, const String& format, const TDateParts& p, const TFormatSettings& fs, int level);

// Where the writing of one format stands: the letter that began the token
// being written and the place after it.
struct TDateWriter {
    String& out;
    const String& fmt;
    const TDateParts& p;
    const TFormatSettings& fs;
    int level;
    // k is the next unread position of fmt. Each writer is entered with k just past its starter
    // and leaves k after everything it consumed.
    size_t k = 0;
    Char starter = 0;
    // Once set, by an am/pm marker or by AmPmFollows, every later hour in this format is written
    // on the 12-hour clock.
    bool use12Hour = false;

    // How often the starter stands in a row; the repeats are taken.
    int Count() {
        // Only the same character counts, case included. For "yyyy" entered at k 1, the loop takes
        // three more and gives 4, while "yY" gives two tokens of 1.
        int c = 1;
        while (k < fmt.size() && fmt[k] == starter) {
            ++c;
            ++k;
        }
        return c;
    }
    // A nested format starts a fresh writer one level deeper, with its own position and its own
    // 12-hour state.
    void Nested(const String& format) { AppendFormat(out, format, p, fs, level + 1); }
};

// An hour is on a 12-hour clock when an am/pm marker follows before the next hour.
bool AmPmFollows(const String& fmt, size_t from) {
    // Quoted text is skipped. The search stops at the first a outside quotes, or at the next h,
    // which would own any marker after it.
    bool inQuotes = false;
    for (size_t q = from; q < fmt.size(); ++q) {
        Char ch = fmt[q];
        if (ch == u'\'' || ch == u'"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (ch == u'a' || ch == u'A')) {
            return StartsWithNoCase(fmt, q, "AM/PM") || StartsWithNoCase(fmt, q, "A/P") ||
                   StartsWithNoCase(fmt, q, "AMPM");
        } else if (!inQuotes && (ch == u'h' || ch == u'H')) {
            return false;
        }
    }
    return false;
}

void WriteYear(TDateWriter& w) {
    // One or two y give the last two digits (2024 as 24); three or more give all four digits.
    if (w.Count() <= 2) AppendNumber(w.out, w.p.year % 100, 2);
    else AppendNumber(w.out, w.p.year, 4);
}

void WriteMonth(TDateWriter& w) {
    const int c = w.Count();
    // month is 1..12 here, since FormatDateTime refuses a value that decodes to month 0. m and mm
    // give the number, mmm the short name, and four or more the long name.
    if (c <= 2) AppendNumber(w.out, w.p.month, c);
    else if (c == 3) w.out += w.fs.ShortMonthNames[w.p.month - 1];
    else w.out += w.fs.LongMonthNames[w.p.month - 1];
}

// d and dd the day, ddd and dddd its name, ddddd and dddddd the whole date.
void WriteDay(TDateWriter& w) {
    // Counts above six also give the long date format. Inside a nested format (level 1), ddddd and
    // dddddd write nothing.
    const int c = w.Count();
    if (c <= 2) AppendNumber(w.out, w.p.day, c);
    else if (c == 3) w.out += w.fs.ShortDayNames[w.p.dayOfWeek - 1];
    else if (c == 4) w.out += w.fs.LongDayNames[w.p.dayOfWeek - 1];
    else if (c == 5) w.Nested(w.fs.ShortDateFormat);
    else w.Nested(w.fs.LongDateFormat);
}

void WriteHour(TDateWriter& w) {
    const int c = w.Count();
    // The marker is looked for after the whole run of h, so "hh:nn am/pm" is written on the
    // 12-hour clock: 0 becomes 12 and 13 becomes 1.
    if (AmPmFollows(w.fmt, w.k)) w.use12Hour = true;
    int h = w.p.hour;
    if (w.use12Hour) {
        if (h == 0) h = 12;
        else if (h > 12) h -= 12;
    }
    AppendNumber(w.out, h, std::min(c, 2));
}

void WriteMinute(TDateWriter& w) { AppendNumber(w.out, w.p.min, std::min(w.Count(), 2)); }
void WriteSecond(TDateWriter& w) { AppendNumber(w.out, w.p.sec, std::min(w.Count(), 2)); }
// z writes the milliseconds unpadded, and zzz pads them to three digits, so 5 becomes 005.
void WriteMillisecond(TDateWriter& w) { AppendNumber(w.out, w.p.msec, std::min(w.Count(), 3)); }

// t gives the short time format; tt and longer runs give the long one.
void WriteTime(TDateWriter& w) { w.Nested(w.Count() == 1 ? w.fs.ShortTimeFormat : w.fs.LongTimeFormat); }

// The date, and the time unless it is midnight.
void WriteDateAndTime(TDateWriter& w) {
    // Only the repeats of c are consumed here. A time made of milliseconds alone counts as
    // midnight and is left out.
    w.Count();
    w.Nested(w.fs.ShortDateFormat);
    if (w.p.hour != 0 || w.p.min != 0 || w.p.sec != 0) {
        w.out.push_back(u' ');
        w.Nested(w.fs.LongTimeFormat);
    }
}

// am/pm and a/p keep the case they are written in; ampm takes the settings'
// words; aaa and aaaa are the day's name. A lone a is text.
void WriteAmPmOrDayName(TDateWriter& w) {
    const String& fmt = w.fmt;
    // at is the position of the starter itself, since k already stands past it.
    const size_t at = w.k - 1;
    const bool pm = w.p.hour >= 12;
    if (StartsWithNoCase(fmt, at, "AM/PM")) {
        // Copies the two letters as they are written: "am/pm" at 15:00 gives "pm", and "AM/PM"
        // gives "PM".
        w.out.append(fmt, pm ? at + 3 : at, 2);
        w.k = at + 5;
        w.use12Hour = true;
    } else if (StartsWithNoCase(fmt, at, "A/P")) {
        // The same rule for a single letter: a/p at 09:00 gives a.
        w.out.push_back(fmt[pm ? at + 2 : at]);
        w.k = at + 3;
        w.use12Hour = true;
    } else if (StartsWithNoCase(fmt, at, "AMPM")) {
        // The settings' words do not set use12Hour themselves, but AmPmFollows still finds ampm
        // after an hour.
        w.out += pm ? w.fs.TimePMString : w.fs.TimeAMString;
        w.k = at + 4;
    } else if (StartsWithNoCase(fmt, at, "AAAA")) {
        w.out += w.fs.LongDayNames[w.p.dayOfWeek - 1];
        w.k = at + 4;
    } else if (StartsWithNoCase(fmt, at, "AAA")) {
        w.out += w.fs.ShortDayNames[w.p.dayOfWeek - 1];
        w.k = at + 3;
    } else {
        // k stays where it was, so the letters that follow are read as tokens of their own.
        w.out.push_back(w.starter);
    }
}

void WriteDateSeparator(TDateWriter& w) { w.out.push_back(w.fs.DateSeparator); }
void WriteTimeSeparator(TDateWriter& w) { w.out.push_back(w.fs.TimeSeparator); }

// Text in quotes as it stands, up to the same quote or the end.
void WriteQuoted(TDateWriter& w) {
    while (w.k < w.fmt.size() && w.fmt[w.k] != w.starter) w.out.push_back(w.fmt[w.k++]);
    // Steps over the closing quote; an unclosed quote turns the rest of the format into text.
    if (w.k < w.fmt.size()) ++w.k;
}

struct TDateToken {
    Char token;
    void (*write)(TDateWriter& w);
};
// Looked up by the upper-cased starter; any character not listed is copied to the output as it
// stands.
constexpr TDateToken DateTokens[] = {
    {u'Y', WriteYear},          {u'M', WriteMonth},        {u'D', WriteDay},
    {u'H', WriteHour},          {u'N', WriteMinute},       {u'S', WriteSecond},
    {u'Z', WriteMillisecond},   {u'T', WriteTime},         {u'C', WriteDateAndTime},
    {u'A', WriteAmPmOrDayName}, {u'/', WriteDateSeparator}, {u':', WriteTimeSeparator},
    {u'\'', WriteQuoted},       {u'"', WriteQuoted},
};

void AppendFormat(String& out, const String& format, const TDateParts& p, const TFormatSettings& fs, int level) {
    // Nested formats (c, ddddd, t) go at most two levels deep, so a setting
    // that names itself cannot recurse forever.
    if (level >= 2) return;
    // An empty format means c, the date followed by the time.
    const String& fmt = format.empty() ? String(u"c") : format;
    TDateWriter w{out, fmt, p, fs, level};
    Char lastToken = 0;
    while (w.k < fmt.size()) {
        w.starter = fmt[w.k++];
        Char token = Upper(w.starter);
        // lastToken follows letters only, so in "hh:mm" the colon does not stop the m from being
        // read as minutes.
        if (token >= u'A' && token <= u'Z') {
            if (token == u'M' && lastToken == u'H') token = u'N';  // m after h is the minute
            lastToken = token;
        }
        const auto* t = std::find_if(std::begin(DateTokens), std::end(DateTokens),
                                     [token](const TDateToken& d) { return d.token == token; });
        if (t != std::end(DateTokens)) t->write(w);
        else out.push_back(w.starter);
    }
}
}  // namespace

String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings) {
    TDateParts p{};
    // Infinite and NaN values are refused before they reach SplitValue's rounding.
    if (!std::isfinite(value)) throw EConvertError("Invalid argument to date encode");
    DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
    if (p.month == 0) throw EConvertError("Invalid argument to date encode");  // outside years 1..9999
    // Computed from the value itself, with the same truncation toward zero as the date.
    p.dayOfWeek = DayOfWeek(value);
    String out;
    AppendFormat(out, format, p, settings, 0);
    return out;
}

String FormatDateTime(const String& format, TDateTime value) {
    return FormatDateTime(format, value, FormatSettings());
}

String DateToStr(TDateTime value) { return FormatDateTime(u"ddddd", value); }
// tt is the long time format.
String TimeToStr(TDateTime value) { return FormatDateTime(u"tt", value); }
String DateTimeToStr(TDateTime value) { return FormatDateTime(u"c", value); }

// ---------------------------------------------------------------------------
// Reading dates and times
// ---------------------------------------------------------------------------

namespace {
bool ReadWhole(const String& s, int& value) {
    // At most nine digits, so the value fits in an int. Signs, blanks and empty text are refused,
    // so callers trim the text first.
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (Char c : s) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

bool ParseDate(const String& text, TDateTime& value, const TFormatSettings& fs) {
    // Two or three numbers, split at the date separator; with two, the year is the current one.
    std::vector<String> parts = SplitString(Trim(text), fs.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3) return false;
    int nums[3] = {0, 0, 0};
    for (size_t k = 0; k < parts.size(); ++k)
        if (!ReadWhole(Trim(parts[k]), nums[k])) return false;
    // The order of day, month and year in the short date format.
    String f = UpperCase(fs.ShortDateFormat);
    // The first D, M and Y of the upper-cased short date format decide the order. For
    // "dd/mm/yyyy", the text "3/4/2024" gives day 3, month 4 and year 2024, and "3/4" gives day 3
    // and month 4 of this year.
    int pd = Pos(u'D', f), pm = Pos(u'M', f), py = Pos(u'Y', f);
    int day, month, year;
    bool yearGiven = parts.size() == 3;
    if (yearGiven) {
        if (py < pm && py < pd) {
            year = nums[0];
            if (pm < pd) month = nums[1], day = nums[2];
            else day = nums[1], month = nums[2];
        } else if (pm < pd) {
            month = nums[0];
            if (pd < py) day = nums[1], year = nums[2];
            else year = nums[1], day = nums[2];
        } else {
            day = nums[0];
            if (pm < py) month = nums[1], year = nums[2];
            else year = nums[1], month = nums[2];
        }
    } else {
        if (pm < pd) month = nums[0], day = nums[1];
        else day = nums[0], month = nums[1];
        // Now honours a test clock, so tests can fix the year.
        year = YearOf(Now());
    }
    // The test is on the value read, so "0024" is also taken as a two-digit year.
    if (yearGiven && year < 100) {
        // The century window: two-digit years fall into the 100 years that
        // end TwoDigitYearCenturyWindow years from now.
        int current = YearOf(Now());
        // With a window of 50 in 2024, pivot is 1974 and the century 1900, so 80 stays 1980 and 30
        // moves up to 2030. With a window of 0, the century is that of the current year and no
        // year moves.
        int pivot = current - fs.TwoDigitYearCenturyWindow;
        int century = pivot - pivot % 100;
        year += century;
        if (fs.TwoDigitYearCenturyWindow > 0 && year < pivot) year += 100;
    }
    // The ranges are checked while the numbers are still int, before they are narrowed to Word; a
    // day past the end of its month is left to TryEncodeDate.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), value);
}

bool ParseTime(const String& text, TDateTime& value, const TFormatSettings& fs) {
    String s = Trim(text);
    int pm = -1;  // -1 none, 0 AM, 1 PM
    // A suffix test without regard to case; an empty marker never matches, so a setting with no AM
    // or PM word does not end the search.
    auto endsWithNoCase = [&](const String& suffix) {
        return !suffix.empty() && s.size() >= suffix.size() &&
               AnsiSameText(s.substr(s.size() - suffix.size()), suffix);
    };
    // The settings' words are tried before the plain AM and PM. The first one that ends the text
    // is cut off, together with the blanks before it.
    for (const auto& [marker, isPm] : {std::pair<String, int>{fs.TimeAMString, 0}, {fs.TimePMString, 1},
                                       {u"AM", 0}, {u"PM", 1}}) {
        if (endsWithNoCase(marker)) {
            pm = isPm;
            s = Trim(s.substr(0, s.size() - marker.size()));
            break;
        }
    }
    std::vector<String> parts = SplitString(s, fs.TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3) return false;
    int h, m, sec = 0, ms = 0;
    if (!ReadWhole(Trim(parts[0]), h) || !ReadWhole(Trim(parts[1]), m)) return false;
    if (parts.size() == 3) {
        String secText = Trim(parts[2]);
        // The seconds may carry a fraction after the decimal separator or after a point, and Pos
        // gives 0 when neither is there. One to three digits are scaled to milliseconds, so "5"
        // gives 500 and "25" gives 250.
        int dot = Pos(fs.DecimalSeparator, secText);
        if (dot == 0) dot = Pos(u'.', secText);
        if (dot > 0) {
            String frac = Copy(secText, dot + 1);
            if (frac.empty() || frac.size() > 3 || !ReadWhole(frac, ms)) return false;
            for (size_t k = frac.size(); k < 3; ++k) ms *= 10;
            secText = Copy(secText, 1, dot - 1);
        }
        if (!ReadWhole(secText, sec)) return false;
    }
    // With a marker the hour must be 1..12: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
    if (pm >= 0) {
        if (h < 1 || h > 12) return false;
        if (h == 12) h = 0;
        if (pm == 1) h += 12;
    }
    // Checked while still int, before the narrowing, as in ParseDate.
    return h < 24 && m < 60 && sec < 60 &&
           TryEncodeTime(static_cast<Word>(h), static_cast<Word>(m), static_cast<Word>(sec), static_cast<Word>(ms),
                         value);
}
}  // namespace

bool TryStrToDate(const String& text, TDateTime& value) { return ParseDate(text, value, FormatSettings()); }
bool TryStrToTime(const String& text, TDateTime& value) { return ParseTime(text, value, FormatSettings()); }

bool TryStrToDateTime(const String& text, TDateTime& value) {
    const TFormatSettings& fs = FormatSettings();
    String s = Trim(text);
    // Only the first blank splits the date from the time, so the time may keep a blank before its
    // marker: "1/2/2024 1:30 PM" reads the time as "1:30 PM".
    size_t blank = s.find(u' ');
    TDateTime d, t = 0;
    if (blank == String::npos) {
        // Without a blank, the text is read as a date or, failing that, as a time alone, which
        // gives a value with no days.
        if (ParseDate(s, d, fs)) {
            value = d;
            return true;
        }
        if (ParseTime(s, t, fs)) {
            value = t;
            return true;
        }
        return false;
    }
    if (!ParseDate(s.substr(0, blank), d, fs) || !ParseTime(s.substr(blank + 1), t, fs)) return false;
    // Combined with EncodeDateTime's sign rule, so the time counts away from zero for dates before
    // 1899.
    value = d < 0 ? d - t : d + t;
    return true;
}

TDateTime StrToDate(const String& text) {
    TDateTime v;
    if (!TryStrToDate(text, v)) throw EConvertError(u"'" + text + u"' is not a valid date");
    return v;
}

TDateTime StrToTime(const String& text) {
    TDateTime v;
    if (!TryStrToTime(text, v)) throw EConvertError(u"'" + text + u"' is not a valid time");
    return v;
}

TDateTime StrToDateTime(const String& text) {
    TDateTime v;
    if (!TryStrToDateTime(text, v)) throw EConvertError(u"'" + text + u"' is not a valid date and time");
    return v;
}
