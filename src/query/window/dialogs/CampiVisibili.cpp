/*
 * Changes which fields of the chosen tables belong to the query, by rebuilding the query rows. The
 * steps have an order: RiempiTabCVTmp1 lists the tables, some are ticked, RiempiTabCVTmp2 lists
 * their fields with a state each, and Aggiorna builds the new rows in TabIntTmp2 and then replaces
 * those of TabIntTmp. The field list must be filled again after a tick changes, because the
 * rebuild looks up each ticked table there by its heading. The static functions work on plain
 * lists, which the other methods move in and out of the memory tables.
 */
#include "query/window/dialogs/CampiVisibili.h"

#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"
#include "query/window/dialogs/TabelleUnite.h"

#include <QHash>

namespace korvaf {

namespace {

const QString kNomeTabella = QStringLiteral("NomeTabella");
const QString kPercorsoTabella = QStringLiteral("PercorsoTabella");
const QString kLettera = QStringLiteral("Lettera");
const QString kSelezione = QStringLiteral("Selezione");
const QString kNomeCampo = QStringLiteral("NomeCampo");

struct Riempimento
{
    explicit Riempimento(bool &flag) : m_flag(flag), m_prima(flag) { m_flag = true; }
    ~Riempimento() { m_flag = m_prima; }
    bool &m_flag;
    bool m_prima;
};

void solaLettura(TMemoryData &Tabella, bool SolaLettura)
{
    for (TField *campo : Tabella.FieldList())
        campo->SetReadOnly(SolaLettura);
}

// The first row that ends the first part: a part's end or a chained-query
// marker.
qsizetype fineprimaParte(const QList<RigaQuery> &Righe)
{
    for (qsizetype i = 0; i < Righe.size(); ++i)
        if (Righe[i].Mostra == tiporiga::FineParte || Righe[i].Mostra == tiporiga::Catena)
            return i;
    return Righe.size();
}

// The first row of each name that is not a link.
QHash<QString, const RigaQuery *> primeRighe(const QList<RigaQuery> &Righe)
{
    QHash<QString, const RigaQuery *> prime;
    prime.reserve(Righe.size());
    // Links are left out because they can carry the same name as a field row: with a link
    // "B.codice" ahead of a field "B.codice", the field's row must be the one found. The stored
    // pointers aim into Righe, which must outlive the hash unchanged.
    for (const RigaQuery &riga : Righe)
        if (riga.Mostra != tiporiga::Collegamento && !prime.contains(riga.Nome))
            prime.insert(riga.Nome, &riga);
    return prime;
}

} // namespace

const QString CampiVisibili::kSelezionaTabella = QStringLiteral("Selezionare almeno una tabella per proseguire");

QList<CampiVisibili::Tabella> CampiVisibili::TabelleQuery(const QString &TabellaPrincipale,
                                                         const QString &PercorsoBase,
                                                         const QList<RigaQuery> &Righe)
{
    // The main table has no header row in the first part, so it is put first by hand with no
    // letter; RigheRicostruite relies on it being first.
    QList<Tabella> tabelle{{TabellaPrincipale, QString(), QString(), 0}};
    const qsizetype fine = fineprimaParte(Righe);
    for (qsizetype i = 0; i < fine; ++i) {
        const RigaQuery &riga = Righe[i];
        const QChar lettera = tabelleunite::Lettera(riga.Nome);
        // TabellaDestra headers are passed over too, so those tables cannot be ticked and their
        // blocks are later copied with their content unchanged.
        if (riga.Mostra != tiporiga::TabellaSinistra || lettera.isNull())
            continue;
        const QString &condizione = riga.Condizione;
        // Condizione holds a path, a "P" or nothing. "archivio" is relative and gets PercorsoBase
        // in front, with no separator added; "C:/dati" has a colon at index 1 and stays as it is;
        // "P" is no path and gives an empty one.
        const bool percorso = !condizione.isEmpty() && condizione != QLatin1String("P")
            && !(condizione.size() > 1 && condizione.at(1) == QLatin1Char(':'));
        tabelle.append({tabelleunite::Tabella(riga.Nome),
                        percorso ? PercorsoBase + condizione
                                 : (condizione == QLatin1String("P") ? QString() : condizione),
                        QString(lettera), 0});
    }
    return tabelle;
}

QString CampiVisibili::TestoIntestazione(const Tabella &T)
{
    // This text is also the key by which RigheRicostruite finds a table's fields in the list, so
    // both sides must build it here: "clienti" for the main table, "clienti = B" for a joined one.
    return T.Lettera.isEmpty() ? T.NomeTabella : T.NomeTabella + QStringLiteral(" = ") + T.Lettera;
}

QList<CampiVisibili::Campo> CampiVisibili::CampiTabelle(const QList<Tabella> &Tabelle,
                                                       const QList<RigaQuery> &Righe, const CampiDi &Campi)
{
    const QHash<QString, const RigaQuery *> prime = primeRighe(Righe);
    QList<Campo> campi;
    for (const Tabella &t : Tabelle) {
        if (t.Selezione != 1)
            continue;
        campi.append({TestoIntestazione(t), Intestazione});
        // Names of the main table have no prefix; a column "codice" of the table with letter B is
        // looked up as "B.codice".
        const QString prefisso = t.Lettera.isEmpty() ? QString() : t.Lettera + QLatin1Char('.');
        for (const QString &colonna : Campi(t.NomeTabella)) {
            const QString nome = prefisso + colonna;
            const RigaQuery *riga = prime.value(nome);
            // The order of the tests matters: no row gives Assente; a shown field or one with a
            // condition gives Fisso, which the toggles leave alone; only then does a hidden field
            // count as Presente. A row of another kind without a condition adds nothing to the
            // list.
            if (!riga)
                campi.append({nome, Assente});
            else if (EUnCampoMostrato(riga->Mostra) || !riga->Condizione.isEmpty())
                campi.append({nome, Fisso});
            else if (riga->Mostra == tiporiga::CampoNascosto)
                campi.append({nome, Presente});
        }
    }
    return campi;
}

QList<RigaQuery> CampiVisibili::RigheRicostruite(const QList<Tabella> &Tabelle, const QList<Campo> &Campi,
                                                 const QList<RigaQuery> &Righe)
{
    const QHash<QString, const RigaQuery *> prime = primeRighe(Righe);
    QList<RigaQuery> nuove;
    nuove.reserve(Righe.size() + Campi.size());
    const auto copia = [&nuove](const RigaQuery &riga) {
        RigaQuery r = riga;
        // Numbers follow the new position: the first row copied gets 1 whatever it had before, and
        // the rest run on without gaps.
        r.Numero = int(nuove.size()) + 1;
        nuove.append(r);
    };
    // The fields of a picked table as its field list has them now.
    const auto campiDa = [&](const QString &intestazione) {
        qsizetype i = 0;
        while (i < Campi.size() && !(Campi[i].Selezione == Intestazione && Campi[i].NomeCampo == intestazione))
            ++i;
        // The first step skips the heading and the loop ends at the next one. If the heading was
        // not found, i is already past the end and no row is added.
        for (++i; i < Campi.size() && Campi[i].Selezione != Intestazione; ++i) {
            const Campo &campo = Campi[i];
            // An Assente field gets no row here, which is how switching it off removes it from the
            // query. The zero given as Numero is replaced by copia.
            if (campo.Selezione == Presente) {
                copia({0, campo.NomeCampo, tiporiga::CampoNascosto, QString()});
            } else if (campo.Selezione == Fisso) {
                const RigaQuery *riga = prime.value(campo.NomeCampo);
                copia({0, campo.NomeCampo, riga ? riga->Mostra : tiporiga::CampoNascosto,
                       riga ? riga->Condizione : QString()});
            }
        }
    };
    const auto scelta = [&Tabelle](const QString &nome, const QString &lettera) -> const Tabella * {
        // Name and letter are compared together because one table can be joined twice under
        // different letters.
        for (const Tabella &t : Tabelle)
            if (t.NomeTabella == nome && t.Lettera == lettera)
                return &t;
        return nullptr;
    };

    const qsizetype fine = fineprimaParte(Righe);
    qsizetype i = 0;
    // The main table's block: the rows before the first joined table.
    qsizetype j = i;
    while (j < fine && !EUnaTabella(Righe[j].Mostra))
        ++j;
    if (!Tabelle.isEmpty() && Tabelle.first().Selezione == 1)
        campiDa(TestoIntestazione(Tabelle.first()));
    else
        for (; i < j; ++i)
            copia(Righe[i]);
    i = j;
    // Each joined table's block: its header up to the next header.
    while (i < fine) {
        j = i + 1;
        while (j < fine && !EUnaTabella(Righe[j].Mostra))
            ++j;
        const RigaQuery &testa = Righe[i];
        const QChar lettera = tabelleunite::Lettera(testa.Nome);
        // t stays null for a right join, for a header without a letter and for a table not in the
        // list; such a block is copied row by row.
        const Tabella *t = testa.Mostra == tiporiga::TabellaSinistra && !lettera.isNull()
            ? scelta(tabelleunite::Tabella(testa.Nome), QString(lettera))
            : nullptr;
        if (t && t->Selezione == 1) {
            copia(testa);
            // The links directly after the header are kept; the loop stops at the first other row,
            // and the rest of the block is replaced from the field list.
            for (++i; i < j && Righe[i].Mostra == tiporiga::Collegamento; ++i)
                copia(Righe[i]);
            campiDa(TestoIntestazione(*t));
        } else {
            for (; i < j; ++i)
                copia(Righe[i]);
        }
        i = j;
    }
    // What follows the first part stays as it is.
    for (; i < Righe.size(); ++i)
        copia(Righe[i]);
    return nuove;
}

CampiVisibili::CampiVisibili()
{
    TabCVTmp1.setObjectName(QStringLiteral("TabCVTmp1"));
    TabCVTmp1.FieldDefs().Add(kNomeTabella, ftString, kLunghezzaNome);
    TabCVTmp1.FieldDefs().Add(kPercorsoTabella, ftString, 255);
    TabCVTmp1.FieldDefs().Add(kLettera, ftString, 1);
    TabCVTmp1.FieldDefs().Add(kSelezione, ftSmallint);
    TabCVTmp1.Open();
    // The whole name is kept; the grid of a small window shows 20 of it.
    TabCVTmp1.FieldByName(kNomeTabella)->SetDisplayWidth(20);
    TabCVTmp1.FieldByName(kPercorsoTabella)->SetVisible(false);
    TabCVTmp1.FieldByName(kLettera)->SetDisplayLabel(QStringLiteral("L"));
    TabCVTmp1.FieldByName(kLettera)->SetDisplayWidth(1);
    TabCVTmp1.FieldByName(kSelezione)->SetDisplayLabel(QStringLiteral("S"));
    TabCVTmp1.FieldByName(kSelezione)->SetDisplayWidth(1);
    solaLettura(TabCVTmp1, true);

    TabCVTmp2.setObjectName(QStringLiteral("TabCVTmp2"));
    TabCVTmp2.FieldDefs().Add(kNomeCampo, ftString, kLunghezzaNome);
    TabCVTmp2.FieldDefs().Add(kSelezione, ftSmallint);
    TabCVTmp2.Open();
    TabCVTmp2.FieldByName(kSelezione)->SetDisplayLabel(QStringLiteral("S"));
    TabCVTmp2.FieldByName(kSelezione)->SetDisplayWidth(1);
    solaLettura(TabCVTmp2, true);

    TabIntTmp2.setObjectName(QStringLiteral("TabIntTmp2"));
    PreparaTabIntTmp(TabIntTmp2);

    // Stops a grid from adding rows. Edits are not guarded by the flag here, so toggle only has to
    // lift the read-only lock.
    const auto guardia = [this](TDataSet &) {
        if (!m_riempimento)
            throw EAbort();
    };
    TabCVTmp1.BeforeInsert = guardia;
    TabCVTmp2.BeforeInsert = guardia;
}

void CampiVisibili::RiempiTabCVTmp1(const QString &TabellaPrincipale, const QString &PercorsoBase,
                                    TMemoryData &TabIntTmp)
{
    // The tables are worked out before the old list is emptied. They start with Selezione 0, so
    // ticks from an earlier call are gone.
    const QList<Tabella> tabelle = TabelleQuery(TabellaPrincipale, PercorsoBase, LeggiRigheQuery(TabIntTmp));
    Riempimento r(m_riempimento);
    TabCVTmp1.DisableControls();
    TabCVTmp1.EmptyTable();
    solaLettura(TabCVTmp1, false);
    for (const Tabella &t : tabelle) {
        TabCVTmp1.Append();
        TabCVTmp1.FieldByName(kNomeTabella)->SetAsString(t.NomeTabella);
        TabCVTmp1.FieldByName(kPercorsoTabella)->SetAsString(t.PercorsoTabella);
        TabCVTmp1.FieldByName(kLettera)->SetAsString(t.Lettera);
        TabCVTmp1.FieldByName(kSelezione)->SetAsInteger(t.Selezione);
        TabCVTmp1.Post();
    }
    solaLettura(TabCVTmp1, true);
    TabCVTmp1.First();
    TabCVTmp1.EnableControls();
}

void CampiVisibili::toggle(TMemoryData &Tabella, const std::function<int(int)> &Nuovo)
{
    if (!Tabella.Active() || Tabella.IsEmpty())
        return;
    TField *selezione = Tabella.FieldByName(kSelezione);
    // Nuovo maps the current value to the new one. When both are equal the row is not opened for
    // editing, and this is how headings and Fisso fields stay as they are.
    const int valore = Nuovo(selezione->AsInteger());
    if (valore == selezione->AsInteger())
        return;
    selezione->SetReadOnly(false);
    try {
        Tabella.Edit();
        selezione->SetAsInteger(valore);
        Tabella.Post();
    } catch (...) {
        if (Tabella.State() == dsEdit)
            Tabella.Cancel();
        selezione->SetReadOnly(true);
        throw;
    }
    selezione->SetReadOnly(true);
}

void CampiVisibili::SelezionaRiga()
{
    toggle(TabCVTmp1, [](int s) { return s == 1 ? 0 : 1; });
}

void CampiVisibili::SelezionaRiga2()
{
    toggle(TabCVTmp2, [](int s) { return s == Presente ? Assente : s == Assente ? Presente : s; });
}

void CampiVisibili::RendiTutto(bool Visibili)
{
    const TBookmark segno = TabCVTmp2.GetBookmark();
    TabCVTmp2.DisableControls();
    // toggle acts on the current row, so the loop moves the cursor through the list. With Visibili
    // true, the states Presente, Assente, Fisso become Presente, Presente, Fisso; with false,
    // Assente, Assente, Fisso.
    for (TabCVTmp2.First(); !TabCVTmp2.Eof(); TabCVTmp2.Next())
        toggle(TabCVTmp2, [Visibili](int s) {
            if (Visibili)
                return s == Assente ? int(Presente) : s;
            return s == Presente ? int(Assente) : s;
        });
    if (!segno.isEmpty() && TabCVTmp2.BookmarkValid(segno))
        TabCVTmp2.GotoBookmark(segno);
    TabCVTmp2.EnableControls();
}

bool CampiVisibili::RiempiTabCVTmp2(TMemoryData &TabIntTmp, const CampiDi &Campi)
{
    const QList<Tabella> tabelle = Tabelle();
    bool scelta = false;
    for (const Tabella &t : tabelle)
        scelta = scelta || t.Selezione == 1;
    // With nothing ticked the old field list stays in place.
    if (!scelta)
        return false;
    // Campi is called in here, before the old list is emptied, so an error thrown by it leaves the
    // rows of TabCVTmp2 as they were.
    const QList<Campo> campi = CampiTabelle(tabelle, LeggiRigheQuery(TabIntTmp), Campi);
    Riempimento r(m_riempimento);
    TabCVTmp2.DisableControls();
    TabCVTmp2.EmptyTable();
    solaLettura(TabCVTmp2, false);
    TField *nome = TabCVTmp2.FieldByName(kNomeCampo);
    TField *selezione = TabCVTmp2.FieldByName(kSelezione);
    for (const Campo &c : campi) {
        TabCVTmp2.Append();
        nome->SetAsString(c.NomeCampo);
        selezione->SetAsInteger(c.Selezione);
        TabCVTmp2.Post();
    }
    solaLettura(TabCVTmp2, true);
    TabCVTmp2.First();
    TabCVTmp2.EnableControls();
    return true;
}

void CampiVisibili::RiempiTabIntTmp2(TMemoryData &TabIntTmp)
{
    const QList<RigaQuery> nuove = RigheRicostruite(Tabelle(), Campi(), LeggiRigheQuery(TabIntTmp));
    TabIntTmp2.DisableControls();
    TabIntTmp2.EmptyTable();
    for (const RigaQuery &riga : nuove)
        AggiungiRigaQuery(TabIntTmp2, riga);
    TabIntTmp2.First();
    TabIntTmp2.EnableControls();
}

void CampiVisibili::Aggiorna(TMemoryData &TabIntTmp)
{
    RiempiTabIntTmp2(TabIntTmp);
    // Both versions are held in plain lists before the table is emptied: nuove to write, vecchie
    // to put back if writing fails.
    const QList<RigaQuery> nuove = LeggiRigheQuery(TabIntTmp2);
    const QList<RigaQuery> vecchie = LeggiRigheQuery(TabIntTmp);
    const auto scrivi = [&TabIntTmp](const QList<RigaQuery> &righe) {
        TabIntTmp.EmptyTable();
        for (const RigaQuery &riga : righe)
            AggiungiRigaQuery(TabIntTmp, riga);
        TabIntTmp.First();
    };
    TabIntTmp.DisableControls();
    try {
        scrivi(nuove);
    } catch (...) {
        // A write that broke off has already emptied the table, so the old rows are written again
        // from the start before the error passes on.
        scrivi(vecchie);
        TabIntTmp.EnableControls();
        throw;
    }
    TabIntTmp.EnableControls();
}

QList<CampiVisibili::Tabella> CampiVisibili::Tabelle()
{
    QList<Tabella> tabelle;
    const TBookmark segno = TabCVTmp1.GetBookmark();
    TabCVTmp1.DisableControls();
    for (TabCVTmp1.First(); !TabCVTmp1.Eof(); TabCVTmp1.Next())
        tabelle.append({TabCVTmp1.FieldByName(kNomeTabella)->AsString(),
                        TabCVTmp1.FieldByName(kPercorsoTabella)->AsString(),
                        TabCVTmp1.FieldByName(kLettera)->AsString(),
                        TabCVTmp1.FieldByName(kSelezione)->AsInteger()});
    if (!segno.isEmpty() && TabCVTmp1.BookmarkValid(segno))
        TabCVTmp1.GotoBookmark(segno);
    TabCVTmp1.EnableControls();
    return tabelle;
}

QList<CampiVisibili::Campo> CampiVisibili::Campi()
{
    QList<Campo> campi;
    const TBookmark segno = TabCVTmp2.GetBookmark();
    TabCVTmp2.DisableControls();
    // The order of the list must be kept, because RigheRicostruite takes the rows after a heading
    // as that table's fields.
    for (TabCVTmp2.First(); !TabCVTmp2.Eof(); TabCVTmp2.Next())
        campi.append({TabCVTmp2.FieldByName(kNomeCampo)->AsString(),
                      TabCVTmp2.FieldByName(kSelezione)->AsInteger()});
    if (!segno.isEmpty() && TabCVTmp2.BookmarkValid(segno))
        TabCVTmp2.GotoBookmark(segno);
    TabCVTmp2.EnableControls();
    return campi;
}

} // namespace korvaf
