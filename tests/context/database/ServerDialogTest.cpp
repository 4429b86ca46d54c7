// The server dialog: asked when dati.ini names no server, its answer kept
// in dati.ini.
#include "OpeningFixture.h"

#include "context/database/ApriCreaDatabase.h"
#include "context/database/ChiediServerDatiIni.h"
#include "context/utilities/VuqIn2Form.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The same text serves as the message shown before the dialog and as the dialog's title.
const QString notFound = "Non trovato dati.ini";
const QString failed = "Apertura / creazione del database non riuscita!";

// A modal handler that checks the dialog as it shows, types the two values
// and presses OK (or Cancel when confirm is false).
std::function<int(QWidget &)> answer(const QString &computer, const QString &letter,
                                     bool confirm = true)
{
    // Captures by copy, because the handler sits in a queue and runs after the arguments of
    // answer() are gone.
    return [=](QWidget &window) {
        auto *form = qobject_cast<TVuqIn2Form *>(&window);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        EXPECT_EQ(form->windowTitle(), "Non trovato dati.ini");
        EXPECT_EQ(form->Label1->text(),
                  "Inserire il nome del computer e la lettera della sua\n"
                  "unità disco dove risulta ospitato (o sarà ospitato) il database");
        EXPECT_EQ(form->font().family(), "Arial");
        EXPECT_EQ(form->font().pointSize(), 8);
        EXPECT_FALSE(form->font().bold());
        EXPECT_FALSE(form->font().italic());
        // Measured against a freshly built form, so the check is that the caller moved the label
        // up by 10, whatever its design position is.
        EXPECT_EQ(form->Label1->y(), TVuqIn2Form().Label1->y() - 10);
        EXPECT_EQ(form->Edit1->text(), "");
        form->Edit1->setText(computer);
        form->Edit2->setText(letter);
        (confirm ? form->OKBtn : form->CancelBtn)->click();
        // The click has already set the dialog's result, which is handed back as the outcome of
        // the modal run.
        return form->result();
    };
}

class ServerDialogTest : public OpeningTest
{
protected:
    // Texts such as C:\Dati\dati.ini are plain relative file names where the backslash is no
    // separator, so they are resolved against the current folder.
    CurrentFolder here{dir.path()};

    // A folder whose database cannot open through its own path: a file
    // that is no database.
    QString datiIni(const QString &folderText, const QString &key)
    {
        return TIniFile(folderText + "dati.ini").ReadString("CONFIG", key, "<assente>");
    }
};

TEST_F(ServerDialogTest, CancellingTheDialogEndsTheOpening)
{
    // Both fields are filled in before Cancel is pressed, so this shows that typed values count
    // for nothing without OK: no second attempt is made and no file is written.
    scripted.modalHandlers.enqueue(answer("SRV", "E", false));
    EXPECT_FALSE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    // Three steps in a fixed order: the message that dati.ini was not found, the dialog with the
    // same text, then the final failure.
    ASSERT_EQ(scripted.records.size(), 3);
    EXPECT_EQ(scripted.records[0].kind, "message");
    EXPECT_EQ(scripted.records[0].text, notFound);
    EXPECT_EQ(scripted.records[1].kind, "modal");
    EXPECT_EQ(scripted.records[1].text, notFound);
    EXPECT_EQ(scripted.records[2].kind, "message");
    EXPECT_EQ(scripted.records[2].text, failed);
    EXPECT_EQ(connector.attempts, QStringList({"open C:\\Dati\\archivio.fdb"}));
    EXPECT_FALSE(QFileInfo::exists("C:\\Dati\\dati.ini")) << "nothing written on a cancel";
    // An empty queue proves that the handler was used, hence that the dialog really ran.
    EXPECT_TRUE(scripted.modalHandlers.isEmpty());
}

TEST_F(ServerDialogTest, ClosingTheDialogWithoutAButtonIsNoConfirmation)
{
    // No handler: the run ends without OK.
    EXPECT_FALSE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(scripted.messages(), QStringList({notFound, failed}));
    EXPECT_FALSE(QFileInfo::exists("C:\\Dati\\dati.ini"));
}

TEST_F(ServerDialogTest, TheConfirmedServerIsTriedAndKeptInDatiIni)
{
    // The typed letter replaces the drive of the path: C:\Dati\archivio.fdb with SRV2 and F
    // becomes SRV2:F:\Dati\archivio.fdb.
    const QString name = "SRV2:F:\\Dati\\archivio.fdb";
    // The failure is scripted for this exact name, so the attempt on SRV2 ends with a known error
    // and needs no such server.
    connector.openFailures.emplace(name, serverDown("SRV2"));
    // The blanks around the name must be trimmed before it is used and saved: both the attempted
    // name and dati.ini show SRV2 without them.
    scripted.modalHandlers.enqueue(answer(" SRV2 ", "F"));
    EXPECT_FALSE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open C:\\Dati\\archivio.fdb", "open " + name}));
    EXPECT_EQ(datiIni("C:\\Dati\\", "Nome Server"), "SRV2");
    EXPECT_EQ(datiIni("C:\\Dati\\", "Lettera Disco Server"), "F");

    // The next opening knows the server: no dialog.
    connector.attempts.clear();
    scripted.records.clear();
    EXPECT_FALSE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    // The folder's own path is still tried first, even though dati.ini now names a server.
    EXPECT_EQ(connector.attempts, QStringList({"open C:\\Dati\\archivio.fdb", "open " + name}));
    for (const auto &record : scripted.records)
        EXPECT_NE(record.kind, "modal");
}

