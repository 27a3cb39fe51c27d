/*
 * Spells amounts in words for a language chosen by a short code. numberToWords hands each code to
 * its own speller, most of them outside this file, and reads an unknown code in English. The
 * Ukrainian and Russian spellers share spellCyrillic, which takes the amount as whole hundredths
 * plus a CyrillicWords table set built once per language. A speller copies that set when it must
 * change the currency words for one call. The Turkish speller writes capital words with no spaces
 * and marks lira and kurus with # signs, and every money speller gets its hundredths from
 * toHundredths.
 */
#include "numbertowords.h"

#include "numbertoarabicword.h"
#include "westernnumberwords.h"

#include "base/decimalround.h"

#include <QStringList>

#include <cmath>

// Codes are compared exactly, case included. Ukrainian is asked for currency code 0, its plain
// reading without currency words.
QString numberToWords(const QString &languageCode, double value)
{
    if (languageCode == QLatin1String("UKR"))
        return moneyToWordsUkrainian(value, 0);
    if (languageCode == QLatin1String("GER"))
        return numberToWordsGerman(value, false);
    if (languageCode == QLatin1String("ENG"))
        return numberToWordsEnglish(value);
    if (languageCode == QLatin1String("ESP"))
        return numberToWordsSpanish(value, false);

    // -1 means the code is none of the French ones.
    int variant = -1;
    if (languageCode == QLatin1String("FR_FR"))
        variant = 0;
    else if (languageCode == QLatin1String("FR_BE"))
        variant = 1;
    else if (languageCode == QLatin1String("FR_CH"))
        variant = 2;
    if (variant >= 0) {
        // The French converter takes a 32-bit whole number; anything that does not fit has no words.
        const double whole = std::trunc(value);
        // The range test is negated so that NaN, which fails every comparison, and the infinities
        // also give the empty text. -2147483648.7 truncates to -2147483648 and still fits.
        if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
            return QString();
        return numberToWordsFrench(int(whole), variant);
    }

    if (languageCode == QLatin1String("ITA"))
        return numberToWordsItalian(value);
    if (languageCode == QLatin1String("AR"))
        return moneyToWordsArabic(value);
    if (languageCode == QLatin1String("TR"))
        return moneyToWordsTurkish(value);
    return numberToWordsEnglish(value);
}

namespace {

// The word tables of one Cyrillic speller: index 0..9 (teens 10..19), and per group 0..4 the three
// forms for one, for two to four and for the rest.
struct CyrillicWords
{
    // The units read together with the currency word.
    QStringList unitsFirst;     // group 1
    QStringList unitsThousands; // group 2
    QStringList unitsHigh;      // groups 3 and 4
    QStringList teens;
    QStringList tens;
    QStringList hundreds;
    // form[0] holds the word after the two-digit hundredths, form[1] the currency word, and
    // form[2] to form[4] the thousand, million and billion words. The second index is what
    // formIndex returns.
    QString form[5][3];
    // Word for a whole part of zero; it goes before the third currency form.
    QString zero;
};

// Picks the form from a group's tens digit t and units digit u. Teens take the third form, a final
// 1 the first, a final 2 to 4 the second, and 0 or 5 to 9 the third, so 21 gives 0, 12 gives 2, 3
// gives 1 and 40 gives 2.
int formIndex(int t, int u)
{
    if (t == 1)
        return 2;
    if (u == 1)
        return 0;
    if (u >= 2 && u <= 4)
        return 1;
    return 2;
}

// Writes the hundredths as two digits with their word, then prepends one three-digit group of the
// whole part at a time: group 1 with the currency word, then thousands, millions and billions.
// Four groups cover whole parts up to 999,999,999,999, and the loop reads no further. For 122123
// hundredths, 23 gives "23" with form[0][1]. The group 221 gives hundreds 2, tens 2, unitsFirst 1
// and form[1][0]. The group 1 gives unitsThousands 1 and form[2][0], after which the whole part is
// 0.
QString spellCyrillic(const CyrillicWords &w, qint64 hundredths)
{
    const int kopecks = int(hundredths % 100);
    qint64 whole = hundredths / 100;

    const int kt = kopecks / 10;
    const int ku = kopecks % 10;
    // The hundredths stay in digits, always two of them: 5 is written 05.
    QString text = QString::number(kt) + QString::number(ku) + QLatin1Char(' ')
                   + w.form[0][formIndex(kt, ku)];

    for (int group = 1; group <= 4; ++group) {
        const int g = int(whole % 1000);
        whole /= 1000;
        // Only an amount under one unit gets here, such as 40 hundredths: the zero word, the third
        // currency form, then 40 with its word.
        if (group == 1 && g == 0 && whole == 0)
            return w.zero + w.form[1][2] + text;
        const int h = g / 100;
        const int t = (g / 10) % 10;
        const int u = g % 10;
        const QStringList &units = group == 1 ? w.unitsFirst : (group == 2 ? w.unitsThousands : w.unitsHigh);
        QString words = w.hundreds.at(h);
        // Ten to nineteen have words of their own, indexed by the units digit. tens[1] is never
        // read, because a tens digit of 1 always takes this branch.
        if (t == 1)
            words += w.teens.at(u);
        else
            words += w.tens.at(t) + units.at(u);
        words += w.form[group][formIndex(t, u)];
        text = words + text;
        // Stopping once no higher digits remain keeps empty higher groups and their words out of
        // the text.
        if (whole == 0)
            break;
    }
    return text;
}

// Each nonempty word gets its trailing space here, so table entries concatenate into spaced text
// and an empty entry adds nothing.
QStringList withTrailingSpace(const QStringList &words)
{
    QStringList out;
    for (const QString &word : words)
        out << (word.isEmpty() ? word : word + QLatin1Char(' '));
    return out;
}

// Hundredths with the third decimal rounded half up, as the stored receipts were printed: on the decimal
// the amount was written as, so 1,221.225 has 23 of them as on the reports, not the 22 of its binary form.
qint64 toHundredths(double magnitude)
{
    return qRound64(DecimalRound::rounded(magnitude) * 100);
}

} // namespace

