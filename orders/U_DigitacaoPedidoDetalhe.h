// The order header editor "Detalhe Pedido": the modal record editor in which a sales order is
// typed. It does not own the header row: it adopts the order list's MainTable, so the header's
// save checks run in the list's dataset events. Here: the frame (controls the other screens
// reach, creation, show, activation, save, save-and-new, exit, close), the customer field, the
// representative and sales-team fields, and the two rounding helpers of the item part.
//
// Closing and reopening (U_FechamentoPedido) and the credit panel (U_CreditoCliente) are units
// of their own: the editor keeps one of each and implements their editor interfaces on its own
// record, items, controls and save protocol. The order lines and the release screens plug in
// through the hooks at the end of this header.
#pragma once

#include "C_DadosPedido.h"
#include "C_PartesEditorPedido.h"
#include "U_CreditoCliente.h"
#include "U_DigitacaoPedido.h"
#include "U_FechamentoPedido.h"

#include <C_DetailGrid5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

#include <functional>
#include <vector>

class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid5,
                                  public TEditorCabecalhoPedido,
                                  public TEditorFechamentoPedido,
                                  public TEditorCreditoCliente {
public:
    explicit TF_DigitacaoPedidoDetalhe(TComponent *AOwner);
    ~TF_DigitacaoPedidoDetalhe() override;

    // The order list that opened this editor (its owner); null when none did. The order lines read
    // the list's parameters and flags through it.
    TF_DigitacaoPedido *Lista() const;

    // The order's header, items and store distribution, for the parts.
    TDadosPedido &Dados() { return *dados_; }

    // The parts made for this editor (child objects of the form), in the order of the parts list.
    std::vector<TParteEditorPedido *> Partes;
    // This editor's part of the given kind, null when the module has none.
    template <class T> T *Parte() const
    {
        for (TParteEditorPedido *p : Partes)
            if (T *t = dynamic_cast<T *>(p))
                return t;
        return nullptr;
    }

    // --- the list's interface ---------------------------------------------------------------
    TF_DetailGrid5 *Tela() override { return this; }
    bool Foca(Controle controle) override;
    void Habilita(Controle controle, bool habilitar) override;
    void MostraPagina(int indice) override;
    bool NumeroReservadoVisivel() const override;
    bool NotaDevolucaoVisivel() const override;
    bool ExportacaoVisivel() const override;
    bool TabelaPrecoHabilitada() const override;
    bool DataEntregaMarcada() const override;
    void MarcaDataEntrega() override;
    QVariant LocalEntrega() const override;
    TDataSet *ItensPedido() override { return Q_Item_Pedido; }
    void MostraSituacaoSefaz(const QString &texto) override;
    void MostraPainelSefazRemessa(bool visivel) override;
    // The three limit tests of the credit unit (true: exceeded); the item save calls all three.
    bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) override;
    bool UltrapassouLimitePedido(double valorPendente) override;
    bool UltrapassouLimiteDia(double valorPendente);
    bool ativaConsultaSEFAZ() override;

    // --- closing and reopening: the editor side --------------------------------------------
    TComponent *Dono() override { return this; }
    TDataSet *Cabecalho() override { return MainTable; }
    TDataSet *Itens() override { return Q_Item_Pedido; }
    TDataSet *DistribuicaoRede() override { return Q_ItemDistribuicaoRede; }
    void ReabreItens() override;
    bool SolicitaAlteracaoLimiteCredito(const QString &origem, const QVariant &cliente) override;
    double ValorTotalGeralItens() override;
    double TotalQuantidadeItens() override;
    void Grava() override;
    QString CaptionFecharPedido() const override;
    void SetCaptionFecharPedido(const QString &caption) override;
    void ClicaFecharPedido() override;
    void FechaEditor() override;
    int EspeciePagamentoCliente() const override { return especie_pagamento_cliente; }
    bool RemessaContaOrdemVisivel() const override;
    bool ExibirQtdeNegociadaMixProduto() const override;
    bool PedidoClienteFocado() const override;
    void FocaProximoControle() override;
    void ChecaQuantidadePrevista() override;
    QString SituacaoPedido() override;
    void HabilitaCalcular(bool habilitar) override;
    void HabilitaLiberarPrecoVenda(bool habilitar) override;
    void HabilitaEdicaoReaberta(bool semOrigem) override;
    void AtualizaPrecoMinimoItens() override;
    void AtualizaAposFecharReabrir() override;
    QString TextoSituacaoSefaz() const override;
    void MostraTextoSituacaoSefaz(const QString &texto) override;
    void HabilitaBotaoHabilitaPedido(bool habilitar) override;

    // --- the credit panel: the editor side ---------------------------------------------------
    QVariant UtilizaLimiteCreditoRpl() const override { return vUtilizaLimiteCreditoRpl; }
    TQuery *Cliente() override { return Q_Cliente; }
    int AlturaBotaoSolicitaCredito() const override;
    int AlturaPainelCartao() const override;
    int TopoPainelCredito() const override;
    bool FocaCliente() override;
    void FocaPainelCliente() override;

    // The two units the editor keeps.
    std::unique_ptr<TFechamentoPedido> Fechamento;
    std::unique_ptr<TCreditoCliente> Credito;

    // --- data -------------------------------------------------------------------------------
    TDataSource *DS_MainTable;
    TQuery *Q_Item_Pedido;
    TDataSource *DS_Item_Pedido;
    TQuery *Q_Cliente;
    TQuery *Q_Entidade;
    TQuery *Q_LocalEntrega;
    TQuery *Q_ModalidadePadrao;
    TQuery *Q_ItemDistribuicaoRede;
    TQuery *Q_HistoricoReentrega;
    TQuery *Q_ItemComissao;
    TDataSource *DS_ItemDistribuicaoRede;
    TDataSource *DS_Credito_Cliente;   // over Credito->Q_Credito_Cliente

    // --- controls -----------------------------------------------------------------------------
    TSpeedButton *B_FecharPedido;
    TLabel *txtSituacaoPedido;
    TPanel *Panel_EquipeVenda;
    TDBEdit *dbEquipeVenda;
    TSpeedButton *b_EquipeVenda;
    TDBText *DESCRICAO_EQUIPE_VENDA;
    TPanel *Panel_AgenteCliente;
    TDBEdit *DBEdit1;   // representative (entity code)
    TSpeedButton *b_representante;
    TDBText *NOME_FANTASIA_REPRESENTANTE;
    TDBEdit *DBEdit4;   // customer (entity code)
    TSpeedButton *B_Cliente;
    TDBText *NOME_CLIENTE;
    TPanel *Panel_Categoria_Tabela_Condi_Esp;
    TDBEdit *DBEdit3;   // category
    TSpeedButton *B_Categoria;
    TDBEdit *DBEdit5;   // price table
    TSpeedButton *B_TabelaPreco;
    TDBEdit *DBEdit6;   // payment condition
    TSpeedButton *B_CondicaoPagamento;
    TDBEdit *DBEdit11;  // payment kind
    TSpeedButton *B_EspeciePagamento;
    TPanel *pnlNotaDevolucao;
    TDBEdit *DBNotaDevolucao;
    TCheckBox *CheckBox1;   // "Data Entrega"
    TDBEdit *AdrockDBDateTimeEdit1;
    TPanel *Panel_Secao;
    TDBEdit *DBEdit9;
    TPanel *Panel_Cabecalho;
    TPanel *pnlDataEntrega;   // the delivery-date box, its date and the section line
    TPanel *pnlNumeroReservado;
    TDBEdit *DBEditNumeroReservado;
    TDBEdit *DBEditSerieReservado;
    TPanel *pnlOrdem;
    TPageControl *PageControl1;
    TTabSheet *Tab_Produto;
    TTabSheet *TabSheet1;   // "&Descontos"
    TTabSheet *Tab_LocalEntrega;
    TTabSheet *TabFretes;
    TTabSheet *Tab_Exp;
    TTabSheet *tabRemessaContaOrdem;
    TTabSheet *tabDistribuicaoRede;
    TTabSheet *tabComissao;
    TSpeedButton *B_Adiciona;
    TSpeedButton *B_Altera;
    TSpeedButton *B_Exclui;
    TSpeedButton *btnListaCortesProdutos;
    TSpeedButton *btnCortarProdutoPedido;
    TSpeedButton *btnLiberarPrecoVenda;
    TSpeedButton *btnCalcular;
    TcxGrid *cxGridItens;
    TcxGridDBTableView *cxGridItensDBTableView1;
    TPopupMenu *PopupItens;
    // The line buttons' entries of the items pop-up: Ins adds, Ctrl+Del deletes; "&Modifica"
    // (Ctrl+Enter) has no action of its own.
    TMenuItem *Adiciona2;
    TMenuItem *Modifica2;
    TMenuItem *Exclui2;
    TGroupBox *gbQtdeNegociadaMixProduto;
    TDBEdit *edtQuantidadePrevista;
    TGroupBox *gbAdicionaItensBO;
    // "Inclui Produto do Boletim de Ocorrência" and its items-popup twin (shown only for an order
    // list opened for an occurrence bulletin, which no screen here does).
    TSpeedButton *B_AdicionaItens;
    TMenuItem *mnuIncluirProdutoBoletim;
    TMenuItem *mnuIncluirProdutoComposicao;   // "Incluir Produto Composição" (bulletin orders too)
    TCheckBox *ckbDistribuicaoRede;
    TcxGrid *cxGridDistribuicaoRede;
    TcxGridDBTableView *cxGridDistribuicaoRedeDBTableView1;
    TDBEdit *DBEdit12;   // "Pedido Cliente"
    TDBEdit *DBEditFilialCliente;   // "Filial Cliente" (OBS_CONT)
    TTabSheet *TbS_Local;
    TDataSource *DS_LocalEntrega;
    TCheckBox *check_enderecoprincipal;   // "Endereço Principal"
    TCheckBox *check_outro;               // "Outro"
    TDBLookupComboBox *DBLookupComboBox2;
    TSpeedButton *B_Local_Entrega;
    TTabSheet *TbS_HistoricoReentrega;
    TcxGrid *cxGridHistoricoReentrega;
    TcxGridDBTableView *cxGridHistoricoReentregaDBTableView1;
    TcxGrid *cxGridComissao;
    TcxGridDBTableView *cxGridComissaoDBTableView1;
    TSpeedButton *b_porto;
    TDBEdit *DBEdit15;   // remittance customer
    TSpeedButton *SpeedButton4;
    TSpeedButton *b_nota_dev;
    TSpeedButton *b_secao;
    TDBMemo *MemoObservacaoNotaRemessa;   // OBSERVACAO_NOTA_REMESSA of the observations
    TDBEdit *DBEdit14;   // port of origin (export tab)
    TDataSource *DS_ModalidadePadrao;
    TDBLookupComboBox *dblkModalidadeFrete;   // the freight modality, from Q_ModalidadePadrao
    TCheckBox *chkCobrarFrete;   // "Cobrar Frete do Cliente"
    TLabel *lblValorFrete;
    TDBEdit *edtValorFrete;
    TPanel *pnlDescontoPromocional;
    TDBEdit *DBEditDescontoPromocional;
    TLabel *lblDescontoSuframa;   // "* Desconto referênte ao Suframa"
    TPanel *pnlDescontoFinanceiro;
    TDBEdit *DBEditDescontoFinanceiro;
    TPanel *pnlDescontoEspecial;
    TDBEdit *DBEditDescontoEspecial;
    TPanel *tabRemessaContaOrdemPanelSituacaoSEFAZ;
    TGroupBox *gbSituacaoCliente;   // "Situação do Cliente "
    TPanel *pnlSituacao;
    TLabel *Label20;                // "Limite p/ Pedido" / "Limite p/ Dia"
    TDBText *VALOR_LIMITE_PEDIDO, *VALOR_LIMITE_PEDIDO_REDE;
    TDBText *VALOR_CREDITO_TOTAL, *VALOR_CREDITO_TOTAL_REDE;
    TDBText *VALOR_TOLERANCIA_CTG, *VALOR_TOLERANCIA_CTG_REDE;
    TDBText *VALOR_DEBITO_FINANCEIRO, *VALOR_DEBITO_FINANCEIRO_REDE;
    TDBText *VALOR_DEBITO_PED_EXIBICAO, *VALOR_DEBITO_PED_EXIBICAO_REDE;
    TDBText *VALOR_DISPONIVEL_EXIBICAO, *VALOR_DISPONIVEL_EXIBICAO_REDE;
    TPanel *pnlSituacaoCliente;
    TDBText *DESCRICAO_SITUACAO;
    TPanel *pnlVencimentos;
    TDBText *VENCIMENTOS;
    TSpeedButton *B_SolicitaCredito;   // "Solicitar &Crédito"
    TDBText *DESCR_VALOR_MIN_PARCELA;
    TPanel *pnlSituacaoPagamento;      // "Situação Pagamento" (card orders)
    TDBText *DESCRICAO_CARTAO_SITUACAO;
    TSpeedButton *btnSituacaoPagamento;
    TPanel *pnlAtualizaCredito;
    TSpeedButton *btnAtualizaLimiteCredito;
    TDBMemo *dbObsAtualizacaoLimiteCredito;
    TPanel *pnlLogoAnaliseCredito;
    TImage *imgFoto;
    TGroupBox *gbConsultaSefaz;
    TLabel *txtSituacaoConsultaSefaz;
    TSpeedButton *btnHabilitaPedido;
    TPanel *pnObervacao;
    TGroupBox *gbObservacaoPedido;
    TGroupBox *gbObservacaoExpedicao;
    TGroupBox *gbObservacaoCorpoNota;
    TGroupBox *gbObservacaoFaturamento;
    TDBMemo *MemoObservacaoPedido;
    TDBMemo *MemoObservacao;
    TDBMemo *MemoObservacaoCorpoNota;
    TDBMemo *MemoObservacaoNota;
    TLabel *lb_bairro_local_entrega;
    TLabel *lb_cidade_local_entrega;
    TLabel *lb_cep_local_entrega;
    TLabel *lb_uf_local_entrega;

    // --- members ------------------------------------------------------------------------------
    QString v_UF_Cliente;
    bool Agente_OK = false, Cliente_OK = false, TabelaPreco_OK = false, CondicaoPagamento_OK = false,
         EspeciePagamento_OK = false, NotaDevolucao_Ok = false, Secao_OK = false, QuantidadePrevista_OK = false,
         DataEntrega_OK = false;
    bool vRepresentanteDigitando = false;
    QString vTipoRepresentante;
    QString vUpdateItemPedido;
    QString vUf_Cliente;
    double v_codigo_pais_empresa = 0, v_total_itens_nota = 0;
    int limite_itens_pedido = 0;
    int especie_pagamento_cliente_padrao = 0;
    int sequencial_linha = 0;
    double old_sequencial_produto = 0;
    double vcodClienteAntigo = 0, vcodClienteNovo = 0;
    bool vExecutouAtualizacaoLimiteCredCliente = false;
    bool necessitaAprovacao = false;
    int vFiltroCategoriaVenda = 0;
    QString vFiltro_digitacao_pedido;
    QVariant vUtilizaLimiteCreditoRpl;
    int vExigeInfQtdeAuxiliar = 0;
    bool v_gerado_automatico_ordem_transferencia = false;
    bool vPERMITE_LIBERAR_PRECO_VENDA = false;
    bool vValidarCotaEstoqueComercial = false;

    // --- handlers -----------------------------------------------------------------------------
    void FormCreate(TObject *Sender) override;
    void FormShow(TObject *Sender) override;
    void FormActivate(TObject *Sender) override;
    void FormClose(TObject *Sender, TCloseAction &Action) override;
    virtual void FormCloseQuery(TObject *Sender, bool &CanClose);
    void B_NovoClick(TObject *Sender) override;
    void B_GravaClick(TObject *Sender) override;
    void B_SairClick(TObject *Sender) override;
    virtual void PageControl1Change(TObject *Sender);
    virtual void CheckBox1Click(TObject *Sender);
    virtual void FormDestroy(TObject *Sender);

    // closing, reopening, registry release, payment history, credit
    virtual void B_FecharPedidoClick(TObject *Sender);
    virtual void btnHabilitaPedidoClick(TObject *Sender);
    virtual void btnSituacaoPagamentoClick(TObject *Sender);
    virtual void B_SolicitaCreditoClick(TObject *Sender);
    virtual void btnAtualizaLimiteCreditoClick(TObject *Sender);
    void ValidaValorMinimoPedido();
    void ValidaPedidoCliente();
    void ValidaFecharAutomatico();
    void GeraSuperLinkCartao();
    void ValidaFechamentoPedido();
    void AtualizaCreditoCliente();
    void AjustaPainelCredito();
    void ExibeCreditoRede();
    // Copies what the credit unit decided into the box's controls.
    void AplicaPainelCredito();
    // The price-release list the editor owns while it lives (made by the price-release part).
    TForm *LiberacaoPreco = nullptr;

    // customer
    virtual void DBEdit4Enter(TObject *Sender);
    virtual void DBEdit4KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void DBEdit4Exit(TObject *Sender);
    virtual void B_ClienteClick(TObject *Sender);
    bool ValidaTabelaPreco();
    // category, price table, payment condition and payment kind
    virtual void DBEdit3Exit(TObject *Sender);
    virtual void DBEdit5Exit(TObject *Sender);
    virtual void DBEdit6Exit(TObject *Sender);
    virtual void DBEdit11Exit(TObject *Sender);
    virtual void B_CondicaoPagamentoClick(TObject *Sender);
    virtual void B_CategoriaClick(TObject *Sender);
    virtual void B_TabelaPrecoClick(TObject *Sender);
    // The price tables' lookup text: "L" for the header's lookup, anything else for the item
    // editor (more columns). :CODIGO_CLIENTE stays in the text when the customer has tables.
    QString alimentaSqlTabelaPreco(const QString &pTipo);
    virtual void B_EspeciePagamentoClick(TObject *Sender);
    // F3 in any of the four edits clicks its lookup button.
    virtual void CampoComercialKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void HabilitaCondicaoPagamento();
    double QuantidadeItensPedido(double seqPedido);
    // The currency index of the order's price table (CodigoIndiceDolar), for a company abroad.
    void ValidaIndiceDolar();
    // The reserved invoice number and series, for a company abroad whose category uses them.
    void UtilizaNumeracaoNFReservada();
    // Stacks the header's visible rows and gives the header the height they take.
    void AjustaPaineisCabecalho();
    // "Nº Itens" and "Preço Mínimo" of the items grid, for price tables that vary the units sold.
    void MostraColunasVariacao(bool visiveis);
    // representative and sales team
    virtual void b_representanteClick(TObject *Sender);
    virtual void DBEdit1Exit(TObject *Sender);
    virtual void DBEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void b_EquipeVendaClick(TObject *Sender);
    virtual void dbEquipeVendaExit(TObject *Sender);
    virtual void dbEquipeVendaKeyDown(TObject *Sender, int &Key, TShiftState Shift);

    // Rounding of the item part: to 2 or 4 decimals with halves to even, and cut towards zero.
    static double Arredonda(unsigned char tipo, double valor);
    static double TruncaDecimais(unsigned char casas, double valor);

    // The discounts tab by the representative, the customer and the discount conditions.
    void Visualiza_Descontos();
    // Delivery date: the box enables the date; leaving the date validates it.
    void HabilitaDataEntrega();
    virtual void AdrockDBDateTimeEdit1Enter(TObject *Sender);
    virtual void AdrockDBDateTimeEdit1Exit(TObject *Sender);
    // Export and remittance tabs by the category (and a foreign customer).
    void HabilitaRemessaPorContaOrdem();
    // Freight: the default modality, the modality rule and the freight-charge rule.
    void BuscaModalidadeFretePadrao();
    virtual void dblkModalidadeFreteCloseUp(TObject *Sender);
    virtual void cxDBCheckBox1PropertiesChange(TObject *Sender);
    // The forecast-mix box by the price table (the item part adds its own step).
    void HabilitaQtdeNegociadaMixProduto();
    // Delivery, export, remittance and commission tabs.
    virtual void DBEdit12Exit(TObject *Sender);
    void AbreHistoricoReentrega();
    void AbreComissao();
    virtual void Q_ItemComissaoAfterOpen(TDataSet *DataSet);
    virtual void b_portoClick(TObject *Sender);
    virtual void DBEdit14Exit(TObject *Sender);
    virtual void SpeedButton4Click(TObject *Sender);
    virtual void DBEdit15Exit(TObject *Sender);
    virtual void AbaKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void b_nota_devClick(TObject *Sender);
    // Delivery place: the customer's address or another of its places.
    void AbreLocalEntrega(int localEntrega);
    void MostraLocalEntrega();
    void EstadoLocalEntrega();
    virtual void check_enderecoprincipalClick(TObject *Sender);
    virtual void check_outroClick(TObject *Sender);
    virtual void B_Local_EntregaClick(TObject *Sender);
    virtual void DBNotaDevolucaoExit(TObject *Sender);
    virtual void Q_ClienteAfterOpen(TDataSet *DataSet);
    virtual void b_secaoClick(TObject *Sender);
    virtual void DBEdit9Exit(TObject *Sender);
    // Situation and control state.
    bool PossuiPedidosDistribuicaoRede() override;
    void HabilitaControlesPedido();
    void atualizaSituacao();
    void atualizaCorSituacaoPedido();
    bool alterarPedido();

    double buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento, double codigoCategoria,
                                      double codigoCliente, double codigoEmpresa);
    void BuscaRegiaoVendaCliente();
    QString BuscaEquipeVendaUsuario(double codigo_representante);

