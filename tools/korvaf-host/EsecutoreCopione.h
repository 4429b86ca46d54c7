#pragma once

#include "ChiamataExport.h"
#include "Copione.h"
#include "MessaggiHost.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QAbstractItemView;

namespace korvafhost {

class OsservatoreFinestre;

// Plays a script's steps from the event loop, one after the other, so that
// they go on while a window of the library runs modally (as a user's
// actions would): a step that sets something off (a call, a click, a key)
// lets the next step run as soon as the event loop does, even inside the
// window or message box that its action opened.
//
// A step that cannot be done (no such window or control, a time limit
// passed) writes "korvaf-host: riga N: reason" and ends the script with
// code 3; the last step done ends it with 0, once every answer it queued
// found its message box.
class EsecutoreCopione : public QObject
{
public:
    // Calls the library's function (the host logs the window first); the
    // result, or nothing with the reason in errore.
    using Chiamata = std::function<std::optional<EsitoChiamata>(
        const QString &Nome, const QStringList &Argomenti, QString &errore)>;

    EsecutoreCopione(QList<Passo> Passi, Chiamata Chiama, OsservatoreFinestre &Finestre,
                     QObject *parent = nullptr);

    void setUscita(Scrittura Uscita) { m_uscita = std::move(Uscita); }
    void setErrori(Scrittura Errori) { m_errori = std::move(Errori); }
    // Told once, when the script has ended: 0, or 3 for a step not done.
    std::function<void(int Codice)> alTermine;

    // Runs the first step as soon as the event loop runs.
    void avvia();

    static constexpr int codicePassoFallito = 3;

private:
    void prossimo();
    void continua(int Millisecondi = 0);
    void fallisci(int Riga, const QString &Testo);
    void termina(int Codice);
    void esegui(const Passo &p);

    void chiama(const Passo &p);
    void attendiFinestra(const Passo &p, QElapsedTimer Trascorso);
    void imposta(const Passo &p, QWidget &Finestra);
    void clicca(const Passo &p, QWidget &Finestra);
    void tasti(const Passo &p, QWidget &Finestra, int Tentativi);
    void riga(const Passo &p, QWidget &Finestra);
    void verificaMessaggio(const Passo &p);
    void immagine(const Passo &p, QWidget &Finestra);
    void menu(const Passo &p, QWidget &Finestra);
    void doppioClic(const Passo &p, QWidget &Finestra);
    void attendiChiusura(const Passo &p, QElapsedTimer Trascorso);

    QList<Passo> m_passi;
    Chiamata m_chiama;
    OsservatoreFinestre &m_finestre;
    Scrittura m_uscita;
    Scrittura m_errori;
    qsizetype m_indice = 0;
    bool m_finito = false;
};

// The controls of a window a script names: by object name ignoring case
// (one the user can see first), by a button's or tab's caption.
QWidget *controlloPerNome(QWidget &Finestra, const QString &Nome);
// The grid a row step moves: the one holding the focus, else the first
// one shown.
QAbstractItemView *grigliaDi(QWidget &Finestra);

} // namespace korvafhost
