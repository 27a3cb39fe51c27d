#include "datahub/shortdate.h"

#include "base/today.h"

#include <QDateEdit>
#include <QLocale>
#include <QRegularExpression>

namespace {
// How many of the hundred years a two-digit year may stand for lie before today's year: birthdays and
// old purchases lie far back, leases and reminders only a little ahead.
const int YearsBack = 80;

// `base` with its year as `year` and, when `freeZeros`, its day and month numbers free of leading
// zeros ("d", "M": the parser then takes "1" and "01" alike). Names of months and quoted text stay;
// the weekday's name stays unless `dropWeekday`.
QString rewritten(const QString &base, const QString &year, bool freeZeros, bool dropWeekday = false)
{
    QString result;
    bool quoted = false;
    for (int i = 0; i < base.size();) {
        const QChar c = base.at(i);
        if (c == QLatin1Char('\'') || quoted) {
            quoted = quoted != (c == QLatin1Char('\''));
            result += c;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < base.size() && base.at(i + run) == c)
            ++run;
        i += run;
        if (c == QLatin1Char('y'))
            result += year;
        else if (dropWeekday && c == QLatin1Char('d') && run >= 3)
            continue;
        else if (freeZeros && (c == QLatin1Char('d') || c == QLatin1Char('M')) && run == 2)
            result += c;
        else
            result += QString(run, c);
    }
    return result;
}

int windowed(int twoDigits)
{
    const int first = Today::date().year() - YearsBack;
    return first + ((twoDigits - first) % 100 + 100) % 100;
}

// A date of the numbers-only form `format` (its fields d, M and y): read by hand, so that a two-digit
// year is placed before the calendar is asked (the parser would take 29.2.00 as a day of 1900).
QDate fromNumbers(const QString &text, const QString &format)
{
    QString pattern;
    QList<QChar> order;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            while (i + 1 < format.size() && format.at(i + 1) == c)
                ++i;
            pattern += c == QLatin1Char('y') ? QStringLiteral("(\\d{4}|\\d{2})") : QStringLiteral("(\\d{1,2})");
            order << c;
        } else if (c.isSpace()) {
            pattern += QStringLiteral("\\s*");
        } else {
            pattern += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^%1$").arg(pattern)).match(text);
    if (!match.hasMatch() || order.size() != 3)
        return QDate();
    int day = 0, month = 0, year = 0;
    for (int field = 0; field < 3; ++field) {
        const QString digits = match.captured(field + 1);
        if (order.at(field) == QLatin1Char('d'))
            day = digits.toInt();
        else if (order.at(field) == QLatin1Char('M'))
            month = digits.toInt();
        else
            year = digits.size() == 2 ? windowed(digits.toInt()) : digits.toInt();
    }
    return QDate(year, month, day);
}

// The day of the week (1 for Monday) whose name `text` holds, taken out of it; 0 for none. Full names
// are looked for first: "Thu" stands in "Thursday".
int takeWeekday(QString &text)
{
    const QLocale locale;
    for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
        for (int day = 1; day <= 7; ++day) {
            const QString name = locale.dayName(day, type);
            const int at = text.indexOf(name, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                text.remove(at, name.size());
                return day;
            }
        }
    }
    return 0;
}

// A date of `base` (the desktop's short or long form), its year written in full or in two digits.
QDate fromForm(const QString &text, const QString &base)
{
    const QString full = rewritten(base, QStringLiteral("yyyy"), true);
    if (!full.contains(QRegularExpression(QStringLiteral("ddd|MMM|'"))))
        return fromNumbers(text, full);
    const QLocale locale;
    const QDate date = locale.toDate(text, full);
    if (date.isValid() && date.year() >= 1000)
        return date;
    // Two digits of the year: the parser places them in 19yy and holds the weekday against that year.
    // The weekday's name is taken out of the text and the form, and held against the year as the short
    // form places it.
    QString rest = text;
    const QString form = rewritten(base, QStringLiteral("yy"), true, true);
    const int weekday = form == rewritten(base, QStringLiteral("yy"), true) ? 0 : takeWeekday(rest);
    const QDate shortYear = locale.toDate(rest, form);
    if (!shortYear.isValid())
        return QDate();
    const QDate placed(windowed(shortYear.year() % 100), shortYear.month(), shortYear.day());
    return weekday == 0 || placed.dayOfWeek() == weekday ? placed : QDate();
}
}

QString ShortDate::format()
{
    return rewritten(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("yyyy"), false);
}

QString ShortDate::toText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QLocale().toString(date, format());
}

QDate ShortDate::fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    const QRegularExpressionMatch iso =
        QRegularExpression(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$")).match(trimmed);
    const QLocale locale;
    QDate date = iso.hasMatch() ? QDate(iso.captured(1).toInt(), iso.captured(2).toInt(), iso.captured(3).toInt())
                                : fromForm(trimmed, locale.dateFormat(QLocale::ShortFormat));
    if (!date.isValid() && !iso.hasMatch())
        date = fromForm(trimmed, locale.dateFormat(QLocale::LongFormat));
    // No office date lies before the year 1000, in whatever form it was typed: "0027-01-02" is a slip
    // for 2027, and a year the parser took from fewer digits is no year of the office either.
    if (!date.isValid() || date.year() < 1000)
        return QDate();
    return date;
}

QString ShortDate::withExample(const QString &refusal)
{
    return tr("%1 Type the date as %2.").arg(refusal, toText(Today::date()));
}

void ShortDate::apply(QDateEdit *edit)
{
    if (edit)
        edit->setDisplayFormat(format());
}
