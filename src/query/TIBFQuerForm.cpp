/*
 * Turns the rows of the query window into SQL, runs it on the Firebird database and leaves the
 * answer in a RispostaQuery, either as an open query or as a work table held in memory. A run
 * starts in EseguiInterrogazione, which copies the rows into m_righe and hands Interroga the whole
 * list, or one part at a time when the parts are to be joined with UNION. Columns the server does
 * not compute are worked out afterwards, row by row, into work tables. The steps steer each other
 * through member flags (copy only, prepare only), and a failed statement leaves its cause in
 * m_causa, which is shown once at the end of the run. When the query comes from the history, the
 * stored aspect is put back on the answer last, because it needs the answer's columns.
 */
#include "query/TIBFQuerForm.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/CausaSintassi.h"
#include "query/ProgramColumns.h"
#include "query/QueryParts.h"
#include "query/RispostaQuery.h"
#include "query/SqlParte.h"
#include "query/UnionParti.h"
#include "query/WorkTable.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvaf {

namespace {

void mostraErrore(const QString &text)
{
    ui::MessageRequest request;
    request.kind = ui::MessageKind::Error;
    request.text = text;
    ui::current().message(request);
}

// Doubles each apostrophe, so NOME='ROSSI' becomes NOME=''ROSSI'' and the text can stand inside a
// quoted literal.
QString raddoppiaApici(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Gives the query rows their current row and controls back, and closes
// the table of "XX", on every way out of a run.
class RipristinoEsecuzione
{
public:
    RipristinoEsecuzione(TMemoryData &rows, TIBTable &main) : m_rows(rows), m_main(main)
    {
        // A closed dataset has no current row: the mark then stays empty and the destructor skips
        // the return to it.
        if (m_rows.Active())
            m_mark = m_rows.GetBookmark();
        m_rows.DisableControls();
    }
    ~RipristinoEsecuzione()
    {
        // An exception that left a destructor would end the program, so a failed return to the row
        // is dropped and the controls are still enabled below.
        try {
            if (m_rows.Active() && !m_mark.isEmpty() && m_rows.BookmarkValid(m_mark))
                m_rows.GotoBookmark(m_mark);
        } catch (...) {
        }
        m_rows.FreeBookmark(m_mark);
        m_rows.EnableControls();
        m_main.Close();
    }

private:
    TMemoryData &m_rows;
    TIBTable &m_main;
    TBookmark m_mark;
};

// The type of a field as a number, its name compared without regard to case; 0 means that no such
// field was found.
int fieldTypeIn(TDataSet &dataSet, const QString &field)
{
    // A closed dataset has its definitions refreshed first; an open one is taken as it stands.
    if (!dataSet.Active())
        dataSet.UpdateFieldDefs();
    for (TFieldDef *def : dataSet.FieldDefList())
        if (def->Name().compare(field, Qt::CaseInsensitive) == 0)
            return int(def->DataType());
    return 0;
}

// Fifteen significant digits keep whole numbers plain: 1234567 stays 1234567, where the default of
// six digits would write 1.23457e+06.
QString numeroSQL(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

// The alternative work folder wins over DirLavoro when it is given. The tables and databases are
// kept as plain pointers and not owned, so they must outlive this object.
TIBFQuerForm::TIBFQuerForm(QObject *Owner, const QString &DirLavoroAlternativa, const QString &BinDir,
                           const QString &Ditta, int NumeroQuery, const QString &DirLavoro,
                           const QString &PercorsoTabelle, TIBTable &TabellaPrincipale,
                           TMemoryData &TabIntTmp, TIBDatabase &Database, TIBDatabase &DatabaseStorico,
                           int Utente)
    : QObject(Owner)
    , m_dirLavoro(DirLavoroAlternativa.isEmpty() ? DirLavoro : DirLavoroAlternativa)
    , m_binDir(BinDir)
    , m_ditta(Ditta)
    , m_percorsoTabelle(PercorsoTabelle)
    , m_numeroQuery(NumeroQuery)
    , m_utente(Utente)
    , m_tabellaPrincipale(&TabellaPrincipale)
    , m_tabIntTmp(&TabIntTmp)
    , m_database(&Database)
    , m_databaseStorico(&DatabaseStorico)
{
}

TIBFQuerForm::~TIBFQuerForm() = default;

// Both numbers are padded with zeros to four digits: user 7 and index 12 give TMP_RSUCC0007_0012.
// A longer number is not cut, it makes the name longer.
QString TIBFQuerForm::NomeTabellaCatena(int Indice) const
{
    return QStringLiteral("TMP_RSUCC%1_%2")
        .arg(m_utente, 4, 10, QLatin1Char('0'))
        .arg(Indice, 4, 10, QLatin1Char('0'));
}

// The memo is filled by a run in copy mode (m_copiaSQL), with the apostrophes already doubled.
int TIBFQuerForm::CopiaMemoNegliAppunti()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_memo.join(QLatin1Char('\n')));
    return 1;
}

// Writes one shown-field row for each field of the main table, numbered from 1 in the order of the
// definitions, and ends on the first row. Rows already in TabIntTmp are not removed here.
void TIBFQuerForm::RiempiTabIntTmp(TMemoryData &TabIntTmp, TIBTable &TabellaPrincipale)
{
    if (!TabellaPrincipale.Active())
        TabellaPrincipale.UpdateFieldDefs();
    const QList<TFieldDef *> defs = TabellaPrincipale.FieldDefList();
    TabIntTmp.DisableControls();
    try {
        int numero = 0;
        for (TFieldDef *def : defs)
            AggiungiRigaQuery(TabIntTmp, {++numero, def->Name(), tiporiga::CampoMostrato, QString()});
    } catch (...) {
        // DisableControls and EnableControls must pair up, or the controls would stay frozen after
        // a failure.
        TabIntTmp.EnableControls();
        throw;
    }
    TabIntTmp.First();
    TabIntTmp.EnableControls();
}

// Asks through a table object of its own, so the window's main table is neither retargeted nor
// opened.
int TIBFQuerForm::tipoCampoInTabella(const QString &Tabella, const QString &Campo)
{
    TIBTable table;
    table.SetDatabase(m_database);
    table.SetTableName(Tabella);
    return fieldTypeIn(table, Campo);
}

// A name with a point is resolved through the query rows: the row holding it is found, then the
// nearest table row at or above it names the table. A name without a point belongs to the main
// table, or to the previous query's table from query 1 on. The result is 0 when the type cannot be
// found.
int TIBFQuerForm::DeterminaTipoCampo(const QString &NomeCampo, const QString &PercorsoTabelle)
{
    Q_UNUSED(PercorsoTabelle);
    const qsizetype point = NomeCampo.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // m_righe is filled only while a run is on; at other times the rows are read from the
        // window's dataset.
        const QList<RigaQuery> rows =
            m_righe.isEmpty() && m_tabIntTmp ? LeggiRigheQuery(*m_tabIntTmp) : m_righe;
        // Stays -1 when no row has exactly this name, so the upward search below does not start
        // and 0 is returned.
        qsizetype at = -1;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].Nome == NomeCampo) {
                at = i;
                break;
            }
        for (qsizetype i = at; i >= 0; --i) {
            if (!EUnaTabella(rows[i].Mostra))
                continue;
            const qsizetype equals = rows[i].Nome.indexOf(QLatin1Char('='));
            // The table's name ends one character before the equals sign: in "CLIENTI = X" the
            // sign is at 8, so 7 characters are kept. Without qMax a row with no sign would give a
            // negative length, for which left() returns the whole text.
            QString table = rows[i].Nome.left(qMax<qsizetype>(0, equals - 1)).trimmed();
            if (const QList<RigaQuery> linked = conTabelleCollegate({rows[i]}); !linked.isEmpty())
                table = linked.first().Nome.left(qMax<qsizetype>(0, linked.first().Nome.indexOf(QLatin1Char('=')) - 1)).trimmed();
            return tipoCampoInTabella(table, NomeCampo.mid(point + 1));
        }
        return 0;
    }
    // The first query reads the main table; a chained one reads the table the query before it
    // left.
    if (m_numeroQuery < 1)
        return m_tabellaPrincipale ? fieldTypeIn(*m_tabellaPrincipale, NomeCampo) : 0;
    return tipoCampoInTabella(TabellaPrecedente(m_numeroQuery), NomeCampo);
}

