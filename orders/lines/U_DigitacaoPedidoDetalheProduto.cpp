/*
 * Edits one line of a sales order: product, unit, shipping mode, quantity and price. Opening it
 * decides which controls are open; leaving the product field checks the product and proposes unit,
 * mode and price; leaving quantity or price recomputes the total. CalculaMedias supplies the
 * average weight behind price and total, passed on through xPeso and the lbMedia caption. Saving
 * either ends the editing or starts the next line, and Gravou and novoEmCurso_ keep a save from
 * running twice. The owner must be the order editor, whose dataset and flags are used throughout.
 */
#include "U_DigitacaoPedidoDetalheProduto.h"
#include <C_CriaComponente.h>
#include "ItensPedido.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QDateTime>

#include <cmath>

TF_DigitacaoPedidoDetalheProduto *F_DigitacaoPedidoDetalheProduto = nullptr;

namespace {

// A return order (NOTA_DEVOLUCAO > 0) takes back only materials of its inbound invoice.
const QString SqlNotaDevolucao = QStringLiteral(
    "   AND (coalesce(CAST(:NOTA_DEVOLUCAO AS numeric), 0) <= 0\n"
    "        OR EXISTS (SELECT 1 FROM MIRVO_MAT.ITEM_ENTRADA E\n"
    "                    WHERE E.SEQUENCIAL_NOTA_ENTRADA = CAST(:NOTA_DEVOLUCAO AS numeric)\n"
    "                      AND E.CODIGO_MATERIAL = P.CODIGO_MATERIAL))\n");

}   // namespace

// The data source is a parameter because the stock box shows a different dataset from the line's
// own texts.
TDBText *TF_DigitacaoPedidoDetalheProduto::TextoDB(TComponent *owner, TWinControl *parent, const char *nome,
                                                   TDataSource *fonte, const char *campo, int x, int y, int w)
{
    TDBText *t = Cria<TDBText>(owner, parent, nome);
    t->SetDataSource(fonte);
    t->SetDataField(QString::fromLatin1(campo));
    t->SetBounds(x, y, w, 18);
    return t;
}

