// The visual parent of the parameters module's dialogs and lists: a centred form with a top tool
// bar panel (the subsystem's TF_Global_Form5), keys previewed, Enter moving on even from a memo,
// and the provider-flag helpers of its datasets.
#pragma once

#include "FireDAC.h"

#include <C_Global_Form5.h>

class TCF_Global_FormXE : public TF_Global_Form5 {
public:
    explicit TCF_Global_FormXE(TComponent *AOwner);

    // Enter in a data grid: next column, wrapping; anywhere else (a memo too): next control.
    virtual void FormKeyPress(TObject *Sender, QChar &Key);

    static void SetFlagField(TDataSet *DataSet, const QStringList &Fields, TFDProviderFlags Flags)
    {
        ::SetFlagField(DataSet, Fields, Flags);
    }
    static void SetFlagKey(TDataSet *DataSet, const QStringList &KeyFields)
    {
        ::SetFlagKey(DataSet, KeyFields);
    }
};
