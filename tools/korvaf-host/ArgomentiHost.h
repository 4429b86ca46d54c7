#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvafhost {

// The command line of the host stand-in:
//   korvaf-host [--program-dir DIR] [--auto-close MS] [--first-paint] FUNCTION ARG...
//   korvaf-host [--program-dir DIR] --script FILE [demo [DIR]]
//   korvaf-host [--program-dir DIR] [--auto-close MS] demo [DIR]
//   korvaf-host --help
struct ArgomentiHost
{
    QString cartellaProgramma;     // empty: the per-user data folder
    int chiusuraAutomaticaMs = -1; // negative: windows stay open
    QString copione;               // the script's file ("-": standard input); empty: none
    bool aiuto = false;            // --help: the usage, nothing else
    bool primaPittura = false;     // --first-paint: tells when the first window has painted
    QString comando;               // an export's name, "demo", or empty with a script
    QStringList argomenti;

    bool demo() const { return comando == QLatin1String("demo"); }
};

// The arguments, or nothing with the reason in errore. Nothing here needs
// a display: the line is read before the application starts.
std::optional<ArgomentiHost> leggiArgomenti(const QStringList &riga, QString &errore);

// The whole usage (--help), and its first lines (after a wrong line).
QString usoHost();
QString usoBreve();

// The program folder when none is given: "KorvaF/host" in the user's data
// folder (~/.local/share), beside the folder that stands for Windows.
QString cartellaProgrammaPredefinita();

// The demo's folder: the one given after "demo", else the program folder
// given, else "korvaf-demo" in the home folder.
QString cartellaDemo(const ArgomentiHost &Argomenti);

} // namespace korvafhost
