#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korvaf {

// The rules of the export options window, apart from its widgets.
namespace RegoleEsportazione {

// The kinds of export, by item of the kinds' list.
enum Tipo {
    Testo = 0,
    TabellaIB = 1,
    Excel = 2,
    ExcelX = 3,
    ExcelL = 4,
    ExcelLTesto = 5,
    LibreOfficeXLS = 6,
    LibreOfficeXLSX = 7,
};
constexpr int kTipi = 8;

QString Didascalia(int Tipo);
QString ParolaChiave(int Tipo);
QStringList Didascalie();

// What the user set in the window, to be set again in the window that
// the older export opens after a failed export.
struct SceltaEsportazione
{
    int Tipo = Testo;
    QString Percorso;
    QString NomeFile;
    QString Separatore;
    bool LunghezzaFissa = false;
    bool MemoEstesi = false;
    bool RTFInChiaro = false;
    QString TagACapo;
    bool SaltaIntestazioni = false;
    bool QualificaCampi = false;
};

// The name proposed in the name field for the kind, from the base name.
QString NomeProposto(int Tipo, const QString &NomeFileBase);

// What the window shows for a kind.
struct Aspetto
{
    bool SaltaIntestazioni = false;    // "Non riportare le intestazioni colonne"
    bool Separatore = false;           // separator, fixed length and extended memos
    bool PercorsoVisibile = false;
    bool PercorsoAbilitato = false;
    bool OpzioniMemo = false;          // tag, RTF and qualified headers
    bool ApriFoglio = false;           // "Apri foglio calcolo"
    bool ApriConUnione = false;        // "Apri foglio calcolo con unione"
    QString EtichettaNome;             // "Nome del File" or "Nome Tabella"
};
Aspetto AspettoPerTipo(int Tipo);

// The separator after the fixed-length box changes: ";" and "|" swap,
// any other stays.
QString SeparatoreDopoLunghezzaFissa(bool Fissa, const QString &Separatore);

// Why a field separator cannot be written in the text file, or empty:
// none given, a character Windows-1252 lacks, the double quote that
// encloses the values holding the separator, a line break.
QString MotivoSeparatoreNonScrivibile(const QString &Separatore);
// Why the window refuses a field separator, or empty when it is taken:
// one that cannot be written, or a letter, a digit or an apostrophe (also
// the acute accent that stands for it in the archive), which occur in the
// data, so that the values holding it would all go between quotes.
QString MotivoSeparatoreRifiutato(const QString &Separatore);

// The file a kind leaves at Destinazione (the folder and name joined):
// the ".xls" beside it for the "Excel L" kinds, Destinazione itself for
// the other file kinds; empty for the table copy.
QString FileProdotto(int Tipo, const QString &Destinazione);

// The soffice that the window proposes when no spreadsheet program is set
// (in place of LibreOffice Calc's usual path); empty when there is none.
QString ProgrammaCalcProposto();

// The spreadsheet-program check of the LibreOffice kinds (the other kinds
// pass): asks to take the proposed program when the one set is missing.
// Eseguibile receives the proposed path when the user accepts it.
bool VerificaEseguibileExcel(int Tipo, QString &Eseguibile, const QString &Proposto);

// The folder of the host's macro templates, and the fixed target of a
// LibreOffice merge, below the parent of the program folder.
QString CartellaMacro(const QString &CartellaProgramma);
QString FileUnioneLibreOffice(const QString &CartellaProgramma);

// The checks of "Apri foglio calcolo con unione". False leaves the window
// open (the warning has been shown); for the LibreOffice kinds Percorso
// and NomeFile may be moved to the fixed target, after a warning.
bool VerificaUnione(int Tipo, const QString &Modello, const QString &CartellaProgramma, QString &Percorso,
                    QString &NomeFile);

// The destination of a file kind: the folder and the name joined by one
// separator. Empty (and Errore set) for an empty folder or name, or a name
// holding "/". The table kind gives the bare name.
QString Destinazione(int Tipo, const QString &Percorso, const QString &NomeFile, QString *Errore);

} // namespace RegoleEsportazione

} // namespace korvaf
