#pragma once

#include "platform/dataset/DataSource.h"
#include "query/window/dialogs/AggiuntaTabella.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

class TCSDGrid;
class TIBTable;
class TMemoryData;
class TRadioGroup;

// "Aggiungi tabella": joins one more archive table to the query. The
// table is chosen from the archive's list, then linked by pairs of fields
// and its fields to show are marked; "&Riporta" appends the rows of the
// join to the query rows it was given. A plain window run modally, compact
// (the table choice) until a table is accepted; Risultato 1 after
// "&Riporta", 2 otherwise.
class TIBAggForm : public QWidget
{
    Q_OBJECT

public:
    TIBAggForm(QWidget *owner, TMemoryData &TabIntTmp, TIBTable &Tabella, QString &PercorsoBase,
               QString &DirLavoro, QString &BinDir, QString &SezioneIni);
    ~TIBAggForm() override;

    int Risultato = 2;

    QPushButton *ButtonNomeTabella;   // "Tabella da aggiungere"
    QLineEdit *EditNomeTabella;
    QLineEdit *EditPercorsoTabella;
    QGroupBox *GroupBoxJoin;          // "Impostazione Join"
    QComboBox *EditNomeCampiTabPrincipale;
    QComboBox *EditNomeCampiTabCollegata;
    QPushButton *ButtonAggiungiAllaTab;
    TCSDGrid *DBGrid1;                // the links
    QLabel *LabelCampiDaRiportare;
    TCSDGrid *DBGrid2;                // the fields to show
    QPushButton *ButtonSelezionaTutto;
    QPushButton *ButtonDeselezionaTutto;
    TRadioGroup *RadioGroupJoin;      // "Modalità Join"
    QLabel *LabelNota;
    QPushButton *ButtonAnnulla;
    QPushButton *ButtonRiporta;
    QPushButton *ButtonChiudi;

    const AggiuntaTabella &Regole() const { return m_regole; }
    AggiuntaTabella &Regole() { return m_regole; }
    bool Espansa() const { return m_espansa; }

    void ButtonNomeTabellaClick();
    void EditNomeTabellaChange();
    void ButtonAggiungiAllaTabClick();
    void DBGrid2DblClick();
    void ButtonSelezionaTuttoClick();
    void ButtonDeselezionaTuttoClick();
    void ButtonAnnullaClick();
    void ButtonRiportaClick();
    void ButtonChiudiClick();

    int ShowModal();

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override;

private:
    void compatta();
    void espandi();
    void collegaGriglie();

    TMemoryData &m_righe;
    TIBTable &m_tabella;
    QString m_percorsoBase;
    QString m_dirLavoro;
    QString m_ditta;
    AggiuntaTabella m_regole;
    TDataSource m_dataSource1;
    TDataSource m_dataSource2;
    bool m_accettata = false;
    bool m_espansa = false;
    QWidget *m_espansione;
    QHBoxLayout *m_rigaTabella;
    QHBoxLayout *m_rigaComandi;
};

} // namespace korvaf
