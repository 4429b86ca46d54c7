// libFuzzer target over the copy's two readers: the input, as UTF-8, is
// read by the scan (LeggiCopiaRapida) and by the full streaming reader
// (LeggiCopiaCompleta). Whatever the scan takes, the full reader must read
// alike, rows and document; a text the full reader refuses, the scan must
// not take. Either difference aborts.

#include "copypaste/documents/LetturaCopia.h"
#include "copypaste/documents/XmlDocumento.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace korvaf;

namespace {

// The rows, each field as "name=value" with base64 marked, then the document.
QStringList lettura(const CopiaDaIncollare &Copia)
{
    QStringList righe;
    for (const RigheCopiate &t : Copia.Righe) {
        righe << QStringLiteral("[tabella]");
        for (qsizetype i = 0; i < t.Count(); ++i) {
            QStringList campi;
            for (const RigheCopiate::Campo &c : t.Riga(i))
                campi << t.Nome(c) + QLatin1Char('=') + t.Valore(c).toString()
                             + (c.base64 ? QStringLiteral("[b64]") : QString());
            righe << campi.join(QLatin1Char('|'));
        }
    }
    righe << Copia.Copia.XML();
    return righe;
}

[[noreturn]] void diversi(const char *Come, const QString &Testo)
{
    std::fprintf(stderr, "%s\n%s\n", Come, Testo.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Dati, std::size_t Quanti)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char *>(Dati), qsizetype(Quanti));
    std::optional<QStringList> completa;
    try {
        completa = lettura(LeggiCopiaCompleta(testo));
    } catch (const EXmlNonValido &) {
    }
    const std::optional<CopiaDaIncollare> rapida = LeggiCopiaRapida(testo);
    if (rapida && !completa)
        diversi("la scansione prende un testo che la lettura completa rifiuta:", testo);
    if (rapida && lettura(*rapida) != *completa)
        diversi("la scansione legge altro dalla lettura completa:", testo);
    return 0;
}
