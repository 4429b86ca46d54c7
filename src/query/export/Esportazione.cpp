/*
 * Exports a query answer in the kind picked in an options dialog, whose keyword selects the writer
 * that runs. Esporta drives two passes: EsportaNuovo handles every kind, and EsportaVecchio
 * follows only if the first pass raised after "Testo" was chosen. Exceptions carry the control
 * between them: EEsportazioneSegnalata means the user has already seen the message, while whatever
 * else is raised still has to be told. Both passes share one AmbitoEsportazione, whose
 * SceltaPrecedente takes the dialog's settings from the failed pass to the next. A writer that
 * succeeds leaves the last step to the dialog's outcome: a closing message or the start of the
 * spreadsheet program.
 */
#include "query/export/Esportazione.h"

#include "context/externallib/LibreriaEsterna.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DataSet.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/localtables/ELocalTableError.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/ColumnCodes.h"
#include "query/RispostaQuery.h"
#include "query/export/CausaEsportazione.h"
#include "query/export/CopiaTabellaArchivio.h"
#include "query/export/CopiaTabellaLocale.h"
#include "query/export/EsportaFogli.h"
#include "query/export/LettoreRisposta.h"
#include "query/Olbex.h"
#include "query/export/ParametriEsportazione.h"
#include "query/export/PercorsoDatabase.h"
#include "query/export/RegoleEsportazione.h"
#include "query/export/ScritturaTesto.h"
#include "query/export/TAvanzamentoForm.h"
#include "query/export/TQIBEspForm.h"
#include "query/export/TSofficeConvertTo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <memory>

