#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvaf {

// The folder picker "Selezione percorso": a drive list (on this system the
// one root, "/") and the tree of the folders below it. It opens on the
// initial path (the program folder when that is no existing folder) and
// gives back the folder chosen with Ok, without a "/" at its end (the root
// aside). Run it through the UI service.
class TSelDirForm : public QDialog
{
public:
    TSelDirForm(QWidget *Owner, const QString &PercorsoIniziale);

    // Puts the picker (back) on the initial path; the chosen path becomes
    // that path.
    void SettaSuPercorsoIni();

    const QString &PercorsoIniziale() const { return m_percorsoIniziale; }
    // The folder chosen (read after the run ended with Ok).
    const QString &PercorsoScelto() const { return m_percorsoScelto; }
    // The folder the list stands on.
    QString CartellaCorrente() const;
    // Shows and selects the folder in the list (an existing folder); false
    // when it is not there.
    bool ImpostaCartella(const QString &Percorso);

    // The close hook a caller may set: it sees the picker (its result()
    // already set, Accepted for Ok, and the chosen path) and returns false
    // to keep it open.
    std::function<bool(TSelDirForm &)> AllaChiusura;

    void ButtonOkClick();
    void ButtonCancelClick();

    void done(int Risultato) override;

    // A folder written as this picker gives it back.
    static QString SenzaSeparatoreFinale(const QString &Percorso);

private:
    void riempi(QTreeWidgetItem *Voce);

    QString m_percorsoIniziale;
    QString m_percorsoScelto;
    QComboBox *m_unita = nullptr;
    QTreeWidget *m_cartelle = nullptr;
};

} // namespace korvaf