namespace {

// An answer read once for the columns the program computes: when the step
// ends, whichever way, the answer is closed if it is still read that way
// and gets back its ordinary cursor.
struct LetturaUnica
{
    TIBQuery &query;
    ~LetturaUnica()
    {
        if (!query.UniDirectional())
            return;
        query.Close();
        query.SetUniDirectional(false);
    }
};

// The order field of the running sums of a part (the last one given), or
// an empty text.
QString campoOrdineSomme(const QList<PseudoColonna> &columns)
{
    // One answer can be read in one order only, so with sums ordered by DATA and then by NUMERO
    // the result is NUMERO.
    QString orderField;
    for (const PseudoColonna &column : columns)
        if (column.Funzione == PseudoColonna::Tipo::SommaProgressiva && !column.CampoOrdine.isEmpty())
            orderField = column.CampoOrdine;
    return orderField;
}

} // namespace

// Composes rows Da to A into one statement and, by the flags, copies its text, only sets or
// prepares it, or opens it and computes the program's columns. False means that the run failed,
// with a refused statement noted in m_causa; rows that cannot be composed raise EDatabaseError
// instead.
bool TIBFQuerForm::Interroga(int Da, int A, TIBTable &TabPrincipale, RispostaQuery &TabRisp,
                             TMemoryData &TabIntTmp, const QString &PercorsoTabelle)
{
    const QList<RigaQuery> all = m_righe.isEmpty() ? LeggiRigheQuery(TabIntTmp) : m_righe;
    const QList<RigaQuery> part = conTabelleCollegate(RigheDellaParte(all, Da, A));
    const TipoCampoQuery tipoCampo = [&](const QString &name) { return DeterminaTipoCampo(name, PercorsoTabelle); };
    SqlParte sql;
    try {
        sql = ComponiSqlParte(part, TabPrincipale.TableName(), tipoCampo);
    } catch (const std::exception &e) {
        // A table the rows name cannot be read: the run stops here, told
        // as a failed condition with its cause.
        QString causa = CausaTabellaMancante(part, [this](const QString &Nome) {
            TIBTable tabella;
            tabella.SetDatabase(m_database);
            tabella.SetTableName(Nome);
            return tabella.Exists();
        });
        // No table was found missing, so the cause is drawn from the exception itself. Lines and
        // origins are passed empty because no statement was composed.
        if (causa.isEmpty())
            causa = CausaSintassi(part, {}, {}, TabPrincipale.TableName(), {}, e);
        throw EDatabaseError(MessaggioSintassi(causa));
    }
    // Kept before the server is asked anything: notaCausa needs it if the opening fails, and
    // EseguiInterrogazione gathers the parts of a UNION from it.
    m_ultimaParte = {part, sql.Linee, sql.Origini, TabPrincipale.TableName()};

    TabRisp.UsaQuery();
    TIBQuery &query = TabRisp.Query();
    query.Close();
    // The rows of a part whose columns the program computes are read once,
    // into its work table: the answer keeps none of them behind.
    query.SetUniDirectional((sql.SommaProg || sql.InteroCsd) && !m_copiaSQL && !m_soloPreparazione);
    query.SetDatabase(m_database);
    // With parameter checking off, a colon inside a text such as '12:30' is not taken for the
    // start of a parameter.
    query.SetParamCheck(false);
    query.SetSQL(sql.Linee);
    // Copy mode ends here, with the text in the memo and the query neither prepared nor opened.
    if (m_copiaSQL) {
        m_memo = QStringList{raddoppiaApici(sql.Linee.join(QLatin1Char('\n')))};
        return true;
    }
    try {
        // Prepare-only mode leaves the part's text in the query for the caller to collect. The
        // server sees it only when m_preparaParti is set too, and m_parteConColonneProgramma tells
        // the caller whether the part has columns to compute.
        if (m_soloPreparazione) {
            if (m_preparaParti)
                query.Prepare();
            m_parteConColonneProgramma = sql.SommaProg || sql.InteroCsd;
            return true;
        }
        // Running sums in the order of a field read the answer in that
        // order from the start.
        apriOrdinata(query, sql.SommaProg ? campoOrdineSomme(PseudoColonneDellaParte(
                                                part, PseudoColonna::Tipo::SommaProgressiva))
                                          : QString());
    } catch (const std::exception &e) {
        // The cause is only noted; EseguiInterrogazione shows it once the run has given up.
        notaCausa(m_ultimaParte, e);
        return false;
    }
    if (!sql.SommaProg && !sql.InteroCsd)
        return true;
    return eseguiColonneProgramma(part, sql.SommaProg, sql.InteroCsd, TabRisp);
}

