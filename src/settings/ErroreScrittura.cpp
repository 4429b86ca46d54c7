/*
 * Words a failed settings read or write for the user: ColpaDelProgramma chooses the heading,
 * CausaRifiuto gives the cause, and ConCausaRifiuto joins the two.
 */
#include "settings/ErroreScrittura.h"

#include "platform/firebird/CausaFileArchivio.h"
#include "platform/firebird/EIBError.h"
#include "settings/CausaErroreArchivio.h"

namespace korvaf {

namespace {

const QString kInterno = QStringLiteral("Errore interno");

} // namespace

QString CausaRifiuto(const std::exception &Errore)
{
    if (const auto *ib = dynamic_cast<const EIBError *>(&Errore)) {
        QString causa = CausaFileArchivio(*ib);
        // A missing table is considered only when the archive's file explains nothing.
        if (causa.isEmpty())
            causa = CausaTabellaAssente(*ib);
        if (!causa.isEmpty()) {
            RegistraErroreMotore(QStringLiteral("impostazioni"), Errore);
            return causa;
        }
    }
    return CausaErroreArchivio(Errore);
}

bool ColpaDelProgramma(const std::exception &Errore)
{
    const auto *ib = dynamic_cast<const EIBError *>(&Errore);
    if (!ib)
        return true;
    if (GuastoDelFileArchivio(*ib))
        return false;
    // The verdict rests on how the general wording begins, so rewording either prefix in
    // CausaErroreArchivio would silently turn program faults into ordinary ones.
    const QString causa = CausaErroreArchivio(Errore);
    return causa.startsWith(QLatin1String("errore del database: "))
           || causa.startsWith(QLatin1String("errore imprevisto: "));
}

QString ConCausaRifiuto(const QString &Testo, const std::exception &Errore)
{
    QString testo = Testo;
    // "Errore interno: x" becomes "Errore: x"; a text that starts otherwise stays whole.
    if (!ColpaDelProgramma(Errore) && testo.startsWith(kInterno))
        testo = QStringLiteral("Errore") + testo.mid(kInterno.size());
    return testo + QLatin1Char('\r') + CausaRifiuto(Errore);
}

} // namespace korvaf
