#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

class TEditData;

// "Range Valori": a pair of bounds, two dates ("Data") or two values
// ("Valore"). OK on a correct range gives Risultato 1; a refused range
// tells why and leaves 0; "Cancel" gives 2. The dialog closes in every case.
class TRangeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TRangeForm(QWidget *owner = nullptr);

    // The field's type (dataset type number): sets Tipo and how values
    // are compared.
    void ImpostaTipoCampo(int TipoCampo);

    qint16 Risultato = 0;
    QString Tipo = QStringLiteral("Valore"); // read when the dialog shows
    int TipoCampo = ftString;

    QLabel *Label1;      // "iniziale:"
    QLabel *Label2;      // "finale  :"
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    TEditData *EditData1;
    TEditData *EditData2;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The bounds of the pair that Tipo shows.
    QString Da() const;
    QString A() const;

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void conferma();
};

} // namespace korvaf
