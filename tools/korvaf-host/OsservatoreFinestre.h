#pragma once

#include "MessaggiHost.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace korvafhost {

// Watches, for a script, the windows the library shows: which one the
// user would be acting on, and every message box (or input dialog), which
// it writes as "[kind] text" and answers as the script asked. Installed on
// the application, it sees every window.
class OsservatoreFinestre : public QObject
{
public:
    explicit OsservatoreFinestre(QObject *parent = nullptr);
    ~OsservatoreFinestre() override;

    void setErrori(Scrittura Errori) { m_errori = std::move(Errori); }
    // Told when a queued answer names a button the box lacks.
    std::function<void(int Riga, const QString &Testo)> rispostaImpossibile;

    // The window a user's action goes to: the modal one in front, else the
    // one shown (or waited for) last that is still visible.
    QWidget *finestraAttiva() const;
    // The visible windows whose caption starts with Inizio (ignoring
    // case), the most recent first; with SoloPronte only those the display
    // has already put on screen.
    QList<QWidget *> finestreCheIniziano(const QString &Inizio, bool SoloPronte = false) const;
    // Makes Finestra the one acted on.
    void mettiDavanti(QWidget *Finestra);

    // Answers the message box in front with Risposta, or the next one shown
    // when none is waiting. False (with nothing done) when the box in front
    // has no such button.
    bool rispondi(const QString &Risposta, int Riga);
    // Whether an answer is on its way to a box just shown: the script waits
    // for it before its next step.
    bool rispostaInCorso() const;
    // The answers still waiting for a box, with their lines.
    QList<QPair<int, QString>> risposteInAttesa() const { return m_risposte; }

    // The text of the last message shown, if any.
    std::optional<QString> ultimoMessaggio() const { return m_ultimoMessaggio; }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void mostrato(QWidget *Finestra);
    QWidget *messaggioSenzaRisposta() const;

    Scrittura m_errori;
    QList<QPointer<QWidget>> m_ordine; // shown or brought forward, oldest first
    QList<QPointer<QWidget>> m_senzaRisposta;
    QList<QPointer<QWidget>> m_inRisposta;
    QList<QPair<int, QString>> m_risposte;
    std::optional<QString> m_ultimoMessaggio;
};

// A window of the application the host cares about: top-level, not a menu
// or tooltip.
bool eFinestraHost(const QWidget *Finestra);

} // namespace korvafhost
