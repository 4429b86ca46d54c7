#pragma once

#include <QString>

namespace korvaf {

// The pastes behind the host's IncollaE, IncollaE2 and IncollaOrdCSuFtE:
// the Copia on the clipboard, read once when the call starts, goes into
// the request's table of the archive of the user parameter
// NomeParametroArchivio after the user confirms the paste dialog. 1 when
// the record was pasted, else 0; with no Copia on the clipboard, or a
// request that is not an Incolla document, that is told and no dialog
// opens.
int IncollaRecord(int UserNum, const QString &Xml, const QString &NomeParametroArchivio);
int IncollaDocumentoDaOrdiniClienti(int UserNum, const QString &Xml);
// The copied document as a new customer order (ORDC, RIGHEORDC) of the
// archive of "Archivio".
int IncollaDocumentoDaFatture(int UserNum, const QString &Xml);

// Puts the pastes in the library's routines (done when the library loads).
void RegistraIncollaRecord();

} // namespace korvaf
