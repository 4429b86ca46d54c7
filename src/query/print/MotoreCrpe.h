#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QLibrary;

namespace korvaf {

// The report print engine crpe32 of a query window: loaded by name
// ("crpe32.dll") and opened when the window is made, closed when it goes.
// A missing library is an engine on which no job opens.
class MotoreCrpe
{
public:
    // The library's name as the settings would name it.
    explicit MotoreCrpe(const QString &NomeLibreria = QStringLiteral("crpe32.dll"));
    ~MotoreCrpe();
    MotoreCrpe(const MotoreCrpe &) = delete;
    MotoreCrpe &operator=(const MotoreCrpe &) = delete;

    // Loads the library when it is not yet loaded and opens the engine
    // (PEOpenEngine); its result is of no use to anyone. Never raises.
    void Apri();
    // Closes the engine (PECloseEngine). The library stays loaded: a
    // preview window it opened may outlive the query window.
    void Chiudi();
    bool Caricato() const { return m_libreria != nullptr; }

    // The calls; a library without an export answers as a failed call.
    std::int16_t OpenPrintJob(const QString &Report);
    bool SetNthTableLocation(std::int16_t Job, std::int16_t Tabella, const QString &Percorso);
    bool SetFormula(std::int16_t Job, const QString &Nome, const QString &Testo);
    bool OutputToWindow(std::int16_t Job, const QString &Titolo, int Left, int Top, int Width, int Height,
                        std::uint32_t Stile, std::intptr_t Padre);
    bool StartPrintJob(std::int16_t Job, bool Attendi);
    void ClosePrintJob(std::int16_t Job);

private:
    void *funzione(const char *Nome) const;

    QString m_nomeLibreria;
    std::unique_ptr<QLibrary> m_libreria;
    bool m_aperto = false;
};

// A print job as the query's prints run it: the report, its tables'
// locations, its formulas and the preview window.
struct LavoroCrpe
{
    QString Report;
    QStringList Tabelle; // table 0, 1 ...
    QList<QPair<QString, QString>> Formule;
    QString TitoloFinestra;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::intptr_t Padre = 0;
    bool Attendi = true;
};

// The message of a job that does not open.
inline const QString kLavoroNonAperto =
    QStringLiteral("ATTENZIONE: directory bin errata o CRW non inizializzato");

// Runs the job: open, locations, formulas, window, start, close. A step
// that fails is told in Italian (which step, and what) and the job is
// closed; true when the report was printed.
bool EseguiLavoroCrpe(MotoreCrpe &Motore, const LavoroCrpe &Lavoro);

} // namespace korvaf