// Builds the controls in code, then the helper objects, then the handlers. The line's dataset is
// not attached yet: the controls are bound to DS_Item, which receives it in FormShow.
TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(TComponent *AOwner) : TF_DetailGrid5(AOwner)
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalheProduto"));
    SetCaption(QStringLiteral("Detalhe Itens"));
    SetBounds(0, 0, 680, 420);
    F_DigitacaoPedidoDetalheProduto = this;
    ClearOnDestroy(&F_DigitacaoPedidoDetalheProduto);

    DS_Item = new TDataSource(this);
    DS_Item->setObjectName(QStringLiteral("DS_Item"));
    PageControl1 = Cria<TPageControl>(this, this, "PageControl1");
    PageControl1->SetAlign(alClient);
    auto aba = [this](const char *nome, const QString &caption) {
        TTabSheet *t = Cria<TTabSheet>(this, PageControl1, nome);
        t->SetCaption(caption);
        return t;
    };
    TabSheet1 = aba("TabSheet1", QStringLiteral("Geral"));
    TabSheet2 = aba("TabSheet2", QStringLiteral("Critério Expedição"));
    TabSheet3 = aba("TabSheet3", QStringLiteral("Critério Faturamento"));
    tabObs = aba("tabObs", QStringLiteral("Observação"));
    auto campo = [this](TWinControl *pai, const char *nome, const char *coluna, int x, int y, int w) {
        TDBEdit *e = Cria<TDBEdit>(this, pai, nome);
        e->SetDataSource(DS_Item);
        e->SetDataField(QString::fromLatin1(coluna));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    auto texto = [this](TWinControl *pai, const char *nome, const char *coluna, int x, int y, int w) {
        return TextoDB(this, pai, nome, DS_Item, coluna, x, y, w);
    };
    TWinControl *g = TabSheet1;
    Rotulo(this, g, "Label1", QStringLiteral("Produto"), 8, 10, 90);
    Codigo_Produto = campo(g, "Codigo_Produto", "CODIGO_PRODUTO", 110, 8, 80);
    B_Produto = Cria<TSpeedButton>(this, g, "B_Produto");
    B_Produto->SetCaption(QStringLiteral("..."));
    B_Produto->SetBounds(192, 8, 24, 22);
    DBText1 = texto(g, "DBText1", "NOME", 222, 10, 380);
    // The group knows only the values U and P. FormShow therefore turns a UN or KG found in the
    // field into them.
    dbRgTipoUnidadeMedida = Cria<TDBRadioGroup>(this, g, "dbRgTipoUnidadeMedida");
    dbRgTipoUnidadeMedida->SetCaption(QStringLiteral("Tipo de Medida"));
    dbRgTipoUnidadeMedida->Items()->Add(QStringLiteral("Unidade"));
    dbRgTipoUnidadeMedida->Items()->Add(QStringLiteral("Quilos"));
    dbRgTipoUnidadeMedida->Values()->Add(QStringLiteral("U"));
    dbRgTipoUnidadeMedida->Values()->Add(QStringLiteral("P"));
    dbRgTipoUnidadeMedida->SetDataSource(DS_Item);
    dbRgTipoUnidadeMedida->SetDataField(QStringLiteral("TIPO_UNIDADE_MEDIDA"));
    dbRgTipoUnidadeMedida->SetBounds(8, 34, 200, 72);
    // Item 0 writes L and item 1 writes B; the click handler below and the tests on MODO_EMBARQUE
    // depend on this order and these letters.
    AdrockDBRadioGroup2 = Cria<TDBRadioGroup>(this, g, "AdrockDBRadioGroup2");
    AdrockDBRadioGroup2->SetCaption(QStringLiteral("Forma de Expedição"));
    AdrockDBRadioGroup2->Items()->Add(QStringLiteral("Leitor"));
    AdrockDBRadioGroup2->Items()->Add(QStringLiteral("Manual"));
    AdrockDBRadioGroup2->Values()->Add(QStringLiteral("L"));
    AdrockDBRadioGroup2->Values()->Add(QStringLiteral("B"));
    AdrockDBRadioGroup2->SetDataSource(DS_Item);
    AdrockDBRadioGroup2->SetDataField(QStringLiteral("MODO_EMBARQUE"));
    AdrockDBRadioGroup2->SetBounds(220, 34, 200, 72);
    Rotulo(this, g, "Label2", QStringLiteral("Quantidade"), 8, 114, 90);
    DBEdit2 = campo(g, "DBEdit2", "QUANTIDADE", 110, 112, 100);
    DBText5 = texto(g, "DBText5", "DESC_UNIDADE", 216, 114, 80);
    // Stays hidden until FormShow finds a re-invoiced order that is still open and a line not
    // counted in units.
    pnlRefaturamento = Cria<TPanel>(this, g, "pnlRefaturamento");
    pnlRefaturamento->SetBevelOuter(bvNone);
    pnlRefaturamento->SetBounds(300, 108, 300, 28);
    Rotulo(this, pnlRefaturamento, "Label3", QStringLiteral("Qtde Expedida"), 4, 6, 90);
    edtQtdeExpedido = campo(pnlRefaturamento, "edtQtdeExpedido", "QUANTIDADE_EXPEDIDO", 100, 4, 100);
    pnlRefaturamento->Hide();
    Rotulo(this, g, "Label4", QStringLiteral("Unitário"), 8, 144, 90);
    DBEdit3 = campo(g, "DBEdit3", "VALOR_UNITARIO", 110, 142, 100);
    DBEdit5 = campo(g, "DBEdit5", "DESCONTO", 300, 142, 60);
    DBEdit5->Hide();
    Label9 = Rotulo(this, g, "Label9", QStringLiteral("Comissão"), 8, 174, 90);
    DBEdit1 = campo(g, "DBEdit1", "COMISSAO", 110, 172, 60);
    Label12 = Rotulo(this, g, "Label12", QStringLiteral("%"), 174, 174, 20);
    // DBEdit3Exit looks at the visibility of DBEdit1 to tell whether the commission still has to
    // be entered after the price.
    for (TControl *c : std::initializer_list<TControl *>{Label9, DBEdit1, Label12})
        c->Hide();
    lbDescMedia = Rotulo(this, g, "lbDescMedia", QStringLiteral("Peso Médio :"), 8, 204, 100);
    // More than a display: ConsultaPrecoItem reads the average back from this caption as a number,
    // so its text must stay a plain formatted figure.
    lbMedia = Rotulo(this, g, "lbMedia", QStringLiteral("0,000"), 110, 204, 100);
    Rotulo(this, g, "Label5", QStringLiteral("Total do Item"), 300, 174, 100);
    DBText3 = texto(g, "DBText3", "VALOR_TOTAL", 410, 174, 120);
    Rotulo(this, g, "Label6", QStringLiteral("Total do Pedido"), 300, 204, 100);
    DBText4 = texto(g, "DBText4", "VALOR_TOTAL_GERAL_PEDIDO", 410, 204, 120);
    lb_descricao_preco = Rotulo(this, g, "lb_descricao_preco", QString(), 8, 234, 560);
    pnlItemPedidoQtdeAuxiliar = Cria<TPanel>(this, g, "pnlItemPedidoQtdeAuxiliar");
    pnlItemPedidoQtdeAuxiliar->SetBevelOuter(bvNone);
    pnlItemPedidoQtdeAuxiliar->SetBounds(4, 258, 400, 28);
    Rotulo(this, pnlItemPedidoQtdeAuxiliar, "Label7", QStringLiteral("Quantidade Auxiliar"), 4, 6, 100);
    DBEdit10 = campo(pnlItemPedidoQtdeAuxiliar, "DBEdit10", "QUANTIDADE_AUXILIAR", 106, 4, 100);
    DBText12 = texto(pnlItemPedidoQtdeAuxiliar, "DBText12", "DESC_UNIDADE_PRODUTO", 212, 6, 120);
    pnlItemPedidoQtdeAuxiliar->Hide();
    pnlProdutoCliente = Cria<TPanel>(this, g, "pnlProdutoCliente");
    pnlProdutoCliente->SetBevelOuter(bvNone);
    pnlProdutoCliente->SetBounds(4, 288, 600, 28);
    Rotulo(this, pnlProdutoCliente, "Label8", QStringLiteral("Item Pedido Cliente"), 4, 6, 100);
    edtItemPedidoCliente = campo(pnlProdutoCliente, "edtItemPedidoCliente", "CODIGO_ITEM_PEDIDO_CLIENTE", 106, 4, 80);
    Rotulo(this, pnlProdutoCliente, "Label10", QStringLiteral("Código Produto Cliente"), 200, 6, 120);
    edtCodigoProdutoCliente = campo(pnlProdutoCliente, "edtCodigoProdutoCliente", "CODIGO_PRODUTO_CLIENTE", 326, 4, 120);
    pnlProdutoCliente->Hide();
    Rotulo(this, TabSheet3, "Label11", QStringLiteral("Unidade Faturamento"), 8, 10, 110);
    DBEdit6 = campo(TabSheet3, "DBEdit6", "UNIDADE_MEDIDA_FATURAMENTO", 120, 8, 60);
    MemoObservacao = Cria<TDBMemo>(this, tabObs, "MemoObservacao");
    MemoObservacao->SetDataSource(DS_Item);
    MemoObservacao->SetDataField(QStringLiteral("OBSERVACAO"));
    MemoObservacao->SetAlign(alClient);
    gbEstoqueVirtual = Cria<TGroupBox>(this, g, "gbEstoqueVirtual");
    gbEstoqueVirtual->SetCaption(QStringLiteral("Estoque Comercial"));
    gbEstoqueVirtual->SetBounds(430, 34, 230, 100);
    Q_Estoque_venda = ConsultaDaTela(this, QStringLiteral("Q_Estoque_venda"));
    DS_Estoque_venda = new TDataSource(this);
    DS_Estoque_venda->SetDataSet(Q_Estoque_venda);
    Rotulo(this, gbEstoqueVirtual, "lblVolumes", QStringLiteral("Volumes"), 8, 22, 70);
    Rotulo(this, gbEstoqueVirtual, "lblQuantidadeEstoque", QStringLiteral("Quantidade"), 8, 46, 70);
    DISPONIVEL_CAIXA = TextoDB(this, gbEstoqueVirtual, "DISPONIVEL_CAIXA", DS_Estoque_venda, "DISPONIVEL_CAIXA", 84, 22, 96);
    DISPONIVEL_PESO = TextoDB(this, gbEstoqueVirtual, "DISPONIVEL_PESO", DS_Estoque_venda, "DISPONIVEL_PESO", 84, 46, 96);
    UNIDADE_MEDIDA = TextoDB(this, gbEstoqueVirtual, "UNIDADE_MEDIDA", DS_Estoque_venda, "UNIDADE_MEDIDA", 186, 46, 36);
    // Figures right-aligned in their column, the unit beside the weight.
    DISPONIVEL_CAIXA->SetAlignment(taRightJustify);
    DISPONIVEL_PESO->SetAlignment(taRightJustify);
    btnAtualizaEstoque = Cria<TSpeedButton>(this, gbEstoqueVirtual, "btnAtualizaEstoque");
    btnAtualizaEstoque->SetCaption(QStringLiteral("Atualizar"));
    btnAtualizaEstoque->SetHint(QStringLiteral("Atualizar Situação do Cliente"));
    btnAtualizaEstoque->SetBounds(8, 70, 80, 22);
    // Uses the code as it stands in the edit, not the dataset's field, so a code just typed counts
    // too.
    btnAtualizaEstoque->OnClick = [this](TObject *) {
        Q_Estoque_venda->Close();
        Estoque_Vendas(NumeroDoRotulo(Codigo_Produto->Text()));
    };
    CriaEstoqueCota();
    FirstTabField = Codigo_Produto;
    TamanhoPeloConteudo(nullptr, {});
    // The helpers take this editor by reference and are made after the controls above. They must
    // exist before the first show and the first product exit, which call TabelaPreco and Campanha
    // without a null test.
    Criterios = new TCriteriosExpedicao(*this);
    Campanha = new TCampanhaItem(*this);
    Faturamento = new TCriterioFaturamento(*this);
    Exportacao = new TExportacaoItem(*this);
    TabelaPreco = new TTabelaPrecoItem(*this);
    Reservas = new TReservasItem(*this, TabSheet2);

    Codigo_Produto->OnEnter = Handler(&TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter);
    Codigo_Produto->OnExit = Handler(&TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit);
    Codigo_Produto->OnKeyDown = Handler(&TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown);
    B_Produto->OnClick = Handler(&TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick);
    dbRgTipoUnidadeMedida->OnClick = Handler(&TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick);
    dbRgTipoUnidadeMedida->OnExit = Handler(&TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit);
    // Only the manual mode (item 1) asks for an auxiliary quantity, and only where the order's
    // vExigeInfQtdeAuxiliar is 1. Under the simplified process the group is locked instead and the
    // panel stays as it is.
    AdrockDBRadioGroup2->OnClick = [this](TObject *) {
        const bool manual = AdrockDBRadioGroup2->ItemIndex() == 1;
        if (!manual)
            pnlItemPedidoQtdeAuxiliar->Hide();
        else if (Cabecalho().Lista() && Cabecalho().Lista()->ProcessoSimplificadoExpedicaoManual)
            AdrockDBRadioGroup2->SetEnabled(false);
        else if (Cabecalho().vExigeInfQtdeAuxiliar == 1)
            pnlItemPedidoQtdeAuxiliar->Show();
    };
    // The shipped and auxiliary quantities share this exit, but QuantidadeExit compares QUANTIDADE
    // alone, so leaving those two with it unchanged recalculates nothing.
    for (TDBEdit *e : {DBEdit2, edtQtdeExpedido, DBEdit10}) {
        e->OnEnter = Handler(&TF_DigitacaoPedidoDetalheProduto::QuantidadeEnter);
        e->OnExit = Handler(&TF_DigitacaoPedidoDetalheProduto::QuantidadeExit);
    }
    DBEdit3->OnExit = Handler(&TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit);
    // With the commission visible, the price exit does not advance, so this one does. The product
    // field is opened first because AvancaProximoItem does nothing while it is disabled.
    DBEdit1->OnExit = [this](TObject *) {
        Valor_Total();
        if (!Codigo_Produto->Enabled())
            Codigo_Produto->SetEnabled(true);
        AvancaProximoItem();
    };
}

TF_DigitacaoPedidoDetalheProduto::~TF_DigitacaoPedidoDetalheProduto()
{
    // Detached first, so no bound control follows a dataset that goes away while the editor is
    // being torn down.
    DS_Item->SetDataSet(nullptr);
    DS_Estoque_venda->SetDataSet(nullptr);
    DS_Disponibilidade->SetDataSet(nullptr);
}

TF_DigitacaoPedidoDetalhe &TF_DigitacaoPedidoDetalheProduto::Cabecalho() const
{
    auto *c = dynamic_cast<TF_DigitacaoPedidoDetalhe *>(Owner());
    // The order is reached only through the owner. Any other owner is a programming error,
    // reported here instead of showing up as a null reference later.
    if (!c)
        throw Exception(QStringLiteral("O editor de itens precisa do editor do pedido"));
    return *c;
}

TItensPedido &TF_DigitacaoPedidoDetalheProduto::Itens() const { return *TItensPedido::De(Cabecalho()); }
// Item reads the line's dataset and Cab the order's. Both use FieldByName, for which a missing
// column is an error; columns that may be absent are asked for with FindField.
TField *TF_DigitacaoPedidoDetalheProduto::Item(const char *nome) const
{
    return MainTable->FieldByName(QString::fromLatin1(nome));
}
TField *TF_DigitacaoPedidoDetalheProduto::Cab(const char *nome) const
{
    return Cabecalho().MainTable->FieldByName(QString::fromLatin1(nome));
}
// Both tests are false without a dataset, so a handler may ask before the first show.
bool TF_DigitacaoPedidoDetalheProduto::Inserindo() const { return MainTable && MainTable->State() == dsInsert; }
bool TF_DigitacaoPedidoDetalheProduto::Alterando() const { return MainTable && MainTable->State() == dsEdit; }

