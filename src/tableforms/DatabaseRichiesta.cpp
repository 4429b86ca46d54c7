#include "tableforms/DatabaseRichiesta.h"

#include "context/callcontext/TTabXForm.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/UiService.h"
#include "tableforms/RichiestaDEZ.h"

namespace korvaf {

bool DatabaseRichiestaAperto(TTabXForm &TabX, const RichiestaDEZ &Richiesta)
{
    if (!Richiesta.UsaListino())
        return TabX.IBDatabase1->Connected();
    if (TabX.IBDatabase2->Connected())
        return true;
    // A folder that did not open was told by the connection; no folder at
    // all connects nothing and says nothing there.
    if (TabX.GetV(QStringLiteral("Directory listino")).trimmed().isEmpty())
        ui::messageDlg(QStringLiteral("Attenzione: il parametro \"Directory listino\" dell'utente "
                                      "è vuoto: il listino non si può aprire."),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
    return false;
}

} // namespace korvaf
