#pragma once

#include <QString>

namespace korvaf {

// The folders and the ini file the query window starts with.
struct CartelleQuery
{
    QString BinDir;
    QString DirLavoro;
    QString PercorsoIni;
};

// The ini path the grid passes to the query window by default.
inline const QString kPercorsoIniPredefinito = QStringLiteral("c:\\windows\\kavrium.ini");

// What the launcher works with: the located program ini when the caller
// gave none or the Windows default exactly (PercorsoFileIni of the host's
// program); a folder left empty is read from the ini, section SezioneIni
// ("Directory bin", "Directory di lavoro"), else the Windows folder
// (windowsDir()). A folder given is kept as it is.
CartelleQuery CartelleDiAvvio(const QString &BinDir, const QString &DirLavoro, const QString &SezioneIni,
                              const QString &PercorsoIni);

// The work paths below the work folder, folder and name joined by one
// separator.
struct PercorsiLavoro
{
    QString RispTmp;  // QUERY/RISPTMP
    QString AspRTmp;  // QUERY/RISPTMP/ASPRTMP
    QString RecTmp;   // QUERY/RISPTMP/RECTMP
    QString RigheT;   // STAMPE/TEXT/RIGHET
    QString TestAtt;  // STAMPE/TEXT/TESTATT

    static PercorsiLavoro Da(const QString &DirLavoro);
};

// Short names kept beside the paths.
inline const QString kNomeIntTmp = QStringLiteral("INTTMP");
inline const QString kNomeRispTmp = QStringLiteral("RISPTMP");
inline const QString kNomeAspRTmp = QStringLiteral("ASPRTMP");
inline const QString kNomeRecTmp = QStringLiteral("RECTMP");
inline const QString kNomeRigheT = QStringLiteral("RIGHET");
inline const QString kNomeTestAtt = QStringLiteral("TESTATT");

} // namespace korvaf
