/*
 * Turns the host's command line into an ArgomentiHost and supplies the folders and usage texts
 * that go with it. leggiArgomenti reads the leading options first, takes the next word as the
 * command and the rest as its arguments, then checks which of them may stand together. On a
 * refusal it returns nothing and leaves the reason in errore. The functions share no state, and
 * the folder functions just compute a path without creating anything.
 */
#include "ArgomentiHost.h"

#include <QDir>

namespace korvafhost {

namespace {

// The options that take the next word as their value. An option added here also needs its own
// branch in leggiArgomenti, since the last else there stores the value as the script's file.
bool conValore(const QString &opzione)
{
    return opzione == QLatin1String("--program-dir") || opzione == QLatin1String("--auto-close")
           || opzione == QLatin1String("--script");
}

} // namespace

std::optional<ArgomentiHost> leggiArgomenti(const QStringList &riga, QString &errore)
{
    ArgomentiHost a;
    int i = 1;
    // Starts at 1 because the first word is the program's own name. Options end at the first word
    // without a dash, so a negative number among the function's arguments, such as -5, is passed
    // on and not read as an option. A lone "-" ends them too.
    for (; i < riga.size() && riga.at(i).startsWith(QLatin1String("-"))
           && riga.at(i) != QLatin1String("-");
         ++i) {
        const QString opzione = riga.at(i);
        if (opzione == QLatin1String("--help") || opzione == QLatin1String("-h")) {
            // Returns before the checks below, so comando may be empty here: the caller has to
            // look at aiuto first. A wrong option standing before --help is still refused.
            a.aiuto = true;
            return a;
        }
        if (opzione == QLatin1String("--first-paint")) {
            a.primaPittura = true;
            continue;
        }
        if (!conValore(opzione)) {
            errore = QStringLiteral("opzione sconosciuta: %1").arg(opzione);
            return std::nullopt;
        }
        if (i + 1 >= riga.size()) {
            errore = QStringLiteral("manca il valore di %1").arg(opzione);
            return std::nullopt;
        }
        // The extra step of i keeps the loop from reading the value as an option. The value may
        // itself begin with a dash, which is what lets "--script -" name the standard input. When
        // an option is repeated, the last value stays.
        const QString valore = riga.at(++i);
        if (opzione == QLatin1String("--program-dir")) {
            a.cartellaProgramma = valore;
        } else if (opzione == QLatin1String("--auto-close")) {
            bool ok = false;
            a.chiusuraAutomaticaMs = valore.toInt(&ok);
            // toInt gives 0 for text that is not a number or does not fit, so without ok a typing
            // error would pass as "close after 0 ms". Negative values are refused because a
            // negative field means that the windows stay open.
            if (!ok || a.chiusuraAutomaticaMs < 0) {
                errore = QStringLiteral("--auto-close vuole un numero di millisecondi");
                return std::nullopt;
            }
        } else {
            a.copione = valore;
        }
    }
    // With "--first-paint ShowKorvaFormX 1 2" the loop stops at i = 2: that word becomes the
    // command, and "1" and "2" its arguments.
    if (i < riga.size()) {
        a.comando = riga.at(i);
        a.argomenti = riga.mid(i + 1);
    }
    if (a.copione.isEmpty()) {
        if (a.comando.isEmpty()) {
            errore = QStringLiteral("manca la funzione da chiamare");
            return std::nullopt;
        }
        // The command's name and arguments are not checked against the library's functions here;
        // controllaArgomenti does that.
        return a;
    }
    // A script makes its own calls; it may run on the demo installation.
    if (a.chiusuraAutomaticaMs >= 0) {
        errore = QStringLiteral("--auto-close e --script non vanno insieme: il copione "
                                "risponde ai messaggi e chiude le finestre");
        return std::nullopt;
    }
    // An empty command is accepted: the script then runs without the demo installation.
    if (!a.comando.isEmpty() && !a.demo()) {
        errore = QStringLiteral("con --script si può dare solo \"demo [CARTELLA]\", non %1")
                     .arg(a.comando);
        return std::nullopt;
    }
    if (a.demo() && a.argomenti.size() > 1) {
        errore = QStringLiteral("demo vuole al più una cartella");
        return std::nullopt;
    }
    return a;
}

QString cartellaProgrammaPredefinita()
{
    // The path is built from the home folder directly, so XDG_DATA_HOME has no influence on it.
    return QDir::homePath() + QStringLiteral("/.local/share/KorvaF/host");
}

QString cartellaDemo(const ArgomentiHost &Argomenti)
{
    // "--program-dir /a demo /b" gives /b, and without the /b it gives /a. With neither, the demo
    // gets a folder of its own, not cartellaProgrammaPredefinita(), which keeps its data apart
    // from the default installation.
    if (!Argomenti.argomenti.isEmpty())
        return Argomenti.argomenti.first();
    if (!Argomenti.cartellaProgramma.isEmpty())
        return Argomenti.cartellaProgramma;
    return QDir::home().filePath(QStringLiteral("korvaf-demo"));
}

QString usoBreve()
{
    return QStringLiteral(
        "uso: korvaf-host [--program-dir CARTELLA] [--auto-close MS] [--first-paint] FUNZIONE\n"
        "                 ARGOMENTI...\n"
        "     korvaf-host [--program-dir CARTELLA] --script COPIONE [demo [CARTELLA]]\n"
        "     korvaf-host [--program-dir CARTELLA] [--auto-close MS] demo [CARTELLA]\n"
        "     korvaf-host --help\n");
}

QString usoHost()
{
    // Kept by hand: the count of fifteen functions must follow the table in firme(), and the
    // default folder must follow cartellaProgrammaPredefinita().
    return usoBreve() + QStringLiteral(
        "\n"
        "  FUNZIONE        una delle quindici funzioni della libreria; numeri in decimale,\n"
        "                  testi come sono (passati in Windows-1252)\n"
        "  --program-dir   la cartella del programma (database utenti e archivi);\n"
        "                  senza: ~/.local/share/KorvaF/host\n"
        "  --auto-close MS chiude ogni finestra MS millisecondi dopo che appare e risponde\n"
        "                  a ogni messaggio con il pulsante predefinito\n"
        "  --first-paint   appena la prima finestra è dipinta scrive sullo standard error\n"
        "                  \"[prima-pittura] CPU MS ms\": il tempo di processore usato fin lì\n"
        "  --script FILE   esegue i passi del copione (\"-\": lo standard input)\n"
        "  demo [CARTELLA] prepara (una volta) l'installazione dimostrativa e, senza\n"
        "                  copione, vi apre la finestra dei clienti\n"
        "\n"
        "Passi del copione (uno per riga; righe vuote e che iniziano con # saltate;\n"
        "testi con spazi tra virgolette, \\\" e \\\\ dentro):\n"
        "  call FUNZIONE ARGOMENTI...   chiama una funzione e ne stampa il risultato\n"
        "  wait-window DIDASCALIA [SEC] attende una finestra la cui didascalia inizia\n"
        "                               così (limite predefinito 20 secondi)\n"
        "  set CONTROLLO TESTO          scrive il testo nel controllo (nome oggetto)\n"
        "  click CONTROLLO|DIDASCALIA   preme un pulsante (o una linguetta)\n"
        "  keys TASTO...                tasti al controllo attivo: F5 Return Escape Ctrl+End\n"
        "  type TESTO                   digita il testo nel controllo attivo\n"
        "  row NUMERO | row COLONNA VALORE   sposta la riga corrente della griglia\n"
        "  answer PULSANTE              risponde al prossimo messaggio: Ok Sì No Annulla\n"
        "  expect-message TESTO         l'ultimo messaggio mostrato contiene il testo\n"
        "  screenshot FILE.png          immagine della finestra attiva\n"
        "  close                        chiude la finestra attiva\n"
        "  pause SEC                    attende\n"
        "  menu VOCE                    sceglie la voce di un menu a comparsa (della griglia)\n"
        "  dblclick CONTROLLO [VOCE]    doppio clic (sulla voce di un elenco, o sulla riga\n"
        "                               corrente di una griglia)\n"
        "  wait-close DIDASCALIA [SEC]  attende che la finestra si chiuda (senza limite se\n"
        "                               non è dato)\n"
        "\n"
        "Uscita: 0 riuscito, 1 errore del programma, 2 riga di comando o copione errati,\n"
        "3 un passo non riuscito (con il numero della riga), 130/143 interrotto.\n");
}

} // namespace korvafhost
