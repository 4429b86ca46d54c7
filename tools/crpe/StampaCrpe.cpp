/*
 * Prints and shows reports, as pages of text or as Qt charts. Data first comes out of the local
 * tables: leggiPagine and leggiGrafico read them through righeTabella and arrange the rows into
 * plain structures. The scrivi functions then draw these into files, the mostra functions into a
 * window, and both share the same drawing code, disegnaTesto for text and costruisciGrafico for
 * charts. A chart must be laid out at its final size before its bar outlines are fitted, which is
 * why ScenaGrafico and VistaGrafico both call adattaBordiBarre after sizing it. Table and picture
 * errors leave as std::runtime_error.
 */
#include "StampaCrpe.h"

#include "PagineStampa.h"

#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace crpe {

using namespace korvaf;

namespace {

// Being noreturn, it can end a branch of a function that must return a value, as the catch in
// righeTabella does.
[[noreturn]] void errore(const QString &testo)
{
    throw std::runtime_error(testo.toStdString());
}

// The rows of a table, copied; the table is closed again.
QList<TLocalRecord> righeTabella(const QString &Percorso, const QStringList &Campi, QList<int> &Indici)
{
    // Indici receives the column of each name in Campi, in the same order, so callers reach the
    // fields as Indici.at(0), at(1) and so on, wherever the table keeps them.
    const QString file = trovaPercorso(Percorso);
    const QFileInfo info(file);
    TTable tabella;
    try {
        tabella.SetDatabaseName(info.absolutePath());
        tabella.SetTableName(info.fileName());
        tabella.Open();
        Indici.clear();
        for (const QString &campo : Campi) {
            const int i = tabella.FieldIndex(campo);
            // A missing field stops the reading here, since -1 would later be used as a column.
            // The runtime_error thrown is not an ELocalTableError, so the catch below lets it
            // through unchanged.
            if (i < 0)
                errore("tabella " + Percorso + " senza il campo " + campo);
            Indici << i;
        }
        QList<TLocalRecord> righe;
        const int n = tabella.RecordCount();
        righe.reserve(n);
        for (int r = 0; r < n; ++r)
            righe << tabella.ReadRecord(r);
        tabella.Close();
        return righe;
    } catch (const ELocalTableError &e) {
        errore("tabella " + Percorso + ": " + e.message());
    }
}

// Exactly 100 categories still show their labels; from 101 on they are hidden.
constexpr qsizetype kEtichetteLeggibili = 100;

// When the family is not installed, the style hint and the fixed pitch steer Qt to a monospaced
// substitute; disegnaTesto relies on equal character widths.
QFont fontFisso(const QString &famiglia, double punti)
{
    QFont font(famiglia);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(punti);
    return font;
}

// Text pages: the font fits the longest line across the page and the
// fullest page down it, within 10 mm margins.
void disegnaTesto(const ReportCrpe &R, const PagineTesto &P, QPainter &painter, QPagedPaintDevice &device,
                  int dpi)
{
    // Millimetres to device pixels: at 300 dpi the 10 mm come to about 118 pixels.
    const double margine = 10 / 25.4 * dpi;
    const QRectF pagina = device.pageLayout().fullRectPixels(dpi);
    const QRectF area = pagina.adjusted(margine, margine, -margine, -margine);
    // Lower bounds for the grid: a short text is set as if it had 80 columns and 40 lines, so a
    // page with three words does not get huge letters.
    int colonne = 80;
    int righe = 40;
    for (const QStringList &p : P.pagine) {
        righe = std::max(righe, int(p.size()));
        for (const QString &l : p)
            colonne = std::max(colonne, int(l.size()));
    }
    // Measures at 10 points on the target device, then scales in proportion. If "M" is 50 pixels
    // wide at 10 points and the area 2000, 80 columns need 4000, so the width allows 5 points. The
    // smaller of the width and height results wins, and one size serves all the pages.
    const QFontMetricsF prova(fontFisso(R.font, 10), &device);
    const double punti = std::min(10 * area.width() / (prova.horizontalAdvance(QLatin1Char('M')) * colonne),
                                  10 * area.height() / (prova.lineSpacing() * righe));
    const QFont font = fontFisso(R.font, punti);
    const double passo = QFontMetricsF(font, &device).lineSpacing();
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype n = 0; n < P.pagine.size(); ++n) {
        // The device already stands on its first page; a new one is needed only between pages, or
        // the output would begin with a blank sheet.
        if (n > 0)
            device.newPage();
        double y = area.top();
        for (const QString &l : P.pagine.at(n)) {
            painter.drawText(QRectF(area.left(), y, area.width(), passo), Qt::AlignLeft | Qt::TextSingleLine,
                             l);
            y += passo;
        }
    }
}

