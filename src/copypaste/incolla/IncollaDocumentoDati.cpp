/*
 * Checks the references typed in the paste dialog and then writes the copied document as an order
 * with its lines. EseguiIncollaDocumento stops with a warning while nothing is written yet; after
 * that esegui does all the writing inside m_transazione and reports trouble only by throwing,
 * which its caller turns into a rollback and a message. Two tables drive the SQL, one for the
 * order's columns and one for the lines', so a column is added or redirected there and not in the
 * statements. A successful paste leaves the transaction open: the commit belongs to whoever owns
 * it.
 */
#include "copypaste/incolla/IncollaDocumentoDati.h"

#include "context/utilities/SqlFallito.h"
#include "copypaste/copia/TabelleCatalogo.h"
#include "copypaste/copia/ValoriCopia.h"
#include "copypaste/documents/CopiaXML.h"
#include "copypaste/incolla/RiportoIncolla.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/UiService.h"

#include <QDate>

#include <stdexcept>

namespace korvaf {

namespace {

// Stands in for the apostrophe in the free texts of the order. The paste entry point turns it back
// into an apostrophe when it reads the clipboard, so a text copied again starts from the plain
// form.
const QChar accentoAcuto(0x00B4);

// Where an order column gets its value; the switch in esegui has one case for each. The Edit kinds
// read the dialog, the Testata kinds the copied header, and the rest are computed or constant.
enum class Origine { Id, Edit, EditData, Testata, TestataAccento, TestataData, Zero, DataProt,
                     GeneraNote };

// One order column and the rule that fills it.
struct ColonnaOrdine
{
    // Must name a column of ORDC: esegui looks up its type in the catalogue, and the lookup raises
    // for a name the table lacks.
    const char *colonna;
    Origine origine;
    // The dialog field or the header field to read, according to origine; empty where neither is
    // read by name. It may differ from the column, as AGENTE is filled from CODICEAGENTE.
    const char *sorgente;
};

// The position of an entry is also the number of its parameter: ID is :P0, LINEA is :P1. Entries
// can be moved freely, because names and placeholders are built in the same pass.
const ColonnaOrdine colonneOrdine[] = {
    {"ID", Origine::Id, ""},
    {"LINEA", Origine::Edit, "LINEA"},
    {"DATADOCUMENTO", Origine::EditData, "DATADOCUMENTO"},
    {"NDOCUMENTO", Origine::Edit, "NDOCUMENTO"},
    {"TIPODOCUMENTO", Origine::Edit, "TIPODOCUMENTO"},
    {"CODICECLIENTE", Origine::Testata, "CODICECLIENTE"},
    {"AGENTE", Origine::Testata, "CODICEAGENTE"},
    {"CODICEBANCA", Origine::Testata, "CODICEBANCA"},
    {"BANCA", Origine::TestataAccento, "BANCA"},
    {"CODICEBANCAABI", Origine::Testata, "CODICEBANCAABI"},
    {"CODICESPORTELLOCAB", Origine::Testata, "CODICESPORTELLOCAB"},
    {"NCONTOCORRENTE", Origine::Testata, "NCONTOCORRENTE"},
    {"CODICEPAGAMENTO", Origine::Testata, "PAGAMENTO"},
    {"DECORRENZAPAGAMENTO", Origine::Testata, "DECORRENZAPAGAMENTO"},
    {"NOTE", Origine::TestataAccento, "NOTE"},
    {"INFO1", Origine::Testata, "INFO1"},
    {"INFO2", Origine::Testata, "INFO2"},
    {"DIVISA", Origine::Testata, "DIVISA"},
    {"CAMBIO", Origine::Testata, "CAMBIO"},
    {"MOSTRAINVALUTA", Origine::Testata, "MOSTRAINVALUTA"},
    {"RAGSOCDEST", Origine::TestataAccento, "RAGSOCDEST"},
    {"INDIRIZZODEST", Origine::TestataAccento, "INDIRIZZODEST"},
    {"CAPDEST", Origine::Testata, "CAPDEST"},
    {"CITTADEST", Origine::TestataAccento, "CITTADEST"},
    {"PROVINCIADEST", Origine::Testata, "PROVINCIADEST"},
    {"NAZIONEDEST", Origine::TestataAccento, "NAZIONEDEST"},
    {"DATAINIZIOTRASP", Origine::TestataData, "DATAINIZIOTRASP"},
    {"ORAINIZIOTRASP", Origine::Testata, "ORAINIZIOTRASP"},
    {"TRASPORTOACURA", Origine::Testata, "TRASPORTOACURA"},
    {"VETTORE", Origine::TestataAccento, "VETTORE"},
    {"PORTO", Origine::Testata, "PORTO"},
    {"PESO", Origine::Testata, "PESO"},
    {"COLLI", Origine::Testata, "COLLI"},
    {"ASPETTOBENI", Origine::TestataAccento, "ASPETTOBENI"},
    {"OPERATORE", Origine::TestataAccento, "OPERATORE"},
    {"SPESETRASPORTO", Origine::Testata, "SPESETRASPORTO"},
    {"SPESEIMBALLO", Origine::Testata, "SPESEIMBALLO"},
    {"FATTURATO", Origine::Zero, ""},
    {"STAMPATO", Origine::Zero, ""},
    {"SCARICATO", Origine::Zero, ""},
    {"PROTOCOLLOESAGENZIAENTRATE", Origine::Testata, "PROTOCOLLOESAGENZIAENTRATE"},
    {"DATAPROTESAGENZIAENTRATE", Origine::DataProt, "DATAPROTESAGENZIAENTRATE"},
    {"GENERARENOTEESENZIONE", Origine::GeneraNote, ""},
};

// Line columns and the copied columns they come from.
const char *const colonneRighe[][2] = {
    {"NRIGA", "NRIGA"}, {"CODICEARTICOLO", "CODICEARTICOLO"},
    {"ESTENSIONECODICE", "ESTENSIONECODICE"}, {"CODICEARTICOLOCLIFOR", "CODICEARTICOLOCLIFOR"},
    {"DESCRIZIONE", "DESCRIZIONE"}, {"UDM", "UDM"}, {"QUANTITAINCIFRE", "QUANTITA"},
    {"PREZZOUNITARIO", "PREZZOUNITARIO"}, {"SCONTO", "SCONTO"}, {"SCONTO2", "SCONTO2"},
    {"SCONTO3", "SCONTO3"}, {"IMPORTO", "IMPORTO"}, {"CODIVA", "CODIVA"}, {"NOTE", "NOTE"},
    {"PERCPROVVIGIONE", "PERCPROVVIGIONE"}, {"AGENTE", "AGENTE"}, {"SERIALE", "SERIALE"},
    {"UBICAZIONE", "UBICAZIONE"}, {"DATASCADENZA", "DATASCADENZA"},
};

// A text that does not fit the pattern or the calendar gives an invalid QDate, not an exception,
// so callers test isValid(). "05/03/2024" is 5 March, while "31/02/2024" is invalid.
QDate dataItaliana(const QString &Testo)
{
    return QDate::fromString(Testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Used only for the readable statement kept in m_testoOrdine; the statement that runs binds its
// values as parameters.
QString letterale(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    // Month first, unlike the dialog's day-first dates: 5 March 2024 is shown as '03/05/2024'.
    if (v.metaType().id() == QMetaType::QDate)
        return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
    // Works on a copy, since replace() changes the string in place. Doubling the quotes keeps the
    // literal in one piece: D'Angelo becomes 'D''Angelo'.
    QString t = v.toString();
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

void avviso(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

} // namespace

// Both pointers are borrowed and must outlive this object. TestoEdit has to be set before a paste,
// because without it every required field reads as empty.
IncollaDocumentoDati::IncollaDocumentoDati(TIBDatabase *Database, TIBTransaction *Transazione)
    : m_database(Database), m_transazione(Transazione)
{
}

EsitoDocumento IncollaDocumentoDati::EseguiIncollaDocumento(CopiaDaIncollare &Copia)
{
    // An unset callback and a field the dialog does not have both give an empty text, which the
    // check of the required fields then reports as missing.
    auto edit = [this](const char *Campo) {
        return TestoEdit ? TestoEdit(QString::fromLatin1(Campo)).value_or(QString()).trimmed()
                         : QString();
    };
    const struct
    {
        const char *campo, *messaggio;
    } richiesti[] = {
        {"DATADOCUMENTO", "Attenzione: è necessario impostare la data"},
        {"NDOCUMENTO", "Attenzione: è necessario impostare il numero"},
        {"LINEA", "Attenzione: è necessario impostare la linea"},
        {"TIPODOCUMENTO", "Attenzione: è necessario impostare il tipo documento"},
    };
    // Stops at the first empty field, so the user gets one message at a time, in the order of the
    // list.
    for (const auto &r : richiesti) {
        if (edit(r.campo).isEmpty()) {
            avviso(QString::fromUtf8(r.messaggio));
            return EsitoDocumento::Avviso;
        }
    }
    // Parsed before the database is touched: the same date serves the duplicate search, and esegui
    // can rely on the edit holding a valid one.
    const QDate data = dataItaliana(edit("DATADOCUMENTO"));
    if (!data.isValid()) {
        avviso(QStringLiteral("Attenzione: la data \"%1\" non è una data valida (gg/mm/aaaa)")
                   .arg(edit("DATADOCUMENTO")));
        return EsitoDocumento::Avviso;
    }

    QString id;
    try {
        // Orders other users committed while the dialog was open count.
        TIBTransaction fresca;
        // The search runs in its own short transaction because m_transazione may have begun
        // earlier and could be reading an older state of the data.
        fresca.SetDefaultDatabase(m_database);
        fresca.Params() << QStringLiteral("isc_tpb_read_committed")
                        << QStringLiteral("isc_tpb_rec_version") << QStringLiteral("isc_tpb_nowait");
        fresca.StartTransaction();
        TIBSQL doppio;
        doppio.SetDatabase(m_database);
        doppio.SetTransaction(&fresca);
        doppio.SQL() << QStringLiteral("SELECT ID FROM ORDC WHERE (LINEA=:L) AND "
                                       "(DATADOCUMENTO=:D) AND (NDOCUMENTO=:N)");
        doppio.ParamByName(QStringLiteral("L")).SetAsString(edit("LINEA"));
        doppio.ParamByName(QStringLiteral("D")).SetAsDate(data);
        doppio.ParamByName(QStringLiteral("N")).SetAsString(edit("NDOCUMENTO"));
        doppio.ExecQuery();
        // Only the existence of a row matters, so being at the end right after the query means the
        // references are free.
        const bool esiste = !doppio.Eof();
        doppio.Close();
        // Ended before the result is examined, so the warning is not shown with this transaction
        // still open.
        fresca.Commit();
        if (esiste) {
            avviso(QStringLiteral("Attenzione: esiste già un documento con questi riferimenti"));
            return EsitoDocumento::Avviso;
        }
        // A transaction already open is joined; otherwise one starts here. In both cases it is
        // still open after Riuscito.
        if (!m_transazione->InTransaction())
            m_transazione->StartTransaction();
        // Generators are not undone by a rollback, so a paste that fails after this point leaves a
        // gap in the IDs.
        id = ProssimoValoreGeneratore(QStringLiteral("IDORDCCOUNTER"), m_database, m_transazione);
        esegui(Copia, id);
        return EsitoDocumento::Riuscito;
    } catch (const std::exception &errore) {
        // Rolls back before showing the message, so no locks are held while the user reads it. The
        // rollback covers the whole transaction, including work done in it before this call. The
        // test is needed because the duplicate search can fail before m_transazione has started.
        if (m_transazione->InTransaction())
            m_transazione->Rollback();
        const auto *ib = dynamic_cast<const EIBError *>(&errore);
        ui::messageDlg(QStringLiteral("Errore interno durante l'operazione: impossibile copiare "
                                      "correttamente il documento\r")
                           + (ib ? ib->Message() : QString::fromUtf8(errore.what())),
                       ui::MessageKind::Error, ui::Buttons::Ok);
        return EsitoDocumento::Fallito;
    }
}

// Writes the order row first, then its lines, which carry the order's ID, and last the total,
// which is known only once the lines have been read. Any exception leaves partial work in the
// transaction for the caller to roll back.
void IncollaDocumentoDati::esegui(CopiaDaIncollare &Copia, const QString &Id)
{
    TabelleCatalogo catalogo(m_database, m_transazione);
    const TabellaCatalogo &ordc = catalogo.Tabella(QStringLiteral("ORDC"));
    // The first field of that name wins. A missing field and an empty one both give an empty text,
    // so the column becomes NULL either way.
    auto testata = [&](const char *Nome) {
        const QString nome = QString::fromLatin1(Nome);
        for (TXMLCampoMasterType m : Copia.Copia.CampiMaster())
            if (m.Nome().compare(nome, Qt::CaseInsensitive) == 0)
                return m.Valore();
        return QString();
    };
    auto edit = [this](const char *Campo) {
        return TestoEdit ? TestoEdit(QString::fromLatin1(Campo)).value_or(QString()).trimmed()
                         : QString();
    };

    QStringList colonne, segnaposti, mostrati;
    QList<QVariant> valori;
    // Read ahead of the loop because two columns depend on them: the protocol date itself and
    // GENERARENOTEESENZIONE.
    const QString protocollo = testata("PROTOCOLLOESAGENZIAENTRATE");
    const QDate dataProtocollo = dataItaliana(testata("DATAPROTESAGENZIAENTRATE"));
    for (const ColonnaOrdine &c : colonneOrdine) {
        const SqlColumn &colonna = ordc.Colonne.at(ordc.Colonna(QString::fromLatin1(c.colonna)));
        QVariant valore;
        switch (c.origine) {
        case Origine::Id:
            valore = ParametroDaTesto(colonna, Id);
            break;
        case Origine::Edit:
            valore = ParametroDaTesto(colonna, edit(c.sorgente));
            break;
        case Origine::EditData:
            valore = dataItaliana(edit(c.sorgente));
            break;
        case Origine::Testata:
        case Origine::TestataAccento: {
            QString testo = testata(c.sorgente);
            if (c.origine == Origine::TestataAccento)
                testo.replace(QLatin1Char('\''), accentoAcuto);
            // An empty text is written as NULL and is not passed to the conversion to the column's
            // type.
            valore = testo.isEmpty() ? QVariant() : ParametroDaTesto(colonna, testo);
            break;
        }
        case Origine::TestataData: {
            const QString testo = testata(c.sorgente);
            if (!testo.isEmpty())
                valore = ParametroDaTesto(colonna, testo);
            break;
        }
        case Origine::Zero:
            valore = 0;
            break;
        case Origine::DataProt:
            if (dataProtocollo.isValid())
                valore = dataProtocollo;
            break;
        case Origine::GeneraNote:
            // 1 as soon as either the protocol number or a valid protocol date is present, 0 when
            // both are missing. An empty number with the date 10/01/2024 gives 1.
            valore = protocollo.isEmpty() && !dataProtocollo.isValid() ? 0 : 1;
            break;
        }
        colonne << NomeSQL(colonna.name);
        // Takes its number from the size of valori, so it must come before the value is appended;
        // the binding loop below counts the same way.
        segnaposti << QStringLiteral(":P%1").arg(valori.size());
        mostrati << QStringLiteral("--") + colonna.name << letterale(valore) + QLatin1Char(',');
        valori << valore;
    }
    // Kept before the INSERT runs, so that the text is available when it fails. Each literal
    // follows a "--" line naming its column.
    m_testoOrdine = QStringLiteral("INSERT INTO ORDC(\r\n") + colonne.join(QStringLiteral(",\r\n"))
                    + QStringLiteral("\r\n)\r\nVALUES(\r\n") + mostrati.join(QStringLiteral("\r\n"))
                    + QStringLiteral("\r\n)");
    try {
        TIBSQL ordine;
        ordine.SetDatabase(m_database);
        ordine.SetTransaction(m_transazione);
        ordine.SQL() << QStringLiteral("INSERT INTO ORDC(") + colonne.join(QLatin1Char(','))
                            + QStringLiteral(") VALUES(") + segnaposti.join(QLatin1Char(','))
                            + QLatin1Char(')');
        for (int i = 0; i < valori.size(); ++i)
            ordine.ParamByName(QStringLiteral("P%1").arg(i)).SetValue(valori.at(i));
        ordine.ExecQuery();
    } catch (...) {
        // Only a failure of the order's own INSERT is written to the file; errors from the lines
        // or the total go straight to the caller.
        ScriviSqlFallito(QStringLiteral("Errore.sql"), m_testoOrdine);
        throw;
    }

    // The lines: the rows of the first detail table, their columns found by
    // the names of the first row.
    const RigheCopiate &righe = Copia.RigheDi(0);
    // A document without lines is still a valid order: the header stays written and the update of
    // the total is skipped.
    if (Copia.Copia.TabelleDettagli().Count() == 0 || righe.Count() == 0)
        return;
    QStringList nomiRiga;
    for (const RigheCopiate::Campo &f : righe.Riga(0))
        nomiRiga << righe.Nome(f);
    const TabellaCatalogo &righeordc = catalogo.Tabella(QStringLiteral("RIGHEORDC"));
    // The document's parameter is called ID while the others bear their column's name, so no line
    // column named ID may be added to colonneRighe.
    QStringList colonneR{QStringLiteral("\"CODICEDOCUMENTO\"")}, segnapostiR{QStringLiteral(":ID")};
    for (const auto &c : colonneRighe) {
        colonneR << NomeSQL(righeordc.Colonne.at(righeordc.Colonna(QString::fromLatin1(c[0]))).name);
        segnapostiR << QStringLiteral(":") + QString::fromLatin1(c[0]);
    }
    // One statement serves all the lines; only its parameters change from row to row.
    TIBSQL riga;
    riga.SetDatabase(m_database);
    riga.SetTransaction(m_transazione);
    riga.SQL() << QStringLiteral("INSERT INTO RIGHEORDC (") + colonneR.join(QLatin1Char(','))
                      + QStringLiteral(") VALUES (") + segnapostiR.join(QLatin1Char(','))
                      + QLatin1Char(')');
    const SqlColumn &colonnaId =
        righeordc.Colonne.at(righeordc.Colonna(QStringLiteral("CODICEDOCUMENTO")));
    // Set once: the loop over the rows never touches this parameter, so each line gets the same
    // order ID.
    riga.ParamByName(QStringLiteral("ID")).SetValue(ParametroDaTesto(colonnaId, Id));
    // Each line column: its parameter, its column, and the position of the
    // copied column it comes from (-1: none), found once.
    struct ColonnaRiga
    {
        // Points into riga, and colonna into the catalogue; both are declared earlier and so
        // outlive the vector.
        TIBSQLParam *parametro;
        const SqlColumn *colonna;
        int posizione;
        bool importo;
    };
    std::vector<ColonnaRiga> colonneRiga;
    for (const auto &c : colonneRighe) {
        int posizione = -1;
        // The source name is searched, not the target's: with first-row fields NRIGA,
        // CODICEARTICOLO, QUANTITA, the column QUANTITAINCIFRE gets position 2. Later rows are
        // read by these positions, so they must keep the field order of the first.
        for (int i = 0; i < nomiRiga.size() && posizione < 0; ++i)
            if (nomiRiga.at(i).compare(QString::fromLatin1(c[1]), Qt::CaseInsensitive) == 0)
                posizione = i;
        colonneRiga.push_back({&riga.ParamByName(QString::fromLatin1(c[0])),
                               &righeordc.Colonne.at(righeordc.Colonna(QString::fromLatin1(c[0]))),
                               posizione, qstrcmp(c[0], "IMPORTO") == 0});
    }
    double totale = 0;
    for (qsizetype r = 0; r < righe.Count(); ++r) {
        const std::span<const RigheCopiate::Campo> campi = righe.Riga(r);
        for (const ColonnaRiga &c : colonneRiga) {
            // A column that was not copied, or a row shorter than the first, gives an empty text.
            const QString testo = c.posizione >= 0 && size_t(c.posizione) < campi.size()
                                      ? righe.Valore(campi[size_t(c.posizione)]).toString()
                                      : QString();
            const QVariant valore = testo.isEmpty() ? QVariant() : ParametroDaTesto(*c.colonna, testo);
            // Set even when there is no value: the parameter would otherwise still hold the
            // previous row's.
            c.parametro->SetValue(valore);
            // Sums the converted value, not the copied text. Amounts of 10.50, none and 4.25 give
            // 14.75.
            if (c.importo && valore.isValid())
                totale += valore.toDouble();
        }
        riga.ExecQuery();
    }
    TIBSQL totaleSql;
    totaleSql.SetDatabase(m_database);
    totaleSql.SetTransaction(m_transazione);
    totaleSql.SQL() << QStringLiteral("UPDATE ORDC SET TOTALEIMPONIBILE=:T WHERE ID=:ID");
    // Always two decimals and a point, whatever the user's locale: 14.5 goes as "14.50".
    totaleSql.ParamByName(QStringLiteral("T")).SetAsString(QString::number(totale, 'f', 2));
    totaleSql.ParamByName(QStringLiteral("ID")).SetValue(ParametroDaTesto(
        ordc.Colonne.at(ordc.Colonna(QStringLiteral("ID"))), Id));
    totaleSql.ExecQuery();
    // Anything but one updated row means the total did not reach the new order, and the exception
    // makes the caller undo the order and its lines too.
    if (totaleSql.RowsAffected() != 1)
        throw std::runtime_error("totale dell'ordine non scritto");
}

} // namespace korvaf
