#include "U_DigitacaoPedidoDetalhe.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <cmath>
#include <cstdint>

TF_DigitacaoPedidoDetalhe *F_DigitacaoPedidoDetalhe = nullptr;
TServicosEditorPedido ServicosEditorPedido;

namespace {

template <class T>
T *Cria(TComponent *owner, TWinControl *parent, const char *nome)
{
    T *c = new T(owner, parent);
    c->SetName(QString::fromLatin1(nome));
    return c;
}

TDBEdit *CampoDb(TComponent *owner, TWinControl *parent, const char *nome, TDataSource *ds, const char *coluna,
                 int x, int y, int w)
{
    TDBEdit *e = Cria<TDBEdit>(owner, parent, nome);
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(coluna));
    e->SetBounds(x, y, w, 22);
    return e;
}

TSpeedButton *Botao(TComponent *owner, TWinControl *parent, const char *nome, const QString &caption, int x, int y)
{
    TSpeedButton *b = Cria<TSpeedButton>(owner, parent, nome);
    b->SetCaption(caption);
    b->SetBounds(x, y, 24, 22);
    return b;
}

TTabSheet *Aba(TComponent *owner, TPageControl *pc, const char *nome, const QString &caption)
{
    TTabSheet *t = Cria<TTabSheet>(owner, pc, nome);
    t->SetCaption(caption);
    return t;
}

}  // namespace