// Returns the first column of a statement run for the line's stored row; the text must contain
// :SEQUENCIAL_ITEM_PEDIDO. No row or a null sum gives 0, as for a line not saved yet.
double TF_DigitacaoPedidoDetalheProduto::LidoDoBanco(const QString &sql)
{
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(Item("SEQUENCIAL_ITEM_PEDIDO")->Value());
    q->Open();
    return q->IsEmpty() ? 0.0 : NumeroOuZero(q->Fields(0)->Value());
}

// ---- show --------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormShow(TObject *Sender)
{
    // Attached before the base show runs, and at every show, since B_NovoClick calls the show
    // handler again for each further line.
    DS_Item->SetDataSet(MainTable);
    TF_DetailGrid5::FormShow(Sender);
    TF_DigitacaoPedidoDetalhe &cab = Cabecalho();
    TF_DigitacaoPedido *lista = Cabecalho().Lista();
    const bool simplificado = lista && lista->ProcessoSimplificadoExpedicaoManual;

    // The sequence matters: first the order's table, then the line's own where there is one, and
    // only then the question whether the price may be changed.
    vSequencialTabelaPreco = NumeroOuZero(Cab("SEQUENCIAL_TABELA_PRECO")->Value());
    // The line's own table, where lines may have one: the price rules below are that table's.
    TabelaPreco->Mostra();
    // Stock and reserved weights are asked for the company's default warehouse, when it is one
    // of the company's.
    {
        // The join on the company drops a default warehouse that belongs to another one. No row
        // leaves 0, which then goes into the stock and average weight queries.
        auto a = NovaConsulta(QStringLiteral(
            "/*PRG# 271*/ SELECT A.CODIGO_ALMOXARIFADO FROM MIRVO_VEN.PARAMETROS P\n"
            "  JOIN MIRVO_MAT.V_ALMOXARIFADO A\n"
            "    ON A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO AND A.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
            " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA LIMIT 1"));
        a->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Cab("CODIGO_EMPRESA")->Value());
        a->Open();
        Codigo_Almoxarifado = a->IsEmpty() ? 0.0 : NumeroOuZero(a->Fields(0)->Value());
    }
    // Old_produto lets Codigo_ProdutoExit tell a changed product from a field merely passed
    // through. sequencial_produto feeds the price query, so a stored line can be priced without
    // its product being typed again.
    Old_produto = Item("CODIGO_PRODUTO")->AsString();
    cab.old_sequencial_produto = NumeroOuZero(Item("SEQUENCIAL_PRODUTO")->Value());
    sequencial_produto = cab.old_sequencial_produto;
    PageControl1->SetActivePage(TabSheet1);
    AlteraPreco = PermiteAlterarPreco(vSequencialTabelaPreco);
    // A new line on a table that fixes the price takes the table's price, shown without letting
    // it be typed over. A stored line keeps its price editable: a price released for the line is
    // typed there.
    DBEdit3->SetReadOnly(!AlteraPreco && Inserindo());
    // Without this neither button of the unit group would be marked. It writes to the dataset, so
    // the line looks changed though nobody typed; AlteradoPeloUsuario allows for that.
    if (Alterando()) {
        TField *u = Item("TIPO_UNIDADE_MEDIDA");
        if (u->AsString() == QLatin1String("UN"))
            u->SetValue(QStringLiteral("U"));
        else if (u->AsString() == QLatin1String("KG"))
            u->SetValue(QStringLiteral("P"));
    }
    Quantidade = NumeroOuZero(Item("QUANTIDADE")->Value());
    // Needs Codigo_Almoxarifado, read above, when the average comes from reserved stock.
    CalculaMedias();

    // Locks by the order's state.
    const bool fechado = Cab("FECHADO")->AsInteger() == 1 || !Cab("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    // For a closed order, or one that came from another order, quantity and price are locked and
    // the rest of this method does not reopen them. Product, unit and shipping mode are decided
    // again further down.
    if (fechado) {
        for (TWinControl *c : std::initializer_list<TWinControl *>{Codigo_Produto, dbRgTipoUnidadeMedida,
                                                                    AdrockDBRadioGroup2, DBEdit2, DBEdit3})
            c->SetEnabled(false);
        B_Produto->SetEnabled(false);
        pnlRefaturamento->Hide();
    } else {
        auto r = NovaConsulta(QStringLiteral(
            "SELECT 1 FROM MIRVO_VEN.DEVOLUCAO_PEDIDO_REFATURADO R\n"
            "  JOIN MIRVO_VEN.DEVOLUCAO_PEDIDO D ON D.ID_DEVOLUCAO_PEDIDO = R.ID_DEVOLUCAO_PEDIDO\n"
            " WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO LIMIT 1"));
        r->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
        r->Open();
        // An order counts as re-invoiced when the table links it to a return, or when the list was
        // opened with origin BO, whatever the table says.
        const bool refaturado = !r->IsEmpty() || (lista && lista->origem == QLatin1String("BO"));
        if (refaturado) {
            for (TWinControl *c : std::initializer_list<TWinControl *>{Codigo_Produto, dbRgTipoUnidadeMedida,
                                                                        AdrockDBRadioGroup2})
                c->SetEnabled(false);
            B_Produto->SetEnabled(false);
            pnlRefaturamento->SetVisible(!TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()).Unidade());
            // A value of 1 freezes both quantities of the line; any other value, null included,
            // leaves them open.
            const bool trava = NumeroOuZero(Item("TRAVA_QTDE_ITEM_REFATURADO")->Value()) == 1;
            DBEdit2->SetEnabled(!trava);
            edtQtdeExpedido->SetEnabled(!trava);
        } else {
            for (TWinControl *c : std::initializer_list<TWinControl *>{Codigo_Produto, dbRgTipoUnidadeMedida, DBEdit2})
                c->SetEnabled(true);
            B_Produto->SetEnabled(true);
            AdrockDBRadioGroup2->SetEnabled(!simplificado);
            pnlRefaturamento->Hide();
        }
    }

    for (TControl *c : std::initializer_list<TControl *>{Label9, DBEdit1, Label12})
        c->Hide();
    if (Alterando() && ComissaoVisivel())
        MostraComissao();
    DestinoMercado(Item("TIPO_CLASSIFICACAO")->AsString());
    // Starts at 0, so the billing page stays hidden when there is no order list, its parameter
    // query is closed or the column is missing.
    vVisualizaCriterioFat = 0;
    if (lista && lista->Q_Parametros->Active())
        if (TField *f = lista->Q_Parametros->FindField(QStringLiteral("HABILITA_CRITERIO_FATURAMENTO")))
            vVisualizaCriterioFat = f->AsInteger();
    TabSheet3->SetTabVisible(vVisualizaCriterioFat == 1);
    lb_descricao_preco->SetCaption(QString());
    vUnidadeMedida = Inserindo() ? QStringLiteral("UN")
                                 : TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()).Exibido();
    // The stock box: for a new line or a line shipped by the reader.
    EscolheCaixaEstoque();
    // A new line has no product yet, so both queries stay closed until one is entered; a stored
    // line asks for its stock at once.
    Q_Estoque_venda->Close();
    Q_Disponibilidade->Close();
    if (Alterando()) {
        Estoque_Vendas(NumeroOuZero(Item("CODIGO_PRODUTO")->Value()));
        Disponibilidade();
        Item("QUANTIDADE")->SetDisplayFormat(QStringLiteral("###,###,##0.000"));
    }

    // Changing a line never changes its product or unit; its shipping mode is opened again at
    // the end of the show for users who may choose it (a line with shipped lots refuses a change
    // of mode when it is saved).
    for (TWinControl *c : std::initializer_list<TWinControl *>{AdrockDBRadioGroup2, dbRgTipoUnidadeMedida, Codigo_Produto})
        c->SetEnabled(Inserindo() && (c != AdrockDBRadioGroup2 || !simplificado));
    B_Produto->SetEnabled(Inserindo());

    // B_NovoClick comes through here after setting Gravou to true, and the next line must be able
    // to save again.
    Gravou = false;
    pnlProdutoCliente->SetVisible(cab.vExigeInfPedidoCompraXML == 1);
    pnlItemPedidoQtdeAuxiliar->SetVisible(cab.vExigeInfQtdeAuxiliar == 1
                                           && Item("MODO_EMBARQUE")->AsString() == QLatin1String("B"));

    // Restrictions by the order's origin.
    const bool altera = cab.alterarPedido();
    for (TWinControl *c : std::initializer_list<TWinControl *>{TabSheet3, Panel_ToolBar, tabObs})
        HabilitaControles(c, altera);
    // An order that may not be changed has just had its toolbar switched off, yet the user must
    // still be able to leave.
    B_Sair->SetEnabled(true);
    if (cab.pnlNotaDevolucao->Visible())
        AdrockDBRadioGroup2->SetEnabled(false);
    // A campaign line gets its price from the price query, which QuantidadeExit repeats whenever
    // the quantity changes, so the price edit is closed.
    if (NumeroOuZero(Item("ID_CAMPANHA_FIFO")->Value()) > 0) {
        DBEdit3->SetEnabled(false);
        if (Cab("FECHADO")->AsInteger() == 1)
            DBEdit2->SetEnabled(false);
    }
    MostraPaginaCriterios(altera);
    MostraPaginasItem();
    // Must be read before HabilitaFormaExpedicao overwrites the state, because Codigo_ProdutoExit
    // gives this value back to the group later.
    ChkFormaExpedicaoOLD = AdrockDBRadioGroup2->Enabled();
    HabilitaFormaExpedicao();
    // The product of a stored line is closed, so the quantity takes the focus, provided the locks
    // above left it open.
    if (Alterando() && DBEdit2->Enabled() && DBEdit2->CanFocus())
        SetActiveControl(DBEdit2);
}

