/*
 * Keeps the rows of a query in an in-memory table and moves them in and out as RigaQuery values.
 * PreparaTabIntTmp has to define and open the table before AggiungiRigaQuery can append to it;
 * LeggiRigheQuery then returns the rows in table order. Between calls Numero, Nome and Mostra are
 * read-only and Condizione is writable, so an ordinary edit can change a condition but not the
 * shape of the query.
 */
#include "query/QueryRows.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"

namespace korvaf {

namespace {

const QString kNumero = QStringLiteral("Numero");
const QString kNome = QStringLiteral("Nome");
const QString kMostra = QStringLiteral("Mostra");
const QString kCondizione = QStringLiteral("Condizione");

void setReadOnly(TMemoryData &table, bool readOnly)
{
    table.FieldByName(kNumero)->SetReadOnly(readOnly);
    table.FieldByName(kNome)->SetReadOnly(readOnly);
    table.FieldByName(kMostra)->SetReadOnly(readOnly);
}

} // namespace

bool EUnCampo(int Mostra)
{
    return Mostra == 0 || Mostra == 1 || Mostra == 5 || Mostra == 6;
}

bool EUnCampoMostrato(int Mostra)
{
    return Mostra == 1 || Mostra == 5 || Mostra == 6;
}

bool EUnaTabella(int Mostra)
{
    return Mostra == tiporiga::TabellaSinistra || Mostra == tiporiga::TabellaDestra;
}

void PreparaTabIntTmp(TMemoryData &TabIntTmp)
{
    TabIntTmp.CheckInactive();
    TabIntTmp.FieldDefs().Clear();
    TabIntTmp.FieldDefs().Add(kNumero, ftSmallint);
    TabIntTmp.FieldDefs().Add(kNome, ftString, kLunghezzaNome);
    TabIntTmp.FieldDefs().Add(kMostra, ftSmallint);
    TabIntTmp.FieldDefs().Add(kCondizione, ftString, kLunghezzaCondizione);
    TabIntTmp.Open();
    setReadOnly(TabIntTmp, true);
    TabIntTmp.FieldByName(kCondizione)->SetReadOnly(false);
}

void AggiungiRigaQuery(TMemoryData &TabIntTmp, const RigaQuery &Riga)
{
    // The assignments below write read-only fields, so the flags come off first. They go back on
    // both ways out, after a success and after an exception.
    setReadOnly(TabIntTmp, false);
    try {
        TabIntTmp.Append();
        TabIntTmp.FieldByName(kNumero)->SetAsInteger(Riga.Numero);
        TabIntTmp.FieldByName(kNome)->SetAsString(Riga.Nome);
        TabIntTmp.FieldByName(kMostra)->SetAsInteger(Riga.Mostra);
        TabIntTmp.FieldByName(kCondizione)->SetAsString(Riga.Condizione);
        TabIntTmp.Post();
    } catch (...) {
        // Cancel runs only while the half-filled row is still pending; if Append failed before the
        // table entered insert state, there is nothing to drop.
        if (TabIntTmp.State() == dsInsert)
            TabIntTmp.Cancel();
        setReadOnly(TabIntTmp, true);
        throw;
    }
    setReadOnly(TabIntTmp, true);
}

QList<RigaQuery> LeggiRigheQuery(TMemoryData &TabIntTmp)
{
    QList<RigaQuery> rows;
    // A closed table reads as no rows, not as an error.
    if (!TabIntTmp.Active())
        return rows;
    rows.reserve(TabIntTmp.RecordCount());
    TField *numero = TabIntTmp.FieldByName(kNumero);
    TField *nome = TabIntTmp.FieldByName(kNome);
    TField *mostra = TabIntTmp.FieldByName(kMostra);
    TField *condizione = TabIntTmp.FieldByName(kCondizione);
    const TBookmark mark = TabIntTmp.GetBookmark();
    TabIntTmp.DisableControls();
    for (TabIntTmp.First(); !TabIntTmp.Eof(); TabIntTmp.Next())
        rows.append({numero->AsInteger(), nome->AsString(), mostra->AsInteger(), condizione->AsString()});
    if (!mark.isEmpty() && TabIntTmp.BookmarkValid(mark))
        TabIntTmp.GotoBookmark(mark);
    TabIntTmp.EnableControls();
    return rows;
}

} // namespace korvaf