void RegistraEditorCabecalhoPedido()
{
    CriaEditorCabecalhoPedido = [](TF_DigitacaoPedido *lista) -> TEditorCabecalhoPedido * {
        return TComponent::Create<TF_DigitacaoPedidoDetalhe>(lista);
    };
}

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(TComponent *AOwner) : TF_DetailGrid5(AOwner)
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalhe"));
    SetCaption(QStringLiteral("Detalhe Pedido"));
    SetBounds(0, 0, 1000, 700);
    F_DigitacaoPedidoDetalhe = this;
    ClearOnDestroy(&F_DigitacaoPedidoDetalhe);

    DS_MainTable = new TDataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));

    auto consulta = [this](const char *nome, const QString &sql) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(nome));
        q->SetDatabaseName(NomeBancoDados);
        q->SetSQLText(sql);
        return q;
    };
    // The item part replaces this statement with its own; the frame only needs the order's rows.
    Q_Item_Pedido = consulta("Q_Item_Pedido", QStringLiteral(
        "/*PRG#270*/ SELECT I.* FROM MIRVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :Sequencial_pedido"
        " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"));
    DS_Item_Pedido = new TDataSource(this);
    DS_Item_Pedido->SetDataSet(Q_Item_Pedido);
    Q_Cliente = consulta("Q_Cliente", QStringLiteral(
        "SELECT E.ID_ENTIDADE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, C.CODIGO_CLIENTE, C.UF,\n"
        "       MIRVO_FIN.PKG_CLIENTE__RETORNA_NOME_CLIENTE(C.CODIGO_CLIENTE, :CODIGO_EMPRESA) NOME,\n"
        "       C.EXIGE_INF_PEDIDO_COMPRA_XML,\n"
        "       (SELECT count(*) FROM MIRVO_VEN.SECAO_COMERCIAL_CLIENTE S\n"
        "         WHERE S.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO,\n"
        "       coalesce(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ\n"
        "  FROM MIRVO_VEN.ENTIDADE E LEFT JOIN MIRVO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
        " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"));
    Q_Entidade = consulta("Q_Entidade", QStringLiteral(
        "SELECT ID_ENTIDADE FROM MIRVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"));
    Q_LocalEntrega = consulta("Q_LocalEntrega", QString());
    Q_ModalidadePadrao = consulta("Q_ModalidadePadrao", QStringLiteral(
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

    // --- order line and header fields ---------------------------------------------------------
    B_FecharPedido = Botao(this, ToolBar1, "B_FecharPedido", QStringLiteral("&Fechar"), 0, 0);
    B_FecharPedido->SetWidth(70);

    TPanel *cabecalho = Cria<TPanel>(this, this, "Panel_Cabecalho");
    cabecalho->SetAlign(alTop);
    cabecalho->SetHeight(150);
    txtSituacaoPedido = Cria<TLabel>(this, cabecalho, "txtSituacaoPedido");
    txtSituacaoPedido->SetBounds(8, 4, 200, 18);

    Panel_EquipeVenda = Cria<TPanel>(this, cabecalho, "Panel_EquipeVenda");
    Panel_EquipeVenda->SetBounds(0, 24, 600, 28);
    dbEquipeVenda = CampoDb(this, Panel_EquipeVenda, "dbEquipeVenda", DS_MainTable, "CODIGO_EQUIPE_VENDA", 110, 3, 80);
    b_EquipeVenda = Botao(this, Panel_EquipeVenda, "b_EquipeVenda", QStringLiteral("..."), 192, 3);
    DESCRICAO_EQUIPE_VENDA = Cria<TDBText>(this, Panel_EquipeVenda, "DESCRICAO_EQUIPE_VENDA");
    DESCRICAO_EQUIPE_VENDA->SetDataSource(DS_MainTable);
    DESCRICAO_EQUIPE_VENDA->SetDataField(QStringLiteral("DESCRICAO_EQUIPE_VENDA"));
    DESCRICAO_EQUIPE_VENDA->SetBounds(220, 6, 300, 18);

    Panel_AgenteCliente = Cria<TPanel>(this, cabecalho, "Panel_AgenteCliente");
    Panel_AgenteCliente->SetBounds(0, 54, 600, 56);
    DBEdit1 = CampoDb(this, Panel_AgenteCliente, "DBEdit1", DS_MainTable, "CODIGO_ENTIDADE_REPRESENTANTE", 110, 3, 80);
    b_representante = Botao(this, Panel_AgenteCliente, "b_representante", QStringLiteral("..."), 192, 3);
    NOME_FANTASIA_REPRESENTANTE = Cria<TDBText>(this, Panel_AgenteCliente, "NOME_FANTASIA_REPRESENTANTE");
    NOME_FANTASIA_REPRESENTANTE->SetDataSource(DS_MainTable);
    NOME_FANTASIA_REPRESENTANTE->SetDataField(QStringLiteral("NOME_FANTASIA_REPRESENTANTE"));
    NOME_FANTASIA_REPRESENTANTE->SetBounds(220, 6, 300, 18);
    DBEdit4 = CampoDb(this, Panel_AgenteCliente, "DBEdit4", DS_MainTable, "CODIGO_ENTIDADE_CLIENTE", 110, 29, 80);
    B_Cliente = Botao(this, Panel_AgenteCliente, "B_Cliente", QStringLiteral("..."), 192, 29);
    NOME_CLIENTE = Cria<TDBText>(this, Panel_AgenteCliente, "NOME_CLIENTE");
    NOME_CLIENTE->SetDataSource(DS_MainTable);
    NOME_CLIENTE->SetDataField(QStringLiteral("NOME_CLIENTE"));
    NOME_CLIENTE->SetBounds(220, 32, 300, 18);

    Panel_Categoria_Tabela_Condi_Esp = Cria<TPanel>(this, cabecalho, "Panel_Categoria_Tabela_Condi_Esp");
    Panel_Categoria_Tabela_Condi_Esp->SetBounds(600, 24, 390, 120);
    DBEdit3 = CampoDb(this, Panel_Categoria_Tabela_Condi_Esp, "DBEdit3", DS_MainTable, "SEQUENCIAL_CATEGORIA_PEDIDO", 90, 3, 60);
    B_Categoria = Botao(this, Panel_Categoria_Tabela_Condi_Esp, "B_Categoria", QStringLiteral("..."), 152, 3);
    DBEdit5 = CampoDb(this, Panel_Categoria_Tabela_Condi_Esp, "DBEdit5", DS_MainTable, "NUMERO_TABELA", 90, 27, 60);
    B_TabelaPreco = Botao(this, Panel_Categoria_Tabela_Condi_Esp, "B_TabelaPreco", QStringLiteral("..."), 152, 27);
    DBEdit6 = CampoDb(this, Panel_Categoria_Tabela_Condi_Esp, "DBEdit6", DS_MainTable, "CODIGO_CONDICAO_PAGAMENTO", 90, 51, 60);
    B_CondicaoPagamento = Botao(this, Panel_Categoria_Tabela_Condi_Esp, "B_CondicaoPagamento", QStringLiteral("..."), 152, 51);
    DBEdit11 = CampoDb(this, Panel_Categoria_Tabela_Condi_Esp, "DBEdit11", DS_MainTable, "ID_ESPECIE_COBRANCA", 90, 75, 60);
    B_EspeciePagamento = Botao(this, Panel_Categoria_Tabela_Condi_Esp, "B_EspeciePagamento", QStringLiteral("..."), 152, 75);
    pnlNotaDevolucao = Cria<TPanel>(this, cabecalho, "pnlNotaDevolucao");
    pnlNotaDevolucao->SetBounds(0, 112, 300, 28);
    DBNotaDevolucao = CampoDb(this, pnlNotaDevolucao, "DBNotaDevolucao", DS_MainTable, "NOTA_DEVOLUCAO", 110, 3, 80);
    CheckBox1 = Cria<TCheckBox>(this, cabecalho, "CheckBox1");
    CheckBox1->SetCaption(QStringLiteral("Data Entrega"));
    CheckBox1->SetBounds(310, 115, 100, 20);
    AdrockDBDateTimeEdit1 = CampoDb(this, cabecalho, "AdrockDBDateTimeEdit1", DS_MainTable, "DATA_ENTREGA", 410, 115, 100);
    Panel_Secao = Cria<TPanel>(this, cabecalho, "Panel_Secao");
    Panel_Secao->SetBounds(520, 112, 80, 28);
    DBEdit9 = CampoDb(this, Panel_Secao, "DBEdit9", DS_MainTable, "ID_SECAO_COMERCIAL", 2, 3, 70);
    pnlNumeroReservado = Cria<TPanel>(this, cabecalho, "pnlNumeroReservado");
    pnlNumeroReservado->SetBounds(220, 4, 150, 18);
    pnlOrdem = Cria<TPanel>(this, cabecalho, "pnlOrdem");
    pnlOrdem->SetBounds(380, 4, 150, 18);

    // --- right-hand boxes ---------------------------------------------------------------------
    TPanel *direita = Cria<TPanel>(this, this, "Panel_Direita");
    direita->SetAlign(alRight);
    direita->SetWidth(220);
    gbSituacaoCliente = Cria<TGroupBox>(this, direita, "gbSituacaoCliente");
    gbSituacaoCliente->SetBounds(2, 2, 216, 200);
    Label20 = Cria<TLabel>(this, gbSituacaoCliente, "Label20");
    Label20->SetBounds(6, 20, 120, 18);
    B_SolicitaCredito = Botao(this, gbSituacaoCliente, "B_SolicitaCredito", QStringLiteral("Crédito"), 6, 170);
    B_SolicitaCredito->SetWidth(80);
    pnlSituacaoPagamento = Cria<TPanel>(this, gbSituacaoCliente, "pnlSituacaoPagamento");
    pnlSituacaoPagamento->SetBounds(6, 120, 200, 40);
    gbConsultaSefaz = Cria<TGroupBox>(this, direita, "gbConsultaSefaz");
    gbConsultaSefaz->SetBounds(2, 210, 216, 80);
    txtSituacaoConsultaSefaz = Cria<TLabel>(this, gbConsultaSefaz, "txtSituacaoConsultaSefaz");
    txtSituacaoConsultaSefaz->SetBounds(6, 20, 200, 18);
    btnHabilitaPedido = Botao(this, gbConsultaSefaz, "btnHabilitaPedido", QStringLiteral("Habilitar"), 6, 46);
    btnHabilitaPedido->SetWidth(80);

    // --- observations -------------------------------------------------------------------------
    pnObervacao = Cria<TPanel>(this, this, "pnObervacao");
    pnObervacao->SetAlign(alBottom);
    pnObervacao->SetHeight(90);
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
                             QStringLiteral("Observação do Pedido"), MemoObservacaoPedido);
    gbObservacaoExpedicao = obs("gbObservacaoExpedicao", "MemoObservacao", "OBSERVACAO",
                                QStringLiteral("Observação da Expedição"), MemoObservacao);
    gbObservacaoCorpoNota = obs("gbObservacaoCorpoNota", "MemoObservacaoCorpoNota", "OBSERVACAO_CORPO_NOTA",
                                QStringLiteral("Observação Corpo da Nota"), MemoObservacaoCorpoNota);
    gbObservacaoFaturamento = obs("gbObservacaoFaturamento", "MemoObservacaoNota", "OBSERVACAO_NOTA",
                                  QStringLiteral("Observação Faturamento"), MemoObservacaoNota);

    // --- pages --------------------------------------------------------------------------------
    PageControl1 = Cria<TPageControl>(this, this, "PageControl1");
    PageControl1->SetAlign(alClient);
    Tab_Produto = Aba(this, PageControl1, "Tab_Produto", QStringLiteral("&Produtos"));
    TabSheet1 = Aba(this, PageControl1, "TabSheet1", QStringLiteral("&Descontos"));
    Tab_LocalEntrega = Aba(this, PageControl1, "Tab_LocalEntrega", QStringLiteral("&Local Entrega"));
    TabFretes = Aba(this, PageControl1, "TabFretes", QStringLiteral("F&retes"));
    Tab_Exp = Aba(this, PageControl1, "Tab_Exp", QStringLiteral("E&xportação"));
    tabRemessaContaOrdem = Aba(this, PageControl1, "tabRemessaContaOrdem", QStringLiteral("Remessa p/ Conta e Ordem"));
    tabDistribuicaoRede = Aba(this, PageControl1, "tabDistribuicaoRede", QStringLiteral("Distribuição Rede"));
    tabComissao = Aba(this, PageControl1, "tabComissao", QStringLiteral("Comissão"));
    B_Adiciona = Botao(this, Tab_Produto, "B_Adiciona", QStringLiteral("Adicionar"), 4, 4);
    B_Altera = Botao(this, Tab_Produto, "B_Altera", QStringLiteral("Alterar"), 84, 4);
    B_Exclui = Botao(this, Tab_Produto, "B_Exclui", QStringLiteral("Excluir"), 164, 4);
    btnListaCortesProdutos = Botao(this, Tab_Produto, "btnListaCortesProdutos", QStringLiteral("Cortes"), 244, 4);
    btnCortarProdutoPedido = Botao(this, Tab_Produto, "btnCortarProdutoPedido", QStringLiteral("Cortar"), 324, 4);
    btnLiberarPrecoVenda = Botao(this, Tab_Produto, "btnLiberarPrecoVenda", QStringLiteral("Liberar Preço"), 404, 4);
    for (TSpeedButton *b : {B_Adiciona, B_Altera, B_Exclui, btnListaCortesProdutos, btnCortarProdutoPedido,
                            btnLiberarPrecoVenda})
        b->SetWidth(76);
    DBEdit14 = CampoDb(this, Tab_Exp, "DBEdit14", DS_MainTable, "SEQUENCIAL_PORTO", 110, 8, 80);
    chkCobrarFrete = Cria<TCheckBox>(this, TabFretes, "chkCobrarFrete");
    chkCobrarFrete->SetCaption(QStringLiteral("Cobrar Frete do Cliente"));
    chkCobrarFrete->SetBounds(4, 36, 200, 20);
    lblValorFrete = Cria<TLabel>(this, TabFretes, "lblValorFrete");
    lblValorFrete->SetCaption(QStringLiteral("Valor Frete"));
    lblValorFrete->SetBounds(4, 62, 80, 18);
    edtValorFrete = CampoDb(this, TabFretes, "edtValorFrete", DS_MainTable, "VALOR_FRETE", 90, 60, 90);
    chkCobrarFrete->OnClick = [this](TObject *) {
        if (MainTable && EmEdicao()) {
            Campo(QStringLiteral("COBRAR_FRETE_VENDA"))->SetValue(chkCobrarFrete->Checked() ? 1 : 0);
            cxDBCheckBox1PropertiesChange(chkCobrarFrete);
        }
    };
    pnlDescontoPromocional = Cria<TPanel>(this, TabSheet1, "pnlDescontoPromocional");
    pnlDescontoPromocional->SetBounds(4, 4, 400, 28);
    DBEditDescontoPromocional = CampoDb(this, pnlDescontoPromocional, "DBEditDescontoPromocional", DS_MainTable,
                                        "DESCONTO_PROMOCIONAL", 150, 3, 70);
    lblDescontoSuframa = Cria<TLabel>(this, pnlDescontoPromocional, "lblDescontoSuframa");
    lblDescontoSuframa->SetCaption(QStringLiteral("* Desconto referênte ao Suframa"));
    lblDescontoSuframa->SetBounds(230, 6, 170, 18);
    pnlDescontoFinanceiro = Cria<TPanel>(this, TabSheet1, "pnlDescontoFinanceiro");
    pnlDescontoFinanceiro->SetBounds(4, 34, 400, 28);
    DBEditDescontoFinanceiro = CampoDb(this, pnlDescontoFinanceiro, "DBEditDescontoFinanceiro", DS_MainTable,
                                       "DESCONTO_DUPLICATA", 150, 3, 70);
    pnlDescontoEspecial = Cria<TPanel>(this, TabSheet1, "pnlDescontoEspecial");
    pnlDescontoEspecial->SetBounds(4, 64, 400, 28);
    DBEditDescontoEspecial = CampoDb(this, pnlDescontoEspecial, "DBEditDescontoEspecial", DS_MainTable,
                                     "DESCONTO_ESPECIAL", 150, 3, 70);
    tabRemessaContaOrdemPanelSituacaoSEFAZ = Cria<TPanel>(this, tabRemessaContaOrdem, "tabRemessaContaOrdemPanelSituacaoSEFAZ");
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetBounds(4, 40, 300, 28);
    lb_bairro_local_entrega = Cria<TLabel>(this, Tab_LocalEntrega, "lb_bairro_local_entrega");
    lb_cidade_local_entrega = Cria<TLabel>(this, Tab_LocalEntrega, "lb_cidade_local_entrega");
    lb_cep_local_entrega = Cria<TLabel>(this, Tab_LocalEntrega, "lb_cep_local_entrega");
    lb_uf_local_entrega = Cria<TLabel>(this, Tab_LocalEntrega, "lb_uf_local_entrega");

    // --- handlers -----------------------------------------------------------------------------
    OnCloseQuery = Handler(&TF_DigitacaoPedidoDetalhe::FormCloseQuery);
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
    B_EspeciePagamento->OnClick = Handler(&TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick);
    B_Adiciona->OnClick = [this](TObject *) {
        if (ServicosEditorPedido.AdicionaItem)
            ServicosEditorPedido.AdicionaItem(*this);
    };
}

TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe() = default;

// ---- helpers -------------------------------------------------------------------------------------

TField *TF_DigitacaoPedidoDetalhe::Campo(const QString &nome) const { return MainTable->FieldByName(nome); }
bool TF_DigitacaoPedidoDetalhe::Inserindo() const { return MainTable && MainTable->State() == dsInsert; }
bool TF_DigitacaoPedidoDetalhe::Editando() const { return MainTable && MainTable->State() == dsEdit; }
bool TF_DigitacaoPedidoDetalhe::EmEdicao() const { return Inserindo() || Editando(); }

void TF_DigitacaoPedidoDetalhe::EstadoCampo(TDBEdit *campo, TSpeedButton *botao, bool habilitado)
{
    campo->SetEnabled(habilitado);
    campo->SetColor(habilitado ? clWindow : clMenu);
    if (botao)
        botao->SetEnabled(habilitado);
}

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
    auto *w = dynamic_cast<TWinControl *>(ControleDe(*this, controle));
    if (!w)
        return false;
    try {
        if (w->CanFocus())
            w->SetFocus();
        return true;
    } catch (const Exception &) {
        return false;
    }
}

void TF_DigitacaoPedidoDetalhe::Habilita(Controle controle, bool habilitar)
{
    TControl *c = ControleDe(*this, controle);
    c->SetEnabled(habilitar);
    if (controle == Controle::DBEdit11 && habilitar)
        c->SetColor(clWhite);
    if (controle == Controle::DBEdit5 && !habilitar)
        c->SetColor(clBtnFace);
}