void TF_DigitacaoPedidoDetalheProduto::HabilitaFormaExpedicao()
{
    // The simplified process outranks every permission, so the query is not even run.
    if (Cabecalho().Lista() && Cabecalho().Lista()->ProcessoSimplificadoExpedicaoManual) {
        AdrockDBRadioGroup2->SetEnabled(false);
        return;
    }
    AdrockDBRadioGroup2->SetEnabled(PermiteEscolherFormaExpedicao());
}

// A company that locks the shipping mode lets only its listed users choose it; otherwise the
// order's own lock decides.
bool TF_DigitacaoPedidoDetalheProduto::PermiteEscolherFormaExpedicao()
{
    // Both answers come in one row: whether the company locks the mode, and whether the session's
    // user is on its list, compared without regard to case. A company without parameters counts as
    // not locking.
    auto q = NovaConsulta(QStringLiteral(
        "/*PRG# 271*/ SELECT coalesce((SELECT max(BLOQUEIA_FORMA_EXPEDICAO) FROM MIRVO_VEN.PARAMETROS\n"
        "                               WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA), 0) BLOQUEIA,\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM MIRVO_VEN.USUARIO_FORMA_EXPEDICAO U\n"
        "                          WHERE U.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "                            AND upper(U.USUARIO) = upper(session_user)) THEN 1 ELSE 0 END LIBERADO"));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Cab("CODIGO_EMPRESA")->Value());
    q->Open();
    // Where the company locks the mode, the list alone decides and the order's own lock is not
    // looked at.
    if (NumeroOuZero(q->Fields(0)->Value()) == 1)
        return NumeroOuZero(q->Fields(1)->Value()) == 1;
    // A dataset without this column, or a null in it, means that the order does not lock the mode.
    TField *bloqueia = Cabecalho().MainTable->FindField(QStringLiteral("BLOQUEIA_FORMA_EXPEDICAO"));
    return !bloqueia || NumeroOuZero(bloqueia->Value()) == 0;
}

// Tells whether the table lets its prices be changed. A table without a type, a type with a null
// setting and a table that is not found all give true; only a stored value other than 1 forbids
// it.
bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarPreco(double tabela)
{
    auto q = NovaConsulta(QStringLiteral(
        "SELECT coalesce(TT.PERMITIR_ALTERAR_PRECO, 1) FROM MIRVO_VEN.TABELA_PRECO T\n"
        "  LEFT JOIN MIRVO_VEN.TIPO_TABELA TT ON TT.ID_TIPO_TABELA = T.ID_TIPO_TABELA\n"
        " WHERE T.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(tabela);
    q->Open();
    return q->IsEmpty() || NumeroOuZero(q->Fields(0)->Value()) == 1;
}

// ---- product -------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(TObject *)
{
    // Taken at each entry, so the exit compares with the product as it stood just before this
    // edit.
    Old_produto = Item("CODIGO_PRODUTO")->AsString();
    DBEdit3->SetEnabled(true);
}

// The products of the agent's lines that have a price on the line's table. The lookup wraps
// the statement; the order's numbers stay bound parameters of its query.
void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick(TObject *)
{
    // Codigo_ProdutoKeyDown comes here too, on F3, so the lock on the button is tested in the
    // handler itself.
    if (!B_Produto->Enabled() || !F_PesquisaGlobal5)
        return;
    // Entering the field runs Codigo_ProdutoEnter, which records the old product before the choice
    // replaces it.
    if (Codigo_Produto->CanFocus())
        Codigo_Produto->SetFocus();
    // One product can have several ITEM_PRECO rows on a table, for example one for each payment
    // condition; the GROUP BY folds them into one line of the list.
    const QString sql = QStringLiteral(
        "/*PRG# 271*/ SELECT substr(P.DESCRICAO, 1, 70) \"Descrição\", P.CODIGO_PRODUTO \"Código\"\n"
        "  FROM MIRVO_VEN.PRODUTO P\n"
        "  JOIN MIRVO_VEN.LINHA_REPRESENTANTE L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA\n"
        "  JOIN MIRVO_VEN.ITEM_PRECO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        " WHERE L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
        "   AND I.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO\n"
        "   AND (CAST(:TIPO_PRECO AS varchar) IS DISTINCT FROM 'CO'\n"
        "        OR I.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO)\n")
        + SqlNotaDevolucao + QStringLiteral(" GROUP BY substr(P.DESCRICAO, 1, 70), P.CODIGO_PRODUTO\n"
                                          " ORDER BY substr(P.DESCRICAO, 1, 70)");
    // The text goes onto the lookup's query first because its parameters can be bound only once it
    // is there; Open then receives the same text.
    TQuery *q = F_PesquisaGlobal5->Query;
    q->Close();
    q->SetSQLText(sql);
    // A missing or null TIPO_PRECO is bound as null. Null IS DISTINCT FROM 'CO' is true, so the
    // payment condition then filters nothing; with <> the test would be unknown and only prices of
    // the matching condition would be left.
    TField *tipoPreco = Cabecalho().MainTable->FindField(QStringLiteral("TIPO_PRECO"));
    q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Cab("CODIGO_REPRESENTANTE")->Value());
    q->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(vSequencialTabelaPreco);
    q->ParamByName(QStringLiteral("TIPO_PRECO"))->SetValue(tipoPreco ? tipoPreco->Value() : QVariant());
    q->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(Cab("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    q->ParamByName(QStringLiteral("NOTA_DEVOLUCAO"))->SetValue(NotaDevolucao());
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    // Setting the field from code does not leave the edit, so the checks of its exit are run by
    // hand.
    Item("CODIGO_PRODUTO")->SetValue(escolha);
    Codigo_ProdutoExit(Codigo_Produto);
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown(TObject *, int &Key, TShiftState)
{
    // F3 opens the search. Enter on an empty code leaves the editor, and the key is set to 0 so
    // that it is not handled a second time.
    if (Key == VK_F3) {
        B_Produto->Click();
    } else if (Key == VK_RETURN && Codigo_Produto->Text().trimmed().isEmpty()) {
        SetKeyPreview(false);
        Key = 0;
        B_Sair->Click();
    }
}

// Checks in this order: the product is on the table, the agent sells its line, its material is not
// blocked. Price, stock and commission follow only then. The first and the last refusal throw
// EAbort, which also stops a save that is passing through; the second merely returns.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(TObject *)
{
    if (!MainTable || (!Inserindo() && !Alterando()))
        return;
    TF_DigitacaoPedidoDetalhe &cab = Cabecalho();
    Q_Disponibilidade->Close();
    if (!Codigo_Produto->Text().trimmed().isEmpty()) {
        New_produto = Item("CODIGO_PRODUTO")->AsString();
        // The product must be on the line's price table (the order's condition for a CO table).
        auto t = NovaConsulta(QStringLiteral(
            "/*PRG# 271*/ SELECT P.SEQUENCIAL_PRODUTO, coalesce(P.NOME, P.DESCRICAO) DESCRICAO, P.SEQUENCIAL_LINHA,\n"
            "       P.CODIGO_MATERIAL, coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE,\n"
            "       U.DESCRICAO DESC_UNIDADE, M.TIPO_MATERIAL, P.TIPO_CLASSIFICACAO, P.PERMITE_CARREGAR_PRODUCAO_DIA,\n"
            "       P.TIPO_UNIDADE_EXPEDICAO, P.FORMA_EXPEDICAO_PADRAO\n"
            "  FROM MIRVO_VEN.PRODUTO P\n"
            "  LEFT JOIN MIRVO_MAT.UNIDADE_MEDIDA U\n"
            "    ON U.CODIGO_UNIDADE_MEDIDA = coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA)\n"
            "  LEFT JOIN MIRVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
            " WHERE P.CODIGO_PRODUTO = CAST(:CODIGO_PRODUTO AS numeric)\n"
            "   AND EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_PRECO I\n"
            "                WHERE I.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO\n"
            "                  AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
            "                  AND (CAST(:TIPO_PRECO AS varchar) IS DISTINCT FROM 'CO'\n"
            "                       OR I.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO))\n")
            + SqlNotaDevolucao);
        t->ParamByName(QStringLiteral("CODIGO_PRODUTO"))->SetValue(Item("CODIGO_PRODUTO")->Value());
        t->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(vSequencialTabelaPreco);
        TField *tipoPreco = cab.MainTable->FindField(QStringLiteral("TIPO_PRECO"));
        t->ParamByName(QStringLiteral("TIPO_PRECO"))->SetValue(tipoPreco ? tipoPreco->Value() : QVariant());
        t->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))
            ->SetValue(Cab("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
        t->ParamByName(QStringLiteral("NOTA_DEVOLUCAO"))->SetValue(NotaDevolucao());
        t->Open();
        // An empty result stands for an unknown code as well as for a product without a price on
        // the table, without one for the payment condition of a CO order or, in a return order,
        // absent from the inbound invoice.
        if (t->IsEmpty()) {
            Item("CODIGO_PRODUTO")->Clear();
            Item("NOME")->Clear();
            if (Codigo_Produto->CanFocus())
                Codigo_Produto->SetFocus();
            MessageDlg(QStringLiteral("Este produto não pertence à tabela de preço selecionada ! "), mtWarning, mbOK);
            throw EAbort();
        }
        auto campo = [&t](const char *nome) { return t->FieldByName(QString::fromLatin1(nome))->Value(); };
        const bool outroProduto = New_produto != Old_produto;
        // Unit and shipping mode are proposed once for each product chosen, and only while
        // inserting. Passing through the field again, or editing a stored line, must not undo what
        // the user set.
        if (Inserindo() && outroProduto && NumeroOuZero(NotaDevolucao()) <= 0) {
            // The product's own unit and shipping mode; service material and the simplified
            // process always ship by hand.
            const bool servico = campo("TIPO_MATERIAL").toString() == QLatin1String("S");
            if (servico || (Cabecalho().Lista() && Cabecalho().Lista()->ProcessoSimplificadoExpedicaoManual)) {
                Item("MODO_EMBARQUE")->SetValue(QStringLiteral("B"));
                AdrockDBRadioGroup2->SetEnabled(false);
            } else {
                // A product chosen after a service product gets the radio back as the editor opened.
                AdrockDBRadioGroup2->SetEnabled(ChkFormaExpedicaoOLD);
                // Indirect export ships by hand whatever the product's default.
                const bool indireta = Exportacao && Exportacao->ExportacaoIndiretaVisivel();
                Item("MODO_EMBARQUE")->SetValue(!indireta && campo("FORMA_EXPEDICAO_PADRAO").toString() == QLatin1String("L")
                                                    ? QStringLiteral("L")
                                                    : QStringLiteral("B"));
            }
            Item("DESC_UNIDADE_PRODUTO")->SetValue(campo("DESC_UNIDADE"));
            // A product without a shipping unit keeps the line's unit: a line needs one.
            const QString unidade = campo("TIPO_UNIDADE_EXPEDICAO").toString();
            if (!unidade.isEmpty()) {
                Item("TIPO_UNIDADE_MEDIDA")->SetValue(unidade);
                Item("DESC_UNIDADE")->SetValue(TUnidadeItem::De(unidade).Descricao());
            }
            // Kept apart from TIPO_UNIDADE_MEDIDA, the unit the line is ordered in. When this one
            // is KG and the line counts units, Valor_Total multiplies by the average weight.
            Item("CODIGO_UNIDADE_MEDIDA")->SetValue(campo("UNIDADE"));
        }
        // The representative's product lines: a warning, the field emptied, no abort.
        auto l = NovaConsulta(QStringLiteral(
            "SELECT coalesce(max(DESCONTO), 0) DESCONTO, count(*) LINHAS FROM MIRVO_VEN.LINHA_REPRESENTANTE"
            " WHERE SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"));
        l->ParamByName(QStringLiteral("SEQUENCIAL_LINHA"))->SetValue(campo("SEQUENCIAL_LINHA"));
        l->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Cab("CODIGO_REPRESENTANTE")->Value());
        l->Open();
        // An aggregate query returns a row even when nothing matches, so the count is tested and
        // not IsEmpty.
        if (l->FieldByName(QStringLiteral("LINHAS"))->AsInteger() == 0) {
            MessageDlg(QStringLiteral("Este produto pertence a uma linha que não está liberada para o agente.\r"
                                      "Verifique as preferências do cadastro do agente."),
                       mtWarning, mbOK);
            Item("CODIGO_PRODUTO")->Clear();
            if (Codigo_Produto->CanFocus())
                Codigo_Produto->SetFocus();
            return;
        }
        if (outroProduto) {
            Item("PERMITE_CARREGAR_PRODUCAO_DIA")->SetValue(campo("PERMITE_CARREGAR_PRODUCAO_DIA"));
            DestinoMercado(campo("TIPO_CLASSIFICACAO").toString());
        }
        Item("NOME")->SetValue(campo("DESCRICAO"));
        // A blocked material (its newest history row).
        auto b = NovaConsulta(QStringLiteral(
            "SELECT H.TIPO FROM MIRVO_MAT.HISTORICO_BLOQUEIO_MATERIAL H WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
            " ORDER BY H.DATA DESC NULLS LAST LIMIT 1"));
        b->ParamByName(QStringLiteral("CODIGO_MATERIAL"))->SetValue(campo("CODIGO_MATERIAL"));
        b->Open();
        // Only the newest row counts: a B followed by a later row of another type no longer
        // blocks, and a material without history is free. NULLS LAST keeps an undated row from
        // passing for the newest.
        if (!b->IsEmpty() && b->Fields(0)->AsString() == QLatin1String("B")) {
            MessageBox(QStringLiteral("Não é possível realizar esta operação com um material bloqueado"),
                       QStringLiteral("Material bloqueado"), MB_ICONWARNING | MB_OK);
            if (Codigo_Produto->CanFocus())
                Codigo_Produto->SetFocus();
            throw EAbort();
        }
        // The discount edit opens for lines whose representative line grants a discount.
        const bool desconto = NumeroOuZero(l->FieldByName(QStringLiteral("DESCONTO"))->Value()) != 0;
        DBEdit5->SetEnabled(desconto);
        DBEdit5->SetColor(desconto ? clWindow : clSilver);
        // This and sequencial_produto must be set before the price is asked for below, since
        // ConsultaPrecoItem takes both from here and not from the line's dataset.
        cab.sequencial_linha = int(NumeroOuZero(campo("SEQUENCIAL_LINHA")));
        sequencial_produto = NumeroOuZero(campo("SEQUENCIAL_PRODUTO"));
        Item("SEQUENCIAL_PRODUTO")->SetValue(sequencial_produto);
        Disponibilidade();
        Item("SEQUENCIAL_LINHA")->SetValue(campo("SEQUENCIAL_LINHA"));
        const bool descontoAcrescer = Cab("CONDICAO_DESCONTO_ACRESCER")->AsInteger() == 1;
        if (Inserindo() && !outroProduto) {
            // The product's price was proposed when the product was typed; passing through the
            // field again (Grava does) keeps what the user typed since, so that a line saved with
            // Grava or with Enter from the price stores the same price.
        } else if (Cabecalho().Lista() && Cabecalho().Lista()->vQtdeNegociadaPorItem) {
            // A price negotiated by the line's quantity is always the table's.
            Item("VALOR_UNITARIO")->SetValue(ConsultaPrecoItem());
        } else if (Inserindo()) {
            // The auxiliary quantity is reported in the product's unit.
            if (cab.vExigeInfQtdeAuxiliar == 1)
                Item("CODIGO_UNIDADE_MEDIDA")->SetValue(campo("UNIDADE"));
            // Where the table leaves the price free and the order has no
            // CONDICAO_DESCONTO_ACRESCER, nothing is proposed and the user types the price.
            if (!AlteraPreco || descontoAcrescer)
                Item("VALOR_UNITARIO")->SetValue(ConsultaPrecoItem());
        } else if ((Item("VALOR_UNITARIO")->IsNull() && (!AlteraPreco || descontoAcrescer))
                   || Item("CODIGO_PRODUTO")->Value() != Item("CODIGO_PRODUTO")->OldValue()) {
            Item("VALOR_UNITARIO")->SetValue(ConsultaPrecoItem());
        }
    }
    // Runs for an empty code as well, unlike the stock and customer code steps that follow.
    ComissaoPadrao();
    if (!Codigo_Produto->Text().trimmed().isEmpty()) {
        Estoque_Vendas(NumeroOuZero(Item("CODIGO_PRODUTO")->Value()));
        CodigoProdutoClienteAnterior();
    }
    Campanha->MostraPainel();
    HabilitaFormaExpedicao();
}

// ---- unit, quantity, averages ----------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick(TObject *)
{
    // The figure was meant in the old unit: 10 pieces must not turn into 10 kilos, so the quantity
    // has to be entered again.
    if (MainTable && (Inserindo() || Alterando()))
        Item("QUANTIDADE")->Clear();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit(TObject *)
{
    // Done on leaving the group, not on each click, so the description and the averages follow the
    // final choice.
    if (MainTable && (Inserindo() || Alterando())) {
        Item("QUANTIDADE")->SetDisplayFormat(QStringLiteral("###,###,##0.000"));
        Item("DESC_UNIDADE")->SetValue(TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()).Descricao());
        CalculaMedias();
    }
}

void TF_DigitacaoPedidoDetalheProduto::QuantidadeEnter(TObject *)
{
    vUnidadeMedida = TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()).Exibido();
    if (Codigo_Produto->Text().trimmed().isEmpty() && Codigo_Produto->CanFocus()) {
        Codigo_Produto->SetFocus();
        return;
    }
    // Remembered so that QuantidadeExit can tell a changed quantity from one merely passed
    // through.
    Old_quantidade = NumeroOuZero(Item("QUANTIDADE")->Value());
}

void TF_DigitacaoPedidoDetalheProduto::QuantidadeExit(TObject *)
{
    // Comes first because it throws: a quantity below the shipped one must stop before price and
    // total are touched.
    VerificaExpedicao();
    New_quantidade = NumeroOuZero(Item("QUANTIDADE")->Value());
    // An unchanged quantity leaves the price alone, including one typed by hand.
    if (!(Inserindo() || Alterando()) || New_quantidade == Old_quantidade)
        return;
    TF_DigitacaoPedidoDetalhe &cab = Cabecalho();
    // True when the price is the user's to set. The branches below then keep a typed price, except
    // for prices negotiated by quantity and for campaign lines, which are asked for again at each
    // change.
    const bool livre = AlteraPreco && Cab("CONDICAO_DESCONTO_ACRESCER")->AsInteger() != 1;
    if (Cabecalho().Lista() && Cabecalho().Lista()->vQtdeNegociadaPorItem) {
        Item("VALOR_UNITARIO")->SetValue(ConsultaPrecoItem());
    } else if (Inserindo()) {
        if (cab.vExigeInfQtdeAuxiliar == 1 && !livre)
            Item("VALOR_UNITARIO")->SetValue(ConsultaPrecoItem());
    } else if (Item("VALOR_UNITARIO")->IsNull() && !livre) {
        Item("VALOR_UNITARIO")->SetValue(ConsultaPrecoItem());
    }
    if (NumeroOuZero(Item("ID_CAMPANHA_FIFO")->Value()) != 0)
        Item("VALOR_UNITARIO")->SetValue(ConsultaPrecoItem());
    Valor_Total();
}

void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao()
{
    // Compares like with like: shipped units for a line in units, shipped weight otherwise. With
    // 120.5 kg shipped, 100 is refused and 120.5 passes. A line not saved yet reads 0 and passes.
    const bool unidade = TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()).Unidade();
    const double expedido = LidoDoBanco(
        unidade ? QStringLiteral("SELECT sum(coalesce(QUANTIDADE_EXPEDIDO, 0)) FROM MIRVO_VEN.ITEM_PEDIDO"
                                 " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO")
                : QStringLiteral("SELECT sum(coalesce(QUANTIDADE_PESO, 0)) FROM MIRVO_VEN.ITEM_PEDIDO"
                                 " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"));
    if (expedido > 0 && NumeroOuZero(Item("QUANTIDADE")->Value()) < expedido)
        throw Exception(QStringLiteral("Este Item está Expedido. Somente quantidades maiores do que a expedida (")
                        + FormatFloat(QStringLiteral("###,###,##0.000"), expedido) + QStringLiteral(") serão aceitas."));
}

// Leaves its results in members: xPeso, by which Valor_Total multiplies a line counted in units,
// MediaPeso, and MediaQuantidade, the number of units of a line ordered by weight. A shipped line
// uses what really went out; any other is estimated from reserved stock or the net weight.
void TF_DigitacaoPedidoDetalheProduto::CalculaMedias()
{
    xPeso = 0;
    MediaPeso = 0;
    MediaQuantidade = 0;
    const bool unidade = TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString()).Unidade();
    const bool kg = Item("CODIGO_UNIDADE_MEDIDA")->AsString() == QLatin1String("KG");
    // The shipped figures come from the stored row, not from the data being edited. The sums are
    // null for a line not saved yet, and the figures then stay 0.
    auto e = NovaConsulta(QStringLiteral(
        "SELECT sum(coalesce(QUANTIDADE_PESO, 0)), sum(coalesce(QUANTIDADE_EXPEDIDO, 0)) FROM MIRVO_VEN.ITEM_PEDIDO"
        " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"));
    e->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(Item("SEQUENCIAL_ITEM_PEDIDO")->Value());
    e->Open();
    double pesoExpedido = 0, qtdExpedida = 0;
    if (!e->IsEmpty() && !e->Fields(0)->IsNull()) {
        pesoExpedido = NumeroOuZero(e->Fields(0)->Value());
        qtdExpedida = NumeroOuZero(e->Fields(1)->Value());
        xPeso = MediaPeso = pesoExpedido;
    }
    // Example: 250 kg shipped in 20 units give an average of 12.500. Both sums must differ from 0,
    // which also keeps the division defined; otherwise the estimate further down applies.
    if (NumeroOuZero(Item("EXPEDIDO_ITEM")->Value()) == 1 && pesoExpedido != 0 && qtdExpedida != 0) {
        if (unidade) {
            lbDescMedia->SetCaption(QStringLiteral("Peso Médio :"));
            if (kg) {
                xPeso = pesoExpedido / qtdExpedida;
                lbMedia->SetCaption(FormatFloat(QStringLiteral(",0.000"), xPeso));
            } else {
                lbMedia->SetCaption(FormatFloat(QStringLiteral(",0.000"), 0));
            }
        } else {
            lbDescMedia->SetCaption(QStringLiteral("Unidade Média :"));
            // For a line ordered by weight the shipped count itself is shown, not a quotient.
            MediaQuantidade = int(std::nearbyint(qtdExpedida));
            lbMedia->SetCaption(FormatFloat(QStringLiteral(",0"), MediaQuantidade));
        }
        return;
    }
    // The unit weight: the average of the reserved stock where the company reserves stock,
    // else the product's net weight.
    TQuery *par = Cabecalho().Lista() ? Cabecalho().Lista()->Q_Parametros : nullptr;
    // No order list, a closed parameter query or a missing column all count as not reserving
    // stock, which leads to the net weight.
    TField *fReservado = par && par->Active() ? par->FindField(QStringLiteral("UTILIZA_ESTOQUE_RESERVADO")) : nullptr;
    const bool reservado = fReservado && NumeroOuZero(fReservado->Value()) == 1;
    // An invalid result means that there is no such product, while a product with a null weight
    // gives a valid 0; the steps below keep the two apart.
    auto pesoLiquido = [this]() -> QVariant {
        auto p = NovaConsulta(QStringLiteral(
            "SELECT PESO_LIQUIDO FROM MIRVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
        p->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(Item("SEQUENCIAL_PRODUTO")->Value());
        p->Open();
        return p->IsEmpty() ? QVariant() : QVariant(NumeroOuZero(p->Fields(0)->Value()));
    };
    const double qtd = NumeroOuZero(Item("QUANTIDADE")->Value());
    QVariant peso;
    if (reservado) {
        auto m = NovaConsulta(QStringLiteral(
            "SELECT MIRVO_VEN.PKG_ITEM_PEDIDO__PESO_MEDIO(CAST(:SEQUENCIAL_PRODUTO AS numeric),"
            " CAST(:CODIGO_EMPRESA AS numeric), sysdate(), CAST(:CODIGO_ALMOXARIFADO AS numeric))"));
        m->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(Item("SEQUENCIAL_PRODUTO")->Value());
        m->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Cab("CODIGO_EMPRESA")->Value());
        m->ParamByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->SetValue(Codigo_Almoxarifado);
        m->Open();
        if (!m->IsEmpty())
            peso = NumeroOuZero(m->Fields(0)->Value());
    } else {
        peso = pesoLiquido();
    }
    if (peso.isValid())
        xPeso = MediaPeso = peso.toDouble();
    // An average of 0 is treated like a missing one. With a net weight of 2.5 and a quantity of
    // 40, xPeso becomes 2.5 and MediaPeso 100.
    if ((!peso.isValid() || xPeso == 0) && reservado) {
        // No reserved average: the net weight, and the line's whole weight as the average.
        const QVariant liquido = pesoLiquido();
        if (liquido.isValid()) {
            xPeso = liquido.toDouble();
            MediaPeso = xPeso * qtd;
        }
    }
    if (!unidade) {
        lbDescMedia->SetCaption(QStringLiteral("Unidade Média :"));
        // Tested before the quotient, so it never divides by 0; a product without a weight or an
        // empty quantity shows 0 units.
        if (xPeso <= 0 || qtd <= 0) {
            MediaQuantidade = 0;
        } else {
            // Half up as money rounds (to the ten-thousandth first, so a quotient a hair under
            // a half in binary still rounds up), and a line always counts at least one unit.
            MediaQuantidade = int(ArredondaMoeda(qtd / xPeso));
            // Example: 100 kg at 12.5 each are 8 units, while 3 kg give 0.24, which rounds to 0
            // and is raised to 1.
            if (MediaQuantidade == 0)
                MediaQuantidade = 1;
        }
        lbMedia->SetCaption(FormatFloat(QStringLiteral(",0"), MediaQuantidade));
    } else {
        lbDescMedia->SetCaption(QStringLiteral("Peso Médio :"));
        lbMedia->SetCaption(FormatFloat(QStringLiteral(",0.000"), kg ? xPeso : 0.0));
    }
}

// ---- price and total ---------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalheProduto::ConsultaPrecoItem()
{
    lb_descricao_preco->SetCaption(QString());
    // The caption is trusted while it holds a figure above 0 and computed again otherwise. If it
    // is still 0, as for a product not kept in KG, a factor of 1 leaves the quantity as it is.
    if (NumeroDoRotulo(lbMedia->Caption()) <= 0)
        CalculaMedias();
    double fator = NumeroDoRotulo(lbMedia->Caption());
    if (fator <= 0)
        fator = 1;
    TF_DigitacaoPedidoDetalhe &cab = Cabecalho();
    TItensPedido &itens = Itens();
    const bool mix = Cabecalho().Lista() && Cabecalho().Lista()->vExibirQtdeNegociadaMixProduto;
    const double qtd = NumeroOuZero(Item("QUANTIDADE")->Value());
    double peso = 0, prevista = 0;
    // The price is looked up either by the expected quantity or by the line's weight, and the one
    // not used stays 0. Ten units at 12.5 count as 125; a line ordered in kilos passes its
    // quantity as it is.
    if (mix) {
        prevista = std::max(NumeroOuZero(Item("TOTAL_QUANTIDADE_ITEM")->Value()), NumeroOuZero(Cab("QUANTIDADE_PREVISTA")->Value()));
    } else {
        peso = Item("TIPO_UNIDADE_MEDIDA")->AsString() == QLatin1String("P") ? qtd : qtd * fator;
    }
    // The list's current company comes first; the order's own is used when that query is missing
    // or closed.
    TQuery *emp = Cabecalho().Lista() ? Cabecalho().Lista()->Q_Empresa : nullptr;
    const double empresa = emp && emp->Active() ? NumeroOuZero(emp->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())
                                                : NumeroOuZero(Cab("CODIGO_EMPRESA")->Value());
    // The answer arrives in itens.Preco. The reference p below points at that same object, so
    // another price query in between would change what is read.
    itens.ConsultaPrecoTabela(vSequencialTabelaPreco, sequencial_produto, empresa, NumeroOuZero(Cab("CODIGO_CLIENTE")->Value()),
                              NumeroOuZero(Cab("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()), cab.sequencial_linha,
                              NumeroOuZero(Cab("SEQUENCIAL_REGIAO_VENDA")->Value()), NumeroOuZero(Cab("CODIGO_REPRESENTANTE")->Value()),
                              NumeroOuZero(Cab("ID_ESPECIE_COBRANCA")->Value()), NumeroOuZero(Cab("ID_SECAO_COMERCIAL")->Value()), peso,
                              prevista, NumeroOuZero(Item("SEQUENCIAL_ITEM_PEDIDO")->Value()),
                              NumeroOuZero(Item("ID_CAMPANHA_FIFO")->Value()), Cab("DATA_EMISSAO")->Value());
    const TPrecoTabela &p = itens.Preco;
    auto r4 = [](double v) { return TF_DigitacaoPedidoDetalhe::Arredonda(4, v); };
    // The minimum price, where there is one, stands in for the table price, both as the fallback
    // and as the figure named in the caption.
    v_preco_tabela = r4(p.PrecoMinimo) > 0 ? r4(p.PrecoMinimo) : r4(p.PrecoTabela);
    const QString tabela = FormatFloat(QStringLiteral("###,###,##0.0000"), v_preco_tabela);
    double preco = 0;
    bool liberado = false;
    // The precedence is released, agreement, promotion, table, whichever amount is lower. With a
    // table price of 10.0000, a promotion at 9.5000 and an agreement at 9.2000 the result is
    // 9.2000, and a released 9.8000 would beat all three.
    if (r4(p.PrecoLiberado) > 0) {
        preco = r4(p.PrecoLiberado);
        liberado = true;
        lb_descricao_preco->SetCaption(QStringLiteral("(*Preço Liberado*) - Valor Tabela: ") + tabela);
    } else if (r4(p.PrecoPromocao) > 0) {
        preco = r4(p.PrecoPromocao);
        lb_descricao_preco->SetCaption(QStringLiteral("(*Preço Promocional*) - Valor Tabela: ") + tabela);
    }
    if (preco == 0) {
        lb_descricao_preco->SetCaption(QString());
        preco = v_preco_tabela;
    }
    // Tested separately and last, so an agreement replaces a promotional price together with its
    // caption.
    if (!liberado && r4(p.PrecoAcordo) > 0) {
        preco = r4(p.PrecoAcordo);
        lb_descricao_preco->SetCaption(QStringLiteral("(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: ") + tabela);
    }
    return preco;
}

void TF_DigitacaoPedidoDetalheProduto::Valor_Total()
{
    // Refreshes xPeso, which has to match the current unit and quantity before it enters the
    // total.
    CalculaMedias();
    const long double vu = NumeroOuZero(Item("VALOR_UNITARIO")->Value());
    const long double q = NumeroOuZero(Item("QUANTIDADE")->Value());
    const long double d = NumeroOuZero(Item("DESCONTO")->Value());
    long double bruto = vu * q;
    // A line counted in units of a product kept in KG is priced by the kilo: 10 units of 12.5 at
    // 8.00 give 1000.00, and a discount of 5 percent leaves 950.00. Otherwise price times quantity
    // is already the gross value.
    const TUnidadeItem u = TUnidadeItem::De(Item("TIPO_UNIDADE_MEDIDA")->AsString());
    if (u.Unidade() && Item("CODIGO_UNIDADE_MEDIDA")->AsString() == QLatin1String("KG"))
        bruto = vu * q * (long double)xPeso;
    const long double total = bruto - d / 100 * bruto;
    // A field can be assigned only in insert or edit state, and the save buttons may call this on
    // a line that is merely being viewed.
    if (MainTable->State() != dsInsert && MainTable->State() != dsEdit)
        MainTable->Edit();
    // The total stays unrounded only for country code 5860 with MOEDA_ESTRANGEIRA1 set to 0. Null
    // is tested apart because NumeroOuZero would turn an unset value into 0 as well. In the other
    // cases 10.125 is stored as 10.12 and 10.375 as 10.38.
    const bool semArredondar = NumeroOuZero(ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) == 5860
                               && !ValorConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).isNull()
                               && NumeroOuZero(ValorConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"))) == 0;
    // Halves to even, as the money rounding of the totals does.
    Item("VALOR_TOTAL")->SetValue(semArredondar ? double(total) : double(std::nearbyint(total * 100) / 100));
}

// Leaving the price can finish the line: a stored line is saved, a new one is saved and followed
// by the next. Price and quantity must be above 0, and no discount, commission or export entry may
// still be open.
void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit(TObject *)
{
    if (!MainTable || !(Inserindo() || Alterando()))
        return;
    Valor_Total();
    // An export line still has its export page to fill in: no save from the price.
    if (DBEdit5->Visible() || DBEdit1->Visible() || NumeroOuZero(Item("VALOR_UNITARIO")->Value()) <= 0
        || NumeroOuZero(Item("QUANTIDADE")->Value()) <= 0 || (Exportacao && Exportacao->TabSheetExport->TabVisible()))
        return;
    // AvancaProximoItem needs this field open. It follows B_Produto, so a product that is locked
    // is not opened by the way.
    if (!Codigo_Produto->Enabled())
        Codigo_Produto->SetEnabled(B_Produto->Enabled());
    if (Alterando())
        B_Grava->Click();
    else
        AvancaProximoItem();
}

// Both the price and the commission exit end here for a new line; a stored line never goes on to
// another.
void TF_DigitacaoPedidoDetalheProduto::AvancaProximoItem()
{
    // Not again from the exit that the save-and-new itself runs.
    if (!novoEmCurso_ && !Codigo_Produto->Text().trimmed().isEmpty() && Codigo_Produto->Enabled() && Inserindo())
        B_Novo->Click();
}

// A user without the permission row, or whose first column is not 1, is not restricted here. Mode
// 0, which a null also gives, forbids lowering and mode 1 forbids raising: from an old 3, a new
// 2.5 is refused under mode 0 and accepted under mode 1.
bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double valor)
{
    auto q = NovaConsulta(QStringLiteral(
        "SELECT PERMITE_VISUALIZAR_COMISSAO, MODO_ALTERACAO_COMISSAO FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = session_user"));
    q->Open();
    if (q->IsEmpty() || NumeroOuZero(q->Fields(0)->Value()) != 1)
        return true;
    const int modo = int(NumeroOuZero(q->Fields(1)->Value()));
    if (modo == 0 && valor < OldComissao) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para reduzir o percentual de comissão!"), mtInformation,
                   mbOK);
        return false;
    }
    if (modo == 1 && valor > OldComissao) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para aumentar o percentual de comissão!"), mtInformation,
                   mbOK);
        return false;
    }
    return true;
}

