/*
 * Turns the choices made for joining one more table into query rows. Two memory tables hold the
 * working state: TabQuTmp1 the link pairs, TabQuTmp2 the table's fields with a mark.
 * RiempiTabQuTmp2 comes first, because it empties both; links and marks are set next, and Riporta
 * reads them back, has RigheDaRiportare check them and build the rows, and appends these to the
 * query. Both tables refuse inserts and edits unless m_riempimento is set, so each routine that
 * writes rows raises the flag while it runs.
 */
#include "query/window/dialogs/AggiuntaTabella.h"

#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/Field.h"
#include "query/window/dialogs/TabelleUnite.h"

namespace korvaf {

namespace {

const QString kNomeCampo1 = QStringLiteral("NomeCampo1");
const QString kNomeCampo2 = QStringLiteral("NomeCampo2");
const QString kNomeCampo = QStringLiteral("NomeCampo");
const QString kMostra = QStringLiteral("Mostra");

// Rows come only from the routines: a grid cannot add one.
struct Riempimento
{
    // Saves the earlier value rather than assuming false, so a guard opened inside another puts
    // back true and the outer routine can go on writing.
    explicit Riempimento(bool &flag) : m_flag(flag), m_prima(flag) { m_flag = true; }
    ~Riempimento() { m_flag = m_prima; }
    bool &m_flag;
    bool m_prima;
};

} // namespace

const QString AggiuntaTabella::kTabellaPresente = QStringLiteral("Tabella gia presente nella Query!");
const QString AggiuntaTabella::kScegliTabella = QStringLiteral("Si prega di scegliere una tabella da collegare!!");
const QString AggiuntaTabella::kCreaCollegamento = QStringLiteral("Si prega di creare almeno un collegamento!!");
const QString AggiuntaTabella::kScegliCampo =
    QStringLiteral("Si prega di scegliere almeno un campo da visualizzare!!");

AggiuntaTabella::AggiuntaTabella()
{
    TabQuTmp1.setObjectName(QStringLiteral("TabQuTmp1"));
    TabQuTmp1.FieldDefs().Add(kNomeCampo1, ftString, kLunghezzaNome);
    TabQuTmp1.FieldDefs().Add(kNomeCampo2, ftString, kLunghezzaNome);
    TabQuTmp1.Open();
    TabQuTmp1.FieldByName(kNomeCampo1)->SetDisplayWidth(25);
    TabQuTmp1.FieldByName(kNomeCampo2)->SetDisplayWidth(25);
    TabQuTmp1.FieldByName(kNomeCampo1)->SetReadOnly(true);
    TabQuTmp1.FieldByName(kNomeCampo2)->SetReadOnly(true);

    TabQuTmp2.setObjectName(QStringLiteral("TabQuTmp2"));
    TabQuTmp2.FieldDefs().Add(kNomeCampo, ftString, kLunghezzaNome);
    TabQuTmp2.FieldDefs().Add(kMostra, ftSmallint);
    TabQuTmp2.Open();
    TabQuTmp2.FieldByName(kMostra)->SetDisplayLabel(QStringLiteral("M"));
    TabQuTmp2.FieldByName(kMostra)->SetDisplayWidth(1);
    TabQuTmp2.FieldByName(kNomeCampo)->SetReadOnly(true);
    TabQuTmp2.FieldByName(kMostra)->SetReadOnly(true);

    // Runs before an insert or an edit and throws EAbort while the flag is down. It holds this, so
    // the object must not move while its tables are in use.
    const auto guardia = [this](TDataSet &) {
        if (!m_riempimento)
            throw EAbort();
    };
    TabQuTmp1.BeforeInsert = guardia;
    TabQuTmp2.BeforeInsert = guardia;
    TabQuTmp1.BeforeEdit = guardia;
    TabQuTmp2.BeforeEdit = guardia;
}

QStringList AggiuntaTabella::CampiTabellaPrincipale(const QList<RigaQuery> &Righe)
{
    QStringList campi;
    for (const RigaQuery &riga : Righe)
        if (riga.Mostra == tiporiga::CampoNascosto || riga.Mostra == tiporiga::CampoMostrato)
            campi << riga.Nome;
    return campi;
}

bool AggiuntaTabella::TabellaGiaPresente(const QList<RigaQuery> &Righe, const QString &Tabella,
                                         const QString &Percorso)
{
    // A header row reads like "clienti = B"; dropping its last four characters leaves "clienti" to
    // compare. qMin keeps chopped within bounds for a name shorter than four.
    for (const RigaQuery &riga : Righe)
        if (riga.Mostra == tiporiga::TabellaSinistra && riga.Nome.chopped(qMin<qsizetype>(4, riga.Nome.size())) == Tabella
            && riga.Condizione == Percorso)
            return true;
    return false;
}

bool AggiuntaTabella::NessunaTabella(const QString &Tabella)
{
    return Tabella.isEmpty() || Tabella == QLatin1String("*.db");
}

void AggiuntaTabella::Svuota()
{
    Riempimento r(m_riempimento);
    TabQuTmp1.EmptyTable();
    TabQuTmp2.EmptyTable();
}

void AggiuntaTabella::RiempiTabQuTmp2(const QStringList &Campi)
{
    Riempimento r(m_riempimento);
    // The links go too, since they pair fields of the table listed before.
    TabQuTmp1.EmptyTable();
    TabQuTmp2.EmptyTable();
    TabQuTmp2.DisableControls();
    TField *nome = TabQuTmp2.FieldByName(kNomeCampo);
    TField *mostra = TabQuTmp2.FieldByName(kMostra);
    nome->SetReadOnly(false);
    mostra->SetReadOnly(false);
    try {
        for (const QString &campo : Campi) {
            TabQuTmp2.Append();
            nome->SetAsString(campo);
            mostra->SetAsInteger(0);
            TabQuTmp2.Post();
        }
    } catch (...) {
        // A failure before Post leaves a half-filled row in insert state; it is cancelled before
        // the locks go back on and the error passes on. Rows already posted stay.
        if (TabQuTmp2.State() == dsInsert)
            TabQuTmp2.Cancel();
        nome->SetReadOnly(true);
        mostra->SetReadOnly(true);
        TabQuTmp2.EnableControls();
        throw;
    }
    nome->SetReadOnly(true);
    mostra->SetReadOnly(true);
    TabQuTmp2.First();
    TabQuTmp2.EnableControls();
}

bool AggiuntaTabella::AggiungiCollegamento(const QString &Campo1, const QString &Campo2)
{
    if (Campo1.isEmpty() || Campo2.isEmpty())
        return false;
    // Only the same pair in the same order is a duplicate: after ("codice", "id"), the pair
    // ("codice", "numero") is still accepted, so several links can share a field.
    for (const auto &[uno, due] : Collegamenti())
        if (uno == Campo1 && due == Campo2)
            return false;
    Riempimento r(m_riempimento);
    TField *uno = TabQuTmp1.FieldByName(kNomeCampo1);
    TField *due = TabQuTmp1.FieldByName(kNomeCampo2);
    uno->SetReadOnly(false);
    due->SetReadOnly(false);
    try {
        TabQuTmp1.Append();
        uno->SetAsString(Campo1);
        due->SetAsString(Campo2);
        TabQuTmp1.Post();
    } catch (...) {
        if (TabQuTmp1.State() == dsInsert)
            TabQuTmp1.Cancel();
        uno->SetReadOnly(true);
        due->SetReadOnly(true);
        throw;
    }
    uno->SetReadOnly(true);
    due->SetReadOnly(true);
    return true;
}

void AggiuntaTabella::SelezionaRigaInt()
{
    if (TabQuTmp2.IsEmpty())
        return;
    // Without the flag the BeforeEdit guard would abort the Edit below.
    Riempimento r(m_riempimento);
    TField *mostra = TabQuTmp2.FieldByName(kMostra);
    mostra->SetReadOnly(false);
    TabQuTmp2.Edit();
    mostra->SetAsInteger(mostra->AsInteger() == 1 ? 0 : 1);
    TabQuTmp2.Post();
    mostra->SetReadOnly(true);
}

void AggiuntaTabella::MarcaTutti(int Mostra)
{
    Riempimento r(m_riempimento);
    TField *mostra = TabQuTmp2.FieldByName(kMostra);
    const TBookmark segno = TabQuTmp2.GetBookmark();
    TabQuTmp2.DisableControls();
    mostra->SetReadOnly(false);
    for (TabQuTmp2.First(); !TabQuTmp2.Eof(); TabQuTmp2.Next()) {
        TabQuTmp2.Edit();
        mostra->SetAsInteger(Mostra);
        TabQuTmp2.Post();
    }
    mostra->SetReadOnly(true);
    if (!segno.isEmpty() && TabQuTmp2.BookmarkValid(segno))
        TabQuTmp2.GotoBookmark(segno);
    TabQuTmp2.EnableControls();
}

QList<QPair<QString, QString>> AggiuntaTabella::Collegamenti()
{
    QList<QPair<QString, QString>> coppie;
    TField *uno = TabQuTmp1.FieldByName(kNomeCampo1);
    TField *due = TabQuTmp1.FieldByName(kNomeCampo2);
    // The loop moves the cursor, so the current row is bookmarked and made current again; a caller
    // such as AggiungiCollegamento does not lose its place.
    const TBookmark segno = TabQuTmp1.GetBookmark();
    TabQuTmp1.DisableControls();
    for (TabQuTmp1.First(); !TabQuTmp1.Eof(); TabQuTmp1.Next())
        coppie.append({uno->AsString(), due->AsString()});
    if (!segno.isEmpty() && TabQuTmp1.BookmarkValid(segno))
        TabQuTmp1.GotoBookmark(segno);
    TabQuTmp1.EnableControls();
    return coppie;
}

QStringList AggiuntaTabella::CampiMarcati()
{
    QStringList campi;
    TField *nome = TabQuTmp2.FieldByName(kNomeCampo);
    TField *mostra = TabQuTmp2.FieldByName(kMostra);
    const TBookmark segno = TabQuTmp2.GetBookmark();
    TabQuTmp2.DisableControls();
    for (TabQuTmp2.First(); !TabQuTmp2.Eof(); TabQuTmp2.Next())
        if (mostra->AsInteger() == 1)
            campi << nome->AsString();
    if (!segno.isEmpty() && TabQuTmp2.BookmarkValid(segno))
        TabQuTmp2.GotoBookmark(segno);
    TabQuTmp2.EnableControls();
    return campi;
}

AggiuntaTabella::Righe AggiuntaTabella::RigheDaRiportare(const QList<RigaQuery> &Query, const QString &Tabella,
                                                         const QString &Percorso, Modalita Modo,
                                                         const QList<QPair<QString, QString>> &Collegamenti,
                                                         const QStringList &CampiMostrati)
{
    // The first missing step is the one reported: table, then links, then fields. No row is built
    // before a refusal.
    if (NessunaTabella(Tabella))
        return {kScegliTabella, {}};
    if (Collegamenti.isEmpty())
        return {kCreaCollegamento, {}};
    if (CampiMostrati.isEmpty())
        return {kScegliCampo, {}};
    // The alias goes in front of field names as it is, while the header takes only its first
    // character: an alias of "B." gives the header "clienti = B" and the field "B.codice".
    const QString alias = IncrementaIdentificatore(Query);
    if (alias.isEmpty())
        return {tabelleunite::kTroppeTabelle, {}};
    const QString lettera = alias.left(1);

    Righe esito;
    // The number is raised before each use, so an empty query starts at 1; after a last Numero of
    // 7, a header, two links and one field get 8, 9, 10 and 11.
    int numero = Query.isEmpty() ? 0 : Query.last().Numero;
    QString condizione = Modo == LeftCondizioniPrima ? QStringLiteral("P") : QString();
    if (!Percorso.isEmpty())
        condizione = Percorso;
    esito.Nuove.append({++numero, Tabella + QStringLiteral(" = ") + lettera,
                        Modo == Right ? tiporiga::TabellaDestra : tiporiga::TabellaSinistra, condizione});
    // Nome holds the new table's field and Condizione the query's field. Links must come right
    // after the header, because CampiVisibili::RigheRicostruite keeps only the link rows that
    // directly follow it.
    for (const auto &[campoQuery, campoTabella] : Collegamenti)
        esito.Nuove.append({++numero, alias + campoTabella, tiporiga::Collegamento, campoQuery});
    for (const QString &campo : CampiMostrati)
        esito.Nuove.append({++numero, alias + campo, tiporiga::CampoMostrato, QString()});
    return esito;
}

QString AggiuntaTabella::Riporta(TMemoryData &TabIntTmp, const QString &Tabella, const QString &Percorso,
                                 Modalita Modo)
{
    // Everything is read and checked before the first append, so a refusal leaves the query rows
    // as they were.
    const Righe righe = RigheDaRiportare(LeggiRigheQuery(TabIntTmp), Tabella, Percorso, Modo, Collegamenti(),
                                         CampiMarcati());
    if (!righe.Rifiuto.isEmpty())
        return righe.Rifiuto;
    TabIntTmp.DisableControls();
    int aggiunte = 0;
    try {
        for (const RigaQuery &riga : righe.Nuove) {
            AggiungiRigaQuery(TabIntTmp, riga);
            // Counted only after a successful append, so the undo deletes nothing for the row that
            // failed.
            ++aggiunte;
        }
    } catch (...) {
        // A join half written would break the query: the rows appended go.
        for (; aggiunte > 0; --aggiunte) {
            // The new rows are the last ones, so deleting from the end takes them away without
            // touching the rows before.
            TabIntTmp.Last();
            TabIntTmp.Delete();
        }
        TabIntTmp.EnableControls();
        throw;
    }
    TabIntTmp.Last();
    TabIntTmp.EnableControls();
    return {};
}

} // namespace korvaf
