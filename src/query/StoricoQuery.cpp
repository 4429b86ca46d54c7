#include "query/StoricoQuery.h"

#include "context/firebird/ExistenceTests.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QRegularExpression>

#include <cmath>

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
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&database);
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
    for (; !sql.Eof(); sql.Next())
        lettura(sql);
    sql.Close();
    transazione.Commit();
}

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

QString testoDi(TIBSQL &sql, const char *nome)
{
    TIBSQLField &campo = sql.FieldByName(QString::fromLatin1(nome));
    return campo.IsNull() ? QString() : campo.AsString();
}

int interoDi(TIBSQL &sql, const char *nome)
{
    TIBSQLField &campo = sql.FieldByName(QString::fromLatin1(nome));
    return campo.IsNull() ? 0 : campo.AsInteger();
}

} // namespace

QString CodiceInTesto(double Codice)
{
    return QString::number(qint64(std::llround(Codice)));
}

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

StoricoQuery::StoricoQuery(TIBDatabase &Database, const QString &TabInt, const QString &TabAsp)
    : m_database(&Database)
    , m_tabInt(TabInt)
    , m_tabAsp(TabAsp)
{
}

QStringList StoricoQuery::DDLStoInt(const QString &Nome)
{
    return {QStringLiteral("CREATE TABLE ") + Nome + QStringLiteral(" ("),
            QStringLiteral("Codice1 INTEGER Not Null,"),
            QStringLiteral("Codice2 Float Not Null,"),
            QStringLiteral("Numero INTEGER Not Null,"),
            QStringLiteral("Nome VarChar(27),"),
            QStringLiteral("Mostra INTEGER,"),
            QStringLiteral("Condizione VarChar(255),"),
            QStringLiteral("CONSTRAINT \"") + Nome + QStringLiteral("_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,Numero))")};
}

QStringList StoricoQuery::DDLStoAsp(const QString &Nome)
{
    return {QStringLiteral("CREATE TABLE ") + Nome + QStringLiteral(" ("),
            QStringLiteral("Codice1 INTEGER Not Null,"),
            QStringLiteral("Codice2 Float Not Null,"),
            QStringLiteral("NCampo INTEGER Not Null,"),
            QStringLiteral("NomeCampo VarChar(27),"),
            QStringLiteral("Dim INTEGER,"),
            QStringLiteral("Vis INTEGER,"),
            QStringLiteral("Pos INTEGER,"),
            QStringLiteral("Raggruppa INTEGER,"),
            QStringLiteral("CONSTRAINT \"") + Nome + QStringLiteral("_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,NCampo))")};
}

void StoricoQuery::CreaTabelleMancanti()
{
    for (const auto &[nome, ddl] : {std::pair{m_tabInt, DDLStoInt(m_tabInt)}, std::pair{m_tabAsp, DDLStoAsp(m_tabAsp)}}) {
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(m_database);
        if (EsisteTabella(identifierName(nome), m_database, &transazione)) {
            transazione.Commit();
            continue;
        }
        TIBSQL sql;
        sql.SetDatabase(m_database);
        sql.SetTransaction(&transazione);
        sql.SetParamCheck(false);
        sql.SetSQL(ddl);
        sql.ExecQuery();
        transazione.Commit();
    }
}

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

QList<RigaQuery> StoricoQuery::LeggiRighe(int Codice1, double Codice2) const
{
    QList<RigaQuery> righe;
    leggi(*m_database,
          QStringLiteral("SELECT NUMERO, NOME, MOSTRA, CONDIZIONE FROM %1 WHERE CODICE1=:CODICE1 AND "
                         "CODICE2=:CODICE2 ORDER BY NUMERO")
              .arg(quoteIdentifier(m_tabInt)),
          [&](TIBSQL &sql) { chiave(sql, Codice1, Codice2); },
          [&](TIBSQL &sql) {
              righe << RigaQuery{interoDi(sql, "NUMERO"), testoDi(sql, "NOME"), interoDi(sql, "MOSTRA"),
                                 testoDi(sql, "CONDIZIONE")};
          });
    return righe;
}