namespace korvaf {

namespace {

// Holds the replaceable launcher in a function-local static, built at the first call. It is
// returned by reference so that ImpostaAvvioProgramma assigns the same object that avviaProgramma
// reads.
AvvioProgramma &avvio()
{
    static AvvioProgramma corrente;
    return corrente;
}

bool avviaProgramma(const QString &programma, const QStringList &argomenti)
{
    if (avvio())
        return avvio()(programma, argomenti);
    // The result says only that the process started: a program that starts and then cannot open
    // the file still counts as true.
    return QProcess::startDetached(programma, argomenti);
}

void informazione(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Information, ui::Buttons::Ok);
}

void avviso(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

void errore(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Error, ui::Buttons::Ok);
}


// A failed export told once: which kind failed, and why; a text file is
// then offered again to the older writer.
void raccontaFallimento(const QString &tipo, const QString &causa)
{
    QString testo = QStringLiteral("Esportazione non riuscita");
    // The keyword is turned back into the caption the user saw in the dialog: "ExcelX" gives
    // "Esportazione non riuscita (Excel X):". An empty keyword, as when the failure came before
    // the dialog closed, matches no entry and leaves the title without a kind.
    for (int i = 0; i < RegoleEsportazione::kTipi; ++i)
        if (RegoleEsportazione::ParolaChiave(i) == tipo)
            testo += QStringLiteral(" (%1)").arg(RegoleEsportazione::Didascalia(i));
    testo += QStringLiteral(":\r") + causa;
    // This condition must stay the same as the one in Esporta that lets EsportaVecchio run, or the
    // message would promise a retry that does not come.
    if (tipo == QLatin1String("Testo"))
        testo += QStringLiteral("\r\rSi riprova con l'esportazione semplice del testo.");
    errore(testo);
}

// The window's export flag, cleared however the writer ends.
class FlagEsportazione
{
public:
    explicit FlagEsportazione(const AmbitoEsportazione &ambito) : m_ambito(ambito)
    {
        // Calling an empty std::function raises std::bad_function_call, so a window that gave no
        // callback is skipped here and in the destructor.
        if (m_ambito.EsportazioneInCorso)
            m_ambito.EsportazioneInCorso(true);
    }
    ~FlagEsportazione()
    {
        if (m_ambito.EsportazioneInCorso)
            m_ambito.EsportazioneInCorso(false);
    }

private:
    // Kept by reference, not copied: the guard must end before the scope object it was built on.
    const AmbitoEsportazione &m_ambito;
};

QString caricaParametro(const AmbitoEsportazione &ambito, const QString &nome)
{
    if (ambito.CaricaParametro)
        return ambito.CaricaParametro(nome);
    return CaricaParametroQuery(ambito.Contesto, ambito.Ditta, nome);
}

// The launcher's name is taken unchanged; without one the table gives it, so "clienti" proposes
// "CLIENTI.CSV".
QString nomeIniziale(const AmbitoEsportazione &ambito)
{
    if (!ambito.Testo.isEmpty())
        return ambito.Testo;
    return ambito.NomeTabella.toUpper() + QStringLiteral(".CSV");
}

// Swaps only the last extension and keeps the folder: "/tmp/vendite.marzo.xls" with ".csv" becomes
// "/tmp/vendite.marzo.csv".
QString conEstensione(const QString &nome, const QString &estensione)
{
    const QFileInfo info(nome);
    return info.dir().filePath(info.completeBaseName() + estensione);
}

OpzioniTesto opzioniDa(const TQIBEspForm &dialogo, const QString &nomeFile, const QString &separatore)
{
    OpzioniTesto opzioni;
    opzioni.NomeFile = nomeFile;
    // Only the first character counts, and an empty separator falls back to ";", so at(0) is not
    // reached on an empty text.
    opzioni.Separatore = separatore.isEmpty() ? QLatin1Char(';') : separatore.at(0);
    opzioni.LunghezzaFissa = dialogo.LunghezzaFissa();
    opzioni.MemoEstesi = dialogo.StampaMemoEstesi() == QLatin1String("Si");
    opzioni.RTFInChiaro = dialogo.RTFInChiaro();
    opzioni.TagACapo = dialogo.StampaMemoEstesiTag();
    opzioni.SaltaIntestazioni = dialogo.SaltaIntestazioni();
    // Qualified names concern the heading row, so the option is dropped when the headings are
    // skipped, whatever the dialog says.
    opzioni.QualificaCampi = dialogo.QualificaCampi() && !dialogo.SaltaIntestazioni();
    return opzioni;
}

const QString kConversione = QStringLiteral("LibreOffice sta creando il foglio di calcolo...");

// The progress window over the export's window, while it lasts.
struct Progresso
{
    // Dopo: what the window says once every row is written (the work that
    // follows, while the program waits for it).
    explicit Progresso(QWidget *finestra, const QString &Dopo = QString())
        : form(std::make_unique<TAvanzamentoForm>(finestra))
    {
        form->ImpostaTestoAlTermine(Dopo);
        form->Mostra();
    }
    // Closing in the destructor takes the window away also when the writer raises.
    ~Progresso() { form->close(); }
    Avanzamento passo()
    {
        // The callback captures the bare form pointer and does not keep the form alive: it must
        // not be called once this Progresso is destroyed.
        TAvanzamentoForm *f = form.get();
        return [f](qint64 fatti, qint64 totale) { f->ImpostaAvanzamento(fatti, totale); };
    }
    std::unique_ptr<TAvanzamentoForm> form;
};

// The rows of the answer on screen, fetched to the end; its current row
// stays where it was.
qint64 righeRisposta(TDataSet &risposta)
{
    // The bookmark is taken before the controls are disabled and the cursor moves, since after
    // Last() the user's row would be lost.
    const QByteArray segno = risposta.GetBookmark();
    risposta.DisableControls();
    // A local object does the restoring, so the row and the controls come back also when the fetch
    // raises. The controls are enabled last, after the cursor has returned, so that the grid does
    // not follow the walk.
    struct Ritorno
    {
        TDataSet &risposta;
        const QByteArray &segno;
        ~Ritorno()
        {
            // An exception leaving a destructor ends the program, hence the catch-all around the
            // bookmark calls.
            try {
                if (!segno.isEmpty() && risposta.BookmarkValid(segno))
                    risposta.GotoBookmark(segno);
            } catch (...) {
                // The answer stays where the fetch left it.
            }
            risposta.EnableControls();
        }
    } ritorno{risposta, segno};
    // Moving to the last row forces the complete fetch that the count relies on, so it must come
    // before RecordCount. The return value is computed before ritorno puts the cursor back.
    risposta.Last();
    return risposta.RecordCount();
}

// "Non trovato il file Olbex.dll", with the file this system looks for.
QString olbexMancante()
{
    const QString file = QStringLiteral("libOlbex.so");
    const QString cartella = programDir();
    const QString nellaCartella = QDir(cartella).filePath(file);
    if (QFileInfo::exists(nellaCartella)) {
        // The file exists, so loading it by its full path serves only to obtain the system's
        // reason for refusing it, such as a library it depends on that is absent.
        QLibrary prova(nellaCartella);
        prova.load();
        return QStringLiteral("Non trovato il file Olbex.dll: la libreria \"%1\" c'è ma non si può caricare.\r"
                              "Risposta del sistema: %2")
            .arg(nellaCartella, prova.errorString());
    }
    return QStringLiteral("Non trovato il file Olbex.dll: su questo sistema è la libreria \"%1\", cercata nella "
                          "cartella del programma (\"%2\") e nelle cartelle delle librerie del sistema.")
        .arg(file, cartella);
}

// The spreadsheet library's kinds: false when the export failed (told).
bool esportaConOlbex(const AmbitoEsportazione &ambito, const TQIBEspForm &dialogo, bool xlsx)
{
    const QString estensione = xlsx ? QStringLiteral("xlsx") : QStringLiteral("xls");
    // The library is given the SQL text and the database name, not the rows, so columns computed
    // by the program could not reach it.
    if (ambito.Risposta->InMemoria()) {
        avviso(QStringLiteral("Questa risposta ha colonne calcolate dal programma e non si rilegge dall'archivio: "
                              "per esportarla in un foglio di calcolo usare \"LibreOffice Convert %1\"")
                   .arg(estensione.toUpper()));
        return false;
    }
    const std::unique_ptr<QLibrary> libreria = CaricaLibreriaEsterna(QString::fromLatin1(kLibreriaOlbex));
    if (!libreria) {
        avviso(olbexMancante());
        return false;
    }
    const char *funzione = xlsx ? kExportXlsX : kExportXls;
    // The cast is unchecked: ExportXlsAnsiFn must match the exported function exactly, with five
    // text pointers and an integer result, because neither compiler nor loader would notice a
    // difference.
    auto esporta = reinterpret_cast<ExportXlsAnsiFn>(libreria->resolve(funzione));
    if (!esporta) {
        avviso(QStringLiteral("Non trovata funzione %1 nel file Olbex.dll").arg(QString::fromLatin1(funzione)));
        return false;
    }
    TIBQuery &query = ambito.Risposta->Query();
    // A query without a database leaves the name empty rather than dereferencing a null pointer.
    QString database = query.Database() ? query.Database()->DatabaseName() : QString();
    if (!xlsx) {
        // The XLS kind hands the library the archive's own file.
        const PercorsoDatabase percorso =
            PercorsoFileDatabase(database, query.Database(), query.EffectiveTransaction());
        if (!percorso.Avviso.isEmpty())
            avviso(percorso.Avviso);
        database = percorso.Nome;
    }
    // The five texts are converted into named byte arrays because the call receives bare pointers
    // into them: they have to live until it returns.
    const QByteArray sql = toWin1252(query.SQL().join(QLatin1Char('\n')));
    const QByteArray nomeDb = toWin1252(database);
    const QByteArray cartella = toWin1252(dialogo.Percorso());
    const QByteArray nome = toWin1252(dialogo.NomeFileScelto());
    // The template is handed over only for the merge outcome; for the others the library gets an
    // empty text, not a null pointer.
    const QByteArray modello =
        toWin1252(dialogo.Esito() == TQIBEspForm::EsitoApriUnione ? dialogo.ExcelPreimpostato() : QString());
    const int risultato = esporta(sql.constData(), nomeDb.constData(), cartella.constData(), nome.constData(),
                                  modello.constData());
    // Loaded for each export and freed after it.
    libreria->unload();
    // Only a negative result counts as failure. The cause is then looked for in the file itself,
    // and the library is named as the one that failed only when no such cause is found.
    if (risultato < 0) {
        const QString file = QDir(dialogo.Percorso()).filePath(dialogo.NomeFileScelto());
        const QString causa = CausaFileNonScritto(file);
        errore(QStringLiteral("ERRORE NELL' EXPORT SU FILE EXCEL!!!\r")
               + (causa.isEmpty() ? QStringLiteral("La libreria Olbex non ha creato il file \"%1\".").arg(file)
                                  : QStringLiteral("Impossibile scrivere il file \"%1\": %2.").arg(file, causa)));
        return false;
    }
    // For the two opening outcomes no message is shown here, since EsportaNuovo goes on to start
    // the spreadsheet program.
    if (dialogo.Esito() == TQIBEspForm::EsitoSemplice)
        informazione(QStringLiteral("EXPORT SU FILE EXCEL TERMINATO !!!"));
    return true;
}

} // namespace

