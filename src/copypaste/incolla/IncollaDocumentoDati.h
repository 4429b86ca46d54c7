#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;
struct CopiaDaIncollare;

// How a document paste ended.
enum class EsitoDocumento {
    Avviso,   // a reference missing, not a date, or already used: told, nothing written
    Riuscito, // the order, its lines and its total written in the transaction
    Fallito,  // told, rolled back
};

// Writes a copied document (its header and the rows of its first detail
// table) as a new customer order: a row of ORDC keyed by IDORDCCOUNTER,
// one row of RIGHEORDC per line, and the taxable total of the lines. The
// order's date, number, line and document type come from the dialog's
// edits; the other columns from the header by name (letter case not
// counting), a few as constants. Every value goes as a parameter of its
// column's type; apostrophes become the acute accent in the free texts.
class IncollaDocumentoDati
{
public:
    IncollaDocumentoDati(TIBDatabase *Database, TIBTransaction *Transazione);

    std::function<std::optional<QString>(const QString &Campo)> TestoEdit;

    EsitoDocumento EseguiIncollaDocumento(CopiaDaIncollare &Copia);

    // The order statement as "Errore.sql" receives it, values as literals.
    QString TestoOrdine() const { return m_testoOrdine; }

private:
    void esegui(CopiaDaIncollare &Copia, const QString &Id);

    TIBDatabase *m_database;
    TIBTransaction *m_transazione;
    QString m_testoOrdine;
};

} // namespace korvaf
