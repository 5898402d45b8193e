/*
 * Extends the single form with the buttons of a consultation, placed on the inherited tool bar,
 * and a print dialog. Only the search button gets a handler here, and title clicks are handed to
 * the shared grid sorting.
 */
#include "C_Consult_Form5.h"

#include "C_EntryGrid5.h"

#include <ui/dbgrids.h>

TF_Consult_Form5::TF_Consult_Form5(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    B_Localiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Localiza"),
                           QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    b_detalhe = CriaBotao(this, ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                          QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = CriaBotao(this, ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = CriaBotao(this, ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                          QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->SetVisible(false);
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));
    // Sair stays the last button of the tool bar.
    B_Sair->SetParent(nullptr);
    // Attaching it again after the new buttons is what moves it behind them.
    B_Sair->SetParent(ToolBar1);

    // B_LocalizaClick is virtual, so the call through this member pointer reaches a descendant's
    // override.
    B_Localiza->OnClick = Handler(&TF_Consult_Form5::B_LocalizaClick);
}

void TF_Consult_Form5::B_LocalizaClick(TObject *)
{
    FocusControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(TColumn *Column)
{
    OrdenaGridPorColuna(Column, SqlClausulas::ModoOrdenacao::ConsultaDetalhe);
}
