#pragma once

#include <QWidget>

class QPushButton;

namespace korvaf {

// "Elaborazioni avanzate": the menu of the query window's further tools.
// A button sets the keyword and closes the menu; a refused one shows why,
// leaves the keyword empty and keeps the menu open. A plain window run
// modally.
class TElabAvanForm : public QWidget
{
    Q_OBJECT

public:
    TElabAvanForm(QWidget *Owner, const QString &SezioneIni, QString &Parola, const bool &QueryBloccata,
                  const bool &ConParti, const bool &ConCatena, const int &LivelloQuery);

    QPushButton *ButtonCampiVisibili;          // "&Campi visibili"
    QPushButton *ButtonBloccaQuery;            // "&Blocca Query"
    QPushButton *ButtonAggiungiQueryAffiancata; // "&Aggiungi query affiancata"
    QPushButton *ButtonTogliQueryAffiancata;   // "&Togli query affiancata"
    QPushButton *ButtonPassaPrecedente;        // "Passa a query &precedente"
    QPushButton *ButtonPassaSuccessiva;        // "Passa a query &successiva"
    QPushButton *ButtonEliminaSuccessiva;      // "&Elimina query successiva"
    QPushButton *ButtonChiudi;                 // "Ch&iudi"

    int ShowModal();

private:
    void scegli(const QString &Parola);

    QString &m_parola;
    const bool &m_queryBloccata;
    const bool &m_conParti;
    const bool &m_conCatena;
    const int &m_livelloQuery;
};

} // namespace korvaf
