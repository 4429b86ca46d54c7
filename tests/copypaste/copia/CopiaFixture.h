#pragma once

// The host's installation (HostCallTest) where user 1's archive receives a
// test's tables, and a copy run through the host's function CopiaE.

#include "KorvaF.h"
#include "context/exports/ApritoriFinestre.h"
#include "copypaste/copia/CopiaRecord.h"
#include "copypaste/documents/CopiaXML.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Clipboard.h"
#include "support/HostCallFixture.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace korvaf::test {

class CopiaTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        // The copy is the library's own, not the stand-in.
        RegistraCopiaRecord();
        ui::setClipboardText(QStringLiteral("appunti precedenti"));
    }

    void TearDown() override
    {
        // Whatever happened, the library's separator is "," again.
        EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
        HostCallTest::TearDown();
    }

    void tabelle(const QStringList &istruzioni) { runOn(archive(), istruzioni); }

    // Runs CopiaE on the request; the buffer after the call is kept.
    int copia(const QString &richiesta)
    {
        const QByteArray testo = richiesta.toUtf8();
        buffer.assign(testo.begin(), testo.end());
        buffer.push_back('\0');
        return CopiaE(1, buffer.data());
    }

    QString testoBuffer() const { return QString::fromUtf8(buffer.data()); }

    // The Copia the clipboard holds.
    static TXMLCopiaType appunti() { return LeggiCopia(ui::clipboardText()); }

    std::vector<char> buffer;
};

// A request on a table and its key values ("NOME=valore").
inline QString richiesta(const QString &tabella, const QStringList &chiavi,
                         const QString &resto = {})
{
    QString testo = QStringLiteral("<Copia><TabellaMaster>") + tabella
                    + QStringLiteral("</TabellaMaster><ChiavePrimaria>");
    for (const QString &chiave : chiavi) {
        const int uguale = int(chiave.indexOf(QLatin1Char('=')));
        testo += QStringLiteral("<CampoChiave><Nome>%1</Nome><Valore>%2</Valore></CampoChiave>")
                     .arg(chiave.left(uguale), chiave.mid(uguale + 1));
    }
    return testo + QStringLiteral("</ChiavePrimaria>") + resto + QStringLiteral("</Copia>");
}

// A detail table of a request: its name, links ("MASTER>DETTAGLI") and
// fixed values ("NOME=valore").
inline QString dettagli(const QString &nome, const QStringList &collegamenti,
                        const QStringList &fissi = {})
{
    QString testo = QStringLiteral("<TabellaDettagli><Nome>") + nome
                    + QStringLiteral("</Nome><CampiCollegamento>");
    for (const QString &c : collegamenti) {
        const int freccia = int(c.indexOf(QLatin1Char('>')));
        testo += QStringLiteral("<CampoCollegamento><TabMaster>%1</TabMaster><TabDettagli>%2"
                                "</TabDettagli></CampoCollegamento>")
                     .arg(c.left(freccia), c.mid(freccia + 1));
    }
    testo += QStringLiteral("</CampiCollegamento><CampiFissi>");
    for (const QString &f : fissi) {
        const int uguale = int(f.indexOf(QLatin1Char('=')));
        testo += QStringLiteral("<CampoFisso><Nome>%1</Nome><Valore>%2</Valore></CampoFisso>")
                     .arg(f.left(uguale), f.mid(uguale + 1));
    }
    return testo + QStringLiteral("</CampiFissi></TabellaDettagli>");
}

// The rows of a copied detail table as "NOME=valore;..." texts.
inline QStringList righe(TXMLTabellaDettagliType tabella)
{
    QStringList risultato;
    for (TXMLCampiDettagliType riga : tabella.CampiDettagli()) {
        QStringList campi{QStringLiteral("#%1").arg(riga.Riga())};
        for (TXMLCampoDettagliType campo : riga.CampoDettagli())
            campi << campo.Nome() + QLatin1Char('=') + campo.Valore();
        risultato << campi.join(QLatin1Char(';'));
    }
    return risultato;
}

} // namespace korvaf::test
