/*
 * Drives a print engine through functions looked up by name in a library loaded at run time, and
 * runs whole print jobs on it. Apri has to come first, since without a loaded library each wrapper
 * answers as a failed call. EseguiLavoroCrpe gets a job number from OpenPrintJob and hands it to
 * each later step until ClosePrintJob. The wrappers just report success or failure; the messages
 * to the user come from EseguiLavoroCrpe.
 */
#include "query/print/MotoreCrpe.h"

#include "context/externallib/LibreriaEsterna.h"
#include "platform/text/Win1252.h"
#include "platform/ui/UiService.h"
#include "query/Crpe.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include <cstring>

namespace korvaf {

namespace {

void errore(const QString &Testo)
{
    ui::messageDlg(Testo, ui::MessageKind::Error, ui::Buttons::Ok);
}

} // namespace

MotoreCrpe::MotoreCrpe(const QString &NomeLibreria) : m_nomeLibreria(NomeLibreria) {}

MotoreCrpe::~MotoreCrpe()
{
    Chiudi();
}

void *MotoreCrpe::funzione(const char *Nome) const
{
    // A null result covers both an unloaded library and an absent export, so the callers need a
    // single test before they use the pointer.
    return m_libreria ? reinterpret_cast<void *>(m_libreria->resolve(Nome)) : nullptr;
}

void MotoreCrpe::Apri()
{
    if (!m_libreria)
        m_libreria = CaricaLibreriaEsterna(m_nomeLibreria);
    if (auto apri = reinterpret_cast<crpe::PEOpenEngineFn>(funzione(crpe::kPEOpenEngine))) {
        apri();
        // Set whatever the engine returned: it records that PEOpenEngine was called, which is what
        // Chiudi has to balance.
        m_aperto = true;
    }
}

void MotoreCrpe::Chiudi()
{
    if (!m_aperto)
        return;
    // Cleared before the call, so a second Chiudi, such as the destructor's after an explicit one,
    // does nothing.
    m_aperto = false;
    if (auto chiudi = reinterpret_cast<crpe::PECloseEngineFn>(funzione(crpe::kPECloseEngine)))
        chiudi();
}

std::int16_t MotoreCrpe::OpenPrintJob(const QString &Report)
{
    auto apri = reinterpret_cast<crpe::PEOpenPrintJobFn>(funzione(crpe::kPEOpenPrintJob));
    // The encoded path is a temporary that lives until the call returns, so the pointer is good
    // for the call itself and no longer. 0 means that no job was opened.
    return apri ? apri(QFile::encodeName(QDir::toNativeSeparators(Report)).constData()) : 0;
}

bool MotoreCrpe::SetNthTableLocation(std::int16_t Job, std::int16_t Tabella, const QString &Percorso)
{
    auto imposta = reinterpret_cast<crpe::PESetNthTableLocationFn>(funzione(crpe::kPESetNthTableLocation));
    const QByteArray percorso = QFile::encodeName(QDir::toNativeSeparators(Percorso));
    // A path as long as the field is refused too, because one byte must remain for the closing
    // zero.
    if (!imposta || percorso.size() >= crpe::kLunghezzaLocazione)
        return false;
    // Zero-filled, so the bytes after the copied path end the string; memcpy below adds no
    // terminator.
    PETableLocation locazione{};
    locazione.StructSize = crpe::kDimensioneLocazione;
    std::memcpy(locazione.Location, percorso.constData(), size_t(percorso.size()));
    return imposta(Job, Tabella, &locazione) != 0;
}

bool MotoreCrpe::SetFormula(std::int16_t Job, const QString &Nome, const QString &Testo)
{
    auto imposta = reinterpret_cast<crpe::PESetFormulaFn>(funzione(crpe::kPESetFormula));
    return imposta && imposta(Job, toWin1252(Nome).constData(), toWin1252(Testo).constData()) != 0;
}

bool MotoreCrpe::OutputToWindow(std::int16_t Job, const QString &Titolo, int Left, int Top, int Width,
                                int Height, std::uint32_t Stile, std::intptr_t Padre)
{
    auto finestra = reinterpret_cast<crpe::PEOutputToWindowFn>(funzione(crpe::kPEOutputToWindow));
    return finestra && finestra(Job, toWin1252(Titolo).constData(), Left, Top, Width, Height, Stile, Padre) != 0;
}

bool MotoreCrpe::StartPrintJob(std::int16_t Job, bool Attendi)
{
    auto avvia = reinterpret_cast<crpe::PEStartPrintJobFn>(funzione(crpe::kPEStartPrintJob));
    return avvia && avvia(Job, Attendi ? -1 : 0) != 0;
}

void MotoreCrpe::ClosePrintJob(std::int16_t Job)
{
    if (auto chiudi = reinterpret_cast<crpe::PEClosePrintJobFn>(funzione(crpe::kPEClosePrintJob)))
        chiudi(Job);
}

bool EseguiLavoroCrpe(MotoreCrpe &Motore, const LavoroCrpe &Lavoro)
{
    const std::int16_t job = Motore.OpenPrintJob(Lavoro.Report);
    if (job == 0) {
        ui::messageDlg(kLavoroNonAperto, ui::MessageKind::Warning, ui::Buttons::Ok);
        return false;
    }
    // Closes the job before the message appears and returns false, so a failing step can leave
    // with a single return and no job stays open behind the dialog.
    const auto fallito = [&](const QString &Testo) {
        Motore.ClosePrintJob(job);
        errore(Testo);
        return false;
    };
    for (qsizetype n = 0; n < Lavoro.Tabelle.size(); ++n) {
        const QString &tabella = Lavoro.Tabelle.at(n);
        // SetNthTableLocation makes the same test but can only answer false; testing here first
        // lets the message give the length as the reason. The size is in encoded bytes, which can
        // exceed the number of characters.
        if (QFile::encodeName(QDir::toNativeSeparators(tabella)).size() >= crpe::kLunghezzaLocazione)
            return fallito(QStringLiteral("Errore di stampa: il percorso della tabella \"%1\" supera i %2 "
                                          "caratteri che il motore di stampa accetta.")
                               .arg(QDir::toNativeSeparators(tabella))
                               .arg(crpe::kLunghezzaLocazione - 1));
        // The position in the list is the engine's table number, counted from 0, so the order of
        // Tabelle matters.
        if (!Motore.SetNthTableLocation(job, std::int16_t(n), tabella))
            return fallito(QStringLiteral("Errore di stampa: il motore di stampa non ha accettato la "
                                          "tabella \"%1\" per il report \"%2\".")
                               .arg(QDir::toNativeSeparators(tabella), QDir::toNativeSeparators(Lavoro.Report)));
    }
    for (const auto &[nome, testo] : Lavoro.Formule)
        if (!Motore.SetFormula(job, nome, testo))
            return fallito(QStringLiteral("Errore di stampa: il motore di stampa non ha accettato la "
                                          "formula \"%1\" del report \"%2\".")
                               .arg(nome, QDir::toNativeSeparators(Lavoro.Report)));
    if (!Motore.OutputToWindow(job, Lavoro.TitoloFinestra, Lavoro.Left, Lavoro.Top, Lavoro.Width, Lavoro.Height,
                               0, Lavoro.Padre))
        return fallito(QStringLiteral("Errore di stampa: il motore di stampa non ha aperto la finestra "
                                      "di anteprima del report \"%1\".")
                           .arg(QDir::toNativeSeparators(Lavoro.Report)));
    if (!Motore.StartPrintJob(job, Lavoro.Attendi))
        return fallito(QStringLiteral("Errore di stampa: il motore di stampa non ha potuto stampare il "
                                      "report \"%1\".")
                           .arg(QDir::toNativeSeparators(Lavoro.Report)));
    // The success path closes the job as well, so a job that was opened is closed exactly once on
    // each way out.
    Motore.ClosePrintJob(job);
    return true;
}

} // namespace korvaf
