#pragma once

#include "grid/PersonalizzazioneAspetto.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTableWidget;

namespace korvaf {

// The layout editor: the stored rows of one grid layout, whose captions,
// colours and visibility the user edits in place. "Ch&iudi" writes the
// edits and closes; "Aspetto Base" and "Acq. aspetto da" run what the grid
// binds to them. A plain window run modally.
class TPCSDGridForm : public QWidget
{
    Q_OBJECT

public:
    TPCSDGridForm(QWidget *owner, TIBDatabase &database, const ChiaveAspetto &chiave);

    // (Re)loads the rows from the database; pending edits are dropped.
    void CaricaGriglia();
    // Drops pending edits (the reset and the copy start from the database).
    void ScartaModifiche();
    const QList<RigaPersonalizzazione> &Righe() const { return m_righe; }
    bool Modificata() const { return m_modificata; }

    // What the grid binds to "Aspetto Base" and "Acq. aspetto da".
    std::function<void()> OnAspettoBase;
    std::function<void()> OnAcqAspettoDa;

    QTableWidget *DBGrid1() const { return m_tabella; }

    // The columns of DBGrid1.
    enum Colonna { ColNomeCampo, ColNomeColonna, ColColoreColonna, ColVisibile, ColPosizione };

protected:
    void changeEvent(QEvent *event) override;

private:
    void mostraRighe();
    // Field names and captions whole in the font at hand.
    void adattaColonne();
    void cellaCambiata(int riga, int colonna);
    void cambiaColore();
    void coloreDefault();
    void chiudi();

    PersonalizzazioneAspetto m_archivio;
    QList<RigaPersonalizzazione> m_righe;
    bool m_modificata = false;
    bool m_mostrando = false;
    QTableWidget *m_tabella;
};

} // namespace korvaf