QString moneyToWordsUkrainian(double amount, int currencyCode)
{
    // The tables end at the billions, and a negative amount has no reading here: both, like NaN,
    // give the empty text instead of reading past the tables.
    if (!(amount >= 0.0) || amount >= 1e13)
        return QString();
    const qint64 hundredths = toHundredths(amount);
    // The first test keeps the double small enough to convert. This one, on the rounded value,
    // keeps the whole part within the four groups that spellCyrillic reads: 999999999999.999
    // rounds up to 10^12 whole units and gives the empty text.
    if (hundredths / 100 >= Q_INT64_C(1000000000000))
        return QString();

    // Built on the first call and shared by every later one. Groups 1 and 2 read одна and дві,
    // groups 3 and 4 один and два.
    static const CyrillicWords tables = [] {
        CyrillicWords w;
        w.unitsHigh = withTrailingSpace({"", QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три"),
                                         QStringLiteral("чотири"), QStringLiteral("п'ять"), QStringLiteral("шість"),
                                         QStringLiteral("сім"), QStringLiteral("вісім"), QStringLiteral("дев'ять")});
        w.unitsFirst = withTrailingSpace({"", QStringLiteral("одна"), QStringLiteral("дві"), QStringLiteral("три"),
                                          QStringLiteral("чотири"), QStringLiteral("п'ять"), QStringLiteral("шість"),
                                          QStringLiteral("сім"), QStringLiteral("вісім"), QStringLiteral("дев'ять")});
        w.unitsThousands = w.unitsFirst;
        w.teens = withTrailingSpace({QStringLiteral("десять"), QStringLiteral("одинадцять"), QStringLiteral("дванадцять"),
                                     QStringLiteral("тринадцять"), QStringLiteral("чотирнадцять"),
                                     QStringLiteral("п'ятнадцять"), QStringLiteral("шістнадцять"),
                                     QStringLiteral("сімнадцять"), QStringLiteral("вісімнадцять"),
                                     QStringLiteral("дев'ятнадцять")});
        w.tens = withTrailingSpace({"", "", QStringLiteral("двадцять"), QStringLiteral("тридцять"),
                                    QStringLiteral("сорок"), QStringLiteral("п'ятдесят"), QStringLiteral("шістдесят"),
                                    QStringLiteral("сімдесят"), QStringLiteral("вісімдесят"),
                                    QStringLiteral("дев'яносто")});
        w.hundreds = withTrailingSpace({"", QStringLiteral("сто"), QStringLiteral("двісти"), QStringLiteral("триста"),
                                        QStringLiteral("чотириста"), QStringLiteral("п'ятсот"), QStringLiteral("шістсот"),
                                        QStringLiteral("сімсот"), QStringLiteral("вісімсот"),
                                        QStringLiteral("дев'ятсот")});
        // The hundredths words end the text, so unlike the others they carry no trailing space.
        const char *const forms[5][3] = {
            {"копійка", "копійки", "копійок"},
            {"гривня ", "гривні ", "гривень "},
            {"тисяча ", "тисячі ", "тисяч "},
            {"мілльон ", "мильони ", "мільонів "},
            {"мілліард ", "мільярди ", "мільярдів "}};
        for (int g = 0; g < 5; ++g)
            for (int f = 0; f < 3; ++f)
                w.form[g][f] = QString::fromUtf8(forms[g][f]);
        w.zero = QStringLiteral("ноль ");
        return w;
    }();

    QString text;
    // Code 0 spells from a copy that has no hundredths words and ", " in place of the currency
    // word, leaving the shared tables as built. Any other code reads the гривня and копійка forms.
    if (currencyCode == 0) {
        CyrillicWords plain = tables;
        for (int f = 0; f < 3; ++f) {
            plain.form[0][f].clear();
            plain.form[1][f] = QStringLiteral(", ");
        }
        text = spellCyrillic(plain, hundredths);
    } else {
        text = spellCyrillic(tables, hundredths);
    }
    // Every comma goes, including those of the ", " written for the currency word in the plain
    // reading.
    text.remove(QLatin1Char(','));
    return text;
}

