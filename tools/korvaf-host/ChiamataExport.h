#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace korvafhost {

struct EsitoChiamata
{
    std::int32_t risultato = 0;
    std::optional<QString> testo; // the text ShowDEZRicercheFormY returns
};

// Calls the library's function Nome with the arguments of the command line
// (numbers as decimal text, texts passed in Windows-1252). Nothing, with
// the reason in errore, for an unknown function, wrong arguments or a
// function the library lacks.
std::optional<EsitoChiamata> chiamaExport(QLibrary &Libreria, const QString &Nome,
                                          const QStringList &Argomenti, QString &errore);

// Whether Nome is one of the library's functions and the arguments fit it
// (numbers where numbers go, texts that Windows-1252 holds); the reason in
// errore when not (for an unknown name, with the list of the valid ones).
bool controllaArgomenti(const QString &Nome, const QStringList &Argomenti, QString &errore);

// The window identifier among the arguments of a function that opens a
// window, or nothing.
std::optional<int> idFinestraDi(const QString &Nome, const QStringList &Argomenti);

// The names of the library's fifteen functions.
QStringList nomiExport();

// How many calls of the library have not returned yet (a modal window's
// call runs until the window closes, and a script goes on meanwhile).
int chiamateInCorso();

// The first character of Testo that Windows-1252 lacks (Chinese, an
// emoji), or nothing.
std::optional<QString> carattereFuoriWin1252(const QString &Testo);
// The refusal of such a text, in words for the user.
QString rifiutoWin1252(const QString &Testo, const QString &Carattere);

} // namespace korvafhost
