// The table window's print command: the request it hands to the print
// library found in the program folder.

#include "tableforms/TCSDForm.h"

#include "support/FileBytes.h"
#include "support/HostCallFixture.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// The print element goes in as the last child of the request. What the library must receive is
// that element alone, without the request around it.
QString richiesta(const QString &stampa)
{
    return QStringLiteral("<DEZForm><NomeTabella>CLIENTI</NomeTabella>"
                          "<CodiceProgetto>3</CodiceProgetto><SituazioneDEZGrid>4</SituazioneDEZGrid>"
                          "<CodiceProgettoForm>5</CodiceProgettoForm><SituazioneForm>6</SituazioneForm>")
        + stampa + QStringLiteral("</DEZForm>");
}

// The ù appears both in the report's name and in the SQL, so a wrong encoding shows in either
// place.
const QString kStampa = QStringLiteral(
    "<Stampa><NomeReport>Clienti di Cantù</NomeReport>"
    "<SQLStampa>SELECT * FROM CLIENTI WHERE CITTA = 'Cantù'</SQLStampa></Stampa>");

class StampaTabellaTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        // The log's path travels by environment variable, which lasts for the whole process, so
        // TearDown removes it.
        qputenv("NIRP_LOG", QFile::encodeName(log()));
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                          "CITTA VARCHAR(40))",
                          "INSERT INTO CLIENTI VALUES (1, 'Cantù')"});
    }
    void TearDown() override
    {
        qunsetenv("NIRP_LOG");
        HostCallTest::TearDown();
    }

    QString log() const { return dir.file(QStringLiteral("stampe.log")); }

    void installa(const QString &libreria)
    {
        const QString destinazione = programFolder() + QStringLiteral("/libNirp.so");
        // QFile::copy refuses to overwrite, so a library left by an earlier call has to go first.
        QFile::remove(destinazione);
        ASSERT_TRUE(QFile::copy(libreria, destinazione));
    }

    // Opens the window on the request and presses "&Stampa" once.
    void stampa(const QString &xml)
    {
        // Queued before the window is opened, because ApriDEZForm runs the modal window before it
        // returns.
        scripted.modalHandlers.enqueue([](QWidget &w) {
            auto *pulsante = w.findChild<QPushButton *>(QStringLiteral("ButtonStampa"));
            // isHidden looks at the button's own state, so the check does not need the window to
            // be on screen.
            EXPECT_TRUE(pulsante && !pulsante->isHidden());
            if (pulsante)
                pulsante->click();
            return 1;
        });
        ApriDEZForm(1, 42, xml);
    }
};

TEST_F(StampaTabellaTest, TheStampaElementGoesToTheLibraryForTheUserInWindows1252)
{
    installa(QStringLiteral(NIRP_FILE));
    stampa(richiesta(kStampa));
    const QByteArray registrato = readBytes(log());
    // \xf9 is ù as the single byte of Windows-1252; in UTF-8 it would be two bytes. The escapes
    // end where they should because < and ' are not hexadecimal digits.
    const QByteArray atteso = "=== utente 1 modo 0\n"
                              "<Stampa><NomeReport>Clienti di Cant\xf9</NomeReport>"
                              "<SQLStampa>SELECT * FROM CLIENTI WHERE CITTA = 'Cant\xf9'</SQLStampa>"
                              "</Stampa>\n";
    EXPECT_TRUE(registrato.startsWith(atteso)) << registrato.toStdString();
    // The comparison above looks at the beginning of the log, so a second call would pass it
    // unseen.
    EXPECT_EQ(registrato.count("=== utente"), 1);
    EXPECT_EQ(scripted.messages(), QStringList());
}

TEST_F(StampaTabellaTest, ALibraryWithoutTheExportOrNoLibraryDoesNothing)
{
    // The empty string stands for no library at all.
    for (const char *libreria : {NIRP_PARZIALE_FILE, ""}) {
        SCOPED_TRACE(libreria);
        // The first pass leaves its library in the program folder, where the second would find it.
        QFile::remove(programFolder() + QStringLiteral("/libNirp.so"));
        if (*libreria)
            installa(QString::fromLocal8Bit(libreria));
        stampa(richiesta(kStampa));
        // With no call made, the log file is not even created.
        EXPECT_FALSE(QFile::exists(log())) << readBytes(log()).toStdString();
        EXPECT_EQ(scripted.messages(), QStringList());
    }
}

} // namespace
} // namespace korvaf::test
