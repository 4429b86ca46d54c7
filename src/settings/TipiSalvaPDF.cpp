/*
 * Holds the table of document kinds whose PDFs are archived, and the rules for checking, writing
 * and reading their settings. A TipoSalvaPDF tells the other functions which settings a kind has
 * and how its messages end. ControlloSalvaPDF judges the values of one kind, ChiaviSalvaPDF turns
 * them into pairs of key and text, and LeggiValoriSalvaPDF rebuilds them through a reader given by
 * the caller. Writing and reading must agree on the key names, each a fixed stem followed by the
 * kind's Suffisso.
 */
#include "settings/TipiSalvaPDF.h"

#include "settings/PercorsoParziale.h"

#include <QFileInfo>

namespace korvaf {

const QList<TipoSalvaPDF> &TipiSalvaPDF()
{
    // Built by the lambda at the first call and kept until the program ends, so the returned
    // reference stays valid.
    static const QList<TipoSalvaPDF> tipi = [] {
        // Fills what the kinds have in common. For "OrdCli" the class is "TFrameSalvaPDFOrdCli",
        // the suffix "OrdC" and the word "(Ord. Cli.)", which ends the messages; ParolaBarre is
        // the same word unless the kind replaces it below.
        const auto tipo = [](const char *classe, const char *didascalia, const char *suffisso,
                             const char *parola) {
            TipoSalvaPDF t;
            t.Classe = QStringLiteral("TFrameSalvaPDF") + QString::fromUtf8(classe);
            t.Didascalia = QString::fromUtf8(didascalia);
            t.Suffisso = QString::fromUtf8(suffisso);
            t.Parola = QStringLiteral("(%1)").arg(QString::fromUtf8(parola));
            t.ParolaBarre = t.Parola;
            return t;
        };
        QList<TipoSalvaPDF> l;
        TipoSalvaPDF fatture = tipo("Fatture", "Fatture", "FT", "Fatture");
        fatture.Extras = TipoSalvaPDF::Fatture;
        // For this kind the message about an invalid base path ends without the word in
        // parentheses.
        fatture.ParolaControllo5 = false;
        l << fatture;
        TipoSalvaPDF ddt = tipo("DDT", "DDT", "DDT", "DDT");
        ddt.Extras = TipoSalvaPDF::DDT;
        l << ddt;
        l << tipo("DDTCar", "DDT car.", "DDTCar", "DDT car.")
          << tipo("FattureCar", "Fatture car.", "FTCar", "Fatture car.")
          << tipo("OrdCli", "Ord. Cli.", "OrdC", "Ord. Cli.")
          << tipo("OrdFor", "Ord. For.", "OrdF", "Ord. For.")
          << tipo("Corr", "Corrispettivi", "Corr", "Corrispettivi");
        TipoSalvaPDF onLine = tipo("FattureOnLine", "Fatt. On-Line", "FTOnLine", "Fatture On-Line");
        // Messages about separators end in "(Fatture)" for this kind, its other messages in
        // "(Fatture On-Line)".
        onLine.ParolaBarre = QStringLiteral("(Fatture)");
        onLine.OnLine = true;
        l << onLine;
        return l;
    }();
    return tipi;
}

// Blanks around the number and a sign are accepted: " -3 " passes, while empty text and "1,5" do
// not.
bool NumeroIntero(const QString &Testo)
{
    bool ok = false;
    Testo.trimmed().toLongLong(&ok);
    return ok;
}

// Returns the message of the first rule broken, or an empty text when the values can be stored.
QString ControlloSalvaPDF(const TipoSalvaPDF &Tipo, const ValoriSalvaPDF &Valori)
{
    const QString &parziale = Valori.PercorsoParziale;
    const QString &parola = Tipo.Parola;
    // The separators of both systems: a path stored by a Windows peer ends
    // up here as well.
    const auto separatore = [](QChar c) { return c == u'\\' || c == u'/'; };
    // Checked even when PDF generation is off. The test for empty text has to come first, since
    // front() needs at least one character.
    if (!parziale.isEmpty() && separatore(parziale.front())) {
        return QStringLiteral("Il carattere %1 all'inizio del percorso parziale non va inserito %2")
            .arg(parziale.front(), Tipo.ParolaBarre);
    }
    // The on-line kind has no enabling flag, so its path is checked each time. For the others,
    // switching generation off skips all the rules below, the one on the offset included.
    const bool controlla = Tipo.OnLine || Valori.AbilitaGenPDF;
    if (!controlla)
        return {};
    if (!parziale.isEmpty() && separatore(parziale.back())) {
        return QStringLiteral("Il carattere %1 alla fine del percorso parziale non va inserito %2")
            .arg(parziale.back(), Tipo.ParolaBarre);
    }
    if (parziale.contains(u'\''))
        return QStringLiteral("Non è ammesso un percorso parziale contenente il carattere ' ")
               + parola;
    if (Tipo.OnLine) {
        // Here the base path is optional: the folder must exist only when both the ID and its path
        // are given.
        if (!Valori.IDPercorso.isEmpty() && !Valori.PercorsoBase.isEmpty()
            && !QFileInfo(PercorsoCompleto(Valori.PercorsoBase, parziale)).isDir())
            return QStringLiteral("E' necessario impostare un percorso esistente ") + parola;
        return {};
    }
    if (Valori.IDPercorso.isEmpty())
        return QStringLiteral("E' necessario specificare un percorso base ") + parola;
    // An ID was chosen but no path came with it, which is a different message from having chosen
    // none.
    if (Valori.PercorsoBase.isEmpty()) {
        return Tipo.ParolaControllo5
                   ? QStringLiteral("E' necessario specificare un percorso base valido ") + parola
                   : QStringLiteral("E' necessario specificare un percorso base valido");
    }
    if (!QFileInfo(PercorsoCompleto(Valori.PercorsoBase, parziale)).isDir())
        return QStringLiteral("E' necessario impostare un percorso esistente ") + parola;
    if (!NumeroIntero(Valori.Offset))
        return QStringLiteral("Specificare un valore numerico per l'offset ") + parola;
    return {};
}

// The pairs depend on the kind: "Corr" gives four, from AbilitaGenPDFCorr to OffsetPDFCorr; "FT"
// adds RegolaNomePDFFT; "DDT" has seven, with the CSV flag and Organizzazione; the on-line kind
// has only the ID and the partial path.
QList<QPair<QString, QString>> ChiaviSalvaPDF(const TipoSalvaPDF &Tipo,
                                              const ValoriSalvaPDF &Valori)
{
    const QString &x = Tipo.Suffisso;
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    QList<QPair<QString, QString>> l;
    if (Tipo.OnLine) {
        l << qMakePair(QStringLiteral("IDPercorsoPDF") + x, Valori.IDPercorso)
          << qMakePair(QStringLiteral("PercorsoParPDF") + x, Valori.PercorsoParziale);
        return l;
    }
    l << qMakePair(QStringLiteral("AbilitaGenPDF") + x, flag(Valori.AbilitaGenPDF));
    if (Tipo.Extras == TipoSalvaPDF::DDT)
        l << qMakePair(QStringLiteral("AbilitaGenCSV") + x, flag(Valori.AbilitaGenCSV));
    l << qMakePair(QStringLiteral("IDPercorsoPDF") + x, Valori.IDPercorso)
      << qMakePair(QStringLiteral("PercorsoParPDF") + x, Valori.PercorsoParziale)
      << qMakePair(QStringLiteral("OffsetPDF") + x, Valori.Offset);
    if (Tipo.Extras == TipoSalvaPDF::DDT)
        l << qMakePair(QStringLiteral("OrganizzazionePDF") + x,
                       QString::number(Valori.Organizzazione));
    if (Tipo.Extras != TipoSalvaPDF::Nessuno)
        l << qMakePair(QStringLiteral("RegolaNomePDF") + x, QString::number(Valori.RegolaNome));
    return l;
}

ValoriSalvaPDF LeggiValoriSalvaPDF(const TipoSalvaPDF &Tipo,
                                   const std::function<QString(const QString &)> &Leggi)
{
    const QString &x = Tipo.Suffisso;
    // Missing text, or text that is no int, counts as 0, so a kind never stored before can still
    // be loaded.
    const auto intero = [&](const QString &chiave) {
        bool ok = false;
        const int n = Leggi(chiave + x).trimmed().toInt(&ok);
        return ok ? n : 0;
    };
    ValoriSalvaPDF v;
    v.IDPercorso = Leggi(QStringLiteral("IDPercorsoPDF") + x);
    v.PercorsoParziale = Leggi(QStringLiteral("PercorsoParPDF") + x);
    // The remaining fields keep the defaults of ValoriSalvaPDF, as ChiaviSalvaPDF writes no keys
    // for them.
    if (Tipo.OnLine)
        return v;
    // Only the exact text "1", as written by ChiaviSalvaPDF, switches the flag on; a missing value
    // leaves it off.
    v.AbilitaGenPDF = Leggi(QStringLiteral("AbilitaGenPDF") + x) == QLatin1String("1");
    // Goes through a number and back to text: " 07 " becomes "7" and a missing offset "0", which
    // then passes the check on the offset.
    v.Offset = QString::number(intero(QStringLiteral("OffsetPDF")));
    if (Tipo.Extras == TipoSalvaPDF::DDT) {
        v.AbilitaGenCSV = Leggi(QStringLiteral("AbilitaGenCSV") + x) == QLatin1String("1");
        v.Organizzazione = intero(QStringLiteral("OrganizzazionePDF"));
    }
    if (Tipo.Extras != TipoSalvaPDF::Nessuno)
        v.RegolaNome = intero(QStringLiteral("RegolaNomePDF"));
    return v;
}

} // namespace korvaf
