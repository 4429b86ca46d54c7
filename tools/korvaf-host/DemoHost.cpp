/*
 * Prepares a demo installation in a folder: libraries, reports, an ini file, a sample script and
 * an archive of invented customers, items and orders. preparaDemo drives it all. The sample tables
 * are created and filled only when CLIENTI is missing; the paths, company data and query history
 * are completed on every run, each behind its own test for what is already there. One random
 * engine with a fixed seed passes through the fill functions in turn, so the order of the draws
 * decides the data. Scrittura executes statements in a transaction that its caller starts and
 * commits.
 */
#include "DemoHost.h"

#include "InstallazioneHost.h"
#include "ReportCrpe.h"

#include "context/database/DatabaseParams.h"
#include "context/firebird/ExistenceTests.h"
#include "context/schema/SchemaHost.h"
#include "context/tabx/ValoriTabX.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <random>

namespace korvafhost {

using namespace korvaf;

namespace {

// One entry keeps postcode, province and dialling prefix consistent with the city. The name may
// hold accented letters and is read as UTF-8; the other fields are plain ASCII.
struct Citta
{
    const char *nome;
    const char *cap;
    const char *provincia;
    const char *prefisso;
};

// The number of entries is part of the random draw, so adding or removing a city changes the
// generated customers even with the same seed. The same goes for the other lists used with scegli.
const Citta citta[] = {
    {"Milano", "20121", "MI", "02"},   {"Roma", "00184", "RM", "06"},
    {"Napoli", "80133", "NA", "081"},  {"Torino", "10121", "TO", "011"},
    {"Bologna", "40121", "BO", "051"}, {"Firenze", "50122", "FI", "055"},
    {"Bari", "70121", "BA", "080"},    {"Palermo", "90133", "PA", "091"},
    {"Genova", "16121", "GE", "010"},  {"Verona", "37121", "VR", "045"},
    {"Padova", "35121", "PD", "049"},  {"Brescia", "25121", "BS", "030"},
    {"Bergamo", "24121", "BG", "035"}, {"Parma", "43121", "PR", "0521"},
    {"Modena", "41121", "MO", "059"},  {"Perugia", "06121", "PG", "075"},
    {"Cagliari", "09124", "CA", "070"}, {"Trento", "38122", "TN", "0461"},
    {"Udine", "33100", "UD", "0432"},  {"Ancona", "60121", "AN", "071"},
    {"Lecce", "73100", "LE", "0832"},  {"Forlì", "47121", "FC", "0543"},
    {"Cantù", "22063", "CO", "031"},   {"Città di Castello", "06012", "PG", "075"},
};

const char *const cognomi[] = {
    "Rossi",   "Russo",   "Ferrari", "Esposito", "Bianchi", "Romano",  "Colombo", "Ricci",
    "Marino",  "Greco",   "Bruno",   "Gallo",    "Conti",   "De Luca", "Mancini", "Costa",
    "Giordano", "Rizzo",  "Lombardi", "Moretti", "Barbieri", "Fontana", "Santoro", "Mariani",
    "Rinaldi", "Caruso",  "Ferrara", "Galli",    "Martini", "Leone",   "Longo",   "Gentile",
    "Martinelli", "Vitale", "Lombardo", "Serra", "Coppola", "De Santis", "D'Angelo", "Marchetti",
};

const char *const nomi[] = {"Mario",  "Giuseppe", "Luca",   "Giovanni", "Francesca", "Anna",
                            "Marco",  "Paola",    "Andrea", "Chiara",   "Niccolò",   "Lucia",
                            "Stefano", "Elena",   "Fabio",  "Giulia",   "Antonio",   "Sara"};

const char *const attivita[] = {
    "Ferramenta",  "Edilizia",      "Impianti elettrici", "Idraulica",
    "Falegnameria", "Colorificio",  "Carpenteria",        "Autofficina",
    "Serramenti",  "Giardinaggio",  "Termoidraulica",     "Arredamenti",
};

// nomeCliente completes the entry holding %1 and %2 with a first name and the surname, giving for
// example "Ferramenta Rossi di Mario Rossi"; the other entries are appended as they stand.
const char *const forme[] = {"S.r.l.", "S.n.c.", "S.a.s.", "S.p.A.", "di %1 %2", "& C. S.n.c."};

const char *const vie[] = {"Via Roma",          "Corso Garibaldi", "Piazza della Libertà",
                           "Via Dante Alighieri", "Viale Europa",   "Via Giuseppe Verdi",
                           "Via Cavour",        "Via Mazzini",     "Largo Augusto",
                           "Via dei Mille",     "Via Nazionale",   "Via San Francesco d'Assisi"};

// The prices are the bounds of a random draw for one unit of measure, and aliquota is a whole
// percentage.
struct Famiglia
{
    const char *descrizione;
    const char *unita;
    double prezzoMinimo;
    double prezzoMassimo;
    int aliquota;
};

const Famiglia famiglie[] = {
    {"Viti autofilettanti", "CF", 2.5, 18.0, 22},  {"Bulloni zincati", "CF", 4.0, 25.0, 22},
    {"Tasselli in nylon", "CF", 3.0, 15.0, 22},    {"Cacciavite a taglio", "PZ", 3.5, 12.0, 22},
    {"Trapano a percussione", "PZ", 59.0, 249.0, 22}, {"Vernice all'acqua", "LT", 8.5, 39.0, 22},
    {"Pennello piatto", "PZ", 1.8, 14.0, 22},      {"Guanti da lavoro", "PZ", 2.2, 9.5, 22},
    {"Nastro isolante", "PZ", 0.9, 4.5, 22},       {"Silicone sigillante", "PZ", 3.9, 11.0, 22},
    {"Cavo elettrico FG16", "MT", 0.8, 6.5, 22},   {"Tubo multistrato", "MT", 1.9, 8.0, 22},
    {"Sementi per prato", "KG", 6.0, 19.0, 10},    {"Concime granulare", "KG", 2.0, 9.0, 4},
    {"Piastrelle in gres", "MQ", 12.0, 54.0, 22},  {"Lampadina LED", "PZ", 2.9, 14.9, 22},
};

const char *const misure[] = {"3x16", "4x30", "5x50", "6x60", "8x80", "piccolo", "medio",
                              "grande", "bianco", "nero", "rosso", "trasparente"};

// Customers and orders each draw from this list on their own, so an order's payment code need not
// be that of its customer.
const char *const pagamenti[] = {"RD", "BB30", "RB3060", "RB306090"};

// A VAT number whose last digit is the check digit of the first ten.
QString partitaIva(std::mt19937 &caso)
{
    std::uniform_int_distribution<int> cifra(0, 9);
    QString p;
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        // The first seven digits are free, the eighth is 0 and the last two are 0 or 1, so the
        // group of three is 000, 001, 010 or 011. The eighth digit takes no draw from the engine.
        const int c = i < 7 ? cifra(caso) : (i == 7 ? 0 : cifra(caso) % 2);
        p += QChar(u'0' + c);
        if (i % 2 == 0) {
            somma += c;
        } else {
            // Every second digit is doubled and, above 9, reduced to the sum of its digits: 7
            // becomes 14 and counts as 5.
            const int doppio = 2 * c;
            somma += doppio > 9 ? doppio - 9 : doppio;
        }
    }
    // For 0123456000 the sum is 12 + 9 = 21, so the check digit is 9. The outer remainder turns 10
    // into 0 when the sum is already a multiple of ten.
    p += QChar(u'0' + (10 - somma % 10) % 10);
    return p;
}

// N is deduced from the array, so the index follows the list's length by itself. The result refers
// to the element inside the array and not to a copy, which suits the static lists used here.
template <typename T, std::size_t N>
const T &scegli(std::mt19937 &caso, const T (&elenco)[N])
{
    return elenco[std::uniform_int_distribution<std::size_t>(0, N - 1)(caso)];
}

double arrotonda(double valore)
{
    // Rounds to cents, with halves going away from zero: 17.346 becomes 1734.6, then 1735, then
    // 17.35.
    return std::round(valore * 100.0) / 100.0;
}

// Keeps one statement object for a run of inserts. It holds references to the database and the
// transaction, which must outlive it, and it never starts or commits the transaction: that remains
// with the caller.
class Scrittura
{
public:
    Scrittura(TIBDatabase &db, TIBTransaction &t) : m_db(db), m_t(t) {}