// The product of a stored line is locked, so there the focus goes to the quantity.
void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem()
{
    TWinControl *alvo = Inserindo() ? static_cast<TWinControl *>(Codigo_Produto) : DBEdit2;
    if (alvo->CanFocus())
        alvo->SetFocus();
}

double TF_DigitacaoPedidoDetalheProduto::EstoqueDisponivel(TUnidadeItem unidade)
{
    // A closed or empty query counts as no stock, so Estoque_Vendas has to have run for the same
    // product before.
    if (!Q_Estoque_venda->Active() || Q_Estoque_venda->IsEmpty())
        return 0;
    return NumeroOuZero(Q_Estoque_venda->FieldByName(unidade.Unidade() ? QStringLiteral("DISPONIVEL_CAIXA")
                                                                  : QStringLiteral("DISPONIVEL_PESO"))
                      ->Value());
}

// The product's available stock by the configuration's stock version, for the order's shipping
// date (its delivery date, or today).
void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(double codigoProduto)
{
    // With the box hidden the query is not touched, and EstoqueDisponivel sees it as it was left.
    if (!gbEstoqueVirtual->Visible())
        return;
    const bool comercial = NumeroOuZero(ValorConfiguracao(QStringLiteral("VERSAO_ESTOQUE_COMERCIAL"))) == 2;
    Q_Estoque_venda->Close();
    // Only column and function names are put into the text, from the fixed pairs given here. Both
    // versions return the same column names, so the box and EstoqueDisponivel need not know which
    // one ran.
    Q_Estoque_venda->SetSQLText(
        QStringLiteral("/*PRG# 271*/ SELECT S.%1 DISPONIVEL_CAIXA, S.%2 DISPONIVEL_PESO,\n"
                       "       coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA\n"
                       "  FROM MIRVO_VEN.PRODUTO P\n"
                       "  JOIN %3 S ON S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
                       " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO")
            .arg(comercial ? QStringLiteral("QUANTIDADE_DISPONIVEL") : QStringLiteral("QTDE_DISPONIVEL_PRODUCAO"),
                 comercial ? QStringLiteral("PESO_DISPONIVEL") : QStringLiteral("PESO_DISPONIVEL_PRODUCAO"),
                 comercial ? QStringLiteral("LATERAL MIRVO_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_COMERCIAL_DISPONIVEL("
                                            ":CODIGO_ALMOXARIFADO, P.CODIGO_MATERIAL, trunc(sysdate()), "
                                            "CAST(:DATA_EMBARQUE AS timestamp))")
                           : QStringLiteral("LATERAL MIRVO_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, "
                                            ":CODIGO_ALMOXARIFADO, P.CODIGO_MATERIAL, trunc(sysdate()), "
                                            "CAST(:DATA_EMBARQUE AS timestamp))")));
    TF_DigitacaoPedidoDetalhe &cab = Cabecalho();
    // An explicit shipping date wins over the delivery date. It is asked for with FindField
    // because the order's dataset may not have the column.
    QVariant embarque;
    if (TField *f = cab.MainTable->FindField(QStringLiteral("DATA_EMBARQUE")); f && !f->IsNull())
        embarque = f->Value();
    else if (!Cab("DATA_ENTREGA")->IsNull())
        embarque = Cab("DATA_ENTREGA")->Value();
    else
        embarque = QDateTime(DataHoraServidor().date(), QTime(0, 0));
    // The commercial function takes no company, so its statement has no such parameter to bind.
    if (!comercial)
        Q_Estoque_venda->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Cab("CODIGO_EMPRESA")->Value());
    Q_Estoque_venda->ParamByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->SetValue(Codigo_Almoxarifado);
    Q_Estoque_venda->ParamByName(QStringLiteral("CODIGO_PRODUTO"))->SetValue(codigoProduto);
    Q_Estoque_venda->ParamByName(QStringLiteral("DATA_EMBARQUE"))->SetValue(embarque);
    Q_Estoque_venda->Open();
    for (const char *c : {"DISPONIVEL_CAIXA", "DISPONIVEL_PESO"})
        Q_Estoque_venda->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral(",0.000"));
    // The boxes read the formats they show when they are bound.
    DS_Estoque_venda->SetDataSet(nullptr);
    DS_Estoque_venda->SetDataSet(Q_Estoque_venda);
}

