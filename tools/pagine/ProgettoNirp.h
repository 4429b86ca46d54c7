#pragma once

// What the stand-in reads of a listing's project file: the page, the
// table's columns (the data line and the title line), and the text objects
// (heading, page number). Lengths are thousandths of a millimetre.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

namespace nirp {

struct CellaProgetto
{
    int larghezza = 0;     // of the column
    int allineamento = 0;  // 0 left, 1 centre, 2 right
    bool aCapo = true;     // wraps, or is cut at the border
    int dimensioneFont = 10;
    QString testo;         // an expression: a field, "a text", Page$()...
};

struct ParagrafoProgetto
{
    int allineamento = 0;
    bool aCapo = true;
    int dimensioneFont = 12;
    QString testo;
};

struct TestoProgetto
{
    bool visibile = true;
    QRect posizione;
    QList<ParagrafoProgetto> paragrafi;
};

struct Progetto
{
    int larghezzaPagina = 210000;
    int altezzaPagina = 296900;
    bool orizzontale = false;
    QRect tabella;
    QList<CellaProgetto> dati;    // the data line's columns
    QList<CellaProgetto> titoli;  // the title line's columns
    QList<TestoProgetto> testi;
};

// Reads the project's text (Windows-1252). A file that is no project
// (no table object) raises std::runtime_error.
Progetto leggiProgetto(const QByteArray &Testo);

// The value of a text expression of the project: "+"-joined parts, each a
// quoted text, Page$(), TotalPages$() or a field name (looked up by
// Campo). A text that is not such an expression is shown as it is, less
// the double quotes around it.
QString valutaEspressione(const QString &Espressione, int Pagina, int Pagine,
                          const std::function<QString(const QString &)> &Campo = {});

} // namespace nirp
