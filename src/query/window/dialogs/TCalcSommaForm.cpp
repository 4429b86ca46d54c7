/*
 * Lets the user pick one numeric column of a table and a title for its sum. The constructor builds
 * the controls and fills the list from the field definitions of a query on the table; a failure
 * there is kept as text in m_errore instead of being thrown. Ok goes through conferma(), which
 * either shows one reason for refusal and stays open, or accepts. The caller then reads the choice
 * from the public controls.
 */
#include "query/window/dialogs/TCalcSommaForm.h"

#include "platform/dataset/FieldDefs.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/UiService.h"
#include "query/window/ColonneConteggio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvaf {

namespace {

// Decides which columns are offered: integer, floating-point and exact decimal types pass, and a
// type not listed, such as text or a date, is left out.
bool numerico(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint: case ftInteger: case ftFloat: case ftBCD: case ftLargeint: case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

TCalcSommaForm::TCalcSommaForm(QWidget *Owner, TIBDatabase &Database, const QString &NomeTabella)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("CalcSommaForm"));
    setWindowTitle(QStringLiteral("Inserimento somma"));
    ButtonCampo = new QPushButton(QStringLiteral("Campo Da Sommare"), this);
    ButtonCampo->setObjectName(QStringLiteral("ButtonCampo"));
    ButtonCampo->setFlat(true);
    ButtonCampo->setAutoDefault(false);
    ComboCampo = new QComboBox(this);
    ComboCampo->setObjectName(QStringLiteral("ComboCampo"));
    ButtonTitolo = new QPushButton(QStringLiteral("Titolo Somma"), this);
    ButtonTitolo->setObjectName(QStringLiteral("ButtonTitolo"));
    ButtonTitolo->setFlat(true);
    ButtonTitolo->setAutoDefault(false);
    EditSomma = new QLineEdit(ColonneConteggio::kTitoloSomma, this);
    EditSomma->setObjectName(QStringLiteral("EditSomma"));
    LabelSpiegazione = new QLabel(QStringLiteral("La somma viene calcolata una volta per ogni riga di "
                                                 "raggruppamento dei campi evidenziati."),
                                  this);
    LabelSpiegazione->setObjectName(QStringLiteral("LabelSpiegazione"));
    LabelSpiegazione->setWordWrap(true);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);

    auto *campi = new QGridLayout;
    campi->addWidget(ButtonCampo, 0, 0);
    campi->addWidget(ComboCampo, 0, 1);
    campi->addWidget(ButtonTitolo, 1, 0);
    campi->addWidget(EditSomma, 1, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campi);
    layout->addWidget(LabelSpiegazione);
    layout->addStretch();
    layout->addLayout(pulsanti);
    resize(400, 170);

    // The table's numeric fields, by name.
    try {
        // The query lives only inside this block, so it is gone before the dialog is shown.
        TIBQuery query;
        query.SetDatabase(&Database);
        // With parameter checking off, a colon inside a quoted table name is not taken for a
        // parameter.
        query.SetParamCheck(false);
        query.SetSQL({QStringLiteral("SELECT * FROM ") + quoteIdentifier(NomeTabella)});
        query.UpdateFieldDefs();
        QStringList nomi;
        for (TFieldDef *definizione : query.FieldDefList())
            if (numerico(definizione->DataType()))
                nomi << definizione->Name();
        // The order is that of QString comparison, which is case-sensitive: "Zona" comes before
        // "importo".
        std::sort(nomi.begin(), nomi.end());
        ComboCampo->addItems(nomi);
    } catch (const std::exception &e) {
        // The names are added as the last step of the block, so after a failure the list is empty
        // and conferma() can never accept. The dialog still opens unless the caller looks at
        // Errore() first.
        Q_UNUSED(e);
        m_errore = QStringLiteral("Impossibile leggere i campi della tabella \"%1\": la tabella non si trova "
                                  "nell'archivio o non si può leggere.")
                       .arg(NomeTabella);
    }
    // A combo box selects its first item when it is filled; clearing that forces a deliberate
    // choice, which conferma() checks for.
    ComboCampo->setCurrentIndex(-1);

    // The two flat buttons act as clickable labels and just move the focus to their field.
    connect(ButtonCampo, &QPushButton::clicked, ComboCampo, [this] { ComboCampo->setFocus(); });
    connect(ButtonTitolo, &QPushButton::clicked, EditSomma, [this] { EditSomma->setFocus(); });
    connect(ButtonOk, &QPushButton::clicked, this, [this] { conferma(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TCalcSommaForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TCalcSommaForm::conferma()
{
    // The checks run in order and the first that fails gives the message. With no field chosen and
    // a blank title, only the missing field is reported.
    QString rifiuto;
    if (ComboCampo->currentIndex() < 0 || ComboCampo->currentText().isEmpty())
        rifiuto = QStringLiteral("Scegliere il campo da sommare.");
    else if (EditSomma->text().trimmed().isEmpty())
        rifiuto = QStringLiteral("Inserire il titolo della somma.");
    else
        rifiuto = ColonneConteggio::VerificaNome(EditSomma->text());
    // The focus goes back to the list if no field is chosen, otherwise to the title. The cast
    // gives both branches of the conditional a common pointer type.
    if (!rifiuto.isEmpty()) {
        ui::messageDlg(rifiuto, ui::MessageKind::Warning, ui::Buttons::Ok);
        (ComboCampo->currentIndex() < 0 ? static_cast<QWidget *>(ComboCampo) : EditSomma)->setFocus();
        return;
    }
    accept();
}

} // namespace korvaf
