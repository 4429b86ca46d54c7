// The chained queries of the history mode.

#include "query/window/TIBLQueryForm.h"

#include "platform/ui/UiService.h"

namespace korvaf {

namespace {

void nonDisponibile(const QString &Operazione)
{
    ui::messageDlg(Operazione + QStringLiteral(": operazione non ancora disponibile."),
                   ui::MessageKind::Information, ui::Buttons::Ok);
}

} // namespace

void TIBLQueryForm::PassaAQueryPrecedente()
{
    nonDisponibile(QStringLiteral("Passa a query precedente"));
}

void TIBLQueryForm::PassaAQuerySuccessiva()
{
    nonDisponibile(QStringLiteral("Passa a query successiva"));
}

void TIBLQueryForm::EliminaUltimaQuerySuccessiva()
{
    nonDisponibile(QStringLiteral("Elimina query successiva"));
}

} // namespace korvaf
