/*
 * Adds a tool button and a print button to the inherited toolbar; no click is bound here.
 */
#include "C_Consult_FormXE.h"

TCF_Consult_FormXE::TCF_Consult_FormXE(TComponent *AOwner) : TCF_Single_FormXE(AOwner)
{
    Cria<TToolButton>(this, ToolBar1, QStringLiteral("ToolButton1"));
    b_imprime = CriaBotao(this, ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir os dados da consulta"));
}
