#pragma once

#include <QList>
#include <QString>

namespace korvaf {

class TMemoryData;

// Kinds of a query row (its Mostra).
namespace tiporiga {
constexpr int CampoNascosto = 0;
constexpr int CampoMostrato = 1;
constexpr int TabellaDestra = 3;   // RIGHT JOIN
constexpr int Catena = 4;          // "QUERY SUCCESSIVA" / "QUERY PRECEDENTE"
constexpr int CampoMostrato5 = 5;
constexpr int CampoUnione = 6;     // shown field of an earlier UNION part
constexpr int FineParte = 7;       // end of a part, lock row
constexpr int Collegamento = 8;    // link of a join
constexpr int TabellaSinistra = 9; // LEFT JOIN, first row of a UNION part
} // namespace tiporiga

// One row of a query, as the SQL builder reads it.
struct RigaQuery
{
    int Numero = 0;
    QString Nome;
    int Mostra = 0;
    QString Condizione;

    bool operator==(const RigaQuery &) const = default;
};

bool EUnCampo(int Mostra);        // kinds 0, 1, 5, 6
bool EUnCampoMostrato(int Mostra); // kinds 1, 5, 6
bool EUnaTabella(int Mostra);     // kinds 9, 3

// Sizes of the query rows' texts.
constexpr int kLunghezzaNome = 40;
constexpr int kLunghezzaCondizione = 1024;

// Defines and opens the query rows table: Numero Smallint, Nome String(40),
// Mostra Smallint, Condizione String(1024); Numero, Nome and Mostra
// read-only. The table must be closed.
void PreparaTabIntTmp(TMemoryData &TabIntTmp);

// Appends a row, lifting the read-only flags for the time it takes.
void AggiungiRigaQuery(TMemoryData &TabIntTmp, const RigaQuery &Riga);

// The rows of the open table in their order, the current row left where
// it was.
QList<RigaQuery> LeggiRigheQuery(TMemoryData &TabIntTmp);

} // namespace korvaf
