#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvafhost {

// The command line of the host stand-in:
//   korvaf-host [--program-dir DIR] [--auto-close MS] EXPORT ARG...
//   korvaf-host [--program-dir DIR] [--auto-close MS] demo [DIR]
struct ArgomentiHost
{
    QString cartellaProgramma; // empty: the folder of the executable
    int chiusuraAutomaticaMs = -1; // negative: windows stay open
    QString comando;               // an export's name, or "demo"
    QStringList argomenti;
};

// The arguments, or nothing with the reason in errore.
std::optional<ArgomentiHost> leggiArgomenti(const QStringList &riga, QString &errore);

QString usoHost();

// The demo's folder: the one given after "demo", else the program folder
// given, else "korvaf-demo" in the home folder.
QString cartellaDemo(const ArgomentiHost &Argomenti);

} // namespace korvafhost
