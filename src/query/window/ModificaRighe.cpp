/*
 * Changes the query rows from the program, always at the dataset's current row, so the caller has
 * to position it first. The setters of a single field hand their assignment to
 * ModificaRigaCorrente, which unlocks the fields, runs it, posts and locks again.
 */
#include "query/window/ModificaRighe.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"

namespace korvaf::modificarighe {

namespace {

void sola(TMemoryData &righe, bool lettura)
{
    for (const char *nome : {"Numero", "Nome", "Mostra"})
        righe.FieldByName(QString::fromLatin1(nome))->SetReadOnly(lettura);
    righe.FieldByName(QStringLiteral("Condizione"))->SetReadOnly(false);
}

} // namespace

int ProssimoNumero(TMemoryData &Righe)
{
    if (Righe.IsEmpty())
        return 1;
    // Leaves the dataset on its last row. The result is a free number only while the rows stand in
    // Numero order.
    Righe.Last();
    return Righe.FieldByName(QStringLiteral("Numero"))->AsInteger() + 1;
}

void ModificaRigaCorrente(TMemoryData &Righe, const std::function<void()> &Lavoro)
{
    sola(Righe, false);
    try {
        // A row already being inserted or edited is used as it is.
        if (Righe.State() == dsBrowse)
            Righe.Edit();
        Lavoro();
        Righe.Post();
    } catch (...) {
        if (Righe.State() == dsEdit || Righe.State() == dsInsert)
            Righe.Cancel();
        sola(Righe, true);
        throw;
    }
    sola(Righe, true);
}

void ImpostaMostra(TMemoryData &Righe, int Mostra)
{
    ModificaRigaCorrente(Righe, [&] { Righe.FieldByName(QStringLiteral("Mostra"))->SetAsInteger(Mostra); });
}

void ImpostaCondizione(TMemoryData &Righe, const QString &Condizione)
{
    ModificaRigaCorrente(Righe,
                         [&] { Righe.FieldByName(QStringLiteral("Condizione"))->SetAsString(Condizione); });
}

void EliminaRigaCorrente(TMemoryData &Righe)
{
    Righe.Delete();
}

} // namespace korvaf::modificarighe
