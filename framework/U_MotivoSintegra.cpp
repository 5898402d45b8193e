/*
 * Asks for a free-text reason and reports through ok whether it was confirmed. The confirm button
 * sets ok and closes, while the cancel button and the menu's leave item close with ok still false.
 * FormClose has the last word and refuses to close on a confirmed text that is blank.
 */
#include "U_MotivoSintegra.h"

#include <ui/dialogs.h>

const QString TF_MotivoSintegra::MensagemSemMotivo = QStringLiteral("Informe um Motivo!");

TF_MotivoSintegra::TF_MotivoSintegra(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_MotivoSintegra"));
    SetCaption(QStringLiteral("Motivo para Liberação do Pedido"));
    SetWidth(420);
    SetHeight(220);

    B_Sair->SetCaption(QStringLiteral("&Ok"));
    B_Sair->SetHint(QStringLiteral("Ok e Fechar a tela"));
    SpeedButton1 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton1"),
                             QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"));

    Memo1 = new TMemo(this, this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->SetAlign(alClient);
    Memo1->SetScrollBars(ssVertical);

    OnShow = Handler(&TF_MotivoSintegra::FormShow);
    OnClose = Handler(&TF_MotivoSintegra::FormClose);
    B_Sair->OnClick = Handler(&TF_MotivoSintegra::B_SairClick);
    Sair1->OnClick = Handler(&TF_MotivoSintegra::Sair1Click);
    SpeedButton1->OnClick = Handler(&TF_MotivoSintegra::SpeedButton1Click);
}

void TF_MotivoSintegra::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Cleared on each show, so a cancel cannot leave the answer of an earlier showing behind.
    ok = false;
}

void TF_MotivoSintegra::B_SairClick(TObject *Sender)
{
    TF_Single_Form5::B_SairClick(Sender);
    // Set before Close, because FormClose reads it to tell a confirmation from a cancel.
    ok = true;
    Close();
}

void TF_MotivoSintegra::Sair1Click(TObject *)
{
    // Esc leaves without a reason: the base's Esc item clicks B_Sair, which here confirms.
    SpeedButton1->Click();
}

void TF_MotivoSintegra::SpeedButton1Click(TObject *)
{
    Close();
}

void TF_MotivoSintegra::FormClose(TObject *, TCloseAction &Action)
{
    // A reason of blanks only is no reason.
    if (ok && Memo1->Text().trimmed().isEmpty()) {
        MessageDlg(MensagemSemMotivo, mtWarning, mbOK);
        // Back to unconfirmed, so a cancel after the warning closes without this check.
        ok = false;
        Action = caNone;
    }
}
