#include "query/TextFormatting.h"

#include <QRegularExpression>

#include <cmath>

namespace korvaf {

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

// The character at i, 0 past the end (the terminator).
char16_t at(const QString &text, int i)
{
    return i >= 0 && i < text.size() ? text.at(i).unicode() : 0;
}

bool breaks(char16_t c)
{
    return c == 0 || c == kCR || c == u' ';
}

// Rounds the decimal text of |value| (15 significant digits, as the
// formatting routines of the platform did) half away from zero to the
// decimals, and puts in the separators.
QString formatta(double value, int decimals)
{
    if (value == 0 || !std::isfinite(value))
        return {};
    const bool negative = value < 0;
    // d.dddddddddddddde±X
    const QString sci = QString::asprintf("%.14e", std::fabs(value));
    const qsizetype e = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(e);
    digits.remove(QLatin1Char('.'));
    int exponent = sci.mid(e + 1).toInt();
    // The integer part has exponent + 1 digits.
    int intDigits = exponent + 1;
    if (intDigits <= 0) {
        digits.prepend(QString(1 - intDigits, QLatin1Char('0')));
        intDigits = 1;
    }
    const int keep = intDigits + decimals;
    if (digits.size() < keep + 1)
        digits.append(QString(keep + 1 - digits.size(), QLatin1Char('0')));
    const bool roundUp = digits.at(keep).unicode() >= u'5';
    digits.truncate(keep);
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++intDigits;
        }
    }
    QString intPart = digits.left(intDigits);
    while (intPart.size() > 1 && intPart.at(0) == QLatin1Char('0'))
        intPart.remove(0, 1);
    QString grouped;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += intPart.at(i);
    }
    QString text = grouped;
    if (decimals > 0)
        text += QLatin1Char(',') + digits.mid(intDigits, decimals);
    const bool allZero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !allZero ? QLatin1Char('-') + text : text;
}

} // namespace

int LunghezzaParola(const QString &Sorgente, int Posizione, int Limite)
{
    int count = 0;
    while (count < Limite && !breaks(at(Sorgente, Posizione + count)))
        ++count;
    return count;
}

int SpezzaRiga(const QString &Sorgente, QString &Destinazione, int Inizio, int Larghezza)
{
    // The text ends at its first zero character.
    const qsizetype zero = Sorgente.indexOf(QChar(0));
    const QString source = zero < 0 ? Sorgente : Sorgente.left(zero);
    Destinazione.clear();
    int p = Inizio;
    int c = 0;
    for (;;) {
        const char16_t first = at(source, p);
        if (!breaks(first)) {
            Destinazione += QChar(first);
            ++p;
            ++c;
        }
        const char16_t now = at(source, p);
        if (now == 0)
            break;
        if (now == kCR) {
            c += at(source, p + 1) == kLF ? 2 : 1;
            break;
        }
        if (now == u' ') {
            if (LunghezzaParola(source, p + 1, Larghezza) + c < Larghezza) {
                Destinazione += QLatin1Char(' ');
                ++p;
                ++c;
            } else {
                ++c;
                break;
            }
        }
        if (c >= Larghezza)
            break;
    }
    return c;
}

QStringList SpezzaTesto(const QString &Sorgente, int Larghezza)
{
    QStringList lines;
    const qsizetype zero = Sorgente.indexOf(QChar(0));
    const int length = int(zero < 0 ? Sorgente.size() : zero);
    int position = 0;
    while (position < length) {
        QString line;
        const int used = SpezzaRiga(Sorgente, line, position, Larghezza);
        if (used <= 0)
            break;
        lines << line;
        position += used;
    }
    return lines;
}

QString AllineaADestra(const QString &Testo, int Larghezza)
{
    if (Larghezza <= 0)
        return {};
    if (Larghezza > Testo.size())
        return QString(Larghezza - Testo.size(), QLatin1Char(' ')) + Testo;
    return Testo.left(Larghezza);
}

QString FormattaSenzaDecimali(double Valore)
{
    return formatta(Valore, 0);
}

QString FormattaDueDecimali(double Valore)
{
    return formatta(Valore, 2);
}

} // namespace korvaf
