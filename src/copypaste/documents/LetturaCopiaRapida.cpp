#include "copypaste/documents/LetturaCopia.h"

#include "copypaste/documents/XmlDocumento.h"

#include <QXmlStreamReader>

#include <array>

namespace korvaf {

namespace {

// The text holds something the scan leaves to the full reader.
struct NonRapida
{
};

[[noreturn]] void lascia()
{
    throw NonRapida{};
}

// What each ASCII character may be, looked up once per character.
enum : unsigned char { InizioNome = 1, CarattereNome = 2, Semplice = 4, Spazio = 8 };

constexpr std::array<unsigned char, 128> classiAscii = [] {
    std::array<unsigned char, 128> t{};
    for (int c = 0; c < 128; ++c) {
        const bool lettera = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (lettera)
            t[c] |= InizioNome | CarattereNome;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            t[c] |= CarattereNome;
        // Text that needs no look: not markup, a reference or "]]>".
        if (c >= 0x20 && c != '<' && c != '&' && c != ']')
            t[c] |= Semplice;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            t[c] |= Spazio;
    }
    return t;
}();

inline bool classe(char16_t c, unsigned char Classe)
{
    return c < 128 && (classiAscii[c] & Classe);
}

inline bool inizioNome(char16_t c)
{
    return classe(c, InizioNome);
}

inline bool carattereNome(char16_t c)
{
    return classe(c, CarattereNome);
}

// A character a reference may stand for.
constexpr bool carattereXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// A literal's view, its length known when compiled.
template <std::size_t N>
constexpr QStringView vista(const char16_t (&Testo)[N])
{
    return QStringView(Testo, qsizetype(N - 1));
}

// Names are short: compared here, without a call.
inline bool uguali(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (A.utf16()[i] != B.utf16()[i])
            return false;
    return true;
}

inline bool spazio(char16_t c)
{
    return classe(c, Spazio);
}

// Where decoded text goes: a string, or nowhere (text that is only checked).
struct Scarto
{
    bool riferimenti = false;
};

void aggiungi(QString &Uscita, const char16_t *Da, qsizetype N)
{
    if (N > 0)
        Uscita.append(reinterpret_cast<const QChar *>(Da), N);
}

void aggiungi(Scarto &, const char16_t *, qsizetype) {}

void aggiungi(QString &Uscita, char16_t C)
{
    Uscita.append(QChar(C));
}

void aggiungi(Scarto &S, char16_t)
{
    S.riferimenti = true;
}

// A row read apart: where it lies in the text.
struct Tratto
{
    qsizetype inizio = 0;
    qsizetype fine = 0;
};

class Scansione
{
public:
    explicit Scansione(QStringView Testo)
        : m_testo(Testo.utf16()), m_p(m_testo), m_fine(m_testo + Testo.size())
    {
    }

    std::vector<RigheCopiate> tabelle;
    std::vector<Tratto> tratti; // rows side by side are one

    void documento()
    {
        prologo();
        std::vector<QStringView> aperti;
        ++m_p; // '<'
        aperti.push_back(nome());
        if (saltaAttributi())
            aperti.pop_back();
        PostoRighe posto;
        while (!aperti.empty()) {
            // Text outside the rows is left to the full reader.
            while (m_p != m_fine && *m_p != u'<')
                ++m_p;
            if (m_p == m_fine)
                lascia();
            const char16_t dopo = seguente(1);
            if (dopo == u'/') {
                m_p += 2;
                fineTag(aperti.back());
                aperti.pop_back();
            } else if (dopo == u'!' || dopo == u'?') {
                saltaNonElemento();
            } else {
                const char16_t *inizio = m_p;
                ++m_p;
                const QStringView n = nome();
                bool nuovaTabella = false;
                if (posto.Riga(int(aperti.size()), n, nuovaTabella)) {
                    riga(tabelle.back(), n);
                    segnaTratto(inizio);
                    continue;
                }
                if (nuovaTabella)
                    tabelle.emplace_back();
                if (!saltaAttributi())
                    aperti.push_back(n);
            }
        }
        // After the root: blanks, comments and instructions.
        for (;;) {
            spazi();
            if (m_p == m_fine)
                return;
            if (*m_p != u'<' || (seguente(1) != u'!' && seguente(1) != u'?'))
                lascia();
            saltaNonElemento();
        }
    }

private:
    char16_t seguente(qsizetype N) const { return m_fine - m_p > N ? m_p[N] : char16_t(0); }

