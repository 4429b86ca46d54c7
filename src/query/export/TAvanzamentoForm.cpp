/*
 * Shows how far an export has come in a small window with a single bar. The work runs on the same
 * thread as the window, so each change is followed by a short round of event handling that lets it
 * be painted; user input is left out of that round, so a click cannot start something else in the
 * middle of the export. Both setters compare with what is shown and return early when nothing
 * differs.
 */
#include "query/export/TAvanzamentoForm.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace korvaf {

TAvanzamentoForm::TAvanzamentoForm(QWidget *Proprietario)
    : QWidget(Proprietario, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("AvanzamentoForm"));
    setWindowTitle(QStringLiteral("Avanzamento"));
    setWindowModality(Qt::ApplicationModal);
    // Closing hides the window without destroying it, so a pointer held by the export stays valid.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("BarraProgresso"));
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    m_barra->setTextVisible(false);
    m_barra->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_barra);
    setFixedSize(700, m_barra->sizeHint().height());
}

void TAvanzamentoForm::Mostra()
{
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
    show();
    raise();
    // The export does not return to the event loop after this, so without the call the window
    // could stay blank.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAvanzamentoForm::ImpostaValore(int Valore)
{
    const int valore = qBound(0, Valore, 100);
    if (valore == m_barra->value())
        return;
    m_barra->setValue(valore);
    ++m_ridisegni;
    if (isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAvanzamentoForm::ImpostaAvanzamento(qint64 Fatti, qint64 Totale)
{
    const QLocale italiano(QLocale::Italian);
    QString testo = QStringLiteral("%1 di %2").arg(italiano.toString(Fatti), italiano.toString(Totale));
    if (Fatti >= Totale && !m_testoAlTermine.isEmpty())
        testo += QStringLiteral(" - ") + m_testoAlTermine;
    // Rounded to the nearest hundredth: 52000 of 179722 is 28.9 and gives 29. A total of zero
    // gives 0 and avoids the division.
    const int valore = Totale > 0 ? int(qBound(qint64(0), (Fatti * 100 + Totale / 2) / Totale, qint64(100))) : 0;
    // The text is compared too, because on a long answer the count changes while the share stays
    // the same. The visibility test lets the first call through, since the constructor hides the
    // text.
    if (valore == m_barra->value() && m_barra->isTextVisible() && testo == m_barra->format())
        return;
    m_barra->setValue(valore);
    m_barra->setFormat(testo);
    m_barra->setTextVisible(true);
    ++m_ridisegni;
    if (isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Empty until ImpostaAvanzamento has been called, as ImpostaValore moves the bar without showing a
// text.
QString TAvanzamentoForm::Testo() const
{
    return m_barra->isTextVisible() ? m_barra->text() : QString();
}

int TAvanzamentoForm::Valore() const
{
    return m_barra->value();
}

} // namespace korvaf
