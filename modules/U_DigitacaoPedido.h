// The order list screen, as a plain browse screen of the framework over the orders of the
// session's company, until the order list proper takes its place.
#pragma once

#include <C_EntryGrid5.h>

class TcxGrid;
class TcxGridDBTableView;

class TF_DigitacaoPedido : public TF_EntryGrid5 {
public:
    explicit TF_DigitacaoPedido(TComponent *AOwner);

    TcxGrid *cxGrid1;
    TcxGridDBTableView *cxGrid1DBTableView1;
    // How the screen was opened ("CA" each time it is shown).
    QString origem;

    void FormShow(TObject *Sender) override;
};

extern TF_DigitacaoPedido *F_DigitacaoPedido;
