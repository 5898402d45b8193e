/*
 * Builds the screen on which one sales order is entered and edited, and gives the order list a
 * small interface for driving it. The constructor makes the queries first, then the bound
 * controls, then the handlers, and last the helper objects and the registered parts, which need
 * the rest to exist. Order fields reach the controls through DS_MainTable, the items through
 * DS_Item_Pedido and the credit figures through DS_Credito_Cliente. Item buttons hand their action
 * to the first part that accepts it, while a move to another item is told to all parts. The list
 * names controls by enumerator, so it needs no access to the widgets themselves.
 */
#include "U_DigitacaoPedidoDetalhe.h"
#include <C_CriaComponente.h>
#include "U_DigitacaoPedidoDetalhe_Comum.h"

#include <C_TabelaColunas.h>
#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Null until the first form is built. The constructor overwrites it, so with two editors alive it
// points at the one created last; code that already holds a reference to its form should use that
// instead.
TF_DigitacaoPedidoDetalhe *F_DigitacaoPedidoDetalhe = nullptr;

namespace {

// Binds the data source before the column and fixes the height at 22, so callers give only
// position and width. The column name goes through fromLatin1, which is enough because the column
// names passed in are plain ASCII; accented captions elsewhere take QStringLiteral or fromUtf8.
// The edit is returned for the caller to keep, since handlers and enabled state are set later.
TDBEdit *CampoDb(TComponent *owner, TWinControl *parent, const char *nome, TDataSource *ds, const char *coluna,
                 int x, int y, int w)
{
    TDBEdit *e = Cria<TDBEdit>(owner, parent, nome);
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(coluna));
    e->SetBounds(x, y, w, 22);
    return e;
}

// The page control is the parent, so the order in which pages are made is also their order on
// screen and their index.
TTabSheet *Aba(TComponent *owner, TPageControl *pc, const char *nome, const QString &caption)
{
    TTabSheet *t = Cria<TTabSheet>(owner, pc, nome);
    t->SetCaption(caption);
    return t;
}

}  // namespace

// Has to run before the list asks for an editor, because it fills the factory the list calls. The
// list is passed as the owner, and Lista() depends on that: it gets back to the list by casting
// Owner().
void RegistraEditorCabecalhoPedido()
{
    CriaEditorCabecalhoPedido = [](TF_DigitacaoPedido *lista) -> TEditorCabecalhoPedido * {
        return TComponent::Create<TF_DigitacaoPedidoDetalhe>(lista);
    };
}

