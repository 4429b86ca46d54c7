/*
 * Turns a script's text into a list of checked steps without running them. leggiCopione takes the
 * text line by line, paroleRiga splits a line into words, and the first word selects an entry of
 * the table in forme(), which gives the action and the permitted number of arguments. The count is
 * tested first, then controllaPasso tests the values and stores times in milliseconds in the step.
 * The first mistake ends the reading, with its line and reason in the error structure.
 */
#include "Copione.h"

#include "ChiamataExport.h"

#include <QHash>
#include <QKeySequence>

#include <cmath>

namespace korvafhost {

namespace {

// The counts cover the words after the step's name, so "call" with a minimum of 1 needs at least
// the function's name.
struct Forma
{
    Azione azione;
    int minimo;
    int massimo; // -1: any number
};

const QHash<QString, Forma> &forme()
{
    // Built once, at the first call. The keys are lower case because leggiCopione lowers the name
    // before it looks it up, which lets "Click" and "CLICK" work too.
    static const QHash<QString, Forma> f = {
        {QStringLiteral("call"), {Azione::Chiama, 1, -1}},
        {QStringLiteral("wait-window"), {Azione::AttendiFinestra, 1, 2}},
        {QStringLiteral("set"), {Azione::Imposta, 2, 2}},
        {QStringLiteral("click"), {Azione::Clicca, 1, 1}},
        {QStringLiteral("keys"), {Azione::Tasti, 1, -1}},
        {QStringLiteral("type"), {Azione::Digita, 1, 1}},
        {QStringLiteral("row"), {Azione::Riga, 1, 2}},
        {QStringLiteral("answer"), {Azione::Rispondi, 1, 1}},
        {QStringLiteral("expect-message"), {Azione::VerificaMessaggio, 1, 1}},
        {QStringLiteral("screenshot"), {Azione::Immagine, 1, 1}},
        {QStringLiteral("close"), {Azione::Chiudi, 0, 0}},
        {QStringLiteral("pause"), {Azione::Pausa, 1, 1}},
        {QStringLiteral("menu"), {Azione::Menu, 1, 1}},
        {QStringLiteral("dblclick"), {Azione::DoppioClic, 1, 2}},
        {QStringLiteral("wait-close"), {Azione::AttendiChiusura, 1, 2}},
    };
    return f;
}

QString nomiPassi()
{
    // A hash gives its keys in no fixed order; sorting keeps the list in the error message the
    // same from run to run.
    QStringList nomi = forme().keys();
    nomi.sort();
    return nomi.join(QLatin1String(", "));
}

QString argomenti(int n)
{
    return n == 1 ? QStringLiteral("1 argomento") : QStringLiteral("%1 argomenti").arg(n);
}

// The cases go from special to general: no arguments, no upper limit (-1), an exact count, then a
// range. The test for -1 must come before the range, which would otherwise print -1 as the
// maximum.
QString quantiArgomenti(const QString &nome, const Forma &forma, int quanti)
{
    if (forma.massimo == 0)
        return QStringLiteral("%1 non vuole argomenti").arg(nome);
    if (forma.massimo < 0)
        return QStringLiteral("%1 vuole almeno %2").arg(nome, argomenti(forma.minimo));
    if (forma.minimo == forma.massimo)
        return QStringLiteral("%1 vuole %2, non %3").arg(nome, argomenti(forma.minimo)).arg(quanti);
    return QStringLiteral("%1 vuole da %2 a %3, non %4")
        .arg(nome)
        .arg(forma.minimo)
        .arg(argomenti(forma.massimo))
        .arg(quanti);
}

// Seconds, possibly with decimals, as milliseconds.
std::optional<int> secondi(const QString &Testo)
{
    bool ok = false;
    // A decimal comma counts as a point, so "1,5" gives 1500. The ceiling of 24 hours is
    // 86,400,000 ms, which fits an int.
    const double s = QString(Testo).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || s < 0 || s > 24 * 3600)
        return std::nullopt;
    return int(std::lround(s * 1000));
}

bool tastoValido(const QString &Nome)
{
    // A sequence may hold several chords separated by commas; "Ctrl+K, Ctrl+C" counts 2 and is
    // refused, since each argument of keys stands for one chord.
    const QKeySequence sequenza = QKeySequence::fromString(Nome, QKeySequence::PortableText);
    return sequenza.count() == 1 && sequenza[0].key() != Qt::Key_unknown;
}

// The step's own checks; the reason in errore when it is wrong.
bool controllaPasso(Passo &p, QString &errore)
{
    const QStringList &a = p.argomenti;
    switch (p.azione) {
    case Azione::Chiama:
        return controllaArgomenti(a.first(), a.mid(1), errore);
    case Azione::AttendiFinestra: {
        p.millisecondi = attesaFinestraPredefinitaMs;
        if (a.size() == 2) {
            const std::optional<int> ms = secondi(a.at(1));
            // The test is on the rounded value, so "0.0004" is refused as well as "0".
            if (!ms || *ms == 0) {
                errore = QStringLiteral("il limite di wait-window è in secondi: %1").arg(a.at(1));
                return false;
            }
            p.millisecondi = *ms;
        }
        return true;
    }
    case Azione::AttendiChiusura: {
        // Without a limit it waits as long as the user keeps the window.
        p.millisecondi = 0;
        if (a.size() == 2) {
            const std::optional<int> ms = secondi(a.at(1));
            // Zero already means no limit for this step, so a written limit that comes to 0 is an
            // error and not an endless wait.
            if (!ms || *ms == 0) {
                errore = QStringLiteral("il limite di wait-close è in secondi: %1").arg(a.at(1));
                return false;
            }
            p.millisecondi = *ms;
        }
        return true;
    }
    case Azione::Pausa: {
        const std::optional<int> ms = secondi(a.first());
        if (!ms) {
            errore = QStringLiteral("pause vuole i secondi: %1").arg(a.first());
            return false;
        }
        p.millisecondi = *ms;
        return true;
    }
    case Azione::Tasti:
        for (const QString &tasto : a) {
            if (!tastoValido(tasto)) {
                errore = QStringLiteral("tasto sconosciuto: %1 (per esempio F5, Return, Escape, "
                                        "Tab, Ctrl+End; un testo si scrive con type)")
                             .arg(tasto);
                return false;
            }
        }
        return true;
    case Azione::Riga: {
        if (a.size() == 2)
            return true;
        bool ok = false;
        // With one argument the row is a number from 1; a failed conversion gives 0 and is refused
        // too. With two arguments they are a column and a value, which are not checked here.
        if (a.first().toInt(&ok) < 1 || !ok) {
            errore = QStringLiteral("row vuole un numero di riga da 1, oppure una colonna e un "
                                    "valore: %1")
                         .arg(a.first());
            return false;
        }
        return true;
    }
    case Azione::Imposta:
    case Azione::Digita:
        // What the user types goes to the library as the code page holds it.
        if (const std::optional<QString> c = carattereFuoriWin1252(a.last())) {
            errore = rifiutoWin1252(a.last(), *c);
            return false;
        }
        return true;
    case Azione::Clicca:
    case Azione::Rispondi:
    case Azione::VerificaMessaggio:
    case Azione::Immagine:
    case Azione::Chiudi:
    case Azione::Menu:
    case Azione::DoppioClic:
        break;
    }
    return true;
}

} // namespace

