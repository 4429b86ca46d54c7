#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// One row of PERCORSIPROGRAMMI as the insert/edit page gives it.
struct DatiPercorsoProgramma
{
    QString IDUtente;
    QString Programma;
    QString NomeContenuto;
    QString PercorsoProgramma; // empty: stored as NULL
    QString PercorsoContenuto;
};

// The rules and writes of the program paths editor: the checks of a row,
// the duplicate test of a new one, the UPDATE OR INSERT that stores it
// (matched on user, program and content name: the later save wins) and
// the delete. Every value goes as a statement parameter, so a text with
// an apostrophe is stored as typed.
namespace ArchivioPercorsiProgrammi {

// "EXCEL", "WORD", "NOTEPAD", "NOTEPADPLUS".
const QStringList &Programmi();
// "STPARTITARIO", "ARC_PALLET".
const QStringList &NomiContenuto();

// The folder of a content file: its path up to the last "/" included;
// empty when it has none.
QString CartellaContenuto(const QString &PercorsoContenuto);

// The seven checks in their order; the message of the first that fails,
// empty when the row passes.
QString Controllo(const DatiPercorsoProgramma &Dati);

// Whether the key is already stored (a short transaction of its own).
bool Duplicato(TIBDatabase &Database, const DatiPercorsoProgramma &Dati);

// The row stored, in a short read-committed transaction of its own that
// sees what others committed meanwhile (so the later save wins, never an
// update conflict with an older view). Raises (rolled back) on a failure.
void Memorizza(TIBDatabase &Database, const DatiPercorsoProgramma &Dati);
// The row of the key deleted, in a transaction of the same kind; false
// when no row had the key (deleted meanwhile). Raises on a failure.
bool Elimina(TIBDatabase &Database, const DatiPercorsoProgramma &Chiave);

QStringList IstruzioneMemorizza();

} // namespace ArchivioPercorsiProgrammi

} // namespace korvaf