    bool a(QStringView S) const
    {
        return m_fine - m_p >= S.size() && uguali(QStringView(m_p, S.size()), S);
    }

    void spazi()
    {
        while (m_p != m_fine && spazio(*m_p))
            ++m_p;
    }

    // A name of ASCII letters, digits, '_', '-' and '.'; names with a
    // prefix or other characters are left to the full reader.
    QStringView nome()
    {
        const char16_t *inizio = m_p;
        if (m_p == m_fine || !inizioNome(*m_p))
            lascia();
        ++m_p;
        while (m_p != m_fine && carattereNome(*m_p))
            ++m_p;
        if (m_p != m_fine && (*m_p == u':' || *m_p >= 0x80))
            lascia();
        return QStringView(inizio, m_p - inizio);
    }

    // Blanks, the XML declaration, instructions and comments up to the
    // root's start tag.
    void prologo()
    {
        for (;;) {
            spazi();
            if (m_p == m_fine || *m_p != u'<')
                lascia();
            const char16_t dopo = seguente(1);
            if (dopo != u'!' && dopo != u'?')
                return;
            saltaNonElemento();
        }
    }

    // A comment, an instruction or a CDATA section, skipped (outside the
    // rows the full reader checks them). A document type, which could
    // declare entities, is left. Its end is looked for after the whole
    // opener, as XML reads it: "<!-->" and "<!--->" open a comment that
    // ends at the next "-->". A comment holding "--" (or ending in "-",
    // "--->") is not XML: the full reader refuses it.
    void saltaNonElemento()
    {
        QStringView apertura, chiusura;
        if (a(u"<!--")) {
            apertura = u"<!--";
            chiusura = u"-->";
        } else if (a(u"<![CDATA[")) {
            apertura = u"<![CDATA[";
            chiusura = u"]]>";
        } else if (a(u"<?")) {
            apertura = u"<?";
            chiusura = u"?>";
        } else {
            lascia();
        }
        m_p += apertura.size();
        const QStringView resto(m_p, m_fine - m_p);
        const qsizetype dove = resto.indexOf(chiusura);
        if (dove < 0)
            lascia();
        if (chiusura == u"-->") {
            const QStringView corpo = resto.first(dove);
            if (corpo.contains(u"--") || corpo.endsWith(u'-'))
                lascia();
        }
        m_p += dove + chiusura.size();
    }

    // The attributes of a start tag outside the rows, through its '>':
    // whether the element is empty ("/>").
    bool saltaAttributi()
    {
        for (;;) {
            if (m_p == m_fine)
                lascia();
            const char16_t c = *m_p;
            if (c == u'>') {
                ++m_p;
                return false;
            }
            if (c == u'/') {
                if (seguente(1) != u'>')
                    lascia();
                m_p += 2;
                return true;
            }
            if (c == u'<')
                lascia();
            if (c == u'"' || c == u'\'') {
                ++m_p;
                while (m_p != m_fine && *m_p != c)
                    ++m_p;
                if (m_p == m_fine)
                    lascia();
            }
            ++m_p;
        }
    }

    // The end tag of Nome, after its "</".
    void fineTag(QStringView Nome)
    {
        // The name, then no other character of a name.
        if (!a(Nome))
            lascia();
        m_p += Nome.size();
        if (m_p != m_fine && *m_p == u'>') {
            ++m_p;
            return;
        }
        if (m_p != m_fine && !spazio(*m_p))
            lascia();
        spazi();
        if (m_p == m_fine || *m_p != u'>')
            lascia();
        ++m_p;
    }