bool TF_DigitacaoPedidoDetalheProduto::AlteradoPeloUsuario() const
{
    // Compares each field with the value it was read with. UN against U is no change, since
    // FormShow rewrites the unit, and two nulls count as equal even if the variants holding them
    // differ.
    for (int n = 0; n < MainTable->FieldCount(); ++n) {
        TField *f = MainTable->Fields(n);
        const QVariant novo = f->Value(), antigo = f->OldValue();
        if (f->FieldName() == QLatin1String("TIPO_UNIDADE_MEDIDA")) {
            if (TUnidadeItem::De(novo.toString()).Armazenado() != TUnidadeItem::De(antigo.toString()).Armazenado())
                return true;
        } else if (novo != antigo && !(novo.isNull() && antigo.isNull())) {
            return true;
        }
    }
    return false;
}

// ---- save, save-and-new, leave ---------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(TObject *Sender)
{
    // Leaving the price on the way must not save-and-start-another: this click saves and closes.
    {
        // Moving the focus runs the exit of the control being left, so its value is checked and
        // totalled before the save. The guard clears the flag at the end of the block, even after
        // an exception.
        novoEmCurso_ = true;
        struct Fim {
            bool &flag;
            ~Fim() { flag = false; }
        } fim{novoEmCurso_};
        if (Codigo_Produto->CanFocus())
            Codigo_Produto->SetFocus();
    }
    // Already true when a save has gone through since the line was shown; this click then has
    // nothing left to do.
    if (Gravou)
        return;
    // Edit and field are both tested, because a code just typed may not have reached the field
    // yet.
    if (Codigo_Produto->Text().trimmed().isEmpty() && Item("CODIGO_PRODUTO")->IsNull()) {
        MessageDlg(QStringLiteral("Informe os dados antes de gravar !"), mtWarning, mbOK);
        FocaEditAposMensagem();
        throw EAbort();
    }
    // Both steps come before the flag is set, so a refusal here leaves the line unsaved and the
    // button usable.
    validaQuantidadeExpIndireta();
    Valor_Total();
    // Set before the base save, so a click that comes back in while it runs stops at the test
    // above; a failure takes it back.
    Gravou = true;
    try {
        TF_DetailGrid5::B_GravaClick(Sender);
    } catch (...) {
        Gravou = false;
        // A failed save leaves the user on the line, so the stock box gets current figures before
        // the exception goes on to the caller.
        if (!Item("CODIGO_PRODUTO")->IsNull())
            Estoque_Vendas(NumeroOuZero(Item("CODIGO_PRODUTO")->Value()));
        throw;
    }
}

