#pragma once

#include "settings/ScritturaImpostazioni.h"
#include "settings/TipiSalvaPDF.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace korvaf {

class TTabXForm;

// The PDF settings of one document kind, a page of TSalvaPDFForm. The
// delivery-note frame shows every control; the others leave out what their
// kind does not keep (TipoSalvaPDF).
class TFrameSalvaPDF : public QWidget
{
public:
    TFrameSalvaPDF(const TipoSalvaPDF &Tipo, QWidget *parent);

    const TipoSalvaPDF &Tipo() const { return m_tipo; }

    // Reads the kind's stored values through the context it keeps.
    void Inizializza(TTabXForm &TabX);
    ValoriSalvaPDF Valori() const;
    // The message of the first check that fails; empty when all pass.
    QString ControlliSalvaParametri() const;
    // The kind's values, in the order they are stored, added to what Ok
    // writes: every page's values go in one transaction, after every page
    // passed its checks.
    void SalvaParametri(QList<ValoreImpostazione> &Scrittura) const;
    void AbilitaControlli(bool Abilita);

    void ButtonPercorsoBaseClick();
    void ButtonPercorsoParzialeClick();
    void CheckAbilitaGenPDFClick();
    // The lookup of the base path, 400 ms after the ID last changed; tests
    // call it instead of waiting.
    void TimerPercorsoTimer();

    QPushButton *ButtonPercorsoBase = nullptr;
    QLineEdit *EditIDPercorso = nullptr;
    QPushButton *ButtonCancellaPercorsoBase = nullptr; // the on-line frame only
    QLineEdit *StaticPercorso = nullptr;
    QPushButton *ButtonPercorsoParziale = nullptr;
    QLineEdit *EditPercorsoParziale = nullptr;
    QTimer *TimerPercorso = nullptr;
    QCheckBox *CheckAbilitaGenPDF = nullptr; // not in the on-line frame
    QSpinBox *SpinOffset = nullptr;          // not in the on-line frame
    QCheckBox *CheckAbilitaGenCSV = nullptr; // delivery notes
    QButtonGroup *RadioTipoOrganizzazione = nullptr; // delivery notes
    QButtonGroup *RadioRegolaNome = nullptr; // invoices and delivery notes

private:
    void EditIDPercorsoChange();
    QGroupBox *gruppoRadio(const QString &Nome, const QString &Titolo, const QStringList &Voci,
                           QButtonGroup *&Gruppo, int Colonne);

    const TipoSalvaPDF &m_tipo;
    TTabXForm *m_tabX = nullptr;
    bool m_abilitato = false;
};

// The eight frames under their own names.
#define KORVAF_FRAME_SALVA_PDF(Nome, Indice)                                                  \
    class Nome : public TFrameSalvaPDF                                                        \
    {                                                                                         \
    public:                                                                                   \
        explicit Nome(QWidget *parent) : TFrameSalvaPDF(TipiSalvaPDF().at(Indice), parent) {} \
    };
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFFatture, 0)
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFDDT, 1)
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFDDTCar, 2)
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFFattureCar, 3)
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFOrdCli, 4)
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFOrdFor, 5)
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFCorr, 6)
KORVAF_FRAME_SALVA_PDF(TFrameSalvaPDFFattureOnLine, 7)
#undef KORVAF_FRAME_SALVA_PDF

} // namespace korvaf
