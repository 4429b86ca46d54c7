#include "query/export/EsportaFogli.h"

#include "context/firebird/FieldTypeCode.h"
#include "context/utilities/FileCSV.h"
#include "platform/core/NumberFormat.h"
#include "platform/dataset/Field.h"
#include "platform/text/Win1252.h"
#include "platform/ui/UiService.h"
#include "query/ColumnCodes.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/TSofficeConvertTo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace korvaf {

namespace {

// Removes a file when it goes out of scope.
struct FileTemporaneo
{
    QString nome;
    ~FileTemporaneo()
    {
        if (!nome.isEmpty())
            QFile::remove(nome);
    }
};

QString migliaia(qint64 n)
{
    return formatDecimal(ExactDecimal::fromInteger(n), {0, true, false});
}

bool numerico(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftLargeint:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// Dates and times by hand: QDate::toString goes through the locale's
// format machinery, a tenth of the export's time on an answer with a date.
QString dataIso(const QDate &data)
{
    char testo[16];
    std::snprintf(testo, sizeof testo, "%04d-%02d-%02d", data.year(), data.month(), data.day());
    return QString::fromLatin1(testo);
}

QString oraIso(const QTime &ora)
{
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02d:%02d:%02d", ora.hour(), ora.minute(), ora.second());
    return QString::fromLatin1(testo);
}

// The cell of a field for LibreOffice; Testo tells a quoted text, the
// only kind of cell that can hold a separator or a line break.
QString cellaFoglio(const TField &campo, bool &Testo)
{
    Testo = false;
    if (campo.IsNull())
        return {};
    switch (campo.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return campo.AsString();
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
        return formatDecimal(ExactDecimal::fromDouble(campo.AsFloat()), {NumberFormat::kAllDecimals, false, false});
    case ftDate:
        return dataIso(campo.AsDateTime().date());
    case ftTime:
        return oraIso(campo.AsDateTime().time());
    case ftDateTime:
    case ftTimeStamp: {
        const QDateTime momento = campo.AsDateTime();
        return dataIso(momento.date()) + QLatin1Char(' ') + oraIso(momento.time());
    }
    default: {
        Testo = true;
        QString testo = campo.AsString();
        testo.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + testo + QLatin1Char('"');
    }
    }
}

} // namespace

qint64 RigheDatiMassime(int Formato, bool Unione)
{
    return (Formato == 1 ? kRigheXLSX : kRigheXLS) - 1 - (Unione ? 1 : 0);
}

QString FormatiColonneTesto(int Conteggio)
{
    return FormatiColonneNumeriche(Conteggio, {});
}

QString FormatiColonneNumeriche(int Conteggio, const QList<int> &Numeriche)
{
    QStringList coppie;
    for (int i = 0; i < Conteggio; ++i)
        coppie << QStringLiteral("%1/%2").arg(i + 1).arg(Numeriche.contains(i) ? 1 : 2);
    return coppie.join(QLatin1Char('/'));
}

void CopiaInUTF8(const QString &Origine, const QString &Destinazione)
{
    QFile origine(Origine);
    if (!origine.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(Origine, origine.errorString()));
    QSaveFile copia(Destinazione);
    if (!copia.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Impossibile creare il file \"%1\": %2").arg(Destinazione, copia.errorString()));
    // Windows-1252 has one byte a character: any piece boundary is safe.
    while (!origine.atEnd()) {
        const QByteArray pezzo = origine.read(1 << 20);
        const QByteArray utf8 = fromWin1252(pezzo).toUtf8();
        if (copia.write(utf8) != utf8.size())
            throw EWriteError(QStringLiteral("Errore di scrittura del file \"%1\": %2").arg(Destinazione, copia.errorString()));
    }
    if (!copia.commit())
        throw EWriteError(QStringLiteral("Errore di scrittura del file \"%1\": %2").arg(Destinazione, copia.errorString()));
}

qint64 ScriviCSVFoglio(LettoreRisposta &Lettore, const QString &FileCSV, bool Unione, qint64 Totale, qint64 Limite,
                       const Avanzamento &Passo)
{
    qint64 righe = 0;
    Lettore.Apri();
    const QList<TField *> &campi = Lettore.Campi();
    TFileCSVWrite csv;
    csv.NomeFile = FileCSV;
    csv.UTF8 = true;
    csv.Open(true);
    const qint64 daScrivere = Limite > 0 ? qMin(Totale, Limite) : Totale;
    if (Unione) {
        csv.Clear();
        csv.SetField(0, QStringLiteral("A2:%1%2").arg(LettereColonna(int(campi.size()))).arg(daScrivere + 2));
        csv.WriteLine();
    }
    csv.Clear();
    for (int i = 0; i < campi.size(); ++i)
        csv.SetField(i, campi[i]->FieldName());
    csv.WriteLine();
    csv.Campi = QStringList(campi.size());
    int ultimaPercentuale = -1;
    while (!Lettore.Fine() && (Limite == 0 || righe < Limite)) {
        ++righe;
        if (Passo && daScrivere > 0) {
            const int percentuale = int(std::lround(double(righe) / double(daScrivere) * 100.0));
            if (percentuale != ultimaPercentuale) {
                ultimaPercentuale = percentuale;
                Passo(percentuale);
            }
        }
        // Every field is set on every row; a number or a date holds no
        // separator or line break to replace and goes in as it is.
        for (int i = 0; i < campi.size(); ++i) {
            bool testo = false;
            QString cella = cellaFoglio(Lettore.Valore(i), testo);
            if (testo)
                csv.SetField(i, cella);
            else
                csv.Campi[i] = std::move(cella);
        }
        csv.WriteLine();
        Lettore.Avanti();
    }
    csv.Close();
    return righe;
}

