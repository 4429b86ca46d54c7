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

[[noreturn]] void errore(const QString &testo)
{
    throw std::runtime_error(testo.toStdString());
}

// The rows of a table, copied; the table is closed again.
QList<TLocalRecord> righeTabella(const QString &Percorso, const QStringList &Campi, QList<int> &Indici)
{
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

constexpr qsizetype kEtichetteLeggibili = 100;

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
    const double margine = 10 / 25.4 * dpi;
    const QRectF pagina = device.pageLayout().fullRectPixels(dpi);
    const QRectF area = pagina.adjusted(margine, margine, -margine, -margine);
    int colonne = 80;
    int righe = 40;
    for (const QStringList &p : P.pagine) {
        righe = std::max(righe, int(p.size()));
        for (const QString &l : p)
            colonne = std::max(colonne, int(l.size()));
    }
    const QFontMetricsF prova(fontFisso(R.font, 10), &device);
    const double punti = std::min(10 * area.width() / (prova.horizontalAdvance(QLatin1Char('M')) * colonne),
                                  10 * area.height() / (prova.lineSpacing() * righe));
    const QFont font = fontFisso(R.font, punti);
    const double passo = QFontMetricsF(font, &device).lineSpacing();
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype n = 0; n < P.pagine.size(); ++n) {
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

QString testoCella(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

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
        chart->addSeries(barre);
        barre->attachAxis(categorie);
        barre->attachAxis(valori);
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
    valori->setRange(minimo, massimo > minimo ? massimo : minimo + 1);
    valori->applyNiceNumbers();
    return chart;
}

void disegnaGrafico(QChart *chart, QPainter &painter, const QRectF &area)
{
    QGraphicsScene scena;
    scena.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), area.size()));
    scena.setSceneRect(QRectF(QPointF(0, 0), area.size()));
    scena.render(&painter, area, scena.sceneRect());
    scena.removeItem(chart);
}

} // namespace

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
    for (auto &[etichetta, posizione] : etichette) {
        posizione = int(d.etichette.size());
        d.etichette << etichetta;
    }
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
    {
        QPainter painter(&immagine);
        painter.setRenderHint(QPainter::Antialiasing);
        disegnaGrafico(chart.get(), painter, QRectF(0, 0, 1100, 700));
    }
    if (!immagine.save(Png, "PNG"))
        errore("file " + Png + " non scrivibile");
}

void mostraGrafico(const ReportCrpe &R, const DatiGrafico &D, const TestiGrafico &T, const QString &Titolo)
{
    auto *vista = new QChartView(costruisciGrafico(R, D, T));
    vista->setAttribute(Qt::WA_DeleteOnClose);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setWindowTitle(Titolo);
    vista->resize(900, 600);
    vista->show();
}

} // namespace crpe
