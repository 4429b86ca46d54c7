#pragma once

#include "settings/ArchivioPercorsiProgrammi.h"
#include "settings/TEditorRighe.h"

namespace korvaf {

class TFramePercorsiProgrammiEdit1;
class TFramePercorsiProgrammiEdit2;

// The program paths window: the rows of PERCORSIPROGRAMMI in a grid and a
// two-page editor. Nothing is written before Memorizza and no row is
// locked: of two users saving one row the later save wins. The window
// cannot close while a row is being inserted or edited. Opened by the host
// modeless or modally.
class TPercorsiProgrammiForm : public TEditorRighe
{
public:
    TPercorsiProgrammiForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder);

    void Inizializzazione();
    void SettaggioInterfaccia(unsigned char Stato);
    bool Memorizzazione();

    TCSDGrid &GridPercorsiProgrammi() const { return Griglia(); }
    TIBQuery &QueryPercorsiProgrammi() const { return Query(); }
    TFramePercorsiProgrammiEdit1 &Frame1() const { return *m_frame1; }
    TFramePercorsiProgrammiEdit2 &Frame2() const { return *m_frame2; }

    void ButtonNuovoClick();
    void ButtonEditClick();
    void ButtonEliminaClick();
    void ButtonAnnullaClick() override;

private:
    DatiPercorsoProgramma RigaCorrente() const;
    // The rows read afresh, on the row of the key or, when it is gone, on
    // the same place.
    void MostraRighe(const DatiPercorsoProgramma *Chiave);

    DatiPercorsoProgramma m_chiaveCorrente;
    TFramePercorsiProgrammiEdit1 *m_frame1 = nullptr;
    TFramePercorsiProgrammiEdit2 *m_frame2 = nullptr;
};

// The openers behind ShowPercorsiProgrammiFormX (modeless, "BinDir" from
// the user parameter "Directory bin") and ShowPercorsiProgrammiArcFormX
// (modal, "BinDir" from "Directorybin", else "Directory bin"): the window
// only when the archive could be opened.
void ApriPercorsiProgrammiForm(int UserNum, int IdFinestra);
void ApriPercorsiProgrammiArcForm(int UserNum, int IdFinestra);

} // namespace korvaf
