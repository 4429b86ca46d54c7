/*
 * Fills a list with the names that elencotabelle::TabelleUtente returns and lets the user pick
 * one. Both buttons and a double click end in chiudi, which stores the outcome in Risultato,
 * passes it on as the window's modal result and closes. ShowModal then returns Risultato, and the
 * caller reads TabellaScelta.
 */
#include "query/window/dialogs/TListTabForm.h"

#include "platform/ui/UiService.h"
#include "query/window/dialogs/ElencoTabelle.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

TListTabForm::TListTabForm(QWidget *owner, TIBDatabase &Database)
    : QWidget(owner, Qt::Window | Qt::Dialog)
{
    setObjectName(QStringLiteral("ListTabForm"));
    setWindowTitle(QStringLiteral("Elenco tabelle"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    ListBox1->addItems(elencotabelle::TabelleUtente(Database));
    ButtonApri = new QPushButton(QStringLiteral("Apri"), this);
    ButtonApri->setObjectName(QStringLiteral("ButtonApri"));
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonApri);
    pulsanti->addWidget(ButtonAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(pulsanti);
    resize(300, 400);
    // The starting 2 is published at once, so closing the window from its frame counts as
    // "Annulla".
    ui::setModalResult(*this, Risultato);

    connect(ButtonApri, &QPushButton::clicked, this, [this] { chiudi(1); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { chiudi(2); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *voce) {
        // A double click that leaves the item unselected is ignored, because TabellaScelta reads
        // the selection.
        if (voce && voce->isSelected())
            chiudi(1);
    });
}

QString TListTabForm::TabellaScelta() const
{
    const QList<QListWidgetItem *> scelte = ListBox1->selectedItems();
    // Risultato 1 does not imply a selection: "Apri" closes without checking, so callers must
    // expect an empty name.
    return scelte.isEmpty() ? QString() : scelte.first()->text();
}

int TListTabForm::ShowModal()
{
    ui::current().runModal(*this);
    return Risultato;
}

void TListTabForm::chiudi(int Esito)
{
    Risultato = Esito;
    ui::setModalResult(*this, Risultato);
    close();
}

} // namespace korvaf