    void esegui(const QStringList &righe, const QList<QVariant> &valori = {})
    {
        // The text is set only when it differs from the last one, so inserting many rows with the
        // same statement changes just the parameter values.
        if (m_sql.SQL() != righe) {
            m_sql.SetDatabase(&m_db);
            m_sql.SetTransaction(&m_t);
            m_sql.SQL() = righe;
        }
        // Values go in by position, not by name, so each list must follow the order of the
        // parameters in its statement.
        for (int i = 0; i < valori.size(); ++i)
            m_sql.Params(i).SetValue(valori.at(i));
        m_sql.ExecQuery();
    }

private:
    TIBDatabase &m_db;
    TIBTransaction &m_t;
    TIBSQL m_sql;
};

// Referenced tables come first: ORDINI needs CLIENTI, and RIGHEORDINI needs both ORDINI and
// ARTICOLI. The rows are inserted in the same order for the same reason.
void creaTabelle(Scrittura &s)
{
    // The inserts into CLIENTI, ORDINI and RIGHEORDINI name no columns, so the column order here
    // must match the order of their values; a column added or moved must be changed there too.
    s.esegui({"CREATE TABLE CLIENTI (", "CODICE VARCHAR(10) NOT NULL PRIMARY KEY,",
              "RAGIONESOCIALE VARCHAR(80) NOT NULL,", "INDIRIZZO VARCHAR(80),", "CAP CHAR(5),",
              "CITTA VARCHAR(40),", "PROVINCIA CHAR(2),", "PARTITAIVA CHAR(11),",
              "TELEFONO VARCHAR(20),", "EMAIL VARCHAR(80),", "CODICEPAGAMENTO VARCHAR(10))"});
    s.esegui({"CREATE TABLE ARTICOLI (", "CODICE VARCHAR(15) NOT NULL PRIMARY KEY,",
              "DESCRIZIONE VARCHAR(80) NOT NULL,", "UNITAMISURA VARCHAR(3),",
              "PREZZO NUMERIC(12,2),", "ALIQUOTAIVA SMALLINT,", "GIACENZA NUMERIC(12,3),",
              "SCHEDA BLOB SUB_TYPE TEXT,", "FOTO BLOB SUB_TYPE 0,", "AGGIORNATO TIMESTAMP)"});
    s.esegui({"CREATE TABLE ORDINI (", "NUMERO INTEGER NOT NULL PRIMARY KEY,",
              "DATA DATE NOT NULL,",
              "CODICECLIENTE VARCHAR(10) NOT NULL REFERENCES CLIENTI (CODICE),",
              "CODICEPAGAMENTO VARCHAR(10),", "NOTE VARCHAR(200),", "TOTALE NUMERIC(14,2))"});
    s.esegui({"CREATE TABLE RIGHEORDINI (",
              "NUMEROORDINE INTEGER NOT NULL REFERENCES ORDINI (NUMERO),",
              "RIGA SMALLINT NOT NULL,",
              "CODICEARTICOLO VARCHAR(15) NOT NULL REFERENCES ARTICOLI (CODICE),",
              "DESCRIZIONE VARCHAR(80),", "QUANTITA NUMERIC(12,3),", "PREZZO NUMERIC(12,2),",
              "SCONTO NUMERIC(5,2),", "PRIMARY KEY (NUMEROORDINE, RIGA))"});
}

QString nomeCliente(std::mt19937 &caso)
{
    const QString cognome = QString::fromUtf8(scegli(caso, cognomi));
    // About one customer in four is a person, written surname first, such as "Rossi Mario"; the
    // rest combine a trade, a surname and a legal form.
    if (std::uniform_int_distribution<int>(0, 3)(caso) == 0)
        return cognome + QLatin1Char(' ') + QString::fromUtf8(scegli(caso, nomi));
    QString forma = QString::fromUtf8(scegli(caso, forme));
    if (forma.contains(QLatin1String("%1")))
        forma = forma.arg(QString::fromUtf8(scegli(caso, nomi)), cognome);
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(scegli(caso, attivita)), cognome, forma);
}

