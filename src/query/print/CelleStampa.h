#pragma once

#include "platform/core/NumberFormat.h"
#include "platform/dataset/DataSetTypes.h"

#include <QString>

namespace korvaf {

class TField;

// Whole numbers and exact decimals: the print reads them without rounding.
bool TipoEsatto(TFieldType Tipo);
// The widest scale of an exact decimal the print reads from its buffer.
constexpr int kScalaDecimaleMassima = 30;

// The first-line cell of a field in the text print, before it is joined to
// the line: a number of kind 1 or 2 right-aligned to the width, any other
// value as TestoValore writes it, cut to the width with CR and LF made
// blanks.
//
// Generale goes through the field's own texts. For the kinds that fill
// most answers (texts, whole numbers, dates, exact decimals) Veloce writes
// the same characters by hand from the field's buffer into a text kept by
// the caller, so that a long print makes no text per cell.
class CelleStampa
{
public:
    enum class Modo { Generale, Testo, Intero, Data, Decimale };

    // TipoNumero: 1 two decimals, 2 none, other: plain text (given only
    // to the fields that take a number kind, CampoConTipoNumero).
    CelleStampa(const TField &Campo, int Larghezza, int TipoNumero);

    Modo modo() const { return m_modo; }
    QString Generale() const;
    // Replaces Cella with the cell of the current record.
    void Scrivi(QString &Cella) const;

    // A whole number of units of the Scala-th decimal place (0 to 30) with
    // Decimali decimals, as DecimaleEsatto::Formatta writes it
    // ("-1.234,50"; nothing for zero), into Uscita (at least kCifreMassime
    // characters); its length.
    static constexpr int kCifreMassime = 64;
    static int FormattaScalato(__int128 Unita, int Scala, int Decimali, char16_t *Uscita);

private:
    bool veloce(QString &Cella) const;

    const TField *m_campo;
    int m_larghezza;
    int m_tipoNumero;
    Modo m_modo = Modo::Generale;
    int m_dimensione = 0; // bytes of a text field's buffer
    NumberFormat m_formato; // how a decimal is written by hand
};

} // namespace korvaf
