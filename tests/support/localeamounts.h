#ifndef LOCALEAMOUNTS_H
#define LOCALEAMOUNTS_H

#include <QString>

// Amounts in the form of the desktop the tests run under (QLocale()), so that a test types and compares
// the same figures under any locale: "1250.50" in C and the United States, "1250,50" in Germany.
namespace LocaleAmounts {

// An amount as a clerk types it: the desktop's decimal sign, `decimals` places, no group signs.
QString typed(double amount, int decimals = 2);
// An amount as an amount field or a total shows it: `decimals` places and no group signs, and beyond
// the cents only the places that hold something ("7,1234", "2,50" and "1000,0625" for four places).
QString shown(double amount, int decimals = 2);
// An amount as the program's messages write it, with the desktop's group signs ("1.234,50").
QString grouped(double amount, int decimals = 2);

} // namespace LocaleAmounts

#endif // LOCALEAMOUNTS_H
