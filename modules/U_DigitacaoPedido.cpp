/*
 * Builds a grid without in-place editing over the sales orders of the session's company, sorted by
 * order number. The constructor picks a name still free in the owner, gives the inherited
 * MainTable its statement and ties three columns to DS_MainTable by field name, so a field renamed
 * in the SELECT must be renamed in its column too. Each show runs the inherited handling first and
 * then sets origem.
 */
#include "U_DigitacaoPedido.h"

#include <ui/dbgrids.h>

TF_DigitacaoPedido *F_DigitacaoPedido = nullptr;

TF_DigitacaoPedido::TF_DigitacaoPedido(TComponent *AOwner) : TF_EntryGrid5(AOwner)
{
    // Every window left open keeps its own instance: later ones get a numbered name.
    QString nome = QStringLiteral("F_DigitacaoPedido");
    // Tries the plain name, then suffixes from 1 up: with F_DigitacaoPedido and
    // F_DigitacaoPedido_1 taken, the next is F_DigitacaoPedido_2. Without an owner the plain name
    // stays.
    for (int n = 1; AOwner && AOwner->FindComponent(nome); ++n)
        nome = QStringLiteral("F_DigitacaoPedido_%1").arg(n);
    SetName(nome);
    SetCaption(QStringLiteral("Digitação Pedido Venda"));
    MainTable->SetSQL({
        QStringLiteral("SELECT /*PRG# 0263*/ P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.SITUACAO,"),
        QStringLiteral("       P.DATA_ENTREGA"),
        QStringLiteral("FROM MIRVO_VEN.PEDIDO P"),
        QStringLiteral("WHERE P.CODIGO_EMPRESA = MIRVO.PKG_MIRVO__GET_EMPRESA()"),
        QStringLiteral("/* Clausula WHERE */"),
        QStringLiteral("/* Clausula ORDER BY */"),
        QStringLiteral("ORDER BY P.NUMERO_PEDIDO"),
    });

    cxGrid1 = new TcxGrid(this, this);
    cxGrid1->SetName(QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(alClient);
    cxGrid1DBTableView1 = new TcxGridDBTableView(this, cxGrid1);
    cxGrid1DBTableView1->SetName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetDataSource(DS_MainTable);
    cxGrid1DBTableView1->SetEditing(false);
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("colNumero"), QStringLiteral("NUMERO_PEDIDO"),
                                      QStringLiteral("Pedido"), 90);
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("colSituacao"), QStringLiteral("SITUACAO"),
                                      QStringLiteral("Situação"), 70);
    cxGrid1DBTableView1->CreateColumn(QStringLiteral("colEntrega"), QStringLiteral("DATA_ENTREGA"),
                                      QStringLiteral("Entrega"), 100);
    cxGridTV = cxGrid1DBTableView1;
}

void TF_DigitacaoPedido::FormShow(TObject *Sender)
{
    // A value given to origem before the screen is shown is overwritten here.
    TF_EntryGrid5::FormShow(Sender);
    origem = QStringLiteral("CA");
}