TEST_F(ServerDialogTest, AServerWithoutALetterKeepsThePathAsItIs)
{
    scripted.modalHandlers.enqueue(answer("SRV", ""));
    // Without a letter the server is just put in front, so the C: of the original path stays.
    const QString name = "SRV:C:\\Dati\\archivio.fdb";
    connector.openFailures.emplace(name, serverDown("SRV"));
    EXPECT_FALSE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    EXPECT_EQ(connector.attempts.last(), "open " + name);
    EXPECT_EQ(datiIni("C:\\Dati\\", "Nome Server"), "SRV");
    // An empty letter leaves no value in dati.ini: the reader's default comes back.
    EXPECT_EQ(datiIni("C:\\Dati\\", "Lettera Disco Server"), "<assente>");
}

TEST_F(ServerDialogTest, AnEmptyComputerNameEndsTheOpening)
{
    // OK is pressed here, yet a letter without a computer name ends the opening just as Cancel
    // does.
    scripted.modalHandlers.enqueue(answer("", "E"));
    EXPECT_FALSE(ApriCreaDatabase(db, "C:\\Dati\\", "", "", "", nullptr));
    // The list holds the plain messages; the dialog between the two is recorded as modal and does
    // not appear in it.
    EXPECT_EQ(scripted.messages(), QStringList({notFound, failed}));
    EXPECT_EQ(connector.attempts, QStringList({"open C:\\Dati\\archivio.fdb"}));
}

TEST_F(ServerDialogTest, AnArchiveFolderOfThisSystemGetsItsServerToo)
{
    // A real folder whose file does not open, for no cause the program
    // knows (a spoiled file is told and asks for no server): the server
    // typed is tried with the folder's own path (nothing listens on port 1).
    const QString local = folder();
    connector.openFailures.emplace(local + "archivio.fdb",
                                   EIBError("unavailable database", {isc_unavailable}, -904, 0, {}));
    scripted.modalHandlers.enqueue(answer("127.0.0.1/1", ""));
    EXPECT_FALSE(ApriCreaDatabase(db, local, "", "", "", nullptr));
    EXPECT_EQ(connector.attempts, QStringList({"open " + local + "archivio.fdb",
                                               "open 127.0.0.1/1:" + local + "archivio.fdb"}));
    EXPECT_EQ(datiIni(local, "Nome Server"), "127.0.0.1/1");
    // The server's failure is told, with the client's reason.
    ASSERT_FALSE(scripted.messages("error").isEmpty());
    // Only the start is compared, because the text after the line break is the client's own
    // wording.
    EXPECT_TRUE(scripted.messages("error").last().startsWith(
        "Errore: impossibile aprire il database 127.0.0.1/1:" + local + "archivio.fdb:\n"));
}

TEST_F(ServerDialogTest, ChiediServerDatiIniReadsAKnownServerWithoutAsking)
{
    writeDatiIni(folder(), {{"Nome Server", "SRV"}, {"Lettera Disco Server", "E"}});
    // Filled with other values first, to show that all three outputs are overwritten.
    QString server = "x", lettera = "y", risultato = "z";
    ChiediServerDatiIni(server, lettera, folder(), nullptr, risultato);
    EXPECT_EQ(server, "SRV");
    EXPECT_EQ(lettera, "E");
    // The result carries the server name, which is how a caller tells a known server from none.
    EXPECT_EQ(risultato, "SRV");
    EXPECT_TRUE(scripted.records.isEmpty());
}

TEST_F(ServerDialogTest, ChiediServerDatiIniAsksAndWritesTheCreatedFile)
{
    scripted.modalHandlers.enqueue(answer("SRV", "E"));
    QString server, lettera, risultato;
    ChiediServerDatiIni(server, lettera, folder(), nullptr, risultato);
    EXPECT_EQ(risultato, "SRV");
    EXPECT_EQ(lettera, "E");
    // Read as raw text rather than through TIniFile, so that the section and key names on disk are
    // checked independently of the class that reads them elsewhere.
    QFile file(folder() + "dati.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(text.contains("[CONFIG]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Nome Server=SRV")) << text.toStdString();
    EXPECT_TRUE(text.contains("Lettera Disco Server=E")) << text.toStdString();
}

TEST_F(ServerDialogTest, AnAnswerThatCannotBeSavedStillServesThisOpening)
{
    // dati.ini cannot be written in a folder that does not exist.
    const QString missing = folder() + "manca/";
    scripted.modalHandlers.enqueue(answer("SRV", ""));
    QString server, lettera, risultato;
    ChiediServerDatiIni(server, lettera, missing, nullptr, risultato);
    // The failed save is reported once as an error, but the typed server is still returned, so the
    // opening under way can go on with it.
    EXPECT_EQ(risultato, "SRV");
    ASSERT_EQ(scripted.messages("error").size(), 1);
    EXPECT_TRUE(scripted.messages("error")[0].startsWith(
        "Errore: impossibile salvare il server nel file dati.ini:"));
}

} // namespace