    void segnaTratto(const char16_t *Inizio)
    {
        const qsizetype inizio = Inizio - m_testo, fine = m_p - m_testo;
        if (!tratti.empty()) {
            // Only blanks between two rows: what the full reader drops.
            Tratto &ultimo = tratti.back();
            const char16_t *q = m_testo + ultimo.fine;
            while (q != Inizio && spazio(*q))
                ++q;
            if (q == Inizio) {
                ultimo.fine = fine;
                return;
            }
        }
        tratti.push_back({inizio, fine});
    }

    // Within the rows every rule is checked here.

    // A reference after '&': its character added to Uscita.
    template <class Uscita>
    void riferimento(Uscita &Out)
    {
        ++m_p;
        if (m_p != m_fine && *m_p == u'#') {
            ++m_p;
            const bool esadecimale = m_p != m_fine && *m_p == u'x';
            if (esadecimale)
                ++m_p;
            const char16_t *cifre = m_p;
            char32_t valore = 0;
            for (; m_p != m_fine && *m_p != u';'; ++m_p) {
                const char16_t c = *m_p;
                unsigned cifra;
                if (c >= u'0' && c <= u'9')
                    cifra = c - u'0';
                else if (esadecimale && c >= u'a' && c <= u'f')
                    cifra = c - u'a' + 10;
                else if (esadecimale && c >= u'A' && c <= u'F')
                    cifra = c - u'A' + 10;
                else
                    lascia();
                valore = valore * (esadecimale ? 16 : 10) + cifra;
                if (valore > 0x10FFFF)
                    lascia();
            }
            if (m_p == cifre || m_p == m_fine || !carattereXml(valore))
                lascia();
            ++m_p;
            if (valore > 0xFFFF) {
                aggiungi(Out, char16_t(0xD800 + ((valore - 0x10000) >> 10)));
                aggiungi(Out, char16_t(0xDC00 + ((valore - 0x10000) & 0x3FF)));
            } else {
                aggiungi(Out, char16_t(valore));
            }
            return;
        }
        struct Entita
        {
            QStringView nome;
            char16_t carattere;
        };
        static constexpr Entita entita[] = {
            {u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'}, {u"apos;", u'\''}, {u"quot;", u'"'}};
        for (const Entita &e : entita)
            if (a(e.nome)) {
                m_p += e.nome.size();
                aggiungi(Out, e.carattere);
                return;
            }
        lascia();
    }

    // Character data up to the next '<', its references decoded into
    // Out. A carriage return (which the reader turns into a line feed),
    // "]]>", characters XML does not allow and the end of the text are
    // left.
    template <class Uscita>
    void testo(Uscita &Out)
    {
        const char16_t *corsa = m_p;
        for (;;) {
            if (m_p == m_fine)
                lascia();
            const char16_t c = *m_p;
            if (c < 128 ? (classiAscii[c] & Semplice) != 0 : c < 0xD800) {
                ++m_p;
                continue;
            }
            if (c == u'<')
                break;
            if (c == u'\t' || c == u'\n') {
                ++m_p;
            } else if (c == u'&') {
                aggiungi(Out, corsa, m_p - corsa);
                riferimento(Out);
                corsa = m_p;
            } else if (c == u']') {
                if (seguente(1) == u']' && seguente(2) == u'>')
                    lascia();
                ++m_p;
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                const char16_t basso = seguente(1);
                if (basso < 0xDC00 || basso > 0xDFFF)
                    lascia();
                m_p += 2;
            } else if (c >= 0xE000 && c <= 0xFFFD) {
                ++m_p;
            } else {
                lascia();
            }
        }
        aggiungi(Out, corsa, m_p - corsa);
    }

    // The text of an element that holds only text, through its end tag.
    template <class Uscita>
    void testoFoglia(Uscita &Out, QStringView Nome)
    {
        testo(Out);
        if (seguente(1) != u'/')
            lascia(); // elements, comments or CDATA within the text
        m_p += 2;
        fineTag(Nome);
    }

