#include "framework/DesktopNumbers.h"

#include <QLocale>
#include <QString>

namespace {
// One character of a separator; a locale that writes none (or two
// characters) falls back to the fixed one, and the thousands separator never
// equals the decimal one, so that every number text reads one way.
TDesktopNumbers NumbersOf(const QLocale& locale) {
    TDesktopNumbers numbers;
    const QString decimal = locale.decimalPoint(), group = locale.groupSeparator();
    if (decimal.size() == 1) numbers.DecimalSeparator = decimal[0].unicode();
    numbers.ThousandSeparator = numbers.DecimalSeparator == u',' ? u'.' : u',';
    if (group.size() == 1 && group[0].unicode() != numbers.DecimalSeparator)
        numbers.ThousandSeparator = group[0].unicode();
    return numbers;
}

TDesktopNumbers& CurrentDesktopNumbers() {
    static TDesktopNumbers numbers = NumbersOf(QLocale::system());
    return numbers;
}
}  // namespace

const TDesktopNumbers& DesktopNumbers() { return CurrentDesktopNumbers(); }

TDesktopNumbers SetDesktopNumbers(const TDesktopNumbers& numbers) {
    TDesktopNumbers previous = CurrentDesktopNumbers();
    CurrentDesktopNumbers() = numbers;
    return previous;
}

TDesktopNumbers DesktopNumbersOf(const String& localeName) {
    // "de_DE.UTF-8@euro" names the locale "de_DE"; the toolkit knows no codesets.
    QString name = QString::fromStdU16String(localeName);
    name = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    name = name.left(name.indexOf(u'@') < 0 ? name.size() : name.indexOf(u'@'));
    return NumbersOf(QLocale(name));
}

TFormatSettings DesktopFormatSettings() {
    TFormatSettings settings = FormatSettings();
    settings.DecimalSeparator = DesktopNumbers().DecimalSeparator;
    settings.ThousandSeparator = DesktopNumbers().ThousandSeparator;
    return settings;
}
