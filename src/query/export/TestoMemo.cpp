/*
 * Turns the text of a memo into plain characters and swaps its line breaks for a tag.
 * EsportaRTFInChiaro changes acute accents to apostrophes first, then hands only text that begins
 * as RTF to LettoreRTF, which walks it once from left to right and builds its output as it goes. A
 * stack of Gruppo holds what each open brace level has set, so a closing brace brings back the
 * outer level's state. SostituisciACapoConTag works on its own and suits plain text from any
 * source.
 */
#include "query/export/TestoMemo.h"

#include "platform/text/Win1252.h"

#include <QList>

namespace korvaf {

namespace {

// Destinations whose text is not part of what the document shows.
bool destinazioneNascosta(const QString &parola)
{
    static const QStringList nascoste = {
        QStringLiteral("fonttbl"),   QStringLiteral("colortbl"),  QStringLiteral("stylesheet"),
        QStringLiteral("info"),      QStringLiteral("pict"),      QStringLiteral("header"),
        QStringLiteral("footer"),    QStringLiteral("headerl"),   QStringLiteral("headerr"),
        QStringLiteral("footerl"),   QStringLiteral("footerr"),   QStringLiteral("object"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("themedata"), QStringLiteral("datastore"),
        QStringLiteral("latentstyles"), QStringLiteral("xmlnstbl"), QStringLiteral("filetbl"),
        QStringLiteral("revtbl"),    QStringLiteral("fldinst"),
    };
    return nascoste.contains(parola);
}

struct Gruppo
{
    // Once set it stays set until the group closes; inner groups start as copies and so are hidden
    // too.
    bool nascosto = false;
    int saltiUnicode = 1; // characters that stand in for a \u character
};

// Keeps a reference to the text, so the string given to the constructor must outlive the call to
// leggi. The output gathers in a member that is not cleared, so one object serves one reading.
class LettoreRTF
{
public:
    explicit LettoreRTF(const QString &testo) : m_testo(testo) {}

    QString leggi()
    {
        QList<Gruppo> pila{Gruppo{}};
        int daSaltare = 0; // fall-back characters after a \u still to skip
        qsizetype i = 0;
        const qsizetype n = m_testo.size();
        while (i < n) {
            const QChar c = m_testo[i];
            if (c == QLatin1Char('{')) {
                pila.append(pila.last());
                ++i;
                continue;
            }
            if (c == QLatin1Char('}')) {
                // The bottom entry is never removed, so a stray closing brace leaves pila.last()
                // valid.
                if (pila.size() > 1)
                    pila.removeLast();
                ++i;
                continue;
            }
            // Raw line ends only wrap the RTF source; breaks in the shown text come from control
            // words or from a backslash before the line end.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++i;
                continue;
            }
            // Taken after the brace cases, because append and removeLast on the list would leave
            // an earlier reference dangling.
            Gruppo &gruppo = pila.last();
            if (c != QLatin1Char('\\')) {
                // The skip count goes down before hiding is looked at, so fall-back characters are
                // used up in hidden groups as well.
                if (daSaltare > 0)
                    --daSaltare;
                else if (!gruppo.nascosto)
                    m_uscita.append(c);
                ++i;
                continue;
            }
            // A control: "\" and a symbol, or a word with an optional number.
            ++i;
            if (i >= n)
                break;
            const QChar simbolo = m_testo[i];
            if (!simbolo.isLetter()) {
                ++i;
                if (simbolo == QLatin1Char('\'')) {
                    // Two hex digits make one byte: "\'e8" gives 232, which is "è" in
                    // Windows-1252. As a fall-back it counts as one character, not four.
                    const int valore = m_testo.mid(i, 2).toInt(nullptr, 16);
                    i += 2;
                    if (daSaltare > 0)
                        --daSaltare;
                    else if (!gruppo.nascosto)
                        m_uscita.append(fromWin1252(QByteArray(1, char(valore))));
                } else if (simbolo == QLatin1Char('*')) {
                    gruppo.nascosto = true;
                } else if (simbolo == QLatin1Char('\\') || simbolo == QLatin1Char('{')
                           || simbolo == QLatin1Char('}')) {
                    if (!gruppo.nascosto)
                        m_uscita.append(simbolo);
                } else if (simbolo == QLatin1Char('~')) {
                    if (!gruppo.nascosto)
                        m_uscita.append(QChar(0x00A0));
                } else if (simbolo == QLatin1Char('\r') || simbolo == QLatin1Char('\n')) {
                    // With a CR LF after the backslash only the CR is taken here; the LF is
                    // dropped by the raw line end case, so one break results.
                    if (!gruppo.nascosto)
                        m_uscita.append(QStringLiteral("\r\n"));
                }
                continue;
            }
            const qsizetype inizio = i;
            while (i < n && m_testo[i].isLetter())
                ++i;
            const QString parola = m_testo.mid(inizio, i - inizio);
            bool haNumero = false;
            int numero = 0;
            const qsizetype inizioNumero = i;
            // In "\fs24 Ciao" the word is "fs", the number 24, and the text goes on at "C". The
            // sign is accepted only in front of the digits.
            if (i < n && (m_testo[i] == QLatin1Char('-') || m_testo[i].isDigit())) {
                ++i;
                while (i < n && m_testo[i].isDigit())
                    ++i;
                numero = m_testo.mid(inizioNumero, i - inizioNumero).toInt(&haNumero);
            }
            if (i < n && m_testo[i] == QLatin1Char(' '))
                ++i; // the blank that ends a control word belongs to it
            daSaltare = 0;
            if (destinazioneNascosta(parola)) {
                gruppo.nascosto = true;
            } else if (parola == QLatin1String("uc")) {
                gruppo.saltiUnicode = haNumero ? qMax(0, numero) : 1;
            } else if (parola == QLatin1String("u") && haNumero) {
                // RTF writes the code as a signed 16-bit number, so values above 32767 arrive
                // negative: -3913 + 65536 = 61623, which is U+F0B7.
                if (!gruppo.nascosto)
                    m_uscita.append(QChar(ushort(numero < 0 ? numero + 65536 : numero)));
                daSaltare = gruppo.saltiUnicode;
            } else if (!gruppo.nascosto) {
                if (parola == QLatin1String("par") || parola == QLatin1String("line")
                    || parola == QLatin1String("sect") || parola == QLatin1String("page"))
                    m_uscita.append(QStringLiteral("\r\n"));
                else if (parola == QLatin1String("tab"))
                    m_uscita.append(QLatin1Char('\t'));
                else if (parola == QLatin1String("emdash"))
                    m_uscita.append(QChar(0x2014));
                else if (parola == QLatin1String("endash"))
                    m_uscita.append(QChar(0x2013));
                else if (parola == QLatin1String("lquote"))
                    m_uscita.append(QChar(0x2018));
                else if (parola == QLatin1String("rquote"))
                    m_uscita.append(QChar(0x2019));
                else if (parola == QLatin1String("ldblquote"))
                    m_uscita.append(QChar(0x201C));
                else if (parola == QLatin1String("rdblquote"))
                    m_uscita.append(QChar(0x201D));
                else if (parola == QLatin1String("bullet"))
                    m_uscita.append(QChar(0x2022));
            }
        }
        // The rich edit keeps no line break after the last paragraph.
        while (m_uscita.endsWith(QStringLiteral("\r\n")))
            m_uscita.chop(2);
        return m_uscita;
    }

private:
    const QString &m_testo;
    QString m_uscita;
};

} // namespace

QString EsportaRTFInChiaro(const QString &Testo)
{
    QString testo = Testo;
    // Done before the RTF test, so plain texts get their apostrophes back too.
    testo.replace(QChar(0x00B4), QLatin1Char('\''));
    if (!testo.startsWith(QLatin1String("{\\rtf")))
        return testo;
    return LettoreRTF(testo).leggi();
}

QString SostituisciACapoConTag(const QString &Testo, const QString &Tag)
{
    QString risultato = Testo;
    // The pair must go first: "a\r\nb" would otherwise receive two tags for its one break.
    risultato.replace(QStringLiteral("\r\n"), Tag);
    risultato.replace(QLatin1Char('\n'), Tag);
    risultato.replace(QLatin1Char('\r'), Tag);
    return risultato;
}

} // namespace korvaf
