/*
 * Parses the project text line by line into a tree of sections and offers lookups on it.
 * Indentation separates top-level headers from nested ones, and a stack of open sections decides
 * where each entry goes. Each section owns its children, so the pointers that the lookups return
 * are valid only while the root lives.
 */
#include "SezioniProgetto.h"

namespace pagine {

const Sezione *Sezione::figlio(const QString &n) const
{
    for (const auto &f : figli) {
        if (f->nome == n)
            return f.get();
    }
    return nullptr;
}

QList<const Sezione *> Sezione::figli_(const QString &n) const
{
    QList<const Sezione *> trovati;
    for (const auto &f : figli) {
        if (f->nome == n)
            trovati << f.get();
    }
    return trovati;
}

// A missing level turns the result into null and the remaining names are skipped, so callers test
// once at the end. An empty list gives the section itself.
const Sezione *Sezione::percorso(const QStringList &nomi) const
{
    const Sezione *s = this;
    for (const QString &n : nomi) {
        s = s ? s->figlio(n) : nullptr;
    }
    return s;
}

// The default also covers text that is not wholly a number: "12mm" gives predefinito, not 12.
int Sezione::intero(const QString &chiave, int predefinito) const
{
    bool ok = false;
    const int v = voci.value(chiave).toInt(&ok);
    return ok ? v : predefinito;
}

std::unique_ptr<Sezione> analizzaProgetto(const QString &testo)
{
    auto radice = std::make_unique<Sezione>();
    // The stack does not own its sections. They are allocated one by one, so these pointers hold
    // when a list of children grows.
    QList<Sezione *> pila{radice.get()};
    Sezione *inAttesa = nullptr; // a nested header waiting for its "{"
    for (const QString &riga : testo.split(QLatin1Char('\n'))) {
        QString r = riga;
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        const bool rientrata = r.startsWith(QLatin1Char(' ')) || r.startsWith(QLatin1Char('\t'));
        const QString t = r.trimmed();
        if (t.isEmpty())
            continue;
        if (t == QLatin1String("{")) {
            if (inAttesa)
                pila << inAttesa;
            inAttesa = nullptr;
            continue;
        }
        // A nested header opens only if "{" is the next non-blank line; otherwise the entries
        // after it go to the section around it.
        inAttesa = nullptr;
        if (t == QLatin1String("}")) {
            // The root and the current top-level section stay on the stack, so a surplus "}"
            // cannot empty it.
            if (pila.size() > 2)
                pila.removeLast();
            continue;
        }
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            auto sezione = std::make_unique<Sezione>();
            sezione->nome = t.mid(1, t.size() - 2);
            Sezione *nuova = sezione.get();
            if (!rientrata) {
                // A top-level section.
                radice->figli.push_back(std::move(sezione));
                // A top-level header restarts the stack, which drops blocks left unclosed by the
                // section before it.
                pila = {radice.get(), nuova};
            } else {
                pila.last()->figli.push_back(std::move(sezione));
                inAttesa = nuova;
            }
            continue;
        }
        const qsizetype uguale = t.indexOf(QLatin1Char('='));
        // The first "=" splits the line, so Text=a=b gives the value a=b; a line with nothing
        // before it is dropped. For a repeated key voci keeps the last value and righe keeps them
        // all.
        if (uguale > 0) {
            pila.last()->voci.insert(t.left(uguale), t.mid(uguale + 1));
            pila.last()->righe.append({t.left(uguale), t.mid(uguale + 1)});
        }
    }
    return radice;
}

} // namespace pagine
