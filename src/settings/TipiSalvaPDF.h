#pragma once

#include <QList>
#include <functional>
#include <QPair>
#include <QString>

namespace korvaf {

// The document kinds whose PDF copy may be archived, in the order of the
// window's pages, and what each one's settings hold.
struct TipoSalvaPDF
{
    QString Classe;       // of its frame, "TFrameSalvaPDFDDT"
    QString Didascalia;   // the tab's caption
    QString Suffisso;     // of the TABX keys: AbilitaGenPDF + Suffisso, ...
    QString Parola;       // ends the check messages, "(DDT)"
    QString ParolaBarre;  // ends the two messages on a leading or trailing separator
    bool ParolaControllo5 = true; // the invoices say check 5 without their word
    bool OnLine = false;  // no switch, no offset, an optional base path
    enum Extra { Nessuno, Fatture, DDT } Extras = Nessuno;
};

// The eight kinds, page order: invoices, delivery notes, delivery notes
// (car.), invoices (car.), customer orders, supplier orders, receipts,
// on-line invoices.
const QList<TipoSalvaPDF> &TipiSalvaPDF();

// What one page holds.
struct ValoriSalvaPDF
{
    bool AbilitaGenPDF = false;
    QString IDPercorso;
    QString PercorsoBase;      // the folder the ID names; empty when none
    QString PercorsoParziale;
    QString Offset;            // as the spin box shows it
    bool AbilitaGenCSV = false;
    int Organizzazione = 0;
    int RegolaNome = 0;
};

// The first check the values fail, as its message; empty when they pass.
QString ControlloSalvaPDF(const TipoSalvaPDF &Tipo, const ValoriSalvaPDF &Valori);

// The keys and values a save writes for the kind, in writing order.
QList<QPair<QString, QString>> ChiaviSalvaPDF(const TipoSalvaPDF &Tipo,
                                              const ValoriSalvaPDF &Valori);

// The values of the kind from what is stored under its keys (Leggi gives a
// key's stored text): a number that is not one shows as 0.
ValoriSalvaPDF LeggiValoriSalvaPDF(const TipoSalvaPDF &Tipo,
                                   const std::function<QString(const QString &)> &Leggi);

// A whole number as typed ("12", "-3"); false for "", "1.5", "x".
bool NumeroIntero(const QString &Testo);

} // namespace korvaf
