/*
 * Stores query rows and aspect rows in two Firebird tables under the key (Codice1, Codice2), reads
 * them back, and hands out numbers for the chain of following queries. Reads go through leggi,
 * which opens a short transaction per call; saves and deletes of a key both go through
 * sostituisci, which replaces its rows in one transaction. The column arrays drive the CREATE,
 * SELECT and INSERT texts alike, so the code that reads or fills values by position must follow
 * their order. The tables have to exist before rows are read or written, which CreaTabelleMancanti
 * sees to.
 */
#include "query/StoricoQuery.h"

#include "context/firebird/ExistenceTests.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ErrorPolicy.h"

#include <QRegularExpression>

#include <cmath>
#include <span>

namespace korvaf {

namespace {

// Unique key violation and duplicate value: the number was taken.
constexpr qint64 kChiaveDuplicata = 335544665;
constexpr qint64 kValoreDuplicato = 335544349;

// Reads in a transaction of its own, so that what other windows committed
// is seen.
template<typename Lettura>
void leggi(TIBDatabase &database, const QString &testo, const std::function<void(TIBSQL &)> &Parametri,
           Lettura &&lettura)
{
    // Declared before the statement, so that on an exception the statement is destroyed first and
    // its transaction after it.
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&database);
    // With rec_version a row that another transaction has changed but not committed is read in its
    // last committed version, instead of raising a conflict.
    transazione.SetParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                           QStringLiteral("nowait")});
    transazione.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&database);
    sql.SetTransaction(&transazione);
    sql.SQL() << testo;
    if (Parametri)
        Parametri(sql);
    sql.ExecQuery();
    // With no matching row the callback never runs, so callers start from the value that means
    // "nothing stored": an empty list, or 0 for the maximum.
    for (; !sql.Eof(); sql.Next())
        lettura(sql);
    sql.Close();
    transazione.Commit();
}

// Works inside the caller's transaction and leaves commit and rollback to it; sostituisci relies
// on this to keep its DELETE and its INSERTs together.
void esegui(TIBDatabase &database, TIBTransaction &transazione, const QString &testo,
            const std::function<void(TIBSQL &)> &Parametri)
{
    TIBSQL sql;
    sql.SetDatabase(&database);
    sql.SetTransaction(&transazione);
    sql.SQL() << testo;
    if (Parametri)
        Parametri(sql);
    sql.ExecQuery();
}

void chiave(TIBSQL &sql, int Codice1, double Codice2)
{
    sql.ParamByName(QStringLiteral("CODICE1")).SetAsInteger(Codice1);
    sql.ParamByName(QStringLiteral("CODICE2")).SetAsDouble(Codice2);
}

// A stored NULL comes back as an empty text here and as 0 in interoDi, so readers cannot tell it
// from a stored empty or zero value.
QString testoDi(TIBSQL &sql, int indice)
{
    TIBSQLField &campo = sql.Fields(indice);
    return campo.IsNull() ? QString() : campo.AsString();
}

int interoDi(TIBSQL &sql, int indice)
{
    TIBSQLField &campo = sql.Fields(indice);
    return campo.IsNull() ? 0 : campo.AsInteger();
}

// A stored column after the key, as the creation statement writes it.
struct Colonna
{
    // Written unquoted in the CREATE statement, and in upper case through nomeDi everywhere else,
    // where it also serves as the parameter name.
    const char *nome;
    const char *tipo;
};

// The first is the last part of the primary key.
const Colonna kColonneStoInt[] = {
    {"Numero", "INTEGER Not Null"}, {"Nome", "VarChar(27)"}, {"Mostra", "INTEGER"}, {"Condizione", "VarChar(255)"}};
// The position in the array is the field index in LeggiAspetto and the index into valori in
// SalvaAspetto: Pos is 4 in both. A column inserted before it shifts both, and they must be
// changed together. The same holds for kColonneStoInt with LeggiRighe and valoriRiga.
const Colonna kColonneStoAsp[] = {{"NCampo", "INTEGER Not Null"}, {"NomeCampo", "VarChar(27)"}, {"Dim", "INTEGER"},
                                  {"Vis", "INTEGER"},           {"Pos", "INTEGER"},            {"Raggruppa", "INTEGER"}};

// Firebird folds unquoted names to upper case, so this matches the columns as the creation
// statement leaves them.
QString nomeDi(const Colonna &colonna)
{
    return QString::fromLatin1(colonna.nome).toUpper();
}