void riempiClienti(Scrittura &s, std::mt19937 &caso, int quanti)
{
    // The codes run from C00001 upwards. riempiOrdini rebuilds them with the same five-digit
    // padding, and its inserts would break the foreign key if the two formats differed.
    for (int i = 1; i <= quanti; ++i) {
        const Citta &c = scegli(caso, citta);
        const QString ragione = nomeCliente(caso);
        QString posta = ragione.toLower();
        // Only the letters a to z remain, so "D'Angelo Niccolò" becomes "dangeloniccol". Customers
        // with the same name get the same address, which the table permits.
        posta.remove(QRegularExpression(QStringLiteral("[^a-z]")));
        // The values in braces are evaluated from left to right, so the draws come as street,
        // house number, VAT number, telephone and payment. A draw added or moved here alters the
        // later customers and then the items and orders too.
        s.esegui({"INSERT INTO CLIENTI VALUES (:CODICE,:RAGIONE,:INDIRIZZO,:CAP,:CITTA,",
                  ":PROVINCIA,:PIVA,:TELEFONO,:EMAIL,:PAGAMENTO)"},
                 {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), ragione,
                  QStringLiteral("%1, %2")
                      .arg(QString::fromUtf8(scegli(caso, vie)))
                      .arg(std::uniform_int_distribution<int>(1, 180)(caso)),
                  QString::fromLatin1(c.cap), QString::fromUtf8(c.nome),
                  QString::fromLatin1(c.provincia), partitaIva(caso),
                  QStringLiteral("%1 %2")
                      .arg(QString::fromLatin1(c.prefisso))
                      .arg(std::uniform_int_distribution<int>(200000, 9999999)(caso)),
                  posta.left(24) + QStringLiteral("@esempio.it"),
                  QString::fromLatin1(scegli(caso, pagamenti))});
    }
}

// What riempiOrdini needs of an item already stored: its key, plus the description and price that
// are copied into the order rows.
struct Articolo
{
    QString codice;
    QString descrizione;
    double prezzo;
};

// The template parameter hides the struct of the same name; in this function the type only needs
// the members unita and aliquota.
template<typename Famiglia>
QString schedaArticolo(const QString &descrizione, const Famiglia &f)
{
    return QStringLiteral("%1.\r\nArticolo venduto a %2, aliquota IVA %3%. Conservare in luogo asciutto, "
                          "lontano da fonti di calore; la confezione riporta il lotto e la data di "
                          "produzione. Per ordini superiori a 100 pezzi chiedere il listino riservato.")
        .arg(descrizione, QString::fromLatin1(f.unita))
        .arg(f.aliquota);
}

// A small picture of the item: a square of its own colour.
QByteArray fotoArticolo(int numero)
{
    QImage immagine(32, 32, QImage::Format_RGB32);
    // The hue advances by 37 degrees an item and wraps at 360. For the multiples of ten used here
    // it comes to the number itself, so item 10 gives 370 and hue 10, and items up to 350 have
    // different hues.
    immagine.fill(QColor::fromHsv((numero * 37) % 360, 160, 220));
    QByteArray byte;
    QBuffer buffer(&byte);
    buffer.open(QIODevice::WriteOnly);
    immagine.save(&buffer, "PNG");
    return byte;
}

QList<Articolo> riempiArticoli(Scrittura &s, std::mt19937 &caso, int quanti)
{
    QList<Articolo> articoli;
    for (int i = 1; i <= quanti; ++i) {
        // Each item draws its family, price, size and stock in that order. The price is rounded
        // before use, so the table, the order rows and the totals start from the same two-decimal
        // value.
        const Famiglia &f = scegli(caso, famiglie);
        const double prezzo = arrotonda(
            std::uniform_real_distribution<double>(f.prezzoMinimo, f.prezzoMassimo)(caso));
        const Articolo a{QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("%1 %2").arg(QString::fromUtf8(f.descrizione),
                                                     QString::fromUtf8(scegli(caso, misure))),
                         prezzo};
        // Every fifth item has a long description card, every tenth a
        // small picture; each was last updated on some day and hour.
        const QVariant scheda = i % 5 == 0 ? QVariant(schedaArticolo(a.descrizione, f)) : QVariant();
        const QVariant foto = i % 10 == 0 ? QVariant(fotoArticolo(i)) : QVariant();
        // (Made without the random sequence, so that the orders made after
        // stay as they were.)
        const QDateTime aggiornato(QDate(2024, 1, 1).addDays((i * 53) % 365), QTime(7 + (i * 7) % 13, 30));
        // For item 1 the update falls on 23 February 2024 at 14:30: 53 days after 1 January, at
        // hour 7 + 7. The remainders keep the dates within 2024 and the times from 7:30 to 19:30.
        s.esegui({"INSERT INTO ARTICOLI (CODICE,DESCRIZIONE,UNITAMISURA,PREZZO,ALIQUOTAIVA,GIACENZA,",
                  "SCHEDA,FOTO,AGGIORNATO)",
                  "VALUES (:CODICE,:DESCRIZIONE,:UM,:PREZZO,:IVA,:GIACENZA,:SCHEDA,:FOTO,:AGGIORNATO)"},
                 {a.codice, a.descrizione, QString::fromLatin1(f.unita), prezzo, f.aliquota,
                  double(std::uniform_int_distribution<int>(0, 2500)(caso)), scheda, foto, aggiornato});
        articoli << a;
    }
    return articoli;
}

