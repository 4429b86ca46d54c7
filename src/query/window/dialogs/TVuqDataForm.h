#pragma once

#include "query/window/dialogs/DialogoUnValore.h"

namespace korvaf {

class TEditData;

// The date of an equality condition ("Dialog", "Inserisci la data:").
class TVuqDataForm : public DialogoUnValore
{
    Q_OBJECT

public:
    explicit TVuqDataForm(QWidget *owner = nullptr);

    TEditData *EditData1;
};

} // namespace korvaf
