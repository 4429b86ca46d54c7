#include "context/utilities/TextRoutines.h"

namespace korvaf {

namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kApostrophe = QLatin1Char('\'');
const QChar kSlash = QLatin1Char('/');

// Position of the first Separatore in Work; an empty separator is never found.
qsizetype findSeparator(const QString &Work, const QString &Separatore)
{
    return Separatore.isEmpty() ? -1 : Work.indexOf(Separatore);
}

} // namespace

void EstraiCampoW(const QString &Testo, int N, const QString &Separatore, QString &Risultato, int TogliSpazi)
{
    Risultato.clear();
    if (N <= 0)
        return;
    QString work = Testo;
    for (int i = 1; i < N; ++i) {
        const qsizetype at = findSeparator(work, Separatore);
        // The next item starts right after the separator's first character;
        // without a separator nothing is left.
        work = at < 0 ? QString() : work.mid(at + 1);
    }
    const qsizetype at = findSeparator(work, Separatore);
    if (at >= 0)
        work.truncate(at);
    if (TogliSpazi == 1)
        work.remove(kBlank);
    Risultato = work;
}

QString EstraiCampo(const QString &Testo, int N, const QString &Separatore)
{
    QString risultato;
    EstraiCampoW(Testo, N, Separatore, risultato, 1);
    return risultato;
}

QString TogliSpazi(const QString &S)
{
    QString out = S;
    out.remove(kBlank);
    return out;
}

QString TogliSpaziFinali(const QString &S)
{
    qsizetype end = S.size();
    while (end > 0 && S.at(end - 1) == kBlank)
        --end;
    return S.left(end);
}

QString SostituisciACapo(const QString &S)
{
    QString out = S;
    out.replace(QLatin1Char('\r'), kBlank);
    out.replace(QLatin1Char('\n'), kBlank);
    return out;
}

QString ConvertiDateSQL(const QString &SQL)
{
    // Positions below are 0-based; p is the first "/" of a literal.
    QString out = SQL;
    auto at = [&out](qsizetype i, QChar c) { return i >= 0 && i < out.size() && out.at(i) == c; };
    qsizetype p = 0;
    while (p < out.size()) {
        // A "/" that has at least three characters before it and more than
        // six after it.
        if (out.at(p) != kSlash || p < 3 || out.size() - 1 - p <= 6) {
            ++p;
            continue;
        }
        qsizetype open = -1;
        if (at(p - 2, kApostrophe))
            open = p - 2; // one-digit day
        else if (at(p - 3, kApostrophe))
            open = p - 3; // two-digit day
        if (open < 0) {
            ++p;
            continue;
        }
        // Closing apostrophe and second "/": the first apostrophe found
        // decides where the second "/" must be.
        static const struct { int apostrophe; int slash; } kShapes[] = {{5, 2}, {6, 3}, {7, 2}, {8, 3}};
        qsizetype close = -1;
        qsizetype second = -1;
        for (const auto &shape : kShapes) {
            if (at(p + shape.apostrophe, kApostrophe)) {
                close = p + shape.apostrophe;
                second = p + shape.slash;
                break;
            }
        }
        if (close < 0 || !at(second, kSlash)) {
            ++p;
            continue;
        }
        const QString day = out.mid(open + 1, p - open - 1);
        const QString month = out.mid(p + 1, second - p - 1);
        const QString year = out.mid(second + 1, close - second - 1);
        const QString literal = kApostrophe + month + kSlash + day + kSlash + year + kApostrophe;
        out.replace(open, close - open + 1, literal);
        p = open + literal.size();
    }
    return out;
}

QString ConAccentoAcuto(const QString &Valore)
{
    QString testo = Valore;
    return testo.replace(QLatin1Char('\''), QChar(0x00B4));
}

} // namespace korvaf