QStringList creazione(const QString &Nome, std::span<const Colonna> Colonne)
{
    QStringList linee{QStringLiteral("CREATE TABLE ") + Nome + QStringLiteral(" ("),
                      QStringLiteral("Codice1 INTEGER Not Null,"), QStringLiteral("Codice2 Float Not Null,")};
    for (const Colonna &colonna : Colonne)
        linee << QString::fromLatin1(colonna.nome) + QLatin1Char(' ') + QString::fromLatin1(colonna.tipo)
                     + QLatin1Char(',');
    // The key ends with the first column, so one (Codice1, Codice2) holds many rows but a given
    // Numero, or NCampo for the aspect, only once. The column lines above can all end with a comma
    // because this constraint follows them.
    linee << QStringLiteral("CONSTRAINT \"") + Nome + QStringLiteral("_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,")
                 + QString::fromLatin1(Colonne.front().nome) + QStringLiteral("))");
    return linee;
}

// "SELECT <columns> FROM <table> WHERE <key> ORDER BY <first column>".
QString lettura(const QString &Tabella, std::span<const Colonna> Colonne)
{
    QStringList nomi;
    for (const Colonna &colonna : Colonne)
        nomi << nomeDi(colonna);
    return QStringLiteral("SELECT %1 FROM %2 WHERE CODICE1=:CODICE1 AND CODICE2=:CODICE2 ORDER BY %3")
        .arg(nomi.join(QStringLiteral(", ")), quoteIdentifier(Tabella), nomi.first());
}

// The prepared INSERT of a row under a key: the key's parameters and the
// columns' ones, in the columns' order.
struct Inserimento
{
    TIBSQL sql;
    // Points at parameters of sql, so the list is usable only while this object lives.
    QList<TIBSQLParam *> valori;

    Inserimento(TIBDatabase &database, TIBTransaction &transazione, const QString &Tabella,
                std::span<const Colonna> Colonne, int Codice1, double Codice2)
    {
        QStringList nomi;
        QStringList parametri;
        for (const Colonna &colonna : Colonne) {
            nomi << nomeDi(colonna);
            parametri << QLatin1Char(':') + nomi.last();
        }
        sql.SetDatabase(&database);
        sql.SetTransaction(&transazione);
        // For the query table the lists become CODICE1,CODICE2,NUMERO,NOME,MOSTRA,CONDIZIONE and
        // the same names with a colon; the lookup below finds each parameter by its column's name.
        sql.SQL() << QStringLiteral("INSERT INTO %1 (CODICE1,CODICE2,%2) VALUES (:CODICE1,:CODICE2,%3)")
                         .arg(quoteIdentifier(Tabella), nomi.join(QLatin1Char(',')), parametri.join(QLatin1Char(',')));
        sql.Prepare();
        chiave(sql, Codice1, Codice2);
        for (const QString &nome : std::as_const(nomi))
            valori << &sql.ParamByName(nome);
    }
};

// Shared by SalvaRighe and NuovaQuerySuccessiva, so the first row of a new chain query is written
// just like a saved one.
void valoriRiga(const RigaQuery &Riga, const QList<TIBSQLParam *> &Valori)
{
    Valori[0]->SetAsInteger(Riga.Numero);
    Valori[1]->SetAsString(Riga.Nome);
    Valori[2]->SetAsInteger(Riga.Mostra);
    Valori[3]->SetAsString(Riga.Condizione);
}

} // namespace

QString CodiceInTesto(double Codice)
{
    // Going through an integer avoids the exponent form QString::number gives a large double:
    // 1234567 stays "1234567" instead of "1.23457e+06". Halves round away from zero, so 2.5 gives
    // "3".
    return QString::number(qint64(std::llround(Codice)));
}

