#pragma once

#include <QWidget>

class QProgressBar;

namespace korvaf {

// The progress window of an export: one bar from 0 to 100, modal over the
// window that runs the export while it lasts, which says in its text how
// far the export is ("52.000 di 179.722"). A new value is drawn (and the
// pending paint events handled) only when it differs from the shown one,
// so a long export spends nothing on it between steps.
class TAvanzamentoForm : public QWidget
{
    Q_OBJECT

public:
    explicit TAvanzamentoForm(QWidget *Proprietario = nullptr);

    // Shows the window modally over its owner, without waiting.
    void Mostra();
    void ImpostaValore(int Valore);
    // The rows written of the total: the bar's share and its text.
    void ImpostaAvanzamento(qint64 Fatti, qint64 Totale);
    // What the text adds once every row is written (the work that follows).
    void ImpostaTestoAlTermine(const QString &Testo) { m_testoAlTermine = Testo; }
    int Valore() const;
    QString Testo() const;
    // How many times a new value was drawn.
    int Ridisegni() const { return m_ridisegni; }

    QProgressBar *BarraProgresso() const { return m_barra; }

private:
    QProgressBar *m_barra;
    int m_ridisegni = 0;
    QString m_testoAlTermine;
};

} // namespace korvaf
