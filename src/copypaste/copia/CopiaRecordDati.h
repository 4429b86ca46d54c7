#pragma once

#include "copypaste/copia/TabelleCatalogo.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace korvaf {

class MarkupRighe;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;
class TXMLCopiaType;
class TXMLTabellaDettagliType;

// The key of a Copia request selects no row of its table.
class ENessunRecordDaCopiare : public std::runtime_error
{
public:
    explicit ENessunRecordDaCopiare(const QString &Messaggio);
    QString Messaggio() const { return m_messaggio; }

private:
    QString m_messaggio;
};

// Completes a Copia request from an archive: the master row that the key
// selects, every one of its columns in CampiMaster, and the rows of each
// requested detail table (with the dependent "DISTART" rows of "DISTLAV"
// rows). Table and column names are looked up in the catalogue and quoted;
// every value goes to the server as a parameter of the column's type.
//
// The master row, the generator and the dependent rows are read in
// Principale, the detail rows in Dettagli (each is started when inactive).
// Every failure raises; what was added to the document by then stays. The
// detail rows are added as markup written ahead (AggiungiMarkup): the
// document's text holds them, its accessors do not.
class CopiaRecordDati
{
public:
    CopiaRecordDati(TIBDatabase *Database, TIBTransaction *Principale,
                    TIBTransaction *Dettagli);

    void Esegui(TXMLCopiaType &Copia);

    // The master statement and its values, for the messages of a failure.
    QString TestoQueryMaster() const { return m_testoMaster; }

private:
    struct RigaMaster;
    void leggiDettagli(TXMLCopiaType &Copia, TXMLTabellaDettagliType Tabella,
                       const TabellaCatalogo &Master, const RigaMaster &Riga);
    QString nuovoIdDistLav();
    void leggiDistArt(MarkupRighe &Righe, const QVariant &IdDistLav,
                      const QString &NuovoId);

    TIBDatabase *m_database;
    TIBTransaction *m_principale;
    TIBTransaction *m_dettagli;
    TabelleCatalogo m_catalogo;
    QString m_testoMaster;
};

} // namespace korvaf
