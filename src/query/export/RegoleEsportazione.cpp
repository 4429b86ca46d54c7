/*
 * Holds the rules of the export dialog that depend on the chosen kind: captions and keywords,
 * proposed names, visible options, and the checks made before writing. The kind is an integer that
 * indexes one table and drives the comparisons throughout. The functions keep no state: a text
 * check returns the reason for refusal, empty when the value is accepted, while the Verifica
 * functions show their own warnings and return false to stop. Those functions may also rewrite the
 * path, name or program passed by reference, so the caller must go on with the changed values.
 */
#include "query/export/RegoleEsportazione.h"

#include "context/utilities/FileServices.h"
#include "platform/text/Win1252.h"
#include "platform/ui/UiService.h"
#include "query/export/TSofficeConvertTo.h"

#include <QDir>
#include <QFileInfo>

namespace korvaf::RegoleEsportazione {

namespace {

struct Voce
{
    const char *didascalia;
    const char *parola;
};

// The position is the kind's number, so the order here must follow the kind constants. The
// keywords are also compared as literal text in EsportaNuovo: changing one here alone would leave
// that kind without a writer.
constexpr Voce kVoci[kTipi] = {
    {"Formato Testo", "Testo"},
    {"Tabella Interbase", "IB"},
    {"Excel", "Excel"},
    {"Excel X", "ExcelX"},
    {"Excel L", "ExcelL"},
    {"Excel L testo", "ExcelLTesto"},
    {"LibreOffice Convert XLS", "LibreOfficeXLS"},
    {"LibreOffice Convert XLSX", "LibreOfficeXLSX"},
};

// Guards each access to kVoci: a number outside the table gives an empty caption or keyword
// instead of a read past its end.
bool valido(int tipo)
{
    return tipo >= 0 && tipo < kTipi;
}

// The name without its extension (the part after the last ".").
QString senzaEstensione(const QString &nome)
{
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    return punto < 0 ? nome : nome.left(punto);
}

bool haEstensione(const QString &nome)
{
    return nome.lastIndexOf(QLatin1Char('.')) >= 0;
}

QString conBarra(const QString &cartella)
{
    return cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

void avviso(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Warning, ui::Buttons::Ok);
}

} // namespace

QString Didascalia(int Tipo)
{
    return valido(Tipo) ? QString::fromUtf8(kVoci[Tipo].didascalia) : QString();
}

QString ParolaChiave(int Tipo)
{
    return valido(Tipo) ? QString::fromUtf8(kVoci[Tipo].parola) : QString();
}

QStringList Didascalie()
{
    QStringList elenco;
    for (int i = 0; i < kTipi; ++i)
        elenco << Didascalia(i);
    return elenco;
}

QString NomeProposto(int Tipo, const QString &NomeFileBase)
{
    switch (Tipo) {
    case TabellaIB:
        // A file name does not serve as a table name: "CLIENTI.CSV" proposes "EXPORT", while
        // "CLIENTI" is kept.
        return haEstensione(NomeFileBase) ? QStringLiteral("EXPORT") : NomeFileBase;
    case Excel:
    case LibreOfficeXLS:
        // The old extension is replaced, not extended: "CLIENTI.CSV" becomes "CLIENTI.xls".
        return senzaEstensione(NomeFileBase) + QStringLiteral(".xls");
    case ExcelX:
    case LibreOfficeXLSX:
        return senzaEstensione(NomeFileBase) + QStringLiteral(".xlsx");
    case ExcelL:
    case ExcelLTesto:
        return senzaEstensione(NomeFileBase) + QStringLiteral(".xls");
    default:
        return NomeFileBase;
    }
}

Aspetto AspettoPerTipo(int Tipo)
{
    Aspetto a;
    a.SaltaIntestazioni = Tipo == Testo;
    a.Separatore = Tipo == Testo;
    a.PercorsoVisibile = Tipo != TabellaIB;
    a.PercorsoAbilitato = Tipo != TabellaIB;
    a.OpzioniMemo = Tipo != LibreOfficeXLS && Tipo != LibreOfficeXLSX;
    // Relies on the order of the kinds: Excel and all those after it produce spreadsheets, so a
    // new kind that does not must be placed before it.
    a.ApriFoglio = Tipo >= Excel;
    a.ApriConUnione = Tipo == Excel || Tipo == ExcelX || Tipo == LibreOfficeXLSX;
    a.EtichettaNome = Tipo == TabellaIB ? QStringLiteral("Nome Tabella") : QStringLiteral("Nome del File");
    return a;
}

// Swaps the two default separators when the fixed length option changes: ";" becomes "|" when it
// is set, and back when it is cleared. A separator the user chose, such as a tab, is left alone.
QString SeparatoreDopoLunghezzaFissa(bool Fissa, const QString &Separatore)
{
    if (Fissa && Separatore == QLatin1String(";"))
        return QStringLiteral("|");
    if (!Fissa && Separatore == QLatin1String("|"))
        return QStringLiteral(";");
    return Separatore;
}

QString MotivoSeparatoreNonScrivibile(const QString &Separatore)
{
    if (Separatore.isEmpty())
        return QStringLiteral("Indicare il simbolo di separazione dei campi");
    // A character outside the basic plane takes two UTF-16 units, so both are taken to show it
    // whole in the message.
    const QString simbolo = Separatore.at(0).isHighSurrogate() ? Separatore.left(2) : Separatore.left(1);
    // Half of a character the edit cut (an emoji) cannot be shown.
    const bool intero = !simbolo.at(0).isSurrogate() || (simbolo.size() == 2 && simbolo.at(1).isLowSurrogate());
    const auto rifiuto = [&simbolo, intero](const QString &perche) {
        return QStringLiteral("Il simbolo di separazione campi %1non è valido: %2.\rScegliere un segno come \";\" "
                              "o \"|\".")
            .arg(intero ? QStringLiteral("\"%1\" ").arg(simbolo) : QString(), perche);
    };
    char byte = 0;
    // Such a pair has size 2 and is refused by the first test, before win1252Byte is asked about a
    // single unit.
    if (simbolo.size() != 1 || !win1252Byte(simbolo.at(0), &byte))
        return rifiuto(QStringLiteral("non si può scrivere nel file, che usa la codifica Windows-1252"));
    const QChar c = simbolo.at(0);
    if (c == QLatin1Char('"'))
        return rifiuto(QStringLiteral("è il segno che racchiude i valori che contengono il separatore"));
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return rifiuto(QStringLiteral("è un ritorno a capo, che separa le righe"));
    return QString();
}

QString MotivoSeparatoreRifiutato(const QString &Separatore)
{
    // Runs first because it also refuses an empty text, which makes at(0) below valid.
    if (const QString motivo = MotivoSeparatoreNonScrivibile(Separatore); !motivo.isEmpty())
        return motivo;
    const QChar c = Separatore.at(0);
    QString genere;
    // These signs can be written but are common in the data: with "a" as separator nearly every
    // name would need quotes. Accented letters count as letters too, and three forms of apostrophe
    // are covered.
    if (c.isLetter())
        genere = QStringLiteral("una lettera");
    else if (c.isDigit())
        genere = QStringLiteral("una cifra");
    else if (c == QLatin1Char('\'') || c == QChar(0x00B4) || c == QChar(0x2019))
        genere = QStringLiteral("un apostrofo");
    else
        return QString();
    return QStringLiteral("Il simbolo di separazione campi \"%1\" non è valido: è %2, che si trova anche nei dati, "
                          "e i valori che lo contengono andrebbero scritti tra virgolette.\rScegliere un segno come \";\" o \"|\".")
        .arg(c)
        .arg(genere);
}

QString FileProdotto(int Tipo, const QString &Destinazione)
{
    if (Tipo == TabellaIB || Destinazione.isEmpty())
        return QString();
    // These two kinds end in an ".xls" whatever extension was typed: "/tmp/VENDITE.csv" gives
    // "/tmp/VENDITE.xls".
    if (Tipo == ExcelL || Tipo == ExcelLTesto) {
        const QFileInfo info(Destinazione);
        return info.dir().filePath(info.completeBaseName() + QStringLiteral(".xls"));
    }
    return Destinazione;
}

QString ProgrammaCalcProposto()
{
    const QString cartella = TSofficeConvertTo::LeggiDirectoryBinLibreOffice();
    // The folder is joined without adding a slash, so it has to end with one already.
    return cartella.isEmpty() ? QString() : cartella + QStringLiteral("soffice");
}

bool VerificaEseguibileExcel(int Tipo, QString &Eseguibile, const QString &Proposto)
{
    if (Tipo != LibreOfficeXLS && Tipo != LibreOfficeXLSX)
        return true;
    if (!Eseguibile.isEmpty() && TFile::Exists(Eseguibile))
        return true;
    QStringList righe;
    righe << (Eseguibile.isEmpty() ? QStringLiteral("Eseguibile Excel non indicato")
                                   : QStringLiteral("Eseguibile Excel \"%1\" non trovato").arg(Eseguibile));
    // The proposal is made only if that file exists, and Eseguibile changes only on a Yes; any
    // other answer leaves it as it was and stops the export.
    if (!Proposto.isEmpty() && TFile::Exists(Proposto)) {
        righe << QStringLiteral("Propongo di assegnare \"%1\"").arg(Proposto) << QStringLiteral("Procedo?");
        if (ui::messageDlg(righe.join(QLatin1Char('\r')), ui::MessageKind::Warning, ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return false;
        Eseguibile = Proposto;
        return true;
    }
    righe << QStringLiteral("Si prega di impostare un programma valido eseguibile Excel da aprire (Libre Office Calc) "
                            "nell'apposita sezione");
    avviso(righe.join(QLatin1Char('\r')));
    return false;
}

QString CartellaMacro(const QString &CartellaProgramma)
{
    QDir padre(CartellaProgramma);
    // The data folder is a sibling of the program's: "/opt/app/bin" gives
    // "/opt/app/dati/macro_libre_office/".
    padre.cdUp();
    return conBarra(padre.absolutePath()) + QStringLiteral("dati/macro_libre_office/");
}

QString FileUnioneLibreOffice(const QString &CartellaProgramma)
{
    QDir padre(CartellaProgramma);
    padre.cdUp();
    return conBarra(padre.absolutePath()) + QStringLiteral("dati/export_xls/temp_export.xlsx");
}

bool VerificaUnione(int Tipo, const QString &Modello, const QString &CartellaProgramma, QString &Percorso,
                    QString &NomeFile)
{
    if (!Modello.isEmpty()) {
        if (!TFile::Exists(Modello)) {
            avviso(QStringLiteral("Excel preimpostato \"%1\" non trovato").arg(Modello));
            return false;
        }
        if (TFile::IsInUse(Modello)) {
            avviso(QStringLiteral("Excel preimpostato \"%1\" aperto in un'altra sessione").arg(Modello));
            return false;
        }
    }
    // For the other kinds a template is optional and may be in any folder, so the check ends here.
    if (Tipo != LibreOfficeXLS && Tipo != LibreOfficeXLSX)
        return true;
    const QString macro = CartellaMacro(CartellaProgramma);
    const QString cartellaModello = conBarra(QFileInfo(Modello).absolutePath());
    // Both folders end with a slash and are compared in upper case, so a difference of case alone
    // is accepted.
    if (Modello.isEmpty() || cartellaModello.toUpper() != macro.toUpper()) {
        avviso(QStringLiteral("Attenzione: l'unione con LibreOffice funziona solo con template salvati in \"%1\"")
                   .arg(macro.chopped(1)));
        return false;
    }
    const QString obiettivo = FileUnioneLibreOffice(CartellaProgramma);
    const QString scelto = conBarra(Percorso) + NomeFile;
    // A different destination is not refused: the user is warned, then Percorso and NomeFile are
    // replaced with the fixed file and the export continues.
    if (scelto.toUpper() != obiettivo.toUpper()) {
        avviso(QStringLiteral("Attenzione: sto creando un foglio di calcolo unendo un template che contiene macro e "
                              "pivot, l'export avverrà su \"%1\"")
                   .arg(obiettivo));
        const QFileInfo info(obiettivo);
        Percorso = conBarra(info.absolutePath());
        NomeFile = info.fileName();
    }
    return true;
}

QString Destinazione(int Tipo, const QString &Percorso, const QString &NomeFile, QString *Errore)
{
    // Refusal is an empty result, with the reason in Errore when the caller passed one.
    const auto rifiuta = [Errore](const QString &testo) {
        if (Errore)
            *Errore = testo;
        return QString();
    };
    if (NomeFile.trimmed().isEmpty())
        return rifiuta(Tipo == TabellaIB ? QStringLiteral("Indicare il nome della tabella")
                                         : QStringLiteral("Indicare il nome del file"));
    // A table has no folder, so its name returns before the path and slash checks.
    if (Tipo == TabellaIB)
        return NomeFile;
    if (Percorso.trimmed().isEmpty())
        return rifiuta(QStringLiteral("Indicare la cartella di destinazione del file"));
    // A name such as "marzo/vendite.csv" would silently move the file into another folder.
    if (NomeFile.contains(QLatin1Char('/')))
        return rifiuta(QStringLiteral("Il nome del file \"%1\" non può contenere \"/\": la cartella va indicata a parte")
                           .arg(NomeFile));
    return conBarra(Percorso) + NomeFile;
}

} // namespace korvaf::RegoleEsportazione
