#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>

namespace korvaf {

// The markup of detail rows (CampiDettagli with Riga and CampoDettagli
// items) written straight to text, exactly as the elements the binding
// would build are written by TestoElementoXml. A copy of many rows keeps
// them so, in a fraction of the memory their elements would take, and
// hands the text to the table's element with Aggiungi.
class MarkupRighe
{
public:
    void IniziaRiga(int Riga);
    // A copied column; Base64 marks a Valore that is the base64 of bytes.
    void Campo(const QString &Nome, const QString &Tipo, const QString &Valore, bool Base64 = false);
    void FineRiga();

    bool IsEmpty() const { return m_testo.isEmpty() && m_pezzi.isEmpty(); }
    // Puts the markup written so far at the end of Elemento (see
    // AggiungiMarkup) and starts again empty.
    void Aggiungi(QDomElement Elemento);

private:
    static constexpr qsizetype DimensionePezzo = 24 * 1024; // characters

    QStringList m_pezzi; // whole rows, written
    QString m_testo;     // the rows being written
};

} // namespace korvaf
