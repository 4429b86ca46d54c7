#pragma once

#include "platform/core/UserError.h"
#include "platform/dataset/DataSetTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace korvaf {

// The rules of the grid's field search, apart from any window: the class
// of a field, the SQL lines a search adds to a query's base SQL, the
// record filter of table and in-memory sources, the all-fields search.

// What a field is searched as. The class decides the search types the
// window offers, whether the text is upper-cased and how the value is
// written.
enum class ClasseCampoRicerca { Numero, Data, DataOra, Blob, Testo };

ClasseCampoRicerca ClasseDelCampo(TFieldType tipo);

// Search types (the items of the window's "Tipo ricerca").
enum TipoRicerca { RicercaDaValore = 0, RicercaContiene = 1, RicercaIniziaCon = 2 };
// Order choices (the items of "Tipo ordinamento").
enum SceltaOrdinamento { OrdinamentoNo = 0, OrdinamentoCrescente = 1, OrdinamentoDecrescente = 2 };


// Upper case as the database's UPPER gives it for Windows-1252 text: the
// ASCII letters, the accented letters of the code page (à -> À, š -> Š,
// ÿ -> Ÿ ...); ß, µ and characters outside the code page stay as they are.
QString MaiuscoloWin1252(QStringView testo);

// True when any line, upper-cased, contains "WHERE".
bool SQLHaWhere(const QStringList &sql);

// Raised when the typed value cannot be searched (a date or a number that
// is not one); the text is the message for the user.
class ValoreRicercaNonValido : public std::runtime_error, public UserError
{
public:
    explicit ValoreRicercaNonValido(const QString &messaggio);
    QString Messaggio() const { return QString::fromUtf8(what()); }
    FailureKind failureKind() const noexcept override { return FailureKind::Database; }
    QString userText() const override { return Messaggio(); }
};

// What a typed search asks of a query source.
struct RichiestaRicerca
{
    ClasseCampoRicerca Classe = ClasseCampoRicerca::Testo;
    QString Espressione;   // the field's search expression
    QString Testo;         // the search text
    bool Upper = true;
    int Tipo = RicercaDaValore;
    QString Data1;         // "dd/MM/yyyy" (date fields)
    QString Data2;         // optional end of the range
    int Ordinamento = OrdinamentoNo;
};

// The lines a search adds after the base SQL.
struct RigheRicerca
{
    // False when nothing is to happen (an incomplete date-and-time).
    bool Esegui = true;
    // The condition line; empty when the search adds none (empty text).
    QString Condizione;
    // "ORDER BY ..." for the "Cresc." and "Decres." choices; empty for
    // "No" (the grid's own sort applies) or without a condition.
    QString Ordine;
};

// The condition and order of a search on a query source whose base SQL
// has (or not) a WHERE. Raises ValoreRicercaNonValido on a wrong date or
// number.
RigheRicerca CostruisciRicerca(const RichiestaRicerca &richiesta, bool sqlHaWhere);

// The text of a date typed "dd/MM/yyyy" as a date; invalid when it is not
// a date.
QDate DataDigitata(const QString &testo);

// The record filter of table and in-memory sources: whether a record
// whose field reads `valore` is shown for the search text.
bool AccettaValore(const QString &valore, const QString &testo, bool upper, int tipo);

// The same filter with the search text prepared once, for a run over many
// records.
class FiltroRicerca
{
public:
    FiltroRicerca() = default;
    FiltroRicerca(const QString &testo, bool upper, int tipo);
    bool PerTesto(const QString &testo, bool upper, int tipo) const
    {
        return m_pronto && testo == m_testo && upper == m_upper && tipo == m_tipo;
    }
    bool Accetta(const QString &valore) const;
    // The same test on a value already in the archive's bytes.
    bool AccettaByte(QByteArrayView valore) const;

private:
    bool m_pronto = false;
    QString m_testo;
    bool m_upper = true;
    int m_tipo = RicercaDaValore;
    QByteArray m_cercato;
};

// The lines of the all-fields search: "WHERE(" (or "AND(" when the base
// SQL has a WHERE in any case), one line per field origin, ")". Nothing
// when there is no origin.
QStringList RigheRicercaTuttiICampi(const QStringList &sqlIniziale, const QStringList &origini,
                                    const QString &testo);

} // namespace korvaf
