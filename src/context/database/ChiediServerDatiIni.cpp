/*
 * Supplies the server name and drive letter for a second attempt after the folder itself failed to
 * open. dati.ini is read first, and the user is asked only when it names no server; the answer
 * goes back through the parameters even if it cannot be saved. A server still empty at the end
 * makes openThroughFolder give up.
 */
#include "context/database/ChiediServerDatiIni.h"

#include "context/database/DatiIni.h"
#include "context/utilities/VuqIn2Form.h"
#include "platform/ini/TIniFile.h"
#include "platform/ui/UiService.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>

namespace korvaf {

namespace {

// Asks the server in the two-field dialog; false when not confirmed.
bool askServer(QWidget *owner, QString &server, QString &letter)
{
    TVuqIn2Form dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Non trovato dati.ini"));
    dialog.Label1->setText(
        QStringLiteral("Inserire il nome del computer e la lettera della sua\n"
                       "unità disco dove risulta ospitato (o sarà ospitato) il database"));
    dialog.setFont(QFont(QStringLiteral("Arial"), 8));
    dialog.Label1->move(dialog.Label1->x(), dialog.Label1->y() - 10);
    dialog.Edit1->clear();
    dialog.ShowModal();
    // Any result but 1 leaves server and letter as the caller passed them, so after a cancel the
    // server stays empty while the letter keeps what dati.ini held.
    if (dialog.Esito() != 1)
        return false;
    // Blanks typed around a name would end up inside the database name.
    server = dialog.Edit1->text().trimmed();
    letter = dialog.Edit2->text().trimmed();
    return true;
}

} // namespace

void ChiediServerDatiIni(QString &Server, QString &Lettera, const QString &Cartella,
                         QWidget *Proprietario, QString &Risultato)
{
    TIniFile ini(Cartella + datiini::NomeFile);
    Server = ini.ReadString(datiini::Sezione, datiini::NomeServer, QString());
    Lettera = ini.ReadString(datiini::Sezione, datiini::LetteraDiscoServer, QString());

    if (Server.isEmpty()) {
        ui::showMessage(QStringLiteral("Non trovato dati.ini"));
        if (askServer(Proprietario, Server, Lettera)) {
            // The server is written before the letter, so a failure of the first write skips the
            // second; both values are already in Server and Lettera and are not undone.
            try {
                ini.WriteString(datiini::Sezione, datiini::NomeServer, Server);
                if (!Lettera.isEmpty())
                    ini.WriteString(datiini::Sezione, datiini::LetteraDiscoServer, Lettera);
            } catch (const EIniFileException &e) {
                // The answer still serves this opening; the next one asks again.
                ui::messageDlg(QStringLiteral("Errore: impossibile salvare il server nel file "
                                              "dati.ini:\n%1")
                                   .arg(e.message()),
                               ui::MessageKind::Error, ui::Buttons::Ok);
            }
        }
    }
    Risultato = Server;
}

} // namespace korvaf
