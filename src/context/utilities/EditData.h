#pragma once

#include <QLineEdit>

namespace korvaf {

// A text box for dates typed as day/month/year: as the user types it
// zero-pads day and month, adds the "/" separators, widens a two-digit
// year and selects a wrong day, month or year so that the next key
// replaces it (see CompletaData). It keeps no date: the owner reads its
// text.
class TEditData : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEditData(QWidget *parent = nullptr);

    // The completion after the release of the key Key (a Windows
    // virtual-key code).
    void KeyUp(int &Key);

signals:
    // The owner's key-release handler: runs before the completion, with
    // the virtual-key code.
    void keyUp(int key);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace korvaf
