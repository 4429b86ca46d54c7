#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvaf {

class TDataSet;

// The browse page of the base paths window: the current row's fields,
// read-only, and the commands.
class TFramePercorsiBaseEdit1 : public QWidget
{
public:
    explicit TFramePercorsiBaseEdit1(QWidget *parent);

    // The fields of the dataset's current row (empty when it has none).
    void Mostra(TDataSet *Righe);
    // The commands of the page: Nuovo, Edit, Elimina, Chiudi.
    void AbilitaControlli(bool Abilita);

    QLineEdit *EditID;
    QLineEdit *EditDescrizione;
    QLineEdit *EditPercorso;
    QCheckBox *CheckBoxScanner;
    QCheckBox *CheckBoxStoImmDoc;
    QPushButton *ButtonNuovo;
    QPushButton *ButtonElimina;
    QPushButton *ButtonEdit;
    QPushButton *ButtonChiudi;
    QPushButton *ButtonRefresh;
    QPushButton *SpeedButton1;
};

} // namespace korvaf