    // A value between quotes, after an attribute's '='.
    void valoreAttributo(QString &Out)
    {
        if (m_p == m_fine || (*m_p != u'"' && *m_p != u'\''))
            lascia();
        const char16_t virgolette = *m_p++;
        for (;;) {
            if (m_p == m_fine)
                lascia();
            const char16_t c = *m_p;
            if (c == virgolette) {
                ++m_p;
                return;
            }
            if (c == u'&') {
                riferimento(Out);
                continue;
            }
            if (c == u'\t' || c == u'\n') {
                Out.append(QLatin1Char(' '));
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                const char16_t basso = seguente(1);
                if (basso < 0xDC00 || basso > 0xDFFF)
                    lascia();
                Out.append(QChar(c));
                Out.append(QChar(basso));
                ++m_p;
            } else if (c < 0x20 || c == u'<' || (c >= 0xDC00 && c <= 0xDFFF) || c >= 0xFFFE) {
                lascia();
            } else {
                Out.append(QChar(c));
            }
            ++m_p;
        }
    }

    // The attributes of a start tag within the rows, through its '>':
    // whether the element is empty. With Codifica, the value of that
    // attribute goes there, and Trovata says whether it was there.
    bool attributi(QString *Codifica, bool *Trovata)
    {
        if (m_p != m_fine && *m_p == u'>') {
            ++m_p;
            return false;
        }
        QStringView visti[8];
        int quanti = 0;
        for (;;) {
            const char16_t *prima = m_p;
            spazi();
            if (m_p == m_fine)
                lascia();
            if (*m_p == u'>') {
                ++m_p;
                return false;
            }
            if (*m_p == u'/') {
                if (seguente(1) != u'>')
                    lascia();
                m_p += 2;
                return true;
            }
            if (m_p == prima || quanti == 8)
                lascia();
            const QStringView n = nome();
            if (n.startsWith(u"xml"))
                lascia(); // names kept for namespaces and XML itself
            for (int i = 0; i < quanti; ++i)
                if (uguali(visti[i], n))
                    lascia(); // twice
            visti[quanti++] = n;
            spazi();
            if (m_p == m_fine || *m_p != u'=')
                lascia();
            ++m_p;
            spazi();
            m_valore.clear();
            valoreAttributo(m_valore);
            if (Codifica && uguali(n, AttributoCodifica())) {
                *Codifica = m_valore;
                *Trovata = true;
            }
        }
    }

    // Text between elements within a row, which the rows do not keep.
    void testoIgnorato()
    {
        Scarto s;
        testo(s);
    }

    // After text: the next child's start tag begun (its name read, the
    // '<' passed), or the end tag of Nome read (false). Comments,
    // instructions and CDATA are left.
    bool figlio(QStringView Nome, QStringView &Figlio)
    {
        const char16_t dopo = seguente(1);
        if (dopo == u'/') {
            m_p += 2;
            fineTag(Nome);
            return false;
        }
        if (dopo == u'!' || dopo == u'?')
            lascia();
        ++m_p;
        Figlio = nome();
        return true;
    }

    // The content of an element not kept, through its end tag.
    void salta(QStringView Nome, int Profondita = 0)
    {
        if (Profondita > 64)
            lascia();
        QStringView n;
        for (;;) {
            testoIgnorato();
            if (!figlio(Nome, n))
                return;
            if (!attributi(nullptr, nullptr))
                salta(n, Profondita + 1);
        }
    }

