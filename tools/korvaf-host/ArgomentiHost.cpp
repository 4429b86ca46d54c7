#include "ArgomentiHost.h"

#include <QDir>

namespace korvafhost {

std::optional<ArgomentiHost> leggiArgomenti(const QStringList &riga, QString &errore)
{
    ArgomentiHost a;
    int i = 1;
    for (; i < riga.size() && riga.at(i).startsWith(QLatin1String("--")); ++i) {
        const QString opzione = riga.at(i);
        if (i + 1 >= riga.size()) {
            errore = QStringLiteral("manca il valore di %1").arg(opzione);
            return std::nullopt;
        }
        const QString valore = riga.at(++i);
        if (opzione == QLatin1String("--program-dir")) {
            a.cartellaProgramma = valore;
        } else if (opzione == QLatin1String("--auto-close")) {
            bool ok = false;
            a.chiusuraAutomaticaMs = valore.toInt(&ok);
            if (!ok || a.chiusuraAutomaticaMs < 0) {
                errore = QStringLiteral("--auto-close vuole un numero di millisecondi");
                return std::nullopt;
            }
        } else {
            errore = QStringLiteral("opzione sconosciuta: %1").arg(opzione);
            return std::nullopt;
        }
    }
    if (i >= riga.size()) {
        errore = QStringLiteral("manca la funzione da chiamare");
        return std::nullopt;
    }
    a.comando = riga.at(i);
    a.argomenti = riga.mid(i + 1);
    return a;
}

QString cartellaDemo(const ArgomentiHost &Argomenti)
{
    if (!Argomenti.argomenti.isEmpty())
        return Argomenti.argomenti.first();
    if (!Argomenti.cartellaProgramma.isEmpty())
        return Argomenti.cartellaProgramma;
    return QDir::home().filePath(QStringLiteral("korvaf-demo"));
}

QString usoHost()
{
    return QStringLiteral(
        "uso: korvaf-host [--program-dir CARTELLA] [--auto-close MS] FUNZIONE ARGOMENTI...\n"
        "     korvaf-host [--program-dir CARTELLA] [--auto-close MS] demo [CARTELLA]\n");
}

} // namespace korvafhost
