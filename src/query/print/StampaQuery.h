#pragma once

#include "query/print/DecimaleEsatto.h"
#include "query/print/ProgettoLST.h"

#include <QFont>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace korvaf {

class CodiciColonne;
class LibreriaCM32L6;
class MotoreCrpe;
class TDataSet;
class TGenTabStForm;
class TReportJob;
class TTitStForm;
struct FunzioniCM32L6;

// The print of a query's answer ("&Stampa" of the query window): the
// options dialog, then the list print engine over the answer ("Avanzato")
// or over the text print tables ("Semplice"), or the report engine's job
// over the same tables ("Semplice/Veloce"). The window owns one, sets what
// it shows before each print and calls ButtonStampaClick; nothing it
// raises leaves it.
class StampaQuery
{
public:
    // The face name the answer's font dialog is designed with: while the
    // window's font dialog still has it, the print keeps its own font.
    static inline const QString kFontRispostaProgettato = QStringLiteral("Courier New");
    // What a print of an answer without rows tells, for every kind.
    static inline const QString kRispostaSenzaRighe =
        QStringLiteral("Attenzione: la risposta della query non ha righe, non c'è nulla da stampare.");

    explicit StampaQuery(MotoreCrpe &Motore);
    ~StampaQuery();
    StampaQuery(const StampaQuery &) = delete;
    StampaQuery &operator=(const StampaQuery &) = delete;

    // The list print engine's functions; when not set, those of the
    // library CM32L6, loaded at the first print that needs it.
    const FunzioniCM32L6 *MotoreListe = nullptr;
    // The query window's handle, handed to the list print engine.
    std::intptr_t Finestra = 0;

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

    // The temporary project of this user and process, in the report folder.
    QString ProgettoTemporaneo() const;

    // The list print runs: the answer (or the one-record table) with the
    // project NomeFile; the text print tables with the project NomeFile.
    // Destinazione 512 ends with the preview. Failures are shown; true when
    // printed.
    bool StampaReportLstAvanzato(int Destinazione, const QString &NomeFile);
    bool StampaReportLSTStandard(int Destinazione, const QString &NomeFile, TGenTabStForm &Tabelle);
    // "Edita report": the designer on the project the dialog names.
    void ButtonEditReportClick(TTitStForm &Dialogo);

    // What the dialog does before it is shown (tests drive it from here).
    std::function<void(TTitStForm &)> DialogoPronto;

private:
    friend class DefinizioniLST;
    void stampa();
    void stampaListaAvanzata(const TTitStForm &Dialogo);
    // What the advanced project is made of: the printed dataset's columns
    // and the options confirmed; none without an open dataset.
    std::optional<DatiProgettoAvanzato> datiProgettoAvanzato();
    QString scriviProgettoAvanzato(const QString &File);
    QString scriviProgettoStandard(const QString &File);
    const FunzioniCM32L6 *motoreListe();
    void impostaJob(TReportJob &Job) const;
    void preparaTotali(TDataSet &Dati);
    void fineStampaLista(const QString &NomeFile);
    void stampaTesto(TDataSet &Dati, const TTitStForm &Dialogo);
    void collegaDialogo(TTitStForm &Dialogo);
    // The dialog's handlers: the memo and numbering boxes, the orientation,
    // a print font confirmed; each makes the temporary project stale.
    void EditMemoEstesiClick();
    void CambiamentoOpzioni();
    void ButtonFontStampaClick(TTitStForm &Dialogo);

    MotoreCrpe &m_motore;
    std::unique_ptr<LibreriaCM32L6> m_libreriaListe;
    // The dialog of the print under way (its numbering box is read).
    const TTitStForm *m_dialogo = nullptr;
    // The totals of the advanced run, one per field of the printed dataset.
    bool m_conTotali = false;
    struct Totale
    {
        DecimaleEsatto esatto;
        double virgolaMobile = 0;
    };
    QList<Totale> m_totali;
};

} // namespace korvaf