void TF_DigitacaoPedidoDetalheProduto::Novo()
{
    MainTable->Append();
}

// Save-and-new keeps the editor on the unsaved line when the save fails: a check's refusal has
// shown its own message, a database error is shown once through the error dialog.
void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(TObject *)
{
    // Nothing entered yet: the focus just returns to the product, without the warning and the
    // abort of B_GravaClick.
    if (Codigo_Produto->Text().trimmed().isEmpty() && Item("CODIGO_PRODUTO")->IsNull()) {
        if (Codigo_Produto->CanFocus())
            Codigo_Produto->SetFocus();
        return;
    }
    // Stands outside the try below, so a refusal here is not swallowed by this method.
    validaQuantidadeExpIndireta();
    Codigo_Produto->SetEnabled(true);
    Valor_Total();
    // Stays set until the method ends, because the exits run by the save and by the new show can
    // reach AvancaProximoItem, whose click would start all this again.
    novoEmCurso_ = true;
    struct Fim {
        bool &flag;
        ~Fim() { flag = false; }
    } fim{novoEmCurso_};
    try {
        // The order matters: the pending exit first, then the save, and a new row only if Grava
        // has not thrown, or the unsaved line would be left behind.
        ExecutaOnExit();
        Grava();
        Novo();
        Gravou = true;
        // The window never closed, so the show handler is run by hand; it sets the controls for
        // the new row and puts Gravou back to false.
        if (OnShow)
            OnShow(this);
    } catch (const EAbort &) {
        Gravou = false;
    } catch (const std::exception &e) {
        Gravou = false;
        Application->HandleException(this, e);
    }
}

