/*
 * Calls a function of the library by name, with arguments given as text. A table gives each
 * function a shape, a string with one letter per argument, and that shape drives the checks, the
 * conversion to numbers or Windows-1252 bytes, and the choice of the pointer type for the call.
 * chiamaExport runs controllaArgomenti before it touches the library, so a wrong line is refused
 * with a reason and nothing is called. A shared counter tells how many calls are still running.
 */
#include "ChiamataExport.h"

#include "KorvaF.h"
#include "platform/text/Win1252.h"

#include <QHash>
#include <QScopeGuard>

#include <vector>

namespace korvafhost {

namespace {

// A count rather than a flag, so that when a call made during another one ends, the outer one
// still shows as running.
int g_chiamateInCorso = 0;

// The shapes of the functions, by their arguments: I a number, T a text,
// B a text buffer the function answers in, R the returned text.
const QHash<QString, QString> &firme()
{
    // A letter's position is the argument's position. R stands last and is not given by the
    // caller, so indexes into the shape and into the arguments agree. A new shape also needs a
    // branch in chiamaExport, or the function would not be called.
    static const QHash<QString, QString> f = {
        {QStringLiteral("ShowPercorsiProgrammiArcFormX"), QStringLiteral("II")},
        {QStringLiteral("ShowPercorsiProgrammiFormX"), QStringLiteral("II")},
        {QStringLiteral("IncollaE2"), QStringLiteral("ITT")},
        {QStringLiteral("CopiaE2"), QStringLiteral("IBT")},
        {QStringLiteral("ShowKorvaFormX"), QStringLiteral("II")},
        {QStringLiteral("ShowDEZFormStatic"), QStringLiteral("TIT")},
        {QStringLiteral("ShowSalvaPDFFormX"), QStringLiteral("II")},
        {QStringLiteral("ShowPercorsiBaseFormX"), QStringLiteral("II")},
        {QStringLiteral("ShowDEZRicercheFormY"), QStringLiteral("IITR")},
        {QStringLiteral("ShowDEZFormY"), QStringLiteral("IIT")},
        {QStringLiteral("IncollaOrdCSuFtE"), QStringLiteral("IT")},
        {QStringLiteral("IncollaFtE"), QStringLiteral("IT")},
        {QStringLiteral("IncollaE"), QStringLiteral("IT")},
        {QStringLiteral("CopiaE"), QStringLiteral("IB")},
        {QStringLiteral("ShowOpzChEstFormX"), QStringLiteral("II")},
    };
    return f;
}

template <typename F>
F funzione(QLibrary &libreria, const QString &nome)
{
    // The cast is unchecked: F must match the function's real signature, and that rests on the
    // shape in the table being right.
    return reinterpret_cast<F>(libreria.resolve(nome.toLatin1().constData()));
}

} // namespace

std::optional<QString> carattereFuoriWin1252(const QString &Testo)
{
    // Goes by code points, so a surrogate pair counts as one character. The test against 0xFFFF
    // must come before the narrowing, which would turn U+1F600 into the unrelated U+F600.
    for (const char32_t c : Testo.toUcs4()) {
        char byte = 0;
        if (c > 0xFFFF || !korvaf::win1252Byte(QChar(char16_t(c)), &byte))
            return QString::fromUcs4(&c, 1);
    }
    return std::nullopt;
}

QString rifiutoWin1252(const QString &Testo, const QString &Carattere)
{
    // The three texts go in with a single arg call, so a "%2" inside Testo is left as it is and
    // not replaced. The code is padded to four digits: a Greek alpha shows as U+03B1.
    return QStringLiteral("il testo \"%1\" ha il carattere %2 (U+%3), che non si può passare "
                          "alla libreria in Windows-1252")
        .arg(Testo, Carattere,
             QStringLiteral("%1").arg(uint(Carattere.toUcs4().value(0)), 4, 16, QLatin1Char('0'))
                 .toUpper());
}

bool controllaArgomenti(const QString &Nome, const QStringList &Argomenti, QString &errore)
{
    const auto firma = firme().constFind(Nome);
    if (firma == firme().constEnd()) {
        errore = QStringLiteral("funzione sconosciuta: %1; le funzioni sono: %2")
                     .arg(Nome, nomiExport().join(QLatin1String(", ")));
        return false;
    }
    const QString forma = firma.value();
    // "IITR" has four letters but takes three arguments, because the caller does not give the R.
    const qsizetype attesi = forma.size() - forma.count(QLatin1Char('R'));
    if (Argomenti.size() != attesi) {
        errore = QStringLiteral("%1 vuole %2 argomenti").arg(Nome).arg(attesi);
        return false;
    }
    for (qsizetype i = 0; i < Argomenti.size(); ++i) {
        bool ok = true;
        // Just the success flag matters here; the value is converted again in chiamaExport. A
        // number too large for an int fails as well.
        if (forma.at(i) == QLatin1Char('I'))
            Argomenti.at(i).toInt(&ok);
        if (!ok) {
            errore = QStringLiteral("non è un numero: %1").arg(Argomenti.at(i));
            return false;
        }
        // A text the code page cannot hold would reach the library as "?".
        if (const std::optional<QString> c = carattereFuoriWin1252(Argomenti.at(i))) {
            errore = rifiutoWin1252(Argomenti.at(i), *c);
            return false;
        }
    }
    return true;
}

std::optional<int> idFinestraDi(const QString &Nome, const QStringList &Argomenti)
{
    const auto firma = firme().constFind(Nome);
    if (firma == firme().constEnd() || Argomenti.size() < 2)
        return std::nullopt;
    // (user, window, ...) or (archive path, window, ...).
    const QString forma = firma.value();
    // The window number is the second argument in II, IIT, IITR and TIT. The other shapes, such as
    // IT or IBT, have no window. ShowDEZFormStatic with a path, 12 and a text gives 12.
    if (!forma.startsWith(QLatin1String("II")) && !forma.startsWith(QLatin1String("TI")))
        return std::nullopt;
    bool ok = false;
    const int id = Argomenti.at(1).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

int chiamateInCorso()
{
    return g_chiamateInCorso;
}

QStringList nomiExport()
{
    // A QHash gives its keys in no fixed order; sorting keeps the list in the error message the
    // same from run to run.
    QStringList nomi = firme().keys();
    nomi.sort();
    return nomi;
}

std::optional<EsitoChiamata> chiamaExport(QLibrary &Libreria, const QString &Nome,
                                          const QStringList &Argomenti, QString &errore)
{
    // Once this passes, the name is in the table, the count fits the shape and the numbers parse,
    // so the steps below do not test them again.
    if (!controllaArgomenti(Nome, Argomenti, errore))
        return std::nullopt;
    const QString forma = firme().value(Nome);
    if (!Libreria.resolve(Nome.toLatin1().constData())) {
        errore = QStringLiteral("la libreria non ha la funzione %1").arg(Nome);
        return std::nullopt;
    }

    // Numbers and texts are kept apart, each in order of appearance, so n and t count within their
    // own kind. For TIT the call is t(0), n(0), t(1).
    std::vector<std::int32_t> numeri;
    std::vector<QByteArray> testi;
    for (qsizetype i = 0; i < Argomenti.size(); ++i) {
        if (forma.at(i) == QLatin1Char('I'))
            numeri.push_back(Argomenti.at(i).toInt());
        else
            testi.push_back(korvaf::toWin1252(Argomenti.at(i)));
    }
    // A buffer the function answers in is as long as the request it holds.
    const auto n = [&](int i) { return numeri.at(std::size_t(i)); };
    // The pointers are writable, as the B arguments need, and point into testi, which must stay
    // unchanged until the call returns.
    const auto t = [&](int i) { return testi.at(std::size_t(i)).data(); };

    EsitoChiamata esito;
    ++g_chiamateInCorso;
    // Lowers the count on every way out, also when the call throws.
    const auto fine = qScopeGuard([] { --g_chiamateInCorso; });
    if (forma == QLatin1String("II")) {
        // One declaration supplies the pointer type for all the functions of a shape; the function
        // called is still the one in Nome.
        esito.risultato = funzione<decltype(&::ShowOpzChEstFormX)>(Libreria, Nome)(n(0), n(1));
    } else if (forma == QLatin1String("ITT")) {
        esito.risultato = funzione<decltype(&::IncollaE2)>(Libreria, Nome)(n(0), t(0), t(1));
    } else if (forma == QLatin1String("IBT")) {
        esito.risultato = funzione<decltype(&::CopiaE2)>(Libreria, Nome)(n(0), t(0), t(1));
    } else if (forma == QLatin1String("TIT")) {
        esito.risultato =
            funzione<decltype(&::ShowDEZFormStatic)>(Libreria, Nome)(t(0), n(0), t(1));
    } else if (forma == QLatin1String("IITR")) {
        // The one shape that fills esito.testo. The size is passed in 16-bit units, not bytes. The
        // vector starts zeroed and fromUtf16 reads up to the first zero, so a function that writes
        // nothing gives an empty text.
        std::vector<std::uint16_t> buffer(65536);
        KorvaFTesto risultato{buffer.data(), std::int32_t(buffer.size()), 0};
        esito.risultato = funzione<decltype(&::ShowDEZRicercheFormY)>(Libreria, Nome)(
            n(0), n(1), t(0), &risultato);
        esito.testo = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer.data()));
    } else if (forma == QLatin1String("IIT")) {
        esito.risultato = funzione<decltype(&::ShowDEZFormY)>(Libreria, Nome)(n(0), n(1), t(0));
    } else if (forma == QLatin1String("IT")) {
        esito.risultato = funzione<decltype(&::IncollaE)>(Libreria, Nome)(n(0), t(0));
    } else if (forma == QLatin1String("IB")) {
        esito.risultato = funzione<decltype(&::CopiaE)>(Libreria, Nome)(n(0), t(0));
    }
    return esito;
}

} // namespace korvafhost