// Needs at least one customer and one item, because both random ranges would otherwise be empty.
// Customers 1 to clienti and the listed items must already be stored, as the foreign keys refer to
// them.
void riempiOrdini(Scrittura &s, std::mt19937 &caso, int quanti, int clienti,
                  const QList<Articolo> &articoli)
{
    const QDate inizio(2023, 1, 9);
    // The span is 711 days, and both ends can be drawn.
    const int giorni = int(inizio.daysTo(QDate(2024, 12, 20)));
    QList<QDate> date;
    for (int i = 0; i < quanti; ++i)
        date << inizio.addDays(std::uniform_int_distribution<int>(0, giorni)(caso));
    // Sorted before the numbers are given out, so that a higher order number never has an earlier
    // date. Two orders may share a day.
    std::sort(date.begin(), date.end());
    for (int numero = 1; numero <= quanti; ++numero) {
        const QString cliente = QStringLiteral("C%1").arg(
            std::uniform_int_distribution<int>(1, clienti)(caso), 5, 10, QLatin1Char('0'));
        const int righe = std::uniform_int_distribution<int>(1, 6)(caso);
        // The rows wait here until the order is inserted: its total is known only after they are
        // all drawn, and their foreign key needs the order to exist first.
        QList<QList<QVariant>> valori;
        // In cents, each row rounded half up as the archive rounds it.
        long long totale = 0;
        for (int r = 1; r <= righe; ++r) {
            const Articolo &a = articoli.at(
                std::uniform_int_distribution<qsizetype>(0, articoli.size() - 1)(caso));
            const int quantita = std::uniform_int_distribution<int>(1, 40)(caso);
            const int sconto = std::uniform_int_distribution<int>(0, 3)(caso) * 5;
            // Rounded and not cut, because a price such as 12.35 may have no exact binary form and
            // its product by 100 can fall just below the whole cent.
            const long long prezzo = std::llround(a.prezzo * 100);
            // Quantity 3 at 1235 cents with a 5% discount gives 3 * 1235 * 95 = 351975; adding 50
            // and dividing by 100 gives 3520, or 35.20. The long long price widens the whole
            // product.
            totale += (quantita * prezzo * (100 - sconto) + 50) / 100;
            valori << QList<QVariant>{numero, r, a.codice, a.descrizione, double(quantita),
                                      a.prezzo, double(sconto)};
        }
        // Order 1 takes the date at index 0. Every seventh order carries a note, and the others
        // pass an empty value.
        s.esegui({"INSERT INTO ORDINI VALUES (:NUMERO,:DATA,:CLIENTE,:PAGAMENTO,:NOTE,:TOTALE)"},
                 {numero, date.at(numero - 1), cliente,
                  QString::fromLatin1(scegli(caso, pagamenti)),
                  numero % 7 == 0 ? QVariant(QStringLiteral("Consegna entro venerdì"))
                                  : QVariant(),
                  double(totale) / 100});
        for (const QList<QVariant> &riga : valori) {
            s.esegui({"INSERT INTO RIGHEORDINI VALUES (:ORDINE,:RIGA,:ARTICOLO,:DESCRIZIONE,",
                      ":QUANTITA,:PREZZO,:SCONTO)"},
                     riga);
        }
    }
}

// The purposes of the options window served by DravoPX's own functions.
void configuraChiamateEsterne(Scrittura &s)
{
    // creaTabelle does not make CHIAMATEESTERNE, so the archive must already have it. The
    // identifiers are fixed and no existing row is looked for, which is why preparaDemo calls this
    // only in the run that creates the sample tables.
    const QList<QStringList> righe = {
        {"1", "RicercheFornitoriMagazzino", "RicercaFornitoE"},
        {"2", "DecodificaFornitoriMagazzino", "DecodificaCampoFornitoE"},
        {"3", "RicercheCodIvaDocumenti", "RicercaCodIvaE"},
        {"4", "DecodificaCodIvaDocumenti", "DecodificaCampoCodIvaE"},
        {"5", "RicerchePagamentDocumenti", "RicercaPagamentE"},
        {"6", "DecodificaPagamentDocumenti", "DecodificaCampoPagamentE"},
        {"7", "RicerchePContiCliFor", "RicercaPContiE"},
        {"8", "DecodificaPContiCliFor", "DecodificaCampoPContiE"},
    };
    for (const QStringList &r : righe) {
        s.esegui({"INSERT INTO CHIAMATEESTERNE (ID,NOMEOPZIONE,STATUS,NOMEDLL,NOMEFUNZIONE)",
                  "VALUES (:ID,:NOME,'1','DravoPX.dll',:FUNZIONE)"},
                 {r.at(0), r.at(1), r.at(2)});
    }
}

