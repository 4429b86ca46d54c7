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
    const int n = Testo.trimmed().toInt(&ok);
    return ok ? n : 50;
}

} // namespace korvaf