private:
    std::unique_ptr<TDadosPedido> dados_;
    // Tells every part of one of the editor's events, in the parts' order.
    void AvisaPartes(void (TParteEditorPedido::*evento)());
    // The first part that takes the action, null when none does.
    TParteEditorPedido *ParteDaAcao(TParteEditorPedido::Acao acao) const;
    // Whether a part sets the current item's buttons (the editor's own rule applies otherwise).
    bool ItemAtualMudou();
    TField *Campo(const QString &nome) const;
    bool Inserindo() const;
    bool Editando() const;   // the header is in edit (an existing order)
    bool EmEdicao() const;   // insert or edit
    void EstadoCampo(TDBEdit *campo, TSpeedButton *botao, bool habilitado);
    void FocaSePuder(TWinControl *controle);
    void AtualizaLocalEntrega();
    void PreencheRegiaoCliente(bool abortaSemRegiao);
    void DadosClienteLista();
    void CategoriaPadrao();
    void TabelaPrecoPadrao();
    void CondicaoPagamentoPadrao();
    void EspeciePagamentoUnica();
    void EspeciePagamentoPermitida();
    void CopiaEspecie(const QVariant &id, const QString &descricao, const QString &tipo);
    void VerificaEnderecos();
    void FocoPrimeiroCampoPendente();
    void TravaAgenteCliente();
    void BloqueiaPedidoTransferencia();
    void IniciaItensAutomatico();
    bool PedidoClienteGravadoNaHora();
    void PerguntaFechar();
    double ParametroLista(const char *nome) const;
    void RegioesRepresentanteNaClausula();
    void ConsultaFormaPagamentoAtivacao();
    QString CondicaoEquipe() const;
    // The company's country is the one whose orders are priced in a foreign currency.
    static bool PaisIndiceDolar();
    // Set while the customer's exit runs: the first item is opened at most once per exit.
    QVariant dataEntregaAoEntrar_;   // DATA_ENTREGA when the date edit took the focus
    bool saidaClienteEmCurso_ = false;
    bool itemIniciadoNaSaidaCliente_ = false;
};

