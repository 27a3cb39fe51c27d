/*
 * Spells out numbers and money amounts in words in English, German, Italian, French (three
 * variants) and Spanish. Each number converter first turns away values outside its integer range.
 * It then reads small values straight from a word table and builds tens from a tens word and a
 * unit. For larger values it splits off the largest of hundred, thousand, million or billion and
 * recurses on the quotient and the remainder. The English, German and Italian tables are built
 * once in function-local statics, while the French table is built anew on each call, and the
 * amount converters add the hundredths beyond the whole part as a second number in words.
 */
#include "westernnumberwords.h"

#include "base/decimalround.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <cmath>

namespace {

// The converters below keep whole parts in 32-bit or 64-bit integers; a value outside that range
// (or NaN, or an infinity) gets an empty text rather than an overflowed conversion.
const double Int32Limit = 2147483648.0;       // 2^31
const double Int64Limit = 9223372036854775808.0; // 2^63

// NaN fails both comparisons and so never fits; a fraction down to just above -2^31 - 1 still
// passes, since its truncation is -2^31.
bool fitsInt32(double v)
{
    return v > -Int32Limit - 1.0 && v < Int32Limit;
}

// The hundredths of `amount` beyond `whole` as the amount was written (1,221.29 holds 29, its binary
// form 28.99...): cut after the second decimal, or when `rounded` rounded half up there, a rounding
// that reaches 100 staying in the cents.
int centsBeyond(double amount, int whole, bool rounded)
{
    const double hundredths =
        rounded ? DecimalRound::rounded(amount) * 100 : std::trunc(DecimalRound::product(amount, 1, 2, 9));
    // qRound64 takes off what is left of binary error after scaling, and subtracting the whole
    // hundreds leaves the cents: for 1,221.29 with whole 1221 this is 122129 - 122100 = 29.
    return int(qRound64(hundredths) - qint64(whole) * 100);
}

// NaN fails both comparisons and so never fits.
bool fitsInt64(double v)
{
    return v > -Int64Limit && v < Int64Limit;
}

// Exact while the result fits 64 bits; the exponents reaching it here are only 2, 3, 6 and 9.
qint64 powerOfTen(int k)
{
    qint64 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// The scale exponent used for a value of 100 or more: the last of 2, 3, 6, 9 that still leaves a
// non-zero quotient, scanning upward and stopping at the first one that does not.
int scaleOf(double v)
{
    static const int keys[] = {2, 3, 6, 9};
    // For 2500, 2500/100 gives 25 so 2, 2500/1000 gives 2 so 3, and 2500/10^6 gives 0, so the scan
    // stops at 3; a value of a billion or more stays at 9.
    int scale = 2;
    for (int k : keys) {
        if (std::floor(v / std::pow(10.0, k)) >= 1.0)
            scale = k;
        else
            break;
    }
    return scale;
}

// numbers maps a value to its word (0 to 20 and the round tens 30 to 90); powers maps the
// exponents 2, 3, 6 and 9 to their scale words.
struct WordMaps
{
    QHash<int, QString> numbers;
    QHash<int, QString> powers;
};

// Index i of upToTwenty is the word for i and index i of tens the word for 30 + 10i, so tens must
// start at thirty; powers must hold at least four words, for hundred, thousand, million and
// billion in that order.
WordMaps makeMaps(const QStringList &upToTwenty, const QStringList &tens, const QStringList &powers)
{
    WordMaps m;
    for (int i = 0; i < upToTwenty.size(); ++i)
        m.numbers.insert(i, upToTwenty.at(i));
    for (int i = 0; i < tens.size(); ++i)
        m.numbers.insert(30 + 10 * i, tens.at(i));
    static const int exponents[] = {2, 3, 6, 9};
    for (int i = 0; i < 4; ++i)
        m.powers.insert(exponents[i], powers.at(i));
    return m;
}

const WordMaps &englishMaps()
{
    // Built on first use and shared by every later call.
    static const WordMaps maps = makeMaps(
        {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
         "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
         "nineteen", "twenty"},
        {"thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"},
        {"hundred", "thousand", "million", "billion"});
    return maps;
}

const WordMaps &germanMaps()
{
    static const WordMaps maps = makeMaps(
        {QStringLiteral("null"), QStringLiteral("ein"), QStringLiteral("zwei"), QStringLiteral("drei"),
         QStringLiteral("vier"), QStringLiteral("fünf"), QStringLiteral("sechs"), QStringLiteral("sieben"),
         QStringLiteral("acht"), QStringLiteral("neun"), QStringLiteral("zehn"), QStringLiteral("elf"),
         QStringLiteral("zwölf"), QStringLiteral("dreizehn"), QStringLiteral("vierzehn"),
         QStringLiteral("fünfzehn"), QStringLiteral("sechzehn"), QStringLiteral("siebzehn"),
         QStringLiteral("achtzehn"), QStringLiteral("neunzehn"), QStringLiteral("zwanzig")},
        {QStringLiteral("dreissig"), QStringLiteral("vierzig"), QStringLiteral("fünfzig"),
         QStringLiteral("sechszig"), QStringLiteral("siebzig"), QStringLiteral("achtzig"),
         QStringLiteral("neunzig")},
        {QStringLiteral("hundert"), QStringLiteral("tausend"), QStringLiteral("millionen"),
         QStringLiteral("milliarden")});
    return maps;
}

const WordMaps &italianMaps()
{
    // The Italian table takes an extra word for 1000, and its scale words for thousands and above
    // carry their own spacing.
    static const WordMaps maps = [] {
        WordMaps m = makeMaps(
            {"zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove", "dieci",
             "undici", "dodici", "tredici", "quattordici", "quindici", "sedici", "diciasette",
             "diciotto", "diciannove", "venti"},
            {"trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"},
            {"cento", "mila ", " milioni ", " miliardi "});
        m.numbers.insert(1000, QStringLiteral("mille"));
        return m;
    }();
    return maps;
}

QString mapWord(const QHash<int, QString> &map, double key)
{
    // Only whole keys of the map have words; anything else (negative, fractional) has none.
    if (!(key >= 0.0) || key > 100000.0 || key != std::floor(key))
        return QString();
    // A whole key missing from the map, such as 25, gives an empty text from QHash::value.
    return map.value(int(key));
}

} // namespace

// 47 reads forty-seven: its tens word and unit are joined by a hyphen. 2500 splits at scale 3 into
// q = 2 and rem = 500 and reads two thousand five hundred. Fractions are dropped, below 21 by
// floor and above it by truncation.
QString numberToWordsEnglish(double v)
{
    // Negative values and NaN fail the first test and give empty text.
    if (!(v >= 0.0) || !fitsInt32(v))
        return QString();
    const WordMaps &m = englishMaps();
    if (v < 21)
        return mapWord(m.numbers, std::floor(v));
    const qint32 whole = qint32(std::trunc(v));
    if (v < 100) {
        const QString tensWord = mapWord(m.numbers, 10 * std::floor(v / 10));
        const qint32 u = whole % 10;
        if (u == 0)
            return tensWord;
        return tensWord + QLatin1Char('-') + numberToWordsEnglish(u);
    }
    const int k = scaleOf(v);
    const double q = std::floor(v / std::pow(10.0, k));
    // The remainder is taken from the truncated whole in integers, so the digits below the
    // quotient stay exact.
    const qint32 rem = qint32(whole % powerOfTen(k));
    QString text = numberToWordsEnglish(q) + QLatin1Char(' ') + m.powers.value(k);
    if (rem > 0)
        text += QLatin1Char(' ') + numberToWordsEnglish(rem);
    return text;
}

// German words are written together without spaces. inner marks a call for part of a larger
// number, where one reads ein rather than eins, so 1 alone gives eins and 21 gives einundzwanzig.
QString numberToWordsGerman(double v, bool inner)
{
    if (std::isnan(v) || !fitsInt64(v))
        return QString();
    const WordMaps &m = germanMaps();
    const qint64 whole = qint64(std::trunc(v));
    if (whole == 1 && !inner)
        return QStringLiteral("eins");
    // A whole part below zero has no word and gives empty text.
    if (v < 21)
        return whole < 0 ? QString() : mapWord(m.numbers, double(whole));
    if (v < 100) {
        const QString tensWord = mapWord(m.numbers, 10 * std::floor(v / 10));
        const qint64 u = whole % 10;
        if (u == 0)
            return tensWord;
        // The unit comes before the tens: 47 gives sieben, und, vierzig.
        return numberToWordsGerman(double(u), true) + QStringLiteral("und") + tensWord;
    }
    const int k = scaleOf(v);
    const double q = std::floor(v / std::pow(10.0, k));
    const qint64 rem = whole % powerOfTen(k);
    QString scale = m.powers.value(k);
    // Below two of a scale, the singular with its article ending is used: 1,500,000 reads ein +
    // emillion, then 500,000 as fünfhundert + tausend.
    if (k == 6 && v < 2000000)
        scale = QStringLiteral("emillion");
    else if (k == 9 && v < 2000000000)
        scale = QStringLiteral("emilliarde");
    QString text = numberToWordsGerman(q, true) + scale;
    if (rem > 0)
        text += numberToWordsGerman(double(rem), true);
    return text;
}

// Parts are joined without spaces except those the scale words carry. A quotient of one has no
// prefix, so 100 reads cento and 1500 reads mille followed by cinquecento.
QString numberToWordsItalian(double v)
{
    if (std::isnan(v) || !fitsInt64(v))
        return QString();
    const WordMaps &m = italianMaps();
    // Below 21 the value goes to the table unchanged, so a fraction such as 7.5, or any negative
    // value, gives empty text.
    if (v < 21)
        return mapWord(m.numbers, v);
    const qint64 whole = qint64(std::trunc(v));
    if (v < 100) {
        QString tensWord = mapWord(m.numbers, 10 * std::floor(v / 10));
        const qint64 u = whole % 10;
        if (u == 0)
            return tensWord;
        // Before uno and otto the tens word loses its last letter: 21 reads ventuno and 28
        // ventotto.
        if (u == 1 || u == 8)
            tensWord.chop(1);
        return tensWord + numberToWordsItalian(double(u));
    }
    const int k = scaleOf(v);
    const double q = std::floor(v / std::pow(10.0, k));
    const qint64 rem = whole % powerOfTen(k);
    const QString prefix = q == 1.0 ? QString() : numberToWordsItalian(q);
    QString scale = m.powers.value(k);
    if (k == 3 && v < 2000)
        scale = QStringLiteral("mille");
    else if (k == 6 && v < 2000000)
        scale = QStringLiteral("un milione ");
    else if (k == 9 && v < 2000000000)
        scale = QStringLiteral("un miliardo ");
    QString text = prefix + scale;
    if (rem > 0)
        text += numberToWordsItalian(double(rem));
    return text;
}

// variant 0 gives the words used in France, 1 those of Belgium with septante and nonante, and 2
// those of Switzerland with huitante as well; parts are joined with hyphens.
QString numberToWordsFrench(int n, int variant)
{
    // Built for each call, for the requested variant only.
    QMap<int, QString> words;
    const QStringList low = {QStringLiteral("zéro"), "un", "deux", "trois", "quatre", "cinq", "six",
                             "sept", "huit", "neuf", "dix", "onze", "douze", "treize", "quatorze",
                             "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
    for (int i = 0; i < low.size(); ++i)
        words.insert(i, low.at(i));
    words.insert(20, "vingt");
    words.insert(30, "trente");
    words.insert(40, "quarante");
    words.insert(50, "cinquante");
    words.insert(60, "soixante");
    switch (variant) {
    case 1:
        words.insert(70, "septante");
        words.insert(80, "quatre-vingt");
        words.insert(90, "nonante");
        break;
    case 2:
        words.insert(70, "septante");
        words.insert(80, "huitante");
        words.insert(90, "nonante");
        break;
    default:
        words.insert(70, "soixante-dix");
        words.insert(80, "quatre-vingt");
        words.insert(90, "quatre-vingt-dix");
        break;
    }
    const QMap<int, QString> powers = {{3, "mille"}, {6, "million"}, {9, "milliard"}};

    // One, alone or as a unit, comes back as et-un, so 21 gives vingt-et-un.
    if (n == 1)
        return QStringLiteral("et-un");
    // A number below zero has no entry here and gives empty text.
    if (n <= 19)
        return words.value(n);
    if (n <= 99) {
        const int u = n % 10;
        // France counts 70 to 79 and 90 to 99 on from sixty and eighty with the teens: 75 gives
        // soixante-quinze and 97 gives quatre-vingt-dix-sept, while 80 alone takes a plural s.
        if (variant == 0) {
            if (n >= 70 && n <= 79)
                return words.value(60) + "-" + numberToWordsFrench(u + 10, variant);
            if (n == 80)
                return words.value(80) + "s";
            if (n >= 90)
                return words.value(80) + "-" + numberToWordsFrench(u + 10, variant);
        } else if (variant == 1 && n == 80) {
            return words.value(80) + "s";
        }
        const QString tensWord = words.value(10 * (n / 10));
        if (u == 0)
            return tensWord;
        return tensWord + "-" + numberToWordsFrench(u, variant);
    }
    if (n <= 999) {
        const int h = n / 100;
        const int rem = n % 100;
        if (h == 1)
            return "cent-" + numberToWordsFrench(rem, variant);
        // A plural hundred takes an s only when nothing follows it: 300 gives trois-cents, 342
        // gives trois-cent-quarante-deux.
        if (rem == 0)
            return words.value(h) + "-cents";
        return words.value(h) + "-cent-" + numberToWordsFrench(rem, variant);
    }
    // Each scale part ends with a hyphen. One thousand reads mille with no number before it, one
    // million un-million, and only million and milliard take a plural s, so 2500 gives
    // deux-mille-cinq-cents.
    const int k = n >= 1000000000 ? 9 : (n >= 1000000 ? 6 : 3);
    const int p = int(powerOfTen(k));
    const int q = n / p;
    const int rem = n % p;
    QString text;
    // Below two of the scale; 2 x 10^9 does not fit in 32 bits, so the quotient is compared instead.
    if (q < 2)
        text = (k == 3 ? QString() : QStringLiteral("un-")) + powers.value(k) + "-";
    else
        text = numberToWordsFrench(q, variant) + "-" + powers.value(k) + (k == 3 ? "" : "s") + "-";
    if (rem != 0)
        text += numberToWordsFrench(rem, variant);
    return text;
}

namespace {

// The whole part is written in the chosen variant, followed by unit. Cents of one or more always
// use variant 1 and the words Centime(s): 12.50 gives douze Euros cinquante Centime(s).
QString frenchAmount(double amount, int wholeVariant, bool roundCents, const QString &unit)
{
    if (!fitsInt32(amount) || std::isnan(amount))
        return QString();
    const int w = int(std::trunc(amount));
    const int c = centsBeyond(amount, w, roundCents);
    QString text = numberToWordsFrench(w, wholeVariant) + unit;
    if (c >= 1)
        text += numberToWordsFrench(c, 1) + QStringLiteral(" Centime(s)");
    return text;
}

} // namespace

// Belgian amounts round their cents half up; the French and Swiss ones cut them after the second
// decimal.
QString euroToWordsBelgian(double amount)
{
    return frenchAmount(amount, 1, true, QStringLiteral(" Euros "));
}

QString euroToWordsFrench(double amount)
{
    return frenchAmount(amount, 0, false, QStringLiteral(" Euros "));
}

QString francToWordsSwiss(double amount)
{
    return frenchAmount(amount, 2, false, QStringLiteral(" Francs "));
}

namespace {

const QStringList &spanishUnits()
{
    // Index i holds the word for i with its trailing space; sixteen to nineteen are written as
    // diez y seis and so on.
    static const QStringList words = {
        "cero ", "uno ", "dos ", "tres ", "cuatro ", "cinco ", "seis ", "siete ", "ocho ", "nueve ",
        "diez ", "once ", "doce ", "trece ", "catorce ", "quince ", "diez y seis ", "diez y siete ",
        "diez y ocho ", "diez y nueve "};
    return words;
}

// Pads the number to fifteen digits and reads five groups of three, from billón (10^12) down to
// plain units, each followed by its singular or plural scale word. A group of 000 is skipped, so
// zero gives empty text, and 1001 gives mil uno, the lone one before mil left unsaid.
QString spanishWhole(int w)
{
    static const QStringList plural = {QStringLiteral("billónes "), "millardos ", "millones ", "mil ", "", ""};
    static const QStringList singular = {QStringLiteral("billón "), "millardo ", QStringLiteral("millón "), "mil ", "", ""};
    const QString digits = QString::number(w).rightJustified(15, QLatin1Char('0'));
    QString text;
    for (int g = 0; g < 5; ++g) {
        const QString group = digits.mid(3 * g, 3);
        if (group == QLatin1String("000"))
            continue;
        const int groupValue = group.toInt();
        text += hundredsToWordsSpanish(g, group, groupValue);
        text += groupValue == 1 ? singular.at(g) : plural.at(g);
    }
    return text;
}

} // namespace

// digits is one three-digit group and value its number, while group is its place in spanishWhole,
// 3 for thousands and 4 for units. A unit of one reads un in groups up to thousands and uno only
// in the last: 21000 gives veinte y un mil.
QString hundredsToWordsSpanish(int group, const QString &digits, int value)
{
    static const QStringList tens = {"", "", "veinte ", "treinta ", "cuarenta ", "cincuenta ",
                                     "sesenta ", "setenta ", "ochenta ", "noventa "};
    if (value == 0 || digits.size() != 3)
        return QString();
    const QStringList &units = spanishUnits();
    const int h = digits.at(0).digitValue();
    const int t = digits.at(1).digitValue();
    const int u = digits.at(2).digitValue();
    // A character that is not a digit gives empty text.
    if (h < 0 || t < 0 || u < 0)
        return QString();
    if (group == 3 && value == 1)
        return QString();

    QString text;
    if (h == 1) {
        // Exactly one hundred is cien; 101 to 199 start with ciento, and 500 reads cinco cientos.
        if (value == 100)
            return QStringLiteral("cien ");
        text += QStringLiteral("ciento ");
    } else if (h >= 2) {
        text += units.at(h) + QStringLiteral("cientos ");
    }
    // Ten to nineteen come whole from the units table: 115 gives ciento quince.
    if (t == 1)
        return text + units.at(10 + u);
    if (t >= 2)
        text += tens.at(t) + QStringLiteral("y ");
    if (u == 1 && group <= 3)
        text += QStringLiteral("un ");
    else if (u != 0)
        text += units.at(u);
    return text;
}

QString numberToWordsSpanish(double amount, bool withCents)
{
    // Negative amounts have no reading in this converter; they give the empty text like zero.
    if (!(amount >= 0.0) || !fitsInt32(amount))
        return QString();
    const int w = int(std::trunc(amount));
    QString text = spanishWhole(w);
    if (withCents) {
        // The hundredths, cut after the second decimal, follow con: 12.05 gives doce con cinco.
        const int c = centsBeyond(amount, w, false);
        if (c >= 1)
            text += QStringLiteral("con ") + spanishWhole(c);
    }
    return text;
}
