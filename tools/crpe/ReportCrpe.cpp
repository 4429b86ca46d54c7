/*
 * Turns print reports into small "key=value" texts and back. leggiReport checks the first line,
 * gathers the remaining lines into a hash and only then interprets them, so their order in the
 * file does not matter; a bad value makes it return nullopt. testoReport writes the same keys, and
 * both sides share the name tables below, so what one writes the other can read.
 * reportInstallazione builds the standard set in memory, and scriviReportInstallazione passes each
 * report through testoReport to a file.
 */
#include "ReportCrpe.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace crpe {

namespace {

// The first line must equal this after trimming, so a carriage return at its end does no harm.
// testoReport writes it and leggiReport demands it; changing it makes the files already on disk
// unreadable.
const QByteArray kFirma = "KORVAF-CRPE 1";

// Read both ways: cerca goes from name to value, nome from value to name. A new Forma needs its
// row here, or testoReport would write an empty name that leggiReport refuses.
const QList<QPair<QByteArray, ReportCrpe::Forma>> &forme()
{
    static const QList<QPair<QByteArray, ReportCrpe::Forma>> f{
        {"barre", ReportCrpe::Forma::Barre},
        {"linee", ReportCrpe::Forma::Linee},
        {"area", ReportCrpe::Forma::Area},
        {"torta", ReportCrpe::Forma::Torta},
        {"torte-fisse", ReportCrpe::Forma::TorteFisse},
        {"torte-proporzionali", ReportCrpe::Forma::TorteProporzionali}};
    return f;
}

const QList<QPair<QByteArray, ReportCrpe::Pila>> &pile()
{
    static const QList<QPair<QByteArray, ReportCrpe::Pila>> p{
        {"no", ReportCrpe::Pila::No},
        {"si", ReportCrpe::Pila::Si},
        {"percentuale", ReportCrpe::Pila::Percentuale}};
    return p;
}

// The match is exact, case included; an unknown name gives nullopt, which leggiReport turns into a
// refusal of the whole report.
template<typename T>
std::optional<T> cerca(const QList<QPair<QByteArray, T>> &tabella, const QByteArray &nome)
{
    for (const auto &[n, v] : tabella)
        if (n == nome)
            return v;
    return std::nullopt;
}

template<typename T>
QByteArray nome(const QList<QPair<QByteArray, T>> &tabella, T valore)
{
    for (const auto &[n, v] : tabella)
        if (v == valore)
            return n;
    return {};
}

// True stands for the second argument and false for the third: siNo("testo", "grafico", "testo")
// is false. Anything else, an empty value included, gives nullopt, so a wrong word is never taken
// for a "no".
std::optional<bool> siNo(const QByteArray &valore, const QByteArray &si, const QByteArray &no)
{
    if (valore == si)
        return true;
    if (valore == no)
        return false;
    return std::nullopt;
}

// Copied into the reports that testoReport writes. Each line has to start with ";" and end with a
// newline, or leggiReport would take it for a setting.
const char kIntestazione[] =
    "; Report del motore di stampa. Righe \"chiave=valore\" dopo la prima:\n"
    "; tipo=testo|grafico, orientamento=verticale|orizzontale,\n"
    "; tabella0, tabella1: file delle tabelle (cartella del report se relativi).\n"
    "; testo: tabella0 le pagine (NumeroPagina), tabella1 le righe (NumeroPagina,\n"
    ";   NumeroRiga, Descrizione); font=<carattere a passo fisso>.\n"
    "; grafico: tabella0 i valori (Descrizione1, Descrizione2, Valore); formule\n"
    ";   Titolo, DescrizioneX, DescrizioneY, DescrizioneZ;\n"
    ";   forma=barre|linee|area|torta|torte-fisse|torte-proporzionali,\n"
    ";   pila=no|si|percentuale, 3d=no|si.\n";

} // namespace

std::optional<ReportCrpe> leggiReport(const QByteArray &Testo)
{
    QList<QByteArray> righe = Testo.split('\n');
    if (righe.isEmpty() || righe.first().trimmed() != kFirma)
        return std::nullopt;
    ReportCrpe r;
    QHash<QByteArray, QByteArray> valori;
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QByteArray riga = righe.at(i).trimmed();
        if (riga.isEmpty() || riga.startsWith(';'))
            continue;
        const qsizetype uguale = riga.indexOf('=');
        // Refuses both a line without "=" (-1) and one with an empty key (0). Only the first "="
        // splits: "tabella0=a=b.DB" gives the key "tabella0" and the value "a=b.DB".
        if (uguale <= 0)
            return std::nullopt;
        // A repeated key replaces the earlier one, so the last line wins. Keys that nobody asks
        // for below are ignored.
        valori.insert(riga.left(uguale).trimmed(), riga.mid(uguale + 1).trimmed());
    }
    // No default here: a report without "tipo" is refused. The default of "orientamento" serves
    // only when the key is missing; "orientamento=" with nothing after it is refused too.
    const auto tipo = siNo(valori.value("tipo"), "grafico", "testo");
    const auto orizzontale = siNo(valori.value("orientamento", "verticale"), "orizzontale", "verticale");
    if (!tipo || !orizzontale)
        return std::nullopt;
    r.tipo = *tipo ? ReportCrpe::Tipo::Grafico : ReportCrpe::Tipo::Testo;
    r.orizzontale = *orizzontale;
    r.tabella0 = QString::fromUtf8(valori.value("tabella0"));
    r.tabella1 = QString::fromUtf8(valori.value("tabella1"));
    // A text report returns before the chart keys are looked at, so an unknown "forma" in it goes
    // unnoticed.
    if (r.tipo == ReportCrpe::Tipo::Testo) {
        // Without the key the default font of ReportCrpe stays in place.
        if (valori.contains("font"))
            r.font = QString::fromUtf8(valori.value("font"));
        return r;
    }
    const auto forma = cerca(forme(), valori.value("forma", "barre"));
    const auto pila = cerca(pile(), valori.value("pila", "no"));
    const auto tre = siNo(valori.value("3d", "no"), "si", "no");
    if (!forma || !pila || !tre)
        return std::nullopt;
    r.forma = *forma;
    r.pila = *pila;
    r.tridimensionale = *tre;
    return r;
}

