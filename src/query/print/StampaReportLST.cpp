// The list print engine's runs of a query's print: the advanced run over
// the answer, the standard run over the text print tables, and the
// designer on their projects.
#include "query/print/StampaQuery.h"

#include "platform/core/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBCustomDataSet.h"
#include "platform/ui/UiService.h"
#include "query/CM32L6.h"
#include "query/ColumnCodes.h"
#include "query/TestoValore.h"
#include "query/print/FunzioniCM32L6.h"
#include "query/print/GruppoScelte.h"
#include "query/print/ProgettoLST.h"
#include "query/print/TGenTabStForm.h"
#include "query/print/TReportJob.h"
#include "query/print/TTitStForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvaf {

namespace {

constexpr int kOggettoLista = cm32l6::kOggettoLista;
constexpr int kBoxAnnullabile = 2;
constexpr int kCampiTotali = 256;

const QString kTitoloBox = QStringLiteral("Stampa in corso...");
const QString kTitoloOpzioni = QStringLiteral("Configurazione parametri di stampa");

// A number as the engine reads it: the decimal comma, no separators.
QString testoNumero(double Valore)
{
    // An infinite or undefined number has no digits to send, so it goes as 0.
    if (!std::isfinite(Valore))
        return QStringLiteral("0");
    QString t = QString::number(Valore, 'f', 10);
    // The ten fixed decimals guarantee a point, so the loop strips decimal zeros and stops there:
    // 1200 goes through "1200.0000000000" and "1200." to "1200", and 1234.5 ends as "1234,5". A
    // tiny negative such as -0.00000000001 is left as "-0", hence the test below.
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Days since 30 December 1899 of a date written in the short date format;
// empty for an empty or wrong text.
QString numeroGiorno(const QString &Testo)
{
    // The base date itself gives 0, 1 January 1900 gives 2 and earlier dates come out negative.
    // The text has to match shortDateFormat, so a date written in another format ends as empty
    // text.
    const QDate data = QDate::fromString(Testo, formatSettings().shortDateFormat);
    if (Testo.isEmpty() || !data.isValid())
        return QString();
    return QString::number(QDate(1899, 12, 30).daysTo(data));
}

// The field types a total can be summed for. The running totals and the designer's samples both
// ask it; a type added here also needs a choice in esatto, or it is summed as a double.
bool numericoConTotale(TFieldType Tipo)
{
    switch (Tipo) {
    case ftFloat:
    case ftSmallint:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftInteger:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

// True for the types summed as DecimaleEsatto from their text; ftFloat and ftCurrency are summed
// as double. Ten times 0.1 makes exactly 1 in decimal digits, but 0.9999999999999999 in doubles.
bool esatto(TFieldType Tipo)
{
    return Tipo == ftBCD || Tipo == ftFMTBcd || Tipo == ftSmallint || Tipo == ftInteger || Tipo == ftLargeint;
}

// The engine's type of a field, and its value as text.
std::int32_t tipoCampo(TFieldType Tipo, bool BcdNumero)
{
    // BcdNumero settles whether the exact decimals go as numbers or as text; the advanced run
    // passes true. A type not listed falls to text.
    switch (Tipo) {
    case ftSmallint:
    case ftInteger:
    case ftFloat:
    case ftLargeint:
        return cm32l6::kTipoNumero;
    case ftBCD:
    case ftFMTBcd:
        return BcdNumero ? cm32l6::kTipoNumero : cm32l6::kTipoTesto;
    case ftDate:
        return cm32l6::kTipoData;
    case ftBoolean:
        return cm32l6::kTipoBooleano;
    default:
        return cm32l6::kTipoTesto;
    }
}

// A date as its day number; any other value as it is written for people
// with no number kind (an exact decimal with the digits of its scale and
// no thousands separator, which the engine reads as a number too).
QString valoreCampo(const TField &Campo)
{
    if (Campo.DataType() == ftDate)
        return numeroGiorno(Campo.IsNull() ? QString() : Campo.AsString());
    return TestoValore(Campo);
}

std::int32_t tipoLocale(TLocalFieldType Tipo)
{
    // The text print tables hold Smallint, Float and String fields, so their page and line numbers
    // go as numbers and the line itself as text.
    switch (Tipo) {
    case TLocalFieldType::Smallint:
    case TLocalFieldType::Integer:
    case TLocalFieldType::Float:
        return cm32l6::kTipoNumero;
    case TLocalFieldType::Date:
        return cm32l6::kTipoData;
    case TLocalFieldType::Boolean:
        return cm32l6::kTipoBooleano;
    default:
        return cm32l6::kTipoTesto;
    }
}

QString valoreLocale(const QVariant &Valore, TLocalFieldType Tipo)
{
    if (Valore.isNull())
        return QString();
    // Float needs the decimal comma: a line number of 12.0 goes as "12" and 12.5 would go as
    // "12,5".
    switch (Tipo) {
    case TLocalFieldType::Float:
    case TLocalFieldType::Currency:
        return testoNumero(Valore.toDouble());
    case TLocalFieldType::Date:
        return QString::number(QDate(1899, 12, 30).daysTo(Valore.toDate()));
    default:
        return Valore.toString();
    }
}

int percentuale(qint64 Contatore, qint64 Totale)
{
    // Row 1 of 3 gives 33 and row 2 gives 67. A total of zero answers 100 instead of dividing by
    // it.
    return Totale > 0 ? int(std::lround(double(Contatore) / double(Totale) * 100.0)) : 100;
}

// The rows of the answer, all fetched once.
int righeRisposta(TDataSet &Dati)
{
    // An IB dataset counts the rows fetched so far, so without FetchAll the percentages would be
    // worked out on too small a total.
    if (auto *ib = dynamic_cast<TIBCustomDataSet *>(&Dati))
        ib->FetchAll();
    return Dati.RecordCount();
}

void avviso(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

// The start of both runs: the project opened with the progress box,
// then the engine's print options. False when nothing is to be printed.
bool avviaStampa(TReportJob &Job, const QString &NomeFile, int Destinazione, std::intptr_t Finestra)
{
    const std::int32_t r =
        Job.LlPrintWithBoxStart(kOggettoLista, NomeFile, Destinazione, kBoxAnnullabile, Finestra, kTitoloBox);
    // A missing project has its own message; any other nonzero code is told as a project that does
    // not fit this query. Both are shown here, so the callers add no warning of their own.
    if (r == cm32l6::kNonTrovato) {
        avviso(QStringLiteral("Attenzione: file ") + QDir::toNativeSeparators(NomeFile)
               + QStringLiteral(" non trovato, impossibile continuare"));
        return false;
    }
    if (r != 0) {
        avviso(QStringLiteral("Attenzione: il file ") + QDir::toNativeSeparators(NomeFile)
               + QStringLiteral(" non è un report valido per questa query\r\nSugg.: controllare i campi con totali "
                                "alla fine."));
        return false;
    }
    Job.LlPrintSetOption(0, -32768);
    // A nonzero result of the options dialog stops the run without a message, unlike the two
    // failures above.
    return Job.LlPrintOptionsDialog(Finestra, kTitoloOpzioni) == 0;
}

// LlPrintFields, a new page while the engine says the page is full.
void stampaCampi(TReportJob &Job, const std::function<void()> &DefinisciVariabili)
{
    // A full page means the line has to be offered again: LlPrint goes to the next page and the
    // same field values are printed, not redeclared. The advanced run relies on this, because
    // redeclaring a record would add it to the totals twice.
    while (Job.LlPrintFields() == cm32l6::kPaginaPiena) {
        if (DefinisciVariabili)
            DefinisciVariabili();
        Job.LlPrint();
    }
}

void chiudiStampa(TReportJob &Job, int Destinazione, const QString &NomeFile, std::intptr_t Finestra)
{
    // Closing the list can itself report a full page, so the call is repeated until it no longer
    // does; the call is the whole work and the body stays empty.
    while (Job.LlPrintFieldsEnd() == cm32l6::kPaginaPiena) {
    }
    Job.LlPrintEnd(0);
    // The preview is shown after LlPrintEnd has finished the print, and its files are deleted
    // after the display call returns; the other order would leave nothing to display.
    if (Destinazione == cm32l6::kAnteprima) {
        Job.LlPreviewDisplay(NomeFile, QString(), Finestra);
        Job.LlPreviewDeleteFiles(NomeFile, QString());
    }
}

} // namespace

// The definitions of the advanced run, as the engine's events and the run
// itself call them.
class DefinizioniLST
{
public:
    // Both are held by reference, so an instance must not outlive the print or the dataset. The
    // totals it adds to live in StampaQuery, whose private members it reaches as a friend.
    DefinizioniLST(StampaQuery &Stampa, TDataSet &Dati) : s(Stampa), dati(Dati) {}

    void ReportDefineVariablesLSTAvanzata(TReportJob &Job) const
    {
        // While a dialog is under way its check box decides; the stored NumerazionePagine counts
        // when there is none.
        const bool numera = s.m_dialogo ? s.m_dialogo->CheckNumeraPagine->isChecked() : s.NumerazionePagine;
        Job.LlDefineVariableExt(QStringLiteral("NumeraPagine"), numera ? QStringLiteral("Si") : QStringLiteral("No"),
                                cm32l6::kTipoTesto);
        Job.LlDefineVariableExt(QStringLiteral("Titolo"), s.Titolo, cm32l6::kTipoTesto);
        Job.LlDefineVariableExt(QStringLiteral("Note"), s.Note, cm32l6::kTipoTesto);
    }

    // Besides declaring the fields, each call on a record adds that record to the totals, so a run
    // must call it once per printed row. A call at Eof adds nothing and declares the sums as they
    // stand, which is how the totals line is made. preparaTotali has to come first, since it sets
    // m_conTotali and clears the sums.
    void ReportDefineFieldsLSTAvanzata(TReportJob &Job, bool Design) const
    {
        // A standard project prints text lines, not the answer's columns, so after one was written
        // the designer gets this sample line and no field of the dataset.
        if (s.UltimoTipoStampa == 1) {
            Job.LlDefineFieldExt(QStringLiteral("Descrizione"), QStringLiteral("Riga di prova"), cm32l6::kTipoTesto);
            return;
        }
        const QList<TField *> lista = dati.FieldList();
        for (const TField *f : lista)
            Job.LlDefineFieldExt(f->FieldName(), valoreCampo(*f), tipoCampo(f->DataType(), true));
        // The cursor decides the kind of row: on a record it is a detail, past the last one it is
        // the totals line. At Eof without totals this call leaves TipoRiga undeclared.
        if (!dati.Eof())
            Job.LlDefineFieldExt(QStringLiteral("TipoRiga"), QStringLiteral("DETTAGLI"), cm32l6::kTipoTesto);
        else if (s.m_conTotali)
            Job.LlDefineFieldExt(QStringLiteral("TipoRiga"), QStringLiteral("TOTALI"), cm32l6::kTipoTesto);
        if (!s.m_conTotali || !s.Codici)
            return;
        // The sums are indexed by field position, so the list must be at least as long as the
        // field list, even if fields were added after preparaTotali sized it.
        if (s.m_totali.size() < lista.size())
            s.m_totali.resize(std::max<qsizetype>(lista.size(), kCampiTotali));
        for (qsizetype i = 0; i < lista.size(); ++i) {
            const TField *f = lista.at(i);
            // The index is the position in FieldList and must be the same one preparaTotali passes
            // to the codes. Visibility is not asked here: once a visible column has turned totals
            // on, a hidden numeric column with a total code gets its total too.
            if (!numericoConTotale(f->DataType()) || !s.Codici->ControlloSuTotali(int(i)))
                continue;
            StampaQuery::Totale &t = s.m_totali[i];
            // Nulls add nothing. An exact value whose text DaTesto cannot read adds a default
            // DecimaleEsatto instead of stopping the print.
            if (!dati.Eof() && !f->IsNull()) {
                if (esatto(f->DataType()))
                    t.esatto.Aggiungi(DecimaleEsatto::DaTesto(f->AsString()).value_or(DecimaleEsatto()));
                else
                    t.virgolaMobile += f->AsFloat();
            }
            // This is the sum so far, the current row included: values 10, 20 and 5 declare 10, 30
            // and 35 on their rows, and 35 again on the totals line.
            const QString totale = esatto(f->DataType()) ? t.esatto.Testo() : testoNumero(t.virgolaMobile);
            Job.LlDefineFieldExt(QStringLiteral("Totale.") + f->FieldName(), totale, cm32l6::kTipoNumero);
        }
        if (!Design)
            return;
        // Sample totals for the designer: the fields' own values.
        for (qsizetype i = 0; i < lista.size(); ++i) {
            // These go under the same names as the sums declared above and so replace them in the
            // designer.
            const TField *f = lista.at(i);
            if (numericoConTotale(f->DataType()) && s.Codici->ControlloSuTotali(int(i)))
                Job.LlDefineFieldExt(QStringLiteral("Totale.") + f->FieldName(), valoreCampo(*f),
                                     cm32l6::kTipoNumero);
        }
    }

private:
    StampaQuery &s;
    TDataSet &dati;
};

// Functions set by the owner win over the library. A library that failed to load is tried again at
// the next call, so installing it needs no restart. On null the warning has already been shown;
// otherwise the pointer belongs to MotoreListe's owner or to m_libreriaListe, and a loaded library
// is never replaced here.
const FunzioniCM32L6 *StampaQuery::motoreListe()
{
    if (MotoreListe)
        return MotoreListe;
    if (!m_libreriaListe || !m_libreriaListe->Caricata())
        m_libreriaListe = std::make_unique<LibreriaCM32L6>();
    if (!m_libreriaListe->Caricata()) {
        avviso(QStringLiteral("Attenzione: la libreria di stampa \"%1\" non è stata trovata nella cartella del "
                              "programma né tra le librerie del sistema; la stampa non è stata eseguita.")
                   .arg(QString::fromLatin1(cm32l6::kNomeLibreria)));
        return nullptr;
    }
    return &m_libreriaListe->Funzioni();
}

void StampaQuery::preparaTotali(TDataSet &Dati)
{
    // Totals: any visible column with a total, never in the one-record view.
    const QList<TField *> lista = Dati.FieldList();
    m_conTotali = false;
    if (!VistaUnRecord && Codici)
        for (qsizetype i = 0; i < lista.size(); ++i)
            m_conTotali = m_conTotali || (lista.at(i)->Visible() && Codici->ControlloSuTotali(int(i)));
    // A new list drops the sums of the print before. It has at least 256 entries: 12 fields get
    // 256, 300 fields get 300.
    m_totali = QList<Totale>(std::max<qsizetype>(lista.size(), kCampiTotali));
}

void StampaQuery::impostaJob(TReportJob &Job) const
{
    Job.SetButtons3D(No);
    Job.SetButtonsWithBitmaps(Yes);
    Job.SetDialogBoxMode(Office97);
    Job.SetMultipleTableLines(Yes);
}

QString StampaQuery::ProgettoTemporaneo() const
{
    // The result must be the same at every call in a process, because fineStampaLista recognises
    // the temporary file by comparing paths. A user "user_01" in process 4120 gives
    // DEZTemp-user01-4120.lst; a name with no letter or digit falls back to "utente". The process
    // number keeps two running copies apart.
    QString utente = qEnvironmentVariable("USER");
    if (utente.isEmpty())
        utente = qEnvironmentVariable("USERNAME");
    // Only letters and digits of the user's name go into the file name.
    utente.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    if (utente.isEmpty())
        utente = QStringLiteral("utente");
    const QString nome = QStringLiteral("DEZTemp-%1-%2.lst").arg(utente).arg(QCoreApplication::applicationPid());
    return PercorsoIgnorandoMaiuscole(BinDir, {QStringLiteral("Report"), nome});
}

void StampaQuery::fineStampaLista(const QString &NomeFile)
{
    // The temporary project served this print only; a user's own project
    // stays.
    if (QDir::cleanPath(NomeFile) == QDir::cleanPath(ProgettoTemporaneo()))
        QFile::remove(NomeFile);
    // Cleared after a user's own project too, so the next use of the temporary one writes it
    // afresh rather than expecting a file that may be gone.
    ProgettoAttuale = false;
}

bool StampaQuery::StampaReportLstAvanzato(int Destinazione, const QString &NomeFile)
{
    TDataSet *dati = VistaUnRecord ? TabellaUnRecord : Risposta;
    const FunzioniCM32L6 *motore = motoreListe();
    // motoreListe has already warned when it returns null, so the message here is for a missing or
    // closed dataset alone.
    if (!motore || !dati || !dati->Active()) {
        if (motore)
            avviso(QStringLiteral("Attenzione: nessuna risposta da stampare."));
        fineStampaLista(NomeFile);
        return false;
    }
    TReportJob job(*motore);
    impostaJob(job);
    DefinizioniLST definizioni(*this, *dati);
    bool stampato = false;
    dati->DisableControls();
    // Pairs with DisableControls on every way out, exceptions included; without it the window's
    // controls would stay cut off from the dataset.
    struct Riabilita
    {
        TDataSet *d;
        ~Riabilita() { d->EnableControls(); }
    } riabilita{dati};
    try {
        dati->First();
        // Starting at 1 makes the last row show 100: four rows give 25, 50, 75 and 100.
        qint64 contatore = 1;
        preparaTotali(*dati);
        const QList<TField *> lista = dati->FieldList();
        // The engine learns the names before the project is opened.
        definizioni.ReportDefineVariablesLSTAvanzata(job);
        definizioni.ReportDefineFieldsLSTAvanzata(job, false);
        if (avviaStampa(job, NomeFile, Destinazione, Finestra)) {
            // Declaring the names added the first record to the totals once.
            m_totali = QList<Totale>(std::max<qsizetype>(lista.size(), kCampiTotali));
            job.LlPrint();
            const TBookmark posizione = dati->GetBookmark();
            const int righe = righeRisposta(*dati);
            // Counting may have fetched to the end, so the loop starts again from the first
            // record.
            dati->First();
            const auto variabili = [&] { definizioni.ReportDefineVariablesLSTAvanzata(job); };
            while (!dati->Eof()) {
                job.LlPrintSetBoxText(QStringLiteral("Preparazione alla stampa in corso..."),
                                      percentuale(contatore, righe));
                ++contatore;
                // Declaring comes before printing and Next comes last: the record is added to its
                // totals once, and however many pages stampaCampi turns, it still prints this
                // record's values.
                definizioni.ReportDefineFieldsLSTAvanzata(job, false);
                stampaCampi(job, variabili);
                dati->Next();
            }
            // The totals line, after the last record.
            if (m_conTotali) {
                // The loop has ended at Eof, so this call declares TipoRiga as TOTALI and the
                // final sums without adding to them.
                definizioni.ReportDefineFieldsLSTAvanzata(job, false);
                stampaCampi(job, variabili);
            }
            chiudiStampa(job, Destinazione, NomeFile, Finestra);
            if (!posizione.isEmpty())
                dati->GotoBookmark(posizione);
            stampato = true;
        }
    } catch (...) {
        // The temporary project is removed on failure as well, then the exception goes on to the
        // caller.
        fineStampaLista(NomeFile);
        throw;
    }
    fineStampaLista(NomeFile);
    return stampato;
}

bool StampaQuery::StampaReportLSTStandard(int Destinazione, const QString &NomeFile, TGenTabStForm &Tabelle)
{
    const FunzioniCM32L6 *motore = motoreListe();
    if (!motore) {
        fineStampaLista(NomeFile);
        return false;
    }
    TReportJob job(*motore);
    impostaJob(job);
    bool stampato = false;
    try {
        const TTable &pagine = Tabelle.TabTestatT;
        const TTable &righe = Tabelle.TabRigheT;
        // The line table read in key order (page, line). The tables are
        // written in that order, so the rows are read as they lie; only a
        // table out of order gets an index of its keys, each row read again
        // when it is printed.
        struct Chiave
        {
            int pagina;
            double numero;
            int riga;
        };
        // Page first, then line: (1, 60) comes before (2, 1). The row position is left out, so
        // rows with equal keys stay in table order under the stable sort.
        const auto prima = [](const Chiave &a, const Chiave &b) {
            return a.pagina != b.pagina ? a.pagina < b.pagina : a.numero < b.numero;
        };
        const int iPagina = righe.FieldIndex(QStringLiteral("NumeroPagina"));
        const int iNumero = righe.FieldIndex(QStringLiteral("NumeroRiga"));
        // A missing key field counts as 0 for every row, which leaves that part of the key equal
        // and the table order untouched.
        const auto chiaveDi = [&](const TLocalRecord &r, int n) {
            return Chiave{iPagina >= 0 ? r.value(iPagina).toInt() : 0, iNumero >= 0 ? r.value(iNumero).toDouble() : 0,
                          n};
        };
        const int totale = righe.RecordCount();
        bool inOrdine = true;
        Chiave precedente = totale > 0 ? chiaveDi(righe.ReadRecord(0), 0) : Chiave{};
        for (int n = 1; n < totale && inOrdine; ++n) {
            const Chiave c = chiaveDi(righe.ReadRecord(n), n);
            // Equal keys count as in order; the scan stops at the first row that belongs before
            // its predecessor.
            inOrdine = !prima(c, precedente);
            precedente = c;
        }
        std::vector<Chiave> chiavi;
        if (!inOrdine) {
            chiavi.reserve(size_t(totale));
            for (int k = 0; k < totale; ++k)
                chiavi.push_back(chiaveDi(righe.ReadRecord(k), k));
            std::stable_sort(chiavi.begin(), chiavi.end(), prima);
        }
        // No index means the table is in order and k is the row itself. With keys (2,1), (1,1),
        // (1,2) the index holds rows 1, 2, 0, so position 0 reads row 1.
        const auto posizione = [&](int k) { return chiavi.empty() ? k : chiavi[size_t(k)].riga; };
        // The row at key position k, read once however often it is asked.
        TLocalRecord letta;
        int posizioneLetta = -1;
        // The reference points at letta, which the next call for another position overwrites; that
        // is why rigaCorrente takes a copy. The page test and the print ask for the same position,
        // so the row is read once.
        const auto rigaAl = [&](int k) -> const TLocalRecord & {
            if (posizioneLetta != k) {
                letta = righe.ReadRecord(posizione(k));
                posizioneLetta = k;
            }
            return letta;
        };
        const auto paginaAl = [&](int k) { return iPagina >= 0 ? rigaAl(k).value(iPagina).toInt() : 0; };
        TLocalRecord paginaCorrente = pagine.RecordCount() > 0 ? pagine.ReadRecord(0) : TLocalRecord();
        TLocalRecord rigaCorrente = totale > 0 ? rigaAl(0) : TLocalRecord();
        // This and DefineFields1 read the current records at the moment of the call, so
        // paginaCorrente and rigaCorrente must be assigned first.
        const auto DefineVars1 = [&] {
            const QList<TLocalFieldDef> &defs = pagine.FieldDefs();
            for (qsizetype i = 0; i < defs.size(); ++i)
                job.LlDefineVariableExt(defs.at(i).Name, valoreLocale(paginaCorrente.value(i), defs.at(i).DataType),
                                        tipoLocale(defs.at(i).DataType));
        };
        const auto DefineFields1 = [&] {
            const QList<TLocalFieldDef> &defs = righe.FieldDefs();
            for (qsizetype i = 0; i < defs.size(); ++i)
                job.LlDefineFieldExt(defs.at(i).Name, valoreLocale(rigaCorrente.value(i), defs.at(i).DataType),
                                     tipoLocale(defs.at(i).DataType));
        };
        job.LlDefineVariableStart();
        job.LlDefineFieldStart();
        DefineVars1();
        DefineFields1();
        if (avviaStampa(job, NomeFile, Destinazione, Finestra)) {
            // Each page with its lines, the percentage counting lines.
            const int iPaginaTestata = pagine.FieldIndex(QStringLiteral("NumeroPagina"));
            // Runs once through the lines across all pages and never goes back, so the page table
            // has to be in ascending page order: a page numbered below lines already passed prints
            // none.
            int prossima = 0;
            qint64 contatore = 1;
            for (int p = 0; p < pagine.RecordCount(); ++p) {
                paginaCorrente = pagine.ReadRecord(p);
                const int numero = iPaginaTestata >= 0 ? paginaCorrente.value(iPaginaTestata).toInt() : p + 1;
                DefineVars1();
                job.LlPrint();
                // Lines of a page number that has no page record are skipped. With pages 1 and 3
                // and lines on 1, 2, 3, the line of page 2 is passed over here.
                while (prossima < totale && paginaAl(prossima) < numero)
                    ++prossima;
                for (; prossima < totale && paginaAl(prossima) == numero; ++prossima) {
                    job.LlPrintSetBoxText(kTitoloBox, percentuale(contatore++, qint64(totale)));
                    rigaCorrente = rigaAl(prossima);
                    DefineFields1();
                    // No variables are redeclared on an overflow page, since paginaCorrente has
                    // not changed.
                    stampaCampi(job, {});
                }
            }
            chiudiStampa(job, Destinazione, NomeFile, Finestra);
            stampato = true;
        }
    } catch (...) {
        fineStampaLista(NomeFile);
        throw;
    }
    fineStampaLista(NomeFile);
    return stampato;
}

std::optional<DatiProgettoAvanzato> StampaQuery::datiProgettoAvanzato()
{
    TDataSet *dati = VistaUnRecord ? TabellaUnRecord : Risposta;
    if (!dati || !dati->Active())
        return std::nullopt;
    // Stands in for missing codes and must live until the call below returns.
    const CodiciColonne nessunCodice;
    DatiProgettoAvanzato d = DatiProgettoDaDataset(*dati, Codici ? *Codici : nessunCodice, VistaUnRecord);
    d.Orizzontale = m_dialogo ? m_dialogo->RadioGroup2->ItemIndex() == 1 : false;
    d.Font = FontStampa;
    d.ColoreFont = Qt::black;
    d.MemoEstesi = MemoEstesi;
    d.NumeraPagine = NumerazionePagine;
    return d;
}

QString StampaQuery::scriviProgettoAvanzato(const QString &File)
{
    const std::optional<DatiProgettoAvanzato> d = datiProgettoAvanzato();
    if (!d)
        return QStringLiteral("Attenzione: nessuna risposta da stampare.");
    const QString errore = ScriviProgettoLST(File, CreaFileLSTAvanzato(*d));
    if (errore.isEmpty()) {
        // Marked current only once the file is written, so a failed write is tried again next
        // time. The kind is recorded because both kinds share one temporary file. An empty text
        // returned means success.
        ProgettoAttuale = true;
        UltimoTipoStampa = 0;
    }
    return errore;
}

QString StampaQuery::scriviProgettoStandard(const QString &File)
{
    const QString errore = ScriviProgettoLST(File, CreaFileLSTStandard(FontStampa));
    if (errore.isEmpty()) {
        ProgettoAttuale = true;
        UltimoTipoStampa = 1;
    }
    return errore;
}

void StampaQuery::ButtonEditReportClick(TTitStForm &Dialogo)
{
    const FunzioniCM32L6 *motore = motoreListe();
    if (!motore)
        return;
    const TTitStForm *prima = m_dialogo;
    m_dialogo = &Dialogo;
    // Puts the previous dialog back on every return. The new one must already be set when the
    // project is written, because the orientation is read from m_dialogo.
    struct Ripristina
    {
        const TTitStForm *&d;
        const TTitStForm *v;
        ~Ripristina() { d = v; }
    } ripristina{m_dialogo, prima};
    // The project is made of what the dialog shows now.
    FontStampa = Dialogo.FontDialog1;
    TDataSet *dati = VistaUnRecord ? TabellaUnRecord : Risposta;
    TReportJob job(*motore);
    impostaJob(job);
    // Stays empty without an open dataset, and the two events then declare nothing. The handlers
    // capture it by reference, so they are valid only while this method runs.
    std::optional<DefinizioniLST> definizioni;
    if (dati && dati->Active()) {
        preparaTotali(*dati);
        definizioni.emplace(*this, *dati);
    }
    job.OnDefineFields = [&](TReportJob &j, std::intptr_t, bool Design, int &, int &, int &) {
        if (definizioni)
            definizioni->ReportDefineFieldsLSTAvanzata(j, Design);
    };
    job.OnDefineVariables = [&](TReportJob &j, std::intptr_t, bool, int &, int &, int &) {
        if (definizioni)
            definizioni->ReportDefineVariablesLSTAvanzata(j);
    };
    job.SetEnabled(EnableDefineFieldsEvent, true);
    job.SetEnabled(EnableDefineVariablesEvent, true);
    const QString nome = Dialogo.EditNomeReport->text();
    QString file;
    switch (Dialogo.RadioGroup1->ItemIndex()) {
    case 0:
        if (nome.isEmpty()) {
            // The temporary file may hold a standard project from before; being up to date does
            // not help if it is of the other kind, so it is written again.
            if (UltimoTipoStampa != 0)
                ProgettoAttuale = false;
            file = ProgettoTemporaneo();
            if (!ProgettoAttuale) {
                if (const QString errore = scriviProgettoAvanzato(file); !errore.isEmpty()) {
                    avviso(errore);
                    return;
                }
            }
        } else {
            file = PercorsoIgnorandoMaiuscole(BinDir, {QStringLiteral("Report"), nome});
        }
        break;
    case 1:
        // Titolo, Note and NumeraPagine are variables of the advanced run; the standard run
        // declares the page table's fields instead.
        job.SetEnabled(EnableDefineVariablesEvent, false);
        if (nome.isEmpty()) {
            if (UltimoTipoStampa != 1)
                ProgettoAttuale = false;
            file = ProgettoTemporaneo();
            if (!ProgettoAttuale) {
                if (const QString errore = scriviProgettoStandard(file); !errore.isEmpty()) {
                    avviso(errore);
                    return;
                }
            }
        } else {
            file = PercorsoIgnorandoMaiuscole(BinDir, {QStringLiteral("Report"), nome + QStringLiteral(".lst")});
        }
        break;
    default:
        return;
    }
    // The designer is a window of the print dialog.
    job.Design(0, std::intptr_t(Dialogo.winId()), QStringLiteral("Design Lists"), kOggettoLista, file, false);
}

} // namespace korvaf
