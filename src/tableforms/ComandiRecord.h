#pragma once

#include "tableforms/CampiTabella.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvaf {

class TIBTransaction;

// A value of the row shown, as the dataset holds it (typed; null is an
// invalid QVariant).
struct ValoreCampo
{
    QString Nome;
    QVariant Valore;
};
using RigaTabella = QList<ValoreCampo>;

// The texts of a record's inputs by the catalogue's field name.
using TestiCampi = QMap<QString, QString>;

// The condition that picks one row: its lines (joined with " AND ") and
// the values of their parameters :K0, :K1...
struct CondizioneRiga
{
    QStringList Righe;
    QList<QVariant> Valori;
};

// How a write on the row shown ended.
enum class EsitoScrittura {
    Fatto,
    NessunaRiga,    // the statement touched no row: it is not there any more
    Indistinguibile // rows the table cannot tell apart: nothing written
};

// The statement texts (plain, for the tests). Table and field names are
// the catalogue's own, exactly as stored (mixed case included), and are
// quoted as they stand.
// INSERT of every column that takes a value, in field-position order; the
// column list is written only when a computed column is left out.
QStringList TestoInsert(const QString &NomeTabella, const QList<CampoTabella> &Campi,
                        const TestiCampi &Testi);
// UPDATE ... SET of the columns whose text changed (Prima against Dopo);
// empty when none did. The WHERE lines are added by the caller.
QStringList TestoUpdate(const QString &NomeTabella, const QList<CampoTabella> &Campi,
                        const TestiCampi &Prima, const TestiCampi &Dopo);
// The condition on the fields Campi of Riga: "F = :Kn", or "F IS NULL" for
// a null value.
CondizioneRiga CondizioneSuCampi(const QStringList &Campi, const RigaTabella &Riga);

// The table window's writes on one table: the record commands run on
// Principale (the transaction of the rows shown, committed keeping its
// context after each write); the re-read before a delete on NoWait, a
// snapshot without waits restarted for it. A table without a primary key
// has its row chosen by its RDB$DB_KEY, found by the values of its
// columns (BLOBs cannot be compared: when rows agree on every other
// column of such a table, none is changed). NomeTabella is the table's
// name as the catalogue holds it.
class ComandiRecord
{
public:
    ComandiRecord(TIBTransaction &Principale, TIBTransaction &NoWait, const QString &NomeTabella);

    const QString &NomeTabella() const { return m_nomeTabella; }
    QList<CampoTabella> Campi();
    QStringList CampiChiave();

    // Raises the database error (rolled back keeping the context).
    void Inserisci(const TestiCampi &Testi);
    EsitoScrittura Modifica(const RigaTabella &Riga, const TestiCampi &Prima,
                            const TestiCampi &Dopo);
    // Whether the row is still there for a fresh snapshot.
    EsitoScrittura Rileggi(const RigaTabella &Riga);
    EsitoScrittura Elimina(const RigaTabella &Riga);

private:
    // The condition choosing the row in Transazione, or the reason there
    // is none.
    EsitoScrittura Condizione(TIBTransaction &Transazione, const RigaTabella &Riga,
                              CondizioneRiga &Condizione);
    // Runs a change of the main transaction's rows and commits it; a
    // change that touched no row is told as such.
    EsitoScrittura Scrivi(const QStringList &Righe, const QList<QVariant> &Valori);
    // Runs Lavoro; what it raises first rolls the main transaction back.
    template <typename Lavoro>
    auto AnnullaSeFallisce(Lavoro lavoro);

    TIBTransaction &m_principale;
    TIBTransaction &m_noWait;
    QString m_nomeTabella;
};

} // namespace korvaf