// The sibling libraries beside the program, as on an installation; a
// library built again since it was copied replaces the older copy.
void copiaLibrerie(const QString &Da, const QString &A)
{
    for (const char *nome : {"libDravoPX.so", "libNirp.so", "libcrpe32.so", "libCM32L6.so", "libOlbex.so"}) {
        const QFileInfo origine(QDir(Da).filePath(QString::fromLatin1(nome)));
        const QFileInfo destinazione(QDir(A).filePath(QString::fromLatin1(nome)));
        // A library absent from the source folder is passed over, and any copy already in the
        // destination stays.
        if (!origine.exists())
            continue;
        if (destinazione.exists()) {
            if (destinazione.lastModified() >= origine.lastModified())
                continue;
            // QFile::copy does not overwrite an existing file, so the older copy must go first.
            QFile::remove(destinazione.filePath());
        }
        QFile::copy(origine.filePath(), destinazione.filePath());
    }
}

// The folders of the demo's base paths, below its program folder.
QStringList cartelleBaseDemo(const QString &Cartella)
{
    // The order counts: preparaPercorsiDemo takes index 0 for the archive's path and index 1 for
    // the documents.
    return {QDir(Cartella).filePath(QStringLiteral("archivi/demo")),
            QDir(Cartella).filePath(QStringLiteral("documenti"))};
}

// The base paths and program paths of the demo: the archive's tables made
// where missing (also in a demo made before they existed) and, while no
// base path was ever made (the generator has not moved), two base paths on
// the demo's folders with their situations, and a program path of user 1.
void preparaPercorsiDemo(const QString &Cartella, TIBDatabase &Archivio)
{
    // The schema is completed before the transaction starts, since the statements below rely on
    // its tables.
    CreaSchemaHost(Archivio, SchemaHostArchivio());
    const QStringList cartelle = cartelleBaseDemo(Cartella);
    for (const QString &c : cartelle)
        QDir().mkpath(c);
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Archivio);
    transazione.StartTransaction();
    TIBSQL generatore;
    generatore.SetDatabase(&Archivio);
    generatore.SetTransaction(&transazione);
    // A step of 0 reads the generator without moving it. The value does not go back when rows are
    // deleted, so base paths that a user has removed are not created again.
    generatore.SQL() << QStringLiteral("SELECT GEN_ID(IDPERCORSIBASECOUNTER,0) FROM RDB$DATABASE");
    generatore.ExecQuery();
    const bool maiUsata = generatore.Fields(0).AsInt64() == 0;
    generatore.Close();
    Scrittura s(Archivio, transazione);
    if (maiUsata) {
        // The generator is still at 0 here, so this row gets identifier 1 and the next one 2. The
        // situations below use those two numbers directly, which makes the order of the two
        // inserts matter.
        s.esegui({"INSERT INTO PERCORSIBASE (ID,DESCRIZIONE,PERCORSO,SCANNER,STORICOIMMDOC)",
                  "VALUES (GEN_ID(IDPERCORSIBASECOUNTER,1),:DESCRIZIONE,:PERCORSO,:SCANNER,",
                  ":STORICO)"},
                 {QStringLiteral("Archivio demo"), cartelle.at(0), 0, 1});
        s.esegui({"INSERT INTO PERCORSIBASE (ID,DESCRIZIONE,PERCORSO,SCANNER,STORICOIMMDOC)",
                  "VALUES (GEN_ID(IDPERCORSIBASECOUNTER,1),:DESCRIZIONE,:PERCORSO,:SCANNER,",
                  ":STORICO)"},
                 {QStringLiteral("Documenti"), cartelle.at(1), 1, 0});
        const QList<QPair<int, const char *>> situazioni = {
            {1, "Fatture"}, {1, "DDT"}, {2, "OrdC"}, {2, "CONTATTI"}};
        for (const auto &[id, nome] : situazioni) {
            s.esegui({"INSERT INTO PERCORSIBASESITUAZIONI (IDPERCORSO,NOMESITUAZIONE)",
                      "VALUES (:ID,:NOME)"},
                     {id, QString::fromLatin1(nome)});
        }
    }
    if (maiUsata) {
        // Only the path of the workbook is stored; no file is created here.
        s.esegui({"INSERT INTO PERCORSIPROGRAMMI (IDUTENTE,PROGRAMMA,NOMECONTENUTO,",
                  "PERCORSOPROGRAMMA,PERCORSOCONTENUTO) VALUES (1,'EXCEL','STPARTITARIO',NULL,",
                  ":CONTENUTO)"},
                 {QDir(cartelle.at(1)).filePath(QStringLiteral("partitario.xls"))});
    }
    transazione.Commit();
}

