#include "query/TextFormatting.h"

#include "platform/core/NumberFormat.h"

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
    return formatDecimal(ExactDecimal::fromDouble(Valore), {0, true, true});
}

QString FormattaDueDecimali(double Valore)
{
    return formatDecimal(ExactDecimal::fromDouble(Valore), {2, true, true});
}

} // namespace korvaf
