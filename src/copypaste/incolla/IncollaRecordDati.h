#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;
class TXMLCopiaType;
class TXMLIncollaType;
struct CopiaDaIncollare;

// How a record paste ended.
enum class EsitoIncolla {
    Duplicati, // a unique column's value is already there: nothing written
    Riuscito,  // written, in the transaction (the caller commits)
    Fallito,   // told, "debug.sql" written, the transaction rolled back
};

// Writes the master row of a Copia as a new row of the Incolla request's
// table, with its detail rows, in one transaction of the archive.
//
// A column's value is, in this order: the key value, for the column of the
// request marked "RiportaValoreDaGeneratore" (the value its edit shows),
// or, with no mark but a generator, a value drawn now for the first key
// column; the edit of the column when the request shows one; the copied
// value. Detail columns linked to the key column take the key value, those
// linked to an edited column the edited value. Values go to the server as
// parameters of the target column's type (an apostrophe in a text as the
// acute accent, dates day first, "," or "." in decimals, binary values
// from base64); an empty value is NULL. Names are looked up in the
// catalogue. Each detail table's statement is prepared once, and its rows
// after the first are written straight into its message (ScritturaRiga).
class IncollaRecordDati
{
public:
    IncollaRecordDati(TIBDatabase *Database, TIBTransaction *Transazione);

    // The text of the edit of a column ("IB" + column), or none.
    std::function<std::optional<QString>(const QString &Campo)> TestoEdit;
    // The TABX value "CopiaIncollaOpz1" (read only when needed).
    std::function<QString()> OpzioneRiferimento;

    EsitoIncolla EseguiIncollaRecord(CopiaDaIncollare &Copia, TXMLIncollaType &Incolla);

    // The statement last run or being run, with its values shown as
    // literals (what "debug.sql" receives).
    QString UltimaIstruzione() const;

private:
    void esegui(CopiaDaIncollare &Copia, TXMLIncollaType &Incolla);
    bool duplicati(TXMLCopiaType &Copia, TXMLIncollaType &Incolla);
    // The statement about to run, as UltimaIstruzione gives it.
    void mostra(QString Testo);

    TIBDatabase *m_database;
    TIBTransaction *m_transazione;
    QString m_ultima;
    // A detail row's INSERT being run: its text is made from these only
    // when asked for (a failure), not for every row.
    struct Rinviata
    {
        QString tabella;
        QStringList colonne;
        QList<QVariant> valori;
    } m_rinviata;
};

} // namespace korvaf