// The legal forms (while NATGIU is empty), the company's master data of
// DEMO and the PDF settings of the delivery notes on the base path
// "Documenti" (each while its first key is missing).
void preparaDittaDemo(TIBDatabase &Archivio)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Archivio);
    transazione.StartTransaction();
    TIBSQL conta;
    conta.SetDatabase(&Archivio);
    conta.SetTransaction(&transazione);
    conta.SQL() << QStringLiteral("SELECT COUNT(*) FROM NATGIU");
    conta.ExecQuery();
    const bool nature = conta.Fields(0).AsInteger() == 0;
    conta.Close();
    Scrittura s(Archivio, transazione);
    if (nature) {
        const QList<QPair<const char *, const char *>> forme = {
            {"DI", "Ditta individuale"},
            {"SNC", "Società in nome collettivo"},
            {"SAS", "Società in accomandita semplice"},
            {"SRL", "Società a responsabilità limitata"},
            {"SRLS", "Società a responsabilità limitata semplificata"},
            {"SPA", "Società per azioni"},
            {"SAPA", "Società in accomandita per azioni"},
            {"SCARL", "Società cooperativa a responsabilità limitata"}};
        for (const auto &[codice, descrizione] : forme) {
            s.esegui({"INSERT INTO NATGIU (CODICE,DESCRIZIONE) VALUES (:CODICE,:DESCRIZIONE)"},
                     {QString::fromUtf8(codice), QString::fromUtf8(descrizione)});
        }
    }
    // Writes a whole group or nothing, judging by its first key alone: if that has a value, keys
    // missing further on are not added. An empty value counts as missing, so the first pair of a
    // group must have a text, or the group would be rewritten on every run.
    const auto scrivi = [&](const QList<QPair<const char *, QString>> &valori) {
        if (!LeggiValoreTabX(Archivio, transazione, ColonnaTabX::Testo,
                             QString::fromLatin1(valori.first().first), false, 1)
                 .isEmpty())
            return;
        for (const auto &[nome, valore] : valori) {
            const QString n = QString::fromLatin1(nome);
            // Ditta_RagSoc goes into the Memo column while the test above reads Testo, so that key
            // could not serve as the first of its group.
            ScriviValoreTabXInTransazione(Archivio, transazione,
                                          n == QLatin1String("Ditta_RagSoc") ? ColonnaTabX::Memo
                                                                             : ColonnaTabX::Testo,
                                          n, valore, false, 1);
        }
    };
    // The year is the one in which the group is first written; later runs find Ditta_Codice and
    // leave it alone.
    scrivi({{"Ditta_Codice", QStringLiteral("DEMO")},
            {"Ditta_RagSoc", QStringLiteral("Ditta dimostrativa\r\nKorvaF")},
            {"Ditta_Indirizzo", QStringLiteral("Via Roma 1")},
            {"Ditta_Cap", QStringLiteral("00100")},
            {"Ditta_Citta", QStringLiteral("Roma")},
            {"Ditta_Provincia", QStringLiteral("RM")},
            {"Ditta_Nazione", QStringLiteral("IT")},
            {"Ditta_PartitaIVA", QStringLiteral("01234567890")},
            {"Ditta_NaturaGiuridica", QStringLiteral("SRL")},
            {"Ditta_AnnoCorrente", QString::number(QDate::currentDate().year())}});
    TIBSQL documenti;
    documenti.SetDatabase(&Archivio);
    documenti.SetTransaction(&transazione);
    // MIN returns one row even when nothing matches, with NULL in it, so Fields(0) can be read in
    // both cases. If several paths bear this description, the lowest identifier is taken.
    documenti.SQL() << QStringLiteral("SELECT MIN(ID) FROM PERCORSIBASE WHERE DESCRIZIONE='Documenti'");
    documenti.ExecQuery();
    const QString idDocumenti = documenti.Fields(0).IsNull() ? QString() : documenti.Fields(0).AsString();
    documenti.Close();
    // Without that base path the PDF settings are left out, and a later run tries again. This is
    // why preparaPercorsiDemo must run first.
    if (!idDocumenti.isEmpty()) {
        scrivi({{"AbilitaGenPDFDDT", QStringLiteral("1")},
                {"AbilitaGenCSVDDT", QStringLiteral("0")},
                {"IDPercorsoPDFDDT", idDocumenti},
                {"PercorsoParPDFDDT", QString()},
                {"OffsetPDFDDT", QStringLiteral("0")},
                {"OrganizzazionePDFDDT", QStringLiteral("0")},
                {"RegolaNomePDFDDT", QStringLiteral("0")}});
    }
    transazione.Commit();
}

// User 1's parameter "Directory bin" (the program folder), where missing.
void preparaDirectoryBinDemo(const Installazione &Demo)
{
    // The users' database is separate from the archive, so it gets a connection and a transaction
    // of its own for this step.
    TIBDatabase utenti;
    utenti.SetDatabaseName(Demo.databaseUtenti());
    utenti.SetParams(ParametriConnessione(QString(), QString()));
    utenti.SetLoginPrompt(false);
    utenti.Open();
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&utenti);
    transazione.StartTransaction();
    TIBSQL conta;
    conta.SetDatabase(&utenti);
    conta.SetTransaction(&transazione);
    conta.SQL() << QStringLiteral("SELECT COUNT(*) FROM TABKAVRIUM WHERE UTENTE=1 AND "
                                  "INTESTAZIONE=:DITTA AND PARAMETRO='Directory bin'");
    conta.ParamByName(QStringLiteral("DITTA")).SetAsString(Demo.ditta);
    conta.ExecQuery();
    const bool manca = conta.Fields(0).AsInteger() == 0;
    conta.Close();
    if (manca) {
        Scrittura s(utenti, transazione);
        // The new number follows the highest one of user 1 across all values of INTESTAZIONE:
        // after 7 comes 8. The aggregate returns a row even for a user with none, and COALESCE
        // then makes the number 1.
        s.esegui({"INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,PROGRESSIVO)",
                  "SELECT 1,:DITTA,'Directory bin',:VALORE,COALESCE(MAX(PROGRESSIVO),0)+1",
                  "FROM TABKAVRIUM WHERE UTENTE=1"},
                 {Demo.ditta, QDir(Demo.cartella).absolutePath()});
    }
    transazione.Commit();
}

} // namespace

