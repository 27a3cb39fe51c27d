#ifndef DECIMALROUND_H
#define DECIMALROUND_H

#include <QtGlobal>

// Money rounded as on paper: an amount is taken as the decimal it was typed or stored as (1,221.225), not
// as the binary fraction just below it that a double holds (1,221.22499...), and rounded once, a half
// away from zero. The money rules and the reports both round here, so that what is stored, what a row
// prints and what its total prints agree.
class DecimalRound
{
public:
    // `value` to `places` decimals: 1,221.225 is 1,221.23, -0.005 is -0.01.
    static double rounded(double value, int places = 2);
    // `value` times `digits` x 10^`power` (1.1 is 11 and -1), worked out on the decimals and rounded to
    // `places` once: 1,221.225 x 1.1 is 1,343.3475, so 1,343.35.
    static double product(double value, qint64 digits, int power, int places = 2);
    // `a` plus `b`, both read as written, rounded to `places` once: 1,221.225 and 10 is 1,231.23.
    static double sum(double a, double b, int places = 2);
};

#endif // DECIMALROUND_H
