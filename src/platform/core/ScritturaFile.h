#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QSaveFile;

namespace korvaf {

// A file written beside its name (Nome + ".XXXXXX") and given that name
// only by Conferma, when every byte is on the disk: a write that fails
// (a full disk among others) removes what it wrote and leaves the old
// file, or no file, as it was. The system's error number of the first
// failure is kept, so the cause can be told in words.
class ScritturaFile
{
public:
    explicit ScritturaFile(const QString &Nome);
    // Not confirmed: the work file goes.
    ~ScritturaFile();
    ScritturaFile(const ScritturaFile &) = delete;
    ScritturaFile &operator=(const ScritturaFile &) = delete;

    // Creates the work file (an existing file keeps its permissions).
    bool Apri();
    bool Scrivi(QByteArrayView Dati);
    // Every byte to the disk, then the name; false leaves nothing.
    bool Conferma();
    // Drops what was written.
    void Annulla();

    bool Aperto() const { return m_fd >= 0; }
    const QString &Nome() const { return m_nome; }
    // The error number of the first failure (0: none).
    int Errore() const { return m_errore; }
    // The system's own words for it.
    QString TestoErrore() const;

    // Tests: called before each write to the disk with the bytes already
    // written to the file and those about to be; a non-zero error number
    // fails that write as the system would. Empty: none.
    using Guasto = std::function<int(const QString &Nome, qint64 Scritti, qint64 DaScrivere)>;
    static void ImpostaGuasto(Guasto Funzione);

private:
    bool svuota();
    bool fallisci(int Errore);

    QString m_nome;
    QString m_destinazione;  // the file a link points to, or m_nome
    QString m_lavoro;
    int m_fd = -1;
    int m_errore = 0;
    qint64 m_scritti = 0;
    QByteArray m_buffer;
};

// QSaveFile::commit gives the file its name even when the bytes still held
// in its buffer could not be written (a full disk): this writes them first
// and drops the file when they do not go. True when the file is whole
// under its name.
bool ConfermaSalvataggio(QSaveFile &File);

} // namespace korvaf
