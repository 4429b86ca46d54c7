/*
 * Builds the whole window in its constructor: a read-only editor takes the spare height above the
 * close button, and the caller only has to show it.
 */
#include "query/window/TMostraMemoForm.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvaf {

TMostraMemoForm::TMostraMemoForm(QWidget *Owner, const QString &NomeCampo, const QString &Testo)
    : QWidget(Owner, Qt::Window)
{
    setObjectName(QStringLiteral("MostraMemoForm"));
    setWindowTitle(QStringLiteral("Campo ") + NomeCampo);
    if (Owner)
        setWindowIcon(Owner->windowIcon());
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setPlainText(Testo);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addWidget(ButtonChiudi, 0, Qt::AlignRight);
    resize(800, 600);
    // The size must be set first, since rect() feeds the sum: with an available area of 1920 by
    // 1040 at the origin, (959, 519) minus (399, 299) moves the window to (560, 220).
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
    connect(ButtonChiudi, &QPushButton::clicked, this, &QWidget::close);
}

} // namespace korvaf