QString moneyToWordsRussian(double amount, int currencyCode)
{
    const QString tooMuch = QStringLiteral("Очень много денег ...");
    if (std::isnan(amount))
        return QString();
    const bool negative = amount < 0;
    const double magnitude = std::fabs(amount);
    // The limit holds for the magnitude too: a larger negative amount would overflow the arithmetic.
    if (magnitude > 999999999999.99)
        return tooMuch;

    // Built on the first call. unitsFirst and form[1] are set again on every call from the
    // currency table, and unitsThousands keeps одна and две for the thousands.
    static const CyrillicWords tables = [] {
        CyrillicWords w;
        w.unitsHigh = withTrailingSpace({"", QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три"),
                                         QStringLiteral("четыре"), QStringLiteral("пять"), QStringLiteral("шесть"),
                                         QStringLiteral("семь"), QStringLiteral("восемь"), QStringLiteral("девять")});
        w.unitsFirst = w.unitsHigh;
        w.unitsThousands = withTrailingSpace({"", QStringLiteral("одна"), QStringLiteral("две"), QStringLiteral("три"),
                                              QStringLiteral("четыре"), QStringLiteral("пять"), QStringLiteral("шесть"),
                                              QStringLiteral("семь"), QStringLiteral("восемь"), QStringLiteral("девять")});
        w.teens = withTrailingSpace({QStringLiteral("десять"), QStringLiteral("одиннадцать"), QStringLiteral("двенадцать"),
                                     QStringLiteral("тринадцать"), QStringLiteral("четырнадцать"),
                                     QStringLiteral("пятнадцать"), QStringLiteral("шестнадцать"),
                                     QStringLiteral("семнадцать"), QStringLiteral("восемнадцать"),
                                     QStringLiteral("девятнадцать")});
        w.tens = withTrailingSpace({"", "", QStringLiteral("двадцать"), QStringLiteral("тридцать"),
                                    QStringLiteral("сорок"), QStringLiteral("пятьдесят"), QStringLiteral("шестьдесят"),
                                    QStringLiteral("семьдесят"), QStringLiteral("восемьдесят"),
                                    QStringLiteral("девяносто")});
        w.hundreds = withTrailingSpace({"", QStringLiteral("сто"), QStringLiteral("двести"), QStringLiteral("триста"),
                                        QStringLiteral("четыреста"), QStringLiteral("пятьсот"), QStringLiteral("шестьсот"),
                                        QStringLiteral("семьсот"), QStringLiteral("восемьсот"),
                                        QStringLiteral("девятьсот")});
        const char *const forms[5][3] = {
            {"копейка ", "копейки ", "копеек "},
            {"", "", ""},
            {"тысяча ", "тысячи ", "тысяч "},
            {"миллион ", "милиона ", "миллионов "},
            {"миллиард ", "миллиарда ", "миллиардов "}};
        for (int g = 0; g < 5; ++g)
            for (int f = 0; f < 3; ++f)
                w.form[g][f] = QString::fromUtf8(forms[g][f]);
        w.zero = QStringLiteral("ноль ");
        return w;
    }();

    // Currency words: the three forms, then the words for one and two of the first units table.
    static const char *const currencies[3][5] = {
        {", ", ", ", ", ", "один ", "два "},
        {"гривна, ", "гривны, ", "гривен, ", "одна ", "две "},
        {"рубль, ", "рубля, ", "рублей, ", "один ", "два "}};

    // A copy, so the currency words set below last for this call only.
    CyrillicWords words = tables;
    // Codes other than 1 and 2 fall to row 0: ", " for the currency word, один and два, and no
    // hundredths words.
    const int currency = (currencyCode == 1 || currencyCode == 2) ? currencyCode : 0;
    for (int f = 0; f < 3; ++f)
        words.form[1][f] = QString::fromUtf8(currencies[currency][f]);
    words.unitsFirst[1] = QString::fromUtf8(currencies[currency][3]);
    words.unitsFirst[2] = QString::fromUtf8(currencies[currency][4]);
    if (currency == 0)
        for (int f = 0; f < 3; ++f)
            words.form[0][f].clear();

    QString text = spellCyrillic(words, toHundredths(magnitude));
    if (negative)
        return QStringLiteral("Минус ") + text;
    // With the ", " of code 0, a space stays before the comma: 1.23 gives "один , 23 " here and
    // "один, 23 " after the replace.
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    return text;
}

