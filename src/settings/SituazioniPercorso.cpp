/*
 * Keeps the situations of a base path in two in-memory lists, one of those served and one of those
 * still free, and loads and stores the served ones. LeggiMemorizzate supplies the names for
 * Riempi, the user flags rows and Sposta carries them across, and Nomi gives the names that Scrivi
 * puts back. The flag column S exists only in memory; the table holds just the path's ID and the
 * name. Most list operations move the current row, so callers should not count on it staying put.
 */
#include "settings/SituazioniPercorso.h"

#include "context/utilities/Istruzione.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBSQLField.h"
#include "platform/firebird/TIBSQLParam.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf {

namespace {

const QString kNome = QStringLiteral("Nome");
const QString kSegno = QStringLiteral("S");

// Both lists get the same two columns, so that Sposta can work in either direction, and are opened
// at once, ready for rows.
TMemoryData *creaLista(QObject *owner)
{
    auto *lista = new TMemoryData(owner);
    lista->FieldDefs().Add(kNome, ftString, 20);
    lista->FieldDefs().Add(kSegno, ftString, 1);
    lista->Open();
    return lista;
}

// S is left unset, and since only "1" counts as flagged the new row starts unflagged. The new row
// also becomes the current one.
void aggiungi(TMemoryData &Lista, const QString &Nome)
{
    Lista.Append();
    Lista.FieldByName(kNome)->SetAsString(Nome);
    Lista.Post();
}

// The statement's text with its values, as a reader of the file wants it.
QString testoIstruzione(const QStringList &Righe, const QList<QPair<QString, QString>> &Valori)
{
    // This text is for reading only; the statements run with real parameters. An ID of 7 adds the
    // line "-- :ID = '7'". Name and value go into one arg call, so a value that contains "%1" is
    // kept as it is.
    QString testo = Righe.join(QLatin1Char('\n'));
    for (const auto &[nome, valore] : Valori)
        testo += QStringLiteral("\n-- :%1 = '%2'").arg(nome, valore);
    return testo + QLatin1Char('\n');
}

} // namespace

const QStringList &SituazioniPercorso::NomiSituazioni()
{
    static const QStringList nomi = {
        QStringLiteral("OrdC"),    QStringLiteral("OrdF"),       QStringLiteral("Corr"),
        QStringLiteral("DDT"),     QStringLiteral("DDTCar"),     QStringLiteral("Fatture"),
        QStringLiteral("FattureCar"), QStringLiteral("CONTATTI"), QStringLiteral("FileCli")};
    return nomi;
}

SituazioniPercorso::SituazioniPercorso(QObject *Owner)
    : m_incluse(creaLista(Owner)), m_disponibili(creaLista(Owner))
{
}

// With an Owner the lists are deleted by it. Their parent is read here, so an Owner has to outlive
// this object.
SituazioniPercorso::~SituazioniPercorso()
{
    // Lists without an owner are the object's own.
    if (!m_incluse->parent())
        delete m_incluse;
    if (!m_disponibili->parent())
        delete m_disponibili;
}

// Starts by emptying both lists, so flags and unsaved moves are lost. Stored names "DDT" and
// "Altro" give two served rows and eight free ones, since "Altro" is not among the nine. Names are
// compared with case.
void SituazioniPercorso::Riempi(const QStringList &Memorizzate)
{
    m_incluse->EmptyTable();
    m_disponibili->EmptyTable();
    for (const QString &nome : Memorizzate)
        aggiungi(*m_incluse, nome);
    for (const QString &nome : NomiSituazioni()) {
        if (!Memorizzate.contains(nome))
            aggiungi(*m_disponibili, nome);
    }
    // Appending left each list on its last row.
    m_incluse->First();
    m_disponibili->First();
}

QStringList SituazioniPercorso::Nomi(const TMemoryData &Lista) const
{
    QStringList nomi;
    // Reading means moving the current row, which a const list does not allow; the bookmark puts
    // it back afterwards.
    auto &lista = const_cast<TMemoryData &>(Lista);
    const TBookmark posto = lista.GetBookmark();
    for (lista.First(); !lista.Eof(); lista.Next())
        nomi << lista.FieldByName(kNome)->AsString();
    if (!posto.isEmpty())
        lista.GotoBookmark(posto);
    return nomi;
}

QStringList SituazioniPercorso::Segnati(const TMemoryData &Lista) const
{
    QStringList nomi;
    auto &lista = const_cast<TMemoryData &>(Lista);
    for (lista.First(); !lista.Eof(); lista.Next()) {
        if (lista.FieldByName(kSegno)->AsString() == QLatin1String("1"))
            nomi << lista.FieldByName(kNome)->AsString();
    }
    // Unlike Nomi, this does not return to the row that was current but leaves the list on its
    // first.
    lista.First();
    return nomi;
}