// The order of the steps matters. Data sources exist before any control is bound to them, controls
// get their first state before handlers are attached, and the helpers and parts that receive *this
// come after the widgets they may touch. MainTable is not attached to DS_MainTable here, so the
// constructor must not read order fields; it only records which column each control shows.
TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(TComponent *AOwner) : TF_DetailGrid5(AOwner)
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalhe"));
    SetCaption(QStringLiteral("Detalhe Pedido"));
    // Wide enough for the credit box's two columns of figures beside the pages.
    SetBounds(0, 0, 1024, 700);
    F_DigitacaoPedidoDetalhe = this;
    ClearOnDestroy(&F_DigitacaoPedidoDetalhe);

    DS_MainTable = new TDataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));

    // The order's items with the whole order's value and quantity on every row (the minimum
    // value and the forecast checks read them). The item part may replace the statement; it keeps
    // these columns.
    Q_Item_Pedido = ConsultaDaTela(this, QStringLiteral("Q_Item_Pedido"), QStringLiteral(R"SQL(/*PRG#270*/
SELECT X.*, sum(X.VALOR_TOTAL_ITEM) OVER () VALOR_TOTAL_GERAL_PEDIDO,
       sum(coalesce(X.QUANTIDADE, 0)) OVER () TOTAL_QUANTIDADE_ITEM
  FROM (SELECT I.*, coalesce(PR.NOME, PR.DESCRICAO) DESCRICAO_PRODUTO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA,
               round(coalesce(
                 CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                           AND coalesce(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN
                        CASE WHEN I.EXPEDIDO = 1 AND coalesce(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO
                             ELSE I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0) END
                      WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN
                        CASE WHEN I.EXPEDIDO = 1 AND coalesce(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO
                             ELSE I.QUANTIDADE END
                      ELSE
                        CASE WHEN I.EXPEDIDO = 1 AND coalesce(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO
                             ELSE I.QUANTIDADE END
                 END * I.VALOR_UNITARIO, 0), 2) VALOR_TOTAL_ITEM
          FROM MIRVO_VEN.ITEM_PEDIDO I
          JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
          LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
          LEFT JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO
         WHERE I.SEQUENCIAL_PEDIDO = :Sequencial_pedido) X
 ORDER BY X.SEQUENCIAL_ITEM_PEDIDO)SQL"));
    DS_Item_Pedido = new TDataSource(this);
    DS_Item_Pedido->SetDataSet(Q_Item_Pedido);
    DS_Credito_Cliente = new TDataSource(this);
    DS_Credito_Cliente->setObjectName(QStringLiteral("DS_Credito_Cliente"));
    // The join is there only to reach the order number: the filter is on the item table while the
    // result carries just the distribution columns. One opening brings the rows of all the order's
    // items, kept together per item by the sort.
    Q_ItemDistribuicaoRede = ConsultaDaTela(this, QStringLiteral("Q_ItemDistribuicaoRede"), QStringLiteral(
        "SELECT D.* FROM MIRVO_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
        "  JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO\n"
        " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY D.SEQUENCIAL_ITEM_PEDIDO"));
    DS_ItemDistribuicaoRede = new TDataSource(this);
    DS_ItemDistribuicaoRede->SetDataSet(Q_ItemDistribuicaoRede);
    Q_HistoricoReentrega = ConsultaDaTela(this, QStringLiteral("Q_HistoricoReentrega"), SqlHistoricoReentrega);
    Q_ItemComissao = ConsultaDaTela(this, QStringLiteral("Q_ItemComissao"), SqlItemComissao);
    Q_ItemComissao->AfterOpen = [this](TDataSet *ds) { Q_ItemComissaoAfterOpen(ds); };
    Q_Cliente = ConsultaDaTela(this, QStringLiteral("Q_Cliente"), SqlClientePedido);
    Q_Entidade = ConsultaDaTela(this, QStringLiteral("Q_Entidade"), QStringLiteral(
        "SELECT ID_ENTIDADE FROM MIRVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"));
    // One dataset with two uses: it feeds the customer's address texts on the delivery page and
    // also the list of the delivery place lookup. Its statement has to keep the columns of both.
    Q_LocalEntrega = ConsultaDaTela(this, QStringLiteral("Q_LocalEntrega"), SqlLocalEntrega);
    DS_LocalEntrega = new TDataSource(this);
    DS_LocalEntrega->SetDataSet(Q_LocalEntrega);
    // PADRAO marks the default mode. A mode on the customer's record decides alone, and the
    // company's FRETE_PADRAO counts only when the customer has none. Sorting on the third column,
    // PADRAO, puts the default first: with customer mode 1 and company mode 0, row 1 leads. Modes
    // 3 and 4 appear only if the version text starts with '4' or higher, so '4.00' shows them,
    // while '3.10' and null do not. COBRAR_FRETE_VENDA can be non-zero only on the row of the
    // customer's own mode.
    Q_ModalidadePadrao = ConsultaDaTela(this, QStringLiteral("Q_ModalidadePadrao"), QStringLiteral(
        "SELECT M.CODIGO_MODALIDADE_FRETE, substr(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120) DESCRICAO,\n"
        "       CASE WHEN C.CODIGO_MODALIDADE_FRETE IS NOT NULL THEN\n"
        "              CASE WHEN M.CODIGO_MODALIDADE_FRETE::text = C.CODIGO_MODALIDADE_FRETE::text THEN 1 ELSE 0 END\n"
        "            WHEN M.CODIGO_MODALIDADE_FRETE::text = P.FRETE_PADRAO::text THEN 1 ELSE 0 END PADRAO,\n"
        "       CASE WHEN M.CODIGO_MODALIDADE_FRETE::text = C.CODIGO_MODALIDADE_FRETE::text THEN coalesce(C.COBRAR_FRETE_VENDA, 0)\n"
        "            ELSE 0 END COBRAR_FRETE_VENDA\n"
        "  FROM MIRVO_FIS.MODALIDADE_FRETE_NFE M\n"
        "  LEFT JOIN MIRVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "  LEFT JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        " WHERE (M.CODIGO_MODALIDADE_FRETE NOT IN (3, 4)\n"
        "        OR coalesce(substr(P.VERSAO_XML_NFE, 1, 1), '0') >= '4')\n"
        " ORDER BY 3 DESC, 1"));

    // --- order line ---------------------------------------------------------------------------
    B_FecharPedido = Botao(this, ToolBar1, "B_FecharPedido", QStringLiteral("&Fechar"), 0, 0, 24, 22);
    B_FecharPedido->SetWidth(70);

    TPanel *cabecalho = Panel_Cabecalho = Cria<TPanel>(this, this, "Panel_Cabecalho");
    cabecalho->SetAlign(alTop);
    cabecalho->SetHeight(182);
    // Without w the label keeps its automatic size, and the header line below relies on that to
    // read the caption's width. With w the width is fixed, which right-aligned column titles and
    // labels filled in later need.
    auto rotulo = [this](TWinControl *parent, const char *nome, const QString &caption, int x, int y, int w = 0) {
        TLabel *l = Cria<TLabel>(this, parent, nome);
        l->SetCaption(caption);
        l->SetLeft(x);
        l->SetTop(y);
        if (w > 0) {
            l->SetAutoSize(false);
            l->SetWidth(w);
        }
        return l;
    };
    // Automatic size is off so that a long value is cut at w instead of growing over its
    // neighbour. Controls laid out by a running position may pass 0 for x and w and get their real
    // bounds afterwards.
    auto texto = [this](TWinControl *parent, const char *nome, TDataSource *ds, const char *coluna, int x, int y,
                        int w) {
        TDBText *t = Cria<TDBText>(this, parent, nome);
        t->SetDataSource(ds);
        t->SetDataField(QString::fromLatin1(coluna));
        t->SetAutoSize(false);
        t->SetBounds(x, y, w, 17);
        return t;
    };
    // The top line, left to right: each caption as wide as its text, its value a gap behind it;
    // long names end in "…" inside their own width.
    {
        // Running left edge of the next control, shared by reference with the two lambdas below,
        // so the order of the calls is the order on screen. If the caption "Pedido:" measured 40,
        // it would take 6 to 46 and move x to 51; the number would then take 51 to 115 and, with
        // its gap of 4, leave x at 119.
        int x = 6;
        auto valor = [&](TLabel *t, int largura, int gap = 10) {
            t->SetBounds(x, 4, largura, 17);
            x += largura + gap;
            return t;
        };
        // The caption text must be set before Width() is read, which rotulo does. Passing no width
        // keeps the label sized to its text, so a longer caption pushes everything after it to the
        // right.
        auto legenda = [&](const char *nome, const QString &caption) {
            TLabel *l = rotulo(cabecalho, nome, caption, x, 4);
            x += l->Width() + 5;
        };
        legenda("lblNumeroPedido", QStringLiteral("Pedido:"));
        valor(texto(cabecalho, "NUMERO_PEDIDO", DS_MainTable, "NUMERO_PEDIDO", 0, 4, 0), 64, 4)
            ->Font()->SetStyle({fsBold});
        txtSituacaoPedido = Cria<TLabel>(this, cabecalho, "txtSituacaoPedido");
        txtSituacaoPedido->SetAutoSize(false);
        txtSituacaoPedido->Font()->SetStyle({fsBold});
        valor(txtSituacaoPedido, 100, 6);
        valor(texto(cabecalho, "RAZAO_SOCIAL_EMPRESA", DS_MainTable, "RAZAO_SOCIAL_EMPRESA", 0, 4, 0), 200);
        legenda("lblEmissao", QStringLiteral("Emissão:"));
        valor(texto(cabecalho, "DATA_EMISSAO", DS_MainTable, "DATA_EMISSAO", 0, 4, 0), 76);
        legenda("lblRegiaoVenda", QStringLiteral("Região:"));
        valor(texto(cabecalho, "REGIAO_VENDA", DS_MainTable, "REGIAO_VENDA", 0, 4, 0), 150);
        legenda("lblCriacao", QStringLiteral("Criação:"));
        // The last value takes what is left up to 1018. With x at 900 it gets 118; if the earlier
        // captions already passed 1018, max keeps the width at 0 rather than negative. Anything
        // added to this line therefore shortens this field first.
        valor(texto(cabecalho, "CRIACAO", DS_MainTable, "CRIACAO", 0, 4, 0), std::max(0, 1018 - x), 0);
    }

    // --- representative, customer, team (left) ------------------------------------------------
    Panel_EquipeVenda = Cria<TPanel>(this, cabecalho, "Panel_EquipeVenda");
    Panel_EquipeVenda->SetBevelOuter(bvNone);
    Panel_EquipeVenda->SetBounds(0, 24, 492, 26);
    rotulo(Panel_EquipeVenda, "lblEquipeVenda", QStringLiteral("Equipe de Venda"), 6, 5);
    dbEquipeVenda = CampoDb(this, Panel_EquipeVenda, "dbEquipeVenda", DS_MainTable, "CODIGO_EQUIPE_VENDA", 120, 2, 70);
    b_EquipeVenda = Botao(this, Panel_EquipeVenda, "b_EquipeVenda", QStringLiteral("..."), 192, 2, 24, 22);
    DESCRICAO_EQUIPE_VENDA = texto(Panel_EquipeVenda, "DESCRICAO_EQUIPE_VENDA", DS_MainTable, "DESCRICAO_EQUIPE_VENDA",
                                   220, 5, 268);

    Panel_AgenteCliente = Cria<TPanel>(this, cabecalho, "Panel_AgenteCliente");
    Panel_AgenteCliente->SetBevelOuter(bvNone);
    Panel_AgenteCliente->SetBounds(0, 50, 492, 52);
    rotulo(Panel_AgenteCliente, "lblAgente", QStringLiteral("Agente"), 6, 5);
    DBEdit1 = CampoDb(this, Panel_AgenteCliente, "DBEdit1", DS_MainTable, "CODIGO_ENTIDADE_REPRESENTANTE", 120, 2, 70);
    b_representante = Botao(this, Panel_AgenteCliente, "b_representante", QStringLiteral("..."), 192, 2, 24, 22);
    NOME_FANTASIA_REPRESENTANTE = texto(Panel_AgenteCliente, "NOME_FANTASIA_REPRESENTANTE", DS_MainTable,
                                        "NOME_FANTASIA_REPRESENTANTE", 220, 5, 268);
    rotulo(Panel_AgenteCliente, "lblCliente", QStringLiteral("Cliente"), 6, 30);
    DBEdit4 = CampoDb(this, Panel_AgenteCliente, "DBEdit4", DS_MainTable, "CODIGO_ENTIDADE_CLIENTE", 120, 27, 70);
    B_Cliente = Botao(this, Panel_AgenteCliente, "B_Cliente", QStringLiteral("..."), 192, 27, 24, 22);
    NOME_CLIENTE = texto(Panel_AgenteCliente, "NOME_CLIENTE", DS_MainTable, "NOME_CLIENTE", 220, 30, 268);

    pnlDataEntrega = Cria<TPanel>(this, cabecalho, "pnlDataEntrega");
    pnlDataEntrega->SetBevelOuter(bvNone);
    pnlDataEntrega->SetBounds(0, 102, 492, 26);
    CheckBox1 = Cria<TCheckBox>(this, pnlDataEntrega, "CheckBox1");
    CheckBox1->SetCaption(QStringLiteral("Data Entrega"));
    CheckBox1->SetBounds(6, 3, 110, 20);
    AdrockDBDateTimeEdit1 = CampoDb(this, pnlDataEntrega, "AdrockDBDateTimeEdit1", DS_MainTable, "DATA_ENTREGA", 120, 2, 90);
    Panel_Secao = Cria<TPanel>(this, pnlDataEntrega, "Panel_Secao");
    Panel_Secao->SetBevelOuter(bvNone);
    Panel_Secao->SetBounds(216, 0, 276, 26);
    rotulo(Panel_Secao, "lblSecao", QStringLiteral("Seção"), 4, 5);
    DBEdit9 = CampoDb(this, Panel_Secao, "DBEdit9", DS_MainTable, "ID_SECAO_COMERCIAL", 42, 2, 60);
    b_secao = Botao(this, Panel_Secao, "b_secao", QStringLiteral("..."), 104, 2, 24, 22);
    texto(Panel_Secao, "DESCRICAO_SECAO_COMERCIAL", DS_MainTable, "DESCRICAO_SECAO_COMERCIAL", 132, 5, 140);
    pnlNotaDevolucao = Cria<TPanel>(this, cabecalho, "pnlNotaDevolucao");
    pnlNotaDevolucao->SetBevelOuter(bvNone);
    pnlNotaDevolucao->SetBounds(0, 128, 492, 50);
    rotulo(pnlNotaDevolucao, "lblNotaDevolucao", QStringLiteral("Chave Nota Devolução"), 6, 5);
    DBNotaDevolucao = CampoDb(this, pnlNotaDevolucao, "DBNotaDevolucao", DS_MainTable, "NOTA_DEVOLUCAO", 140, 2, 320);
    b_nota_dev = Botao(this, pnlNotaDevolucao, "b_nota_dev", QStringLiteral("..."), 462, 2, 24, 22);
    texto(pnlNotaDevolucao, "DESC_ENTRADA_DEV", DS_MainTable, "DESC_ENTRADA_DEV", 140, 28, 348);

    // --- commercial fields (right) -------------------------------------------------------------
    Panel_Categoria_Tabela_Condi_Esp = Cria<TPanel>(this, cabecalho, "Panel_Categoria_Tabela_Condi_Esp");
    Panel_Categoria_Tabela_Condi_Esp->SetBevelOuter(bvNone);
    Panel_Categoria_Tabela_Condi_Esp->SetBounds(496, 24, 500, 104);
    // descricao does double duty: it names the text control and is also the column that control
    // shows. Renaming one without the other would leave the text bound to a column that does not
    // exist.
    struct Linha {
        const char *rotulo, *edit, *coluna, *botao, *descricao;
        const char *caption;
    };
    // The position in this array is what ties a row to its members: the assignments after the loop
    // take index 0 as DBEdit3 and B_Categoria, up to index 3 as DBEdit11 and B_EspeciePagamento.
    // Reordering rows means reordering those assignments as well, or handlers would end up on the
    // wrong edit.
    const Linha linhas[] = {
        {"lblCategoria", "DBEdit3", "SEQUENCIAL_CATEGORIA_PEDIDO", "B_Categoria", "DESCRICAO_CATEGORIA", "Categoria"},
        {"lblTabelaPreco", "DBEdit5", "NUMERO_TABELA", "B_TabelaPreco", "DESCRICAO_TABELA_PRECO", "Tabela Preço"},
        {"lblCondicaoPagamento", "DBEdit6", "CODIGO_CONDICAO_PAGAMENTO", "B_CondicaoPagamento",
         "DESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento"},
        {"lblEspecieCobranca", "DBEdit11", "ID_ESPECIE_COBRANCA", "B_EspeciePagamento", "DESCRICAO_ESPECIE_COBRANCA",
         "Espécie Cobrança"},
    };
    TDBEdit *edits[4];
    TSpeedButton *botoes[4];
    for (int i = 0; i < 4; ++i) {
        const Linha &l = linhas[i];
        // Rows are 25 apart, at 2, 27, 52 and 77. The last edit ends at 99, inside the panel's
        // 104; a fifth row would need a taller panel, which would run into the reserved invoice
        // number at 130.
        const int y = 2 + i * 25;
        // The captions hold accented letters in UTF-8, as in "Tabela Preço", so fromLatin1 would
        // garble them.
        rotulo(Panel_Categoria_Tabela_Condi_Esp, l.rotulo, QString::fromUtf8(l.caption), 6, y + 3);
        edits[i] = CampoDb(this, Panel_Categoria_Tabela_Condi_Esp, l.edit, DS_MainTable, l.coluna, 140, y, 60);
        botoes[i] = Botao(this, Panel_Categoria_Tabela_Condi_Esp, l.botao, QStringLiteral("..."), 202, y, 24, 22);
        texto(Panel_Categoria_Tabela_Condi_Esp, l.descricao, DS_MainTable, l.descricao, 230, y + 3, 266);
    }
    DBEdit3 = edits[0];
    DBEdit5 = edits[1];
    DBEdit6 = edits[2];
    DBEdit11 = edits[3];
    B_Categoria = botoes[0];
    B_TabelaPreco = botoes[1];
    B_CondicaoPagamento = botoes[2];
    B_EspeciePagamento = botoes[3];
    // A panel of its own, because its visibility carries meaning: NumeroReservadoVisivel() answers
    // from it.
    pnlNumeroReservado = Cria<TPanel>(this, cabecalho, "pnlNumeroReservado");
    pnlNumeroReservado->SetBevelOuter(bvNone);
    pnlNumeroReservado->SetBounds(496, 130, 290, 24);
    rotulo(pnlNumeroReservado, "lblNumeroReservado", QStringLiteral("NF Reservada"), 6, 4);
    DBEditNumeroReservado = CampoDb(this, pnlNumeroReservado, "DBEditNumeroReservado", DS_MainTable,
                                    "NUMERO_RESERVADO_NOTA", 140, 1, 60);
    rotulo(pnlNumeroReservado, "lblSerieReservado", QStringLiteral("Série"), 204, 4);
    DBEditSerieReservado = CampoDb(this, pnlNumeroReservado, "DBEditSerieReservado", DS_MainTable,
                                   "SERIE_RESERVADO_NOTA", 240, 1, 40);
    pnlOrdem = Cria<TPanel>(this, cabecalho, "pnlOrdem");
    pnlOrdem->SetBevelOuter(bvNone);
    pnlOrdem->SetBounds(790, 130, 206, 24);
    rotulo(pnlOrdem, "lblOrdemCarregamento", QStringLiteral("Ordem Carregamento"), 4, 4);
    CampoDb(this, pnlOrdem, "DBEditOrdemCarregamento", DS_MainTable, "ORDEM_CARREGAMENTO", 138, 1, 60);

    // --- right-hand boxes: credit, then the tax registry ---------------------------------------
    TPanel *direita = Cria<TPanel>(this, this, "Panel_Direita");
    direita->SetBevelOuter(bvNone);
    direita->SetAlign(alRight);
    direita->SetWidth(314);
    gbSituacaoCliente = Cria<TGroupBox>(this, direita, "gbSituacaoCliente");
    gbSituacaoCliente->SetCaption(QStringLiteral("Situação do Cliente "));
    gbSituacaoCliente->SetBounds(2, 2, 310, 280);
    // This panel and the four made after it stack from the top of the credit box. Their heights
    // 116, 18, 61, 26 and 44 add up to 265 of the box's 280, leaving 15 for its caption and frame.
    // A higher panel has to find its room within that.
    pnlSituacao = Cria<TPanel>(this, gbSituacaoCliente, "pnlSituacao");
    pnlSituacao->SetBevelOuter(bvNone);
    pnlSituacao->SetAlign(alTop);
    pnlSituacao->SetHeight(116);
    // Captions up to 116, then the customer's and the chain's figures, right-aligned in 92 each.
    auto valor = [&](const char *nome, const char *coluna, int x, int y) {
        TDBText *t = texto(pnlSituacao, nome, DS_Credito_Cliente, coluna, x, y, 92);
        t->SetAlignment(taRightJustify);
        return t;
    };
    TLabel *colCliente = rotulo(pnlSituacao, "lblColunaCliente", QStringLiteral("Cliente"), 118, 0, 92);
    colCliente->SetAlignment(taRightJustify);
    TLabel *colRede = rotulo(pnlSituacao, "lblColunaRede", QStringLiteral("Rede"), 212, 0, 92);
    colRede->SetAlignment(taRightJustify);
    Label20 = rotulo(pnlSituacao, "Label20", QStringLiteral("Limite p/ Pedido"), 4, 16);
    VALOR_LIMITE_PEDIDO = valor("VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO", 118, 16);
    VALOR_LIMITE_PEDIDO_REDE = valor("VALOR_LIMITE_PEDIDO_REDE", "VALOR_LIMITE_PEDIDO_REDE", 212, 16);
    rotulo(pnlSituacao, "lblLimiteCredito", QStringLiteral("Limite Crédito"), 4, 32);
    VALOR_CREDITO_TOTAL = valor("VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL", 118, 32);
    VALOR_CREDITO_TOTAL_REDE = valor("VALOR_CREDITO_TOTAL_REDE", "VALOR_CREDITO_TOTAL", 212, 32);
    rotulo(pnlSituacao, "lblTolerancia", QStringLiteral("Tolerância Categ."), 4, 48);
    VALOR_TOLERANCIA_CTG = valor("VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG", 118, 48);
    VALOR_TOLERANCIA_CTG_REDE = valor("VALOR_TOLERANCIA_CTG_REDE", "VALOR_TOLERANCIA_CTG", 212, 48);
    rotulo(pnlSituacao, "lblDebito", QStringLiteral("Débito"), 4, 64);
    VALOR_DEBITO_FINANCEIRO = valor("VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO", 118, 64);
    VALOR_DEBITO_FINANCEIRO_REDE = valor("VALOR_DEBITO_FINANCEIRO_REDE", "VALOR_DEBITO_FINANCEIRO", 212, 64);
    rotulo(pnlSituacao, "lblPedidosPendentes", QStringLiteral("Pedidos Pendentes"), 4, 80);
    VALOR_DEBITO_PED_EXIBICAO = valor("VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO", 118, 80);
    VALOR_DEBITO_PED_EXIBICAO_REDE = valor("VALOR_DEBITO_PED_EXIBICAO_REDE", "VALOR_DEBITO_PED_EXIBICAO", 212, 80);
    TLabel *saldo = rotulo(pnlSituacao, "lblSaldo", QStringLiteral("Saldo"), 4, 96, 100);
    saldo->Font()->SetStyle({fsBold});
    VALOR_DISPONIVEL_EXIBICAO = valor("VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO", 118, 96);
    VALOR_DISPONIVEL_EXIBICAO_REDE = valor("VALOR_DISPONIVEL_EXIBICAO_REDE", "VALOR_DISPONIVEL_EXIBICAO", 212, 96);
    for (TDBText *t : {VALOR_DISPONIVEL_EXIBICAO, VALOR_DISPONIVEL_EXIBICAO_REDE})
        t->Font()->SetStyle({fsBold});
    TPanel *situacaoCliente = pnlSituacaoCliente = Cria<TPanel>(this, gbSituacaoCliente, "pnlSituacaoCliente");
    situacaoCliente->SetBevelOuter(bvNone);
    situacaoCliente->SetAlign(alTop);
    situacaoCliente->SetHeight(18);
    rotulo(situacaoCliente, "lblSituacaoCliente", QStringLiteral("Situação Cliente"), 4, 1);
    DESCRICAO_SITUACAO = texto(situacaoCliente, "DESCRICAO_SITUACAO", DS_Credito_Cliente, "DESCRICAO_SITUACAO", 118, 1, 186);
    pnlVencimentos = Cria<TPanel>(this, gbSituacaoCliente, "pnlVencimentos");
    pnlVencimentos->SetBevelOuter(bvNone);
    pnlVencimentos->SetAlign(alTop);
    pnlVencimentos->SetHeight(61);
    rotulo(pnlVencimentos, "lblVencimentos", QStringLiteral("Vencimentos"), 4, 1);
    VENCIMENTOS = texto(pnlVencimentos, "VENCIMENTOS", DS_Credito_Cliente, "VENCIMENTOS", 118, 1, 186);
    rotulo(pnlVencimentos, "lblMinimoParcela", QStringLiteral("Mínimo Parcela"), 4, 18);
    DESCR_VALOR_MIN_PARCELA = texto(pnlVencimentos, "DESCR_VALOR_MIN_PARCELA", DS_MainTable, "DESCR_VALOR_MIN_PARCELA",
                                    118, 18, 186);
    B_SolicitaCredito = Botao(this, pnlVencimentos, "B_SolicitaCredito", QStringLiteral("Solicitar &Crédito"), 4, 35, 24, 22);
    B_SolicitaCredito->SetBounds(4, 35, 130, 25);
    B_SolicitaCredito->SetHint(QStringLiteral("Criar Solicitação de Crédito"));
    pnlSituacaoPagamento = Cria<TPanel>(this, gbSituacaoCliente, "pnlSituacaoPagamento");
    pnlSituacaoPagamento->SetBevelOuter(bvNone);
    pnlSituacaoPagamento->SetAlign(alTop);
    pnlSituacaoPagamento->SetHeight(26);
    rotulo(pnlSituacaoPagamento, "lblSituacaoPagamento", QStringLiteral("Situação Pagamento"), 4, 5);
    DESCRICAO_CARTAO_SITUACAO = texto(pnlSituacaoPagamento, "DESCRICAO_CARTAO_SITUACAO", DS_MainTable,
                                      "DESCRICAO_CARTAO_SITUACAO", 130, 5, 144);
    btnSituacaoPagamento = Botao(this, pnlSituacaoPagamento, "btnSituacaoPagamento", QStringLiteral("..."), 278, 2, 24, 22);
    btnSituacaoPagamento->SetHint(QStringLiteral("Histórico de Transações do Pagamento"));
    pnlAtualizaCredito = Cria<TPanel>(this, gbSituacaoCliente, "pnlAtualizaCredito");
    pnlAtualizaCredito->SetBevelOuter(bvNone);
    pnlAtualizaCredito->SetAlign(alTop);
    pnlAtualizaCredito->SetHeight(44);
    btnAtualizaLimiteCredito = Botao(this, pnlAtualizaCredito, "btnAtualizaLimiteCredito", QStringLiteral("↻"), 2, 2, 24, 22);
    btnAtualizaLimiteCredito->SetHint(QStringLiteral("Atualizar Situação do Cliente"));
    dbObsAtualizacaoLimiteCredito = Cria<TDBMemo>(this, pnlAtualizaCredito, "dbObsAtualizacaoLimiteCredito");
    dbObsAtualizacaoLimiteCredito->SetDataSource(DS_Credito_Cliente);
    dbObsAtualizacaoLimiteCredito->SetDataField(QStringLiteral("OBSERVACAO_ATUALIZACAO"));
    dbObsAtualizacaoLimiteCredito->SetReadOnly(true);
    dbObsAtualizacaoLimiteCredito->SetBounds(30, 2, 272, 40);
    // Aligned to fill the whole refresh panel, where the refresh button and the note memo also
    // sit, so it starts hidden. Showing it claims the same area as those two.
    pnlLogoAnaliseCredito = Cria<TPanel>(this, pnlAtualizaCredito, "pnlLogoAnaliseCredito");
    pnlLogoAnaliseCredito->SetBevelOuter(bvNone);
    pnlLogoAnaliseCredito->SetAlign(alClient);
    pnlLogoAnaliseCredito->Hide();
    imgFoto = Cria<TImage>(this, pnlLogoAnaliseCredito, "imgFoto");
    imgFoto->SetAlign(alClient);
    imgFoto->SetStretch(true);
    imgFoto->SetProportional(true);
    imgFoto->SetCenter(true);
    gbConsultaSefaz = Cria<TGroupBox>(this, direita, "gbConsultaSefaz");
    gbConsultaSefaz->SetCaption(QStringLiteral("Situação Cliente Sefaz"));
    gbConsultaSefaz->SetBounds(2, 284, 310, 78);
    txtSituacaoConsultaSefaz = Cria<TLabel>(this, gbConsultaSefaz, "txtSituacaoConsultaSefaz");
    txtSituacaoConsultaSefaz->SetAutoSize(false);
    txtSituacaoConsultaSefaz->SetBounds(6, 20, 298, 18);
    txtSituacaoConsultaSefaz->Font()->SetStyle({fsBold});
    btnHabilitaPedido = Botao(this, gbConsultaSefaz, "btnHabilitaPedido", QStringLiteral("&Habilitar Pedido"), 6, 44, 24, 22);
    btnHabilitaPedido->SetWidth(130);

    // --- observations -------------------------------------------------------------------------
    pnObervacao = Cria<TPanel>(this, this, "pnObervacao");
    pnObervacao->SetBevelOuter(bvNone);
    pnObervacao->SetAlign(alBottom);
    pnObervacao->SetHeight(90);
    // The memo comes back through the reference parameter m while the group box is the return
    // value, so one call fills two members. The memo fills its box, and the boxes line up from the
    // left inside the bottom panel, so resizing the text means resizing the box.
    auto obs = [this](const char *box, const char *memo, const char *coluna, const QString &caption, TDBMemo *&m) {
        TGroupBox *g = Cria<TGroupBox>(this, pnObervacao, box);
        g->SetCaption(caption);
        g->SetAlign(alLeft);
        m = Cria<TDBMemo>(this, g, memo);
        m->SetAlign(alClient);
        m->SetDataField(QString::fromLatin1(coluna));
        return g;
    };
    gbObservacaoPedido = obs("gbObservacaoPedido", "MemoObservacaoPedido", "OBSERVACAO_PEDIDO",
                             QStringLiteral("Observações do Pedido"), MemoObservacaoPedido);
    gbObservacaoExpedicao = obs("gbObservacaoExpedicao", "MemoObservacao", "OBSERVACAO",
                                QStringLiteral("Observações de Expedição"), MemoObservacao);
    gbObservacaoCorpoNota = obs("gbObservacaoCorpoNota", "MemoObservacaoCorpoNota", "OBSERVACAO_CORPO_NOTA",
                                QStringLiteral("Observações do Corpo da Nota"), MemoObservacaoCorpoNota);
    gbObservacaoFaturamento = obs("gbObservacaoFaturamento", "MemoObservacaoNota", "OBSERVACAO_NOTA",
                                  QStringLiteral("Observações Faturamento"), MemoObservacaoNota);

    // --- pages --------------------------------------------------------------------------------
    PageControl1 = Cria<TPageControl>(this, this, "PageControl1");
    PageControl1->SetAlign(alClient);
    // The order of these eight lines fixes the page indexes that MostraPagina receives, from 0 for
    // the products to 7 for the commission. A new page put in the middle would shift the numbers
    // callers use.
    Tab_Produto = Aba(this, PageControl1, "Tab_Produto", QStringLiteral("&Produtos"));
    TabSheet1 = Aba(this, PageControl1, "TabSheet1", QStringLiteral("&Descontos"));
    Tab_LocalEntrega = Aba(this, PageControl1, "Tab_LocalEntrega", QStringLiteral("&Entrega"));
    TabFretes = Aba(this, PageControl1, "TabFretes", QStringLiteral("&Fretes"));
    Tab_Exp = Aba(this, PageControl1, "Tab_Exp", QStringLiteral("E&xportação"));
    tabRemessaContaOrdem = Aba(this, PageControl1, "tabRemessaContaOrdem", QStringLiteral("Remessa por Conta e Ordem"));
    tabDistribuicaoRede = Aba(this, PageControl1, "tabDistribuicaoRede", QStringLiteral("Distribuição Rede"));
    tabComissao = Aba(this, PageControl1, "tabComissao", QStringLiteral("Comissão"));

    // Items: the buttons on top, the forecast-mix box on the right, the re-invoicing box below.
    TPanel *botoesItens = Cria<TPanel>(this, Tab_Produto, "pnlBotoesItens");
    botoesItens->SetBevelOuter(bvNone);
    botoesItens->SetAlign(alTop);
    botoesItens->SetHeight(28);
    B_Adiciona = Botao(this, botoesItens, "B_Adiciona", QStringLiteral("&Adicionar"), 2, 2, 24, 22);
    B_Altera = Botao(this, botoesItens, "B_Altera", QStringLiteral("Al&terar"), 80, 2, 24, 22);
    B_Exclui = Botao(this, botoesItens, "B_Exclui", QStringLiteral("E&xcluir"), 158, 2, 24, 22);
    btnListaCortesProdutos = Botao(this, botoesItens, "btnListaCortesProdutos", QStringLiteral("Lista de Cortes"), 236, 2, 24, 22);
    btnCortarProdutoPedido = Botao(this, botoesItens, "btnCortarProdutoPedido", QStringLiteral("Cortar Produto"), 340, 2, 24, 22);
    btnLiberarPrecoVenda = Botao(this, botoesItens, "btnLiberarPrecoVenda", QStringLiteral("Liberar Preço"), 444, 2, 24, 22);
    btnCalcular = Botao(this, botoesItens, "btnCalcular", QStringLiteral("Calcular"), 548, 2, 24, 22);
    // The width is set again here because the longer captions do not fit the 24 passed to Botao.
    // With 76 wide buttons starting at 2, 80 and 158, a gap of 2 remains between them.
    for (const auto &[b, dica] : {std::pair{B_Adiciona, "Inclui Itens Pedido"}, std::pair{B_Altera, "Altera Itens Pedido"},
                                  std::pair{B_Exclui, "Exclui Itens Pedido"}}) {
        b->SetWidth(76);
        b->SetHint(QString::fromUtf8(dica));
        b->SetShowHint(true);
    }
    for (TSpeedButton *b : {btnListaCortesProdutos, btnCortarProdutoPedido, btnLiberarPrecoVenda, btnCalcular})
        b->SetWidth(102);
    // Starts hidden because it covers 548 to 650, the same stretch in which the distribution
    // checkbox begins at 556.
    btnCalcular->Hide();
    ckbDistribuicaoRede = Cria<TCheckBox>(this, botoesItens, "ckbDistribuicaoRede");
    ckbDistribuicaoRede->SetCaption(QStringLiteral("Distribuição Rede"));
    ckbDistribuicaoRede->SetBounds(556, 4, 140, 20);
    ckbDistribuicaoRede->SetEnabled(false);
    gbQtdeNegociadaMixProduto = Cria<TGroupBox>(this, Tab_Produto, "gbQtdeNegociadaMixProduto");
    gbQtdeNegociadaMixProduto->SetCaption(QStringLiteral("Quantidade Prevista"));
    gbQtdeNegociadaMixProduto->SetAlign(alRight);
    gbQtdeNegociadaMixProduto->SetWidth(130);
    edtQuantidadePrevista = CampoDb(this, gbQtdeNegociadaMixProduto, "edtQuantidadePrevista", DS_MainTable,
                                    "QUANTIDADE_PREVISTA", 8, 22, 110);
    gbQtdeNegociadaMixProduto->Hide();
    gbAdicionaItensBO = Cria<TGroupBox>(this, Tab_Produto, "gbAdicionaItensBO");
    gbAdicionaItensBO->SetCaption(QStringLiteral("Adicionar Itens do Boletim de Ocorrência"));
    gbAdicionaItensBO->SetAlign(alBottom);
    gbAdicionaItensBO->SetHeight(44);
    // This box and the two bulletin entries of the popup menu start hidden together. Whatever
    // shows one should show the others too, as the entries press the button inside this box.
    gbAdicionaItensBO->Hide();
    B_AdicionaItens = Cria<TSpeedButton>(this, gbAdicionaItensBO, "B_AdicionaItens");
    B_AdicionaItens->SetCaption(QStringLiteral("Incluir Produto do Boletim"));
    B_AdicionaItens->SetHint(QStringLiteral("Inclui Produto do Boletim de Ocorrência"));
    B_AdicionaItens->SetShowHint(true);
    B_AdicionaItens->SetBounds(8, 16, 200, 24);
    cxGridItens = Cria<TcxGrid>(this, Tab_Produto, "cxGridItens");
    cxGridItens->SetAlign(alClient);
    cxGridItensDBTableView1 = new TcxGridDBTableView(this, cxGridItens);
    cxGridItensDBTableView1->SetName(QStringLiteral("cxGridItensDBTableView1"));
    cxGridItensDBTableView1->SetDataSource(DS_Item_Pedido);
    // The grid is for display; rows are changed through the buttons above, whose actions run in
    // the parts.
    cxGridItensDBTableView1->SetEditing(false);
    cxGridItensDBTableView1->SetFooter(true);
    // Looks at the registered part types, not at parts already created, since Partes is still
    // empty at this point. If any type brings its own MontaGradeItens, the standard columns and
    // footers are left out, so the two sets never mix. With no types registered none_of is true
    // and the standard grid is built.
    const auto &tipos = PartesEditorPedido();
    if (std::none_of(tipos.begin(), tipos.end(), [](const TTipoParteEditorPedido &t) { return t.MontaGradeItens; })) {
        CriaColunas(cxGridItensDBTableView1, {
            {"cxGridItensSEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO", "Produto", 60},
            {"cxGridItensDESCRICAO_PRODUTO", "DESCRICAO_PRODUTO", "Descrição", 220},
            {"cxGridItensQUANTIDADE", "QUANTIDADE", "Quantidade", 90, "###,###,##0.000"},
            {"cxGridItensUNIDADES_VENDIDAS", "UNIDADES_VENDIDAS", "Unidades", 70},
            {"cxGridItensVALOR_UNITARIO", "VALOR_UNITARIO", "Valor Unitário", 100, "###,##0.0000"},
            {"cxGridItensPRECO_MINIMO", "PRECO_MINIMO", "Preço Mínimo", 90, "###,##0.0000"},
            {"cxGridItensVALOR_TOTAL_ITEM", "VALOR_TOTAL_ITEM", "Valor Total", 100, "###,###,##0.00"},
            {"cxGridItensQUANTIDADE_EXPEDIDO", "QUANTIDADE_EXPEDIDO", "Qtde. Expedida", 90, "###,###,##0.000"},
            {"cxGridItensNUMERO_TABELA", "NUMERO_TABELA", "Tabela", 50},
            {"cxGridItensDESCRICAO_TABELA", "DESCRICAO_TABELA", "Descrição Tabela", 140},
        });
        // The footer hangs on a column object found by field name, so it has to come after
        // CriaColunas and needs QUANTIDADE and VALOR_TOTAL_ITEM to stay in the list above.
        cxGridItensDBTableView1->AddFooterSummary(cxGridItensDBTableView1->ColumnByFieldName(QStringLiteral("QUANTIDADE")),
                                                  skSum, QStringLiteral("###,###,##0.000"));
        cxGridItensDBTableView1->AddFooterSummary(
            cxGridItensDBTableView1->ColumnByFieldName(QStringLiteral("VALOR_TOTAL_ITEM")), skSum,
            QStringLiteral("###,###,##0.00"));
    }
    // The editor opens wide enough for the items' quantities, prices and totals.
    TamanhoPeloConteudo(cxGridItens, {"QUANTIDADE", "UNIDADES_VENDIDAS", "VALOR_UNITARIO", "PRECO_MINIMO",
                                      "VALOR_TOTAL_ITEM", "QUANTIDADE_EXPEDIDO", "QUANTIDADE_ITEM_FATOR",
                                      "QUANTIDADE_ITEM", "PESO_ITEM", "VALOR_TOTAL", "QUANTIDADE_ORIGINAL"});
    PopupItens = new TPopupMenu(this);
    PopupItens->SetName(QStringLiteral("PopupItens"));
    cxGridItens->SetPopupMenu(PopupItens);
    // The entries run the buttons' handlers, which look at the buttons' state themselves (a
    // running add or delete has detached its handler).
    for (const auto &[item, nome, caption, atalho, botao] :
         {std::tuple{&Adiciona2, "Adiciona2", "&Adiciona", "Ins", B_Adiciona},
          std::tuple{&Modifica2, "Modifica2", "&Modifica", "Ctrl+Enter", static_cast<TSpeedButton *>(nullptr)},
          std::tuple{&Exclui2, "Exclui2", "Exclui", "Ctrl+Del", B_Exclui}}) {
        *item = PopupItens->AddItem(QString::fromLatin1(nome), QString::fromLatin1(caption), QString::fromLatin1(atalho));
        // The plain pointer is needed because a C++17 lambda cannot capture a structured binding.
        // It is captured by value, so each entry keeps its own button after the loop. Modifica2
        // carries a null button and gets no handler from this loop.
        if (TSpeedButton *b = botao)
            (*item)->OnClick = [b](TObject *) {
                // Tested when the entry is chosen rather than now: the buttons receive their
                // handlers further down in this constructor. If the handler is detached at that
                // moment, the entry does nothing instead of calling an empty function.
                if (b->OnClick)
                    b->OnClick(b);
            };
    }
    for (const auto &[nome, caption, botao] :
         {std::tuple{"mnuListaCortes", "Lista de Cortes de Produtos", btnListaCortesProdutos},
          std::tuple{"mnuCortarProduto", "Cortar Produto", btnCortarProdutoPedido},
          std::tuple{"mnuIncluirProdutoBoletim", "Incluir Produto do Boletim Ocorrência", B_AdicionaItens}}) {
        TMenuItem *item = PopupItens->AddItem(QString::fromLatin1(nome), QString::fromUtf8(caption));
        TSpeedButton *b = botao;
        item->OnClick = [b](TObject *) { b->Click(); };
    }
    // Finds the bulletin entry by position, so it depends on that entry being the last one in the
    // loop above. Another entry added after it there would be the one hidden here.
    mnuIncluirProdutoBoletim = PopupItens->Items()->Items(PopupItens->Items()->Count() - 1);
    mnuIncluirProdutoBoletim->SetVisible(false);
    // The bulletin's composed products come in through the same screen as its products.
    mnuIncluirProdutoComposicao =
        PopupItens->AddItem(QStringLiteral("mnuIncluirProdutoComposicao"), QStringLiteral("Incluir Produto Composição"));
    mnuIncluirProdutoComposicao->OnClick = [this](TObject *) { B_AdicionaItens->Click(); };
    mnuIncluirProdutoComposicao->SetVisible(false);

    // Delivery: the place and the customer's purchase order; the redelivery history.
    TPageControl *entrega = Cria<TPageControl>(this, Tab_LocalEntrega, "PageControl2");
    entrega->SetAlign(alClient);
    TTabSheet *local = TbS_Local = Aba(this, entrega, "TbS_Local", QStringLiteral("Local"));
    TbS_HistoricoReentrega = Aba(this, entrega, "TbS_HistoricoReentrega", QStringLiteral("Histórico Reentrega"));
    // Each grid gets a data source of its own, owned by the form. The view is handed back through
    // the reference parameter, because columns and footers are added to the view, while the grid
    // is the return value. The view is named after the grid plus "DBTableView1".
    auto grade = [this](TWinControl *pai, const char *nome, TQuery *q, TcxGridDBTableView *&view) {
        auto *ds = new TDataSource(this);
        ds->SetDataSet(q);
        TcxGrid *g = Cria<TcxGrid>(this, pai, nome);
        g->SetAlign(alClient);
        view = new TcxGridDBTableView(this, g);
        view->SetName(QString::fromLatin1(nome) + QStringLiteral("DBTableView1"));
        view->SetDataSource(ds);
        view->SetEditing(false);
        return g;
    };
    cxGridHistoricoReentrega = grade(TbS_HistoricoReentrega, "cxGridHistoricoReentrega", Q_HistoricoReentrega,
                                     cxGridHistoricoReentregaDBTableView1);
    for (const auto &[campo, caption, largura] :
         {std::tuple{"SEQUENCIAL_ROMANEIO", "Romaneio", 80}, std::tuple{"ID_BOLETIM_OCORRENCIA_DEV", "Boletim Ocorrência", 110},
          std::tuple{"MOTIVO", "Motivo", 200}, std::tuple{"OBSERVACAO", "Observação", 220},
          std::tuple{"USUARIO", "Usuário", 90}, std::tuple{"DATA", "Data", 120}})
        cxGridHistoricoReentregaDBTableView1->CreateColumn(QStringLiteral("colReentrega") + QString::fromLatin1(campo),
                                                           QString::fromLatin1(campo), QString::fromUtf8(caption), largura);
    // In this format style mm is the month and nn the minutes; writing hh:mm would risk showing
    // the month after the hour. The column must already exist, so this follows the loop that
    // creates it.
    cxGridHistoricoReentregaDBTableView1->ColumnByFieldName(QStringLiteral("DATA"))->Column()->SetDisplayFormat(
        QStringLiteral("dd/mm/yyyy hh:nn"));
    // Only the tab is hidden; the page and its grid stay built, so showing it later needs nothing
    // more than SetTabVisible(true).
    TbS_HistoricoReentrega->SetTabVisible(false);
    rotulo(local, "lblPedidoCliente", QStringLiteral("Pedido Cliente"), 6, 9);
    DBEdit12 = CampoDb(this, local, "DBEdit12", DS_MainTable, "PEDIDO_CLIENTE", 110, 6, 130);
    DBEdit12->SetMaxLength(15);
    rotulo(local, "lblFilialCliente", QStringLiteral("Filial Cliente"), 344, 9);
    DBEditFilialCliente = CampoDb(this, local, "DBEditFilialCliente", DS_MainTable, "OBS_CONT", 430, 6, 270);
    TGroupBox *enderecoCliente = Cria<TGroupBox>(this, local, "gbEnderecoCliente");
    enderecoCliente->SetCaption(QStringLiteral("Endereço do Cliente"));
    enderecoCliente->SetBounds(6, 34, 330, 110);
    int yEndereco = 18;
    for (const char *c : {"ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "CIDADE_CLIENTE", "CEP_CLIENTE", "UF_CLIENTE"}) {
        texto(enderecoCliente, c, DS_LocalEntrega, c, 8, yEndereco, 316);
        yEndereco += 17;
    }
    TGroupBox *outroLocal = Cria<TGroupBox>(this, local, "gbLocalEntrega");
    outroLocal->SetCaption(QStringLiteral("Local de Entrega"));
    outroLocal->SetBounds(344, 34, 356, 150);
    check_enderecoprincipal = Cria<TCheckBox>(this, outroLocal, "check_enderecoprincipal");
    check_enderecoprincipal->SetCaption(QStringLiteral("Endereço Principal"));
    check_enderecoprincipal->SetBounds(8, 18, 150, 20);
    // Set before the click handler is attached near the end of the constructor, so
    // check_enderecoprincipalClick does not run while the form is half built. It matches the start
    // state of the other choice, whose combo box and button are disabled below.
    check_enderecoprincipal->SetChecked(true);
    check_outro = Cria<TCheckBox>(this, outroLocal, "check_outro");
    check_outro->SetCaption(QStringLiteral("Outro"));
    check_outro->SetBounds(170, 18, 80, 20);
    check_outro->SetEnabled(false);
    DBLookupComboBox2 = Cria<TDBLookupComboBox>(this, outroLocal, "DBLookupComboBox2");
    // DataSource and DataField say where the choice is stored, in the order; ListSource, KeyField
    // and ListField say where the choices come from. The same key column name appears on both
    // sides but belongs to two different datasets.
    DBLookupComboBox2->SetDataSource(DS_MainTable);
    DBLookupComboBox2->SetDataField(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
    DBLookupComboBox2->SetListSource(DS_LocalEntrega);
    DBLookupComboBox2->SetKeyField(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
    DBLookupComboBox2->SetListField(QStringLiteral("DESCRICAO_LOCAL_ENTREGA"));
    DBLookupComboBox2->SetBounds(8, 42, 320, 22);
    DBLookupComboBox2->SetEnabled(false);
    B_Local_Entrega = Botao(this, outroLocal, "B_Local_Entrega", QStringLiteral("..."), 332, 42, 24, 22);
    B_Local_Entrega->SetEnabled(false);
    lb_bairro_local_entrega = rotulo(outroLocal, "lb_bairro_local_entrega", QString(), 8, 70, 340);
    lb_cidade_local_entrega = rotulo(outroLocal, "lb_cidade_local_entrega", QString(), 8, 87, 340);
    lb_cep_local_entrega = rotulo(outroLocal, "lb_cep_local_entrega", QString(), 8, 104, 340);
    lb_uf_local_entrega = rotulo(outroLocal, "lb_uf_local_entrega", QString(), 8, 121, 340);

    // Freight.
    rotulo(TabFretes, "lblModalidadeFrete", QStringLiteral("Modalidade Frete"), 6, 11);
    DS_ModalidadePadrao = new TDataSource(this);
    DS_ModalidadePadrao->setObjectName(QStringLiteral("DS_ModalidadePadrao"));
    DS_ModalidadePadrao->SetDataSet(Q_ModalidadePadrao);
    dblkModalidadeFrete = Cria<TDBLookupComboBox>(this, TabFretes, "dblkModalidadeFrete");
    dblkModalidadeFrete->SetDataSource(DS_MainTable);
    dblkModalidadeFrete->SetDataField(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    dblkModalidadeFrete->SetListSource(DS_ModalidadePadrao);
    dblkModalidadeFrete->SetKeyField(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    dblkModalidadeFrete->SetListField(QStringLiteral("DESCRICAO"));
    dblkModalidadeFrete->SetBounds(124, 8, 360, 22);
    dblkModalidadeFrete->OnCloseUp = [this](TObject *s) { dblkModalidadeFreteCloseUp(s); };
    chkCobrarFrete = Cria<TCheckBox>(this, TabFretes, "chkCobrarFrete");
    chkCobrarFrete->SetCaption(QStringLiteral("Cobrar Frete do Cliente"));
    chkCobrarFrete->SetBounds(6, 36, 200, 20);
    lblValorFrete = rotulo(TabFretes, "lblValorFrete", QStringLiteral("Valor Frete"), 6, 64);
    edtValorFrete = CampoDb(this, TabFretes, "edtValorFrete", DS_MainTable, "VALOR_FRETE", 124, 60, 90);
    // The checkbox is not bound to the data, so its state is copied to the field by hand, as 1 or
    // 0. Outside insert or edit nothing is written, because a dataset that is merely browsing does
    // not accept field changes. The field is set before cxDBCheckBox1PropertiesChange is called,
    // so that method already finds the new value in the record.
    chkCobrarFrete->OnClick = [this](TObject *) {
        if (MainTable && EmEdicao()) {
            Campo(QStringLiteral("COBRAR_FRETE_VENDA"))->SetValue(chkCobrarFrete->Checked() ? 1 : 0);
            cxDBCheckBox1PropertiesChange(chkCobrarFrete);
        }
    };

    // Export.
    rotulo(Tab_Exp, "lblPorto", QStringLiteral("Porto Origem"), 6, 11);
    DBEdit14 = CampoDb(this, Tab_Exp, "DBEdit14", DS_MainTable, "SEQUENCIAL_PORTO", 110, 8, 70);
    b_porto = Botao(this, Tab_Exp, "b_porto", QStringLiteral("..."), 182, 8, 24, 22);
    texto(Tab_Exp, "DESCRICAO_PORTO", DS_MainTable, "DESCRICAO_PORTO", 210, 11, 300);

    // Discounts.
    auto linhaDesconto = [&](const char *painel, const char *rot, const QString &caption, const char *edit,
                             const char *coluna, int y, TPanel *&p, TDBEdit *&e) {
        p = Cria<TPanel>(this, TabSheet1, painel);
        p->SetBevelOuter(bvNone);
        p->SetBounds(4, y, 440, 28);
        rotulo(p, rot, caption, 4, 6);
        e = CampoDb(this, p, edit, DS_MainTable, coluna, 150, 3, 70);
    };
    linhaDesconto("pnlDescontoPromocional", "lblDescontoPromocional", QStringLiteral("Desconto Promocional"),
                  "DBEditDescontoPromocional", "DESCONTO_PROMOCIONAL", 4, pnlDescontoPromocional,
                  DBEditDescontoPromocional);
    lblDescontoSuframa = rotulo(pnlDescontoPromocional, "lblDescontoSuframa",
                                QStringLiteral("* Desconto referênte ao Suframa"), 230, 6);
    linhaDesconto("pnlDescontoFinanceiro", "lblDescontoFinanceiro", QStringLiteral("Desconto Financeiro"),
                  "DBEditDescontoFinanceiro", "DESCONTO_DUPLICATA", 34, pnlDescontoFinanceiro, DBEditDescontoFinanceiro);
    linhaDesconto("pnlDescontoEspecial", "lblDescontoEspecial", QStringLiteral("Desconto Especial"),
                  "DBEditDescontoEspecial", "DESCONTO_ESPECIAL", 64, pnlDescontoEspecial, DBEditDescontoEspecial);

    // Remittance on behalf of a third party.
    rotulo(tabRemessaContaOrdem, "lblClienteRemessa", QStringLiteral("Cliente"), 6, 11);
    DBEdit15 = CampoDb(this, tabRemessaContaOrdem, "DBEdit15", DS_MainTable, "CODIGO_CLIENTE_REMESSA", 110, 8, 70);
    SpeedButton4 = Botao(this, tabRemessaContaOrdem, "SpeedButton4", QStringLiteral("..."), 182, 8, 24, 22);
    SpeedButton4->SetHint(QStringLiteral("Cliente Nota Remessa"));
    texto(tabRemessaContaOrdem, "RAZAO_CLIENTE_REMESSA", DS_MainTable, "RAZAO_CLIENTE_REMESSA", 210, 11, 300);
    rotulo(tabRemessaContaOrdem, "lblObservacaoRemessa", QStringLiteral("Observação Nota Remessa"), 6, 76);
    TDBMemo *obsRemessa = MemoObservacaoNotaRemessa = Cria<TDBMemo>(this, tabRemessaContaOrdem, "MemoObservacaoNotaRemessa");
    obsRemessa->SetDataField(QStringLiteral("OBSERVACAO_NOTA_REMESSA"));
    obsRemessa->SetBounds(6, 94, 500, 60);
    // Built with its fixed red text and kept hidden; MostraPainelSefazRemessa only switches it on
    // or off and never changes the wording.
    tabRemessaContaOrdemPanelSituacaoSEFAZ = Cria<TPanel>(this, tabRemessaContaOrdem, "tabRemessaContaOrdemPanelSituacaoSEFAZ");
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetBevelOuter(bvNone);
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetBounds(6, 40, 420, 28);
    rotulo(tabRemessaContaOrdemPanelSituacaoSEFAZ, "lblSituacaoSefazRemessa", QStringLiteral("Situação SEFAZ"), 0, 6);
    rotulo(tabRemessaContaOrdemPanelSituacaoSEFAZ, "txtSituacaoSefazRemessa",
           QStringLiteral("NEGATIVADO - INATIVO NA SEFAZ"), 104, 6)
        ->Font()->SetColor(clRed);
    tabRemessaContaOrdemPanelSituacaoSEFAZ->Hide();

    // Commission postings of the order, with the signed total in the footer.
    cxGridComissao = grade(tabComissao, "cxGridComissao", Q_ItemComissao, cxGridComissaoDBTableView1);
    for (const auto &[campo, caption, largura] :
         {std::tuple{"DATA_CRIACAO", "Data Criação", 90}, std::tuple{"DATA_LIBERACAO", "Data Liberação", 100},
          std::tuple{"NOME", "Espécie", 150}, std::tuple{"OPERACAO", "Operação", 65},
          std::tuple{"DOCUMENTO", "Documento", 90}, std::tuple{"TITULO_LIBERACAO", "Título Liberação", 100},
          std::tuple{"VALOR_BASE", "Valor Base", 95}, std::tuple{"ALIQUOTA", "Aliquota (%)", 80},
          std::tuple{"VALOR_COMISSAO", "Valor Comissão", 100}})
        cxGridComissaoDBTableView1->CreateColumn(QStringLiteral("colComissao") + QString::fromLatin1(campo),
                                                 QString::fromLatin1(campo), QString::fromUtf8(caption), largura);
    for (const char *c : {"DATA_CRIACAO", "DATA_LIBERACAO"})
        cxGridComissaoDBTableView1->ColumnByFieldName(QString::fromLatin1(c))->Column()->SetDisplayFormat(
            QStringLiteral("dd/mm/yyyy"));
    cxGridComissaoDBTableView1->SetFooter(true);
    // skNone keeps the grid from adding up anything itself; the text comes from the handler below.
    // A plain skSum over VALOR_COMISSAO would be a different figure wherever postings carry
    // different signs.
    TFooterItem *totalComissao = cxGridComissaoDBTableView1->AddFooterSummary(
        cxGridComissaoDBTableView1->ColumnByFieldName(QStringLiteral("VALOR_COMISSAO")), skNone);
    // Reads the total from the query's current row, so VALOR_COMISSAO_TOTAL has to hold the same
    // value on every row. Active() is tested first so that a closed query is not asked for rows or
    // fields, and a closed or empty query gives a blank footer.
    totalComissao->OnGetText = [this](TFooterItem *, const QVariant &, QString &textoTotal) {
        textoTotal = Q_ItemComissao->Active() && !Q_ItemComissao->IsEmpty()
                    ? Q_ItemComissao->FieldByName(QStringLiteral("VALOR_COMISSAO_TOTAL"))->DisplayText()
                    : QString();
    };

    // Store distribution.
    cxGridDistribuicaoRede = Cria<TcxGrid>(this, tabDistribuicaoRede, "cxGridDistribuicaoRede");
    cxGridDistribuicaoRede->SetAlign(alClient);
    cxGridDistribuicaoRedeDBTableView1 = new TcxGridDBTableView(this, cxGridDistribuicaoRede);
    cxGridDistribuicaoRedeDBTableView1->SetName(QStringLiteral("cxGridDistribuicaoRedeDBTableView1"));
    cxGridDistribuicaoRedeDBTableView1->SetDataSource(DS_ItemDistribuicaoRede);

    // --- handlers -----------------------------------------------------------------------------
    OnCloseQuery = Handler(&TF_DigitacaoPedidoDetalhe::FormCloseQuery);
    OnDestroy = Handler(&TF_DigitacaoPedidoDetalhe::FormDestroy);
    PageControl1->OnChange = Handler(&TF_DigitacaoPedidoDetalhe::PageControl1Change);
    CheckBox1->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::CheckBox1Click);
    DBEdit4->OnEnter = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit4Enter);
    DBEdit4->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit4Exit);
    DBEdit4->OnKeyDown = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown);
    B_Cliente->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_ClienteClick);
    DBEdit1->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit1Exit);
    DBEdit1->OnKeyDown = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown);
    b_representante->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::b_representanteClick);
    dbEquipeVenda->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit);
    dbEquipeVenda->OnKeyDown = Handler(&TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown);
    b_EquipeVenda->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick);
    AdrockDBDateTimeEdit1->OnEnter = Handler(&TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Enter);
    AdrockDBDateTimeEdit1->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::AdrockDBDateTimeEdit1Exit);
    DBEdit3->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit3Exit);
    DBEdit5->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit5Exit);
    DBEdit6->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit6Exit);
    DBEdit11->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit11Exit);
    for (TDBEdit *e : {DBEdit3, DBEdit5, DBEdit6, DBEdit11})
        e->OnKeyDown = Handler(&TF_DigitacaoPedidoDetalhe::CampoComercialKeyDown);
    B_CondicaoPagamento->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick);
    B_Categoria->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_CategoriaClick);
    B_TabelaPreco->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick);
    B_EspeciePagamento->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick);
    B_FecharPedido->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick);
    DBEdit12->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit12Exit);
    DBEdit14->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit14Exit);
    DBEdit15->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit15Exit);
    for (TDBEdit *e : {DBEdit14, DBEdit15, DBNotaDevolucao, DBEdit9})
        e->OnKeyDown = Handler(&TF_DigitacaoPedidoDetalhe::AbaKeyDown);
    DBNotaDevolucao->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit);
    DBEdit9->OnExit = Handler(&TF_DigitacaoPedidoDetalhe::DBEdit9Exit);
    b_nota_dev->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::b_nota_devClick);
    b_secao->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::b_secaoClick);
    check_enderecoprincipal->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick);
    check_outro->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::check_outroClick);
    B_Local_Entrega->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick);
    // Two events lead to the same refresh: closing the list covers a choice made in it, and
    // leaving the control covers a value changed without opening it. Running it twice for one
    // choice only writes the same labels again.
    DBLookupComboBox2->OnExit = [this](TObject *) { MostraLocalEntrega(); };
    DBLookupComboBox2->OnCloseUp = [this](TObject *) { MostraLocalEntrega(); };
    Q_Cliente->AfterOpen = [this](TDataSet *ds) { Q_ClienteAfterOpen(ds); };
    b_porto->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::b_portoClick);
    SpeedButton4->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::SpeedButton4Click);
    btnHabilitaPedido->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick);
    btnSituacaoPagamento->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick);
    B_SolicitaCredito->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick);
    btnAtualizaLimiteCredito->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick);
    // Buttons of the order lines: their screens are the editor's parts.
    using Acao = TParteEditorPedido::Acao;
    // The captures are by value because the click comes long after this lambda and its arguments
    // are gone. The part is looked up at each click, not here, since Partes is filled only at the
    // end of the constructor. If no part accepts the action, the user gets a message made from
    // tela, for example "A lista de cortes de produtos ainda não está disponível.", so tela has to
    // read as the start of that sentence.
    auto ligaLinhas = [this](TSpeedButton *botao, Acao acao, const QString &tela) {
        botao->OnClick = [this, acao, tela](TObject *) {
            TParteEditorPedido *parte = ParteDaAcao(acao);
            if (!parte) {
                MessageDlg(tela + QStringLiteral(" ainda não está disponível."), mtInformation, mbOK);
                return;
            }
            parte->Executa(acao);
        };
    };
    ligaLinhas(B_Adiciona, Acao::AdicionaItem, QStringLiteral("A inclusão de itens"));
    ligaLinhas(B_AdicionaItens, Acao::AdicionaItensBoletim, QStringLiteral("A inclusão de produtos do boletim"));
    ligaLinhas(B_Altera, Acao::AlteraItem, QStringLiteral("A alteração de itens"));
    ligaLinhas(B_Exclui, Acao::ExcluiItem, QStringLiteral("A exclusão de itens"));
    ligaLinhas(btnListaCortesProdutos, Acao::ListaCortesProdutos, QStringLiteral("A lista de cortes de produtos"));
    ligaLinhas(btnCortarProdutoPedido, Acao::CortarProdutoPedido, QStringLiteral("O corte de produtos"));
    ligaLinhas(btnLiberarPrecoVenda, Acao::LiberarPrecoVenda, QStringLiteral("A liberação de preço"));
    ligaLinhas(btnCalcular, Acao::Calcular, QStringLiteral("O cálculo do pedido"));
    edtQuantidadePrevista->OnExit = [this](TObject *) { AvisaPartes(&TParteEditorPedido::QuantidadePrevistaExit); };
    // Fires on each move of the item cursor. The result of ItemAtualMudou() is of no use here and
    // is dropped; other callers may want it.
    Q_Item_Pedido->AfterScroll = [this](TDataSet *) { ItemAtualMudou(); };

    // These receive the form itself, so they come after the widgets and queries. Credito must
    // exist before the next step, which takes its dataset for the credit figures; the controls
    // were bound to DS_Credito_Cliente earlier and start to have data behind them here.
    Fechamento = std::make_unique<TFechamentoPedido>(*this);
    Credito = std::make_unique<TCreditoCliente>(*this);
    DS_Credito_Cliente->SetDataSet(Credito->Q_Credito_Cliente);
    // MainTable is passed as a function instead of a pointer, so the object sees the table the
    // form holds at the moment of each call, including one assigned after this constructor.
    dados_ = std::make_unique<TDadosPedido>([this] { return MainTable; }, Q_Item_Pedido, Q_ItemDistribuicaoRede);
    // The parts last: they take over the item statement, its events and the grids built above.
    for (const TTipoParteEditorPedido &tipo : PartesEditorPedido())
        Partes.push_back(tipo.Cria(*this));
}