// A null cell becomes an empty string, so in leggiGrafico null and empty labels fall into the same
// category.
QString testoCella(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Builds a chart with its series and axes but no size; layout comes later. The chart has no
// parent, so the caller must own it or hand it to a view, and it in turn owns what is added to it.
// D.valori is indexed by series, then by label, and must be full, as leggiGrafico makes it.
QChart *costruisciGrafico(const ReportCrpe &R, const DatiGrafico &D, const TestiGrafico &T)
{
    auto *chart = new QChart;
    QString titolo = T.titolo.trimmed();
    if (!T.asseZ.trimmed().isEmpty())
        titolo += QStringLiteral("<br><small>") + T.asseZ.trimmed().toHtmlEscaped() + QStringLiteral("</small>");
    chart->setTitle(titolo);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    using F = ReportCrpe::Forma;
    // Pies take no axes, so they are finished and returned before the axes are made; the axis
    // titles X and Y do not appear on them.
    if (R.forma == F::Torta || R.forma == F::TorteFisse || R.forma == F::TorteProporzionali) {
        const qsizetype n = D.serie.size();
        QList<double> totali;
        double massimo = 0;
        for (const QList<double> &s : D.valori) {
            double t = 0;
            for (double v : s)
                t += std::max(0.0, v);
            totali << t;
            massimo = std::max(massimo, t);
        }
        for (qsizetype i = 0; i < n; ++i) {
            auto *torta = new QPieSeries;
            torta->setName(D.serie.at(i));
            for (qsizetype e = 0; e < D.etichette.size(); ++e)
                if (D.valori.at(i).at(e) > 0)
                    torta->append(D.etichette.at(e), D.valori.at(i).at(e));
            // One pie per series, each centred in its own share of the width: two pies sit at 0.25
            // and 0.75.
            const double larghezza = 1.0 / double(n);
            double dimensione = 0.8 * larghezza;
            if (R.forma == F::TorteProporzionali && massimo > 0)
                dimensione *= std::sqrt(totali.at(i) / massimo);
            torta->setHorizontalPosition(larghezza * (double(i) + 0.5));
            torta->setPieSize(std::min(0.8, dimensione * n));
            torta->setLabelsVisible(D.etichette.size() <= 20);
            chart->addSeries(torta);
        }
        return chart;
    }
    auto *categorie = new QBarCategoryAxis;
    categorie->append(D.etichette);
    categorie->setTitleText(T.asseX);
    // Beyond a page's width of labels none could be read.
    if (D.etichette.size() > kEtichetteLeggibili)
        categorie->setLabelsVisible(false);
    auto *valori = new QValueAxis;
    valori->setTitleText(T.asseY);
    valori->setLabelFormat(QStringLiteral("%.0f"));
    // Bars that lie across need the categories on the left edge and the values at the bottom;
    // upright ones the reverse.
    const Qt::Alignment lato = R.orizzontale ? Qt::AlignLeft : Qt::AlignBottom;
    const Qt::Alignment altro = R.orizzontale ? Qt::AlignBottom : Qt::AlignLeft;
    chart->addAxis(categorie, lato);
    chart->addAxis(valori, altro);
    if (R.forma == F::Barre) {
        QAbstractBarSeries *barre = nullptr;
        if (R.orizzontale) {
            if (R.pila == ReportCrpe::Pila::Si)
                barre = new QHorizontalStackedBarSeries;
            else if (R.pila == ReportCrpe::Pila::Percentuale)
                barre = new QHorizontalPercentBarSeries;
            else
                barre = new QHorizontalBarSeries;
        } else if (R.pila == ReportCrpe::Pila::Si) {
            barre = new QStackedBarSeries;
        } else if (R.pila == ReportCrpe::Pila::Percentuale) {
            barre = new QPercentBarSeries;
        } else {
            barre = new QBarSeries;
        }
        for (qsizetype i = 0; i < D.serie.size(); ++i) {
            auto *insieme = new QBarSet(D.serie.at(i));
            for (double v : D.valori.at(i))
                insieme->append(v);
            barre->append(insieme);
        }
        // The series must be in the chart before its axes are attached, and the axes were added
        // above: attachAxis works only between members of the same chart.
        chart->addSeries(barre);
        barre->attachAxis(categorie);
        barre->attachAxis(valori);
        // Percent bars always fill 0 to 100. For the others the range came from the attached
        // series, and applyNiceNumbers rounds it, so it has to run last.
        if (R.pila == ReportCrpe::Pila::Percentuale)
            valori->setRange(0, 100);
        else
            valori->applyNiceNumbers();
        return chart;
    }
    // Lines and areas: the labels at 0, 1, 2 ... of the category axis.
    double minimo = 0;
    double massimo = 0;
    for (qsizetype i = 0; i < D.serie.size(); ++i) {
        auto *linea = new QLineSeries;
        for (qsizetype e = 0; e < D.etichette.size(); ++e) {
            const double v = D.valori.at(i).at(e);
            minimo = std::min(minimo, v);
            massimo = std::max(massimo, v);
            // A line series has no horizontal variant, so the coordinates are swapped instead: the
            // value goes along x and the category index along y.
            if (R.orizzontale)
                linea->append(v, double(e));
            else
                linea->append(double(e), v);
        }
        QAbstractSeries *serie = linea;
        if (R.forma == F::Area) {
            auto *area = new QAreaSeries(linea);
            area->setOpacity(0.6);
            serie = area;
        }
        serie->setName(D.serie.at(i));
        chart->addSeries(serie);
        serie->attachAxis(categorie);
        serie->attachAxis(valori);
    }
    // The two are equal only when no value differs from zero; the range then becomes 0 to 1, since
    // an axis of zero length cannot be drawn.
    valori->setRange(minimo, massimo > minimo ? massimo : minimo + 1);
    valori->applyNiceNumbers();
    return chart;
}

// The white outline the theme gives a bar takes half a pixel of each side:
// on bars narrower than this it hides them, thousands of bars side by side
// drawing a blank chart.
constexpr double kBarraConBordo = 4.0;

// Each bar set keeps the outline its theme gave it in this property.
constexpr char kBordoTema[] = "korvafBordoTema";

// Drops the outline of bars too narrow for it, for the chart's present
// plot area, and gives it back to wider ones.
void adattaBordiBarre(QChart *chart)
{
    const QRectF area = chart->plotArea();
    for (QAbstractSeries *s : chart->series()) {
        auto *barre = qobject_cast<QAbstractBarSeries *>(s);
        if (!barre || barre->count() == 0)
            continue;
        int categorie = 0;
        for (const QBarSet *b : barre->barSets())
            categorie = std::max(categorie, b->count());
        if (categorie == 0)
            continue;
        const QAbstractSeries::SeriesType tipo = barre->type();
        // Bars side by side divide the category's width among the sets, while stacked and percent
        // bars each take all of it.
        const bool affiancate = tipo == QAbstractSeries::SeriesTypeBar
                                || tipo == QAbstractSeries::SeriesTypeHorizontalBar;
        const bool orizzontali = tipo == QAbstractSeries::SeriesTypeHorizontalBar
                                 || tipo == QAbstractSeries::SeriesTypeHorizontalStackedBar
                                 || tipo == QAbstractSeries::SeriesTypeHorizontalPercentBar;
        const double lato = orizzontali ? area.height() : area.width();
        // With a plot 1000 wide, 100 categories, a bar width of 0.5 and two sets side by side, a
        // bar is 1000 / 100 * 0.5 / 2 = 2.5, below the limit, so its outline goes. Stacked, it
        // would be 5 and keep it.
        const double larghezza =
            lato / double(categorie) * barre->barWidth() / (affiancate ? double(barre->count()) : 1.0);
        for (QBarSet *b : barre->barSets()) {
            // Saved once, before the first change of pen. Saving again later could store the empty
            // pen, and the outline could then not come back.
            if (!b->property(kBordoTema).isValid())
                b->setProperty(kBordoTema, QVariant::fromValue(b->pen()));
            const QPen penna = larghezza < kBarraConBordo ? QPen(Qt::NoPen) : b->property(kBordoTema).value<QPen>();
            // Setting an equal pen is skipped, which spares thousands of bars a needless redraw.
            if (b->pen() != penna)
                b->setPen(penna);
        }
    }
}

// The chart laid out in a scene of the size given, its bars' outlines
// fitted to it; the chart leaves the scene with it.
class ScenaGrafico
{
public:
    // The order matters: the geometry gives the chart its plot area, which adattaBordiBarre then
    // measures.
    ScenaGrafico(QChart *chart, const QSizeF &dimensione) : m_chart(chart)
    {
        m_scena.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), dimensione));
        m_scena.setSceneRect(QRectF(QPointF(0, 0), dimensione));
        adattaBordiBarre(chart);
    }
    // A scene deletes the items it still holds. Taking the chart out first leaves it to its owner,
    // so that scriviGrafico can draw the same chart in a second scene.
    ~ScenaGrafico() { m_scena.removeItem(m_chart); }
    ScenaGrafico(const ScenaGrafico &) = delete;
    ScenaGrafico &operator=(const ScenaGrafico &) = delete;

    QGraphicsScene &scena() { return m_scena; }