void SituazioniPercorso::Segna(TMemoryData &Lista)
{
    if (!Lista.Active() || Lista.IsEmpty())
        return;
    TField *segno = Lista.FieldByName(kSegno);
    // A flag never set counts as down, so the first toggle writes "1".
    const bool segnato = segno->AsString() == QLatin1String("1");
    Lista.Edit();
    segno->SetAsString(segnato ? QStringLiteral("0") : QStringLiteral("1"));
    Lista.Post();
}

void SituazioniPercorso::SelezionaTutto(TMemoryData &Lista, bool Seleziona)
{
    if (!Lista.Active())
        return;
    // Attached controls are held still, or they would follow the loop row by row.
    Lista.DisableControls();
    for (Lista.First(); !Lista.Eof(); Lista.Next()) {
        Lista.Edit();
        Lista.FieldByName(kSegno)->SetAsString(Seleziona ? QStringLiteral("1")
                                                         : QStringLiteral("0"));
        Lista.Post();
    }
    Lista.First();
    Lista.EnableControls();
}

void SituazioniPercorso::Sposta(TMemoryData &Da, TMemoryData &A)
{
    if (!Da.Active() || !A.Active())
        return;
    Da.DisableControls();
    A.DisableControls();
    Da.First();
    while (!Da.Eof()) {
        // Deleting makes the following row current, so Next is called only for rows that stay.
        // With a and b both flagged, deleting a brings up b; a Next at that point would skip it.
        if (Da.FieldByName(kSegno)->AsString() == QLatin1String("1")) {
            aggiungi(A, Da.FieldByName(kNome)->AsString());
            Da.Delete();
        } else {
            Da.Next();
        }
    }
    Da.First();
    A.First();
    A.EnableControls();
    Da.EnableControls();
}

// Runs in the caller's transaction and leaves it open.
QStringList SituazioniPercorso::LeggiMemorizzate(TIBDatabase &Database,
                                                 TIBTransaction &Transazione, const QString &ID)
{
    TIBSQL sql;
    preparaIstruzione(sql, Database, Transazione,
                      {QStringLiteral("SELECT NOMESITUAZIONE"),
                       QStringLiteral("FROM PERCORSIBASESITUAZIONI"),
                       QStringLiteral("WHERE IDPERCORSO=:ID"),
                       QStringLiteral("ORDER BY NOMESITUAZIONE")});
    sql.ParamByName(QStringLiteral("ID")).SetAsString(ID);
    QStringList nomi;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        nomi << sql.Fields(0).AsString();
    sql.Close();
    return nomi;
}

void SituazioniPercorso::Scrivi(TIBDatabase &Database, TIBTransaction &Transazione,
                                const QString &ID, const QStringList &Nomi,
                                QString &IstruzioneFallita)
{
    const QStringList elimina = {QStringLiteral("DELETE FROM PERCORSIBASESITUAZIONI"),
                                 QStringLiteral("WHERE IDPERCORSO=:ID")};
    const QStringList inserisci = {
        QStringLiteral("INSERT INTO PERCORSIBASESITUAZIONI(IDPERCORSO,NOMESITUAZIONE)"),
        QStringLiteral("VALUES(:ID,:NOME)")};
    // Set before each step runs, so that whatever throws, the caller finds the step that was under
    // way. An empty Nomi leaves only this deletion, and the path then serves no situation.
    IstruzioneFallita = testoIstruzione(elimina, {{QStringLiteral("ID"), ID}});
    try {
        TIBSQL sql;
        preparaIstruzione(sql, Database, Transazione, elimina);
        sql.ParamByName(QStringLiteral("ID")).SetAsString(ID);
        sql.ExecQuery();
        for (const QString &nome : Nomi) {
            IstruzioneFallita = testoIstruzione(
                inserisci, {{QStringLiteral("ID"), ID}, {QStringLiteral("NOME"), nome}});
            // The text is assigned anew for each name, so the parameters are filled in after it,
            // ID included.
            sql.SQL() = inserisci;
            sql.ParamByName(QStringLiteral("ID")).SetAsString(ID);
            sql.ParamByName(QStringLiteral("NOME")).SetAsString(nome);
            sql.ExecQuery();
        }
        // The commit can fail too and is named like a statement; the text is cleared only once it
        // has succeeded.
        IstruzioneFallita = QStringLiteral("COMMIT\n");
        Transazione.Commit();
        IstruzioneFallita.clear();
    } catch (...) {
        // The failure may have come when no transaction was active any more, hence the test. The
        // error then goes on to the caller.
        if (Transazione.InTransaction())
            Transazione.Rollback();
        throw;
    }
}

} // namespace korvaf