    // A row (CampiDettagli), from its name through its end tag: its
    // CampoDettagli in order, its other children skipped.
    void riga(RigheCopiate &Tabella, QStringView Nome)
    {
        Tabella.IniziaRiga();
        if (attributi(nullptr, nullptr))
            return;
        QStringView n;
        for (;;) {
            testoIgnorato();
            if (!figlio(Nome, n))
                return;
            const bool vuoto = attributi(nullptr, nullptr);
            if (uguali(n, vista(u"CampoDettagli"))) {
                if (vuoto)
                    Tabella.AggiungiCampo(QStringView(), Tabella.Valori().size(), false);
                else
                    campo(Tabella, n);
            } else if (!vuoto) {
                salta(n);
            }
        }
    }

    // One CampoDettagli, after its start tag: the first Nome and the
    // first Valore (with its Codifica), others skipped.
    void campo(RigheCopiate &Tabella, QStringView Nome)
    {
        bool conNome = false, conValore = false, base64 = false;
        QStringView nomeCampo;
        qsizetype inizio = -1;
        QStringView n;
        for (;;) {
            testoIgnorato();
            if (!figlio(Nome, n))
                break;
            if (!conNome && uguali(n, vista(u"Nome"))) {
                conNome = true;
                if (attributi(nullptr, nullptr))
                    continue;
                // The name is seen in the text itself when it holds no
                // reference.
                const char16_t *da = m_p;
                Scarto s;
                testo(s);
                if (!s.riferimenti) {
                    if (m_p != da)
                        nomeCampo = QStringView(da, m_p - da);
                } else {
                    m_p = da;
                    m_nome.clear();
                    testo(m_nome);
                    nomeCampo = m_nome;
                }
                if (seguente(1) != u'/')
                    lascia();
                m_p += 2;
                fineTag(n);
            } else if (!conValore && uguali(n, vista(u"Valore"))) {
                conValore = true;
                bool codificata = false;
                m_codifica.clear();
                const bool vuoto = attributi(&m_codifica, &codificata);
                base64 = codificata && m_codifica == CodificaBase64();
                inizio = Tabella.Valori().size();
                if (!vuoto)
                    testoFoglia(Tabella.Valori(), n);
            } else if (!attributi(nullptr, nullptr)) {
                salta(n);
            }
        }
        Tabella.AggiungiCampo(nomeCampo, inizio < 0 ? Tabella.Valori().size() : inizio, base64);
    }

    const char16_t *const m_testo;
    const char16_t *m_p;
    const char16_t *const m_fine;
    QString m_nome, m_codifica, m_valore;
};

// The document without its rows: in their place the full reader meets one
// empty row for each run of them, and skips it.
class RigheSaltate : public LetturaAParte
{
public:
    bool Prendi(int Profondita, QStringView Nome) override
    {
        bool nuovaTabella = false;
        return m_posto.Riga(Profondita, Nome, nuovaTabella);
    }
    void Leggi(QXmlStreamReader &Lettore) override { Lettore.skipCurrentElement(); }

private:
    PostoRighe m_posto;
};

} // namespace

std::optional<CopiaDaIncollare> LeggiCopiaRapida(const QString &Testo)
{
    Scansione scansione(Testo);
    try {
        scansione.documento();
    } catch (const NonRapida &) {
        return std::nullopt;
    }
    QString resto;
    qsizetype da = 0;
    static constexpr QStringView segnaposto = u"<CampiDettagli/>";
    resto.reserve(Testo.size() - [&] {
        qsizetype tolti = 0;
        for (const Tratto &t : scansione.tratti)
            tolti += t.fine - t.inizio - segnaposto.size();
        return tolti;
    }());
    for (const Tratto &t : scansione.tratti) {
        resto.append(QStringView(Testo).sliced(da, t.inizio - da));
        resto.append(segnaposto);
        da = t.fine;
    }
    resto.append(QStringView(Testo).sliced(da));
    CopiaDaIncollare letta;
    try {
        RigheSaltate saltate;
        letta.Copia = GetCopia(LeggiDocumentoXml(resto, saltate));
    } catch (const EXmlNonValido &) {
        return std::nullopt; // told by the full reader, at its place in the whole text
    }
    letta.Righe = std::move(scansione.tabelle);
    return letta;
}

} // namespace korvaf