// Writes only the keys that belong to the report's type: a text report loses its chart settings, a
// chart its font. Empty table names are left out and read back as empty.
QByteArray testoReport(const ReportCrpe &R)
{
    QByteArray t = kFirma + '\n' + kIntestazione;
    const bool grafico = R.tipo == ReportCrpe::Tipo::Grafico;
    t += QByteArray("tipo=") + (grafico ? "grafico" : "testo") + '\n';
    t += QByteArray("orientamento=") + (R.orizzontale ? "orizzontale" : "verticale") + '\n';
    if (!R.tabella0.isEmpty())
        t += "tabella0=" + R.tabella0.toUtf8() + '\n';
    if (!R.tabella1.isEmpty())
        t += "tabella1=" + R.tabella1.toUtf8() + '\n';
    if (!grafico) {
        t += "font=" + R.font.toUtf8() + '\n';
        return t;
    }
    t += "forma=" + nome(forme(), R.forma) + '\n';
    t += "pila=" + nome(pile(), R.pila) + '\n';
    t += QByteArray("3d=") + (R.tridimensionale ? "si" : "no") + '\n';
    return t;
}

QList<QPair<QString, ReportCrpe>> reportInstallazione()
{
    using F = ReportCrpe::Forma;
    using P = ReportCrpe::Pila;
    QList<QPair<QString, ReportCrpe>> r;
    ReportCrpe testo;
    testo.tabella0 = QStringLiteral("TESTATT.DB");
    testo.tabella1 = QStringLiteral("RIGHET.DB");
    r << qMakePair(QStringLiteral("TEXT.rpt"), testo);
    // The charts: the file name, the shape, the stacking, "3D", the
    // orientation ("V" in the name: the bars lie across).
    const auto grafico = [&](const char *nome, F forma, P pila, bool tre, bool orizzontale) {
        ReportCrpe g;
        g.tipo = ReportCrpe::Tipo::Grafico;
        g.tabella0 = QStringLiteral("GRAFTMP.DB");
        g.forma = forma;
        g.pila = pila;
        g.tridimensionale = tre;
        g.orizzontale = orizzontale;
        r << qMakePair(QString::fromLatin1(nome), g);
    };
    grafico("QGr01N.RPT", F::Barre, P::No, false, false);
    grafico("QGr01VN.RPT", F::Barre, P::No, false, true);
    grafico("QGr02N3.RPT", F::Barre, P::No, true, false);
    grafico("QGr02VN3.RPT", F::Barre, P::No, true, true);
    grafico("QGr03L.RPT", F::Linee, P::No, false, false);
    grafico("QGr03VL.RPT", F::Linee, P::No, false, true);
    grafico("QGr04B3.RPT", F::Barre, P::No, true, true);
    grafico("QGr05T.RPT", F::Torta, P::No, false, false);
    grafico("QGr11N.RPT", F::Barre, P::No, false, false);
    grafico("QGr11VN.RPT", F::Barre, P::No, false, true);
    grafico("QGr12N3.RPT", F::Barre, P::No, true, false);
    grafico("QGr12VN3.RPT", F::Barre, P::No, true, true);
    grafico("QGr13P.RPT", F::Barre, P::Si, false, false);
    grafico("QGr13VP.RPT", F::Barre, P::Si, false, true);
    grafico("QGr14P3.RPT", F::Barre, P::Si, true, false);
    grafico("QGr14VP3.RPT", F::Barre, P::Si, true, true);
    grafico("QGr15P.RPT", F::Barre, P::Percentuale, false, false);
    grafico("QGr15VP.RPT", F::Barre, P::Percentuale, false, true);
    grafico("QGr16P3.RPT", F::Barre, P::Percentuale, true, false);
    grafico("QGr16VP3.RPT", F::Barre, P::Percentuale, true, true);
    grafico("QGr17L.RPT", F::Linee, P::No, false, false);
    grafico("QGr17VL.RPT", F::Linee, P::No, false, true);
    grafico("QGr18A.RPT", F::Area, P::No, false, false);
    grafico("QGr18VA.RPT", F::Area, P::No, false, true);
    grafico("QGr19B.RPT", F::Barre, P::No, true, true);
    grafico("QGr20TF.RPT", F::TorteFisse, P::No, false, false);
    grafico("QGr21TP.RPT", F::TorteProporzionali, P::No, false, false);
    return r;
}

bool scriviReportInstallazione(const QString &Cartella)
{
    if (!QDir().mkpath(Cartella))
        return false;
    // One failure does not stop the loop: the remaining reports are still tried, and the result
    // only tells whether all of them went well.
    bool tutti = true;
    for (const auto &[nome, report] : reportInstallazione()) {
        QFile file(QDir(Cartella).filePath(nome));
        if (file.exists())
            continue;
        const QByteArray testo = testoReport(report);
        // A short write counts as a failure as well, hence the comparison with the full size.
        if (!file.open(QIODevice::WriteOnly) || file.write(testo) != testo.size())
            tutti = false;
    }
    return tutti;
}

} // namespace crpe