// Finds how the server compares the texts of a column, so that parts joined in memory can be
// compared in the same way. Columns that are not text, or that come from no table, are compared
// exactly.
ConfrontoTesti TIBFQuerForm::confrontoTestiDi(const TField &Campo)
{
    const TFieldType type = Campo.DataType();
    if (type != ftString && type != ftFixedChar && type != ftWideString)
        return ConfrontoTesti::Esatto;
    // The origin is read as table and field: CLIENTI.NOME splits into CLIENTI and NOME. No point,
    // or nothing before it, means there is no table to look up.
    const qsizetype point = Campo.Origin().indexOf(QLatin1Char('.'));
    if (point <= 0)
        return ConfrontoTesti::Esatto;
    // The collation of the column, else of its domain, else the default of
    // its character set.
    TIBSQL sql;
    sql.SetDatabase(m_database);
    sql.SetTransaction(m_database->DefaultTransaction());
    // A collation number of 0, or none, on both the column and its domain counts as not chosen,
    // and the second branch then takes the character set's default by its name.
    sql.SQL() << QStringLiteral(
        "SELECT C.RDB$COLLATION_ATTRIBUTES FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "AND ((COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) <> 0 "
        "AND C.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID)) "
        "OR (COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) = 0 "
        "AND C.RDB$COLLATION_NAME = CS.RDB$DEFAULT_COLLATE_NAME)) "
        "WHERE RF.RDB$RELATION_NAME = :RELAZIONE AND RF.RDB$FIELD_NAME = :CAMPO");
    sql.ParamByName(QStringLiteral("RELAZIONE")).SetAsString(Campo.Origin().left(point));
    sql.ParamByName(QStringLiteral("CAMPO")).SetAsString(Campo.Origin().mid(point + 1));
    sql.ExecQuery();
    if (sql.Eof())
        return ConfrontoTesti::Esatto;
    // Attribute bits of a collation: 2 case-insensitive, 4 accent-insensitive.
    const int attributes = sql.Fields(0).AsInteger();
    // Attributes 6 (2 + 4) ignore case and accents, 2 ignores case only, while 4 without 2 still
    // compares exactly.
    if ((attributes & 2) == 0)
        return ConfrontoTesti::Esatto;
    return (attributes & 4) != 0 ? ConfrontoTesti::SenzaMaiuscoleNeAccenti : ConfrontoTesti::SenzaMaiuscole;
}

// Opens the query in the order of the given field, falling back to no order when that fails. An
// exception leaves this method only if the plain query cannot be opened either.
void TIBFQuerForm::apriOrdinata(TIBQuery &Query, const QString &CampoOrdine)
{
    if (CampoOrdine.isEmpty()) {
        Query.Open();
        return;
    }
    const QStringList lines = Query.SQL();
    Query.SetSQL(lines + QStringList{QStringLiteral("ORDER BY"), CampoOrdine});
    try {
        Query.Open();
        return;
    } catch (const std::exception &) {
        // The ORDER BY lines must go before the second attempt, or it would fail for the same
        // reason.
        Query.SetSQL(lines);
    }
    // Only the order is told: a query that cannot open at all fails its
    // part as any other.
    Query.Open();
    mostraErrore(kMessaggioOrdinamento);
}

// Runs a UNION whose parts have columns computed by the program. The whole UNION gives only the
// shape of the answer; each part is then read alone, computed into its own memory table, and the
// tables are joined and written as one work table.
bool TIBFQuerForm::eseguiUnionConColonneProgramma(const QList<QList<RigaQuery>> &Parti,
                                                  const QList<QStringList> &Testi,
                                                  const QStringList &TestoUnion, RispostaQuery &TabRisp)
{
    // Each part gets its own columns, computed over its own rows; the
    // parts must then have as many columns as UNION asks.
    QList<QList<PseudoColonna>> columns;
    bool integerParts = false;
    for (const QList<RigaQuery> &part : Parti) {
        const QList<PseudoColonna> sums = PseudoColonneDellaParte(part, PseudoColonna::Tipo::SommaProgressiva);
        const QList<PseudoColonna> integers = PseudoColonneDellaParte(part, PseudoColonna::Tipo::ParteIntera);
        integerParts = integerParts || !integers.isEmpty();
        columns << sums + integers;
        // Only the number of columns is compared: a part with one sum and one integer column
        // passes beside a part with two sums.
        if (columns.last().size() != columns.first().size()) {
            m_causa = QStringLiteral("Le parti unite con UNION non hanno le stesse colonne calcolate dal programma "
                                     "(SOMMAPROG, INTEROCSD).");
            return false;
        }
    }

    TabRisp.UsaQuery();
    TIBQuery &query = TabRisp.Query();
    query.Close();
    query.SetUniDirectional(false);
    // The query may still hold the text of a single part, so the whole UNION is set again before
    // its columns are asked for.
    query.SetSQL(TestoUnion);
    LetturaUnica once{query};
    // The server says whether the parts' columns match, and how wide each
    // column of the whole answer is.
    TMemoryData shape;
    try {
        query.UpdateFieldDefs();
        for (TFieldDef *def : query.FieldDefList())
            shape.FieldDefs().Add(def->Name(), def->DataType(), def->Size(), false)->SetPrecision(def->Precision());
    } catch (const std::exception &e) {
        notaCausa(m_unione, e);
        return false;
    }

    std::vector<std::unique_ptr<TMemoryData>> answers;
    QList<ConfrontoTesti> comparisons;
    try {
        for (qsizetype i = 0; i < Parti.size(); ++i) {
            // One query object serves all the parts in turn, so it is closed before its cursor
            // mode and text change.
            query.Close();
            query.SetUniDirectional(true);
            query.SetSQL(Testi[i]);
            try {
                apriOrdinata(query, campoOrdineSomme(columns[i]));
            } catch (const std::exception &e) {
                notaCausa(m_unione, e);
                return false;
            }
            // The answer's columns take the first part's collations.
            if (i == 0)
                for (TField *field : query.FieldList())
                    comparisons << confrontoTestiDi(*field);
            answers.push_back(std::make_unique<TMemoryData>());
            // The part's rows must be in memory before the query is closed, since the next pass
            // reuses it.
            CalcolaColonneProgramma(query, *answers.back(), columns[i]);
            query.Close();
        }
        query.SetSQL(TestoUnion);
        QList<TMemoryData *> parts;
        for (const auto &answer : answers)
            parts << answer.get();
        std::unique_ptr<TMemoryData> joined = UnisciRisposteParti(shape.FieldDefList(), parts, comparisons);
        // The parts are released as soon as they are joined, so their rows are not held twice
        // while the table is written.
        answers.clear();
        // The table of the last step, as when one part computes both.
        const QString folder =
            integerParts ? QStringLiteral("QUERY/RISPTMP/INTERO") : QStringLiteral("QUERY/RISPTMP/SUMPROG");
        const QString name = integerParts ? QStringLiteral("INTERO.DB") : QStringLiteral("SUMPROG.DB");
        const QString file = ScriviTabellaLavoro(*joined, CartellaLavoro(m_dirLavoro, folder), name);
        // Ownership of the joined table passes to the answer here, which is why the file is
        // written first.
        TabRisp.UsaTabella(std::move(joined), file);
    } catch (const std::exception &e) {
        // The query goes back to the text of the whole UNION, so that it does not keep the text of
        // the part that failed.
        query.Close();
        query.SetSQL(TestoUnion);
        mostraErrore(QStringLiteral("Attenzione: ") + ui::TestoErrore(e));
        return false;
    }
    return true;
}

// Computes the program's columns in up to two steps, running sums first and integer parts second.
// When both are asked for, the second works on the table made by the first, so INTERO.DB holds the
// columns of both.
bool TIBFQuerForm::eseguiColonneProgramma(const QList<RigaQuery> &Parte, bool SommaProg, bool InteroCsd,
                                          RispostaQuery &TabRisp)
{
    struct Passo
    {
        bool attivo;
        PseudoColonna::Tipo funzione;
        const char *cartella;
        const char *tabella;
    };
    const Passo passi[] = {
        {SommaProg, PseudoColonna::Tipo::SommaProgressiva, "QUERY/RISPTMP/SUMPROG", "SUMPROG.DB"},
        {InteroCsd, PseudoColonna::Tipo::ParteIntera, "QUERY/RISPTMP/INTERO", "INTERO.DB"},
    };
    LetturaUnica once{TabRisp.Query()};
    try {
        for (const Passo &passo : passi) {
            if (!passo.attivo)
                continue;
            // The answer was opened in the order of the running sums.
            const QList<PseudoColonna> columns = PseudoColonneDellaParte(Parte, passo.funzione);
            auto table = std::make_unique<TMemoryData>();
            // DataSet() is asked anew at each step, since the step before has handed the answer a
            // new table.
            CalcolaColonneProgramma(TabRisp.DataSet(), *table, columns);
            const QString file = ScriviTabellaLavoro(
                *table, CartellaLavoro(m_dirLavoro, QString::fromLatin1(passo.cartella)),
                QString::fromLatin1(passo.tabella));
            TabRisp.UsaTabella(std::move(table), file);
        }
    } catch (const std::exception &e) {
        mostraErrore(QStringLiteral("Attenzione: ") + ui::TestoErrore(e));
        return false;
    }
    return true;
}

// Runs one query of the window from its rows to the finished answer. Without ConParti all rows
// make one statement; with it each part is composed first and the texts are joined by UNION. False
// means the error has already been shown; an exception from Interroga passes through to the
// caller.
bool TIBFQuerForm::EseguiInterrogazione(int NumeroQuery, TMemoryData &TabIntTmp, bool ConParti,
                                        const QString &PercorsoTabelle, RispostaQuery &TabRisp,
                                        bool DaStorico, int Codice1, double Codice2, TIBTable &TabStoInt,
                                        TIBTable &TabStoAsp, double Codice2Collegata,
                                        const QString &CartellaRispSucc, const QString &CartellaRispTab,
                                        const QString &Altro, const QString &NomeTabella)
{
    Q_UNUSED(TabStoInt);
    Q_UNUSED(CartellaRispSucc);
    Q_UNUSED(CartellaRispTab);
    Q_UNUSED(Altro);
    TIBTable main;
    main.SetDatabase(m_database);
    main.SetTableName(NumeroQuery < 1 ? NomeTabella : TabellaPrecedente(NumeroQuery));
    // Declared after main so that it is destroyed before it: its destructor closes that table,
    // which must still exist.
    RipristinoEsecuzione restore(TabIntTmp, main);
    m_causa.clear();
    m_unione = {};
    m_righe = LeggiRigheQuery(TabIntTmp);
    // Empties the copy of the rows on every way out; otherwise DeterminaTipoCampo would go on
    // using them after the window's rows have changed.
    struct ClearRows
    {
        QList<RigaQuery> &rows;
        ~ClearRows() { rows.clear(); }
    } clearRows{m_righe};
    main.CheckExists(); // the table must be there; its fields are not needed

    bool ok = false;
    if (!ConParti) {
        m_ordineAggiunto = false;
        ok = Interroga(1, int(m_righe.size()), main, TabRisp, TabIntTmp, PercorsoTabelle);
    } else {
        QStringList texts;
        QList<QStringList> partTexts;
        QList<QList<RigaQuery>> partRows;
        bool programColumns = false;
        ok = true;
        const QList<IntervalloParte> parts = DividiInParti(m_righe);
        // Interroga can throw, and a flag left set would make the next run compose its query
        // without opening it.
        struct Preparazione
        {
            bool &flag;
            ~Preparazione() { flag = false; }
        } preparazione{m_soloPreparazione};
        m_soloPreparazione = true;
        for (const IntervalloParte &part : parts) {
            m_ordineAggiunto = false;
            if (!Interroga(part.Da, part.A, main, TabRisp, TabIntTmp, PercorsoTabelle)) {
                ok = false;
                break;
            }
            // The text is taken at once, because the next part overwrites the same query.
            texts << TabRisp.Query().SQL().join(QLatin1Char('\n'));
            partTexts << TabRisp.Query().SQL();
            // The UNION's rows and lines, each line keeping its row.
            if (!m_unione.Linee.isEmpty()) {
                // The UNION line comes from no row, hence the origin -1.
                m_unione.Linee << QStringLiteral("UNION");
                m_unione.Origini << -1;
            }
            // Origins count from the start of a part and are shifted by the rows gathered so far:
            // after a first part of 5 rows, origin 2 becomes 7. The part's own rows are therefore
            // added only afterwards.
            for (const int origine : m_ultimaParte.Origini)
                m_unione.Origini << (origine < 0 ? -1 : origine + int(m_unione.Righe.size()));
            m_unione.Linee << m_ultimaParte.Linee;
            m_unione.Righe << m_ultimaParte.Righe;
            m_unione.TabellaPrincipale = m_ultimaParte.TabellaPrincipale;
            partRows << conTabelleCollegate(RigheDellaParte(m_righe, part.Da, part.A));
            // One part with computed columns is enough to send the whole UNION through the
            // program.
            programColumns = programColumns || m_parteConColonneProgramma;
        }
        m_soloPreparazione = false;
        ok = ok && !texts.isEmpty();
        if (ok) {
            TabRisp.UsaQuery();
            TIBQuery &query = TabRisp.Query();
            query.Close();
            query.SetUniDirectional(false);
            QStringList lines;
            for (qsizetype i = 0; i < texts.size(); ++i) {
                if (i > 0)
                    lines << QStringLiteral("UNION");
                lines << texts[i];
            }
            query.SetSQL(lines);
            if (m_copiaSQL) {
                m_memo = QStringList{raddoppiaApici(lines.join(QLatin1Char('\n')))};
            } else if (programColumns) {
                // The parts are prepared before any is read, so a faulty one stops the run with
                // its own cause.
                ok = PreparaParti(parts, main, TabRisp, TabIntTmp, PercorsoTabelle)
                     && eseguiUnionConColonneProgramma(partRows, partTexts, lines, TabRisp);
            } else {
                // The whole UNION is prepared once; only when it fails is
                // each part prepared alone, so that the fault is told in
                // the part it is in.
                try {
                    query.Open();
                } catch (const std::exception &e) {
                    notaCausa(m_unione, e);
                    ok = false;
                }
                // The result is not needed, since the run has failed already. A part that fails
                // puts its own cause in place of the UNION's; if each part prepares alone, the
                // UNION's cause stands.
                if (!ok)
                    PreparaParti(parts, main, TabRisp, TabIntTmp, PercorsoTabelle);
            }
        }
    }
    if (!ok) {
        mostraErrore(MessaggioSintassi(m_causa));
        return false;
    }
    // Copy mode has no open answer to dress. The first query uses its own key, a chained one the
    // key 2000 with its linked number: NumeroQuery 2 and Codice2Collegata 31 look up 2000 and 31.
    if (DaStorico && !m_copiaSQL) {
        const int c1 = NumeroQuery == 0 ? Codice1 : 2000;
        const double c2 = NumeroQuery == 0 ? Codice2 : Codice2Collegata;
        if (EsisteAspettoCompatibile(c1, TabStoAsp, c2, TabRisp))
            RecuperaAspettodaStorico(c1, TabStoAsp, c2, TabRisp);
    }
    return true;
}

// Prepares the parts one by one on the server without opening them, and stops at the first that
// fails, whose cause is then in m_causa. The answer's query is left holding the text of the last
// part tried.
bool TIBFQuerForm::PreparaParti(const QList<IntervalloParte> &Parti, TIBTable &TabPrincipale,
                                RispostaQuery &TabRisp, TMemoryData &TabIntTmp, const QString &PercorsoTabelle)
{
    struct Preparazione
    {
        bool &solo;
        bool &prepara;
        // Both flags go back to false, not to their earlier values, so a caller cannot count on
        // prepare mode after this call.
        ~Preparazione() { solo = prepara = false; }
    } preparazione{m_soloPreparazione, m_preparaParti};
    m_soloPreparazione = m_preparaParti = true;
    for (const IntervalloParte &part : Parti) {
        m_ordineAggiunto = false;
        if (!Interroga(part.Da, part.A, TabPrincipale, TabRisp, TabIntTmp, PercorsoTabelle))
            return false;
    }
    return true;
}

// Works out the cause of a refused statement and keeps it in m_causa, replacing an earlier one. It
// belongs inside a run, while m_righe still holds the rows that the field types are looked up in.
void TIBFQuerForm::notaCausa(const Scritto &Statement, const std::exception &Errore)
{
    const TipoCampoQuery tipoCampo = [this](const QString &Nome) {
        return DeterminaTipoCampo(Nome, m_percorsoTabelle);
    };
    m_causa = CausaSintassi(Statement.Righe, Statement.Linee, Statement.Origini, Statement.TabellaPrincipale,
                            tipoCampo, Errore);
}

// --- the answer's aspect

QList<QStringList> TIBFQuerForm::aspettoMemorizzato(TIBTable &TabStoAsp, int Codice1, double Codice2,
                                                    bool Ordinato)
{
    // Read in a transaction of its own: the history tables may have been
    // made, and the aspect stored, after the window's transaction began,
    // which would see neither.
    TIBTransaction lettura;
    lettura.SetDefaultDatabase(m_database);
    lettura.SetParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                       QStringLiteral("nowait")});
    lettura.StartTransaction();
    TIBQuery query;
    query.SetDatabase(m_database);
    query.SetTransaction(&lettura);
    query.SetParamCheck(false);
    // Checking of parameters is off, so the key is written into the text: 2000 and 31 give
    // (Codice1=2000)AND and (Codice2=31).
    QStringList lines{QStringLiteral("SELECT * FROM \"%1\"").arg(TabStoAsp.TableName()),
                      QStringLiteral("WHERE (Codice1=%1)AND").arg(Codice1),
                      QStringLiteral("(Codice2=%1)").arg(numeroSQL(Codice2))};
    if (Ordinato)
        lines << QStringLiteral("ORDER BY CODICE1,CODICE2,NCampo");
    query.SetSQL(lines);
    query.Open();
    QList<QStringList> rows;
    for (; !query.Eof(); query.Next()) {
        QStringList row;
        // The callers read these values by position, from 0 for NCAMPO to 5 for RAGGRUPPA, so the
        // order must not change. A column the table lacks gives an empty text, which toInt reads
        // as 0; trimming removes the padding of fixed-length columns.
        for (const char *name : {"NCAMPO", "NOMECAMPO", "DIM", "VIS", "POS", "RAGGRUPPA"}) {
            TField *field = query.FindField(QString::fromLatin1(name));
            row << (field ? field->AsString().trimmed() : QString());
        }
        rows << row;
    }
    // The cursor lives in this transaction, so it is closed before the commit.
    query.Close();
    lettura.Commit();
    return rows;
}

