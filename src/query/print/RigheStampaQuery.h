#pragma once

#include "query/print/CelleStampa.h"
#include "query/print/DecimaleEsatto.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvaf {

class CodiciColonne;
class TDataSet;
class TField;

// The fixed-pitch lines of an answer for the text print tables: a column
// per visible field, cells joined by "|", a line of at most 137
// characters (a column the line has no room left for is left out whole
// and named); memo fields wrapped over several lines when asked; totals of
// the columns that have one at the end.
class RigheStampaQuery
{
public:
    static constexpr int kLunghezzaMassima = 137;

    // LarghezzaValore: in the one-record view the width of the value
    // column (the field at position 1); 0 otherwise.
    RigheStampaQuery(TDataSet &Dati, const CodiciColonne &Codici, bool MemoEstesi, int LarghezzaValore = 0);

    const QString &LineaTitoli() const { return m_titoli; }
    QString LineaTratteggio() const { return QString(m_titoli.size(), QLatin1Char('-')); }
    bool ConTotali() const { return m_conTotali; }
    // The visible fields left out for want of room on the line, in order.
    const QStringList &ColonneEscluse() const { return m_escluse; }
    // The question put before a print that leaves columns out: the columns
    // named, what would make room for them, whether to print all the same.
    // Empty when every visible column is printed.
    QString AvvisoColonneEscluse() const;
    // The five heading lines of the pages.
    QStringList Intestazione(const QString &Titolo, const QString &Note) const;
    // Reads the dataset from its first record (its position kept, its
    // controls disabled meanwhile) and hands every line to Aggiungi, the
    // totals last.
    void Scrivi(const std::function<void(const QString &)> &Aggiungi);

    // A cell of width Larghezza joined to the line as the print joins it.
    static void UnisciCella(QString &Linea, const QString &Cella, int Larghezza);

private:
    struct Colonna
    {
        TField *campo;
        int indice;      // place among the dataset's fields
        int larghezza;
        int tipoNumero;  // 1 two decimals, 2 none, other: plain text
        bool memo;
        CelleStampa celle;
    };
    struct Totale
    {
        bool esatto = false;
        DecimaleEsatto somma;
        long double virgolaMobile = 0;
    };

    void cella(const Colonna &C, int Riga, const QStringList &Pezzi, QString &Cella) const;
    QString cellaTotale(const Colonna &C) const;
    void accumula();

    TDataSet &m_dati;
    const CodiciColonne &m_codici;
    bool m_memoEstesi;
    QList<Colonna> m_colonne;
    QString m_titoli;
    QStringList m_escluse;
    bool m_conTotali = false;
    QList<Totale> m_totali; // one per field of the dataset
    // The fields whose column has a total (visible or not), and their places.
    QList<TField *> m_sommati;
    QList<int> m_indiciSommati;
};

// Fields printed and charted as numbers: floating point, currency, exact
// decimals and large integers.
bool CampoVirgolaMobile(const TField &Campo);

} // namespace korvaf
