// The tables of the query: a table joined ("&Aggiungi tabella") and the
// fields of the query's tables present in the rows (the visible fields),
// and rows appended as the program's dialogs append them.

#include "query/window/TIBLQueryForm.h"

#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/QueryRows.h"
#include "query/window/dialogs/TIBAggForm.h"
#include "query/window/dialogs/TIBCamVisForm.h"

#include <QPushButton>

namespace korvaf {

namespace {

// The window's rows are the program's to change while a dialog works on
// them, whatever happens there.
struct InElaborazioneFinche
{
    explicit InElaborazioneFinche(bool &flag) : m_flag(flag) { m_flag = true; }
    ~InElaborazioneFinche() { m_flag = false; }
    bool &m_flag;
};

} // namespace

void TIBLQueryForm::collegaComandiTabelle()
{
    connect(ButtonAggiungiT, &QPushButton::clicked, this, [this] { ui::Protetto([&] { ButtonAggiungiTClick(); }); });
}

void TIBLQueryForm::ButtonAggiungiTClick()
{
    postaModifica();
    if (QueryBloccata) {
        ui::messageDlg(QStringLiteral("Attenzione: operazione non possibile, la Query è bloccata!"),
                       ui::MessageKind::Information, ui::Buttons::Ok);
        return;
    }
    InElaborazioneFinche elaborazione(InElaborazione);
    TIBAggForm form(this, TabIntTmp, *Tabella, PercorsoTabelle, DirLavoro, BinDir, SezioneIni);
    form.ShowModal();
}

void TIBLQueryForm::AggiungiRighe(const QList<RigaQuery> &Righe)
{
    InElaborazioneFinche elaborazione(InElaborazione);
    for (const RigaQuery &riga : Righe)
        AggiungiRigaQuery(TabIntTmp, riga);
}

void TIBLQueryForm::MostraCampiVisibili()
{
    postaModifica();
    InElaborazioneFinche elaborazione(InElaborazione);
    TIBCamVisForm form(this, TabIntTmp, *Tabella, PercorsoTabelle, DirLavoro, BinDir, SezioneIni);
    form.ShowModal();
}

} // namespace korvaf
