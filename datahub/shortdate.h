#ifndef SHORTDATE_H
#define SHORTDATE_H

#include <QCoreApplication>
#include <QDate>
#include <QString>

class QDateEdit;

// Every date shown in or typed into a widget uses the desktop's short date format, but always with a
// four-digit year. The usual short formats carry a two-digit year, and "12/9/25" read back that way
// lands in 1925: a lease saved like that would post a century of charges.
//
// What a clerk types is read more widely, as the lists show dates and as people write them: the
// desktop's short and long forms, with or without leading zeros, a two-digit year taken as the one
// in the hundred years from eighty before today, and ISO dates (2026-12-13).
class ShortDate
{
    Q_DECLARE_TR_FUNCTIONS(ShortDate)

public:
    // The locale's short date format with its year widened to "yyyy".
    static QString format();
    static QString toText(const QDate &date);
    // An invalid QDate when the text is none of the forms above, or names no day of the calendar.
    static QDate fromText(const QString &text);
    // `refusal` followed by an example of the form wanted: every message that refuses a typed date
    // shows the clerk how to type it.
    static QString withExample(const QString &refusal);
    static void apply(QDateEdit *edit);
};

#endif // SHORTDATE_H
