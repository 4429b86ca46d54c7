#pragma once

// What the list print engine's stand-in makes of a list project: the list
// object's place and font, its line definitions (the heading block and the
// data blocks with their conditions), and the text objects; and the
// expressions of those, evaluated over the job's fields and variables.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;

namespace cm32l6 {

struct Valore
{
    QString testo;
    int tipo = 0;
};
using Valori = QHash<QString, Valore>;

struct FontLista
{
    QFont font;
    QColor colore = Qt::black;
};

struct ColonnaLista
{
    int larghezza = 0; // thousandths of a mm
    bool destra = false;
    bool conFont = false;
    FontLista font;
    QString espressione;
    // "Fit=1": the text goes on over as many lines as it needs within the
    // column, the line growing downwards; otherwise it is one line, cut at
    // the column's edge.
    bool aCapo = false;
};

struct BloccoLista
{
    QString condizione; // LCondition
    QList<ColonnaLista> colonne;
};

struct TestoLista
{
    QRect posizione;
    int livello = 0;
    QStringList righe;
};

struct ProgettoLista
{
    int larghezzaPagina = 210000;
    int altezzaPagina = 296900;
    bool orizzontale = false;
    QRect lista;
    FontLista font;
    BloccoLista intestazione;
    QList<BloccoLista> blocchi;
    QList<TestoLista> testi;
    QHash<int, QString> livelli; // layer id: its condition
};

// Reads a project (Windows-1252); a text with no list object raises
// std::runtime_error.
ProgettoLista leggiProgettoLista(const QByteArray &Testo);

// The names an expression or condition reads (fields and variables).
QStringList nomiLetti(const QString &Espressione);
// Every name the project reads.
QStringList nomiDelProgetto(const ProgettoLista &P);

// The value of an expression: names, "texts", +, Fstr$(x,"mask",n),
// str$(x,w,d), Page().
QString valuta(const QString &Espressione, const Valori &Campi, const Valori &Variabili, int Pagina);
// A condition: empty (true), name='text', name<>'text', Page() = n, Page() <> n.
bool condizione(const QString &Condizione, const Valori &Campi, const Valori &Variabili, int Pagina);

// A number as the library writes it ("1234,56").
double numero(const QString &Testo);
// A number through a mask: "," groups thousands, "." marks the decimals,
// printed as "." and ",".
QString formattaMaschera(double Valore, const QString &Maschera);

// One text drawn on a page, kept for the preview.
struct TestoDisegnato
{
    int pagina = 0;
    QRectF posizione; // thousandths of a mm
    QFont font;
    QColor colore;
    int allineamento = 0;
    QString testo;
};

// The pages again, in Qt's print preview: a window of its own that
// outlives the call.
void mostraAnteprima(bool Orizzontale, const QString &Titolo, const QList<TestoDisegnato> &Testi);

// The pages of one print, drawn as they fill into a PDF; with Anteprima
// their texts are also kept for the preview.
class PagineLista
{
public:
    PagineLista(const ProgettoLista &Progetto, const QString &Pdf, bool Anteprima = false);
    ~PagineLista();

    // A new page: its text objects and the heading block.
    void nuovaPagina(const Valori &Campi, const Valori &Variabili);
    // Draws the blocks whose condition holds; false (nothing drawn) when
    // they do not fit on the page. A line taller than a whole page draws
    // what fits and answers false: the next call, on a new page, goes on
    // where it stopped.
    bool stampaRiga(const Valori &Campi, const Valori &Variabili);
    int pagine() const { return m_pagina; }
    // Ends the PDF.
    void chiudi();
    const QList<TestoDisegnato> &Testi() const { return m_testi; }

private:
    // A block's cells for the current values: each a list of text lines
    // (the heading's texts as they are).
    using Celle = QList<QStringList>;
    void scrivi(const QRectF &Posizione, const FontLista &Font, int Allineamento, const QString &Testo);
    // The height of one text line of a block, and of the block's line when
    // each cell holds one text line.
    int altezzaLinea(const BloccoLista &Blocco) const;
    int altezzaRiga(const BloccoLista &Blocco) const;
    Celle celle(const BloccoLista &Blocco, const Valori &Campi, const Valori &Variabili);
    // The text lines of a block's cells from Prima, as many as Quante.
    void disegnaBlocco(const BloccoLista &Blocco, const Celle &Testi, int Prima, int Quante);
    // A cell's text over lines of the width (thousandths of a mm), or on
    // one line, its line ends made blanks, cut where the width ends.
    QStringList aCapo(const QString &Testo, const QFont &Font, int Larghezza) const;
    QString unaRiga(const QString &Testo, const QFont &Font, int Larghezza) const;
    double px(int Millesimi) const;

    const ProgettoLista &m_progetto;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pagina = 0;
    int m_y = 0; // thousandths of a mm
    // Text lines of the current line already drawn on earlier pages.
    int m_lineeStampate = 0;
    bool m_anteprima = false;
    QList<TestoDisegnato> m_testi;
};

} // namespace cm32l6
