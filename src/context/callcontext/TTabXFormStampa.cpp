// The prints the call context hands to the print library "Nirp".
#include "context/callcontext/TTabXForm.h"
#include "context/externallib/LibreriaEsterna.h"
#include "context/utilities/FileCSV.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/text/Win1252.h"
#include "platform/ui/UiService.h"

#include "context/nirp/Nirp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <stdexcept>

namespace korvaf {

namespace {

// The library stays loaded only for the print.
class LibreriaStampe
{
public:
    // A library that was not found is no error yet: the null pointer is kept and funzione throws
    // on the first request.
    LibreriaStampe() : m_libreria(CaricaLibreriaEsterna(QStringLiteral("Nirp"))) {}
    // Functions got from funzione point into the library, so none may be called once this object
    // is gone.
    ~LibreriaStampe()
    {
        if (m_libreria)
            m_libreria->unload();
    }
    LibreriaStampe(const LibreriaStampe &) = delete;
    LibreriaStampe &operator=(const LibreriaStampe &) = delete;

    // The cast is unchecked: Funzione must match the signature the library exports under that
    // name, or the call passes its arguments wrongly.
    template <typename Funzione>
    Funzione funzione(const char *nome) const
    {
        if (!m_libreria)
            throw std::runtime_error("libreria Nirp non trovata");
        auto *trovata = reinterpret_cast<Funzione>(m_libreria->resolve(nome));
        if (!trovata)
            throw std::runtime_error(std::string("funzione mancante: ") + nome);
        return trovata;
    }

private:
    std::unique_ptr<QLibrary> m_libreria;
};

// Every row of the dataset into the CSV file, the fields' names first; the
// dataset is left on the record it was on.
void scriviRighe(TDataSet &DataSet, const QString &NomeFile)
{
    TFileCSVWrite csv;
    csv.NomeFile = NomeFile;
    csv.Open(true);
    const QList<TField *> campi = DataSet.FieldList();
    for (int i = 0; i < campi.size(); ++i)
        csv.SetField(i, campi.at(i)->FieldName());
    csv.WriteLine();
    // Keeps attached controls from following the cursor through every row; both ways out below
    // must enable them again.
    DataSet.DisableControls();
    const TBookmark posizione = DataSet.Active() ? DataSet.GetBookmark() : TBookmark();
    try {
        // Stands inside the try so that a closed dataset also passes through the handler and gets
        // its controls back.
        DataSet.CheckActive();
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
            // NULL and an empty text look the same in the CSV.
            for (int i = 0; i < campi.size(); ++i)
                csv.SetField(i, campi.at(i)->IsNull() ? QString() : campi.at(i)->AsString());
            csv.WriteLine();
        }
        if (!posizione.isEmpty() && DataSet.BookmarkValid(posizione))
            DataSet.GotoBookmark(posizione);
    } catch (...) {
        DataSet.EnableControls();
        throw;
    }
    DataSet.EnableControls();
    // Closed before returning, because the library reads the file by name right afterwards.
    csv.Close();
}

} // namespace

// Notes title and report name as SFT rows in MemTabX, then prints in one of two ways: a TIBQuery
// passes on its database name and SQL text, without its rows being read here, and other datasets
// go through a temporary CSV file. Each std::exception ends in the same message.
void TTabXForm::LanciaStampaConDll(const QString &Titolo, const QString &NomeReport,
                                   TDataSet &DataSet)
{
    const QString utente = QString::number(m_numUser);
    const QString sft = QStringLiteral("SFT");
    try {
        Inserisci(sft, QStringLiteral("TitoloStampa"), {}, Titolo, {}, {}, {}, {}, utente);
        Inserisci(sft, QStringLiteral("NomeReport"), {}, NomeReport, {}, {}, {}, {}, utente);
        // QByteArray keeps a zero after its bytes: C texts as they are.
        const QByteArray titolo = toWin1252(Titolo);
        const QByteArray report = toWin1252(NomeReport);

        const LibreriaStampe nirp;
        if (auto *query = qobject_cast<TIBQuery *>(&DataSet)) {
            const auto stampa = nirp.funzione<nirp::ShowNirp11FormDFn>(nirp::kShowNirp11FormD);
            const QString database = query->Database() ? query->Database()->DatabaseName()
                                                       : QString();
            const QByteArray sql = toWin1252(query->SQL().join(QLatin1Char('\n')));
            // The encoded name is a temporary that lives until the call returns, so its pointer is
            // good only for the length of the call.
            stampa(m_numUser, titolo.constData(), report.constData(),
                   QFile::encodeName(database).constData(), sql.constData());
            return;
        }
        const auto stampa = nirp.funzione<nirp::ShowNirp11MemFormDFn>(nirp::kShowNirp11MemFormD);
        QTemporaryFile dati(QDir::temp().filePath(QStringLiteral("NirpDatiXXXXXX.csv")));
        if (!dati.open())
            throw std::runtime_error("file dei dati non creato");
        // Opening made the file and its unique name; it is closed so that the CSV writer can open
        // it by that name. It stays on disk until dati is destroyed, so the library must have read
        // it before the print call returns.
        dati.close();
        scriviRighe(DataSet, dati.fileName());
        stampa(m_numUser, titolo.constData(), report.constData(),
               QFile::encodeName(dati.fileName()).constData());
    } catch (const std::exception &) {
        ui::messageDlg(QStringLiteral("Errore nell'accesso alla DLL Nirp delle stampe"),
                       ui::MessageKind::Error, ui::Buttons::Ok);
    }
}

} // namespace korvaf