private:
    QChart *m_chart;
    QGraphicsScene m_scena;
};

// The target area and the scene have the same size, so nothing is scaled here; scaling is left to
// the painter's own transform.
void disegnaGrafico(QChart *chart, QPainter &painter, const QRectF &area)
{
    ScenaGrafico s(chart, area.size());
    s.scena().render(&painter, area, s.scena().sceneRect());
}

// Qt's raster engine hands every fill of about a hundred spans or more to
// its thread pool and waits for it: thousands of tall bars, or a line of
// thousands of points, made those hand-offs nearly the whole cost of a
// chart's picture, and far more on a busy machine. An anti-aliased shape
// gives at most three spans a line (its two edges and its inside), so in
// strips this high no fill reaches that. The picture is the same (bars to
// the pixel; a line's anti-aliased edge may differ by a shade).
constexpr int kAltezzaStriscia = 24;

void disegnaImmagine(QChart *chart, QImage &immagine)
{
    ScenaGrafico s(chart, immagine.size());
    // A picture 700 high gives 29 strips of 24 lines and a last one of 4, the reason for the
    // minimum. Each strip draws the part of the scene at its own y.
    for (int y = 0; y < immagine.height(); y += kAltezzaStriscia) {
        const int altezza = std::min(kAltezzaStriscia, immagine.height() - y);
        // The strip shares the picture's lines.
        QImage striscia(immagine.scanLine(y), immagine.width(), altezza, immagine.bytesPerLine(),
                        immagine.format());
        QPainter painter(&striscia);
        painter.setRenderHint(QPainter::Antialiasing);
        s.scena().render(&painter, QRectF(0, 0, immagine.width(), altezza),
                         QRectF(0, y, immagine.width(), altezza));
    }
}