void ImpostaAvvioProgramma(AvvioProgramma Avvio)
{
    avvio() = std::move(Avvio);
}

void EsportaNuovo(AmbitoEsportazione &Ambito, QString *TipoScelto)
{
    // This refusal returns normally, before any kind is known, so Esporta takes it as finished and
    // does not try the older export.
    if (!Ambito.Risposta || !Ambito.Risposta->Attiva()) {
        avviso(QStringLiteral("Nessuna risposta da esportare: eseguire prima la query"));
        return;
    }
    // A static empty object lets codici be a reference in every case and stay valid when the
    // window gave no codes.
    static const CodiciColonne nessunCodice;
    const CodiciColonne &codici = Ambito.Codici ? *Ambito.Codici : nessunCodice;
    QString nomeFile = nomeIniziale(Ambito);
    QString separatore = QStringLiteral(";");
    TQIBEspForm dialogo(Ambito.Finestra, nomeFile, separatore, Ambito.Ditta, Ambito.Contesto);
    if (Ambito.Finestra)
        dialogo.setFont(Ambito.Finestra->font());
    ui::current().runModal(dialogo);
    const int esito = dialogo.Esito();
    // Any other outcome, such as closing the dialog, ends here with TipoScelto still untouched.
    if (esito != TQIBEspForm::EsitoSemplice && esito != TQIBEspForm::EsitoApriFoglio
        && esito != TQIBEspForm::EsitoApriUnione)
        return;
    const QString tipo = dialogo.TipoExport();
    // Written before any writer runs: if one raises, Esporta needs the keyword to name the kind
    // and to decide on the second pass.
    if (TipoScelto)
        *TipoScelto = tipo;

    if (tipo == QLatin1String("Testo")) {
        LettoreRisposta lettore(*Ambito.Risposta);
        FlagEsportazione flag(Ambito);
        qint64 totale = 0;
        // A count that the database refuses does not stop the export: the rows of the answer on
        // screen are fetched and counted instead. Errors of other types go up to the caller.
        try {
            totale = lettore.Totale();
        } catch (const EDatabaseError &) {
            totale = righeRisposta(Ambito.Risposta->DataSet());
        }
        try {
            // Built inside the try, so the progress window is already closed when the handler
            // shows the error, and also before the closing message.
            Progresso progresso(Ambito.Finestra);
            ScriviFileTesto(lettore, codici, opzioniDa(dialogo, nomeFile, separatore), totale, progresso.passo());
        } catch (const EEsportazione &e) {
            // Told here, with the file and the cause; the older export
            // then opens with what the user set.
            errore(e.Messaggio());
            Ambito.SceltaPrecedente = dialogo.Scelta();
            // The distinct type tells Esporta to stay silent and go straight to the older export.
            // SceltaPrecedente must be filled before this throw.
            throw EEsportazioneSegnalata(e.Messaggio());
        }
        if (esito == TQIBEspForm::EsitoSemplice)
            informazione(QStringLiteral("EXPORT SU FILE TERMINATO !!!"));
    } else if (tipo == QLatin1String("ExcelL") || tipo == QLatin1String("ExcelLTesto")) {
        LettoreRisposta lettore(*Ambito.Risposta);
        FlagEsportazione flag(Ambito);
        Progresso progresso(Ambito.Finestra, kConversione);
        try {
            // The options name an intermediate ".csv" beside the chosen file: "/tmp/VENDITE.xls"
            // gives "/tmp/VENDITE.csv". The returned name replaces nomeFile because the last step
            // opens that file.
            nomeFile = EsportaExcelL(lettore, codici, opzioniDa(dialogo, conEstensione(nomeFile, QStringLiteral(".csv")), separatore),
                                     tipo == QLatin1String("ExcelLTesto"), progresso.passo());
        } catch (const EEsportazione &e) {
            errore(QStringLiteral("ERRORE NELL' EXPORT SU FILE EXCEL!!!\r") + e.Messaggio());
            return;
        }
        if (esito != TQIBEspForm::EsitoApriFoglio)
            informazione(QStringLiteral("EXPORT SU FILE EXCEL TERMINATO !!!"));
    } else if (tipo == QLatin1String("Paradox") || tipo == QLatin1String("DBF")) {
        LettoreRisposta lettore(*Ambito.Risposta);
        try {
            CreaCopiaTabellaExport(lettore, tipo, dialogo.NomeFileScelto(), dialogo.Percorso());
        } catch (const ELocalTableError &e) {
            errore(e.message());
            return;
        }
        if (esito == TQIBEspForm::EsitoSemplice)
            informazione(tipo == QLatin1String("DBF") ? QStringLiteral("EXPORT SU TABELLA IN FORMATO DBF TERMINATO !!!")
                                                      : QStringLiteral("EXPORT SU TABELLA IN FORMATO PARADOX TERMINATO !!!"));
    } else if (tipo == QLatin1String("IB")) {
        // On false nothing more is said or started from here.
        if (!CreaCopiaTabellaExportFDB(*Ambito.Risposta, dialogo.NomeFileScelto()))
            return;
        informazione(QStringLiteral("Export su tabella in formato interbase terminato"));
    } else if (tipo == QLatin1String("Excel") || tipo == QLatin1String("ExcelX")) {
        if (!esportaConOlbex(Ambito, dialogo, tipo == QLatin1String("ExcelX")))
            return;
    } else if (tipo == QLatin1String("LibreOfficeXLS") || tipo == QLatin1String("LibreOfficeXLSX")) {
        const int formato = tipo == QLatin1String("LibreOfficeXLSX") ? 1 : 0;
        // The merge is asked of the converter only for format 1, XLSX; format 0 is XLS and is
        // written without it.
        const bool unione = formato == 1 && esito == TQIBEspForm::EsitoApriUnione;
        // Declared outside the try because it is read afterwards, while the reader and the
        // progress window are inside it, so the answer's row is restored and the window closed
        // before any message appears.
        EsitoFoglio risultato;
        try {
            LettoreRisposta lettore(*Ambito.Risposta);
            Progresso progresso(Ambito.Finestra, kConversione);
            risultato = EsportaXLSConLibreOffice(lettore, formato, nomeFile, dialogo.EseguibileExcel(), unione,
                                                 progresso.passo());
        } catch (const ESofficeError &e) {
            errore(e.Messaggio());
            return;
        } catch (const EEsportazione &e) {
            // The converter's own failures already name the file and the cause.
            errore(e.Messaggio());
            return;
        } catch (const std::exception &e) {
            // Told and ended here, so nothing reaches Esporta. This general handler must stay
            // after the two specific ones, as handlers are tried in order.
            raccontaFallimento(tipo, ui::TestoErrore(e));
            return;
        }
        // A conversion that was not carried out ends without a message from here and without
        // starting the spreadsheet program.
        if (!risultato.Eseguito)
            return;
        if (esito == TQIBEspForm::EsitoSemplice) {
            QString testo = QStringLiteral("Operazione completata");
            // Rows beyond what the format can hold are reported in both outcomes. With 3 rows left
            // out of an XLS, the line added is "3 record non esportati: il formato XLS non ha
            // altre righe".
            if (risultato.RigheEscluse > 0)
                testo += QStringLiteral("\r%1 record non esportati: il formato %2 non ha altre righe")
                             .arg(risultato.RigheEscluse)
                             .arg(formato == 1 ? QStringLiteral("XLSX") : QStringLiteral("XLS"));
            informazione(testo);
        } else if (risultato.RigheEscluse > 0) {
            avviso(QStringLiteral("%1 record non esportati: il formato %2 non ha altre righe")
                       .arg(risultato.RigheEscluse)
                       .arg(formato == 1 ? QStringLiteral("XLSX") : QStringLiteral("XLS")));
        }
    } else {
        return;
    }

    // Reached only when the writer succeeded, as each failed branch has returned or raised.
    if (esito == TQIBEspForm::EsitoApriFoglio || esito == TQIBEspForm::EsitoApriUnione) {
        const QString programma = caricaParametro(Ambito, QStringLiteral("Programma riferimento Excel"));
        if (programma.isEmpty()) {
            avviso(QStringLiteral("Errore: specificare parametro \"Programma riferimento Excel\" nel kavrium.ini"));
            return;
        }
        // An XLSX merge through LibreOffice opens the template, not the exported file; every other
        // case opens nomeFile.
        const QString file = tipo == QLatin1String("LibreOfficeXLSX") && esito == TQIBEspForm::EsitoApriUnione
            ? dialogo.ExcelPreimpostato()
            : nomeFile;
        if (!avviaProgramma(programma, {file}))
            errore(QStringLiteral("Impossibile avviare il programma \"%1\"").arg(programma));
    }
}

