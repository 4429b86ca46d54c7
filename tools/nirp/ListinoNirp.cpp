/*
 * Lays out a price list from a project (texts, title cells, data cells) and the rows of a query,
 * and draws it to a PDF or a preview. leggiDati turns the query result into strings; Impaginatore
 * then measures the rows, splits them into pages and paints them on whichever device it is given.
 * Measuring and painting share the same width and height methods, so a change to one of these
 * moves both the page breaks and the drawing. Project lengths are thousandths of a millimetre and
 * become device units only through Misure.
 */
#include "ListinoNirp.h"

#include "ArchivioNirp.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include "PagineStampa.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace nirp {

using namespace korvaf;

namespace {

// Cell borders: 1 mm left and right, 0.5 mm above and below the text.
constexpr int kMargineOrizzontale = 1000;
constexpr int kMargineVerticale = 500;

// The sans-serif hint steers Qt to a similar face where Arial is not installed; the metrics then
// follow the substitute too, since measuring and drawing both take their font from here.
QFont arial(int punti)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(punti);
    return font;
}

// Any code other than 1 and 2, unknown ones included, aligns to the left.
Qt::Alignment allineamento(int codice)
{
    switch (codice) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Lengths of the project on a device of Dpi dots per inch.
class Misure
{
public:
    explicit Misure(int dpi) : m_dpi(dpi) {}
    // An inch is 25400 thousandths of a millimetre: at 254 dpi a 1000 margin gives 1000 * 254 /
    // 25400 = 10 px. The result stays fractional, so rounding does not add up across columns.
    double px(int millesimi) const { return millesimi * m_dpi / 25400.0; }

private:
    int m_dpi;
};

// Works for one device and resolution: the font metrics and all lengths depend on them, so the PDF
// and the preview each build their own.
class Impaginatore
{
public:
    Impaginatore(const Progetto &p, const DatiListino &d, QPaintDevice *device, int dpi)
        : m_p(p), m_d(d), m_device(device), m(dpi)
    {
        // Names are indexed in upper case to make the lookup in testoCella ignore case. If two
        // columns share a name, the later one wins.
        for (int i = 0; i < d.campi.size(); ++i)
            m_indici.insert(d.campi.at(i).toUpper(), i);
    }

    // Evaluates the cell's expression, looking fields up in the given row. A riga of -1 means the
    // title row, where fields give empty text; so does a field the query did not return.
    QString testoCella(const CellaProgetto &c, int riga, int pagina, int pagine) const
    {
        return valutaEspressione(c.testo, pagina, pagine, [&](const QString &campo) {
            const int i = m_indici.value(campo.toUpper(), -1);
            return riga >= 0 && i >= 0 ? m_d.righe.at(riga).value(i) : QString();
        });
    }

    // The columns as drawn: cut at the table's right edge.
    QList<double> larghezze(const QList<CellaProgetto> &celle) const
    {
        // Example: in a table 100000 wide, cells of 60000, 30000 and 20000 end at 60000, 90000 and
        // 100000, so the last is cut to 10000. A further cell gets width 0 but keeps its place in
        // the list, so indexes still match the cells.
        QList<double> w;
        int x = 0;
        for (const CellaProgetto &c : celle) {
            const int fine = std::min(x + c.larghezza, m_p.tabella.width());
            w << m.px(std::max(0, fine - x));
            x = std::max(x, fine);
        }
        return w;
    }

    // The tallest cell sets the height of the whole row. A cell without wrapping counts as one
    // line of its font; a wrapping one is measured with its real text inside the side margins,
    // under a practically unlimited height.
    double altezzaRiga(const QList<CellaProgetto> &celle, int riga) const
    {
        const QList<double> w = larghezze(celle);
        double altezza = 0;
        for (int i = 0; i < celle.size(); ++i) {
            const CellaProgetto &c = celle.at(i);
            const QFontMetricsF fm(arial(c.dimensioneFont), m_device);
            double h = fm.height();
            const double interna = w.at(i) - 2 * m.px(kMargineOrizzontale);
            if (c.aCapo && interna > 0) {
                // Page numbers are not known yet while rows are being measured, so the text is
                // evaluated as page 1 of 1.
                const QString t = testoCella(c, riga, 1, 1);
                h = std::max(h, fm.boundingRect(QRectF(0, 0, interna, 1e9),
                                                Qt::TextWordWrap | allineamento(c.allineamento), t)
                                    .height());
            }
            altezza = std::max(altezza, h);
        }
        if (celle.isEmpty())
            return 0;
        return altezza + 2 * m.px(kMargineVerticale);
    }

    // Splits the row indexes into pages. Example: with the table from 500 to 2500 px, titles of 60
    // and rows of 50, the rows start at 560; 38 of them end at 2460 and the next would reach 2510,
    // so 100 rows give pages of 38, 38 and 24.
    QList<QList<int>> pagine() const
    {
        QList<QList<int>> risultato;
        const double alto = m.px(m_p.tabella.top());
        const double basso = m.px(m_p.tabella.bottom());
        const double titoli = altezzaRiga(m_p.titoli, -1);
        QList<int> pagina;
        double y = alto + titoli;
        for (int r = 0; r < m_d.righe.size(); ++r) {
            const double h = altezzaRiga(m_p.dati, r);
            // A page is closed only if it already holds a row. A row taller than the table thus
            // gets a page of its own instead of producing empty pages forever.
            if (!pagina.isEmpty() && y + h > basso) {
                risultato << pagina;
                pagina.clear();
                y = alto + titoli;
            }
            pagina << r;
            y += h;
        }
        // Without data there is still one page, with no row indexes, so the texts and the titles
        // are printed.
        if (!pagina.isEmpty() || risultato.isEmpty())
            risultato << pagina;
        return risultato;
    }

    void disegnaRiga(QPainter &painter, const QList<CellaProgetto> &celle, int riga, double y,
                     int pagina, int pagine) const
    {
        const QList<double> w = larghezze(celle);
        const double h = altezzaRiga(celle, riga);
        double x = m.px(m_p.tabella.left());
        for (int i = 0; i < celle.size(); ++i) {
            const CellaProgetto &c = celle.at(i);
            // A column cut away entirely is skipped, so it leaves no stray border line.
            if (w.at(i) <= 0)
                continue;
            const QRectF cella(x, y, w.at(i), h);
            // A pen of width 0 is cosmetic: it draws one device pixel at any resolution.
            painter.setPen(QPen(Qt::black, 0));
            painter.drawRect(cella);
            const QRectF interna = cella.adjusted(m.px(kMargineOrizzontale), m.px(kMargineVerticale),
                                                  -m.px(kMargineOrizzontale),
                                                  -m.px(kMargineVerticale));
            // The clip keeps long text from running into the next cell; restore removes it before
            // that cell is drawn.
            painter.save();
            painter.setClipRect(cella);
            painter.setFont(arial(c.dimensioneFont));
            painter.drawText(interna,
                             allineamento(c.allineamento) | Qt::AlignTop
                                 | (c.aCapo ? Qt::TextWordWrap : Qt::TextSingleLine),
                             testoCella(c, riga, pagina, pagine));
            painter.restore();
            x += w.at(i);
        }
    }

    // Stacks the paragraphs from the top of the text's area and clips whatever passes its bottom
    // edge.
    void disegnaTesto(QPainter &painter, const TestoProgetto &t, int pagina, int pagine) const
    {
        if (!t.visibile)
            return;
        const QRectF area(m.px(t.posizione.left()), m.px(t.posizione.top()),
                          m.px(t.posizione.width()), m.px(t.posizione.height()));
        double y = area.top();
        painter.save();
        painter.setClipRect(area);
        painter.setPen(Qt::black);
        for (const ParagrafoProgetto &p : t.paragrafi) {
            const QFont font = arial(p.dimensioneFont);
            painter.setFont(font);
            const QString testo = valutaEspressione(p.testo, pagina, pagine);
            const int opzioni = int(allineamento(p.allineamento)) | Qt::AlignTop
                                | (p.aCapo ? Qt::TextWordWrap : Qt::TextSingleLine);
            const QRectF riga(area.left(), y, area.width(), area.bottom() - y);
            QRectF occupato;
            painter.drawText(riga, opzioni, testo, &occupato);
            // The next paragraph starts below the space really used, wrapped lines included. The
            // font height is the minimum, so an empty paragraph still takes up a line.
            y += std::max(occupato.height(), QFontMetricsF(font, m_device).height());
        }
        painter.restore();
    }

    void disegna(QPainter &painter, QPagedPaintDevice &device) const
    {
        // All pages are computed first, because the total is needed by expressions already on page
        // one.
        const QList<QList<int>> impaginate = pagine();
        const int totale = int(impaginate.size());
        for (int n = 0; n < totale; ++n) {
            // The device starts on its first page, so a new one is asked for only from the second
            // on.
            if (n > 0)
                device.newPage();
            // The texts and the titles are repeated on each page; only the data rows change.
            for (const TestoProgetto &t : m_p.testi)
                disegnaTesto(painter, t, n + 1, totale);
            double y = m.px(m_p.tabella.top());
            disegnaRiga(painter, m_p.titoli, -1, y, n + 1, totale);
            y += altezzaRiga(m_p.titoli, -1);
            for (int r : impaginate.at(n)) {
                disegnaRiga(painter, m_p.dati, r, y, n + 1, totale);
                y += altezzaRiga(m_p.dati, r);
            }
        }
    }

private:
    // The project and the data are referenced, not copied, and must outlive this object.
    const Progetto &m_p;
    const DatiListino &m_d;
    QPaintDevice *m_device;
    Misure m;
    QHash<QString, int> m_indici;
};

} // namespace