// Accepts plain digits or dots as thousands separators, with outer blanks ignored: " 42 " gives 42
// and "1.234.567" gives 1234567. "12.34", a sign, a comma or an empty text give 0 with Ok false.
// Since "0" also gives 0, only Ok tells a real zero from a refusal.
double TestoInCodice(const QString &Testo, bool *Ok)
{
    static const QRegularExpression cifre(QStringLiteral("^\\d+$"));
    static const QRegularExpression migliaia(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    const QString t = Testo.trimmed();
    bool ok = false;
    double valore = 0;
    if (cifre.match(t).hasMatch())
        valore = t.toDouble(&ok);
    else if (migliaia.match(t).hasMatch())
        valore = QString(t).remove(QLatin1Char('.')).toDouble(&ok);
    if (Ok)
        *Ok = ok;
    return ok ? valore : 0;
}

// Keeps a pointer to the database, which must outlive this object.
StoricoQuery::StoricoQuery(TIBDatabase &Database, const QString &TabInt, const QString &TabAsp)
    : m_database(&Database)
    , m_tabInt(TabInt)
    , m_tabAsp(TabAsp)
{
}

QStringList StoricoQuery::DDLStoInt(const QString &Nome)
{
    return creazione(Nome, kColonneStoInt);
}

QStringList StoricoQuery::DDLStoAsp(const QString &Nome)
{
    return creazione(Nome, kColonneStoAsp);
}

void StoricoQuery::CreaTabelleMancanti()
{
    CreaTabStoInt();
    CreaTabStoAsp();
}

void StoricoQuery::CreaTabStoInt()
{
    creaSeManca(m_tabInt, DDLStoInt(m_tabInt));
}

void StoricoQuery::CreaTabStoAsp()
{
    creaSeManca(m_tabAsp, DDLStoAsp(m_tabAsp));
}

// Looks only at whether the name exists: a table already there is left as it is, and its columns
// are not compared with the arrays.
void StoricoQuery::creaSeManca(const QString &Nome, const QStringList &Creazione)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(m_database);
    if (EsisteTabella(identifierName(Nome), m_database, &transazione)) {
        transazione.Commit();
        return;
    }
    TIBSQL sql;
    sql.SetDatabase(m_database);
    sql.SetTransaction(&transazione);
    // The creation text has no parameters, so it is passed on without being scanned for them.
    sql.SetParamCheck(false);
    sql.SetSQL(Creazione);
    sql.ExecQuery();
    // Other transactions see the new table only after this commit, and each later read or save
    // opens its own.
    transazione.Commit();
}

// Returns an empty text for a row that fits, otherwise the message to show. A length equal to the
// limit passes, and the name is tested before the condition, so a row that breaks both limits
// reports the name.
QString StoricoQuery::ControllaRiga(const RigaQuery &Riga)
{
    if (Riga.Nome.size() > kLunghezzaNome)
        return QStringLiteral("Attenzione: la riga %1 (\"%2\") ha un nome di %3 caratteri; lo storico ne contiene "
                              "al massimo %4. Query non salvata.")
            .arg(Riga.Numero)
            .arg(Riga.Nome)
            .arg(Riga.Nome.size())
            .arg(kLunghezzaNome);
    if (Riga.Condizione.size() > kLunghezzaCondizione)
        return QStringLiteral("Attenzione: la riga %1 (\"%2\") ha una condizione di %3 caratteri; lo storico ne "
                              "contiene al massimo %4. Query non salvata.")
            .arg(Riga.Numero)
            .arg(Riga.Nome)
            .arg(Riga.Condizione.size())
            .arg(kLunghezzaCondizione);
    return {};
}

// The rows come in order of Numero. A key with nothing stored gives an empty list, not an error.
QList<RigaQuery> StoricoQuery::LeggiRighe(int Codice1, double Codice2) const
{
    QList<RigaQuery> righe;
    leggi(*m_database, lettura(m_tabInt, kColonneStoInt), [&](TIBSQL &sql) { chiave(sql, Codice1, Codice2); },
          [&](TIBSQL &sql) {
              righe << RigaQuery{interoDi(sql, 0), testoDi(sql, 1), interoDi(sql, 2), testoDi(sql, 3)};
          });
    return righe;
}

QList<RigaAspettoStorico> StoricoQuery::LeggiAspetto(int Codice1, double Codice2) const
{
    QList<RigaAspettoStorico> righe;
    leggi(*m_database, lettura(m_tabAsp, kColonneStoAsp), [&](TIBSQL &sql) { chiave(sql, Codice1, Codice2); },
          [&](TIBSQL &sql) {
              righe << RigaAspettoStorico{interoDi(sql, 0), testoDi(sql, 1), interoDi(sql, 2),
                                          interoDi(sql, 3), interoDi(sql, 4), interoDi(sql, 5)};
          });
    return righe;
}