void TF_DigitacaoPedidoDetalhe::MostraPagina(int indice) { PageControl1->SetActivePageIndex(indice); }
bool TF_DigitacaoPedidoDetalhe::NumeroReservadoVisivel() const { return pnlNumeroReservado->Visible(); }
bool TF_DigitacaoPedidoDetalhe::NotaDevolucaoVisivel() const { return pnlNotaDevolucao->Visible(); }
bool TF_DigitacaoPedidoDetalhe::ExportacaoVisivel() const { return Tab_Exp->TabVisible(); }
bool TF_DigitacaoPedidoDetalhe::TabelaPrecoHabilitada() const { return B_TabelaPreco->Enabled(); }
bool TF_DigitacaoPedidoDetalhe::DataEntregaMarcada() const { return CheckBox1->Checked(); }
void TF_DigitacaoPedidoDetalhe::MarcaDataEntrega() { CheckBox1->SetChecked(true); }
QVariant TF_DigitacaoPedidoDetalhe::LocalEntrega() const
{
    return MainTable ? MainTable->FieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->Value() : QVariant();
}
void TF_DigitacaoPedidoDetalhe::MostraSituacaoSefaz(const QString &texto) { txtSituacaoConsultaSefaz->SetCaption(texto); }
void TF_DigitacaoPedidoDetalhe::MostraPainelSefazRemessa(bool visivel)
{
    tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(visivel);
}
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem)
{
    return ServicosEditorPedido.UltrapassouLimiteCredito
               ? ServicosEditorPedido.UltrapassouLimiteCredito(*this, valorPendente, atualizaItem)
               : false;
}
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente)
{
    return ServicosEditorPedido.UltrapassouLimitePedido
               ? ServicosEditorPedido.UltrapassouLimitePedido(*this, valorPendente)
               : false;
}

// The category asks for the taxpayer-registry lookup of the customer.
bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ()
{
    if (!MainTable)
        return false;
    const QVariant categoria = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value();
    if (categoria.isNull())
        return false;
    const QVariant v = BuscaValorCampo(QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"),
                                       QStringLiteral("CONSULTA_SIT_CLIENTE_SEFAZ"),
                                       QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), categoria);
    return !v.isNull() && v.toInt() == 1;
}

// ---- rounding --------------------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::Arredonda(unsigned char tipo, double valor)
{
    const double f = std::pow(10.0, tipo);
    const long double produto = static_cast<long double>(valor) * f;
    // The default rounding mode: to nearest, ties to even.
    const std::int64_t r = std::llrint(produto);
    return double(r) / f;
}

double TF_DigitacaoPedidoDetalhe::TruncaDecimais(unsigned char casas, double valor)
{
    const double f = std::pow(10.0, casas);
    const double v = valor * f;
    const std::int64_t t = static_cast<std::int64_t>(v);   // towards zero
    return (1.0 / f) * double(t);
}
