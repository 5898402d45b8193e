// The grid pack's editors under their own class names. They behave as the standard data-aware
// controls; the names matter where code treats controls by class (the enable / read-only walk
// over a container treats a plain or data-bound edit box apart from every other editor).
#pragma once

#include "dbctrls.h"
#include "stdctrls.h"

#define ERP_CX_CONTROL(Name, Base)                                                              \
    class Name : public Base {                                                                  \
    public:                                                                                     \
        explicit Name(TComponent *AOwner, TWinControl *AParent = nullptr) : Base(AOwner, AParent) {} \
    };

ERP_CX_CONTROL(TcxTextEdit, TCustomEdit)
ERP_CX_CONTROL(TcxDBTextEdit, TDBEdit)
ERP_CX_CONTROL(TcxMemo, TCustomMemo)
ERP_CX_CONTROL(TcxDBMemo, TDBMemo)
ERP_CX_CONTROL(TcxCheckBox, TCheckBox)
ERP_CX_CONTROL(TcxDBCheckBox, TDBCheckBox)
ERP_CX_CONTROL(TcxRadioGroup, TCustomRadioGroup)
ERP_CX_CONTROL(TcxDBRadioGroup, TDBRadioGroup)
ERP_CX_CONTROL(TcxComboBox, TCustomComboBox)
ERP_CX_CONTROL(TcxDBComboBox, TDBComboBox)
ERP_CX_CONTROL(TcxDateEdit, TDateEdit)
ERP_CX_CONTROL(TcxDBDateEdit, TDBDateEdit)
ERP_CX_CONTROL(TcxLookupComboBox, TDBLookupComboBox)
ERP_CX_CONTROL(TcxDBLookupComboBox, TDBLookupComboBox)
ERP_CX_CONTROL(TcxLabel, TLabel)
ERP_CX_CONTROL(TcxDBLabel, TDBText)
ERP_CX_CONTROL(TcxButton, TButton)

#undef ERP_CX_CONTROL
