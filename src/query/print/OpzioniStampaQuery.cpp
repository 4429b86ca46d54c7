/*
 * Reads and writes the print options as six keys in the ini section named by Ditta, and interprets
 * the lines-per-page text. Leggi and Scrivi must keep the same key names, or a saved option is not
 * found again. RighePerPagina turns the text into a number leniently, while ErroreRighePerPagina
 * applies the range and words the refusal.
 */
#include "query/print/OpzioniStampaQuery.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/ini/TIniFile.h"

#include <QDir>

namespace korvaf {

QString OpzioniStampaQuery::FileIni()
{
    return QDir(windowsDir()).filePath(QStringLiteral("Kavrium.ini"));
}

OpzioniStampaQuery OpzioniStampaQuery::Leggi(const QString &Ditta)
{
    const TIniFile ini(FileIni());
    // The fresh object supplies the fallback of each read, so a missing key keeps the initial
    // value from the struct, such as "50" for RigheStampaQuery.
    OpzioniStampaQuery o;
    o.RigheStampaQuery = ini.ReadString(Ditta, QStringLiteral("RigheStampaQuery"), o.RigheStampaQuery);
    o.ReportQuery = ini.ReadString(Ditta, QStringLiteral("ReportQuery"), o.ReportQuery);
    o.NoteStampaDefault = ini.ReadString(Ditta, QStringLiteral("NoteStampaDefault"), o.NoteStampaDefault);
    o.StampaMemoEstesi = ini.ReadString(Ditta, QStringLiteral("StampaMemoEstesi"), o.StampaMemoEstesi);
    o.TipoStampa = ini.ReadInteger(Ditta, QStringLiteral("TipoStampa"), o.TipoStampa);
    o.OrientamentoStampa = ini.ReadInteger(Ditta, QStringLiteral("OrientamentoStampa"), o.OrientamentoStampa);
    return o;
}

void OpzioniStampaQuery::Scrivi(const QString &Ditta) const
{
    TIniFile ini(FileIni());
    ini.WriteString(Ditta, QStringLiteral("RigheStampaQuery"), RigheStampaQuery);
    ini.WriteString(Ditta, QStringLiteral("ReportQuery"), ReportQuery);
    ini.WriteString(Ditta, QStringLiteral("NoteStampaDefault"), NoteStampaDefault);
    ini.WriteString(Ditta, QStringLiteral("StampaMemoEstesi"), StampaMemoEstesi);
    ini.WriteInteger(Ditta, QStringLiteral("TipoStampa"), TipoStampa);
    ini.WriteInteger(Ditta, QStringLiteral("OrientamentoStampa"), OrientamentoStampa);
}

int RighePerPagina(const QString &Testo)
{
    bool ok = false;
    // " 60 " gives 60 and "abc" gives 50; a number outside the dialog's range is returned as it
    // is.
    const int n = Testo.trimmed().toInt(&ok);
    return ok ? n : 50;
}

QString ErroreRighePerPagina(const QString &Testo)
{
    const QString t = Testo.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Attenzione: indicare il numero di righe per pagina, un numero intero da 1 a %1.")
            .arg(kRighePerPaginaMassime);
    bool ok = false;
    const int n = t.toInt(&ok);
    // "1" and "999" pass; "0" and "1000" miss the range, and "12.5" or a number too large for an
    // int fails the conversion.
    if (ok && n >= 1 && n <= kRighePerPaginaMassime)
        return QString();
    return QStringLiteral("Attenzione: il numero di righe per pagina \"%1\" non è valido: deve essere un numero intero "
                          "da 1 a %2.")
        .arg(t)
        .arg(kRighePerPaginaMassime);
}

} // namespace korvaf
