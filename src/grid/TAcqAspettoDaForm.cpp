/*
 * Builds a small dialog in code, with a list of user ids and two buttons, and hands the chosen id
 * back as text. The dialog is accepted only through the check on "Conferma", so after an accept by
 * that button CodiceUtenteScelto holds a non-blank text.
 */
#include "grid/TAcqAspettoDaForm.h"

#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

TAcqAspettoDaDEZGridForm::TAcqAspettoDaDEZGridForm(const QList<int> &utenti, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AcqAspettoDaDEZGridForm"));
    setWindowTitle(QStringLiteral("Informazione richiesta"));
    auto *etichetta =
        new QLabel(QStringLiteral("Inserire id utente da cui acquisire aspetto griglia:"), this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboUtente"));
    // QComboBox selects the first item added to an empty list, so the index has to be cleared
    // after this loop, not before it.
    for (int utente : utenti)
        m_combo->addItem(QString::number(utente));
    // Nothing chosen until the user picks.
    m_combo->setCurrentIndex(-1);
    auto *conferma = new QPushButton(QStringLiteral("Conferma"), this);
    conferma->setObjectName(QStringLiteral("ButtonConferma"));
    auto *annulla = new QPushButton(QStringLiteral("Annulla"), this);
    annulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(conferma);
    pulsanti->addWidget(annulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(etichetta);
    layout->addWidget(m_combo);
    layout->addLayout(pulsanti);
    connect(conferma, &QPushButton::clicked, this, [this] {
        // With the index at -1 the current text of this list is empty, which is how a missing
        // choice shows up here. Returning without accept() keeps the dialog open for another try.
        if (CodiceUtenteScelto().trimmed().isEmpty()) {
            ui::messageDlg(QStringLiteral("E' necessario inserire l'id utente"),
                           ui::MessageKind::Warning, ui::Buttons::Ok);
            return;
        }
        accept();
    });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

QString TAcqAspettoDaDEZGridForm::CodiceUtenteScelto() const
{
    return m_combo->currentText();
}

} // namespace korvaf
