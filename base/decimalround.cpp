#include "base/decimalround.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace {

// Beyond this a double holds no cents worth the name: such an amount is past what the books take, and
// is rounded as the double it is.
constexpr double Largest = 1e15;

__int128 tenTo(int n)
{
    __int128 power = 1;
    while (n-- > 0)
        power *= 10;
    return power;
}

// `value` as `units` x 10^`exponent` in the fewest decimal digits that read back as it: what was typed or
// stored. Digits below 10^-20 matter to no rounding here and are dropped, so that two such values add up
// within 128 bits.
void readDecimal(double value, __int128 &units, int &exponent)
{
    const QString written = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const int e = written.indexOf(QLatin1Char('e'));
    QString mantissa = written.left(e);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    mantissa.remove(QLatin1Char('-'));
    const int point = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : mantissa.size() - point - 1;
    mantissa.remove(QLatin1Char('.'));
    units = mantissa.toLongLong();
    if (negative)
        units = -units;
    exponent = written.mid(e + 1).toInt() - decimals;
    for (; exponent < -20; ++exponent)
        units /= 10;
}

// `units` x 10^`exponent` to `places` decimals, a half away from zero.
double roundTo(__int128 units, int exponent, int places)
{
    const int dropped = -exponent - places;
    if (dropped <= 0) {
        units *= tenTo(-dropped);
    } else if (dropped > 36) {
        units = 0;
    } else {
        const __int128 unit = tenTo(dropped);
        const __int128 rest = units % unit;
        units /= unit;
        if (2 * (rest < 0 ? -rest : rest) >= unit)
            units += rest < 0 ? -1 : 1;
    }
    // Adding 0 makes a rounded -0.001 print as 0.00, not -0.00.
    return double(units) / std::pow(10.0, places) + 0.0;
}

bool beyond(double value, int places)
{
    return !std::isfinite(value) || std::fabs(value) >= Largest || places < 0 || places > 9;
}

double roundedAsDouble(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::isfinite(value) ? std::round(value * scale) / scale : value;
}

} // namespace

double DecimalRound::rounded(double value, int places)
{
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    // Well away from a half, the binary noise cannot decide which way it goes: the quick way gives the
    // decimal answer.
    if (std::isfinite(scaled) && std::fabs(scaled) < 1e13
        && std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) > 1e-2)
        return std::round(scaled) / scale + 0.0;
    return product(value, 1, 0, places);
}

double DecimalRound::product(double value, qint64 digits, int power, int places)
{
    if (beyond(value, places) || std::abs(power) > 9)
        return roundedAsDouble(value * double(digits) * std::pow(10.0, power), places);
    __int128 units = 0;
    int exponent = 0;
    readDecimal(value, units, exponent);
    return roundTo(units * digits, exponent + power, places);
}

double DecimalRound::sum(double a, double b, int places)
{
    if (beyond(a, places) || beyond(b, places))
        return roundedAsDouble(a + b, places);
    __int128 unitsA = 0;
    __int128 unitsB = 0;
    int exponentA = 0;
    int exponentB = 0;
    readDecimal(a, unitsA, exponentA);
    readDecimal(b, unitsB, exponentB);
    const int exponent = qMin(exponentA, exponentB);
    return roundTo(unitsA * tenTo(exponentA - exponent) + unitsB * tenTo(exponentB - exponent), exponent, places);
}