EsitoFoglio EsportaXLSConLibreOffice(LettoreRisposta &Lettore, int Formato, const QString &FileOutput,
                                     const QString &ProgrammaCalc, bool Unione, const Avanzamento &Passo)
{
    EsitoFoglio esito;
    TSofficeConvertTo convertitore;
    convertitore.BinDir = ProgrammaCalc.isEmpty() ? QString()
                                                  : QFileInfo(ProgrammaCalc).absolutePath() + QLatin1Char('/');
    convertitore.OutputFormat = Formato;
    convertitore.OutputFile = FileOutput;
    convertitore.InputFile = QFileInfo(FileOutput).absoluteDir().filePath(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QStringLiteral(".csv"));

    const qint64 totale = Lettore.Totale();
    const qint64 massimo = RigheDatiMassime(Formato, Unione);
    qint64 limite = 0;
    if (totale > massimo) {
        const QString testo = Formato == 1
            ? QStringLiteral("Ci sono %1 record da esportare. Il formato XLSX può gestire fino a %2 righe: continuare lo stesso?")
            : QStringLiteral("Ci sono %1 record da esportare. Il formato XLS può gestire fino a %2 righe: continuare lo stesso?");
        const ui::Answer risposta =
            ui::messageDlg(testo.arg(migliaia(totale), migliaia(Formato == 1 ? kRigheXLSX : kRigheXLS)),
                           ui::MessageKind::Warning, ui::Buttons::YesNo);
        if (risposta != ui::Answer::Yes)
            return esito;
        limite = massimo;
    }

    FileTemporaneo csvTemporaneo{convertitore.InputFile};
    esito.Righe = ScriviCSVFoglio(Lettore, convertitore.InputFile, Unione, totale, limite, Passo);
    esito.RigheEscluse = qMax<qint64>(0, totale - esito.Righe);
    // About 17 s for 100,000 rows: a generous margin that grows with them.
    convertitore.TempoMassimoMs = int(qMin<qint64>(120000 + esito.Righe * 2, 3600000));
    convertitore.Execute();
    esito.Eseguito = true;
    return esito;
}

QString EsportaExcelL(LettoreRisposta &Lettore, const CodiciColonne &Codici, OpzioniTesto Opzioni,
                      bool SoloTesto, const Avanzamento &Passo)
{
    // LibreOffice reads the file with ";" and one line a row.
    Opzioni.Separatore = QLatin1Char(';');
    Opzioni.LunghezzaFissa = false;
    Opzioni.UnaRigaPerRecord = true;
    const QFileInfo info(Opzioni.NomeFile);
    const QString base = info.absoluteDir().filePath(info.completeBaseName());
    FileTemporaneo csv{Opzioni.NomeFile};
    FileTemporaneo utf8{base + QStringLiteral("utf8.csv")};
    const qint64 totale = Lettore.Totale();
    ScriviFileTesto(Lettore, Codici, Opzioni, totale, Passo);
    CopiaInUTF8(csv.nome, utf8.nome);

    int scritte = 0;
    QList<int> numeriche;
    const QList<TField *> &campi = Lettore.Campi();
    for (TField *campo : campi) {
        if (!campo->Visible())
            continue;
        if (numerico(campo->DataType()))
            numeriche << scritte;
        ++scritte;
    }
    // A hidden last field leaves an empty column at the end of each line.
    if (!campi.isEmpty() && !campi.last()->Visible())
        ++scritte;

    TSofficeConvertTo convertitore;
    convertitore.InputFile = utf8.nome;
    convertitore.OutputFile = base + QStringLiteral(".xls");
    convertitore.OutputFormat = 0;
    convertitore.QuotedFieldAsText = false;
    convertitore.FormatiColonne = SoloTesto ? FormatiColonneTesto(scritte)
                                            : FormatiColonneNumeriche(scritte, numeriche);
    convertitore.TempoMassimoMs = int(qMin<qint64>(120000 + totale * 2, 3600000));
    convertitore.Execute();
    return convertitore.OutputFile;
}

} // namespace korvaf