namespace {

// The fields follow the columns of STOINT. codice2 is an integer here but a Float in the table, so
// it is passed as a double.
struct RigaStorico
{
    int codice1;
    int codice2;
    int numero;
    const char *nome;
    int mostra;
    const char *condizione;
};

// The query window's history on the demo: the sample orders query under
// (0, 1) followed by one chained query (2000, 1); the linked query 1 (the
// sample's last answer, kept as TMPCLIENTI2024) and, under (0, 2), the
// orders with their customer's total read from it. Written once.
void preparaStoricoQueryDemo(TIBDatabase &Archivio)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Archivio);
    transazione.StartTransaction();
    const auto esegui = [&](const QString &testo) {
        TIBSQL sql;
        sql.SetDatabase(&Archivio);
        sql.SetTransaction(&transazione);
        // The text is taken as it stands, so a colon in it is not read as the start of a
        // parameter.
        sql.SetParamCheck(false);
        sql.SQL() << testo;
        sql.ExecQuery();
        // Firebird lets a new table be used only after the statement that creates it is committed.
        // Retaining keeps the same transaction open for the next statements.
        transazione.CommitRetaining();
    };
    // The three tables are tested one by one, so an archive that has only some of them receives
    // the others.
    if (!EsisteTabella(QStringLiteral("STOINT"), &Archivio, &transazione))
        esegui(QStringLiteral("CREATE TABLE STOINT (Codice1 INTEGER Not Null, Codice2 Float Not Null, Numero INTEGER "
                              "Not Null, Nome VarChar(27), Mostra INTEGER, Condizione VarChar(255), CONSTRAINT "
                              "\"STOINT_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,Numero))"));
    if (!EsisteTabella(QStringLiteral("STOASP"), &Archivio, &transazione))
        esegui(QStringLiteral("CREATE TABLE STOASP (Codice1 INTEGER Not Null, Codice2 Float Not Null, NCampo INTEGER "
                              "Not Null, NomeCampo VarChar(27), Dim INTEGER, Vis INTEGER, Pos INTEGER, Raggruppa "
                              "INTEGER, CONSTRAINT \"STOASP_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,NCampo))"));
    if (!EsisteTabella(QStringLiteral("STOQUER"), &Archivio, &transazione))
        esegui(QStringLiteral("CREATE TABLE STOQUER (CODICE INTEGER NOT NULL PRIMARY KEY, TABELLA VARCHAR(31), "
                              "PERCORSO VARCHAR(255))"));
    TIBSQL conta;
    conta.SetDatabase(&Archivio);
    conta.SetTransaction(&transazione);
    // The rows under (0, 1) stand for the whole set: while one is present, neither the history nor
    // the STOQUER row is written again.
    conta.SQL() << QStringLiteral("SELECT COUNT(*) FROM STOINT WHERE CODICE1=0 AND CODICE2=1");
    conta.ExecQuery();
    const bool presente = conta.Fields(0).AsInteger() > 0;
    conta.Close();
    if (presente) {
        transazione.Commit();
        return;
    }
    // numero restarts from 1 within each pair of codes and completes the primary key. TOTALE2024
    // is computed under (0, 1), filtered under (2000, 1) and shown under (0, 2), so a new name
    // must be given in all three.
    static const RigaStorico righe[] = {
        {0, 1, 1, "NUMERO", 0, ""},
        {0, 1, 2, "DATA", 0, "(XX.DATA BETWEEN '01/01/2024' AND '31/12/2024')"},
        {0, 1, 3, "CODICECLIENTE", 1, ""},
        {0, 1, 4, "CODICEPAGAMENTO", 0, ""},
        {0, 1, 5, "NOTE", 0, ""},
        {0, 1, 6, "TOTALE", 0, "(CALC (SUM(TOTALE)) AS TOTALE2024)"},
        {0, 1, 7, "QUERY SUCCESSIVA", 4, "1"},
        {2000, 1, 1, "QUERY PRECEDENTE", 4, "1"},
        {2000, 1, 2, "CODICECLIENTE", 1, ""},
        {2000, 1, 3, "TOTALE2024", 1, "(XX.TOTALE2024>=1000)"},
        {0, 2, 1, "NUMERO", 1, ""},
        {0, 2, 2, "DATA", 1, ""},
        {0, 2, 3, "CODICECLIENTE", 1, ""},
        {0, 2, 4, "TOTALE", 1, ""},
        {0, 2, 5, "XXXXXXXX.XXX = A", 9, "0001"},
        {0, 2, 6, "A.CODICECLIENTE", 8, "CODICECLIENTE"},
        {0, 2, 7, "A.TOTALE2024", 1, ""},
    };
    TIBSQL inserisci;
    inserisci.SetDatabase(&Archivio);
    inserisci.SetTransaction(&transazione);
    inserisci.SQL() << QStringLiteral("INSERT INTO STOINT (CODICE1,CODICE2,NUMERO,NOME,MOSTRA,CONDIZIONE) VALUES "
                                      "(:C1,:C2,:NUMERO,:NOME,:MOSTRA,:CONDIZIONE)");
    for (const RigaStorico &r : righe) {
        inserisci.ParamByName(QStringLiteral("C1")).SetAsInteger(r.codice1);
        inserisci.ParamByName(QStringLiteral("C2")).SetAsDouble(r.codice2);
        inserisci.ParamByName(QStringLiteral("NUMERO")).SetAsInteger(r.numero);
        inserisci.ParamByName(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(r.nome));
        inserisci.ParamByName(QStringLiteral("MOSTRA")).SetAsInteger(r.mostra);
        inserisci.ParamByName(QStringLiteral("CONDIZIONE")).SetAsString(QString::fromUtf8(r.condizione));
        inserisci.ExecQuery();
    }
    // esegui commits with retaining, which makes the STOINT rows inserted above permanent together
    // with this one. The final Commit then closes the transaction.
    esegui(QStringLiteral("INSERT INTO STOQUER (CODICE, TABELLA, PERCORSO) VALUES (1, 'TMPCLIENTI2024', '')"));
    transazione.Commit();
}

} // namespace

