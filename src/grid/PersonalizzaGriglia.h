#pragma once

namespace korvaf {

class TCSDGrid;
class TPCSDGridForm;

// "Personalizza Griglia": the layout is saved, edited in the layout editor
// (with the grid's font, at most 10 points) and applied again.
void EseguiPersonalizzaGriglia(TCSDGrid &griglia);

// "Aspetto Base" of the editor: after the warning, the user's layout and
// search window position are deleted, the data reopened and the grid as
// designed saved as the layout. The reset flag is lowered on every path.
void AzzeraAspettoGriglia(TCSDGrid &griglia, TPCSDGridForm &editor);

// "Acq. aspetto da" of the editor: the layout another user kept for this
// grid replaces this user's, and the data are reopened under it.
void AcquisisciAspettoGriglia(TCSDGrid &griglia, TPCSDGridForm &editor);

} // namespace korvaf
