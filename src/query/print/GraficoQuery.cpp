/*
 * Draws a chart of a query's answer by copying the chosen fields into a small Paradox work table
 * and running a report over it. The choice is checked first, then the table is prepared, filled
 * and closed, and its path goes to the engine together with the report's name and formulas. The
 * order matters, because every chart uses the same work table and empties it before filling.
 * Visualizza wraps the whole path, turning any exception into a message and a false result.
 */
#include "query/print/GraficoQuery.h"

#include "context/utilities/WorkTables.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/TestoValore.h"
#include "query/WorkTable.h"
#include "query/print/MotoreCrpe.h"
#include "query/print/RigheStampaQuery.h"

#include <QDir>

#include <exception>

namespace korvaf {

namespace {

// Types not listed here are left to CampoVirgolaMobile, so a field can still qualify through the
// default.
bool campoAsseX(const TField &Campo)
{
    switch (Campo.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftSmallint:
    case ftInteger:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return true;
    default:
        return CampoVirgolaMobile(Campo);
    }
}

// Narrower than the X axis: texts and dates are left out, because these values are stored as
// numbers in the work table.
bool campoAsseY(const TField &Campo)
{
    switch (Campo.DataType()) {
    case ftInteger:
    case ftSmallint:
        return true;
    default:
        return CampoVirgolaMobile(Campo);
    }
}

// A formula's quoted text; an apostrophe inside is doubled, so that it does
// not end the text.
QString traApici(const QString &Testo)
{
    // "L'anno" becomes 'L''anno' with its outer quotes.
    QString t = Testo;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString asse(const QString &Prefisso, const QString &Testo)
{
    // With no description the prefix is dropped as well, and the formula is a quoted blank rather
    // than an empty one.
    return Testo.isEmpty() ? QStringLiteral("' '") : traApici(Prefisso + Testo);
}

void avvisa(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

} // namespace

GraficoQuery::GraficoQuery(TDataSet &Risposta, const QString &DirLavoro, const QString &BinDir,
                           const QString &Ditta, MotoreCrpe &Motore)
    : m_risposta(Risposta), m_dirLavoro(DirLavoro), m_binDir(BinDir), m_ditta(Ditta), m_motore(Motore)
{
    // The engine is opened as soon as the object is made, before any chart is asked for.
    m_motore.Apri();
}

QStringList GraficoQuery::CampiAsseX(TDataSet &Risposta)
{
    QStringList campi;
    for (TField *campo : Risposta.FieldList())
        if (campoAsseX(*campo))
            campi << campo->FieldName();
    return campi;
}

// The field already chosen for X is left out, so it is not offered against itself.
QStringList GraficoQuery::CampiAsseY(TDataSet &Risposta, const QString &CampoX)
{
    QStringList campi;
    for (TField *campo : Risposta.FieldList())
        if (campoAsseY(*campo) && campo->FieldName() != CampoX)
            campi << campo->FieldName();
    return campi;
}

// Picks the table by whether series fields were chosen, the row by the chart type and the column
// by the orientation. Type 2 with series and orientation 1 gives QGr13VP.RPT. The position of a
// row is its type number, so rows must not be reordered.
QString GraficoQuery::Modello(const SceltaGrafico &Scelta)
{
    // Orizzontale, Verticale.
    static const QList<QPair<const char *, const char *>> xy{
        {"QGr01N.RPT", "QGr01VN.RPT"}, {"QGr02N3.RPT", "QGr02VN3.RPT"}, {"QGr03L.RPT", "QGr03VL.RPT"},
        {"QGr04B3.RPT", "QGr04B3.RPT"}, {"QGr05T.RPT", "QGr05T.RPT"}};
    static const QList<QPair<const char *, const char *>> xyz{
        {"QGr11N.RPT", "QGr11VN.RPT"},   {"QGr12N3.RPT", "QGr12VN3.RPT"}, {"QGr13P.RPT", "QGr13VP.RPT"},
        {"QGr14P3.RPT", "QGr14VP3.RPT"}, {"QGr15P.RPT", "QGr15VP.RPT"},   {"QGr16P3.RPT", "QGr16VP3.RPT"},
        {"QGr17L.RPT", "QGr17VL.RPT"},   {"QGr18A.RPT", "QGr18VA.RPT"},   {"QGr19B.RPT", "QGr19B.RPT"},
        {"QGr20TF.RPT", "QGr20TF.RPT"},  {"QGr21TP.RPT", "QGr21TP.RPT"}};
    const bool conSerie = !Scelta.CampiZ.isEmpty();
    const auto &tabella = conSerie ? xyz : xy;
    const int voce = conSerie ? Scelta.TipoXYZ : Scelta.TipoXY;
    // An index outside the table gives an empty name, which visualizza answers with a warning.
    if (voce < 0 || voce >= tabella.size())
        return QString();
    return QString::fromLatin1(Scelta.Orientamento == 1 ? tabella.at(voce).second : tabella.at(voce).first);
}

// The values are formula texts, so each carries its own quotes, the fallback title included.
QList<QPair<QString, QString>> GraficoQuery::Formule(const SceltaGrafico &Scelta)
{
    return {{QStringLiteral("Titolo"),
             Scelta.Titolo.isEmpty() ? QStringLiteral("'Senza titolo '") : traApici(Scelta.Titolo)},
            {QStringLiteral("DescrizioneX"), asse(QStringLiteral("Asse X: "), Scelta.AsseX)},
            {QStringLiteral("DescrizioneY"), asse(QStringLiteral("Asse Y: "), Scelta.AsseY)},
            {QStringLiteral("DescrizioneZ"), asse(QStringLiteral("Asse Z: "), Scelta.AsseZ)}};
}

QString GraficoQuery::EtichettaOriginale(int Numero, int Righe, const QString &Testo)
{
    // The number is padded to the width of the row count, and to two digits at least: row 7 of 120
    // gives "007." and row 7 of 8 gives "07.". Sorting the labels as text then keeps the rows in
    // their original order.
    const int cifre = std::max(2, int(QString::number(Righe).size()));
    // The text is joined after arg has run, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1").arg(Numero, cifre, 10, QLatin1Char('0')) + QLatin1Char('.') + Testo;
}

// Needs the database and table names already set, as prepara does before calling it.
void GraficoQuery::CreaTabGrafTmp()
{
    TabGrafTmp.Close();
    // The folder is made without moving the process's current folder.
    QDir().mkpath(TabGrafTmp.DatabaseName());
    TabGrafTmp.SetTableType(TTableType::Paradox);
    // Old definitions are cleared so that a second creation does not add the same columns twice.
    TabGrafTmp.ClearFieldDefs();
    // The order of these three columns is the order of the values given to AppendRecord in
    // RiempiTabGrafTmp.
    TabGrafTmp.AddFieldDef(QStringLiteral("Descrizione1"), TLocalFieldType::String, kLunghezzaDescrizione);
    TabGrafTmp.AddFieldDef(QStringLiteral("Descrizione2"), TLocalFieldType::String, kLunghezzaDescrizione);
    TabGrafTmp.AddFieldDef(QStringLiteral("Valore"), TLocalFieldType::Float);
    TabGrafTmp.SetExclusive(false);
    TabGrafTmp.CreateTable();
}

void GraficoQuery::prepara()
{
    TabGrafTmp.Close();
    TabGrafTmp.SetDatabaseName(CartellaLavoro(m_dirLavoro, QStringLiteral("QUERY/RISPTMP/GRAFTMP")));
    TabGrafTmp.SetTableName(QStringLiteral("GRAFTMP.DB"));
    TabGrafTmp.SetTableType(TTableType::Paradox);
    // Any state other than existing and free leads to creating the table.
    if (StatoTabella(TabGrafTmp) != kTabellaEsisteLibera)
        CreaTabGrafTmp();
    TabGrafTmp.Close();
    TabGrafTmp.SetExclusive(false);
    // Rows of an earlier chart are removed here; without this they would be drawn with the new
    // ones.
    TabGrafTmp.EmptyTable();
    TabGrafTmp.Open();
    // Set last, so an exception in a step above does not mark the table as prepared by this call.
    Preparata = true;
}

// Writes one record per row and series: 3 rows with a Y field and one Z field give 6 records. The
// work table must be open and empty, as prepara leaves it.
void GraficoQuery::RiempiTabGrafTmp(const SceltaGrafico &Scelta)
{
    TField *x = m_risposta.FieldByName(Scelta.CampoX);
    QList<TField *> serie{m_risposta.FieldByName(Scelta.CampoY)};
    for (const QString &z : Scelta.CampiZ)
        serie << m_risposta.FieldByName(z);
    // All fields are checked before the answer is moved, so this exception needs no restoring.
    if (!x || serie.contains(nullptr))
        throw EDatabaseError(QStringLiteral("la risposta non ha più i campi scelti"));
    const TBookmark posizione = m_risposta.GetBookmark();
    m_risposta.DisableControls();
    // Puts the answer back on its row and turns its controls on again; it runs on both the normal
    // and the failing path, since DisableControls must be matched.
    const auto ripristina = [&] {
        if (!posizione.isEmpty())
            m_risposta.GotoBookmark(posizione);
        m_risposta.EnableControls();
    };
    try {
        // A query's answer knows how many rows it has only once read.
        int righe = 0;
        // This first pass only counts, because the label width must be known before the first
        // label is written.
        for (m_risposta.First(); !m_risposta.Eof(); m_risposta.Next())
            ++righe;
        for (TField *valore : serie) {
            const QString nome = valore->FieldName().left(kLunghezzaDescrizione);
            // Counting restarts for each series, so the same row carries the same label in all of
            // them.
            int numero = 0;
            for (m_risposta.First(); !m_risposta.Eof(); m_risposta.Next()) {
                QString etichetta = TestoValore(*x);
                if (Scelta.Ordine == SceltaGrafico::Originale)
                    etichetta = EtichettaOriginale(++numero, righe, etichetta);
                // The label is cut after its number is added, so it fits the column and the number
                // stays in front. A null value is stored as 0.
                TabGrafTmp.AppendRecord({etichetta.left(kLunghezzaDescrizione), nome,
                                         valore->IsNull() ? 0.0 : valore->AsFloat()});
            }
        }
    } catch (...) {
        ripristina();
        throw;
    }
    ripristina();
}

bool GraficoQuery::Visualizza(const SceltaGrafico &Scelta)
{
    try {
        return visualizza(Scelta);
    } catch (...) {
        ui::MostraErrore(std::current_exception(), QStringLiteral("Errore nella creazione del grafico"));
    }
    // Reached only after an exception, which may have left the work table open.
    TabGrafTmp.Close();
    return false;
}

bool GraficoQuery::visualizza(const SceltaGrafico &Scelta)
{
    if (Scelta.CampoX.isEmpty() || Scelta.CampoY.isEmpty()) {
        avvisa(kDatiNonSufficienti);
        return false;
    }
    // Checked before prepara, so a choice without a report leaves the work table untouched.
    const QString modello = Modello(Scelta);
    if (modello.isEmpty()) {
        avvisa(kSelezionareTipoGrafico);
        return false;
    }
    prepara();
    RiempiTabGrafTmp(Scelta);
    const QString tabella = TabGrafTmp.FilePath();
    // The table is closed before the job starts, as the report reads it through its file path and
    // not through this object.
    TabGrafTmp.Close();

    LavoroCrpe lavoro;
    lavoro.Report = m_binDir + QStringLiteral("report/") + modello;
    lavoro.Tabelle = {tabella};
    lavoro.Formule = Formule(Scelta);
    lavoro.TitoloFinestra = QStringLiteral("STAMPA GRAFICO");
    lavoro.Left = 80;
    lavoro.Top = 100;
    lavoro.Width = 550;
    lavoro.Height = 350;
    lavoro.Padre = 0;
    lavoro.Attendi = false;
    return EseguiLavoroCrpe(m_motore, lavoro);
}

} // namespace korvaf
