#pragma once

#include <QObject>

namespace korvafhost {

// For a scripted run: every window of the library is closed, as the user's
// close button would, some milliseconds after it is shown; every message
// box or input dialog is written to the standard error as one line
// "[kind] text" (kind: information, warning, error, confirmation, message,
// input; line breaks written as \r and \n) and answered with its default
// button. Installed on the application, it sees every window.
class ChiusuraAutomatica : public QObject
{
public:
    ChiusuraAutomatica(int Millisecondi, QObject *parent);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    int m_millisecondi;
};

} // namespace korvafhost
