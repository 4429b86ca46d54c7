// The call values of the call context: the in-memory table MemTabX.
#include "context/utilities/Istruzione.h"
#include "context/callcontext/TTabXForm.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace {

// The same names define the fields, find them and, in upper case, pick the columns of TABX in
// AggiornaParametriTabX; a name changed here must fit all three.
const QString kTipo = QStringLiteral("Tipo");
const QString kNome = QStringLiteral("Nome");
const QString kNumero = QStringLiteral("Numero");
const QString kTesto = QStringLiteral("Testo");
const QString kData = QStringLiteral("Data");
const QString kMemo = QStringLiteral("Memo");
const QString kLivello1 = QStringLiteral("Livello1");
const QString kLivello2 = QStringLiteral("Livello2");
const QString kUtente = QStringLiteral("Utente");

// A text value into a field that converts it; an empty text clears it. A
// text longer than a text field is refused rather than cut: a cut path
// would name another database.
void impostaDaTesto(TField &campo, const QString &valore)
{
    if (valore.isEmpty()) {
        campo.Clear();
        return;
    }
    // Only the two string types are held to a length; a memo takes any text. For Nome, defined
    // with 64, a text of 64 characters passes and one of 65 is refused, with both numbers in the
    // message.
    const bool testuale = campo.DataType() == ftString || campo.DataType() == ftWideString;
    if (testuale && valore.size() > campo.Size()) {
        databaseError(QStringLiteral("Valore troppo lungo per il campo %1: %2 caratteri, al "
                                     "massimo %3")
                          .arg(campo.FieldName())
                          .arg(valore.size())
                          .arg(campo.Size()));
    }
    campo.SetAsString(valore);
}

// The key value of the user: a number, or NULL for an empty text.
QVariant chiaveUtente(const QString &utente)
{
    // "7" becomes the number 7, to be compared with the integer field Utente; an empty text
    // becomes an invalid QVariant, which stands for NULL. Text that is no number is kept as text.
    bool numero = false;
    const int valore = utente.toInt(&numero);
    if (utente.isEmpty())
        return QVariant();
    return numero ? QVariant(valore) : QVariant(utente);
}

} // namespace

// Meant to run once: the definitions must be there before Open creates the fields, and a second
// run would add the same names again.
void TTabXForm::preparaMemTabX()
{
    TFieldDefs &campi = MemTabX->FieldDefs();
    // Filled by the table itself; Inserisci does not set it.
    campi.Add(QStringLiteral("Codice"), ftAutoInc);
    campi.Add(kTipo, ftString, 10);
    campi.Add(kNome, ftString, 64);
    campi.Add(kNumero, ftLargeint);
    // Wide and long: a path is kept whole, whatever its characters.
    campi.Add(kTesto, ftWideString, LunghezzaTesto);
    campi.Add(kData, ftDate);
    campi.Add(kMemo, ftMemo);
    campi.Add(kLivello1, ftSmallint);
    campi.Add(kLivello2, ftSmallint);
    // Any user number of the host, beyond 16 bits too.
    campi.Add(kUtente, ftInteger);
    MemTabX->Open();
}

// Adds or overwrites the row with this type, name and user. All six value fields are written each
// time, and an empty argument clears its field: a second call that gives only Testo loses the
// Numero stored by the first.
void TTabXForm::Inserisci(const QString &Tipo, const QString &Nome, const QString &Numero,
                          const QString &Testo, const QString &Data, const QString &Memo,
                          const QString &Livello1, const QString &Livello2,
                          const QString &Utente)
{
    TMemoryData &tabella = *MemTabX;
    if (!tabella.Active())
        tabella.Open();
    // Without options the match is on the whole value and on upper and lower case. The user is
    // turned into a key value first so that an empty user finds the rows where Utente is NULL.
    const bool trovato =
        tabella.Locate(QStringLiteral("Tipo;Nome;Utente"),
                       QVariantList{Tipo, Nome, chiaveUtente(Utente)}, TLocateOptions());
    try {
        if (trovato) {
            tabella.Edit();
        } else {
            // The three key fields are set only for a new row; in a found one they already match.
            tabella.Append();
            impostaDaTesto(*tabella.FieldByName(kTipo), Tipo);
            impostaDaTesto(*tabella.FieldByName(kNome), Nome);
            impostaDaTesto(*tabella.FieldByName(kUtente), Utente);
        }
        impostaDaTesto(*tabella.FieldByName(kNumero), Numero);
        impostaDaTesto(*tabella.FieldByName(kTesto), Testo);
        impostaDaTesto(*tabella.FieldByName(kData), Data);
        impostaDaTesto(*tabella.FieldByName(kMemo), Memo);
        impostaDaTesto(*tabella.FieldByName(kLivello1), Livello1);
        impostaDaTesto(*tabella.FieldByName(kLivello2), Livello2);
        tabella.Post();
    } catch (...) {
        // Drops the half-filled record, so a refused value leaves neither a new partial row nor a
        // table stuck in edit state.
        tabella.Cancel();
        throw;
    }
}

// Searches by name alone, whatever type or user the row has. On success the cursor stands on the
// row found, and the getters and setters below work on that current row.
bool TTabXForm::trovaNome(const QString &Nome)
{
    if (!MemTabX->Active() || MemTabX->IsEmpty())
        return false;
    // The first row of the name, wherever the cursor stands.
    MemTabX->First();
    return MemTabX->Locate(kNome, Nome, TLocateOptions());
}

