#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

namespace korvaf {

class TIBDatabase;

// The list of the archive's tables to choose one from: "Apri" (or a double
// click on an item) gives Risultato 1, "Annulla" 2. A plain window run
// modally; its modal result is Risultato.
class TListTabForm : public QWidget
{
    Q_OBJECT

public:
    TListTabForm(QWidget *owner, TIBDatabase &Database);

    int Risultato = 2;

    QListWidget *ListBox1;
    QPushButton *ButtonApri;
    QPushButton *ButtonAnnulla;

    // The table chosen, empty when none is selected.
    QString TabellaScelta() const;

    int ShowModal();

private:
    void chiudi(int Esito);
};

} // namespace korvaf
