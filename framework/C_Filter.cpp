/*
 * Builds a small dialog whose two buttons and key presses go to virtual handlers. OK ends a modal
 * run with mrOk, while Cancela just closes, so the modal result tells a caller which was chosen.
 */
#include "C_Filter.h"

TFilter::TFilter(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetWidth(360);
    SetHeight(200);

    B_OK = new TBitBtn(this, this);
    B_OK->SetName(QStringLiteral("B_OK"));
    B_OK->SetCaption(QStringLiteral("&OK"));
    B_OK->SetBounds(180, 160, 80, 26);
    B_Cancela = new TBitBtn(this, this);
    B_Cancela->SetName(QStringLiteral("B_Cancela"));
    B_Cancela->SetCaption(QStringLiteral("&Cancela"));
    B_Cancela->SetBounds(270, 160, 80, 26);

    // Pointers to virtual methods: a descendant's override runs without binding the event again.
    B_OK->OnClick = Handler(&TFilter::B_OKClick);
    B_Cancela->OnClick = Handler(&TFilter::B_CancelaClick);
    OnKeyPress = Handler(&TFilter::FormKeyPress);
}

void TFilter::B_OKClick(TObject *)
{
    // Closing a modal dialog would report Cancel: OK ends it with its own result.
    if (IsModal())
        SetModalResult(mrOk);
    else
        Close();
}

void TFilter::B_CancelaClick(TObject *)
{
    Close();
}

void TFilter::FormKeyPress(TObject *, QChar &Key)
{
    // Key preview, set in the constructor, brings the key here before the focused control.
    EnterAsTab(Key, true);
}
