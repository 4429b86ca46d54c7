/*
 * Turns the XML request of a listing into a RichiestaListino in one forward pass. The root must be
 * DEZForm; its direct children fill the fields by name, in whichever order they come, and unknown
 * ones are skipped. A wrong root and malformed XML both raise std::runtime_error.
 */
#include "RichiestaNirp.h"

#include "platform/text/Win1252.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace nirp {

RichiestaListino leggiRichiesta(const QByteArray &Richiesta)
{
    // The bytes are Windows-1252 whatever a declaration might say.
    QXmlStreamReader xml(korvaf::fromWin1252(Richiesta));
    RichiestaListino r;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("DEZForm"))
        throw std::runtime_error("richiesta senza elemento DEZForm");
    while (xml.readNextStartElement()) {
        const QString nome = xml.name().toString();
        const QString valore = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (nome == QLatin1String("SQLStampa"))
            r.sql = valore;
        else if (nome == QLatin1String("NomeReport"))
            r.progetto = valore;
        else if (nome == QLatin1String("TitoloStampa"))
            r.titolo = valore;
        else if (nome == QLatin1String("AnteprimaDiretta"))
            r.anteprima = valore.trimmed() == QLatin1String("1");
        else if (nome == QLatin1String("EditaReportDiretto"))
            r.designer = valore.trimmed() == QLatin1String("1");
    }
    // The loop ends the same way at the closing tag and on broken XML, so without this check a
    // truncated request would pass with the fields read so far.
    if (xml.hasError())
        throw std::runtime_error("richiesta non valida: " + xml.errorString().toStdString());
    return r;
}

} // namespace nirp
