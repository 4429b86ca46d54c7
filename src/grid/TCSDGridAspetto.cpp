// The grid's layout per project, situation and user: saving it, applying
// it, and the stored sort turned into the ORDER BY of a query.

#include "grid/TCSDGrid.h"

#include "grid/ArchivioAspetto.h"
#include "grid/RigheAspetto.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"

#include <algorithm>
#include <cstdlib>

namespace korvaf {

namespace {

// The column of the field whose name, cut to the stored size, is `nome`.
int colonnaDelCampo(const TCSDGrid &griglia, const QString &nome, int dimensione)
{
    // Live names are cut to the stored size before comparing, because a long name may have been
    // shortened when it was saved. The first match wins, so two fields that share the cut prefix
    // resolve to the leftmost one. Returns -1 when no field matches.
    for (int i = 0; i < griglia.ColumnCount(); ++i) {
        if (NomeCampoTagliato(griglia.NomeCampoColonna(i), dimensione) == nome.toUpper())
            return i;
    }
    return -1;
}

// The test goes line by line: a clause counts when a line, apart from leading blanks and case,
// begins with ORDER BY. Code that adds a sort to the SQL must therefore start it on a line of its
// own.
bool haOrderBy(const QStringList &righe)
{
    for (const QString &riga : righe) {
        if (riga.trimmed().startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// Collects the look of each column, turns it into rows and compares them with the stored ones, so
// an unchanged layout causes no write. A closed dataset is left alone.
void TCSDGrid::SalvaAspettoGriglia()
{
    TDataSet *ds = m_modello->DataSet();
    if (DisabilitaSalvataggioAspetto || !ds || !ds->Active())
        return;
    TIBDatabase *database = GetDatabaseImpostazioni();
    if (!database)
        return;
    // The signed m_situazione is the key here, not Situazione(), which would turn -12 into 12 and
    // address another layout.
    ArchivioAspetto archivio(*database, TabellaAspettoGriglia, CodiceProgetto, m_situazione,
                             Utente);
    DimensioniAspetto dimensioni;
    // Read straight from the archive rather than through aspettoMemorizzato(), so the comparison
    // is with what the table holds now. The same call fills dimensioni, which RigheDaSalvare needs
    // below.
    const QList<RigaAspetto> memorizzate =
        archivio.Leggi({QStringLiteral("ORDER BY Posizione")}, &dimensioni);
    QList<ColonnaDaSalvare> colonne;
    for (int i = 0; i < ColumnCount(); ++i) {
        TField *campo = m_modello->Campo(i);
        ColonnaDaSalvare colonna;
        colonna.NomeCampo = campo->FieldName();
        colonna.Origine = campo->Origin();
        colonna.Titolo = TitoloColonna(i);
        colonna.Larghezza = LarghezzaColonna(i);
        colonna.Visibile = ColonnaVisibile(i);
        colonna.Colore = ColoreColonna(i);
        colonne.append(colonna);
    }
    const QList<RigaAspetto> attuali = RigheDaSalvare(colonne, Ordinamento, dimensioni);
    if (AspettoCambiato(memorizzate, attuali)) {
        // The cached copy is dropped before the write, so that it cannot outlive a rewrite that
        // raises halfway.
        DimenticaAspettoMemorizzato();
        archivio.Riscrivi(attuali);
    }
}

// Serves the cached layout while database, table, project, situation and user all match, and reads
// it again otherwise. An empty layout is cached like any other. The reference holds until the
// cache is reset or refilled, so callers should not keep it across either.
const TCSDGrid::AspettoLetto &TCSDGrid::aspettoMemorizzato(TIBDatabase &database)
{
    const bool stesso = m_aspettoLetto && m_aspettoLetto->database == database.DatabaseName()
                        && m_aspettoLetto->tabella == TabellaAspettoGriglia
                        && m_aspettoLetto->progetto == CodiceProgetto
                        && m_aspettoLetto->situazione == m_situazione && m_aspettoLetto->utente == Utente;
    if (!stesso) {
        // Filled as a local and moved in at the end: if Leggi raises, no half-read layout is left
        // in the cache.
        AspettoLetto letto;
        letto.database = database.DatabaseName();
        letto.tabella = TabellaAspettoGriglia;
        letto.progetto = CodiceProgetto;
        letto.situazione = m_situazione;
        letto.utente = Utente;
        ArchivioAspetto archivio(database, TabellaAspettoGriglia, CodiceProgetto, m_situazione, Utente);
        letto.righe = archivio.Leggi({QStringLiteral("ORDER BY Posizione")}, &letto.dimensioni);
        m_aspettoLetto = std::move(letto);
    }
    return *m_aspettoLetto;
}

// Does two different jobs. On a closed dataset it just puts the search condition into the query's
// SQL; on an open one it applies the stored order, look and sort to the columns.
void TCSDGrid::CaricaAspettoGriglia()
{
    TDataSet *ds = m_sorgente;
    if (!ds)
        return;
    if (!ds->Active()) {
        if (m_tipo == SorgenteQuery && m_query && !CondizioneCorrente.isEmpty()) {
            QStringList &sql = m_query->SQL();
            // Repeated calls before an open must not add the same condition twice.
            if (!sql.contains(CondizioneCorrente))
                sql << CondizioneCorrente;
        }
        return;
    }
    // A table is sorted through its index fields, not through SQL. The index is left as it is
    // while the search window is open.
    if (m_tipo == SorgenteTabella && m_tabella && Ordinamento.ModoOrdinamento == 1
        && !Ordinamento.Singola.Campo.isEmpty() && !FinestraRicerca)
        m_tabella->SetIndexFieldNames(Ordinamento.Singola.Campo);
    TIBDatabase *database = GetDatabaseImpostazioni();
    if (!database)
        return;
    const AspettoLetto &letto = aspettoMemorizzato(*database);
    // Copies, because the steps below change the grid, and a reset of the cache in between would
    // leave a reference dangling.
    const QList<RigaAspetto> righe = letto.righe;
    const DimensioniAspetto dimensioni = letto.dimensioni;
    // First the order of the fields, then each column's look; a row whose
    // field is gone is left out.
    m_modello->CambiaCampi([&] {
        // The rows come sorted by Posizione, so places fill from the left and later moves do not
        // disturb earlier ones. With fields A, B, C and stored places C 0, A 1, B 2, the first
        // move gives C, A, B and the others then stay put. The column is looked up afresh for each
        // row because every move shifts the indexes.
        for (const RigaAspetto &riga : righe) {
            const int colonna = colonnaDelCampo(*this, riga.NomeCampo, dimensioni.NomeCampo);
            if (colonna < 0 || riga.Posizione < 0 || riga.Posizione >= ColumnCount())
                continue;
            m_modello->Campo(colonna)->SetIndex(riga.Posizione);
        }
    });
    // A second pass, since widths, titles and colours are set by column number and those numbers
    // are final only after the moves. A row whose Posizione was out of range still gets its look
    // here.
    for (const RigaAspetto &riga : righe) {
        const int colonna = colonnaDelCampo(*this, riga.NomeCampo, dimensioni.NomeCampo);
        if (colonna < 0)
            continue;
        SetLarghezzaColonna(colonna, riga.Larghezza);
        SetTitoloColonna(colonna, riga.NomeColonna);
        SetColoreColonna(colonna, riga.Colore);
        SetColonnaVisibile(colonna, riga.Visibile);
    }
    if (Ordinamento.ModoOrdinamento == 1 && !Ordinamento.Singola.Campo.isEmpty()) {
        // Rows in memory have no ORDER BY, so the sort is applied after opening. Direzione 1
        // passes false as the last argument, any other value true.
        if (m_tipo == SorgenteMemoria && m_memoria)
            m_memoria->SortOnFields(Ordinamento.Singola.Campo, true,
                                    Ordinamento.Singola.Direzione != 1);
        ColoraTitoliOrdinamento();
    }
    if (m_tipo == SorgenteTabella && m_tabella) {
        leggiCampiIndicizzati();
        // The sort colour is applied after the index colour, so it has the last word on a column
        // that is both.
        ColoraTitoliIndicizzati();
        ColoraTitoliOrdinamento();
    }
}

// Returns one "name=origin" entry per column of SQLIniziale, or an empty list without a query, a
// database or base SQL. It works in a transaction of its own, leaving the one of the window's
// query untouched.
QStringList TCSDGrid::originiSQLIniziale() const
{
    // The base SQL is prepared, not run: its columns tell their origins.
    QStringList origini;
    if (!m_query || !m_query->Database() || SQLIniziale.isEmpty())
        return origini;
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(m_query->Database());
    transazione.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(m_query->Database());
    sql.SetTransaction(&transazione);
    sql.SetParamCheck(false);
    sql.SQL() = SQLIniziale;
    sql.Prepare();
    for (const SqlColumn &colonna : sql.Columns()) {
        // "name=RELATION.FIELD" for each column that has an origin.
        const QString origine = colonna.relation.isEmpty() || colonna.field.isEmpty()
            ? QString()
            : (colonna.relation.trimmed() + QLatin1Char('.') + colonna.field.trimmed()).toUpper();
        // A column NOME of CLIENTI gives "NOME=CLIENTI.NOME"; a computed column TOTALE gives
        // "TOTALE=". Callers split at the first equals sign and must expect an empty right side.
        origini << colonna.name.trimmed() + QLatin1Char('=') + origine;
    }
    transazione.Commit();
    return origini;
}

// Looks the key up in the Firebird system tables, in segment order, so a composite key keeps its
// sequence. The caller must have checked m_query and its database. NomeTabella is compared as
// written, and Firebird stores unquoted names in upper case.
QStringList TCSDGrid::campiChiavePrimaria() const
{
    QStringList campi;
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(m_query->Database());
    transazione.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(m_query->Database());
    sql.SetTransaction(&transazione);
    sql.SQL() << QStringLiteral("SELECT B.RDB$FIELD_NAME")
              << QStringLiteral("FROM RDB$RELATION_CONSTRAINTS A LEFT JOIN")
              << QStringLiteral("RDB$INDEX_SEGMENTS B ON")
              << QStringLiteral("(A.RDB$INDEX_NAME=B.RDB$INDEX_NAME)")
              << QStringLiteral("WHERE (A.RDB$RELATION_NAME=:TABELLA)")
              << QStringLiteral("AND(A.RDB$CONSTRAINT_TYPE='PRIMARY KEY')")
              << QStringLiteral("ORDER BY B.RDB$FIELD_POSITION");
    sql.ParamByName(QStringLiteral("TABELLA")).SetAsString(NomeTabella);
    sql.ExecQuery();
    while (!sql.Eof()) {
        // The LEFT JOIN can yield a constraint without a segment, hence the null test. System
        // names may come padded with blanks, hence the trim.
        if (!sql.Fields(0).IsNull())
            campi << sql.Fields(0).AsString().trimmed();
        sql.Next();
    }
    sql.Close();
    transazione.Commit();
    return campi;
}

// Rebuilds the sort state from the stored rows for every kind of source, then adds an ORDER BY
// where the source is a query. Without stored keys, or without a settings database, the primary
// key serves as the order.
void TCSDGrid::RipristinaOrdinamento(TDataSet &dataSet)
{
    Q_UNUSED(dataSet);
    TIBDatabase *database = GetDatabaseImpostazioni();
    if (database) {
        // The rows of the stored sort keys, in key order (ABS(Ordinamento)).
        QList<RigaAspetto> chiavi;
        for (const RigaAspetto &riga : aspettoMemorizzato(*database).righe)
            if (riga.Ordinamento)
                chiavi << riga;
        // The sign carries the direction and the magnitude the rank, so 3 comes before -4. Being
        // stable, the sort leaves keys of equal magnitude in column order.
        std::stable_sort(chiavi.begin(), chiavi.end(), [](const RigaAspetto &a, const RigaAspetto &b) {
            return std::abs(*a.Ordinamento) < std::abs(*b.Ordinamento);
        });
        if (Ordinamento.ModoOrdinamento == 0) {
            // A mode already chosen is kept. Otherwise the magnitudes tell: a lone 1 or 2 means a
            // single key (mode 1), while 3 and -4 mean several (mode 2). No keys at all gives mode
            // 1.
            const bool multiple = std::any_of(chiavi.cbegin(), chiavi.cend(), [](const RigaAspetto &riga) {
                return std::abs(*riga.Ordinamento) > 2;
            });
            Ordinamento.ModoOrdinamento = multiple ? 2 : 1;
        }
        // The base SQL's columns and their origins, learnt once for this
        // open when a stored key needs them.
        bool origiviLette = false;
        QStringList coppie;
        auto origini = [&]() -> const QStringList & {
            // The flag is tested rather than the list, so an empty result is not prepared a second
            // time.
            if (!origiviLette && m_query) {
                coppie = originiSQLIniziale();
                origiviLette = true;
            }
            return coppie;
        };
        // The sort expression is, in order of preference, the custom decoding of the field, its
        // stored origin, or its bare name.
        auto espressione = [&](const RigaAspetto &riga) {
            const int i = CampiPersonalizzati.indexOf(riga.NomeCampo);
            if (i >= 0 && i < CampiPersonalizzatiDecodifica.size())
                return CampiPersonalizzatiDecodifica[i];
            QString origine = riga.Origine;
            if (origine.size() >= 50) {
                // Cut when stored: the origin of the field of that name.
                for (const QString &coppia : origini()) {
                    const int uguale = coppia.indexOf(QLatin1Char('='));
                    // For "NOME=CLIENTI.NOME" the sign is at 4 and the text from 5 on is taken.
                    // "TOTALE=" fails the size test, so the stored text stays.
                    if (NomeCampoTagliato(coppia.left(uguale), 25) == riga.NomeCampo.toUpper()
                        && uguale + 1 < coppia.size())
                        origine = coppia.mid(uguale + 1);
                }
            }
            return origine.isEmpty() ? riga.NomeCampo : origine;
        };
        if (Ordinamento.ModoOrdinamento == 2) {
            Ordinamento.ChiaviOrdinamento.clear();
            for (const RigaAspetto &riga : chiavi) {
                if (!riga.Ordinamento || *riga.Ordinamento == 0)
                    continue;
                if (Ordinamento.NumeroChiavi() >= StatoOrdinamento::kMassimoChiavi)
                    break;
                ChiaveOrdinamento chiave;
                // The rank is already expressed by the list order, so only the sign is kept: 3
                // becomes 1 and -4 becomes 2.
                chiave.Direzione = *riga.Ordinamento < 1 ? 2 : 1;
                chiave.Campo = riga.NomeCampo;
                chiave.Espressione = espressione(riga);
                chiave.Colonna = riga.Posizione;
                Ordinamento.ChiaviOrdinamento.push_back(chiave);
            }
        } else {
            if (chiavi.isEmpty()) {
                Ordinamento.Singola = ChiaveOrdinamento();
            } else if (*chiavi.first().Ordinamento != 0) {
                const RigaAspetto &riga = chiavi.first();
                // With a single key the stored number itself is the direction; there is no rank to
                // strip off. A first key of 0 leaves Singola as it was.
                Ordinamento.Singola.Direzione = *riga.Ordinamento;
                Ordinamento.Singola.Campo = riga.NomeCampo;
                Ordinamento.Singola.Espressione = espressione(riga);
                Ordinamento.Singola.Colonna = riga.Posizione;
            }
        }
        // This test comes after the state is rebuilt because table and memory sources need
        // Ordinamento too, in CaricaAspettoGriglia().
        if (m_tipo != SorgenteQuery || !m_query || !OrderBy || FinestraRicerca)
            return;
        // A search that ordered its rows already gave the query its ORDER BY.
        if (haOrderBy(m_query->SQL()))
            return;
        const bool conChiavi = Ordinamento.ModoOrdinamento == 1
            ? !Ordinamento.Singola.Campo.isEmpty()
            : Ordinamento.NumeroChiavi() > 0;
        if (conChiavi) {
            QStringList soloOrigini;
            for (const QString &coppia : origini())
                soloOrigini << coppia.mid(coppia.indexOf(QLatin1Char('=')) + 1);
            // Computed columns have no origin and would leave blanks in the list.
            soloOrigini.removeAll(QString());
            m_query->SQL() << RigheOrderBy(Ordinamento, soloOrigini, CampiPersonalizzati);
            return;
        }
    } else if (m_tipo != SorgenteQuery || !m_query || !OrderBy || FinestraRicerca
               || haOrderBy(m_query->SQL())) {
        return;
    }
    // Both branches above have returned unless m_query is set, so it can be used here without a
    // test.
    if (OrdinaPerChiavePrimaria && !NomeTabella.isEmpty() && m_query->Database()) {
        if (m_tabellaChiavePrimaria != NomeTabella) {
            m_chiavePrimaria = campiChiavePrimaria();
            // The name is recorded after the read, so a lookup that raises is tried again at the
            // next open.
            m_tabellaChiavePrimaria = NomeTabella;
        }
        m_query->SQL() << RigheOrderByChiavePrimaria(NomeTabella, m_chiavePrimaria);
    }
}

} // namespace korvaf
