#pragma once

#include <QString>

namespace korvaf {

class BufferHost;

// The copy behind the host's CopiaE and CopiaE2: builds the call for the
// user on the archive of the user parameter NomeParametroArchivio
// (registered as the call value "Archivio"), completes the Copia request
// in Buffer onto the clipboard (TCopiaForm::Copia) and frees the call. The
// length of the text left in Buffer ("Copiato", 7 when the buffer holds
// it); 0 when nothing was copied, among others when the archive does not
// open (told by the context).
int CopiaRecord(int UserNum, BufferHost &Buffer, const QString &NomeParametroArchivio);

// Puts CopiaRecord in the library's routines (done when the library
// loads).
void RegistraCopiaRecord();

} // namespace korvaf
