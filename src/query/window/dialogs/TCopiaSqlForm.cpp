/*
 * Shows the SQL text held by the engine form and hands the copying back to that form. The text is
 * read once, at construction, so the engine must have filled its memo before this window is
 * created, and must outlive it.
 */
#include "query/window/dialogs/TCopiaSqlForm.h"

#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/TIBFQuerForm.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvaf {

TCopiaSqlForm::TCopiaSqlForm(QWidget *Owner, TIBFQuerForm &Motore) : QWidget(Owner, Qt::Window), m_motore(Motore)
{
    setObjectName(QStringLiteral("IBFQuerForm"));
    setWindowTitle(QStringLiteral("Script SQL"));
    MemoPerClipboard = new QPlainTextEdit(this);
    MemoPerClipboard->setObjectName(QStringLiteral("MemoPerClipboard"));
    MemoPerClipboard->setReadOnly(true);
    MemoPerClipboard->setPlainText(Motore.MemoPerClipboard().join(QLatin1Char('\n')));
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoPerClipboard, 1);
    layout->addWidget(ButtonOk, 0, Qt::AlignRight);
    resize(560, 360);
    // Centres the window, if there is a screen: for an available area of 1920x1080 and this
    // 560x360 size, (959,539) minus (279,179) gives (680,360).
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
    connect(ButtonOk, &QPushButton::clicked, this, [this] {
        ui::Protetto([&] {
            MemoPerClipboard->selectAll();
            // A plain QWidget has no accept(), so the engine's return value is recorded as the
            // modal result before the window closes.
            ui::setModalResult(*this, m_motore.CopiaMemoNegliAppunti());
            close();
        });
    });
}

int TCopiaSqlForm::ShowModal()
{
    return ui::current().runModal(*this);
}

} // namespace korvaf