void StoricoQuery::sostituisci(const QString &Tabella, int Codice1, double Codice2,
                               const std::function<void(TIBTransaction &)> &Scrivi) const
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(m_database);
    transazione.SetParams({QStringLiteral("write"), QStringLiteral("concurrency"), QStringLiteral("nowait")});
    transazione.StartTransaction();
    try {
        esegui(*m_database, transazione,
               QStringLiteral("DELETE FROM %1 WHERE CODICE1=:CODICE1 AND CODICE2=:CODICE2").arg(quoteIdentifier(Tabella)),
               [&](TIBSQL &sql) { chiave(sql, Codice1, Codice2); });
        Scrivi(transazione);
        transazione.Commit();
    } catch (const std::exception &e) {
        if (transazione.InTransaction())
            transazione.Rollback();
        const auto *db = dynamic_cast<const EDatabaseError *>(&e);
        throw EDatabaseError(QStringLiteral("Errore nel salvataggio dello storico (%1): nulla è stato modificato.\r%2")
                                 .arg(Tabella, db ? db->Message() : QString::fromUtf8(e.what())));
    }
}

void StoricoQuery::SalvaRighe(int Codice1, double Codice2, const QList<RigaQuery> &Righe) const
{
    for (const RigaQuery &riga : Righe) {
        const QString errore = ControllaRiga(riga);
        if (!errore.isEmpty())
            throw EDatabaseError(errore);
    }
    sostituisci(m_tabInt, Codice1, Codice2, [&](TIBTransaction &transazione) {
        TIBSQL sql;
        sql.SetDatabase(m_database);
        sql.SetTransaction(&transazione);
        sql.SQL() << QStringLiteral("INSERT INTO %1 (CODICE1,CODICE2,NUMERO,NOME,MOSTRA,CONDIZIONE) VALUES "
                                    "(:CODICE1,:CODICE2,:NUMERO,:NOME,:MOSTRA,:CONDIZIONE)")
                         .arg(quoteIdentifier(m_tabInt));
        for (const RigaQuery &riga : Righe) {
            chiave(sql, Codice1, Codice2);
            sql.ParamByName(QStringLiteral("NUMERO")).SetAsInteger(riga.Numero);
            sql.ParamByName(QStringLiteral("NOME")).SetAsString(riga.Nome);
            sql.ParamByName(QStringLiteral("MOSTRA")).SetAsInteger(riga.Mostra);
            sql.ParamByName(QStringLiteral("CONDIZIONE")).SetAsString(riga.Condizione);
            sql.ExecQuery();
        }
    });
}

double StoricoQuery::MassimoQuerySuccessiva() const
{
    double massimo = 0;
    leggi(*m_database,
          QStringLiteral("SELECT MAX(CODICE2) FROM %1 WHERE CODICE1=:CODICE1").arg(quoteIdentifier(m_tabInt)),
          [](TIBSQL &sql) { sql.ParamByName(QStringLiteral("CODICE1")).SetAsInteger(kCodiceCatena); },
          [&](TIBSQL &sql) {
              if (!sql.Fields(0).IsNull())
                  massimo = sql.Fields(0).AsDouble();
          });
    return massimo;
}

double StoricoQuery::NuovaQuerySuccessiva(const RigaQuery &PrimaRiga) const
{
    const QString errore = ControllaRiga(PrimaRiga);
    if (!errore.isEmpty())
        throw EDatabaseError(errore);
    double numero = std::floor(MassimoQuerySuccessiva()) + 1;
    for (int tentativo = 0; tentativo < 1000; ++tentativo, numero += 1) {
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(m_database);
        transazione.SetParams({QStringLiteral("write"), QStringLiteral("read_committed"),
                               QStringLiteral("rec_version"), QStringLiteral("nowait")});
        transazione.StartTransaction();
        try {
            esegui(*m_database, transazione,
                   QStringLiteral("INSERT INTO %1 (CODICE1,CODICE2,NUMERO,NOME,MOSTRA,CONDIZIONE) VALUES "
                                  "(:CODICE1,:CODICE2,:NUMERO,:NOME,:MOSTRA,:CONDIZIONE)")
                       .arg(quoteIdentifier(m_tabInt)),
                   [&](TIBSQL &sql) {
                       chiave(sql, kCodiceCatena, numero);
                       sql.ParamByName(QStringLiteral("NUMERO")).SetAsInteger(PrimaRiga.Numero);
                       sql.ParamByName(QStringLiteral("NOME")).SetAsString(PrimaRiga.Nome);
                       sql.ParamByName(QStringLiteral("MOSTRA")).SetAsInteger(PrimaRiga.Mostra);
                       sql.ParamByName(QStringLiteral("CONDIZIONE")).SetAsString(PrimaRiga.Condizione);
                   });
            transazione.Commit();
            return numero;
        } catch (const EIBError &e) {
            if (transazione.InTransaction())
                transazione.Rollback();
            if (!e.HasErrorCode(kChiaveDuplicata) && !e.HasErrorCode(kValoreDuplicato) && !e.IsLockConflict())
                throw;
        }
    }
    throw EDatabaseError(QStringLiteral("Attenzione: impossibile assegnare un numero alla nuova query successiva"));
}

