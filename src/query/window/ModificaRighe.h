#pragma once

#include <QString>

#include <functional>

namespace korvaf {

class TMemoryData;

// Changes of the query rows made by the program: the read-only flags of
// Numero, Nome and Mostra are lifted for the time a change takes and set
// back on every way out; a pending insert or edit is cancelled when the
// change fails.
namespace modificarighe {

// The Numero of the last row plus 1 (1 for no rows).
int ProssimoNumero(TMemoryData &Righe);
// Edits the current row: Lavoro sets its fields, then the row is posted.
void ModificaRigaCorrente(TMemoryData &Righe, const std::function<void()> &Lavoro);
// Sets Mostra of the current row.
void ImpostaMostra(TMemoryData &Righe, int Mostra);
// Sets Condizione of the current row.
void ImpostaCondizione(TMemoryData &Righe, const QString &Condizione);
// Deletes the current row.
void EliminaRigaCorrente(TMemoryData &Righe);

} // namespace modificarighe

} // namespace korvaf
