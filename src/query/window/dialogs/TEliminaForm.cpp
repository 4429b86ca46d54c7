/*
 * Asks which linked table to remove and only reports the answer; the rows are read here, not
 * changed. The list is taken from them once, at construction, so later changes to the rows do not
 * show in it. After the run the caller reads Risultato and NomeTabella().
 */
#include "query/window/dialogs/TEliminaForm.h"

#include "platform/ui/UiService.h"
#include "query/QueryRows.h"
#include "query/window/EliminaTabella.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

TEliminaForm::TEliminaForm(QWidget *Owner, TMemoryData &TabIntTmp) : QDialog(Owner)
{
    setObjectName(QStringLiteral("EliminaForm"));
    setWindowTitle(QStringLiteral("Elimina tabella collegata"));
    LabelNomeTabella = new QLabel(QStringLiteral("Tabella da eliminare"), this);
    LabelNomeTabella->setObjectName(QStringLiteral("LabelNomeTabella"));
    EditNomeTabella = new QComboBox(this);
    EditNomeTabella->setObjectName(QStringLiteral("EditNomeTabella"));
    EditNomeTabella->addItems(EliminaTabella::TabelleCollegate(LeggiRigheQuery(TabIntTmp)));
    // Undoes the automatic selection of the first item, so no table is proposed for removal by
    // default.
    EditNomeTabella->setCurrentIndex(-1);
    LabelNomeTabella->setBuddy(EditNomeTabella);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOK);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelNomeTabella);
    layout->addWidget(EditNomeTabella);
    layout->addStretch();
    layout->addLayout(pulsanti);
    resize(330, 140);
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        // OK closes without looking at the list, so Risultato 1 can come with an empty name.
        Risultato = 1;
        accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] {
        Risultato = 2;
        reject();
    });
}

QString TEliminaForm::NomeTabella() const
{
    // Index -1 means nothing was chosen and gives an empty string, which the caller has to expect.
    return EditNomeTabella->currentIndex() < 0 ? QString() : EditNomeTabella->currentText();
}

int TEliminaForm::ShowModal()
{
    return ui::current().runModal(*this);
}

} // namespace korvaf