std::optional<QStringList> paroleRiga(const QString &Riga, QString &Errore)
{
    QStringList parole;
    QString parola;
    bool inParola = false;
    bool traVirgolette = false;
    for (qsizetype i = 0; i < Riga.size(); ++i) {
        const QChar c = Riga.at(i);
        if (traVirgolette) {
            if (c == QLatin1Char('"')) {
                traVirgolette = false;
            } else if (c == QLatin1Char('\\') && i + 1 < Riga.size()) {
                // The index moves past the escaped character, so \" adds a quote to the word and
                // does not end the quoted part. Any character other than n and t stands for
                // itself.
                const QChar s = Riga.at(++i);
                parola += s == QLatin1Char('n')   ? QChar(u'\n')
                          : s == QLatin1Char('t') ? QChar(u'\t')
                                                  : s;
            } else {
                parola += c;
            }
        } else if (c.isSpace()) {
            if (inParola)
                parole << parola;
            parola.clear();
            inParola = false;
        } else if (c == QLatin1Char('"')) {
            traVirgolette = true;
            // Set at the opening quote, so that "" yields an empty word. A quote may also open
            // inside a word: a"b c"d becomes the single word ab cd.
            inParola = true;
        } else {
            parola += c;
            inParola = true;
        }
    }
    if (traVirgolette) {
        Errore = QStringLiteral("virgolette non chiuse");
        return std::nullopt;
    }
    if (inParola)
        parole << parola;
    return parole;
}

std::optional<QList<Passo>> leggiCopione(const QString &Testo, ErroreCopione &Errore)
{
    QList<Passo> passi;
    const QStringList righe = Testo.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < righe.size(); ++n) {
        QString riga = righe.at(n);
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        const QString pulita = riga.trimmed();
        if (pulita.isEmpty() || pulita.startsWith(QLatin1Char('#')))
            continue;
        // Set before the line is examined, so that each refusal below carries its number.
        Errore.riga = int(n + 1);
        const std::optional<QStringList> parole = paroleRiga(pulita, Errore.testo);
        if (!parole)
            return std::nullopt;
        // There is at least one word: the trimmed line is not empty and begins with a non-blank
        // character, which starts a word.
        const QString nome = parole->first();
        const auto forma = forme().constFind(nome.toLower());
        if (forma == forme().constEnd()) {
            Errore.testo =
                QStringLiteral("passo sconosciuto: %1; i passi sono: %2").arg(nome, nomiPassi());
            return std::nullopt;
        }
        Passo p;
        p.riga = int(n + 1);
        p.azione = forma->azione;
        p.argomenti = parole->mid(1);
        const int quanti = int(p.argomenti.size());
        // This must precede controllaPasso, which reads first(), last() and at(1) relying on the
        // counts in the table.
        if (quanti < forma->minimo || (forma->massimo >= 0 && quanti > forma->massimo)) {
            Errore.testo = quantiArgomenti(nome.toLower(), *forma, quanti);
            return std::nullopt;
        }
        if (!controllaPasso(p, Errore.testo))
            return std::nullopt;
        passi << p;
    }
    // Clears the number of the last step read, which would otherwise remain after a successful
    // reading.
    Errore = {};
    return passi;
}

} // namespace korvafhost
