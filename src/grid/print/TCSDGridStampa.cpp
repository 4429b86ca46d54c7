/*
 * Prints a grid's listing through the external library Nirp.dll. A run writes the project file
 * from the saved columns and the options, packs its path, the SQL text, the title and the mode
 * into an XML request, and hands that to the library. The file has to exist while the library
 * works, and it is deleted afterwards whether the call ends normally or raises. Errors in writing
 * the file go to the caller, while a missing library or a failed call is shown in a message. One
 * clock, shared by all prints, dates the file names.
 */
#include "grid/print/TCSDGridStampa.h"

#include "context/externallib/LibreriaEsterna.h"
#include "context/utilities/FileCSV.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/text/Win1252.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"

#include "context/nirp/Nirp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace korvaf {

namespace {

// Returns a reference so that ImpostaOrologio can replace the clock in place. An empty function
// stands for the system clock.
std::function<QDateTime()> &orologio()
{
    static std::function<QDateTime()> impostato;
    return impostato;
}

QDateTime adesso()
{
    return orologio() ? orologio()() : QDateTime::currentDateTime();
}

void mostraErroreNirp(const QString &messaggio)
{
    ui::messageDlg(QStringLiteral("Errore nell'accesso alla DLL Nirp:") + QLatin1Char('\r')
                       + messaggio,
                   ui::MessageKind::Error, ui::Buttons::Ok);
}

// Hands the request to the print library; what goes wrong is shown.
void chiamaNirp(QLibrary *libreria, int utente, const QByteArray &richiesta)
{
    if (!libreria) {
        mostraErroreNirp(QStringLiteral("libreria Nirp non trovata"));
        return;
    }
    // The address is cast without any check of the function's signature, so the type in Nirp.h
    // must match what the library exports.
    const auto stampa =
        reinterpret_cast<nirp::ShowNirp11UniFormDFn>(libreria->resolve(nirp::kShowNirp11UniFormD));
    if (!stampa) {
        mostraErroreNirp(QStringLiteral("funzione %1 mancante")
                             .arg(QLatin1String(nirp::kShowNirp11UniFormD)));
        return;
    }
    try {
        // The library gets no length and reads up to the first zero byte. TestoXml replaces NUL
        // characters, so no value can end the request early. A result of 0 counts as failure.
        if (stampa(utente, 0, richiesta.constData()) == 0)
            mostraErroreNirp(QStringLiteral("la stampa non è stata eseguita"));
    } catch (const std::exception &e) {
        mostraErroreNirp(ui::TestoErrore(e));
    } catch (...) {
        mostraErroreNirp(QStringLiteral("errore sconosciuto"));
    }
}

} // namespace

// Works on UTF-16 units and returns Unicode text; the conversion to bytes comes later, in
// EseguiStampa. For example "A<Ω" becomes "A&lt;&#937;", since Ω has no Windows-1252 byte, while
// "è" has one and stays as it is.
QString TestoXml(const QString &Testo)
{
    QString xml;
    xml.reserve(Testo.size());
    for (qsizetype i = 0; i < Testo.size(); ++i) {
        const QChar c = Testo.at(i);
        char byte;
        switch (c.unicode()) {
        // These continue statements go on with the for loop, not the switch, so an escaped
        // character skips the tests below.
        case u'&': xml += QLatin1String("&amp;"); continue;
        case u'<': xml += QLatin1String("&lt;"); continue;
        case u'>': xml += QLatin1String("&gt;"); continue;
        case u'"': xml += QLatin1String("&quot;"); continue;
        default: break;
        }
        // XML 1.0 allows only tab, line feed and carriage return below 0x20, and forbids the
        // others even as numeric references.
        const bool controllo = c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        if (!controllo && win1252Byte(c, &byte)) {
            xml += c;
        } else if (c.isHighSurrogate() && i + 1 < Testo.size() && Testo.at(i + 1).isLowSurrogate()) {
            // The two halves make one code point: D83D and DE00 give U+1F600, written as
            // &#128512;.
            xml += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, Testo.at(i + 1)));
            // The low half is used up; without this step the next turn would write it again as a
            // lone surrogate.
            ++i;
        } else if (controllo || c.isSurrogate()) {
            // Not allowed in an XML document: the replacement character.
            xml += QLatin1String("&#65533;");
        } else {
            xml += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return xml;
}

