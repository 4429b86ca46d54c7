/*
 * Lets the user pick a folder from a tree that is read from disk piece by piece. An item's
 * subfolders are listed by riempi when it is first expanded, or when ImpostaCartella walks through
 * it on the way to a given path. Each item carries its full path and a mark telling whether it has
 * been listed. Ok copies the current item's path into m_percorsoScelto, and both buttons leave
 * through done, where the caller's hook can refuse the closing.
 */
#include "settings/TSelDirForm.h"

#include "context/utilities/ProgramFolders.h"
#include "platform/ui/ErrorPolicy.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace korvaf {

namespace {

// Item data, both in column 0: the full path of the folder, and whether riempi has already listed
// it.
constexpr int ruoloPercorso = Qt::UserRole;
constexpr int ruoloRiempita = Qt::UserRole + 1;
const QString kRadice = QStringLiteral("/");

// Looks among the direct children only, with an exact, case-sensitive comparison; null when the
// name is not there.
QTreeWidgetItem *figlioDi(QTreeWidgetItem *Voce, const QString &Nome)
{
    for (int i = 0; i < Voce->childCount(); ++i) {
        if (Voce->child(i)->text(0) == Nome)
            return Voce->child(i);
    }
    return nullptr;
}

} // namespace

TSelDirForm::TSelDirForm(QWidget *Owner, const QString &PercorsoIniziale)
    : QDialog(Owner), m_percorsoIniziale(PercorsoIniziale)
{
    setObjectName(QStringLiteral("SelDirForm"));
    setWindowTitle(QStringLiteral("Selezione percorso"));
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);
    resize(362, 330);

    auto *pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("PanelSelDir"));
    pannello->setFrameShape(QFrame::StyledPanel);
    pannello->setGeometry(0, 0, 362, 330);
    auto *etichetta = new QLabel(QStringLiteral("Unità disco:"), pannello);
    etichetta->setObjectName(QStringLiteral("Label4"));
    etichetta->setGeometry(8, 8, 100, 16);
    m_unita = new QComboBox(pannello);
    m_unita->setObjectName(QStringLiteral("DirveComboBoxSelDir"));
    m_unita->setGeometry(8, 26, 346, 24);
    m_unita->addItem(kRadice);
    m_cartelle = new QTreeWidget(pannello);
    m_cartelle->setObjectName(QStringLiteral("DirectoryListBoxSelDir"));
    m_cartelle->setGeometry(8, 56, 346, 230);
    m_cartelle->setHeaderHidden(true);
    m_cartelle->setColumnCount(1);
    m_cartelle->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *ok = new QPushButton(QStringLiteral("Ok"), pannello);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setGeometry(194, 294, 75, 25);
    ok->setDefault(true);
    auto *annulla = new QPushButton(QStringLiteral("Cancel"), pannello);
    annulla->setObjectName(QStringLiteral("ButtonCancel"));
    annulla->setGeometry(279, 294, 75, 25);

    auto *radice = new QTreeWidgetItem(m_cartelle, QStringList{kRadice});
    radice->setData(0, ruoloPercorso, kRadice);
    // The root has no children yet. Without a forced indicator it could not be opened by mouse,
    // and opening it is what gets it listed.
    radice->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);

    connect(m_cartelle, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *voce) { riempi(voce); });
    connect(m_cartelle, &QTreeWidget::itemActivated, this,
            [](QTreeWidgetItem *voce) { voce->setExpanded(!voce->isExpanded()); });
    connect(m_unita, &QComboBox::activated, this,
            [this](int indice) { ImpostaCartella(m_unita->itemText(indice)); });
    connect(ok, &QPushButton::clicked, this, &TSelDirForm::ButtonOkClick);
    connect(annulla, &QPushButton::clicked, this, &TSelDirForm::ButtonCancelClick);

    // Comes last because it needs the root item and the drive list built above.
    SettaSuPercorsoIni();
}

