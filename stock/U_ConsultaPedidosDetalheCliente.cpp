/*
 * Builds a form showing one customer's contact data in read-only fields. The constructor creates
 * the query, then its data source, then the edits bound to that source by column name. It neither
 * binds :codigo_cliente nor opens the query; both must happen before the edits have a row to show.
 */
#include "U_ConsultaPedidosDetalheCliente.h"

#include <RotinasBanco.h>

#include <ui/stdctrls.h>

TF_ConsultaPedidosDetalheCliente::TF_ConsultaPedidosDetalheCliente(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_ConsultaPedidosDetalheCliente"));
    SetCaption(QStringLiteral("Detalhes do Cliente"));
    SetWidth(560);
    SetHeight(300);
    Q_Cliente = ConsultaDaTela(this, QStringLiteral("Q_Cliente"));
    // concat, not ||: a customer without a number keeps the street.
    Q_Cliente->SetSQLText(QStringLiteral(
        "SELECT /*PRG #7662*/ C.CONTATO, C.E_MAIL, C.FONE, C.FAX, concat(C.ENDERECO, ' ', C.NUMERO) ENDERECO,\n"
        "       C.BAIRRO, C.CIDADE, C.CEP, C.UF\n"
        "  FROM MIRVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :codigo_cliente"));
    // Must exist before the first call of campo below, which hands it to each edit.
    DS_Cliente = new TDataSource(this);
    DS_Cliente->SetDataSet(Q_Cliente);
    auto *painel = Cria<TPanel>(this, this, QStringLiteral("Panel1"));
    painel->SetAlign(alClient);
    painel->SetBevelOuter(bvNone);
    int y = 10;
    // Captures y by reference, so each call lands on the current row and the caller moves down by
    // adding 32. The label is 64 wide and the edit starts at x + 68, leaving a gap of 4.
    auto campo = [&](const QString &nome, const QString &rotulo, const QString &field, int x, int largura) {
        auto *l = Cria<TLabel>(this, painel, QStringLiteral("lbl") + nome);
        l->SetCaption(rotulo);
        l->SetBounds(x, y + 4, 64, 18);
        auto *e = Cria<TDBEdit>(this, painel, QStringLiteral("ed") + nome);
        e->SetDataSource(DS_Cliente);
        e->SetDataField(field);
        e->SetReadOnly(true);
        e->SetBounds(x + 68, y, largura, 24);
        return e;
    };
    edContato = campo(QStringLiteral("Contato"), QStringLiteral("Contato"), QStringLiteral("CONTATO"), 10, 440);
    y += 32;
    edEmail = campo(QStringLiteral("Email"), QStringLiteral("Email"), QStringLiteral("E_MAIL"), 10, 440);
    y += 32;
    // Binds to the query's alias, so street and number appear together.
    edEndereco = campo(QStringLiteral("Endereco"), QStringLiteral("Endereço"), QStringLiteral("ENDERECO"), 10, 440);
    y += 32;
    edBairro = campo(QStringLiteral("Bairro"), QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 10, 440);
    y += 32;
    edCidade = campo(QStringLiteral("Cidade"), QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 10, 260);
    // Same y as the city, whose edit ends at 10 + 68 + 260 = 338, clear of this label at 350.
    edUF = campo(QStringLiteral("UF"), QStringLiteral("UF"), QStringLiteral("UF"), 350, 50);
    y += 32;
    edCep = campo(QStringLiteral("Cep"), QStringLiteral("Cep"), QStringLiteral("CEP"), 10, 120);
    y += 32;
    edFone = campo(QStringLiteral("Fone"), QStringLiteral("Fone"), QStringLiteral("FONE"), 10, 160);
    // Shares the phone's row: that edit ends at 238, so widening it by more than 12 would overlap
    // this label.
    edFax = campo(QStringLiteral("Fax"), QStringLiteral("Fax"), QStringLiteral("FAX"), 250, 160);
}