// Reads the decimal digits from the right in threes, prepending the units, tens and hundreds
// words, then a scale word before each further three; the words are joined without spaces. For
// 1500, the digits 0, 0 and 5 give BEŞYÜZ, BİN is prepended, and the 1 makes BİRBİNBEŞYÜZ.
QString numberToWordsTurkish(int value)
{
    static const QStringList units = {"", QStringLiteral("BİR"), QStringLiteral("İKİ"), QStringLiteral("ÜÇ"),
                                      QStringLiteral("DÖRT"), QStringLiteral("BEŞ"), QStringLiteral("ALTI"),
                                      QStringLiteral("YEDİ"), QStringLiteral("SEKİZ"), QStringLiteral("DOKUZ")};
    static const QStringList tens = {"", QStringLiteral("ON"), QStringLiteral("YİRMİ"), QStringLiteral("OTUZ"),
                                     QStringLiteral("KIRK"), QStringLiteral("ELLİ"), QStringLiteral("ALTMIŞ"),
                                     QStringLiteral("YETMİŞ"), QStringLiteral("SEKSEN"), QStringLiteral("DOKSAN")};
    static const QStringList hundreds = {"", QStringLiteral("YÜZ"), QStringLiteral("İKİYÜZ"), QStringLiteral("ÜÇYÜZ"),
                                         QStringLiteral("DÖRTYÜZ"), QStringLiteral("BEŞYÜZ"), QStringLiteral("ALTIYÜZ"),
                                         QStringLiteral("YEDİYÜZ"), QStringLiteral("SEKİZYÜZ"),
                                         QStringLiteral("DOKUZYÜZ")};
    static const QStringList scales = {QStringLiteral("BİN"), QStringLiteral("MİLYON"), QStringLiteral("MİLYAR"),
                                       QStringLiteral("TRİLYON"), QStringLiteral("KATRİLYON"),
                                       QStringLiteral("KENTİLYON"), QStringLiteral("SEKSTİLYON"),
                                       QStringLiteral("SEPTİLYON"), QStringLiteral("OKTİLYON"),
                                       QStringLiteral("NONİLYON"), QStringLiteral("DESİLYON")};
    // A minus sign is no digit: negative values have no words here.
    if (value <= 0)
        return QString();

    const QString digits = QString::number(value);
    QString text;
    int pos = digits.size() - 1;
    int scale = 0;
    while (pos >= 0) {
        text.prepend(units.at(digits.at(pos--).digitValue()));
        if (pos >= 0)
            text.prepend(tens.at(digits.at(pos--).digitValue()));
        if (pos >= 0)
            text.prepend(hundreds.at(digits.at(pos--).digitValue()));
        if (pos >= 0)
            text.prepend(scales.at(scale++));
    }
    // Only 1000 to 1999 start this way. The leading BİR is dropped, so 1500 reads BİNBEŞYÜZ.
    if (text.startsWith(QStringLiteral("BİRBİN")))
        text.remove(0, 3);
    return text;
}

QString moneyToWordsTurkish(double amount)
{
    // Lira beyond the 32-bit range, negative amounts and NaN give the empty text.
    if (!(amount >= 0.0) || amount >= 1e11)
        return QString();
    const qint64 hundredths = toHundredths(amount);
    // The first test keeps the conversion in range. This one, on the rounded value, keeps the lira
    // within int.
    if (hundredths / 100 > 2147483647)
        return QString();
    const int lira = int(hundredths / 100);
    const int kurus = int(hundredths % 100);
    // Lira and kurus are marked with #TL# and #KRŞ, and a zero kurus part adds nothing. Under one
    // lira the lira words are empty: 12.05 gives ONİKİ#TL#BEŞ#KRŞ and 0.50 gives #TL#ELLİ#KRŞ.
    QString text = numberToWordsTurkish(lira) + QStringLiteral("#TL#");
    if (kurus >= 1)
        text += numberToWordsTurkish(kurus) + QStringLiteral("#KRŞ");
    return text;
}
