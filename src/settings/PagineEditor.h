#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace korvaf {

class TDataSet;

// The two pages of a rows editor (TEditorRighe). Each editor's frames add
// their own boxes and call CreaComandi where the commands come in the
// order of the Tab key.

// The browse page: the current row, read-only, and the commands Nuovo,
// Elimina, Edit and Chiudi, usable only while the page is shown.
class TPaginaConsultazione : public QWidget
{
public:
    // The fields of the dataset's current row (empty when it has none).
    virtual void Mostra(TDataSet *Righe) = 0;
    void AbilitaControlli(bool Abilita);

    QPushButton *ButtonNuovo = nullptr;
    QPushButton *ButtonElimina = nullptr;
    QPushButton *ButtonEdit = nullptr;
    QPushButton *ButtonChiudi = nullptr;

protected:
    TPaginaConsultazione(QWidget *parent, const QString &Nome);
    void CreaComandi(const QString &TestoChiudi);
};

// The insert/edit page: the input boxes and the commands Memorizza and
// Annulla, usable only while the page is shown.
class TPaginaInserimento : public QWidget
{
public:
    void AbilitaControlli(bool Abilita);

    QPushButton *ButtonMemorizza = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

protected:
    TPaginaInserimento(QWidget *parent, const QString &Nome);
    void CreaComandi();
};

// The controls the pages are made of, named for scripts and tests.
QLineEdit *casellaPagina(QWidget *Pagina, const char *Nome, int X, int Y, int Larghezza);
QPushButton *pulsantePagina(QWidget *Pagina, const char *Nome, const QString &Testo, int X, int Y,
                            int Larghezza);
// A field of the dataset's current row as text; empty when the dataset is
// closed or empty, the field missing or null.
QString testoCampo(TDataSet *Righe, const char *Nome);

} // namespace korvaf