void StoricoQuery::EliminaRighe(int Codice1, double Codice2) const
{
    sostituisci(m_tabInt, Codice1, Codice2, [](TIBTransaction &) {});
}

QList<RigaAspettoStorico> StoricoQuery::LeggiAspetto(int Codice1, double Codice2) const
{
    QList<RigaAspettoStorico> righe;
    leggi(*m_database,
          QStringLiteral("SELECT NCAMPO, NOMECAMPO, DIM, VIS, POS, RAGGRUPPA FROM %1 WHERE CODICE1=:CODICE1 AND "
                         "CODICE2=:CODICE2 ORDER BY NCAMPO")
              .arg(quoteIdentifier(m_tabAsp)),
          [&](TIBSQL &sql) { chiave(sql, Codice1, Codice2); },
          [&](TIBSQL &sql) {
              righe << RigaAspettoStorico{interoDi(sql, "NCAMPO"), testoDi(sql, "NOMECAMPO"), interoDi(sql, "DIM"),
                                   interoDi(sql, "VIS"),    interoDi(sql, "POS"),       interoDi(sql, "RAGGRUPPA")};
          });
    return righe;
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
    sostituisci(m_tabAsp, Codice1, Codice2, [&](TIBTransaction &transazione) {
        TIBSQL sql;
        sql.SetDatabase(m_database);
        sql.SetTransaction(&transazione);
        sql.SQL() << QStringLiteral("INSERT INTO %1 (CODICE1,CODICE2,NCAMPO,NOMECAMPO,DIM,VIS,POS,RAGGRUPPA) VALUES "
                                    "(:CODICE1,:CODICE2,:NCAMPO,:NOMECAMPO,:DIM,:VIS,:POS,:RAGGRUPPA)")
                         .arg(quoteIdentifier(m_tabAsp));
        for (const RigaAspettoStorico &riga : Righe) {
            chiave(sql, Codice1, Codice2);
            sql.ParamByName(QStringLiteral("NCAMPO")).SetAsInteger(riga.NCampo);
            sql.ParamByName(QStringLiteral("NOMECAMPO")).SetAsString(riga.NomeCampo);
            sql.ParamByName(QStringLiteral("DIM")).SetAsInteger(riga.Dim);
            sql.ParamByName(QStringLiteral("VIS")).SetAsInteger(riga.Vis);
            sql.ParamByName(QStringLiteral("POS")).SetAsInteger(riga.Pos);
            sql.ParamByName(QStringLiteral("RAGGRUPPA")).SetAsInteger(riga.Raggruppa);
            sql.ExecQuery();
        }
    });
}

void StoricoQuery::EliminaAspetto(int Codice1, double Codice2) const
{
    sostituisci(m_tabAsp, Codice1, Codice2, [](TIBTransaction &) {});
}

QueryCollegata StoricoQuery::LeggiQueryCollegata(int Codice) const
{
    QueryCollegata risultato;
    {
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
              if (risultato.Trovata)
                  return;
              risultato.Trovata = true;
              risultato.Tabella = testoDi(sql, "TABELLA").trimmed();
              const int percorso = sql.FieldIndex(QStringLiteral("PERCORSO"));
              if (percorso >= 0 && !sql.Fields(percorso).IsNull())
                  risultato.Percorso = sql.Fields(percorso).AsString().trimmed();
          });
    return risultato;
}

} // namespace korvaf
