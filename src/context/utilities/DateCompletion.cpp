/*
 * Completes a day/month/year text as it is typed, going by its length: two characters close the
 * day, five the month, eight widen the year. A key code from VirtualKeyDaTastoQt goes to
 * CompletaData with the text, and the result goes to SelezionePerErrore, which tells an error
 * marker from a completed text. Nothing is kept between calls.
 */
#include "context/utilities/DateCompletion.h"

#include <Qt>

namespace korvaf {

namespace {

// A whole decimal integer with an optional sign and nothing else (no
// blanks, no separators): "3/" or " 3" is no year.
bool toInteger(const QString &text, int *value)
{
    if (text.isEmpty())
        return false;
    qsizetype i = 0;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))
        i = 1;
    if (i == text.size())
        return false;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text.at(k) < QLatin1Char('0') || text.at(k) > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

} // namespace

int SoloCifre(const QString &S)
{
    QString digits;
    for (const QChar c : S) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // Too many digits for an int make toInt fail, and the result is 0, as for no digits.
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

QString CompletaData(const QString &Testo, int Key)
{
    // Without this, deleting the slash of "05/" would leave "05" and the slash would come straight
    // back.
    if (Key == VK_CANCEL || Key == VK_BACK || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)
        return Testo;
    switch (Testo.size()) {
    case 2: {
        const int day = SoloCifre(Testo);
        if (day < 1 || day > 31)
            return kErroreGiorno;
        // A typed "5/" has day 5 and becomes "05/"; the digit filter has already dropped the typed
        // slash.
        const QString part = day >= 10 ? Testo : QStringLiteral("0%1").arg(day);
        return part + QLatin1Char('/');
    }
    case 5: {
        const int month = SoloCifre(Testo.mid(3, 2));
        if (month < 1 || month > 12)
            return kErroreMese;
        // "05/3/" gives month 3 and becomes "05/03/".
        const QString part = month < 10 ? Testo.left(3) + QStringLiteral("0%1").arg(month) : Testo;
        return part + QLatin1Char('/');
    }
    case 8: {
        int year = 0;
        if (!toInteger(Testo.mid(6, 2), &year))
            return kErroreAnno;
        // 19 and 20 may be the start of a four-digit year. Otherwise 24 gives 2024 and 75 gives
        // 1975.
        if (year == 19 || year == 20)
            return Testo;
        return Testo.left(6) + QString::number(year < 50 ? year + 2000 : year + 1900);
    }
    default:
        return Testo;
    }
}

int VirtualKeyDaTastoQt(int QtKey)
{
    switch (QtKey) {
    case Qt::Key_Cancel: return VK_CANCEL;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
    }
    // Digits and letters have the same codes in both; every other key
    // gets no code (Qt's own codes of "%", "'" and "." would read as the
    // arrows and the delete key).
    if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
        return QtKey;
    return 0;
}

bool SelezionePerErrore(const QString &Risultato, int *Inizio, int *Lunghezza)
{
    if (Risultato == kErroreGiorno) {
        *Inizio = 0;
        *Lunghezza = -1;
    } else if (Risultato == kErroreMese) {
        *Inizio = 3;
        *Lunghezza = 3;
    } else if (Risultato == kErroreAnno) {
        *Inizio = 6;
        *Lunghezza = 3;
    } else {
        // Both outputs are left as they were.
        return false;
    }
    return true;
}

} // namespace korvaf