// Gives null when the owner is anything other than the order list, so callers have to test the
// result before using it.
TF_DigitacaoPedido *TF_DigitacaoPedidoDetalhe::Lista() const { return dynamic_cast<TF_DigitacaoPedido *>(Owner()); }

// Takes a pointer to a member function so that one loop serves all events without arguments or
// result. Parts are called in the order they were created, and with no parts nothing happens.
void TF_DigitacaoPedidoDetalhe::AvisaPartes(void (TParteEditorPedido::*evento)())
{
    for (TParteEditorPedido *p : Partes)
        (p->*evento)();
}

// The first part that accepts the action wins, so the order of the registered types acts as
// priority when two of them serve the same action. Null means that no part handles it, which the
// buttons turn into a message.
TParteEditorPedido *TF_DigitacaoPedidoDetalhe::ParteDaAcao(TParteEditorPedido::Acao acao) const
{
    for (TParteEditorPedido *p : Partes)
        if (p->Atende(acao))
            return p;
    return nullptr;
}

// Stops at the first part that takes the request, so that it is not made twice. False tells the
// caller that nobody handled it.
bool TF_DigitacaoPedidoDetalhe::SolicitaAlteracaoLimiteCredito(const QString &origem, const QVariant &cliente)
{
    for (TParteEditorPedido *p : Partes)
        if (p->SolicitaAlteracaoLimiteCredito(origem, cliente))
            return true;
    return false;
}

