#pragma once

#include "copypaste/documents/CopiaXML.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace korvaf {

// The two readers of a copy for a paste: the scan of its text (fast, for
// the markup the copy writes) and the full streaming reader, which reads
// whatever the scan leaves. Both read exactly the same rows of the same
// texts.

// The text read (raising as LeggiCopia): every check and rule of
// LeggiDocumentoXml holds for the whole text, rows included.
CopiaDaIncollare LeggiCopiaDaIncollare(const QString &Testo);
// The same read by the full streaming reader alone (LeggiCopiaDaIncollare
// scans the text first, see LeggiCopiaRapida, and gives it this reading
// only when the scan leaves it).
CopiaDaIncollare LeggiCopiaCompleta(const QString &Testo);

// A copy as LeggiCopiaDaIncollare reads it, read by scanning its text
// directly: the rows are decoded straight from the text, the rest of the
// document (without its rows) goes to LeggiDocumentoXml. The scan takes the
// markup the copy writes (elements, attributes, character and predefined
// entity references, blanks between elements; comments, instructions and
// CDATA outside the rows) and checks within the rows every rule the full
// reader checks. Whatever else the text holds, and any text that is not
// well formed, gives nothing: the full reader then reads it, and tells
// the fault with its line and column.
std::optional<CopiaDaIncollare> LeggiCopiaRapida(const QString &Testo);

// Where the rows of a Copia lie: the CampiDettagli of each TabellaDettagli
// of the first TabelleDettagli of the root.
class PostoRighe
{
public:
    // At the start of each element below the root (as LetturaAParte::Prendi):
    // whether it is a row. NuovaTabella is set when the element begins a
    // TabellaDettagli whose rows are read.
    bool Riga(int Profondita, QStringView Nome, bool &NuovaTabella);

private:
    bool m_visteTabelle = false;
    bool m_inTabelle = false;
    bool m_inTabella = false;
};

} // namespace korvaf
