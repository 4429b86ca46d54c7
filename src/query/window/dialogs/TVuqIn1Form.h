#pragma once

#include "query/window/dialogs/DialogoUnValore.h"

class QLineEdit;

namespace korvaf {

// The value of an equality condition ("Dialog", "Inserisci il valore:").
class TVuqIn1Form : public DialogoUnValore
{
    Q_OBJECT

public:
    explicit TVuqIn1Form(QWidget *owner = nullptr);

    QLineEdit *Edit1;
};

} // namespace korvaf