extern TF_DigitacaoPedidoDetalhe *F_DigitacaoPedidoDetalhe;

// The re-delivery history and the commission postings of an order (:SEQUENCIAL_PEDIDO,
// :sequencial_pedido).
extern const QString SqlHistoricoReentrega;
// The customer's address and delivery places (:CODIGO_CLIENTE, :SEQUENCIAL_LOCAL_ENTREGA, :LOCAL_ENTREGA).
extern const QString SqlLocalEntrega;
extern const QString SqlItemComissao;
// The order's customer by entity and company (:CODIGO_ENTIDADE, :CODIGO_EMPRESA): ID_ENTIDADE,
// CGC_MATRIZ, TIPO_LIMITE_PEDIDO, CODIGO_CLIENTE, UF, NOME, EXIGE_INF_PEDIDO_COMPRA_XML, TEM_SECAO,
// IGNORAR_LIMITE_CREDITO_MATRIZ (0 when null); the entity outer-joined to its customer.
extern const QString SqlClientePedido;

// The status query of one order (SITUACAO_PED, SITUACAO_PEDIDO, CONDICAO_PEDIDO; :SEQUENCIAL_PEDIDO).
extern const QString SqlBuscaSituacao;

// Installs the editor as the one the order list creates.
void RegistraEditorCabecalhoPedido();