// Reaches only prints created afterwards, because the constructor fixes each name once.
void TCSDGridStampa::ImpostaOrologio(std::function<QDateTime()> Orologio)
{
    orologio() = std::move(Orologio);
}

TCSDGridStampa::TCSDGridStampa(QObject *owner)
    : QObject(owner),
      NomeFileReport(QStringLiteral("StDEZGrid_")
                     + adesso().toString(QStringLiteral("yyyyMMddHHmmsszzz"))
                     + QStringLiteral(".LST"))
{
}

// The fields are still alive in the destructor's body, so the path can be built from them here.
TCSDGridStampa::~TCSDGridStampa()
{
    CancellaFileReport();
}

QString TCSDGridStampa::PercorsoFileReport() const
{
    if (PercorsoBase.isEmpty())
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + NomeFileReport;
    QString base = PercorsoBase;
    // "/opt/app" and "/opt/app/" lead to the same file.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("report/") + NomeFileReport;
}

// Does nothing when the file is absent, so it can run before a print, after it and again at
// destruction.
void TCSDGridStampa::CancellaFileReport()
{
    const QString percorso = PercorsoFileReport();
    if (QFile::exists(percorso))
        QFile::remove(percorso);
}

QList<ColonnaListino> TCSDGridStampa::ColonneLayout() const
{
    // The QPointer turns null when the database object is destroyed, so this catches a database
    // that has gone as well as one never set.
    if (!DatabaseImpostazioni)
        throw std::runtime_error("Database delle impostazioni della griglia non disponibile");
    // The read has a transaction of its own, which the Commit below ends.
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(DatabaseImpostazioni);
    transazione.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(DatabaseImpostazioni);
    sql.SetTransaction(&transazione);
    sql.SetParamCheck(false);
    // The codes are whole numbers written in decimal.
    sql.SQL() = QStringList{QStringLiteral("SELECT"),
                            QStringLiteral("  NOMECAMPO,"),
                            QStringLiteral("  NOMECOLONNA,"),
                            QStringLiteral("  LARGHEZZA"),
                            QStringLiteral("FROM"),
                            QStringLiteral("  STOASP1"),
                            QStringLiteral("WHERE"),
                            QStringLiteral("  CODICEPROGETTO=") + QString::number(CodiceProgetto),
                            QStringLiteral("  AND"),
                            QStringLiteral("  CODICESITUAZIONE=") + QString::number(Situazione),
                            QStringLiteral("  AND"),
                            QStringLiteral("  CODICEUTENTE=") + QString::number(Utente),
                            QStringLiteral("  AND"),
                            QStringLiteral("  VISIBILE=1"),
                            QStringLiteral("ORDER BY"),
                            QStringLiteral("  POSIZIONE")};
    QList<ColonnaListino> colonne;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        ColonnaListino c;
        // The field numbers follow the SELECT list: 0 name, 1 caption, 2 width. A null caption
        // becomes an empty text and a null width 0.
        c.NomeCampo = sql.Fields(0).AsString();
        c.NomeColonna = sql.Fields(1).IsNull() ? QString() : sql.Fields(1).AsString();
        c.Larghezza = sql.Fields(2).IsNull() ? 0 : sql.Fields(2).AsDouble();
        colonne << c;
    }
    // The query is closed while its transaction is still active, and only then is the transaction
    // committed.
    sql.Close();
    transazione.Commit();
    return colonne;
}

OpzioniListino TCSDGridStampa::Opzioni() const
{
    OpzioniListino o;
    o.Intestazione1 = Intestazione1;
    o.Intestazione2 = Intestazione2;
    o.AllineaIntestazione = AllineaIntestazione;
    o.OrientamentoPagina = OrientamentoPagina;
    o.DimensioneFont = DimensioneFont;
    o.NumeraPagine = NumeraPagine;
    o.TroncaTesti = TroncaTesti;
    o.ForzaUltimaColonna = ForzaUltimaColonna;
    return o;
}