// Makes the rows under the key exactly the given ones: with 5 stored and 3 passed, the DELETE
// removes 5 and the loop inserts 3. With Righe at 0 only the DELETE runs and Valori is never
// called, so it may then be empty.
void StoricoQuery::sostituisci(bool Aspetto, int Codice1, double Codice2, qsizetype Righe,
                               const std::function<void(qsizetype, const QList<TIBSQLParam *> &)> &Valori) const
{
    const QString &tabella = Aspetto ? m_tabAsp : m_tabInt;
    const std::span<const Colonna> colonne = Aspetto ? std::span<const Colonna>(kColonneStoAsp)
                                                     : std::span<const Colonna>(kColonneStoInt);
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(m_database);
    // With nowait, a row held by another transaction makes the statement fail at once instead of
    // blocking the window; the handler below then undoes the whole replacement.
    transazione.SetParams({QStringLiteral("write"), QStringLiteral("concurrency"), QStringLiteral("nowait")});
    transazione.StartTransaction();
    try {
        // Must come before the inserts, because a new row with the same Numero or NCampo as an old
        // one would violate the primary key.
        esegui(*m_database, transazione,
               QStringLiteral("DELETE FROM %1 WHERE CODICE1=:CODICE1 AND CODICE2=:CODICE2").arg(quoteIdentifier(tabella)),
               [&](TIBSQL &sql) { chiave(sql, Codice1, Codice2); });
        if (Righe > 0) {
            // One statement, prepared once, for every row; the key is set once.
            Inserimento inserimento(*m_database, transazione, tabella, colonne, Codice1, Codice2);
            for (qsizetype i = 0; i < Righe; ++i) {
                // Valori has to set every column on each pass, since the same parameters are
                // reused and would otherwise still carry the previous row's values.
                Valori(i, inserimento.valori);
                inserimento.sql.ExecQuery();
            }
        }
        transazione.Commit();
    } catch (const std::exception &e) {
        // The local statements are already destroyed here. The rollback brings back the deleted
        // rows too, which is what lets the message say that nothing was changed.
        if (transazione.InTransaction())
            transazione.Rollback();
        throw EDatabaseError(QStringLiteral("Errore nel salvataggio dello storico (%1): nulla è stato modificato.\r%2")
                                 .arg(tabella, ui::TestoErrore(e)));
    }
}

// Checks all the rows before touching the table, so one name or condition that is too long leaves
// the stored query as it was. An empty list passes the check and clears the key.
void StoricoQuery::SalvaRighe(int Codice1, double Codice2, const QList<RigaQuery> &Righe) const
{
    for (const RigaQuery &riga : Righe) {
        const QString errore = ControllaRiga(riga);
        if (!errore.isEmpty())
            throw EDatabaseError(errore);
    }
    sostituisci(false, Codice1, Codice2, Righe.size(), [&](qsizetype i, const QList<TIBSQLParam *> &valori) {
        valoriRiga(Righe[i], valori);
    });
}

void StoricoQuery::SalvaAspetto(int Codice1, double Codice2, const QList<RigaAspettoStorico> &Righe) const
{
    for (const RigaAspettoStorico &riga : Righe)
        if (riga.NomeCampo.size() > kLunghezzaNome)
            throw EDatabaseError(QStringLiteral("Attenzione: il campo \"%1\" ha un nome di %2 caratteri; lo storico "
                                                "aspetto ne contiene al massimo %3. Aspetto non salvato.")
                                     .arg(riga.NomeCampo)
                                     .arg(riga.NomeCampo.size())
                                     .arg(kLunghezzaNome));
    sostituisci(true, Codice1, Codice2, Righe.size(), [&](qsizetype i, const QList<TIBSQLParam *> &valori) {
        const RigaAspettoStorico &riga = Righe[i];
        valori[0]->SetAsInteger(riga.NCampo);
        valori[1]->SetAsString(riga.NomeCampo);
        valori[2]->SetAsInteger(riga.Dim);
        valori[3]->SetAsInteger(riga.Vis);
        valori[4]->SetAsInteger(riga.Pos);
        valori[5]->SetAsInteger(riga.Raggruppa);
    });
}

// Zero rows reduce sostituisci to its DELETE; a key without rows simply has nothing to delete.
void StoricoQuery::EliminaRighe(int Codice1, double Codice2) const
{
    sostituisci(false, Codice1, Codice2, 0, {});
}

void StoricoQuery::EliminaAspetto(int Codice1, double Codice2) const
{
    sostituisci(true, Codice1, Codice2, 0, {});
}

