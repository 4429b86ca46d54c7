#pragma once

// The report files of the print engine's stand-in (libcrpe32.so). A report
// is a small text, its format told in its own header lines (";" lines are
// comments), then "key=value" lines:
//
//   KORVAF-CRPE 1
//   tipo=testo | grafico
//   orientamento=verticale | orizzontale
//   tabella0=<table file, relative to the report's folder>
//   tabella1=<...>                     (text reports: the lines)
// text reports (table 0 the pages "NumeroPagina", table 1 the lines
// "NumeroPagina", "NumeroRiga", "Descrizione"):
//   font=<fixed-pitch family>
// charts (table 0 "Descrizione1" the x label, "Descrizione2" the series,
// "Valore" the value; formulas Titolo, DescrizioneX, DescrizioneY,
// DescrizioneZ):
//   forma=barre | linee | area | torta | torte-fisse | torte-proporzionali
//   pila=no | si | percentuale
//   3d=no | si                         (drawn flat)
//
// A file that does not start with "KORVAF-CRPE 1", or names an unknown
// value, is no report.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace crpe {

struct ReportCrpe
{
    enum class Tipo { Testo, Grafico };
    enum class Forma { Barre, Linee, Area, Torta, TorteFisse, TorteProporzionali };
    enum class Pila { No, Si, Percentuale };

    Tipo tipo = Tipo::Testo;
    bool orizzontale = false;
    QString tabella0;
    QString tabella1;
    QString font = QStringLiteral("Courier New");
    Forma forma = Forma::Barre;
    Pila pila = Pila::No;
    bool tridimensionale = false;
};

std::optional<ReportCrpe> leggiReport(const QByteArray &Testo);
QByteArray testoReport(const ReportCrpe &Report);

// The reports of an installation: "TEXT.rpt" and the 27 chart templates,
// by file name.
QList<QPair<QString, ReportCrpe>> reportInstallazione();
// Writes them into the folder (made when missing); a file already there is
// left alone. False when one cannot be written.
bool scriviReportInstallazione(const QString &Cartella);

} // namespace crpe
