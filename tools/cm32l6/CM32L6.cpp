// CM32L6, the list print engine (its exports in src/query/CM32L6.h). This
// stand-in prints list projects and records every call: each call appends
// a line to the log file named by the environment variable CM32L6_LOG
// (nothing is recorded when it is not set), the call's name, its arguments
// and " -> " its result:
//
//     LlJobOpen <language> -> <job>
//     LlSetOption <job> <option> <value> -> 0
//     LlDefineFieldExt <job> <name>=<contents> <type> -> 0
//     LlPrintWithBoxStart <job> <type> <file> <options> <box> <title> -> <0|error>
//     LlPrintFields <job> -> <0|-998>
//     ...
//
// Each job keeps its variables and fields. LlPrintWithBoxStart reads the
// project: a missing file answers -22, one that is no list project -10,
// and one whose expressions read a name never defined -14 (the name is
// written on a line "--- errore" before). LlPrint starts a page (the text
// objects of the layers whose condition holds, and the heading block);
// LlPrintFields prints the line definitions whose condition holds, or
// answers -998 when they do not fit on the page. A cell's text is one line
// cut at the column's edge (a heading's is drawn whole), unless the column is marked "Fit=1": then it
// goes on over as many lines as it needs, and a line taller than a whole
// page is drawn in parts, -998 after each part but the last. The pages go,
// as they fill, into "<project>.pdf" in $CM32L6_PDF_DIR (default: the temporary
// folder; "<project>-2.pdf" and so on when it is there already); LlPrintEnd
// adds "--- pdf <file> pagine <pages>". With a display, LlPreviewDisplay
// shows the pages in Qt's print preview, a window of its own ("---
// anteprima"). The options
// dialog answers 0; the designer (LlDefineLayout) is recorded only.
#include "query/CM32L6.h"

#include "ListaCM32L6.h"
#include "PagineStampa.h"

#include "platform/text/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace {

constexpr std::int32_t kNonTrovato = -22;
constexpr std::int32_t kNonProgetto = -10;
constexpr std::int32_t kNomeSconosciuto = -14;
constexpr std::int32_t kSenzaJob = -1;
constexpr std::int32_t kPaginaPiena = -998;

struct Lavoro
{
    cm32l6::Valori variabili;
    cm32l6::Valori campi;
    QHash<std::int32_t, std::intptr_t> opzioni;
    LlNotificationCallback richiamo = nullptr;
    QString file;
    std::optional<cm32l6::ProgettoLista> progetto;
    std::unique_ptr<cm32l6::PagineLista> pagine;
    QString pdf;
    // The texts of the last print, for the preview (only with a display).
    QList<cm32l6::TestoDisegnato> anteprima;
};

struct Motore
{
    std::int32_t prossimo = 1;
    QHash<std::int32_t, std::shared_ptr<Lavoro>> lavori;
    QFile log;
};

Motore &motore()
{
    static Motore m;
    return m;
}

void registra(const QString &Riga)
{
    const QString nome = qEnvironmentVariable("CM32L6_LOG");
    if (nome.isEmpty())
        return;
    QFile &log = motore().log;
    if (log.fileName() != nome || !log.isOpen()) {
        log.close();
        log.setFileName(nome);
        if (!log.open(QIODevice::Append))
            return;
    }
    log.write(Riga.toUtf8() + '\n');
    log.flush();
}

QString t(const char *Testo)
{
    return Testo ? korvaf::fromWin1252(Testo) : QString();
}

QString percorso(const char *File)
{
    return File ? QFile::decodeName(File) : QString();
}

Lavoro *lavoro(std::int32_t Job)
{
    const auto it = motore().lavori.constFind(Job);
    return it == motore().lavori.cend() ? nullptr : it->get();
}

bool conRegistro()
{
    return !qEnvironmentVariableIsEmpty("CM32L6_LOG");
}