QString TSelDirForm::SenzaSeparatoreFinale(const QString &Percorso)
{
    // cleanPath removes doubled separators and resolves "." and "..": "/a//b/../c/" becomes
    // "/a/c". The length test in the loop keeps the root "/" from becoming empty.
    QString p = QDir::cleanPath(Percorso);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

void TSelDirForm::SettaSuPercorsoIni()
{
    // The fallback is stored in the field itself, so PercorsoIniziale() then returns the program
    // folder and not the path passed in.
    if (m_percorsoIniziale.isEmpty() || !QFileInfo(m_percorsoIniziale).isDir())
        m_percorsoIniziale = programDir();
    const QString iniziale = SenzaSeparatoreFinale(QFileInfo(m_percorsoIniziale).absoluteFilePath());
    m_unita->setCurrentIndex(0);
    ImpostaCartella(iniziale);
    // Gives the chosen path a value before Ok is pressed; after Cancel it is still this one.
    m_percorsoScelto = iniziale;
}

void TSelDirForm::riempi(QTreeWidgetItem *Voce)
{
    // A folder is read once per dialog, so subfolders created later do not appear in an item
    // already listed.
    if (Voce->data(0, ruoloRiempita).toBool())
        return;
    Voce->setData(0, ruoloRiempita, true);
    const QString percorso = Voce->data(0, ruoloPercorso).toString();
    const QFileInfoList cartelle =
        QDir(percorso).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &c : cartelle) {
        if (figlioDi(Voce, c.fileName()))
            continue;
        auto *figlio = new QTreeWidgetItem(Voce, QStringList{c.fileName()});
        figlio->setData(0, ruoloPercorso, c.absoluteFilePath());
        figlio->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Nothing was found below, or the folder could not be read: the arrow goes. With this policy
    // it comes back if ImpostaCartella adds a child by hand.
    if (Voce->childCount() == 0)
        Voce->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TSelDirForm::ImpostaCartella(const QString &Percorso)
{
    const QString pulito = SenzaSeparatoreFinale(QFileInfo(Percorso).absoluteFilePath());
    if (!QFileInfo(pulito).isDir())
        return false;
    QTreeWidgetItem *voce = m_cartelle->topLevelItem(0);
    // For "/home/dati" the parts are "home" and "dati": the root and "home" are listed and
    // expanded, and "dati" ends up selected but closed. For "/" there are no parts and the root
    // itself is selected.
    for (const QString &parte : pulito.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Must come before the search, since an item not yet listed has no children to find.
        riempi(voce);
        QTreeWidgetItem *figlio = figlioDi(voce, parte);
        if (!figlio) {
            // A folder the listing could not show (no permission to read
            // its parent): it stands on its own.
            figlio = new QTreeWidgetItem(voce, QStringList{parte});
            const QString padre = voce->data(0, ruoloPercorso).toString();
            // The root's path already ends in "/", so "/" and "x" give "/x", while "/home" and "x"
            // need the separator between them.
            figlio->setData(0, ruoloPercorso,
                            padre.endsWith(QLatin1Char('/')) ? padre + parte
                                                             : padre + QLatin1Char('/') + parte);
        }
        voce->setExpanded(true);
        voce = figlio;
    }
    m_cartelle->setCurrentItem(voce);
    m_cartelle->scrollToItem(voce, QAbstractItemView::PositionAtCenter);
    return true;
}

QString TSelDirForm::CartellaCorrente() const
{
    const QTreeWidgetItem *voce = m_cartelle->currentItem();
    return voce ? voce->data(0, ruoloPercorso).toString() : m_percorsoScelto;
}

void TSelDirForm::ButtonOkClick()
{
    // Set before done, because the close hook reads the chosen path.
    m_percorsoScelto = SenzaSeparatoreFinale(CartellaCorrente());
    done(QDialog::Accepted);
}

void TSelDirForm::ButtonCancelClick()
{
    done(QDialog::Rejected);
}

void TSelDirForm::done(int Risultato)
{
    // The hook reads result(), which QDialog::done would set only after the hook has run. Esc
    // arrives here too, through QDialog::reject.
    setResult(Risultato);
    if (AllaChiusura) {
        // A hook that fails keeps the picker open, its error shown.
        bool chiudi = false;
        ui::Protetto([&] { chiudi = AllaChiusura(*this); });
        if (!chiudi)
            return;
    }
    QDialog::done(Risultato);
}

} // namespace korvaf