bool TF_DigitacaoPedidoDetalhe::ItemAtualMudou()
{
    bool feito = false;
    // The call stands to the left of || on purpose: written as feito || p->ItemAtualMudou(), the
    // loop would stop telling the remaining parts once one had returned true. With results true,
    // false, false all three are called and the answer is still true.
    for (TParteEditorPedido *p : Partes)
        feito = p->ItemAtualMudou() || feito;
    return feito;
}

// The detaching has to happen in this body. Members such as Credito are destroyed right after it,
// before the base class part of the form, so bound controls could otherwise still look at a
// dataset that is already gone.
TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe()
{
    // The controls bound to the credit dataset go with the form; the dataset goes first.
    DS_Credito_Cliente->SetDataSet(nullptr);
}

// ---- helpers -------------------------------------------------------------------------------------

TField *TF_DigitacaoPedidoDetalhe::Campo(const QString &nome) const { return MainTable->FieldByName(nome); }
// These three state tests accept a null MainTable and answer false. Campo() does not: it goes
// straight to the table, so it may be called only once one of these, or an explicit null test, has
// passed.
bool TF_DigitacaoPedidoDetalhe::Inserindo() const { return MainTable && MainTable->State() == dsInsert; }
bool TF_DigitacaoPedidoDetalhe::Editando() const { return MainTable && MainTable->State() == dsEdit; }
bool TF_DigitacaoPedidoDetalhe::EmEdicao() const { return Inserindo() || Editando(); }

