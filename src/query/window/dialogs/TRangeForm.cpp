/*
 * Edits two bounds in one of two pairs of controls, TEditData for dates and QLineEdit for other
 * values. ImpostaTipoCampo belongs before ShowModal: it sets Tipo, by which showEvent picks the
 * visible pair and Da and A the pair to read. Dates are rewritten by NormalizzaData when a field
 * loses the focus and again in conferma, while the other pair is checked by Verifica.
 */
#include "query/window/dialogs/TRangeForm.h"

#include "context/utilities/EditData.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/window/dialogs/RangeValori.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvaf {

TRangeForm::TRangeForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("RangeForm"));
    setWindowTitle(QStringLiteral("Range Valori"));

    Label1 = new QLabel(QStringLiteral("iniziale:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("finale  :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    EditData1 = new TEditData(this);
    EditData1->setObjectName(QStringLiteral("EditData1"));
    EditData2 = new TEditData(this);
    EditData2->setObjectName(QStringLiteral("EditData2"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    // Both pairs share their places; the one of Tipo shows.
    auto *campi = new QGridLayout;
    campi->addWidget(Label1, 0, 0);
    campi->addWidget(Edit1, 0, 1);
    campi->addWidget(EditData1, 0, 1);
    campi->addWidget(Label2, 1, 0);
    campi->addWidget(Edit2, 1, 1);
    campi->addWidget(EditData2, 1, 1);
    campi->setRowStretch(2, 1);
    auto *pulsanti = new QVBoxLayout;
    pulsanti->addWidget(OKBtn);
    pulsanti->addWidget(CancelBtn);
    pulsanti->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(campi, 1);
    layout->addLayout(pulsanti);
    resize(330, 100);

    EditData1->installEventFilter(this);
    EditData2->installEventFilter(this);
    connect(OKBtn, &QPushButton::clicked, this, [this] { ui::Protetto([&] { conferma(); }); });
    // Escape reaches reject without passing here, so on a fresh dialog it leaves Risultato at 0
    // and not 2.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        Risultato = 2;
        reject();
    });
}

void TRangeForm::ImpostaTipoCampo(int Tipo)
{
    TipoCampo = Tipo;
    // The parameter hides the member of the same name, hence this->. The member gets the text from
    // TipoPer, while the number is kept in TipoCampo for Verifica.
    this->Tipo = RangeValori::TipoPer(Tipo);
}

QString TRangeForm::Da() const
{
    // The text has to be exactly "Data"; with another value the plain pair is read, as in
    // showEvent.
    return Tipo == QLatin1String("Data") ? EditData1->text() : Edit1->text();
}

QString TRangeForm::A() const
{
    return Tipo == QLatin1String("Data") ? EditData2->text() : Edit2->text();
}

int TRangeForm::ShowModal()
{
    return ui::current().runModal(*this);
}

void TRangeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The pair is chosen at show time because Tipo can change after construction.
    const bool date = Tipo == QLatin1String("Data");
    EditData1->setVisible(date);
    EditData2->setVisible(date);
    Edit1->setVisible(!date);
    Edit2->setVisible(!date);
    (date ? static_cast<QWidget *>(EditData1) : Edit1)->setFocus();
}

bool TRangeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (auto *data = qobject_cast<TEditData *>(watched); data && !data->text().isEmpty())
            data->setText(RangeValori::NormalizzaData(data->text()));
    }
    // The event is passed on, so the control still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void TRangeForm::conferma()
{
    // Enter can press OK while a date field keeps the focus, so eventFilter may not have seen the
    // last edit. Empty bounds stay empty.
    for (TEditData *data : {EditData1, EditData2})
        if (!data->text().isEmpty())
            data->setText(RangeValori::NormalizzaData(data->text()));
    if (Tipo == QLatin1String("Data")) {
        Risultato = 1;
    } else {
        // Verifica returns the reason for a refusal, or an empty text for a correct range.
        const QString rifiuto = RangeValori::Verifica(TipoCampo, Edit1->text(), Edit2->text());
        if (rifiuto.isEmpty())
            Risultato = 1;
        else
            ui::showMessage(rifiuto);
    }
    // A refused range is accepted too, so callers must test Risultato and not the modal result.
    accept();
}

} // namespace korvaf