void TF_DigitacaoPedidoDetalheProduto::B_SairClick(TObject *Sender)
{
    TF_DetailGrid5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::Novo1Click(TObject *Sender)
{
    // The menu item leads to the same action as the button, so the button's lock is tested here;
    // Grava1Click does likewise.
    if (B_Novo->Enabled())
        TF_DetailGrid5::Novo1Click(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::Grava1Click(TObject *Sender)
{
    if (B_Grava->Enabled())
        TF_DetailGrid5::Grava1Click(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::FormClose(TObject *Sender, TCloseAction &Action)
{
    // Rows of an indirect export that do not cover the line keep the editor open.
    try {
        validaQuantidadeExpIndireta();
    } catch (const EAbort &) {
        // Leaving before the cancels and the base close keeps the line as it was typed.
        Action = caNone;
        return;
    }
    // A new line without a product holds only its defaults, and a line whose unit code was only
    // turned to its stored form holds nothing typed: nothing to ask about.
    if (Inserindo() && Codigo_Produto->Text().trimmed().isEmpty() && Item("CODIGO_PRODUTO")->IsNull())
        MainTable->Cancel();
    else if (Alterando() && !AlteradoPeloUsuario())
        MainTable->Cancel();
    // Comes after the cancels, so in those cases the base finds nothing pending in the dataset.
    TF_DetailGrid5::FormClose(Sender, Action);
    // The base can refuse the close as well; the user then stays on the line, and neither format
    // nor focus is touched.
    if (Action == caNone)
        return;
    // The field outlives this editor, so it is left with three decimals for whatever shows it
    // next.
    if (MainTable && MainTable->Active())
        if (TField *q = MainTable->FindField(QStringLiteral("QUANTIDADE")))
            q->SetDisplayFormat(QStringLiteral("###,###,##0.000"));
    // Back in the order, the header's first field that can take the focus has it.
    TF_DigitacaoPedidoDetalhe &cab = Cabecalho();
    for (TWinControl *c : std::initializer_list<TWinControl *>{cab.DBEdit1, cab.dbEquipeVenda, cab.Panel_AgenteCliente,
                                                                cab.PageControl1})
        if (c && c->CanFocus()) {
            c->SetFocus();
            break;
        }
}