// Loads the grouping codes by stored column number, with no answer at hand.
// RecuperaAspettodaStorico places them by column name instead.
void TIBFQuerForm::InizializzaRaggruppa(TIBTable &TabStoAsp, int Codice1, double Codice2)
{
    m_raggruppa.Azzera(0);
    for (const QStringList &row : aspettoMemorizzato(TabStoAsp, Codice1, Codice2, false))
        m_raggruppa.ImpostaCodice(row[0].toInt(), row[5].toInt());
}

int TIBFQuerForm::EstraiPosizioneOrdinamento(int Codice) const
{
    return CodiciColonne::EstraiPosizioneOrdinamento(Codice);
}

bool TIBFQuerForm::ControlloSuTotali(int Colonna) const
{
    return m_raggruppa.ControlloSuTotali(Colonna);
}

int TIBFQuerForm::TipoRaggruppamento(int Colonna) const
{
    return m_raggruppa.TipoRaggruppamento(Colonna);
}

void TIBFQuerForm::AggTipoRaggruppamento(int Colonna, const QString &Tipo)
{
    m_raggruppa.AggTipoRaggruppamento(Colonna, Tipo);
}

// The stored aspect fits only when it names exactly the answer's columns, whatever their order or
// case. Stored NOME and DATA do not fit an answer with NOME, DATA and TOTALE.
bool TIBFQuerForm::EsisteAspettoCompatibile(int Codice1, TIBTable &TabStoAsp, double Codice2,
                                            RispostaQuery &TabRisp)
{
    const QList<QStringList> rows = aspettoMemorizzato(TabStoAsp, Codice1, Codice2, true);
    if (rows.isEmpty())
        return false;
    QSet<QString> stored;
    for (const QStringList &row : rows)
        stored.insert(row[1].toUpper());
    QSet<QString> answer;
    for (TFieldDef *def : TabRisp.DataSet().FieldDefList())
        answer.insert(def->Name().toUpper());
    return stored == answer;
}