void EsportaVecchio(AmbitoEsportazione &Ambito)
{
    if (!Ambito.Risposta || !Ambito.Risposta->Attiva())
        return;
    static const CodiciColonne nessunCodice;
    const CodiciColonne &codici = Ambito.Codici ? *Ambito.Codici : nessunCodice;
    QString nomeFile = nomeIniziale(Ambito);
    QString separatore = QStringLiteral(";");
    TQIBEspForm dialogo(Ambito.Finestra, nomeFile, separatore, Ambito.Ditta, Ambito.Contesto);
    if (Ambito.Finestra)
        dialogo.setFont(Ambito.Finestra->font());
    // The earlier choice is applied before the dialog is shown, then cleared so that it serves for
    // one retry only.
    if (Ambito.SceltaPrecedente) {
        dialogo.ApplicaScelta(*Ambito.SceltaPrecedente);
        Ambito.SceltaPrecedente.reset();
    }
    ui::current().runModal(dialogo);
    const int esito = dialogo.Esito();
    // The user can change the kind in this second dialog too: anything but text, or a merge, ends
    // without writing and without a message.
    if ((esito != TQIBEspForm::EsitoSemplice && esito != TQIBEspForm::EsitoApriFoglio)
        || dialogo.TipoExport() != QLatin1String("Testo"))
        return;
    OpzioniTesto opzioni = opzioniDa(dialogo, nomeFile, separatore);
    opzioni.QualificaCampi = false;
    // With true the reader walks the rows the window already holds, so this pass does not run the
    // query again. The zero total and the empty callback below belong to the same choice: no count
    // and no progress.
    LettoreRisposta lettore(*Ambito.Risposta, true);
    ScriviFileTesto(lettore, codici, opzioni, 0, {});
    if (esito == TQIBEspForm::EsitoSemplice)
        informazione(QStringLiteral("EXPORT SU FILE TERMINATO !!!"));
}

void Esporta(AmbitoEsportazione &Ambito)
{
    // Stays empty until the dialog closes with a valid outcome; a failure before that is told
    // without a kind and gets no second pass.
    QString tipo;
    try {
        EsportaNuovo(Ambito, &tipo);
        // Covers success, a cancelled dialog and the failures EsportaNuovo has already shown: none
        // of them leads to the older export.
        return;
    } catch (const EEsportazioneSegnalata &) {
        // Already told, with the file and the cause.
    } catch (const std::exception &e) {
        raccontaFallimento(tipo, ui::TestoErrore(e));
    } catch (...) {
        raccontaFallimento(tipo, QStringLiteral("errore interno sconosciuto."));
    }
    // Only a text file has an older way to be written: the dialog is asked
    // again for it.
    if (tipo != QLatin1String("Testo"))
        return;
    // The second pass has its own handlers because an exception raised after the first try block
    // would otherwise leave this function.
    try {
        EsportaVecchio(Ambito);
    } catch (const std::exception &e) {
        errore(QStringLiteral("Errore nell'esportazione: ") + ui::TestoErrore(e));
    } catch (...) {
        errore(QStringLiteral("Errore interno: errore sconosciuto"));
    }
}

} // namespace korvaf
