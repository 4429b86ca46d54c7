#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvafhost {

// A script of the host stand-in: one step a line, a user's actions on the
// library's windows (see usoHost() for the steps and their arguments).
enum class Azione {
    Chiama,            // call FUNCTION ARG...
    AttendiFinestra,   // wait-window CAPTION [SECONDS]
    Imposta,           // set CONTROL TEXT
    Clicca,            // click CONTROL-OR-CAPTION
    Tasti,             // keys KEY...
    Digita,            // type TEXT
    Riga,              // row NUMBER | row COLUMN VALUE
    Rispondi,          // answer BUTTON
    VerificaMessaggio, // expect-message TEXT
    Immagine,          // screenshot FILE
    Chiudi,            // close
    Pausa,             // pause SECONDS
    Menu,              // menu CAPTION
    DoppioClic,        // dblclick CONTROL [ITEM]
    AttendiChiusura,   // wait-close CAPTION [SECONDS]
};

struct Passo
{
    int riga = 0; // in the script, from 1
    Azione azione = Azione::Chiudi;
    QStringList argomenti;
    int millisecondi = 0; // the time limit of wait-window, the length of pause
};

struct ErroreCopione
{
    int riga = 0;
    QString testo;
};

// The steps of a script's text, each checked (its name, the count and form
// of its arguments, a function's name and arguments, the key names), so
// that a mistake is told with its line before anything runs.
std::optional<QList<Passo>> leggiCopione(const QString &Testo, ErroreCopione &Errore);

// One line's words: separated by blanks; a word in double quotes keeps its
// blanks, with \" and \\ (and \n, \t) inside. Nothing, with the reason,
// for a quote left open.
std::optional<QStringList> paroleRiga(const QString &Riga, QString &Errore);

// The time limit of wait-window when the step gives none.
constexpr int attesaFinestraPredefinitaMs = 20000;

} // namespace korvafhost