// Enabled state and colour are set together so that a locked field also looks locked. botao may be
// null for a field without a lookup button; campo may not.
void TF_DigitacaoPedidoDetalhe::EstadoCampo(TDBEdit *campo, TSpeedButton *botao, bool habilitado)
{
    campo->SetEnabled(habilitado);
    campo->SetColor(habilitado ? clWindow : clMenu);
    if (botao)
        botao->SetEnabled(habilitado);
}

// Moving the focus is a convenience, so an Exception raised by the attempt is dropped and the
// caller carries on. CanFocus() alone is not relied on, since SetFocus() can still raise. Use Foca
// when the outcome matters.
void TF_DigitacaoPedidoDetalhe::FocaSePuder(TWinControl *controle)
{
    try {
        if (controle->CanFocus())
            controle->SetFocus();
    } catch (const Exception &) {
    }
}

// ---- the list's interface ------------------------------------------------------------------------

namespace {
// Translates the list's enumerators into this form's widgets. There is no default branch, which
// lets compilers warn when an enumerator is added without a case. The null at the end covers
// values without a case.
TControl *ControleDe(TF_DigitacaoPedidoDetalhe &f, TEditorCabecalhoPedido::Controle c)
{
    using C = TEditorCabecalhoPedido::Controle;
    switch (c) {
    case C::DBEdit1: return f.DBEdit1;
    case C::DBEdit3: return f.DBEdit3;
    case C::DBEdit5: return f.DBEdit5;
    case C::DBEdit11: return f.DBEdit11;
    case C::DBEdit14: return f.DBEdit14;
    case C::dbEquipeVenda: return f.dbEquipeVenda;
    case C::DBNotaDevolucao: return f.DBNotaDevolucao;
    case C::AdrockDBDateTimeEdit1: return f.AdrockDBDateTimeEdit1;
    case C::Panel_AgenteCliente: return f.Panel_AgenteCliente;
    case C::PageControl1: return f.PageControl1;
    case C::B_TabelaPreco: return f.B_TabelaPreco;
    case C::btnHabilitaPedido: return f.btnHabilitaPedido;
    }
    return nullptr;
}
}  // namespace