double StoricoQuery::MassimoQuerySuccessiva() const
{
    double massimo = 0;
    leggi(*m_database,
          QStringLiteral("SELECT MAX(CODICE2) FROM %1 WHERE CODICE1=:CODICE1").arg(quoteIdentifier(m_tabInt)),
          [](TIBSQL &sql) { sql.ParamByName(QStringLiteral("CODICE1")).SetAsInteger(kCodiceCatena); },
          [&](TIBSQL &sql) {
              // MAX over no rows still returns one row, holding NULL; the test keeps 0, so an
              // empty chain starts numbering at 1.
              if (!sql.Fields(0).IsNull())
                  massimo = sql.Fields(0).AsDouble();
          });
    return massimo;
}

// Claims a number by inserting the query's first row under it and letting the primary key decide.
// The maximum is only a starting point, as another window may commit the same number between that
// read and this insert. The number returned already has its first row stored.
double StoricoQuery::NuovaQuerySuccessiva(const RigaQuery &PrimaRiga) const
{
    const QString errore = ControllaRiga(PrimaRiga);
    if (!errore.isEmpty())
        throw EDatabaseError(errore);
    // A maximum of 41 makes 42 the first candidate; if that is taken, the loop goes on with 43
    // without reading the maximum again.
    double numero = std::floor(MassimoQuerySuccessiva()) + 1;
    for (int tentativo = 0; tentativo < 1000; ++tentativo, numero += 1) {
        // Each attempt has its own transaction, since a failed one has been rolled back.
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(m_database);
        transazione.SetParams({QStringLiteral("write"), QStringLiteral("read_committed"),
                               QStringLiteral("rec_version"), QStringLiteral("nowait")});
        transazione.StartTransaction();
        try {
            Inserimento inserimento(*m_database, transazione, m_tabInt, kColonneStoInt, kCodiceCatena, numero);
            valoriRiga(PrimaRiga, inserimento.valori);
            inserimento.sql.ExecQuery();
            // Committed before returning, so that other windows find this number in their own
            // maximum.
            transazione.Commit();
            return numero;
        } catch (const EIBError &e) {
            if (transazione.InTransaction())
                transazione.Rollback();
            // A lock conflict counts as taken as well: another transaction may hold the same key
            // without having committed it. The number is skipped even if that transaction later
            // rolls back, so the chain can have gaps. Other errors go on to the caller, since a
            // different number would not cure them.
            if (!e.HasErrorCode(kChiaveDuplicata) && !e.HasErrorCode(kValoreDuplicato) && !e.IsLockConflict())
                throw;
        }
    }
    throw EDatabaseError(QStringLiteral("Attenzione: impossibile assegnare un numero alla nuova query successiva"));
}

// Tabella may come back empty even when Trovata is set, because a NULL in that column does not
// stop the row from counting as found.
QueryCollegata StoricoQuery::LeggiQueryCollegata(int Codice) const
{
    QueryCollegata risultato;
    {
        // The inner block ends this transaction before leggi opens its own. Without the table the
        // result is returned untouched, instead of the SELECT failing.
        TIBTransaction lettura;
        lettura.SetDefaultDatabase(m_database);
        const bool esiste = EsisteTabella(QStringLiteral("STOQUER"), m_database, &lettura);
        lettura.Commit();
        if (!esiste)
            return risultato;
    }
    leggi(*m_database, QStringLiteral("SELECT * FROM \"STOQUER\" WHERE CODICE=:CODICE"),
          [&](TIBSQL &sql) { sql.ParamByName(QStringLiteral("CODICE")).SetAsInteger(Codice); },
          [&](TIBSQL &sql) {
              // leggi walks through all the rows and cannot be stopped early, so those after the
              // first are passed over here.
              if (risultato.Trovata)
                  return;
              risultato.Trovata = true;
              TIBSQLField &tabella = sql.FieldByName(QStringLiteral("TABELLA"));
              risultato.Tabella = tabella.IsNull() ? QString() : tabella.AsString().trimmed();
              // PERCORSO is optional: SELECT * works with or without the column, and a negative
              // index means the table does not have it. TABELLA is fetched by name with no such
              // test.
              const int percorso = sql.FieldIndex(QStringLiteral("PERCORSO"));
              if (percorso >= 0 && !sql.Fields(percorso).IsNull())
                  risultato.Percorso = sql.Fields(percorso).AsString().trimmed();
          });
    return risultato;
}

} // namespace korvaf
