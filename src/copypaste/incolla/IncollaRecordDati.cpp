#include "copypaste/incolla/IncollaRecordDati.h"

#include "context/utilities/SqlFallito.h"
#include "platform/firebird/CausaErrore.h"

#include "copypaste/copia/TabelleCatalogo.h"
#include "copypaste/copia/ValoriCopia.h"
#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/IncollaXML.h"
#include "copypaste/incolla/RiportoIncolla.h"
#include "copypaste/incolla/ScritturaRiga.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/UiService.h"

#include <QHash>

#include <memory>
#include <stdexcept>

namespace korvaf {

namespace {

const QChar accentoAcuto(0x00B4);

// A value to write: its text as the Copia or an edit gives it, and
// whether it is the base64 of raw bytes.
struct Valore
{
    QString testo;
    bool base64 = false;
};

QVariant parametro(const SqlColumn &Colonna, const Valore &V)
{
    return ParametroIncolla(Colonna, V.testo, V.base64);
}

// The value as a literal of the statement's text in "debug.sql".
QString letterale(const QVariant &Parametro)
{
    if (!Parametro.isValid())
        return QStringLiteral("NULL");
    QString testo;
    switch (Parametro.metaType().id()) {
    case QMetaType::QDate:
        testo = Parametro.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QByteArray:
        testo = QString::fromLatin1(Parametro.toByteArray().toHex());
        return QStringLiteral("x'") + testo + QLatin1Char('\'');
    default:
        testo = Parametro.toString();
    }
    return QLatin1Char('\'') + testo.replace(QLatin1Char('\''), QLatin1String("''"))
           + QLatin1Char('\'');
}

// An INSERT of columns and parameters, and its text with literals.
struct Inserimento
{
    QString sql;
    QString mostrato;
};

// With no values, the statement's text alone.
Inserimento inserimento(const QString &Tabella, const QStringList &Colonne,
                        const QList<QVariant> &Valori)
{
    QStringList segnaposti;
    QStringList letterali;
    for (int i = 0; i < Colonne.size(); ++i) {
        segnaposti << QStringLiteral(":P%1").arg(i);
        if (!Valori.isEmpty())
            letterali << letterale(Valori.at(i));
    }
    Inserimento r;
    r.sql = QStringLiteral("INSERT INTO ") + Tabella + QLatin1Char('(') + Colonne.join(QLatin1Char(','))
            + QStringLiteral(") VALUES(") + segnaposti.join(QLatin1Char(',')) + QLatin1Char(')');
    r.mostrato = QStringLiteral("INSERT INTO ") + Tabella + QStringLiteral("(\r\n")
                 + Colonne.join(QStringLiteral("\r\n,\r\n")) + QStringLiteral("\r\n) VALUES(\r\n")
                 + letterali.join(QStringLiteral("\r\n,\r\n")) + QStringLiteral("\r\n)");
    return r;
}

std::unique_ptr<TIBSQL> statement(TIBDatabase *Database, TIBTransaction *Transazione,
                                  const QString &Testo)
{
    auto sql = std::make_unique<TIBSQL>();
    sql->SetDatabase(Database);
    sql->SetTransaction(Transazione);
    sql->SQL() << Testo;
    return sql;
}

void imposta(TIBSQL &Sql, const QList<QVariant> &Valori)
{
    for (int i = 0; i < Valori.size(); ++i)
        Sql.ParamByName(QStringLiteral("P%1").arg(i)).SetValue(Valori.at(i));
}

QStringList nomiColonne(const TabellaCatalogo &Tabella, const std::vector<int> &Colonne)
{
    QStringList nomi;
    nomi.reserve(qsizetype(Colonne.size()));
    for (int c : Colonne)
        nomi << NomeSQL(Tabella.Colonne.at(c).name);
    return nomi;
}

const QStringList tabelleSerie = {QStringLiteral("ORDC"), QStringLiteral("ORDF"),
                                  QStringLiteral("DDT"), QStringLiteral("DDTCAR")};

} // namespace

IncollaRecordDati::IncollaRecordDati(TIBDatabase *Database, TIBTransaction *Transazione)
    : m_database(Database), m_transazione(Transazione)
{
}

void IncollaRecordDati::mostra(QString Testo)
{
    m_rinviata = {};
    m_ultima = std::move(Testo);
}

QString IncollaRecordDati::UltimaIstruzione() const
{
    if (!m_rinviata.tabella.isEmpty())
        return inserimento(m_rinviata.tabella, m_rinviata.colonne, m_rinviata.valori).mostrato;
    return m_ultima;
}

bool IncollaRecordDati::duplicati(TXMLCopiaType &Copia, TXMLIncollaType &Incolla)
{
    TXMLCampiUnivociType univoci = Incolla.CampiUnivoci();
    if (univoci.Count() == 0)
        return false;
    // A transaction begun now: rows other users committed while the dialog
    // was open count.
    TIBTransaction fresca;
    fresca.SetDefaultDatabase(m_database);
    fresca.Params() << QStringLiteral("isc_tpb_read_committed")
                    << QStringLiteral("isc_tpb_rec_version") << QStringLiteral("isc_tpb_nowait");
    fresca.StartTransaction();
    TabelleCatalogo catalogo(m_database, &fresca);
    const TabellaCatalogo &tabella = catalogo.Tabella(Incolla.TabellaMasterI());
    QString testo = QStringLiteral("SELECT COALESCE(COUNT(*),0) C FROM ") + tabella.NomeSQL
                    + QStringLiteral(" WHERE 1=1 ");
    QList<QVariant> valori;
    for (int i = 0; i < univoci.Count(); ++i) {
        const QString campo = univoci[i];
        const int colonna = tabella.Colonna(campo);
        // The value to be written: the edit's, else the copied one.
        std::optional<QString> edit = TestoEdit ? TestoEdit(campo) : std::nullopt;
        QString valore;
        if (edit)
            valore = *edit;
        else
            for (TXMLCampoMasterType m : Copia.CampiMaster())
                if (m.Nome() == campo)
                    valore = m.Valore();
        // An empty value matches NULL and empty alike.
        testo += QStringLiteral(" AND COALESCE(CAST(%1 AS VARCHAR(8191)),'')=:P%2")
                     .arg(NomeSQL(tabella.Colonne.at(colonna).name))
                     .arg(i);
        valori << QVariant(valore.replace(QLatin1Char('\''), accentoAcuto));
    }
    mostra(testo);
    auto sql = statement(m_database, &fresca, testo);
    imposta(*sql, valori);
    sql->ExecQuery();
    const bool trovati = sql->Fields(0).AsInt64() > 0;
    sql->Close();
    fresca.Commit();
    return trovati;
}

EsitoIncolla IncollaRecordDati::EseguiIncollaRecord(CopiaDaIncollare &Copia, TXMLIncollaType &Incolla)
{
    mostra(QString());
    try {
        if (duplicati(Copia.Copia, Incolla)) {
            ui::messageDlg(QStringLiteral("Attenzione inseriti valori duplicati perchè già "
                                          "presenti, controllare e riprovare"),
                           ui::MessageKind::Warning, ui::Buttons::Ok);
            return EsitoIncolla::Duplicati;
        }
        if (!m_transazione->InTransaction())
            m_transazione->StartTransaction();
        esegui(Copia, Incolla);
        return EsitoIncolla::Riuscito;
    } catch (const std::exception &e) {
        ScriviSqlFallito(QStringLiteral("debug.sql"), UltimaIstruzione());
        ui::messageDlg(QStringLiteral("E' avvenuto un errore. Impossibile incollare correttamente.\n")
                           + CausaErrore(e),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        if (m_transazione->InTransaction())
            m_transazione->Rollback();
        return EsitoIncolla::Fallito;
    }
}

void IncollaRecordDati::esegui(CopiaDaIncollare &Copia, TXMLIncollaType &Incolla)
{
    TabelleCatalogo catalogo(m_database, m_transazione);
    const TabellaCatalogo &master = catalogo.Tabella(Incolla.TabellaMasterI());
    // The parameters of a row; when a value does not convert, the
    // statement is kept with the texts as they came.
    auto parametri = [this](const QStringList &Colonne, const QList<const SqlColumn *> &Tipi,
                            const QList<Valore> &Testi, const QString &Tabella) {
        QList<QVariant> risultato;
        risultato.reserve(Tipi.size());
        try {
            for (int i = 0; i < Tipi.size(); ++i)
                risultato << parametro(*Tipi.at(i), Testi.at(i));
        } catch (const std::exception &) {
            QList<QVariant> testi;
            for (const Valore &v : Testi)
                testi << (v.testo.isEmpty() ? QVariant() : QVariant(v.testo));
            mostra(inserimento(Tabella, Colonne, testi).mostrato);
            throw;
        }
        return risultato;
    };

    // The column a copied field goes to; a field the table lacks fails the
    // paste, with the INSERT as the copy would have it in "debug.sql".
    auto colonnaPerInserimento = [this](const TabellaCatalogo &Tabella, const QString &Nome,
                                        const QList<QPair<QString, Valore>> &Copiati) {
        const int indice = Tabella.IndiceColonna(Nome);
        if (indice < 0) {
            QStringList nomi;
            QList<QVariant> testi;
            for (const auto &[n, v] : Copiati) {
                nomi << NomeSQL(n);
                testi << (v.testo.isEmpty() ? QVariant() : QVariant(v.testo));
            }
            mostra(inserimento(Tabella.NomeSQL, nomi, testi).mostrato);
            return Tabella.Colonna(Nome); // raises: the table has no such field
        }
        return indice;
    };

    // The edited columns, and the key column with its value.
    QStringList personalizzati;
    QString colonnaChiave;
    QString chiave;
    for (TXMLCampoPersIType p : Incolla.CampiPersI()) {
        personalizzati << p.CampoI();
        if (colonnaChiave.isEmpty() && p.RiportoI() == QLatin1String("RiportaValoreDaGeneratore")) {
            colonnaChiave = p.CampoI();
            chiave = TestoEdit ? TestoEdit(p.CampoI()).value_or(QString()) : QString();
        }
    }
    if (colonnaChiave.isEmpty() && !Incolla.GeneratoreI().isEmpty()) {
        TXMLChiavePrimariaType chiavi = Copia.Copia.ChiavePrimaria();
        if (chiavi.Count() == 0)
            throw std::invalid_argument("la copia non ha chiave primaria");
        colonnaChiave = chiavi[0].Nome();
        mostra(QStringLiteral("SELECT gen_id(%1,1) C FROM RDB$DATABASE").arg(Incolla.GeneratoreI()));
        chiave = ProssimoValoreGeneratore(Incolla.GeneratoreI(), m_database, m_transazione);
    }
    auto testoEdit = [&](const QString &Campo) {
        return TestoEdit ? TestoEdit(Campo).value_or(QString()) : QString();
    };

    // The master row.
    QStringList colonne;
    QList<QVariant> valori;
    QList<const SqlColumn *> tipiMaster;
    QList<Valore> testiMaster;
    QVariant idScritto;
    QList<QPair<QString, Valore>> copiatiMaster;
    for (TXMLCampoMasterType m : Copia.Copia.CampiMaster()) {
        const QString nome = m.Nome();
        Valore v;
        if (!colonnaChiave.isEmpty() && nome == colonnaChiave)
            v.testo = chiave;
        else if (personalizzati.contains(nome))
            v.testo = testoEdit(nome);
        else {
            v.testo = m.Valore();
            v.base64 = m.CodificaValore() == CodificaBase64();
        }
        copiatiMaster.append({nome, v});
    }
    for (const auto &[nome, v] : copiatiMaster) {
        const SqlColumn &colonna = master.Colonne.at(colonnaPerInserimento(master, nome, copiatiMaster));
        colonne << NomeSQL(colonna.name);
        tipiMaster << &colonna;
        testiMaster << v;
    }
    valori = parametri(colonne, tipiMaster, testiMaster, master.NomeSQL);
    for (int i = 0; i < tipiMaster.size(); ++i)
        if (tipiMaster.at(i)->name == QLatin1String("ID"))
            idScritto = valori.at(i);
    Inserimento ins = inserimento(master.NomeSQL, colonne, valori);
    mostra(ins.mostrato);
    {
        auto sql = statement(m_database, m_transazione, ins.sql);
        imposta(*sql, valori);
        sql->ExecQuery();
        if (sql->RowsAffected() != 1)
            throw std::runtime_error("la riga principale non è stata inserita");
    }

    // The detail rows, each table's statement prepared once. What the
    // field at each position of a row goes to is looked up on the first row
    // and again only where a row's field there has another name. The first
    // row of a statement goes the general way (its values as parameters);
    // the rows after it are written straight into the statement's message,
    // each value through the converter of its column, unless one of their
    // values needs the general way.
    struct Posto
    {
        int indiceNome = -1; // in the rows' names
        QString nome;
        int colonna = -1;    // in the table; -1: the table lacks it
        // The key or the edited value, for a field linked to the key column
        // or to an edited one: every row takes it in place of its own.
        std::optional<QString> sostituto;
    };
    static const QString zero = QStringLiteral("0");
    int indiceTabella = 0;
    for (TXMLTabellaDettagliType t : Copia.Copia.TabelleDettagli()) {
        const RigheCopiate &righe = Copia.RigheDi(indiceTabella++);
        const TabellaCatalogo &dettagli = catalogo.Tabella(t.Nome());
        QHash<QString, QString> collegati;
        for (TXMLCampoCollegamentoType c : t.CampiCollegamento())
            collegati.insert(c.TabDettagli(), c.TabMaster());
        const bool distinta = dettagli.Nome == QLatin1String("DISTINT");
        std::vector<Posto> posti;
        std::unique_ptr<TIBSQL> sql;
        std::unique_ptr<ScritturaRiga> scrittura;
        std::vector<int> formaPreparata; // the columns of the prepared INSERT
        QStringList colonnePreparate;
        std::vector<const SqlColumn *> tipiPreparati;
        std::vector<int> forma;
        std::vector<QStringView> valori; // of the row, by position
        std::vector<char> base64;
        qsizetype ultimaScritta = -1;    // the last row run from the message

        // The values of row r at each position, as they are written.
        auto leggiRiga = [&](qsizetype r) {
            valori.clear();
            base64.clear();
            size_t n = 0;
            for (const RigheCopiate::Campo &f : righe.Riga(r)) {
                if (n == posti.size())
                    posti.emplace_back();
                Posto &posto = posti[n++];
                if (posto.indiceNome != f.nome || posto.nome.isNull()) {
                    posto.indiceNome = f.nome;
                    posto.nome = righe.Nome(f);
                    posto.colonna = dettagli.IndiceColonna(posto.nome);
                    posto.sostituto.reset();
                    const QString k = collegati.value(posto.nome);
                    if (!k.isEmpty()) {
                        if (!colonnaChiave.isEmpty() && k == colonnaChiave)
                            posto.sostituto = chiave;
                        else if (personalizzati.contains(k))
                            posto.sostituto = testoEdit(k);
                    }
                }
                if (posto.sostituto) {
                    valori.push_back(*posto.sostituto);
                    base64.push_back(false);
                } else {
                    valori.push_back(righe.Valore(f));
                    base64.push_back(f.base64);
                }
            }
        };
        // The row's fields and values as copied, for "debug.sql".
        auto copiati = [&] {
            QList<QPair<QString, Valore>> lista;
            for (size_t i = 0; i < valori.size(); ++i)
                lista.append({posti[i].nome, Valore{valori[i].toString(), base64[i] != 0}});
            return lista;
        };
        // The INSERT of the row last run from the message, as
        // UltimaIstruzione gives it.
        auto rinvia = [&](qsizetype r) {
            leggiRiga(r);
            for (size_t i = 0; i < valori.size(); ++i)
                if (distinta && tipiPreparati[i]->name == QLatin1String("ESTENSIONECODICE")
                    && valori[i].isEmpty())
                    valori[i] = zero;
            QList<QVariant> parametri;
            for (size_t i = 0; i < valori.size(); ++i) {
                const Valore v{valori[i].toString(), base64[i] != 0};
                try {
                    parametri << parametro(*tipiPreparati[i], v);
                } catch (const std::exception &) {
                    parametri << (v.testo.isEmpty() ? QVariant() : QVariant(v.testo));
                }
            }
            m_ultima.clear();
            m_rinviata = {dettagli.NomeSQL, colonnePreparate, parametri};
        };

        for (qsizetype r = 0; r < righe.Count(); ++r) {
            leggiRiga(r);
            forma.clear();
            for (size_t i = 0; i < valori.size(); ++i) {
                const int colonna = posti[i].colonna < 0
                                        ? colonnaPerInserimento(dettagli, posti[i].nome, copiati())
                                        : posti[i].colonna;
                forma.push_back(colonna);
                if (distinta && dettagli.Colonne.at(colonna).name == QLatin1String("ESTENSIONECODICE")
                    && valori[i].isEmpty())
                    valori[i] = zero;
            }
            if (forma.empty())
                continue;
            const bool nuovaForma = !sql || forma != formaPreparata;
            if (!nuovaForma && scrittura) {
                bool scritti = true;
                try {
                    // Writing a blob already talks to the server: a failure
                    // there is this row's too.
                    for (size_t i = 0; i < valori.size() && scritti; ++i)
                        scritti = scrittura->Scrivi(int(i), valori[i], base64[i] != 0);
                    if (scritti && scrittura->Esegui() != 1)
                        throw std::runtime_error("una riga di dettaglio non è stata inserita");
                } catch (...) {
                    rinvia(r);
                    throw;
                }
                if (scritti) {
                    ultimaScritta = r;
                    continue;
                }
            }
            ultimaScritta = -1;
            QStringList colonneRiga = nuovaForma ? nomiColonne(dettagli, forma) : colonnePreparate;
            QList<const SqlColumn *> colonneTipi;
            QList<Valore> testiRiga;
            colonneTipi.reserve(qsizetype(forma.size()));
            testiRiga.reserve(qsizetype(forma.size()));
            for (size_t i = 0; i < forma.size(); ++i) {
                colonneTipi << &dettagli.Colonne.at(forma[i]);
                testiRiga << Valore{valori[i].toString(), base64[i] != 0};
            }
            QList<QVariant> valoriRiga = parametri(colonneRiga, colonneTipi, testiRiga, dettagli.NomeSQL);
            if (nuovaForma) {
                sql = statement(m_database, m_transazione, inserimento(dettagli.NomeSQL, colonneRiga, {}).sql);
                scrittura.reset();
                formaPreparata = forma;
                colonnePreparate = colonneRiga;
                tipiPreparati.assign(colonneTipi.cbegin(), colonneTipi.cend());
            }
            // The text with literals is made only when it is asked for.
            m_ultima.clear();
            m_rinviata = {dettagli.NomeSQL, std::move(colonneRiga), valoriRiga};
            for (qsizetype i = 0; i < valoriRiga.size(); ++i)
                sql->Params(int(i)).SetValue(valoriRiga.at(i));
            sql->ExecQuery();
            if (sql->RowsAffected() != 1)
                throw std::runtime_error("una riga di dettaglio non è stata inserita");
            if (!scrittura)
                scrittura = std::make_unique<ScritturaRiga>(*sql, tipiPreparati);
        }
        // What the next failure leaves in "debug.sql", when it comes before
        // another statement is shown: the last row.
        if (ultimaScritta >= 0)
            rinvia(ultimaScritta);
    }

    // The series code of a new document.
    if (tabelleSerie.contains(master.Nome)) {
        const QString testo = QStringLiteral("UPDATE %1 SET SERDOC=LINEA||LPAD(ID, 5, '0') WHERE ID=:P0")
                                  .arg(master.NomeSQL);
        mostra(QStringLiteral("UPDATE %1 SET\r\nSERDOC=LINEA||LPAD(ID, 5, '0')\r\nWHERE ID=%2")
                       .arg(master.Nome, idScritto.toString()));
        if (!idScritto.isValid())
            throw std::runtime_error("il nuovo documento non ha ID");
        auto sql = statement(m_database, m_transazione, testo);
        imposta(*sql, {idScritto});
        sql->ExecQuery();
        if (sql->RowsAffected() != 1)
            throw std::runtime_error("codice serie non scritto");
    }

    // The source order learns its copy: only when the row of that ID here
    // is the order that was copied.
    if (Copia.Copia.TabellaMaster() == QLatin1String("ORDC") && master.Nome == QLatin1String("ORDC")
        && OpzioneRiferimento && OpzioneRiferimento() == QLatin1String("1")) {
        QHash<QString, Valore> copiati;
        for (TXMLCampoMasterType m : Copia.Copia.CampiMaster())
            if (!copiati.contains(m.Nome()))
                copiati.insert(m.Nome(), {m.Valore(), false});
        const QString sorgente = copiati.value(QStringLiteral("ID")).testo;
        if (!sorgente.isEmpty()) {
            const auto col = [&](const char *n) {
                return master.Colonne.at(master.Colonna(QString::fromLatin1(n)));
            };
            const QList<QVariant> valoriRif = {
                idScritto,
                parametro(col("ID"), copiati.value(QStringLiteral("ID"))),
                parametro(col("LINEA"), copiati.value(QStringLiteral("LINEA"))),
                parametro(col("DATADOCUMENTO"), copiati.value(QStringLiteral("DATADOCUMENTO"))),
                parametro(col("NDOCUMENTO"), copiati.value(QStringLiteral("NDOCUMENTO")))};
            const QString testo = QStringLiteral(
                "UPDATE ORDC A SET "
                "A.INFO3=(SELECT B.SERDOC FROM ORDC B WHERE B.ID=:P0), "
                "A.DATAORDINECLI=(SELECT B.DATADOCUMENTO FROM ORDC B WHERE B.ID=:P0), "
                "A.NUMEROORDINECLI=(SELECT B.NDOCUMENTO FROM ORDC B WHERE B.ID=:P0) "
                "WHERE A.ID=:P1 AND A.LINEA IS NOT DISTINCT FROM :P2 "
                "AND A.DATADOCUMENTO IS NOT DISTINCT FROM :P3 "
                "AND A.NDOCUMENTO IS NOT DISTINCT FROM :P4");
            QStringList mostrati;
            for (const QVariant &v : valoriRif)
                mostrati << letterale(v);
            mostra(testo + QStringLiteral("\r\n-- ") + mostrati.join(QStringLiteral(", ")));
            auto sql = statement(m_database, m_transazione, testo);
            imposta(*sql, valoriRif);
            sql->ExecQuery();
        }
    }
}

} // namespace korvaf