// The chart's window fits the bars' outlines to its size.
class VistaGrafico : public QChartView
{
public:
    using QChartView::QChartView;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        // The base class lays the chart out at the new size; the plot area is the old one until
        // then.
        QChartView::resizeEvent(e);
        adattaBordiBarre(chart());
    }
};

} // namespace

// Strips the quotes of a literal and undoubles those inside: "'l''anno'" becomes "l'anno".
// Whatever is not enclosed in quotes, a lone quote included, comes back as given, spaces and all.
QString testoFormula(const QString &Formula)
{
    const QString f = Formula.trimmed();
    if (f.size() >= 2 && f.startsWith(QLatin1Char('\'')) && f.endsWith(QLatin1Char('\''))) {
        QString dentro = f.mid(1, f.size() - 2);
        dentro.replace(QStringLiteral("''"), QStringLiteral("'"));
        return dentro;
    }
    return Formula;
}

// Finds a file whose name differs from the one asked only in case, as happens on case-sensitive
// file systems. The path is made absolute and walked part by part: "/dati/testatt.db" finds
// "/Dati/TESTATT.DB".
QString trovaPercorso(const QString &Percorso)
{
    if (QFileInfo::exists(Percorso))
        return Percorso;
    const QString assoluto = QDir::cleanPath(QDir::current().absoluteFilePath(Percorso));
    const QStringList parti = assoluto.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString attuale = QStringLiteral("/");
    for (const QString &parte : parti) {
        QDir cartella(attuale);
        const QString esatto = cartella.filePath(parte);
        // An exact match goes first, so the folder is listed only when needed and a sibling
        // differing in case cannot take its place.
        if (QFileInfo::exists(esatto)) {
            attuale = esatto;
            continue;
        }
        QString trovato;
        for (const QString &voce : cartella.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (voce.compare(parte, Qt::CaseInsensitive) == 0) {
                trovato = voce;
                break;
            }
        // With no match the original path is returned, so the error raised when opening it names
        // what the caller asked for.
        if (trovato.isEmpty())
            return Percorso;
        attuale = cartella.filePath(trovato);
    }
    return attuale;
}

PagineTesto leggiPagine(const QString &TabellaPagine, const QString &TabellaRighe)
{
    QList<int> ip;
    const QList<TLocalRecord> pagine = righeTabella(TabellaPagine, {QStringLiteral("NumeroPagina")}, ip);
    QList<int> ir;
    const QList<TLocalRecord> righe = righeTabella(
        TabellaRighe, {QStringLiteral("NumeroPagina"), QStringLiteral("NumeroRiga"), QStringLiteral("Descrizione")},
        ir);
    // The rows come in any order: by page, then line number.
    std::map<int, std::map<double, QString>> perPagina;
    // The bare lookup creates the entry, so a page without lines still comes out, as a blank one.
    // The loop below does the same for a line whose page is not in the first table.
    for (const TLocalRecord &p : pagine)
        perPagina[p.at(ip.at(0)).toInt()];
    for (const TLocalRecord &r : righe)
        perPagina[r.at(ir.at(0)).toInt()][r.at(ir.at(1)).toDouble()] = testoCella(r.at(ir.at(2)));
    PagineTesto t;
    for (const auto &[numero, linee] : perPagina) {
        QStringList p;
        for (const auto &[riga, testo] : linee)
            p << testo;
        t.pagine << p;
    }
    return t;
}

// Turns rows into a full grid of series by labels. Labels are sorted as text, so "10" comes before
// "2", while series keep the order in which they first appear.
DatiGrafico leggiGrafico(const QString &Tabella)
{
    QList<int> i;
    const QList<TLocalRecord> righe = righeTabella(
        Tabella, {QStringLiteral("Descrizione1"), QStringLiteral("Descrizione2"), QStringLiteral("Valore")}, i);
    DatiGrafico d;
    std::map<QString, int> etichette;
    for (const TLocalRecord &r : righe) {
        etichette.emplace(testoCella(r.at(i.at(0))), 0);
        const QString serie = testoCella(r.at(i.at(1)));
        if (!d.serie.contains(serie))
            d.serie << serie;
    }
    // Positions can be given only now, once all labels are known, because a late row may sort
    // before earlier ones.
    for (auto &[etichetta, posizione] : etichette) {
        posizione = int(d.etichette.size());
        d.etichette << etichetta;
    }
    // A pair of series and label without a row stays at zero, and rows with the same pair add up:
    // 2 and 3 give 5.
    d.valori.fill(QList<double>(d.etichette.size(), 0.0), d.serie.size());
    for (const TLocalRecord &r : righe)
        d.valori[d.serie.indexOf(testoCella(r.at(i.at(1))))][etichette.at(testoCella(r.at(i.at(0))))] +=
            r.at(i.at(2)).toDouble();
    return d;
}

int scriviTesto(const ReportCrpe &R, const PagineTesto &P, const QString &Titolo, const QString &Pdf)
{
    pagine::scriviPdf(Pdf, R.orizzontale, Titolo, QStringLiteral("crpe32"),
                      [&](QPainter &painter, QPagedPaintDevice &device, int dpi) {
                          disegnaTesto(R, P, painter, device, dpi);
                      });
    return int(P.pagine.size());
}

void mostraTesto(const ReportCrpe &R, const PagineTesto &P, const QString &Titolo)
{
    // R and P are captured by copy, so the drawing function does not depend on the caller's
    // objects after this call returns.
    pagine::mostraAnteprima(R.orizzontale, Titolo,
                            [R, P](QPainter &painter, QPagedPaintDevice &device, int dpi) {
                                disegnaTesto(R, P, painter, device, dpi);
                            },
                            false);
}

void scriviGrafico(const ReportCrpe &R, const DatiGrafico &D, const TestiGrafico &T, const QString &Pdf,
                   const QString &Png)
{
    // One chart, drawn on the page and on the picture.
    std::unique_ptr<QChart> chart(costruisciGrafico(R, D, T));
    // The page is always turned: a chart is wider than tall.
    pagine::scriviPdf(Pdf, true, T.titolo, QStringLiteral("crpe32"),
                      [&](QPainter &painter, QPagedPaintDevice &device, int dpi) {
                          const double margine = 10 / 25.4 * dpi;
                          const QRectF pagina = device.pageLayout().fullRectPixels(dpi);
                          // Drawn at screen size, then scaled to the page.
                          const QSizeF schermo(1100, 1100 * pagina.height() / pagina.width());
                          painter.save();
                          const QRectF area = pagina.adjusted(margine, margine, -margine, -margine);
                          painter.translate(area.topLeft());
                          painter.scale(area.width() / schermo.width(), area.height() / schermo.height());
                          disegnaGrafico(chart.get(), painter, QRectF(QPointF(0, 0), schermo));
                          painter.restore();
                      });
    QImage immagine(1100, 700, QImage::Format_ARGB32);
    immagine.fill(Qt::white);
    // Runs after the page is done: the chart is laid out again at the picture's size and its
    // outlines are fitted anew.
    disegnaImmagine(chart.get(), immagine);
    if (!immagine.save(Png, "PNG"))
        errore("file " + Png + " non scrivibile");
}

void mostraGrafico(const ReportCrpe &R, const DatiGrafico &D, const TestiGrafico &T, const QString &Titolo)
{
    auto *vista = new VistaGrafico(costruisciGrafico(R, D, T));
    // The view owns the chart, and closing the window deletes both; nobody else keeps the pointer.
    vista->setAttribute(Qt::WA_DeleteOnClose);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setWindowTitle(Titolo);
    vista->resize(900, 600);
    vista->show();
}

} // namespace crpe
