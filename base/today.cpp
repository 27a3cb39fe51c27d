/*
 * A date given to set() stands in for the clock's until reset(); an invalid date means none.
 */
#include "base/today.h"

namespace {
QDate &fixedDate()
{
    static QDate d;
    return d;
}
}

QDate Today::date()
{
    return fixedDate().isValid() ? fixedDate() : QDate::currentDate();
}

void Today::set(const QDate &date)
{
    fixedDate() = date;
}

void Today::reset()
{
    fixedDate() = QDate();
}
