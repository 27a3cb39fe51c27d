/*
 * Formats amounts in the default QLocale in three ways: as typed, as shown in fields and as
 * written in messages.
 */
#include "localeamounts.h"

#include <QLocale>

namespace LocaleAmounts {

QString typed(double amount, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(amount, 'f', decimals);
}

QString shown(double amount, int decimals)
{
    QString text = typed(amount, decimals);
    const int point = text.indexOf(QLocale().decimalPoint());
    // Trims trailing zeros only beyond the second decimal: 2.5 with four places gives 2.5000,
    // which becomes 2.50.
    while (point >= 0 && text.size() - point - 1 > 2 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString grouped(double amount, int decimals)
{
    return QLocale().toString(amount, 'f', decimals);
}

} // namespace LocaleAmounts
