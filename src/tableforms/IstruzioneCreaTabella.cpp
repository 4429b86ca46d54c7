/*
 * Checks the shape of a CREATE TABLE text with a small reader that moves forward only. Each
 * reading method skips the blanks and comments before its piece and leaves the position after it,
 * so the calls must follow the order of the statement. The columns are not parsed: only quotes,
 * comments and the balance of the parentheses are followed.
 */
#include "tableforms/IstruzioneCreaTabella.h"

namespace korvaf {

namespace {

// Keeps a reference to the text, not a copy, so the text must outlive the reader. At the end of
// the text the current character is a null one, which lets the methods compare it without checking
// the bounds first.
class Lettore
{
public:
    explicit Lettore(const QString &testo) : m_testo(testo) {}

    bool Fine() const { return m_pos >= m_testo.size(); }
    QChar Corrente() const { return Fine() ? QChar() : m_testo.at(m_pos); }

    // Blanks and comments ("--" to the end of the line, "/* */").
    void SaltaSpazi()
    {
        while (!Fine()) {
            if (Corrente().isSpace()) {
                ++m_pos;
            } else if (m_testo.mid(m_pos, 2) == QLatin1String("--")) {
                while (!Fine() && Corrente() != QLatin1Char('\n'))
                    ++m_pos;
            } else if (m_testo.mid(m_pos, 2) == QLatin1String("/*")) {
                // The search starts two characters on, so that the star of the opening sign cannot
                // also close the comment. A comment left open runs to the end of the text.
                const int fine = m_testo.indexOf(QLatin1String("*/"), m_pos + 2);
                m_pos = fine < 0 ? int(m_testo.size()) : fine + 2;
            } else {
                return;
            }
        }
    }

    // A word of letters, digits, "_" and "$" starting with a letter.
    QString Parola()
    {
        SaltaSpazi();
        const int inizio = m_pos;
        // Without a letter here the word is empty and only the blanks have been passed.
        if (Fine() || !Corrente().isLetter())
            return {};
        while (!Fine() && (Corrente().isLetterOrNumber() || Corrente() == QLatin1Char('_')
                           || Corrente() == QLatin1Char('$')))
            ++m_pos;
        return m_testo.mid(inizio, m_pos - inizio);
    }

    // A quoted text (the quote doubled inside it), without its quotes;
    // false when it does not close.
    bool Citato(QChar virgolette, QString *contenuto)
    {
        // The position must be on the opening quote, which is stepped over unchecked. With double
        // quotes, "A""B" gives A"B: the first of two quotes is kept, the second skipped.
        ++m_pos;
        QString testo;
        while (!Fine()) {
            const QChar c = Corrente();
            ++m_pos;
            if (c == virgolette) {
                if (Corrente() == virgolette) {
                    testo += c;
                    ++m_pos;
                    continue;
                }
                if (contenuto)
                    *contenuto = testo;
                return true;
            }
            testo += c;
        }
        return false;
    }

    // The table's name as the catalogue would store it; empty when none.
    QString Nome()
    {
        SaltaSpazi();
        if (Corrente() == QLatin1Char('"')) {
            QString nome;
            return Citato(QLatin1Char('"'), &nome) ? nome : QString();
        }
        // An unquoted clienti becomes CLIENTI, while a quoted name keeps its case. A quoted name
        // that does not close comes back empty, like a missing one.
        return Parola().toUpper();
    }

    // The parenthesised column list, quotes and nested parentheses
    // included.
    bool Parentesi()
    {
        SaltaSpazi();
        if (Corrente() != QLatin1Char('('))
            return false;
        // In (A VARCHAR(10)) the level goes 1, 2, 1, 0 and reading stops just after the last
        // parenthesis. The check above ensures that the first character raises it to 1.
        int livello = 0;
        while (!Fine()) {
            const QChar c = Corrente();
            // Quoted texts are passed whole, so that a parenthesis in a default such as ')' does
            // not change the level; comments are passed for the same reason below.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                if (!Citato(c, nullptr))
                    return false;
                continue;
            }
            if (m_testo.mid(m_pos, 2) == QLatin1String("--")
                || m_testo.mid(m_pos, 2) == QLatin1String("/*")) {
                SaltaSpazi();
                continue;
            }
            ++m_pos;
            if (c == QLatin1Char('('))
                ++livello;
            else if (c == QLatin1Char(')') && --livello == 0)
                return true;
        }
        return false;
    }

    bool Carattere(QChar c)
    {
        SaltaSpazi();
        if (Corrente() != c)
            return false;
        ++m_pos;
        return true;
    }

private:
    const QString &m_testo;
    int m_pos = 0;
};

} // namespace

bool IstruzioneCreaTabella(const QString &Testo, const QString &NomeTabella)
{
    Lettore l(Testo);
    if (l.Parola().compare(QLatin1String("CREATE"), Qt::CaseInsensitive) != 0)
        return false;
    if (l.Parola().compare(QLatin1String("TABLE"), Qt::CaseInsensitive) != 0)
        return false;
    const QString nome = l.Nome();
    // The comparison keeps letter case: a table stored as Clienti is matched only by the quoted
    // name, since the unquoted one has become CLIENTI.
    if (nome.isEmpty() || nome != NomeTabella)
        return false;
    if (!l.Parentesi())
        return false;
    // The result is ignored because the semicolon is optional. Only one is taken: a second one, or
    // any further word, leaves text unread and the answer is false.
    l.Carattere(QLatin1Char(';'));
    l.SaltaSpazi();
    return l.Fine();
}

} // namespace korvaf