QString CopioneQueryDemo()
{
    // The adjacent literals form one text, and a script line ends only at \n: the call step spans
    // three literals but is a single line. The escaped quotes are those of the script, needed
    // wherever a caption or the XML contains blanks. The last step has no limit, so the script
    // waits until the user closes the window.
    return QStringLiteral(
        "# Ordini del 2024 totalizzati per cliente, dal totale più alto.\n"
        "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
        "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid>"
        "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
        "wait-window Ordini\n"
        "row 1\n"
        "keys F8\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonDeselezionaTutto\n"
        "# il cliente nella risposta\n"
        "row Nome CODICECLIENTE\n"
        "keys F3\n"
        "# solo il 2024\n"
        "row Nome DATA\n"
        "keys F6\n"
        "wait-window \"Range Valori\"\n"
        "set EditData1 01/01/2024\n"
        "set EditData2 31/12/2024\n"
        "click OKBtn\n"
        "# la somma dei totali\n"
        "row Nome TOTALE\n"
        "keys F7\n"
        "wait-window \"Inserisci Formule\"\n"
        "set EditFormula SUM(TOTALE)\n"
        "set EditNomeCampoRisposta TOTALE2024\n"
        "click OKBtn\n"
        "click ButtonEseguiInterrogazione\n"
        "# dal totale più alto\n"
        "click ButtonOrdina\n"
        "wait-window \"Ordinamento e Totali\"\n"
        "dblclick ListBox1 TOTALE2024\n"
        "click Decrescente\n"
        "click ButtonAggiorna\n"
        "# la risposta resta all'utente\n"
        "wait-close \"Query - Ditta\"\n");
}

QString FileCopioneQueryDemo(const QString &Cartella)
{
    return QDir(Cartella).filePath(QStringLiteral("esempi/query-ordini-2024.txt"));
}

namespace {

void scriviSeManca(const QString &Percorso, const QByteArray &Testo)
{
    // An existing file is left untouched, so a user's changes survive later runs; a newer built-in
    // text reaches an old demo only after the file is deleted.
    if (QFile::exists(Percorso))
        return;
    // Opening for writing creates the file but not its folders.
    QDir().mkpath(QFileInfo(Percorso).absolutePath());
    QFile file(Percorso);
    if (file.open(QIODevice::WriteOnly))
        file.write(Testo);
}

// The company's folders for the query window (the program ini is
// Windows-1252 text with CR LF lines).
void scriviIniDemo(const QString &Cartella)
{
    const QString lavoro = QDir(Cartella).filePath(QStringLiteral("lavoro")) + QLatin1Char('/');
    QDir().mkpath(lavoro);
    // The section has the same name as the company set in preparaDemo, and both folders end with a
    // slash. The paths are those of the first run, because scriviSeManca does not renew the file.
    const QString testo = QStringLiteral("[DEMO]\r\nDirectory di lavoro=%1\r\nDirectory bin=%2/\r\n")
                              .arg(lavoro, QDir(Cartella).absolutePath());
    scriviSeManca(QDir(Cartella).filePath(QStringLiteral("ini_log_err/Kavrium.ini")), testo.toLatin1());
}

} // namespace

// The result is true only when this call created the sample tables and data. On an existing demo
// it completes what is lacking and returns false.
bool preparaDemo(const QString &Cartella, const QString &CartellaLibrerie)
{
    const Installazione demo{Cartella, QStringLiteral("DEMO"),
                             QDir(Cartella).filePath(QStringLiteral("archivi/demo/archivio.fdb"))};
    // Comes before the other steps, which put files into the installation and open its databases.
    demo.prepara();
    copiaLibrerie(CartellaLibrerie, Cartella);
    // The print engine's reports: the text report and the chart templates.
    crpe::scriviReportInstallazione(QDir(Cartella).filePath(QStringLiteral("Report")));
    scriviIniDemo(Cartella);
    scriviSeManca(FileCopioneQueryDemo(Cartella), CopioneQueryDemo().toUtf8());

    TIBDatabase archivio;
    archivio.SetDatabaseName(demo.archivio);
    archivio.SetParams(ParametriConnessione(QString(), QString()));
    archivio.SetLoginPrompt(false);
    archivio.Open();
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&archivio);
    transazione.StartTransaction();
    preparaDirectoryBinDemo(demo);
    // CLIENTI stands for the whole set of sample tables: when it exists, nothing is created or
    // filled, and the user's changes to customers, items and orders remain.
    if (EsisteTabella(QStringLiteral("CLIENTI"), &archivio, &transazione)) {
        // Ends this transaction first, because the three steps that follow each start their own on
        // the same database.
        transazione.Commit();
        preparaPercorsiDemo(Cartella, archivio);
        preparaDittaDemo(archivio);
        preparaStoricoQueryDemo(archivio);
        return false;
    }
    Scrittura s(archivio, transazione);
    creaTabelle(s);
    // The new tables must be committed before rows can go into them; retaining keeps the
    // transaction usable by the same Scrittura.
    transazione.CommitRetaining();
    // The fixed seed gives the same sample data in each new demo built with the same standard
    // library. The engine's sequence is set by the C++ standard, but the way distributions use it
    // may differ between libraries.
    std::mt19937 caso(20240115);
    const int clienti = 600;
    riempiClienti(s, caso, clienti);
    // The three fill steps share the engine, so their order affects the data as well as the
    // foreign keys: a change in the number of customers also alters the items and orders.
    const QList<Articolo> articoli = riempiArticoli(s, caso, 350);
    riempiOrdini(s, caso, 1200, clienti, articoli);
    configuraChiamateEsterne(s);
    transazione.Commit();
    // The same three calls as for an existing demo, in the same order, since preparaDittaDemo
    // looks up the path that preparaPercorsiDemo inserts. A step added for every demo belongs in
    // both places.
    preparaPercorsiDemo(Cartella, archivio);
    preparaDittaDemo(archivio);
    preparaStoricoQueryDemo(archivio);
    return true;
}

} // namespace korvafhost