void TIBFQuerForm::OrdinaSecondoRaggruppa(RispostaQuery &TabRisp)
{
    if (!m_raggruppa.HaOrdinamento())
        return;
    const QList<int> keys = m_raggruppa.ChiaviOrdinamento();
    if (keys.isEmpty())
        return;
    // The flag says whether an order was already added to this answer; it is passed as it was and
    // set only afterwards. Each run clears it before composing its statement.
    TabRisp.OrdinaPerColonne(keys, m_raggruppa.Discendente(), m_ordineAggiunto);
    m_ordineAggiunto = true;
}

// Puts the stored aspect back on the answer: grouping codes and order first, then label, width,
// visibility and place of each column. Stored rows whose column is not in the answer are passed
// over.
void TIBFQuerForm::RecuperaAspettodaStorico(int Codice1, TIBTable &TabStoAsp, double Codice2,
                                            RispostaQuery &TabRisp)
{
    const QList<QStringList> rows = aspettoMemorizzato(TabStoAsp, Codice1, Codice2, true);
    // Each stored code goes to the column of its name.
    TDataSet &answer = TabRisp.DataSet();
    const QList<TFieldDef *> defs = answer.FieldDefList();
    m_raggruppa.Azzera(int(defs.size()));
    for (const QStringList &row : rows)
        for (qsizetype i = 0; i < defs.size(); ++i)
            if (defs[i]->Name().compare(row[1], Qt::CaseInsensitive) == 0)
                m_raggruppa.ImpostaCodice(int(i), row[5].toInt());
    OrdinaSecondoRaggruppa(TabRisp);

    QList<QPair<int, TField *>> places;
    for (const QStringList &row : rows) {
        // The field is looked up only now, after the ordering has worked on the answer.
        TField *field = TabRisp.DataSet().FindField(row[1]);
        if (!field)
            continue;
        const int width = row[2].toInt();
        // A column narrower than its name gets a cut label: with width 6, DESCRIZIONE shows as
        // DESCRI.
        if (width < row[1].size())
            field->SetDisplayLabel(row[1].left(width));
        field->SetDisplayWidth(width);
        field->SetVisible(row[3].toInt() == 1);
        places.append({row[4].toInt(), field});
    }
    // Moving one field shifts the others, so the places are filled from the lowest up. The stable
    // sort keeps columns with the same place in NCampo order.
    std::stable_sort(places.begin(), places.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // A stored place outside the answer is brought to its nearest end: with 5 columns, place 9
    // becomes 4.
    for (const auto &[place, field] : places)
        field->SetIndex(qBound(0, place, TabRisp.DataSet().FieldCount() - 1));
}

} // namespace korvaf