// An unknown name and an empty Testo both give an empty text. The call moves the table's cursor.
QString TTabXForm::GetV(const QString &Nome)
{
    return trovaNome(Nome) ? MemTabX->FieldByName(kTesto)->AsString() : QString();
}

QString TTabXForm::GetM(const QString &Nome)
{
    return trovaNome(Nome) ? MemTabX->FieldByName(kMemo)->AsString() : QString();
}

// Changes an existing row only: for an unknown name it returns false and adds nothing, so the
// value must first have come in through Inserisci. An empty Valore clears the field, and one that
// is too long throws after the edit is cancelled.
bool TTabXForm::SetV(const QString &Nome, const QString &Valore)
{
    if (!trovaNome(Nome))
        return false;
    MemTabX->Edit();
    try {
        impostaDaTesto(*MemTabX->FieldByName(kTesto), Valore);
        MemTabX->Post();
    } catch (...) {
        MemTabX->Cancel();
        throw;
    }
    return true;
}

// Like SetV but on Memo, which has no length limit in impostaDaTesto.
bool TTabXForm::SetM(const QString &Nome, const QString &Valore)
{
    if (!trovaNome(Nome))
        return false;
    MemTabX->Edit();
    try {
        impostaDaTesto(*MemTabX->FieldByName(kMemo), Valore);
        MemTabX->Post();
    } catch (...) {
        MemTabX->Cancel();
        throw;
    }
    return true;
}

// Brings the user's TBX rows into MemTabX, creating missing names and then laying the database
// values over them. NULL columns are skipped and keep what memory holds. Rows come by CODICE, so
// for two rows of one name the later wins per column: code 10 with text A and code 12 with only
// number 5 leave A and 5.
void TTabXForm::AggiornaParametriTabX(int NumUtente)
{
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabase1, *IBTransaction1,
                      {QStringLiteral("SELECT NOME, NUMERO, TESTO, DATA, MEMO, LIVELLO1, LIVELLO2"),
                       QStringLiteral("FROM TABX"),
                       QStringLiteral("WHERE (TIPO='TBX')AND(UTENTE=:UTENTE)"),
                       QStringLiteral("ORDER BY CODICE")});
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(NumUtente));
    TMemoryData &tabella = *MemTabX;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        const QString nome = sql.FieldByName(QStringLiteral("NOME")).AsString();
        tabella.First();
        // Looks by type and name without the user, so a row already held for the name is reused
        // whatever its Utente.
        if (!tabella.Locate(QStringLiteral("Tipo;Nome"), QVariantList{QStringLiteral("TBX"), nome},
                            TLocateOptions())) {
            // The new row gets only its key and levels; Inserisci leaves the cursor on it, and the
            // Edit below fills in the rest. The levels of a row already present are not refreshed.
            Inserisci(QStringLiteral("TBX"), nome, QString(), QString(), QString(), QString(),
                      sql.FieldByName(QStringLiteral("LIVELLO1")).AsString(),
                      sql.FieldByName(QStringLiteral("LIVELLO2")).AsString(),
                      QString::number(NumUtente));
        }
        tabella.Edit();
        try {
            for (const QString &colonna : {kNumero, kTesto, kData, kMemo}) {
                const TIBSQLField &valore = sql.FieldByName(colonna.toUpper());
                if (valore.IsNull())
                    continue;
                // Numbers and dates pass as typed values, so no decimal sign or date format comes
                // into play; the two texts go through the length check.
                if (colonna == kNumero)
                    tabella.FieldByName(kNumero)->SetAsFloat(valore.AsDouble());
                else if (colonna == kData)
                    tabella.FieldByName(kData)->SetAsDateTime(valore.AsDateTime());
                else
                    impostaDaTesto(*tabella.FieldByName(colonna), valore.AsString());
            }
            tabella.Post();
        } catch (...) {
            tabella.Cancel();
            throw;
        }
    }
}

// Refreshes text and memo of one name from the current user's row, the one with the lowest CODICE
// if there are several. Without a row, memory stays as it is.
void TTabXForm::CaricaParametroDaTabX(const QString &CodProgetto, const QString &CodSituazione,
                                      const QString &Nome)
{
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabase1, *IBTransaction1,
                      {QStringLiteral("SELECT TESTO, MEMO FROM TABX WHERE"),
                       QStringLiteral("(CODPROGETTO=:CODPROGETTO)AND"),
                       QStringLiteral("(CODSITUAZIONE=:CODSITUAZIONE)AND"),
                       QStringLiteral("(NOME=:NOME)AND"), QStringLiteral("(UTENTE=:UTENTE)"),
                       QStringLiteral("ORDER BY CODICE")});
    sql.ParamByName(QStringLiteral("CODPROGETTO")).SetAsString(CodProgetto);
    sql.ParamByName(QStringLiteral("CODSITUAZIONE")).SetAsString(CodSituazione);
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(Nome);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(m_numUser));
    sql.ExecQuery();
    if (sql.Eof())
        return;
    const QString testo = sql.Fields(0).AsString();
    const QString memo = sql.Fields(1).AsString();
    // The results are ignored: a name that MemTabX does not hold is not added. A text too long
    // throws here, before the memo is touched.
    SetV(Nome, testo);
    SetM(Nome, memo);
}

} // namespace korvaf
