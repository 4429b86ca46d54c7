#pragma once

#include "platform/dataset/DataSource.h"
#include "query/window/dialogs/CampiVisibili.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace korvaf {

class TCSDGrid;
class TIBTable;
class TMemoryData;

// "Elaborazione Campi Visibili": which fields of the query's tables are in
// the query rows. The tables are picked first ("&Mostra campi"), then
// their fields are added or removed, and "Aggiorna e chiudi" rebuilds the
// query rows it was given. A plain window run modally; Risultato 1 after
// "Aggiorna e chiudi", 2 otherwise.
class TIBCamVisForm : public QWidget
{
    Q_OBJECT

public:
    TIBCamVisForm(QWidget *owner, TMemoryData &TabIntTmp, TIBTable &Tabella, QString &PercorsoBase,
                  QString &DirLavoro, QString &BinDir, QString &SezioneIni);
    ~TIBCamVisForm() override;

    int Risultato = 2;

    QLabel *Label1;               // "TABELLE QUERY:"
    TCSDGrid *DBGrid1;            // the tables
    QPushButton *ButtonMostraCampi;
    QPushButton *ButtonChiudi;
    QLabel *Label2;               // "CAMPI TABELLE SELEZIONATE:"
    TCSDGrid *DBGrid2;            // the fields
    QPushButton *ButtonTuttoVis;
    QPushButton *ButtonTuttoInvis;
    QPushButton *ButtonAggiorna;
    QPushButton *ButtonAnnulla;

    CampiVisibili &Regole() { return m_regole; }
    // The field list is shown (after "&Mostra campi").
    bool ConCampi() const { return m_conCampi; }

    void DBGrid1DblClick();
    void ButtonMostraCampiClick();
    void DBGrid2DblClick();
    void ButtonTuttoVisClick();
    void ButtonTuttoInvisClick();
    void ButtonAggiornaClick();
    void ButtonAnnullaClick();
    void ButtonChiudiClick();

    int ShowModal();

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override;

private:
    void chiudi(int Esito);

    TMemoryData &m_righe;
    TIBTable &m_tabella;
    QString m_percorsoBase;
    QString m_dirLavoro;
    QString m_ditta;
    CampiVisibili m_regole;
    TDataSource m_dataSource1;
    TDataSource m_dataSource2;
    bool m_conCampi = false;
};

} // namespace korvaf