bool TF_DigitacaoPedidoDetalhe::Foca(Controle controle)
{
    // The lookup returns a TControl, but only windowed controls can hold the focus. For one that
    // is not, such as a speed button, the cast gives null and the answer is false.
    auto *w = dynamic_cast<TWinControl *>(ControleDe(*this, controle));
    if (!w)
        return false;
    try {
        if (w->CanFocus())
            w->SetFocus();
        // True means that nothing was raised, not that the focus moved: a control that cannot take
        // it at the moment is left alone and still gives true.
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// Works on any control of the enumeration, so it goes through TControl and does not touch a
// neighbouring lookup button, unlike EstadoCampo. Colour changes in two cases only: DBEdit11 turns
// white when enabled and DBEdit5 grey when disabled. In all other cases the control keeps the
// colour it had.
void TF_DigitacaoPedidoDetalhe::Habilita(Controle controle, bool habilitar)
{
    TControl *c = ControleDe(*this, controle);
    c->SetEnabled(habilitar);
    if (controle == Controle::DBEdit11 && habilitar)
        c->SetColor(clWhite);
    if (controle == Controle::DBEdit5 && !habilitar)
        c->SetColor(clBtnFace);
}

// The index follows the order in which the constructor made the pages, so 0 is the products page
// and 2 the delivery page.
void TF_DigitacaoPedidoDetalhe::MostraPagina(int indice) { PageControl1->SetActivePageIndex(indice); }
bool TF_DigitacaoPedidoDetalhe::NumeroReservadoVisivel() const { return pnlNumeroReservado->Visible(); }
bool TF_DigitacaoPedidoDetalhe::NotaDevolucaoVisivel() const { return pnlNotaDevolucao->Visible(); }
// Asks for the tab, not for Visible(): a page that is merely not the active one still counts as
// available.
bool TF_DigitacaoPedidoDetalhe::ExportacaoVisivel() const { return Tab_Exp->TabVisible(); }
bool TF_DigitacaoPedidoDetalhe::TabelaPrecoHabilitada() const { return B_TabelaPreco->Enabled(); }
bool TF_DigitacaoPedidoDetalhe::DataEntregaMarcada() const { return CheckBox1->Checked(); }
void TF_DigitacaoPedidoDetalhe::MarcaDataEntrega() { CheckBox1->SetChecked(true); }
// Without a table the answer is an invalid QVariant, and with one it is the field's value,
// possibly null. isNull() is true for the invalid one as well, so one test covers both.
QVariant TF_DigitacaoPedidoDetalhe::LocalEntrega() const
{
    return MainTable ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->Value() : QVariant();
}
void TF_DigitacaoPedidoDetalhe::MostraSituacaoSefaz(const QString &texto) { txtSituacaoConsultaSefaz->SetCaption(texto); }
void TF_DigitacaoPedidoDetalhe::MostraPainelSefazRemessa(bool visivel)
{
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(visivel);
}
// The category asks for the taxpayer-registry lookup of the customer: the plain category 0
// always does, a stored one unless it switched the lookup off (a null flag asks); a category that
// does not exist does not.
bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ()
{
    if (!MainTable)
        return false;
    const QVariant categoria = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value();
    if (categoria.isNull())
        return false;
    // Compared as a number, so the test does not depend on the variant's type. Category 0 is
    // settled here without going to the database; a null category was turned away just above,
    // since it would also convert to 0 and be taken for this one.
    if (categoria.toDouble() == 0)
        return true;
    auto q = detalhe_pedido::Consulta(QStringLiteral(
        "SELECT CONSULTA_SIT_CLIENTE_SEFAZ FROM MIRVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"));
    q->ParamByName(QStringLiteral("CATEGORIA"))->SetValue(categoria);
    q->Open();
    if (q->IsEmpty())
        return false;
    // A null flag or 1 gives true; 0 or any other number gives false. The null test has to stay,
    // because a null read as an integer would be taken for 0 and switch the lookup off.
    const TField *flag = q->Fields(0);
    return flag->IsNull() || flag->AsInteger() == 1;
}

// ---- rounding --------------------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::Arredonda(unsigned char tipo, double valor)
{
    // tipo is the number of decimals to keep. With 2 the factor is 100: 0.125 becomes 12.5, which
    // goes to the even 12 and returns 0.12, while 0.375 becomes 37.5, goes to 38 and returns 0.38.
    // Both halves are exact in binary, so they show the tie rule itself.
    const double f = std::pow(10.0, tipo);
    // The product is kept in long double so that, where that type is wider than double, it is not
    // rounded once before llrint rounds it again. It also has to fit 64 bits: with 4 decimals,
    // values up to about 9.2e14 are within range.
    const long double produto = static_cast<long double>(valor) * f;
    // The default rounding mode: to nearest, ties to even.
    const std::int64_t r = std::llrint(produto);
    return double(r) / f;
}

// Cuts instead of rounding, so the result is never pushed up to the next step. With 2 decimals
// 1.239 becomes 123.9, then 123, then 1.23; -1.239 becomes -1.23, because the cut goes towards
// zero and not downwards.
double TF_DigitacaoPedidoDetalhe::TruncaDecimais(unsigned char casas, double valor)
{
    const double f = std::pow(10.0, casas);
    // Unlike Arredonda, the scaling is done in plain double. The value then goes through a 64-bit
    // integer, so the scaled number has to stay below about 9.2e18.
    const double v = valor * f;
    const std::int64_t t = static_cast<std::int64_t>(v);   // towards zero
    // Multiplies by 1/f where Arredonda divides by f. The two forms can differ in the last binary
    // digit, so swapping one for the other may change results that are compared for equality.
    return (1.0 / f) * double(t);
}
