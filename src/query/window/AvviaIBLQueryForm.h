#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTable;

// The history options of a query window: off, or on with the key of the
// stored query.
struct OpzioniStoricoQuery
{
    bool ModalitaStorico = false;
    int Codice1 = 0;
    double Codice2 = 0;
    // The host asked for history mode with a text that is no key: the
    // window opens without it, and the user is told (Messaggio).
    bool NonValido = false;
    QString Testo;

    // The largest second code: the history keeps it as a 32-bit float,
    // which holds every whole number up to here exactly.
    static constexpr qint64 kCodice2Massimo = 16777216;

    // "Codice1 Codice2" (e.g. "0 1"): two whole numbers between blanks,
    // the first a 32-bit integer, the second at most kCodice2Massimo
    // either way. Any other text, the empty one included, is not valid.
    static OpzioniStoricoQuery Da(const QString &Testo);
    // What the host asks for in KORVAF_QUERY_STORICO: off when the
    // variable is not set.
    static OpzioniStoricoQuery DaAmbiente();
    // What the user is told of a text that is not valid.
    QString Messaggio() const;
};

// Opens the query window modally on the table Tabella names, over a
// connection and a transaction of its own made from Database's name and
// parameters and the parameters of Tabella's transaction, and returns when
// it has closed, everything it made freed. Tabella and Database are only
// read. A failure to connect or to open the table goes on to the caller,
// with nothing left behind.
void AvviaIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                       const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                       const QString &PercorsoIni, int NumUtente, const QString &Testo);
// The same with history options. A window of user 0 (tables and sources
// held in memory) never enters history mode: it would share one chain of
// work tables with every user; the user is told and the window opens
// without. Options that are not valid are told the same way, once.
void AvviaIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                       const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                       const QString &PercorsoIni, int NumUtente, const QString &Testo,
                       const OpzioniStoricoQuery &Storico);

} // namespace korvaf