// Reads the whole result into memory and closes the connection before returning, so drawing needs
// no database. Engine errors become std::runtime_error with the archive's name.
DatiListino leggiDati(const QString &Archivio, const QString &Sql)
{
    try {
        TIBDatabase database;
        apriComeAmministratore(database, Archivio);
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(&database);
        transazione.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(&database);
        sql.SetTransaction(&transazione);
        // Parameter parsing is off, so a colon inside the project's SQL is not taken for the start
        // of a parameter.
        sql.SetParamCheck(false);
        sql.SQL() = QStringList{Sql};
        sql.ExecQuery();
        DatiListino dati;
        const int colonne = sql.FieldCount();
        for (int i = 0; i < colonne; ++i)
            dati.campi << sql.Fields(i).Name();
        for (; !sql.Eof(); sql.Next()) {
            QStringList riga;
            // NULL and blank values both become empty text. Each row keeps one entry per column,
            // in the order of campi, as testoCella relies on.
            for (int i = 0; i < colonne; ++i)
                riga << (sql.Fields(i).IsNull() ? QString() : sql.Fields(i).AsString().trimmed());
            dati.righe << riga;
        }
        sql.Close();
        transazione.Commit();
        return dati;
    } catch (const EIBError &e) {
        throw std::runtime_error(("archivio " + Archivio + ": " + e.Message()).toStdString());
    }
}

int scriviPdf(const Progetto &P, const DatiListino &D, const QString &Titolo, const QString &Pdf)
{
    int pagine = 0;
    // The local counter does not hide the pagine namespace, since a name before :: is looked up
    // only among namespaces and types.
    pagine::scriviPdf(Pdf, P.orizzontale, Titolo, QStringLiteral("Nirp"),
                      [&](QPainter &painter, QPagedPaintDevice &device, int dpi) {
                          const Impaginatore impaginatore(P, D, &device, dpi);
                          impaginatore.disegna(painter, device);
                          // The pages are computed again just to count them; the same data and
                          // device give the same split as the drawing.
                          pagine = int(impaginatore.pagine().size());
                      });
    return pagine;
}

void mostraAnteprima(const Progetto &P, const DatiListino &D, const QString &Titolo)
{
    pagine::mostraAnteprima(P.orizzontale, Titolo,
                            [&](QPainter &painter, QPagedPaintDevice &device, int dpi) {
                                Impaginatore(P, D, &device, dpi).disegna(painter, device);
                            },
                            true);
}

} // namespace nirp