// The file is opened before the layout is read, so a path that can't be written raises before the
// database is queried.
void TCSDGridStampa::GeneraFileReport()
{
    CancellaFileReport();
    const QString percorso = PercorsoFileReport();
    QFile file(percorso);
    // Stands outside the try block: when opening fails there is nothing written to clean up.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Impossibile creare il file %1: %2")
                                .arg(QDir::toNativeSeparators(percorso), file.errorString()));
    try {
        const OpzioniListino opzioni = Opzioni();
        const QList<ColonnaListino> colonne = ColonneLayout();
        // With two columns of 378 pixels, 100 mm each, a portrait page of 195 mm holds the first.
        // The count is then 1, or 2 when the last column is forced.
        const int conteggio = ColonneStampate(
            colonne, LarghezzaDisponibile(opzioni.OrientamentoPagina), opzioni.ForzaUltimaColonna);
        const QByteArray testo = ByteProgettoListino(colonne, conteggio, opzioni);
        // QFile buffers its output, so a full write count alone doesn't prove the bytes went out;
        // the flush brings such an error to light.
        if (file.write(testo) != testo.size() || !file.flush())
            throw EWriteError(QStringLiteral("Errore di scrittura del file %1: %2")
                                  .arg(QDir::toNativeSeparators(percorso), file.errorString()));
        file.close();
        // Closing can fail too, so the error is read once more after it.
        if (file.error() != QFileDevice::NoError)
            throw EWriteError(QStringLiteral("Errore di scrittura del file %1: %2")
                                  .arg(QDir::toNativeSeparators(percorso), file.errorString()));
    } catch (...) {
        // A half-written project is of no use to anyone: it goes.
        file.close();
        // The file is closed first because Windows refuses to delete an open one.
        QFile::remove(percorso);
        throw;
    }
}

// Only the values are escaped, never the tags. Title "A&B" with Modo 0 ends the request with
// "<TitoloStampa>Stampa A&amp;B</TitoloStampa><AnteprimaDiretta>1</AnteprimaDiretta></DEZForm>". A
// Modo other than 0 or 1 adds no mode element.
QString TCSDGridStampa::TestoRichiesta(quint8 Modo) const
{
    QString richiesta = QStringLiteral("<DEZForm>");
    richiesta += QStringLiteral("<SQLStampa>") + TestoXml(SQLStampa) + QStringLiteral("</SQLStampa>");
    richiesta += QStringLiteral("<NomeReport>") + TestoXml(PercorsoFileReport())
                 + QStringLiteral("</NomeReport>");
    richiesta += QStringLiteral("<TitoloStampa>Stampa ") + TestoXml(Titolo)
                 + QStringLiteral("</TitoloStampa>");
    if (Modo == 0)
        richiesta += QStringLiteral("<AnteprimaDiretta>1</AnteprimaDiretta>");
    else if (Modo == 1)
        richiesta += QStringLiteral("<EditaReportDiretto>1</EditaReportDiretto>");
    richiesta += QStringLiteral("</DEZForm>");
    return richiesta;
}

void TCSDGridStampa::EseguiStampa(quint8 Modo)
{
    // Needs no cleanup here, since GeneraFileReport deletes its own file when it fails.
    GeneraFileReport();
    // Every character of the request is in the code page: the others went
    // as references.
    const QByteArray richiesta = toWin1252(TestoRichiesta(Modo));
    // Declared outside the try block so that the handler can still unload it.
    std::unique_ptr<QLibrary> libreria;
    try {
        libreria = CaricaLibreriaEsterna(QStringLiteral("Nirp.dll"));
        chiamaNirp(libreria.get(), Utente, richiesta);
    } catch (...) {
        // Same cleanup as on the normal path, after which the exception goes on to the caller.
        CancellaFileReport();
        if (libreria)
            libreria->unload();
        throw;
    }
    CancellaFileReport();
    // Destroying a QLibrary leaves the library loaded, so it is unloaded explicitly.
    if (libreria)
        libreria->unload();
}

} // namespace korvaf
