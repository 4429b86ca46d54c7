#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QString>

namespace korvaf {

// The markup of detail rows (CampiDettagli with Riga and CampoDettagli
// items) written straight to text, exactly as the elements the binding
// would build are written by TestoElementoXml. A copy of many rows keeps
// them so, in UTF-8, in a fraction of the memory their elements would take
// (and about half of the same text in UTF-16), and hands the text to the
// table's element with Aggiungi.
class MarkupRighe
{
public:
    void IniziaRiga(int Riga);
    // A copied column; Base64 marks a Valore that is the base64 of bytes.
    void Campo(const QString &Nome, const QString &Tipo, const QString &Valore, bool Base64 = false);
    void FineRiga();

    bool IsEmpty() const { return m_testo.isEmpty() && m_pezzi.isEmpty(); }
    // Puts the rows ended so far at the end of Elemento (see
    // AggiungiMarkup) and starts again empty; a row begun and not ended is
    // left out.
    void Aggiungi(QDomElement Elemento);

private:
    static constexpr qsizetype DimensionePezzo = 32 * 1024; // bytes

    QList<QByteArray> m_pezzi; // whole rows, in UTF-8
    QByteArray m_testo;        // the rows ended since the last piece
    QString m_riga;            // the row being written
};

} // namespace korvaf