// Runs a call: its result, recorded with the call's text (made only when
// there is a record to write).
template<typename Descrizione, typename Fn>
std::int32_t protetto(Descrizione Chiamata, Fn Corpo)
{
    std::int32_t r = -1;
    try {
        r = Corpo();
    } catch (const std::exception &e) {
        registra(QStringLiteral("--- errore ") + QString::fromUtf8(e.what()));
    } catch (...) {
        registra(QStringLiteral("--- errore sconosciuto"));
    }
    if (conRegistro())
        registra(Chiamata() + QStringLiteral(" -> ") + QString::number(r));
    return r;
}

QString cartellaPdf()
{
    const QString d = qEnvironmentVariable("CM32L6_PDF_DIR");
    return d.isEmpty() ? QDir::tempPath() : d;
}

std::int32_t definisci(cm32l6::Valori &Dove, const char *Nome, const char *Contenuto, std::int32_t Tipo)
{
    Dove.insert(t(Nome), {t(Contenuto), Tipo});
    return 0;
}

} // namespace

extern "C" {

std::int32_t LlJobOpen(std::int32_t nLanguage)
{
    return protetto([&] { return QStringLiteral("LlJobOpen %1").arg(nLanguage); }, [&] {
        const std::int32_t job = motore().prossimo++;
        motore().lavori.insert(job, std::make_shared<Lavoro>());
        return job;
    });
}

void LlJobClose(std::int32_t hJob)
{
    protetto([&] { return QStringLiteral("LlJobClose %1").arg(hJob); }, [&] { return motore().lavori.remove(hJob) ? 0 : kSenzaJob; });
}

void LlSetDebug(std::int32_t nOnOff)
{
    registra(QStringLiteral("LlSetDebug %1").arg(nOnOff));
}

std::int32_t LlSetOption(std::int32_t hJob, std::int32_t nMode, std::intptr_t nValue)
{
    // Option 7 holds the caller's own address: not worth recording.
    return protetto([&] { return QStringLiteral("LlSetOption %1 %2 %3").arg(hJob).arg(nMode).arg(nMode == 7 ? QStringLiteral("*") : QString::number(nValue)); }, [&] {
        Lavoro *l = lavoro(hJob);
        if (!l)
            return kSenzaJob;
        l->opzioni.insert(nMode, nValue);
        return 0;
    });
}

std::intptr_t LlGetOption(std::int32_t hJob, std::int32_t nMode)
{
    Lavoro *l = lavoro(hJob);
    const std::intptr_t v = l ? l->opzioni.value(nMode) : 0;
    registra(QStringLiteral("LlGetOption %1 %2 -> %3").arg(hJob).arg(nMode).arg(nMode == 7 ? QStringLiteral("*") : QString::number(v)));
    return v;
}

LlNotificationCallback LlSetNotificationCallback(std::int32_t hJob, LlNotificationCallback pfn)
{
    LlNotificationCallback prima = nullptr;
    protetto([&] { return QStringLiteral("LlSetNotificationCallback %1").arg(hJob); }, [&] {
        Lavoro *l = lavoro(hJob);
        if (!l)
            return kSenzaJob;
        prima = l->richiamo;
        l->richiamo = pfn;
        return 0;
    });
    return prima;
}

std::int32_t LlSetDlgboxMode(std::uint32_t nMode)
{
    return protetto([&] { return QStringLiteral("LlSetDlgboxMode 0x%1").arg(nMode, 0, 16); }, [] { return 0; });
}

std::int32_t LlDefineVariableStart(std::int32_t hJob)
{
    return protetto([&] { return QStringLiteral("LlDefineVariableStart %1").arg(hJob); }, [&] {
        Lavoro *l = lavoro(hJob);
        if (!l)
            return kSenzaJob;
        l->variabili.clear();
        return 0;
    });
}

std::int32_t LlDefineVariableExt(std::int32_t hJob, const char *pszName, const char *pszContents, std::int32_t lPara,
                                 const char *)
{
    return protetto([&] { return QStringLiteral("LlDefineVariableExt %1 %2=%3 0x%4").arg(hJob).arg(t(pszName), t(pszContents)).arg(lPara, 0, 16); }, [&] {
        Lavoro *l = lavoro(hJob);
        return l ? definisci(l->variabili, pszName, pszContents, lPara) : kSenzaJob;
    });
}

std::int32_t LlDefineFieldStart(std::int32_t hJob)
{
    return protetto([&] { return QStringLiteral("LlDefineFieldStart %1").arg(hJob); }, [&] {
        Lavoro *l = lavoro(hJob);
        if (!l)
            return kSenzaJob;
        l->campi.clear();
        return 0;
    });
}

std::int32_t LlDefineFieldExt(std::int32_t hJob, const char *pszName, const char *pszContents, std::int32_t lPara,
                              const char *)
{
    return protetto([&] { return QStringLiteral("LlDefineFieldExt %1 %2=%3 0x%4").arg(hJob).arg(t(pszName), t(pszContents)).arg(lPara, 0, 16); }, [&] {
        Lavoro *l = lavoro(hJob);
        return l ? definisci(l->campi, pszName, pszContents, lPara) : kSenzaJob;
    });
}

std::int32_t LlPrintWithBoxStart(std::int32_t hJob, std::uint16_t nObjType, const char *pszObjectName,
                                 std::int32_t nPrintOptions, std::int32_t nBoxType, std::intptr_t,
                                 const char *pszTitle)
{
    return protetto([&] { return QStringLiteral("LlPrintWithBoxStart %1 %2 %3 %4 %5 %6")
                        .arg(hJob).arg(nObjType).arg(percorso(pszObjectName)).arg(nPrintOptions).arg(nBoxType).arg(t(pszTitle)); },
                    [&] {
                        Lavoro *l = lavoro(hJob);
                        if (!l)
                            return kSenzaJob;
                        QFile f(percorso(pszObjectName));
                        if (!f.open(QIODevice::ReadOnly))
                            return kNonTrovato;
                        try {
                            l->progetto = cm32l6::leggiProgettoLista(f.readAll());
                        } catch (const std::exception &e) {
                            registra(QStringLiteral("--- errore ") + QString::fromUtf8(e.what()));
                            return kNonProgetto;
                        }
                        for (const QString &nome : cm32l6::nomiDelProgetto(*l->progetto))
                            if (!l->campi.contains(nome) && !l->variabili.contains(nome)) {
                                registra(QStringLiteral("--- errore nome sconosciuto ") + nome);
                                l->progetto.reset();
                                return kNomeSconosciuto;
                            }
                        l->file = f.fileName();
                        // A print never overwrites an earlier one's PDF.
                        const QString base = QDir(cartellaPdf()).filePath(QFileInfo(l->file).completeBaseName());
                        l->pdf = base + QStringLiteral(".pdf");
                        for (int n = 2; QFile::exists(l->pdf); ++n)
                            l->pdf = base + QStringLiteral("-%1.pdf").arg(n);
                        l->pagine = std::make_unique<cm32l6::PagineLista>(*l->progetto, l->pdf, pagine::conDisplay());
                        return 0;
                    });
}

std::int32_t LlPrintSetBoxText(std::int32_t hJob, const char *pszText, std::int32_t nPercentage)
{
    return protetto([&] { return QStringLiteral("LlPrintSetBoxText %1 %2 %3").arg(hJob).arg(nPercentage).arg(t(pszText)); },
                    [&] { return lavoro(hJob) ? 0 : kSenzaJob; });
}

std::int32_t LlPrintSetOption(std::int32_t hJob, std::int32_t nIndex, std::int32_t nValue)
{
    return protetto([&] { return QStringLiteral("LlPrintSetOption %1 %2 %3").arg(hJob).arg(nIndex).arg(nValue); },
                    [&] { return lavoro(hJob) ? 0 : kSenzaJob; });
}

std::int32_t LlPrintOptionsDialog(std::int32_t hJob, std::intptr_t, const char *pszText)
{
    return protetto([&] { return QStringLiteral("LlPrintOptionsDialog %1 %2").arg(hJob).arg(t(pszText)); },
                    [&] { return lavoro(hJob) ? 0 : kSenzaJob; });
}

std::int32_t LlPrint(std::int32_t hJob)
{
    return protetto([&] { return QStringLiteral("LlPrint %1").arg(hJob); }, [&] {
        Lavoro *l = lavoro(hJob);
        if (!l || !l->pagine)
            return kSenzaJob;
        l->pagine->nuovaPagina(l->campi, l->variabili);
        return 0;
    });
}

std::int32_t LlPrintFields(std::int32_t hJob)
{
    return protetto([&] { return QStringLiteral("LlPrintFields %1").arg(hJob); }, [&] {
        Lavoro *l = lavoro(hJob);
        if (!l || !l->pagine)
            return kSenzaJob;
        return l->pagine->stampaRiga(l->campi, l->variabili) ? 0 : kPaginaPiena;
    });
}

std::int32_t LlPrintFieldsEnd(std::int32_t hJob)
{
    return protetto([&] { return QStringLiteral("LlPrintFieldsEnd %1").arg(hJob); }, [&] {
        Lavoro *l = lavoro(hJob);
        return l && l->pagine ? 0 : kSenzaJob;
    });
}

std::int32_t LlPrintEnd(std::int32_t hJob, std::int32_t nPages)
{
    return protetto([&] { return QStringLiteral("LlPrintEnd %1 %2").arg(hJob).arg(nPages); }, [&] {
        Lavoro *l = lavoro(hJob);
        if (!l || !l->pagine)
            return kSenzaJob;
        l->pagine->chiudi();
        registra(QStringLiteral("--- pdf %1 pagine %2").arg(l->pdf).arg(l->pagine->pagine()));
        l->anteprima = l->pagine->Testi();
        l->pagine.reset();
        return 0;
    });
}

std::int32_t LlPreviewDisplay(std::int32_t hJob, const char *pszObjName, const char *pszPath, std::intptr_t)
{
    return protetto([&] { return QStringLiteral("LlPreviewDisplay %1 %2 [%3]").arg(hJob).arg(percorso(pszObjName), percorso(pszPath)); },
                    [&] {
                        Lavoro *l = lavoro(hJob);
                        if (!l)
                            return kSenzaJob;
                        if (pagine::conDisplay() && l->progetto && !l->anteprima.isEmpty()) {
                            cm32l6::mostraAnteprima(l->progetto->orizzontale, QFileInfo(l->file).completeBaseName(),
                                                    l->anteprima);
                            registra(QStringLiteral("--- anteprima"));
                        }
                        return 0;
                    });
}

std::int32_t LlPreviewDeleteFiles(std::int32_t hJob, const char *pszObjName, const char *pszPath)
{
    return protetto([&] { return QStringLiteral("LlPreviewDeleteFiles %1 %2 [%3]").arg(hJob).arg(percorso(pszObjName), percorso(pszPath)); },
                    [&] { return lavoro(hJob) ? 0 : kSenzaJob; });
}

std::int32_t LlSelectFileDlgTitleEx(std::int32_t hJob, std::intptr_t, const char *pszTitle, std::uint32_t nObjType,
                                    char *pszBuffer, std::uint32_t, void *)
{
    // No file dialog: as if the user cancelled it.
    return protetto([&] { return QStringLiteral("LlSelectFileDlgTitleEx %1 %2 0x%3 %4").arg(hJob).arg(t(pszTitle)).arg(nObjType, 0, 16).arg(percorso(pszBuffer)); },
                    [] { return -99; });
}

std::int32_t LlDefineLayout(std::int32_t hJob, std::intptr_t, const char *pszTitle, std::uint32_t nObjType,
                            const char *pszObjName)
{
    // There is no designer: the call is recorded and the project stays.
    return protetto([&] { return QStringLiteral("LlDefineLayout %1 %2 0x%3 %4").arg(hJob).arg(t(pszTitle)).arg(nObjType, 0, 16).arg(percorso(pszObjName)); },
                    [&] { return lavoro(hJob) ? 0 : kSenzaJob; });
}

} // extern "C"
