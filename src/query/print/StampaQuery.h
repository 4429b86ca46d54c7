#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace korvaf {

class CodiciColonne;
class MotoreCrpe;
class TDataSet;
class TTitStForm;

// The print of a query's answer ("&Stampa" of the query window): the
// options dialog, then the text print tables and the report engine's job
// ("Semplice/Veloce"). The window owns one, sets what it shows before each
// print and calls ButtonStampaClick; nothing it raises leaves it.
class StampaQuery
{
public:
    // The face name the answer's font dialog is designed with: while the
    // window's font dialog still has it, the print keeps its own font.
    static inline const QString kFontRispostaProgettato = QStringLiteral("Courier New");

    explicit StampaQuery(MotoreCrpe &Motore);

    // What the window shows: the answer, or, in the one-record view, the
    // one-record table and the width of its widest value.
    TDataSet *Risposta = nullptr;
    TDataSet *TabellaUnRecord = nullptr;
    bool VistaUnRecord = false;
    int LarghezzaValore = 0;
    // The order and totals codes of the answer's columns.
    const CodiciColonne *Codici = nullptr;
    QString BinDir;   // with a final separator
    QString DirLavoro;
    QString Ditta;
    QString NomeTabella;
    // The window's font, and the font of its answer's font dialog.
    QFont FontFinestra;
    QFont FontDialogoRisposta = QFont(kFontRispostaProgettato, 9, QFont::Bold);
    // The parent window of the preview (0: a window of its own).
    std::intptr_t FinestraPadre = 0;
    QWidget *Proprietario = nullptr;

    // Set at each print.
    QString Titolo;
    QString Note;
    bool NumeraPagine = true;
    QString Oggi;

    // Kept between prints.
    int UltimoTipoStampa = 0;
    bool MemoEstesi = false;
    bool NumerazionePagine = true;
    QFont FontStampa;
    // The temporary advanced project is current for the options: cleared by
    // every change the window and the dialog make.
    bool ProgettoAttuale = false;

    // Runs the dialog and the print, steps in order. Every failure is shown.
    void ButtonStampaClick();

    // What the dialog does before it is shown (tests drive it from here).
    std::function<void(TTitStForm &)> DialogoPronto;

private:
    void stampa();
    void stampaTesto(TDataSet &Dati, const TTitStForm &Dialogo);
    void collegaDialogo(TTitStForm &Dialogo);

    MotoreCrpe &m_motore;
};

// The message of a print kind that comes later.
QString StampaNonDisponibile(int TipoStampa);

} // namespace korvaf
