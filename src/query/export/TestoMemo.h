#pragma once

#include <QString>

namespace korvaf {

// The plain text of an RTF document, as a rich edit control shows it:
// paragraphs end with CR LF, tabs stay, hidden groups (fonts, colours,
// styles, pictures, document information) and control words are left
// out, "\'hh" is a Windows-1252 character and "\uN" a Unicode one. A
// text that is not RTF comes back as it is. Every acute accent is first
// turned back into the apostrophe it stood for in the archive.
QString EsportaRTFInChiaro(const QString &Testo);

// Every line break of the text (CR LF, then LF, then CR) replaced by Tag.
QString SostituisciACapoConTag(const QString &Testo, const QString &Tag);

} // namespace korvaf
