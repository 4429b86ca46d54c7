#include "copypaste/copia/CopiaRecordDati.h"

#include "copypaste/copia/ValoriCopia.h"
#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/MarkupRighe.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QHash>

#include <vector>

namespace korvaf {

ENessunRecordDaCopiare::ENessunRecordDaCopiare(const QString &Messaggio)
    : std::runtime_error(Messaggio.toStdString()), m_messaggio(Messaggio)
{
}

namespace {

void avvia(TIBTransaction *Transazione)
{
    if (!Transazione->InTransaction())
        Transazione->StartTransaction();
}

// The fixed values of a list, by column name: the last one of a name wins.
template <class Lista>
QHash<QString, QString> valoriFissi(Lista Elenco)
{
    QHash<QString, QString> valori;
    for (auto campo : Elenco)
        valori.insert(campo.Nome(), campo.Valore());
    return valori;
}

// A value shown in the text of a failed statement.
QString testoParametro(const QVariant &Valore)
{
    if (!Valore.isValid())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + Valore.toString() + QLatin1Char('\'');
}

// A condition " AND col=:name", or " AND col IS NULL" for a NULL value.
QString condizione(const QString &Colonna, const QVariant &Valore, const QString &Parametro)
{
    if (!Valore.isValid())
        return QStringLiteral(" AND ") + Colonna + QStringLiteral(" IS NULL");
    return QStringLiteral(" AND ") + Colonna + QStringLiteral("=:") + Parametro;
}

} // namespace

// The master row: its values as parameters (for the links) and as the
// texts the copy wrote.
struct CopiaRecordDati::RigaMaster
{
    QList<QVariant> parametri;
    QStringList testi;
};

CopiaRecordDati::CopiaRecordDati(TIBDatabase *Database, TIBTransaction *Principale,
                                 TIBTransaction *Dettagli)
    : m_database(Database),
      m_principale(Principale),
      m_dettagli(Dettagli),
      m_catalogo(Database, Principale)
{
}

void CopiaRecordDati::Esegui(TXMLCopiaType &Copia)
{
    // Touched in this order, so that a request's missing containers are
    // added in it.
    const QString nomeMaster = Copia.TabellaMaster();
    TXMLChiavePrimariaType chiave = Copia.ChiavePrimaria();
    TXMLCampiMasterType campiMaster = Copia.CampiMaster();
    const QHash<QString, QString> fissiM = valoriFissi(Copia.CampiFissiM());
    TXMLTabelleDettagliType tabelle = Copia.TabelleDettagli();

    avvia(m_principale);
    m_testoMaster = QStringLiteral("SELECT * FROM ") + nomeMaster;
    const TabellaCatalogo &master = m_catalogo.Tabella(nomeMaster);

    TIBSQL query;
    query.SetDatabase(m_database);
    query.SetTransaction(m_principale);
    QString testo = QStringLiteral("SELECT * FROM ") + master.NomeSQL + QStringLiteral(" WHERE 1=1");
    QStringList valoriMostrati;
    QList<QVariant> valori;
    for (auto campo : chiave) {
        const int colonna = master.Colonna(campo.Nome());
        const QVariant valore = ParametroDaTesto(master.Colonne.at(colonna), campo.Valore());
        const QString parametro = QStringLiteral("K%1").arg(valori.size());
        testo += condizione(NomeSQL(master.Colonne.at(colonna).name), valore, parametro);
        valoriMostrati << parametro + QStringLiteral(" = ") + testoParametro(valore);
        valori << valore;
    }
    m_testoMaster = testo;
    if (!valoriMostrati.isEmpty())
        m_testoMaster += QLatin1Char('\n') + valoriMostrati.join(QLatin1Char('\n'));
    query.SQL() << testo;
    for (int i = 0; i < valori.size(); ++i) {
        if (valori.at(i).isValid())
            query.ParamByName(QStringLiteral("K%1").arg(i)).SetValue(valori.at(i));
    }
    query.ExecQuery();
    if (query.Eof()) {
        throw ENessunRecordDaCopiare(
            QStringLiteral("Attenzione: nessun record della tabella %1 ha la chiave indicata: "
                           "il record non è stato copiato.")
                .arg(master.Nome));
    }

    RigaMaster riga;
    const int colonne = query.FieldCount();
    for (int i = 0; i < colonne; ++i) {
        const SqlColumn &colonna = query.Fields(i).Column();
        TXMLCampoMasterType campo = campiMaster.Add();
        campo.SetNome(colonna.name);
        campo.SetTipo(TipoCampoCopia(colonna));
        if (auto fisso = fissiM.constFind(colonna.name); fisso != fissiM.cend())
            campo.SetValore(*fisso);
        else
            ScriviValoreCopia(campo, query, i);
        riga.parametri << ParametroDaRiga(query, i);
        riga.testi << TestoValoreCopia(query, i);
    }
    query.Close();

    // Only the tables of the request: those added on the way (the
    // dependent rows) are not read again.
    std::vector<TXMLTabellaDettagliType> richieste(tabelle.begin(), tabelle.end());
    for (TXMLTabellaDettagliType &tabella : richieste)
        leggiDettagli(Copia, tabella, master, riga);
}

void CopiaRecordDati::leggiDettagli(TXMLCopiaType &Copia, TXMLTabellaDettagliType Tabella,
                                    const TabellaCatalogo &Master, const RigaMaster &Riga)
{
    const TabellaCatalogo dettagli = m_catalogo.Tabella(Tabella.Nome());
    const bool distinta = dettagli.Nome == QLatin1String("DISTINT")
                          || dettagli.Nome == QLatin1String("DISTLAV");
    const bool lavorazioni = dettagli.Nome == QLatin1String("DISTLAV");

    QString testo = QStringLiteral("SELECT * FROM ") + dettagli.NomeSQL
                    + QStringLiteral(" WHERE 1=1 ");
    QList<QVariant> valori;
    for (auto collegamento : Tabella.CampiCollegamento()) {
        const int colonnaMaster = Master.Colonna(collegamento.TabMaster());
        const QString colonna = NomeSQL(
            dettagli.Colonne.at(dettagli.Colonna(collegamento.TabDettagli())).name);
        const QString parametro = QStringLiteral("L%1").arg(valori.size());
        if (distinta && Master.Colonne.at(colonnaMaster).name == QLatin1String("ESTENSIONE")) {
            // No extension is extension "0" on both sides.
            const QString estensione = Riga.testi.at(colonnaMaster);
            testo += QStringLiteral(" AND COALESCE(") + colonna + QStringLiteral(",'0')=:")
                     + parametro;
            valori << (estensione.isEmpty() ? QStringLiteral("0") : estensione);
            continue;
        }
        const QVariant valore = Riga.parametri.at(colonnaMaster);
        testo += condizione(colonna, valore, parametro);
        valori << valore;
    }

    const QHash<QString, QString> fissi = valoriFissi(Tabella.CampiFissi());
    avvia(m_dettagli);
    TIBSQL query;
    query.SetDatabase(m_database);
    query.SetTransaction(m_dettagli);
    query.SQL() << testo;
    for (int i = 0; i < valori.size(); ++i) {
        if (valori.at(i).isValid())
            query.ParamByName(QStringLiteral("L%1").arg(i)).SetValue(valori.at(i));
    }
    query.ExecQuery();

    const int colonne = query.FieldCount();
    // Per column: its fixed value, if any, and its name and type.
    std::vector<const QString *> fissoDi(size_t(colonne), nullptr);
    QStringList nomi, tipi;
    int colonnaId = -1;
    for (int i = 0; i < colonne; ++i) {
        const SqlColumn &colonna = query.Fields(i).Column();
        nomi << colonna.name;
        tipi << TipoCampoCopia(colonna);
        if (auto fisso = fissi.constFind(colonna.name); fisso != fissi.cend())
            fissoDi[size_t(i)] = &*fisso;
        else if (lavorazioni && colonna.name == QLatin1String("ID"))
            colonnaId = i;
    }

    // The rows are written as markup while they are read, not held as
    // elements: what was read stays in the document also when a later row
    // fails.
    MarkupRighe righe, righeDistArt;
    TXMLTabellaDettagliType distArt;
    struct Consegna
    {
        MarkupRighe &righe, &righeDistArt;
        TXMLTabellaDettagliType &tabella, &distArt;
        ~Consegna()
        {
            righe.Aggiungi(tabella.DOMNode());
            if (!distArt.IsNull())
                righeDistArt.Aggiungi(distArt.DOMNode());
        }
    } consegna{righe, righeDistArt, Tabella, distArt};
    for (int numero = 0; !query.Eof(); ++numero, query.Next()) {
        righe.IniziaRiga(numero);
        for (int i = 0; i < colonne; ++i) {
            if (const QString *fisso = fissoDi[size_t(i)])
                righe.Campo(nomi.at(i), tipi.at(i), *fisso);
            else if (i == colonnaId) {
                // The work rows of a bill of materials take a new id, and
                // their articles follow them under it.
                if (distArt.IsNull()) {
                    distArt = Copia.TabelleDettagli().Add();
                    distArt.SetNome(QStringLiteral("DISTART"));
                }
                const QString nuovoId = nuovoIdDistLav();
                leggiDistArt(righeDistArt, ParametroDaRiga(query, i), nuovoId);
                righe.Campo(nomi.at(i), tipi.at(i), nuovoId);
            } else
                righe.Campo(nomi.at(i), tipi.at(i), TestoValoreCopia(query, i),
                            ValoreBinarioCopia(query, i));
        }
        righe.FineRiga();
    }
    query.Close();
}

QString CopiaRecordDati::nuovoIdDistLav()
{
    TIBSQL generatore;
    generatore.SetDatabase(m_database);
    generatore.SetTransaction(m_principale);
    generatore.SQL() << QStringLiteral("SELECT gen_id(IDDISTLAVCOUNTER,1) C FROM RDB$DATABASE");
    generatore.ExecQuery();
    const QString valore = generatore.FieldByName(QStringLiteral("C")).AsString();
    generatore.Close();
    m_principale->CommitRetaining();
    return valore;
}

void CopiaRecordDati::leggiDistArt(MarkupRighe &Righe, const QVariant &IdDistLav,
                                   const QString &NuovoId)
{
    const TabellaCatalogo &articoli = m_catalogo.Tabella(QStringLiteral("DISTART"));
    const int colonnaId = articoli.Colonna(QStringLiteral("IDDISTLAV"));
    const int colonnaSequenza = articoli.Colonna(QStringLiteral("SEQUENZA"));
    TIBSQL query;
    query.SetDatabase(m_database);
    query.SetTransaction(m_principale);
    query.SQL() << QStringLiteral("SELECT * FROM ") + articoli.NomeSQL
                       + condizione(NomeSQL(articoli.Colonne.at(colonnaId).name), IdDistLav,
                                    QStringLiteral("ID"))
                             .replace(0, 5, QStringLiteral(" WHERE "))
                       + QStringLiteral(" ORDER BY ")
                       + NomeSQL(articoli.Colonne.at(colonnaSequenza).name);
    if (IdDistLav.isValid())
        query.ParamByName(QStringLiteral("ID")).SetValue(IdDistLav);
    query.ExecQuery();
    for (int numero = 0; !query.Eof(); ++numero, query.Next()) {
        Righe.IniziaRiga(numero);
        for (int i = 0; i < query.FieldCount(); ++i) {
            const SqlColumn &colonna = query.Fields(i).Column();
            if (i == colonnaId)
                Righe.Campo(colonna.name, TipoCampoCopia(colonna), NuovoId);
            else
                Righe.Campo(colonna.name, TipoCampoCopia(colonna), TestoValoreCopia(query, i),
                            ValoreBinarioCopia(query, i));
        }
        Righe.FineRiga();
    }
    query.Close();
}

} // namespace korvaf
