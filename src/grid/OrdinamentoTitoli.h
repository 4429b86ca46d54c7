#pragma once

#include "grid/StatoOrdinamento.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace korvaf {

class TCSDGrid;

// The text shown when a large table would be sorted on a field that has no
// index.
inline const QString kOrdinamentoNonIndicizzato = QStringLiteral(
    "Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una "
    "tabella di grandi dimensioni");

// --- the rules of title sorting, on the sort state alone

// Moves the state across a change of mode before a double click is
// handled: Ctrl in single mode goes to several keys (the single key
// becomes key 0); no Ctrl with several keys goes back to one key (key 0
// becomes the single key, the others are dropped). Mode 0 stays.
void CambiaModoOrdinamento(StatoOrdinamento &stato, bool ctrl);

// What a title double click needs to know of the column.
struct ColonnaTitolo
{
    int Colonna = -1;
    QString NomeCampo;
    QString Origine;
};

// The expression a single key orders by: the custom expression of the
// field, else its origin in upper case, else the field's name.
QString EspressioneChiaveSingola(const ColonnaTitolo &colonna,
                                 const QStringList &campiPersonalizzati,
                                 const QStringList &campiPersonalizzatiDecodifica);

// The key a double click on the column makes (single mode): a new field
// sorts ascending, the same field again reverses. Returns the key's field.
void OrdinaSingolo(StatoOrdinamento &stato, const ColonnaTitolo &colonna,
                   const QStringList &campiPersonalizzati,
                   const QStringList &campiPersonalizzatiDecodifica);
// The keys after a double click on the column with several keys: a field
// that is no key is appended ascending (expression: its origin in upper
// case), a key already there is reversed.
void OrdinaMultiplo(StatoOrdinamento &stato, const ColonnaTitolo &colonna);

// Whether the field is one of the ";"-separated items (blanks removed,
// compared in upper case; the list ends at the first empty item).
bool CampoIndicizzato(const QString &campiIndicizzati, const QString &campo);

// The fields of the keys as SortOnFields and a table's index field names
// take them: "A" for one field, "A;B;" for several keys.
QString CampiDiOrdinamento(const StatoOrdinamento &stato);

// --- the grid's side

// A double click on the title of the column, with or without Ctrl: the
// sort state changes, is checked, stored with the layout and applied to
// the data. A refused key gives the state back as it was.
void OrdinaDaTitolo(TCSDGrid &griglia, int colonna, bool ctrl);

// Every title back to the default colour, then the indexed fields (query
// and table) and the sort keys.
void ColoraTitoliDopoOrdinamento(TCSDGrid &griglia);

// Watches the grid's double clicks: on a title it sorts and the click goes
// no further; on a row it leaves several keys for one key (without
// reordering) and lets the click through to the window.
class FiltroDoppioClic : public QObject
{
public:
    explicit FiltroDoppioClic(TCSDGrid &griglia);
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    TCSDGrid &m_griglia;
};

} // namespace korvaf
