#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

class CodiciColonne;
class TDataSet;

// One column of a query's list project.
struct CampoProgetto
{
    QString Nome;
    int Larghezza = 0; // display width, in characters
    TFieldType Tipo = ftString;
    int Decimali = 0;  // declared decimals of an exact decimal
    bool Visibile = true;
    bool Totale = false;   // the column gets a total
    int TipoNumero = 0;    // grouping: 0 plain, 1 two decimals, 2 none
};

// What the advanced project is made of.
struct DatiProgettoAvanzato
{
    QList<CampoProgetto> Campi;   // the printed dataset's fields, in field order
    QList<CampoProgetto> Griglia; // the fields the answer grid shows, in column order
    bool Orizzontale = false;
    QFont Font = QFont(QStringLiteral("Arial"), 8);
    QColor ColoreFont = Qt::black;
    bool MemoEstesi = false;
    bool NumeraPagine = true;
    bool VistaUnRecord = false;
};

// The character that encloses the engine's expressions (0xA8 once written).
constexpr QChar kVirgolettaEspressione = QChar(0xA8);

// Numbers the list aligns to the right and may format with a mask.
bool CampoNumericoProgetto(TFieldType Tipo);

// The text of a column: the field ("DETTAGLI") or its total ("TOTALI"),
// inside the mask of its number kind 1 or 2; without a kind the field as
// the run hands it over (TestoValore).
QString FormattazioneCampoReportLSTAvanzato(const CampoProgetto &Campo, const QString &TipoRiga);

// The width text of a column of display width d, in thousandths of a mm.
QString LarghezzaColonnaLST(int Larghezza);

// The object font line of the print font.
QString RigaFontLST(const QFont &Font, const QColor &Colore);

// The lines of the two projects, without line ends.
QStringList CreaFileLSTAvanzato(const DatiProgettoAvanzato &Dati);
QStringList CreaFileLSTStandard(const QFont &Font, const QColor &Colore = Qt::black);

// The visible fields the advanced project leaves out because the page has
// no room left for them: each column whose width would bring the running
// sum of the placed ones to the page's limit (the columns after it are
// still placed when they fit).
QStringList ColonneEscluseLST(const DatiProgettoAvanzato &Dati);
// The question put before an advanced print that leaves columns out: the
// columns named, what would make room for them, whether to print all the
// same. Empty when every visible column is printed.
QString AvvisoColonneEscluse(const DatiProgettoAvanzato &Dati);

// The file's bytes: every line ended by CR LF, Windows-1252.
QByteArray ByteProgettoLST(const QStringList &Righe);

// Writes the project under a temporary name and puts it in place only
// when whole, the folder made when missing. Empty when written, else the
// Italian message that tells why (no file is left then).
QString ScriviProgettoLST(const QString &File, const QStringList &Righe);

// The columns of a dataset as the advanced project prints them.
DatiProgettoAvanzato DatiProgettoDaDataset(TDataSet &Dati, const CodiciColonne &Codici, bool VistaUnRecord);

// A path below Base whose parts are found ignoring letter case: each part
// that exists takes the spelling it has on disk, the others stay as given.
QString PercorsoIgnorandoMaiuscole(const QString &Base, const QStringList &Parti);

} // namespace korvaf
