#pragma once

#include "platform/core/UserError.h"

#include <QString>

#include <stdexcept>

namespace korvaf {

class EStreamError;

// An export that could not be made, with the whole Italian text to show:
// the file the user chose and the cause.
class EEsportazione : public std::runtime_error, public UserError
{
public:
    explicit EEsportazione(const QString &Messaggio);
    QString Messaggio() const { return m_messaggio; }
    FailureKind failureKind() const noexcept override { return FailureKind::File; }
    QString userText() const override { return m_messaggio; }

private:
    QString m_messaggio;
};

// A failure of the new export that has already been shown to the user;
// whoever catches it runs the older export without telling it again.
class EEsportazioneSegnalata : public EEsportazione
{
public:
    using EEsportazione::EEsportazione;
    // Told already: a guard it reaches says nothing more.
    FailureKind failureKind() const noexcept override { return FailureKind::Abort; }
};

// Why a file cannot be written where NomeFile says, in plain Italian
// ("la cartella \"/x\" non esiste"), found by looking at the folder and by
// trying to create a file in it; empty when nothing there explains it.
QString CausaFileNonScritto(const QString &NomeFile);

// The cause of a failed creation from the system's error number, for a
// file in Cartella.
QString CausaErroreSistema(int Errore, const QString &Cartella);

// "Impossibile scrivere il file \"...\": <cause>." for the file the user
// chose; the cause is looked for where the work was written (Scritto, the
// chosen file or a temporary beside it). The system's own text is added
// only when no cause is found, after the Italian line.
QString MessaggioFileNonScritto(const QString &FileScelto, const QString &Scritto,
                                const QString &TestoSistema);
// The same for a failure of the file writer on Scritto.
QString MessaggioFileNonScritto(const QString &FileScelto, const QString &Scritto, const EStreamError &Errore);

} // namespace korvaf
