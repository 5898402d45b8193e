/*
 * Shows stock for sale in two grids: products above, and the order lines of the focused product
 * below. Filters turn into query parameters or rows written with GravaClausulaIn, and these must
 * be in place before a query opens. The search button, a change of stock base and the timer lead
 * to B_LocalizaClick, which reloads the products, relinks the order query and puts the grid state
 * back. The physical and quota bases share one query and one set of columns, told apart by a
 * parameter and by visible bands. A busy counter keeps timer ticks out while a search or dialog
 * runs.
 */
#include "U_ConsultaEstoqueVendas.h"

#include "SqlEstoqueVendas.h"
#include "U_ConsultaPedidosDetalheCliente.h"
#include "U_PesquisaGlobal5Report.h"

#include <C_CriaComponente.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5.h>
#include <U_Preview.h>
#include <C_DataSetRowSource.h>

#include <report/report.h>

#include <core/core.h>
#include <core/formatting.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QDate>

// Several screens can exist at once, so this pointer names at most one of them; the destructor
// clears it only when it points at the screen being destroyed.
TF_ConsultaEstoqueVendas *F_ConsultaEstoqueVendas = nullptr;

namespace {

// Weights have a thousands separator and three fixed decimals: 1234.5 shows four digits before the
// decimal mark and 500 after it.
const QString FormatoPeso = QStringLiteral(",0.000");
// Boxes show one decimal only when there is one: 12 stays 12, and 12.5 keeps its half.
const QString FormatoCaixa = QStringLiteral(",0.#");
const QString FormatoValor = QStringLiteral(",0.00");

// The quantity columns of each product band: weight field, box field.
struct BandaQuantidade {
    const char *caption;
    const char *peso;
    const char *caixa;
};
// The order is a contract. Entry i fills grid band i + 1, because band 0 holds the product, and
// the layout methods switch bands by those numbers. "Cota de Estoque" is entry 6 and so band 7.
// Inserting an entry in the middle shifts the numbers used in AplicaLayoutFisico,
// AplicaLayoutCota, ConfiguraBandaCampanha and ckbProducao_DisponivelClick, as well as the price
// band that follows.
const BandaQuantidade BandasProduto[] = {
    {"Estoque Físico", "ESTOQUE_PESO", "ESTOQUE_CAIXA"},
    {"Pedido", "PEDIDO_PESO", "PEDIDO_CAIXA"},
    {"Produção Dia", "PRODUCAO_DIA_PESO", "PRODUCAO_DIA_CAIXA"},
    {"Bloqueado", "PESO_BLOQUEADO", "QUANTIDADE_BLOQUEADA"},
    {"Disponível", "DISPONIVEL_PESO", "DISPONIVEL_CAIXA"},
    {"Disponível", "DISPONIVEL_PESO_PRODUCAO", "DISPONIVEL_CAIXA_PRODUCAO"},
    {"Cota de Estoque", "COTA_PESO", "COTA_CAIXA"},
    {"Campanha Venda", "COTA_PESO_CAMPANHA", "COTA_CAIXA_CAMPANHA"},
    {"Vendido", "COTA_PESO_VENDA", "COTA_CAIXA_VENDA"},
    {"Saldo da Cota", "COTA_PESO_DISPONIVEL", "COTA_CAIXA_DISPONIVEL"},
};
// Box fields whose group subtotals are shown as whole numbers. ConfiguraColunas compares each
// band's box field with this list; quota fields are not in it and keep their decimal in subtotals.
const char *const CaixasFisicas[] = {"ESTOQUE_CAIXA", "PEDIDO_CAIXA", "PRODUCAO_DIA_CAIXA", "QUANTIDADE_BLOQUEADA",
                                     "DISPONIVEL_CAIXA", "DISPONIVEL_CAIXA_PRODUCAO"};

// Cells coloured by sign / by zero.
const QStringList CamposSinal = {"ESTOQUE_CAIXA", "ESTOQUE_PESO", "DISPONIVEL_CAIXA", "DISPONIVEL_PESO",
                                 "DISPONIVEL_CAIXA_PRODUCAO", "DISPONIVEL_PESO_PRODUCAO", "COTA_CAIXA",
                                 "COTA_PESO", "COTA_CAIXA_DISPONIVEL", "COTA_PESO_DISPONIVEL"};
// In these fields a zero is written in white on the pale background, so it fades from view and
// rows with orders or quota sales stand out.
const QStringList CamposZero = {"PEDIDO_CAIXA", "PEDIDO_PESO", "COTA_CAIXA_VENDA", "COTA_PESO_VENDA"};
const TColor FundoAzulClaro = TColor(0xFFF0E0);   // BGR: a light blue
// The bytes run blue, green, red from the left, so 0x008000 sets the green part and 0x0000FF below
// sets the red one.
const TColor Verde = TColor(0x008000);
const TColor Vermelho = TColor(0x0000FF);

}  // namespace

// Marks the screen busy (search, dialog) for as long as it lives: the timer does not tick then.
class TF_ConsultaEstoqueVendas::Ocupacao {
public:
    // A counter rather than a flag, because the marks nest. SpeedButton1Click holds one while
    // NumEdit1Exit may open a message under a second: the count goes 1, 2, 1, 0, and the inner end
    // does not release the outer mark.
    explicit Ocupacao(TF_ConsultaEstoqueVendas *tela) : tela_(tela) { ++tela_->ocupado_; }
    // Runs on early returns and exceptions too, so a failed search cannot leave the timer blocked.
    ~Ocupacao() { --tela_->ocupado_; }
    // A copy would decrement the counter a second time without having incremented it.
    Ocupacao(const Ocupacao &) = delete;
    Ocupacao &operator=(const Ocupacao &) = delete;

private:
    // Not owned. The mark lives on the stack of one of the screen's own methods, so the screen has
    // to outlive that call.
    TF_ConsultaEstoqueVendas *tela_;
};

// Builds the whole screen in code. The order matters: queries before the sources and grids that
// use them, columns before the data sources are attached, handlers after the controls have their
// first values, and the report last because it wraps Q_ConsultaRel.
TF_ConsultaEstoqueVendas::TF_ConsultaEstoqueVendas(TComponent *AOwner) : TF_Consult_Form5(AOwner)
{
    // Each call of the module's entry makes a new screen; names stay unique under the owner.
    QString nome = QStringLiteral("F_ConsultaEstoqueVendas");
    // The test runs on the name chosen so far. With no screen open the plain name stays; if it is
    // taken, _1 is tried, then _2, so a third screen under the same owner ends in _2. Without an
    // owner there is nothing to collide with.
    for (int n = 1; AOwner && AOwner->FindComponent(nome); ++n)
        nome = QStringLiteral("F_ConsultaEstoqueVendas_%1").arg(n);
    SetName(nome);
    SetCaption(QStringLiteral("Consulta de Estoque"));
    SetWindowState(wsMaximized);
    SetWidth(1280);
    SetHeight(800);
    ToolBar1->SetButtonWidth(124);

    // Tool bar: the base's Detalhes and Imprime give way to the screen's own buttons.
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
    B_DetalhePedido = CriaBotao(this, ToolBar1, QStringLiteral("B_DetalhePedido"), QStringLiteral("&Detalhes Pedido"),
                                QStringLiteral("Abre o pedido da linha selecionada"));
    // Stays disabled until an order row has the focus; the grid handlers below switch it.
    B_DetalhePedido->SetEnabled(false);
    b_AtualizarEstoque = CriaBotao(this, ToolBar1, QStringLiteral("b_AtualizarEstoque"),
                                   QStringLiteral("&Atualizar Estoque"), QStringLiteral("Atualiza o estoque agora"));
    ToolButton3 = Cria<TToolButton>(this, ToolBar1, QStringLiteral("ToolButton3"));
    ToolButton3->SetStyle(tbsDivider);
    B_Imprimir = CriaBotao(this, ToolBar1, QStringLiteral("B_Imprimir"), QStringLiteral("&Imprimir"),
                           QStringLiteral("Imprime o relatório de estoque"));
    // Taking the exit button off the bar and putting it back places it behind the buttons just
    // created.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Localizar1 = PopupMenu1->AddItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"));
    DetalhesPedido1 = PopupMenu1->AddItem(QStringLiteral("DetalhesPedido1"), QStringLiteral("Detalhes Pedido"));
    Imprimir1 = PopupMenu1->AddItem(QStringLiteral("Imprimir1"), QStringLiteral("Imprimir"));
    // The menu opens on either grid (set once the grids exist, below).

    // --- filters --------------------------------------------------------------------------
    Pn_Topo = Cria<TPanel>(this, this, QStringLiteral("Pn_Topo"));
    Pn_Topo->SetAlign(alTop);
    Pn_Topo->SetHeight(112);
    Pn_Topo->SetBevelOuter(bvNone);

    Gb_Almoxarifado = Cria<TGroupBox>(this, Pn_Topo, QStringLiteral("Gb_Almoxarifado"));
    Gb_Almoxarifado->SetCaption(QStringLiteral("Almoxarifado"));
    Gb_Almoxarifado->SetBounds(4, 2, 190, 106);
    Memo1 = Cria<TMemo>(this, Gb_Almoxarifado, QStringLiteral("Memo1"));
    Memo1->SetBounds(8, 20, 110, 62);
    Memo1->SetHint(QStringLiteral("Selecione o Almoxarifado clicando na lupa ao lado ou teclando F3"));
    b_Almoxarifado = Cria<TSpeedButton>(this, Gb_Almoxarifado, QStringLiteral("b_Almoxarifado"));
    b_Almoxarifado->SetCaption(QStringLiteral("..."));
    b_Almoxarifado->SetHint(QStringLiteral("Pesquisa de almoxarifados (F3)"));
    b_Almoxarifado->SetBounds(122, 20, 26, 24);
    LbAlmoxarifado = Rotulo(this, Gb_Almoxarifado, QStringLiteral("LbAlmoxarifado"), QStringLiteral("<Todos>"), 8, 84, LarguraDoTexto, 0);

    Pn_Filtro = Cria<TGroupBox>(this, Pn_Topo, QStringLiteral("Pn_Filtro"));
    Pn_Filtro->SetCaption(QStringLiteral("Filtros"));
    Pn_Filtro->SetBounds(200, 2, 330, 106);
    // Hidden at first: region and campaign filters belong to the quota base, and
    // AplicaLayoutCota(true) decides whether the group has anything to show.
    Pn_Filtro->SetVisible(false);
    Pnl_Regiao = Cria<TPanel>(this, Pn_Filtro, QStringLiteral("Pnl_Regiao"));
    Pnl_Regiao->SetBevelOuter(bvNone);
    Pnl_Regiao->SetBounds(6, 18, 318, 40);
    Lbl_Regiao = Rotulo(this, Pnl_Regiao, QStringLiteral("Lbl_Regiao"), QStringLiteral("Região Venda"), 2, 0, LarguraDoTexto, 0);
    NumEdit1 = Cria<TNumEdit>(this, Pnl_Regiao, QStringLiteral("NumEdit1"));
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetBounds(2, 16, 70, 22);
    // Zero stands for no region or sector filter; NumEdit1Exit turns it into the "< Todas >" text.
    NumEdit1->SetValue(0);
    SpeedButton1 = Cria<TSpeedButton>(this, Pnl_Regiao, QStringLiteral("SpeedButton1"));
    SpeedButton1->SetCaption(QStringLiteral("..."));
    SpeedButton1->SetBounds(74, 15, 24, 24);
    l_DescVenda = Rotulo(this, Pnl_Regiao, QStringLiteral("l_DescVenda"), QString(), 104, 19, LarguraDoTexto, 0);
    l_DescVenda->SetWidth(210);
    Pnl_Campanha = Cria<TPanel>(this, Pn_Filtro, QStringLiteral("Pnl_Campanha"));
    Pnl_Campanha->SetBevelOuter(bvNone);
    Pnl_Campanha->SetBounds(6, 60, 318, 42);
    Lbl_Campanha = Rotulo(this, Pnl_Campanha, QStringLiteral("Lbl_Campanha"), QStringLiteral("Campanha"), 2, 0, LarguraDoTexto, 0);
    DBLkCB_Campanha = Cria<TDBLookupComboBox>(this, Pnl_Campanha, QStringLiteral("DBLkCB_Campanha"));
    DBLkCB_Campanha->SetBounds(2, 16, 312, 24);

    Gb_Atualizacao = Cria<TGroupBox>(this, Pn_Topo, QStringLiteral("Gb_Atualizacao"));
    Gb_Atualizacao->SetCaption(QStringLiteral("Atualização Automática"));
    Gb_Atualizacao->SetBounds(536, 2, 270, 50);
    B_LigaTimer = Cria<TcxCheckBox>(this, Gb_Atualizacao, QStringLiteral("B_LigaTimer"));
    B_LigaTimer->SetCaption(QString());
    B_LigaTimer->SetBounds(8, 20, 24, 22);
    lblAtualizacaoAutomatica = Rotulo(this, Gb_Atualizacao, QStringLiteral("lblAtualizacaoAutomatica"),
                                      QStringLiteral("Desativada"), 36, 23, LarguraDoTexto, 0);
    lblAtualizacaoAutomatica->SetWidth(150);
    lblAtualizacaoAutomatica->Font()->SetColor(Vermelho);

    RG_BaseEstoque = Cria<TRadioGroup>(this, Pn_Topo, QStringLiteral("RG_BaseEstoque"));
    RG_BaseEstoque->SetCaption(QStringLiteral("Exibir detalhes com base em"));
    RG_BaseEstoque->Items()->Add(QStringLiteral("Estoque Físico"));
    RG_BaseEstoque->Items()->Add(QStringLiteral("Cota de Estoque"));
    // Set before OnClick is attached further down, so choosing the initial base neither writes the
    // user's setting nor starts a search.
    RG_BaseEstoque->SetItemIndex(0);
    RG_BaseEstoque->SetBounds(536, 54, 270, 54);
    RG_BaseEstoque->SetColumns(2);

    PnlDataEntrega = Cria<TPanel>(this, Pn_Topo, QStringLiteral("PnlDataEntrega"));
    PnlDataEntrega->SetBevelOuter(bvNone);
    PnlDataEntrega->SetBounds(812, 2, 300, 106);
    Lbl_DataEntrega = Rotulo(this, PnlDataEntrega, QStringLiteral("Lbl_DataEntrega"),
                             QStringLiteral("Entrega Programada até"), 4, 4, LarguraDoTexto, 0);
    cxDataEntrega = Cria<TcxDateEdit>(this, PnlDataEntrega, QStringLiteral("cxDataEntrega"));
    cxDataEntrega->SetBounds(4, 22, 110, 24);
    ckbProducao_Disponivel = Cria<TCheckBox>(this, PnlDataEntrega, QStringLiteral("ckbProducao_Disponivel"));
    ckbProducao_Disponivel->SetCaption(QStringLiteral("Descontar Produção Dia do Disponível"));
    ckbProducao_Disponivel->SetBounds(4, 52, 290, 22);
    Label1 = Rotulo(this, PnlDataEntrega, QStringLiteral("Label1"), QStringLiteral("Estoque Atualizado em "), 4, 80, LarguraDoTexto, 0);
    // Placed from the measured width of Label1, which therefore has to exist with its caption
    // first. With a width of 110 the date starts at 4 + 110 + 4 = 118.
    lbl_ultimaAtualizacaoJob = Rotulo(this, PnlDataEntrega, QStringLiteral("lbl_ultimaAtualizacaoJob"), QString(),
                                      Label1->Left() + Label1->Width() + 4, 80, LarguraDoTexto, 0);
    lbl_ultimaAtualizacaoJob->SetWidth(150);

    // --- data -----------------------------------------------------------------------------
    Q_Consulta = ConsultaDaTela(this, QStringLiteral("Q_Consulta"), estoque::SqlConsulta());
    // Row refreshes stay in memory: no statement writes them back.
    Q_Consulta->SetCachedUpdates(true);
    DS_Consulta = new TDataSource(this);
    DS_Consulta->SetDataSet(Q_Consulta);
    // Gets no master source yet; AbreConsultaDetalhe links it to the product row once the other
    // parameters are filled.
    Q_ConsultaDetalhe = ConsultaDaTela(this, QStringLiteral("Q_ConsultaDetalhe"), estoque::SqlConsultaDetalhe());
    DS_ConsultaDetalhe = new TDataSource(this);
    DS_ConsultaDetalhe->SetDataSet(Q_ConsultaDetalhe);
    Q_AtualizaGrid = ConsultaDaTela(this, QStringLiteral("Q_AtualizaGrid"), estoque::SqlAtualizaGrid());
    QR_CampanhaFIFO = ConsultaDaTela(this, QStringLiteral("QR_CampanhaFIFO"), estoque::SqlCampanhaFIFO());
    DS_CampanhaFIFO = new TDataSource(this);
    DS_CampanhaFIFO->SetDataSet(QR_CampanhaFIFO);
    // The combo lists campaigns by description and yields ID_CAMPANHA_FIFO as its key value, which
    // the searches pass on as a parameter.
    DBLkCB_Campanha->SetListSource(DS_CampanhaFIFO);
    DBLkCB_Campanha->SetKeyField(QStringLiteral("ID_CAMPANHA_FIFO"));
    DBLkCB_Campanha->SetListField(QStringLiteral("DESCRICAO"));
    Q_AtualizaEstoque = ConsultaDaTela(this, QStringLiteral("Q_AtualizaEstoque"), estoque::SqlAtualizaEstoque());
    Q_ConsultaRel = ConsultaDaTela(this, QStringLiteral("Q_ConsultaRel"), estoque::SqlConsultaRel());
    // Reads back the base that GravaBase stored for the user, so the screen reopens on the last
    // one chosen.
    Q_BaseEstoque = ConsultaDaTela(this, QStringLiteral("Q_BaseEstoque"),
                             QStringLiteral("SELECT F.BASE_ESTOQUE_COMERCIAL FROM MIRVO_RH.FUNCIONARIO F\n"
                                            " WHERE F.USERNAME = :usuario"));
    Q_Parametros = ConsultaDaTela(this, QStringLiteral("Q_Parametros"),
                            QStringLiteral("SELECT P.CORTE_AUTOMATICO_PEDIDO, P.COTA_ESTOQUE_SEGMENTAR, P.ALMOXARIFADO_PADRAO\n"
                                           "  FROM MIRVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :codigo_empresa"));

    // --- grids ----------------------------------------------------------------------------
    grdFamiliaGrupo = Cria<TcxGrid>(this, this, QStringLiteral("grdFamiliaGrupo"));
    grdFamiliaGrupo->SetAlign(alTop);
    grdFamiliaGrupo->SetHeight(420);
    DBTVConsulta = new TcxGridDBTableView(this, grdFamiliaGrupo);
    DBTVConsulta->SetName(QStringLiteral("DBTVConsulta"));
    // The product alone does not identify a row, since it can appear once per company, so company
    // and availability are part of the key.
    DBTVConsulta->KeyFieldNames = QStringLiteral("SEQUENCIAL_PRODUTO;CODIGO_EMPRESA;ID_DISPONIBILIDADE_PRODUTO");
    // The view and the grid both hold the key; taking it from the view keeps the two equal when
    // the fields change.
    grdFamiliaGrupo->SetKeyFieldNames(DBTVConsulta->KeyFieldNames);
    // The user shares the height between the products and the order lines.
    Splitter1 = new TSplitter(this, this);
    Splitter1->SetName(QStringLiteral("Splitter1"));
    Splitter1->SetAlign(alTop);
    Splitter1->SetHeight(4);
    Splitter1->setCursor(Qt::SplitVCursor);
    // Neither of the two areas can be dragged away completely.
    Splitter1->SetMinSize(100);
    grdPedidos = Cria<TcxGrid>(this, this, QStringLiteral("grdPedidos"));
    grdPedidos->SetAlign(alClient);
    DBTVConsultaDetalhe = new TcxGridDBTableView(this, grdPedidos);
    DBTVConsultaDetalhe->SetName(QStringLiteral("DBTVConsultaDetalhe"));
    DBTVConsultaDetalhe->KeyFieldNames = QStringLiteral("CHAVE");
    grdPedidos->SetKeyFieldNames(DBTVConsultaDetalhe->KeyFieldNames);
    // The columns must be there before the sources are attached and before the report and footer
    // code looks for them by field name.
    ConfiguraColunas();
    grdFamiliaGrupo->SetPopupMenu(PopupMenu1);
    grdPedidos->SetPopupMenu(PopupMenu1);
    DBTVConsulta->SetDataSource(DS_Consulta);
    DBTVConsultaDetalhe->SetDataSource(DS_ConsultaDetalhe);

    TimerAtualiacaoAuto = new TTimer(this);
    TimerAtualiacaoAuto->SetName(QStringLiteral("TimerAtualiacaoAuto"));
    // Starts stopped; the check box handler B_LigaTimerClick is what switches it on, and FormClose
    // stops it again.
    TimerAtualiacaoAuto->SetEnabled(false);
    TimerAtualiacaoAuto->SetInterval(45000);

    // --- handlers -------------------------------------------------------------------------
    OnClose = Handler(&TF_ConsultaEstoqueVendas::FormClose);
    // Goes through the button, so the menu and the button follow the same path, including whatever
    // is attached to the button.
    Localizar1->OnClick = [this](TObject *) { B_Localiza->Click(); };
    B_DetalhePedido->OnClick = Handler(&TF_ConsultaEstoqueVendas::B_DetalhePedidoClick);
    DetalhesPedido1->OnClick = Handler(&TF_ConsultaEstoqueVendas::B_DetalhePedidoClick);
    B_Imprimir->OnClick = Handler(&TF_ConsultaEstoqueVendas::B_ImprimirClick);
    Imprimir1->OnClick = Handler(&TF_ConsultaEstoqueVendas::B_ImprimirClick);
    b_AtualizarEstoque->OnClick = Handler(&TF_ConsultaEstoqueVendas::b_AtualizarEstoqueClick);
    // Attached after the first SetItemIndex above. From here on a change of base also stores the
    // choice and searches again.
    RG_BaseEstoque->OnClick = Handler(&TF_ConsultaEstoqueVendas::RG_BaseEstoqueClick);
    b_Almoxarifado->OnClick = Handler(&TF_ConsultaEstoqueVendas::b_AlmoxarifadoClick);
    Memo1->OnChange = Handler(&TF_ConsultaEstoqueVendas::Memo1Change);
    Memo1->OnKeyDown = Handler(&TF_ConsultaEstoqueVendas::Memo1KeyDown);
    SpeedButton1->OnClick = Handler(&TF_ConsultaEstoqueVendas::SpeedButton1Click);
    NumEdit1->OnExit = Handler(&TF_ConsultaEstoqueVendas::NumEdit1Exit);
    cxDataEntrega->OnExit = Handler(&TF_ConsultaEstoqueVendas::cxDataEntregaExit);
    ckbProducao_Disponivel->OnClick = Handler(&TF_ConsultaEstoqueVendas::ckbProducao_DisponivelClick);
    B_LigaTimer->OnClick = Handler(&TF_ConsultaEstoqueVendas::B_LigaTimerClick);
    TimerAtualiacaoAuto->OnTimer = Handler(&TF_ConsultaEstoqueVendas::TimerAtualiacaoAutoTimer);
    grdFamiliaGrupo->OnKeyUp = Handler(&TF_ConsultaEstoqueVendas::DBTVConsultaKeyUp);
    grdFamiliaGrupo->OnGetCellStyle = [this](TObject *, int Row, TColumn *Column, TCellStyle &Style) {
        DBTVConsultaStylesGetContentStyle(Row, Column, Style);
    };
    // Focusing a product row disables the order drill-down; focusing an order row enables it.
    grdFamiliaGrupo->OnEnter = [this](TObject *) { B_DetalhePedido->SetEnabled(false); };
    // The row can also change while the focus is in the order grid, for instance during a reload.
    // The focus test keeps the order button as it is in that case.
    grdFamiliaGrupo->OnFocusedRowChanged = [this](TObject *, int, int) {
        if (grdFamiliaGrupo->Focused())
            B_DetalhePedido->SetEnabled(false);
    };
    // Without order lines there is no order to open, so the button follows the contents of the
    // query and not just the focus.
    grdPedidos->OnEnter = [this](TObject *) { B_DetalhePedido->SetEnabled(!Q_ConsultaDetalhe->IsEmpty()); };
    grdPedidos->OnCellClick = [this](TColumn *) { B_DetalhePedido->SetEnabled(!Q_ConsultaDetalhe->IsEmpty()); };
    grdPedidos->OnHyperlinkClick = [this](TColumn *Column, int Row) { ClienteLinkClick(Column, Row); };
    Q_Consulta->AfterOpen = Handler(&TF_ConsultaEstoqueVendas::Q_ConsultaAfterOpen);
    Q_ConsultaDetalhe->AfterOpen = Handler(&TF_ConsultaEstoqueVendas::Q_ConsultaDetalheAfterOpen);
    // The campaign list fills its own parameters on opening, so callers such as FormCreate and
    // cxDataEntregaExit just close and open it.
    QR_CampanhaFIFO->BeforeOpen = Handler(&TF_ConsultaEstoqueVendas::QR_CampanhaFIFOBeforeOpen);
    Q_ConsultaRel->AfterOpen = Handler(&TF_ConsultaEstoqueVendas::Q_ConsultaRelAfterOpen);
    // Comes last because the report reads Q_ConsultaRel and its callbacks use the memo, date and
    // check box created above.
    MontaRelatorio();
}

TF_ConsultaEstoqueVendas::~TF_ConsultaEstoqueVendas()
{
    // A plain pointer into relatorio_, which owns the report; it is cleared before that member is
    // destroyed.
    ppLayout = nullptr;
    // Another screen may have taken the global since, and its pointer must survive the end of this
    // one.
    if (F_ConsultaEstoqueVendas == this)
        F_ConsultaEstoqueVendas = nullptr;
}

// Creates the bands and columns of both grids. Bands are addressed by position later on, so they
// are added in a fixed order: product, the ten entries of BandasProduto, then the price.
void TF_ConsultaEstoqueVendas::ConfiguraColunas()
{
    // Product view: bands 0 to 11.
    TcxGrid *g = grdFamiliaGrupo;
    // Fixed on the left, so product code and description stay in sight while the quantity bands
    // scroll.
    TGridBand *b0 = g->AddBand(QString(), fkLeft);
    for (const BandaQuantidade &b : BandasProduto)
        g->AddBand(QString::fromUtf8(b.caption));
    TGridBand *b11 = g->AddBand(QString());
    // Shared by both views: creates the column, puts it in its band and returns the grid column so
    // that the caller can hide, group or sum it. Without a format the column keeps its default
    // display.
    auto coluna = [&](TcxGridDBTableView *view, TGridBand *band, const char *field, const QString &caption, int width,
                      const QString &format = QString()) {
        // Column components are named after their view, field and band (the unit shows in many).
        const QString nome = view->Name() + QString::fromUtf8(field) + QString::number(band->Index());
        // The band number in the name is what keeps repeated fields apart. UNIDADE_MEDIDA appears
        // in each quantity band, and in a band with index 1 the column is called
        // DBTVConsultaUNIDADE_MEDIDA1.
        TcxGridDBColumn *c = view->CreateColumn(nome, QString::fromUtf8(field), caption, width);
        c->Column()->SetBand(band);
        if (!format.isEmpty())
            c->Column()->SetDisplayFormat(format);
        return c->Column();
    };
    coluna(DBTVConsulta, b0, "CODIGO_PRODUTO", QStringLiteral("Produto"), 60);
    coluna(DBTVConsulta, b0, "DESCRICAO_PRODUTO", QStringLiteral("Descrição"), 230);
    coluna(DBTVConsulta, b0, "CODIGO_FAMILIA", QStringLiteral("Cód. Família"), 50)->SetVisible(false);
    // Hidden as a column but used for grouping: family is level 0 and line, below, is level 1
    // inside it. The texts then appear as group titles instead of repeating in the rows.
    TColumn *familia = coluna(DBTVConsulta, b0, "DESCRICAO_FAMILIA", QStringLiteral("Família"), 120);
    familia->SetVisible(false);
    familia->SetGroupIndex(0);
    coluna(DBTVConsulta, b0, "CODIGO_LINHA", QStringLiteral("Cód. Linha"), 50)->SetVisible(false);
    TColumn *linha = coluna(DBTVConsulta, b0, "DESCRICAO_LINHA", QStringLiteral("Linha"), 120);
    linha->SetVisible(false);
    linha->SetGroupIndex(1);
    // Ten is the number of entries in BandasProduto; a new entry needs this bound changed as well
    // as the layout numbers.
    for (int i = 0; i < 10; ++i) {
        const BandaQuantidade &b = BandasProduto[i];
        TGridBand *band = g->Bands(i + 1);
        TColumn *peso = coluna(DBTVConsulta, band, b.peso, QStringLiteral("Quantidade"), 84, FormatoPeso);
        // The unit is repeated beside each weight, because a band can be hidden and must be
        // readable without its neighbours.
        coluna(DBTVConsulta, band, "UNIDADE_MEDIDA", QStringLiteral("Und."), 44);
        TColumn *caixa = coluna(DBTVConsulta, band, b.caixa, QStringLiteral("Volumes"), 66, FormatoCaixa);
        // Totals appear twice: here for the whole list and further down for each group.
        g->AddFooterItem(peso, skSum, FormatoPeso);
        g->AddFooterItem(caixa, skSum, FormatoCaixa);
        // Decides the subtotal format by field. ESTOQUE_CAIXA is found in CaixasFisicas and its
        // subtotal has no decimals; COTA_CAIXA is not and keeps up to one.
        bool fisica = false;
        for (const char *f : CaixasFisicas)
            fisica |= qstrcmp(f, b.caixa) == 0;
        g->AddGroupFooterItem(peso, skSum, FormatoPeso);
        g->AddGroupFooterItem(caixa, skSum, fisica ? QStringLiteral(",0") : FormatoCaixa);
    }
    coluna(DBTVConsulta, b11, "PRECO_MEDIO", QStringLiteral("Preço Médio"), 80, FormatoValor);
    g->SetGroupFootersAlways(true);
    g->SetShowFooter(true);
    g->SetReadOnly(true);
    // Adds to the options already set instead of replacing them.
    g->SetOptions(g->Options() | dgMultiSelect | dgRowSelect);

    // Order view.
    TcxGrid *d = grdPedidos;
    // The order bands are also reached by number: 2, the cuts, is switched by AplicaLayoutFisico.
    TGridBand *p0 = d->AddBand(QString(), fkLeft);
    TGridBand *p1 = d->AddBand(QStringLiteral("Vendido"));
    TGridBand *p2 = d->AddBand(QStringLiteral("Cortes"));
    TGridBand *p3 = d->AddBand(QStringLiteral("Expedido"));
    TGridBand *p4 = d->AddBand(QString());
    coluna(DBTVConsultaDetalhe, p0, "NUMERO_PEDIDO", QStringLiteral("Pedido"), 64);
    coluna(DBTVConsultaDetalhe, p0, "SEQUENCIAL_ROMANEIO", QStringLiteral("Romaneio"), 72);
    coluna(DBTVConsultaDetalhe, p0, "CODIGO_CLIENTE", QStringLiteral("Cliente"), 60);
    // Drawn as a link; a click arrives in ClienteLinkClick with the row number.
    coluna(DBTVConsultaDetalhe, p0, "RAZAO_SOCIAL_CLIENTE", QStringLiteral("Nome Fantasia"), 170)->SetHyperlink(true);
    coluna(DBTVConsultaDetalhe, p0, "CIDADE", QStringLiteral("Cidade Cliente"), 120);
    coluna(DBTVConsultaDetalhe, p0, "DATA_EMISSAO", QStringLiteral("Emissão"), 86, QStringLiteral("dd/mm/yyyy"));
    coluna(DBTVConsultaDetalhe, p0, "DATA_ENTREGA", QStringLiteral("Entrega"), 86, QStringLiteral("dd/mm/yyyy"));
    // Builds one weight, unit and boxes trio. The last argument decides on footer sums; the cuts
    // band passes false and has none.
    auto quantidades = [&](TGridBand *band, const char *peso, const char *caixa, bool soma) {
        TColumn *p = coluna(DBTVConsultaDetalhe, band, peso, QStringLiteral("Quantidade"), 84, FormatoPeso);
        coluna(DBTVConsultaDetalhe, band, "UNIDADE_MEDIDA", QStringLiteral("Und."), 44);
        TColumn *c = coluna(DBTVConsultaDetalhe, band, caixa, QStringLiteral("Volumes"), 66, FormatoCaixa);
        if (soma) {
            d->AddFooterItem(p, skSum, FormatoPeso);
            d->AddFooterItem(c, skSum, FormatoCaixa);
        }
    };
    quantidades(p1, "QUANTIDADE_PEDIDO_PESO", "QUANTIDADE_PEDIDO_CAIXA", true);
    quantidades(p2, "PESO_CORTE_NULO", "QTDE_CORTE_NULO", false);
    quantidades(p3, "QUANTIDADE_EXPEDIDO_PESO", "QUANTIDADE_EXPEDIDO_CAIXA", true);
    coluna(DBTVConsultaDetalhe, p4, "VALOR_UNITARIO", QStringLiteral("Valor Unitário"), 90, FormatoValor);
    TColumn *total = coluna(DBTVConsultaDetalhe, p4, "VALOR_TOTAL", QStringLiteral("Valor Total"), 90, FormatoValor);
    total->SetVisible(false);
    d->AddFooterItem(total, skSum, FormatoValor);
    coluna(DBTVConsultaDetalhe, p4, "SITUACAO", QStringLiteral("Situação"), 150);
    coluna(DBTVConsultaDetalhe, p4, "CODIGO_REPRESENTANTE", QStringLiteral("Agente"), 56);
    coluna(DBTVConsultaDetalhe, p4, "RAZAO_SOCIAL_REPRESENTANTE", QStringLiteral("Razão Social"), 250);
    coluna(DBTVConsultaDetalhe, p4, "USUARIO_DIGITACAO", QStringLiteral("Usuário Digitação"), 116);
    coluna(DBTVConsultaDetalhe, p4, "VALIDA_COTA_ESTOQUE", QStringLiteral("Valida Cota Estoque"), 128)
        ->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0;"));
    coluna(DBTVConsultaDetalhe, p4, "VALOR_UNITARIO_TABELA", QStringLiteral("Valor Tabela"), 84, FormatoValor);
    d->SetShowFooter(true);
    d->SetReadOnly(true);
    d->SetOptions(d->Options() | dgMultiSelect | dgRowSelect);
}

// Index 0 is the product, 1 to 4 physical stock, orders, the day's production and blocked stock, 5
// and 6 the two available figures, 7 to 10 the quota figures and 11 the average price.
TGridBand *TF_ConsultaEstoqueVendas::BandaProduto(int index) const
{
    return grdFamiliaGrupo->Bands(index);
}

// Index 0 is the order and customer, 1 sold, 2 cuts, 3 shipped, and 4 prices, status and agent.
TGridBand *TF_ConsultaEstoqueVendas::BandaPedido(int index) const
{
    return grdPedidos->Bands(index);
}

// ---- life cycle --------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::FormCreate(TObject *Sender)
{
    // The base form sets itself up first; then the campaign list is opened so that the combo has a
    // row to select and FormShow can count its rows.
    TF_Consult_Form5::FormCreate(Sender);
    l_DescVenda->SetCaption(QStringLiteral("< Todas >"));
    QR_CampanhaFIFO->Open();
    // After opening, the cursor is on the first row, "Nenhuma", so the screen begins without a
    // campaign filter.
    DBLkCB_Campanha->SetKeyValue(QR_CampanhaFIFO->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))->AsFloat());
}

// Fills company and date just before each opening. With a delivery date of 10 May the campaigns
// are asked for as of 10 May; while the date field holds no valid date, today's date on the server
// is used.
void TF_ConsultaEstoqueVendas::QR_CampanhaFIFOBeforeOpen(TDataSet *)
{
    QR_CampanhaFIFO->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(EmpresaAtual());
    const QDate entrega = cxDataEntrega->Date();
    if (entrega.isValid())
        QR_CampanhaFIFO->ParamByName(QStringLiteral("data_entrega"))->SetAsDate(entrega);
    else
        QR_CampanhaFIFO->ParamByName(QStringLiteral("data_entrega"))->SetAsDate(DataHoraServidor().date());
}

// Loads the user's base and the company's parameters, then sets panels, warehouses and date, and
// finally searches. The filters come first because the search reads them from the controls. The
// product grid gets the client height less 365 and at least 160: 800 gives 435, while 500 would
// give 135 and becomes 160.
void TF_ConsultaEstoqueVendas::FormShow(TObject *Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    Q_BaseEstoque->Close();
    Q_BaseEstoque->ParamByName(QStringLiteral("usuario"))->SetAsString(UsuarioBanco().trimmed());
    Q_BaseEstoque->Open();
    // A user without an employee row gets an empty base, which is treated like the physical one
    // below.
    baseArmazenada_ = Q_BaseEstoque->IsEmpty()
        ? QString()
        : Q_BaseEstoque->FieldByName(QStringLiteral("BASE_ESTOQUE_COMERCIAL"))->AsString().trimmed();
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(EmpresaAtual());
    Q_Parametros->Open();
    // Without a parameter row the three members keep the values they had.
    if (!Q_Parametros->IsEmpty()) {
        corteAutomatico_ = Q_Parametros->FieldByName(QStringLiteral("CORTE_AUTOMATICO_PEDIDO"))->AsInteger();
        segmento_ = Q_Parametros->FieldByName(QStringLiteral("COTA_ESTOQUE_SEGMENTAR"))->AsString().trimmed();
        almoxarifadoPadrao_ = Q_Parametros->FieldByName(QStringLiteral("ALMOXARIFADO_PADRAO"))->Value();
    }

    // The list includes the "Nenhuma" row, so two rows mean at least one real campaign; with one
    // row there is nothing to choose.
    Pnl_Campanha->SetVisible(QR_CampanhaFIFO->RecordCount() >= 2);
    // The company divides its quota by region or by sector. The same edit field serves both, so
    // its title has to change with the setting; without such a setting the panel is hidden.
    if (!segmento_.isEmpty() && (segmento_.startsWith(QLatin1Char('R')) || segmento_.startsWith(QLatin1Char('S')))) {
        Pnl_Regiao->SetVisible(true);
        Lbl_Regiao->SetCaption(segmento_ == QLatin1String("R") ? QStringLiteral("Região Venda")
                                                               : QStringLiteral("Setor Venda"));
    } else {
        Pnl_Regiao->SetVisible(false);
    }

    // Default warehouses: the company's own, or every warehouse of the company.
    if (almoxarifadoPadrao_.isNull()) {
        std::unique_ptr<TQuery> q = NovaConsulta(QStringLiteral(
            "SELECT A.CODIGO_ALMOXARIFADO FROM MIRVO_MAT.ALMOXARIFADO A\n"
            " WHERE A.CODIGO_EMPRESA = :codigo_empresa ORDER BY A.CODIGO_ALMOXARIFADO"));
        q->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(EmpresaAtual());
        q->Open();
        QStringList linhas;
        for (q->First(); !q->Eof(); q->Next())
            linhas << q->Fields(0)->AsString();
        Memo1->Lines()->SetText(linhas.join(QLatin1Char('\n')));
    } else {
        // Goes through a whole number so that the memo line can be read back with toLongLong in
        // GravaAlmoxarifadosClausulaIn.
        Memo1->Lines()->SetText(QString::number(almoxarifadoPadrao_.toLongLong()));
    }
    // Thirty days ahead of the server's date, not of the workstation's clock.
    cxDataEntrega->SetDate(DataHoraServidor().date().addDays(30));

    // The list takes its final height before the first search (of either base) scrolls it.
    grdFamiliaGrupo->SetHeight(std::max(160, ClientHeight() - 365));
    if (baseArmazenada_ == QLatin1String("C")) {
        // Selecting the quota base runs the base change (stored base and a search).
        RG_BaseEstoque->SetItemIndex(1);
        // Passes false because the base change triggered above has already decided whether the
        // filter group is visible.
        AplicaLayoutCota(false);
    } else {
        RG_BaseEstoque->SetItemIndex(0);
        AplicaLayoutFisico();
    }
    // Runs after the memo, date and base are set; an earlier search would read empty filters.
    B_Localiza->Click();

    // The button needs both the automatic stock setting and the physical base.
    b_AtualizarEstoque->SetVisible(ValorConfiguracao(QStringLiteral("ESTOQUE_AUTOMATICO")).toString().trimmed()
                                       == QLatin1String("1")
                                   && RG_BaseEstoque->ItemIndex() == 0);
    // With on-line stock there is no batch update to start or to date, so button and label go,
    // overriding the line above.
    if (ValorConfiguracao(QStringLiteral("ESTOQUE_ON_LINE")).toString().trimmed() == QLatin1String("1")) {
        b_AtualizarEstoque->SetVisible(false);
        lbl_ultimaAtualizacaoJob->SetVisible(false);
        Label1->SetVisible(false);
    }
    ConfiguraBandaCampanha();
}

// The timer stops first, so that no tick can search again after the queries have been closed.
void TF_ConsultaEstoqueVendas::FormClose(TObject *, TCloseAction &)
{
    TimerAtualiacaoAuto->SetEnabled(false);
    Q_Consulta->Close();
    Q_ConsultaDetalhe->Close();
}

// The saved grid states are released before the base form clears up.
void TF_ConsultaEstoqueVendas::FormDestroy(TObject *Sender)
{
    LayoutConsulta.reset();
    LayoutDetalhe.reset();
    TF_Consult_Form5::FormDestroy(Sender);
}

// ---- layouts -------------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::AplicaLayoutFisico()
{
    // Sets a starting state for the physical base; bands 5 and 6 are settled at the end from the
    // production option. Bands 0 and 11 are left out or shown, so product and price remain in both
    // bases.
    for (int i : {0, 1, 2, 3, 4, 6})
        BandaProduto(i)->SetVisible(true);
    for (int i : {5, 7, 8, 9, 10})
        BandaProduto(i)->SetVisible(false);
    // The cuts are shown only for companies that cut orders automatically, as read from the
    // parameters in FormShow.
    BandaPedido(2)->SetVisible(corteAutomatico_ == 1);
    B_Imprimir->SetVisible(true);
    ToolButton3->SetVisible(true);
    Imprimir1->SetVisible(true);
    PnlDataEntrega->SetVisible(true);
    // The column may be absent from the grid, hence the test. The typing user is shown on the
    // quota base instead.
    if (TColumn *c = grdPedidos->ColumnByFieldName(QStringLiteral("USUARIO_DIGITACAO")))
        c->SetVisible(false);
    // The production option chooses between the two "Disponível" bands.
    BandaProduto(5)->SetVisible(ckbProducao_Disponivel->Checked());
    // Exactly one of the two is visible. Checked shows band 5 with DISPONIVEL_PESO; unchecked
    // shows band 6 with DISPONIVEL_PESO_PRODUCAO.
    BandaProduto(6)->SetVisible(!ckbProducao_Disponivel->Checked());
}

// Mirror of AplicaLayoutFisico: bands 1 to 6 go and the quota bands come, together with the
// order's typing user. The report and the date panel are physical-base features and are hidden.
// The argument is true when the user switches base, and the filter group is then reconsidered.
void TF_ConsultaEstoqueVendas::AplicaLayoutCota(bool mudancaBase)
{
    for (int i : {0, 7, 8, 9, 10})
        BandaProduto(i)->SetVisible(true);
    for (int i = 1; i <= 6; ++i)
        BandaProduto(i)->SetVisible(false);
    B_Imprimir->SetVisible(false);
    ToolButton3->SetVisible(false);
    Imprimir1->SetVisible(false);
    PnlDataEntrega->SetVisible(false);
    if (TColumn *c = grdPedidos->ColumnByFieldName(QStringLiteral("USUARIO_DIGITACAO")))
        c->SetVisible(true);
    // The group would be an empty frame if neither the campaign nor the region panel had been
    // enabled in FormShow.
    if (mudancaBase)
        Pn_Filtro->SetVisible(Pnl_Campanha->Visible() || Pnl_Regiao->Visible());
}

void TF_ConsultaEstoqueVendas::ConfiguraBandaCampanha()
{
    for (int i = 0; i < grdFamiliaGrupo->BandCount(); ++i)
        if (BandaProduto(i)->Caption() == QLatin1String("Campanha Venda"))
            BandaProduto(i)->SetVisible(false);
    std::unique_ptr<TQuery> q = NovaConsulta(QStringLiteral("SELECT count(*) FROM MIRVO_VEN.CAMPANHA_FIFO"));
    q->Open();
    BandaProduto(8)->SetVisible(q->Fields(0)->AsInteger() > 0);
}

QString TF_ConsultaEstoqueVendas::BaseEscolhida() const
{
    // Item 1 is the quota base and gives "C". Any other index, including no selection, gives "F".
    return RG_BaseEstoque->ItemIndex() == 1 ? QStringLiteral("C") : QStringLiteral("F");
}

// Stores the base on the user's own employee row, so that FormShow finds it next time.
void TF_ConsultaEstoqueVendas::GravaBase(const QString &base)
{
    std::unique_ptr<TQuery> q = NovaConsulta(QStringLiteral(
        "UPDATE MIRVO_RH.FUNCIONARIO SET BASE_ESTOQUE_COMERCIAL = :base WHERE USERNAME = :usuario"));
    q->ParamByName(QStringLiteral("base"))->SetAsString(base);
    q->ParamByName(QStringLiteral("usuario"))->SetAsString(UsuarioBanco().trimmed());
    q->ExecSQL();
    // Updated after the statement, so if ExecSQL throws the member still holds the value known
    // before.
    baseArmazenada_ = base;
}

// The order is layout, storage, search: the bands are already right when the new rows arrive, and
// the search reads the base from the radio group.
void TF_ConsultaEstoqueVendas::RG_BaseEstoqueClick(TObject *)
{
    if (RG_BaseEstoque->ItemIndex() == 1) {
        AplicaLayoutCota(true);
    } else {
        AplicaLayoutFisico();
        // Region and campaign filters are not offered on the physical base.
        Pn_Filtro->SetVisible(false);
    }
    GravaBase(BaseEscolhida());
    B_Localiza->Click();
}

// Switches columns only. Both available figures are already in the product query, so no new search
// is needed.
void TF_ConsultaEstoqueVendas::ckbProducao_DisponivelClick(TObject *)
{
    if (RG_BaseEstoque->ItemIndex() == 1) {
        // On the quota base neither available band belongs to the layout, whatever the check box
        // says.
        BandaProduto(5)->SetVisible(false);
        BandaProduto(6)->SetVisible(false);
    } else {
        BandaProduto(5)->SetVisible(ckbProducao_Disponivel->Checked());
        BandaProduto(6)->SetVisible(!ckbProducao_Disponivel->Checked());
    }
}

// ---- search ---------------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::GravaAlmoxarifadosClausulaIn(int chave)
{
    // Replaces the list under the given key with the memo's warehouses. The old rows go first, so
    // a warehouse taken out of the memo does not linger in the search.
    LimpaClausulaIn(chave);
    if (Memo1->Lines()->Text().trimmed().isEmpty()) {
        // An empty memo writes a single 0 instead of leaving the key without rows.
        GravaClausulaIn(chave, QVariant(0));
        return;
    }
    // Whole numbers of existing warehouses, each once; other lines are left out.
    std::unique_ptr<TQuery> existentes = NovaConsulta(QStringLiteral(
        "SELECT A.CODIGO_ALMOXARIFADO FROM MIRVO_MAT.ALMOXARIFADO A"));
    existentes->Open();
    // A set of the existing codes, loaded once, so that each memo line needs no query of its own.
    QSet<qlonglong> validos;
    for (existentes->First(); !existentes->Eof(); existentes->Next())
        validos.insert(existentes->Fields(0)->AsLargeInt());
    QList<double> codigos;
    QSet<qlonglong> vistos;
    for (int i = 0; i < Memo1->Lines()->Count(); ++i) {
        const QString linha = Memo1->Lines()->Strings(i).trimmed();
        if (linha.isEmpty())
            continue;
        bool ok = false;
        const qlonglong codigo = linha.toLongLong(&ok);
        // With warehouses 5 and 7 existing, the lines "5", " 5 ", "abc", "9" and "7" give 5 and 7:
        // the second is a repeat, the third is not a number and the fourth does not exist.
        if (!ok || vistos.contains(codigo) || !validos.contains(codigo))
            continue;
        vistos.insert(codigo);
        codigos << double(codigo);
    }
    // If the memo had text but no line was usable, nothing is written and the key stays as
    // cleared, unlike the 0 written for an empty memo.
    if (!codigos.isEmpty())
        GravaClausulaIn(chave, codigos);
}

// Reloads both grids and keeps what the user sees. The order is: write the warehouse list, unlink
// the order query, save the grid states, reopen the products, reopen the orders, restore. The mark
// at the top keeps a timer tick from starting a second search inside this one.
void TF_ConsultaEstoqueVendas::B_LocalizaClick(TObject *Sender)
{
    Ocupacao ocupado(this);
    TF_Consult_Form5::B_LocalizaClick(Sender);
    GravaAlmoxarifadosClausulaIn(estoque::ChaveAlmoxarifados);
    {
        // The order query follows the product row again however the reload ends.
        Q_ConsultaDetalhe->SetDataSource(nullptr);
        // Its destructor runs when the block ends, on an exception from Open as well. Unlinked
        // during the reload, the order query does not react to row changes in a product query that
        // is being closed and filled.
        struct Religa {
            TF_ConsultaEstoqueVendas *t;
            ~Religa() { t->Q_ConsultaDetalhe->SetDataSource(t->DS_Consulta); }
        } religa{this};
        // States left from an earlier drill-down are dropped, so that Restore below cannot use an
        // old one.
        LayoutConsulta.reset();
        LayoutDetalhe.reset();
        // Must happen before Close, while the rows and the cursor are still there. An empty or
        // unopened query has no position worth keeping, and the null pointer then means a fresh
        // list.
        if (Q_Consulta->Active() && !Q_Consulta->IsEmpty())
            LayoutConsulta = std::make_unique<TcxGridStatus>(grdFamiliaGrupo);
        if (Q_ConsultaDetalhe->Active() && !Q_ConsultaDetalhe->IsEmpty())
            LayoutDetalhe = std::make_unique<TcxGridStatus>(grdPedidos);
        Q_Consulta->Close();
        Q_Consulta->ParamByName(QStringLiteral("data_entrega"))->SetAsDate(cxDataEntrega->Date());
        Q_Consulta->ParamByName(QStringLiteral("base_estoque_comercial"))->SetAsString(BaseEscolhida());
        // No selected campaign is sent as 0 instead of null.
        Q_Consulta->ParamByName(QStringLiteral("id_campanha_fifo"))->SetValue(
            DBLkCB_Campanha->KeyValue().isNull() ? QVariant(0) : DBLkCB_Campanha->KeyValue());
        // Both go to 0 first and at most one is set below. With segment "R" and 12 in the field
        // the query gets region 12 and sector 0; with another segment both stay 0.
        Q_Consulta->ParamByName(QStringLiteral("sequencial_regiao_venda"))->SetAsInteger(0);
        Q_Consulta->ParamByName(QStringLiteral("sequencial_setor_venda"))->SetAsInteger(0);
        if (segmento_ == QLatin1String("R"))
            Q_Consulta->ParamByName(QStringLiteral("sequencial_regiao_venda"))->SetAsFloat(NumEdit1->Value());
        else if (segmento_ == QLatin1String("S"))
            Q_Consulta->ParamByName(QStringLiteral("sequencial_setor_venda"))->SetAsFloat(NumEdit1->Value());
        Q_Consulta->Open();
    }
    // The products have to be open at this point, because the order query takes its product from
    // the current row.
    AbreConsultaDetalhe();
    if (LayoutConsulta)
        LayoutConsulta->Restore(grdFamiliaGrupo);
    if (LayoutDetalhe)
        LayoutDetalhe->Restore(grdPedidos);
    // Remembered before the states are released, as it decides about scrolling at the end.
    const bool restaurada = LayoutConsulta != nullptr;
    LayoutConsulta.reset();
    LayoutDetalhe.reset();
    grdFamiliaGrupo->FullExpand();
    // A list opened afresh shows the current product under its family and line titles.
    if (!restaurada)
        grdFamiliaGrupo->MakeRowVisibleWithGroups(Q_Consulta->ActiveRow());
}

// Opens the order lines of the focused product with the same date, base and campaign as the
// product search, so that the totals of both grids can be compared in AtualizaLinhaProduto.
void TF_ConsultaEstoqueVendas::AbreConsultaDetalhe()
{
    Q_ConsultaDetalhe->Close();
    Q_ConsultaDetalhe->ParamByName(QStringLiteral("data_entrega"))->SetAsDate(cxDataEntrega->Date());
    // Zero here asks for the product's order lines in general; PedidoAlterado runs the same
    // statement with a real order number.
    Q_ConsultaDetalhe->ParamByName(QStringLiteral("sequencial_pedido"))->SetAsInteger(0);
    Q_ConsultaDetalhe->ParamByName(QStringLiteral("base_estoque_comercial"))->SetAsString(BaseEscolhida());
    Q_ConsultaDetalhe->ParamByName(QStringLiteral("id_campanha_fifo"))->SetValue(
        DBLkCB_Campanha->KeyValue().isNull() ? QVariant(0) : DBLkCB_Campanha->KeyValue());
    // Product code and availability come from the focused product row (master-detail link).
    Q_ConsultaDetalhe->SetDataSource(DS_Consulta);
    Q_ConsultaDetalhe->Open();
}

// Field formats are set again after each opening, and the time of the last stock update is read
// anew, so the label matches the rows just loaded.
void TF_ConsultaEstoqueVendas::Q_ConsultaAfterOpen(TDataSet *)
{
    for (const BandaQuantidade &b : BandasProduto) {
        Q_Consulta->FieldByName(QString::fromUtf8(b.peso))->SetDisplayFormat(FormatoPeso);
        Q_Consulta->FieldByName(QString::fromUtf8(b.caixa))->SetDisplayFormat(FormatoCaixa);
    }
    Q_Consulta->FieldByName(QStringLiteral("PRECO_MEDIO"))->SetDisplayFormat(FormatoValor);
    lbl_ultimaAtualizacaoJob->SetCaption(UltimaAtualizacaoEstoque());
}

// Gives boxes, weights and money the same masks as the columns, for places that show the field's
// own text.
void TF_ConsultaEstoqueVendas::Q_ConsultaDetalheAfterOpen(TDataSet *)
{
    for (const char *f : {"QUANTIDADE_PEDIDO_CAIXA", "QTDE_CORTE_NULO", "QUANTIDADE_EXPEDIDO_CAIXA"})
        Q_ConsultaDetalhe->FieldByName(QString::fromUtf8(f))->SetDisplayFormat(FormatoCaixa);
    for (const char *f : {"QUANTIDADE_PEDIDO_PESO", "PESO_CORTE_NULO", "QUANTIDADE_EXPEDIDO_PESO"})
        Q_ConsultaDetalhe->FieldByName(QString::fromUtf8(f))->SetDisplayFormat(FormatoPeso);
    for (const char *f : {"VALOR_UNITARIO", "VALOR_UNITARIO_TABELA", "VALOR_TOTAL"})
        Q_ConsultaDetalhe->FieldByName(QString::fromUtf8(f))->SetDisplayFormat(FormatoValor);
}

// ---- warehouses, region, date ----------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::b_AlmoxarifadoClick(TObject *)
{
    // Lets the user add warehouses through the search window. Those already in the memo are
    // written under their own key, apart from the list used by the search, so the window can leave
    // them out without disturbing it.
    Ocupacao ocupado(this);
    LimpaClausulaIn(estoque::ChaveAlmoxarifadosLista);
    QList<double> naLista;
    for (int i = 0; i < Memo1->Lines()->Count(); ++i) {
        bool ok = false;
        const qlonglong codigo = Memo1->Lines()->Strings(i).trimmed().toLongLong(&ok);
        // Here a line only has to be a number; existence is checked later, when the search writes
        // its list.
        if (ok)
            naLista << double(codigo);
    }
    if (!naLista.isEmpty())
        GravaClausulaIn(estoque::ChaveAlmoxarifadosLista, naLista);

    TParametrosPesquisa &p = F_PesquisaGlobal5Report->parametrosPesquisa;
    // The 3 in the statement is ChaveAlmoxarifadosLista written out, so the two must change
    // together. The company number is converted to an integer before it joins the text, and the
    // offered warehouses are limited to companies permitted to the session user.
    p.Sql = QStringLiteral(
        "SELECT 0 SEL, A.CODIGO_ALMOXARIFADO \"Código\", A.NOME \"Descrição\", A.ATIVO\n"
        "  FROM MIRVO_MAT.ALMOXARIFADO A\n"
        " WHERE A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM MIRVO.EMPRESAS_PERMITIDAS EP\n"
        "                             WHERE EP.USERNAME = session_user)\n"
        "   AND A.CODIGO_EMPRESA = ") + QString::number(EmpresaAtual().toLongLong()) + QStringLiteral("\n"
        "   AND A.CODIGO_ALMOXARIFADO NOT IN (SELECT C.NUMERO FROM MIRVO.CLAUSULA_IN C WHERE C.CHAVE = 3)\n"
        " ORDER BY 2");
    // Allows several warehouses in one visit; the result is a list of codes and not a single
    // value.
    p.utilizaMultiplasSelecao = true;
    // A null list means nothing to take over, and the memo stays as it was.
    std::unique_ptr<QStringList> escolhidos = F_PesquisaGlobal5Report->Open();
    if (!escolhidos)
        return;
    // A lone 0 is a placeholder and not a warehouse, so it is removed before the chosen codes are
    // added. Real codes are kept and the new ones go below them.
    const QString atual = Memo1->Lines()->Text().trimmed();
    if (atual.isEmpty() || atual == QLatin1String("0"))
        Memo1->Lines()->Clear();
    for (const QString &codigo : *escolhidos)
        Memo1->Lines()->Add(codigo);
}

void TF_ConsultaEstoqueVendas::Memo1Change(TObject *)
{
    const QString texto = Memo1->Lines()->Text();
    if (!texto.isEmpty() && texto.trimmed() != QLatin1String("0"))
        LbAlmoxarifado->SetCaption(QString());
}

// F3 takes the same path as the button beside the memo.
void TF_ConsultaEstoqueVendas::Memo1KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        b_Almoxarifado->Click();
}

// Offers regions or sectors according to the company's segment. The statement starts with a row
// numbered 0, so the user can return to no filter from the same list.
void TF_ConsultaEstoqueVendas::SpeedButton1Click(TObject *)
{
    Ocupacao ocupado(this);
    if (NumEdit1->CanFocus())
        NumEdit1->SetFocus();
    const QString sql = segmento_ == QLatin1String("R")
        ? QStringLiteral("SELECT 0 \"Código\", '< Todas >' \"Nome\"\n"
                         "UNION ALL\n"
                         "SELECT DISTINCT R.SEQUENCIAL_REGIAO_VENDA, R.NOME FROM MIRVO_FIN.REGIAO_VENDA R")
        : QStringLiteral("SELECT 0 \"Código\", '< TODAS >' \"Fantasia\"\n"
                         "UNION ALL\n"
                         "SELECT S.SEQUENCIAL_SETOR_VENDA, S.NOME FROM MIRVO_FIN.SETOR_VENDA S");
    const QVariant v = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, QString());
    // Leaving the window without a choice changes neither the number nor its description.
    if (v.isNull())
        return;
    NumEdit1->SetValue(v.toDouble());
    // Setting the value does not move the focus, so the exit handler is called by hand to bring
    // the description up to date.
    NumEdit1Exit(NumEdit1);
}

// Turns the typed number into a name. 0 shows "< Todas >" without a lookup, a known number shows
// its name, and an unknown one gives a message, clears the description and puts the cursor back in
// the field.
void TF_ConsultaEstoqueVendas::NumEdit1Exit(TObject *)
{
    const double codigo = NumEdit1->Value();
    if (codigo == 0) {
        l_DescVenda->SetCaption(QStringLiteral("< Todas >"));
        return;
    }
    // The table and key searched follow the segment, as they do in the search parameters: "R"
    // looks in the regions and anything else in the sectors.
    const bool regiao = segmento_ == QLatin1String("R");
    const QVariant nome = regiao
        ? BuscaValorCampo(QStringLiteral("MIRVO_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                          QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), codigo)
        : BuscaValorCampo(QStringLiteral("MIRVO_FIN.SETOR_VENDA"), QStringLiteral("NOME"),
                          QStringLiteral("SEQUENCIAL_SETOR_VENDA"), codigo);
    if (!nome.isNull() && !nome.toString().isEmpty()) {
        l_DescVenda->SetCaption(nome.toString());
        return;
    }
    {
        // The block keeps the screen marked busy just while the message is open; an automatic
        // search behind it would reload the grids.
        Ocupacao ocupado(this);
        MessageDlg(regiao ? QStringLiteral("Região de Venda Inválida !") : QStringLiteral("Setor de Venda Inválido !"),
                   mtInformation, mbOK);
    }
    l_DescVenda->SetCaption(QString());
    if (NumEdit1->CanFocus())
        NumEdit1->SetFocus();
}

// The campaigns on offer depend on the delivery date, so the list is read again when the date
// field is left. That is needed only while the filter group is on the screen.
void TF_ConsultaEstoqueVendas::cxDataEntregaExit(TObject *)
{
    if (Pn_Filtro->Visible()) {
        QR_CampanhaFIFO->Close();
        QR_CampanhaFIFO->Open();
    }
}

// ---- timer and stock update --------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::B_LigaTimerClick(TObject *)
{
    // Timer, text and colour change together, so the label tells whether automatic searches are
    // running.
    if (B_LigaTimer->Checked()) {
        TimerAtualiacaoAuto->SetEnabled(true);
        lblAtualizacaoAutomatica->SetCaption(QStringLiteral("Ativada de 1 em 1 minuto"));
        lblAtualizacaoAutomatica->Font()->SetColor(Verde);
    } else {
        TimerAtualiacaoAuto->SetEnabled(false);
        lblAtualizacaoAutomatica->SetCaption(QStringLiteral("Desativada"));
        lblAtualizacaoAutomatica->Font()->SetColor(Vermelho);
    }
}

void TF_ConsultaEstoqueVendas::TimerAtualiacaoAutoTimer(TObject *)
{
    // A tick waits while a search or a dialog of the screen is under way.
    if (Ocupado())
        return;
    // A list that is closed or came back empty is not searched again by the timer; the user has to
    // start that search.
    if (Q_Consulta->Active() && !Q_Consulta->IsEmpty())
        B_Localiza->Click();
}

// The job is started by a SELECT, so the query is opened and not executed, and a returned row is
// the sign that it ran. False covers both a missing job and a database error, which callers cannot
// tell apart.
bool TF_ConsultaEstoqueVendas::ExecutaAtualizacaoEstoque()
{
    try {
        Q_AtualizaEstoque->Close();
        Q_AtualizaEstoque->Open();
        // Read before Close, since the answer is in the rows.
        const bool executou = !Q_AtualizaEstoque->IsEmpty();
        Q_AtualizaEstoque->Close();
        return executou;
    } catch (const std::exception &) {
        return false;
    }
}

// Asks first, because the job runs at once and the user waits for it. The date label is read again
// whatever the answer or outcome was.
void TF_ConsultaEstoqueVendas::b_AtualizarEstoqueClick(TObject *)
{
    Ocupacao ocupado(this);
    if (MessageDlg(QStringLiteral("Deseja executar o processo de atualização do estoque?"), mtConfirmation,
                   mbYes | mbNo) == mrYes) {
        if (ExecutaAtualizacaoEstoque())
            MessageBox(QStringLiteral("Procedimento de atualização do Estoque concluído."),
                       QStringLiteral(".:: Advertência ::."), MB_ICONINFORMATION);
        else
            MessageBox(QStringLiteral("Ocorreu algum erro na atualização do Estoque."),
                       QStringLiteral(".:: Advertência ::."), MB_ICONERROR);
    }
    lbl_ultimaAtualizacaoJob->SetCaption(UltimaAtualizacaoEstoque());
}

// Yields the job's last date as text, or an empty text when there is no row, no date or an error.
// Errors are swallowed because this only feeds a label: thrown from Q_ConsultaAfterOpen they would
// break off a search that had succeeded.
QString UltimaAtualizacaoEstoque()
{
    try {
        std::unique_ptr<TQuery> q = NovaConsulta(estoque::SqlUltimaAtualizacao());
        q->Open();
        if (q->IsEmpty() || q->Fields(0)->IsNull())
            return QString();
        return q->Fields(0)->AsDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    } catch (const std::exception &) {
        return QString();
    }
}

// ---- grid events --------------------------------------------------------------------------------

void TF_ConsultaEstoqueVendas::DBTVConsultaStylesGetContentStyle(int Row, TColumn *Column, TCellStyle &Style)
{
    // Colours a cell by its value in the query and not by its displayed text. Cells without a
    // field, rows below 0 and null values keep the grid's own style.
    if (!Column || !Column->Field() || Row < 0)
        return;
    const QVariant v = Q_Consulta->ValueAt(Row, Column->Field());
    if (v.isNull())
        return;
    const QString campo = Column->FieldName().toUpper();
    // For sign fields -3 is red and 0 or 5 black. For the zero fields in the other branch 0 is
    // white and other values black. A field in neither list, such as PRODUCAO_DIA_CAIXA, is left
    // alone.
    if (CamposSinal.contains(campo)) {
        Style.Color = FundoAzulClaro;
        Style.FontColor = v.toDouble() < 0 ? clRed : clBlack;
    } else if (CamposZero.contains(campo)) {
        Style.Color = FundoAzulClaro;
        Style.FontColor = v.toDouble() == 0 ? clWhite : clBlack;
    }
}

// After moving through the products by keyboard, the row reached is checked against its order
// lines.
void TF_ConsultaEstoqueVendas::DBTVConsultaKeyUp(TObject *, int &, TShiftState)
{
    AtualizaLinhaProduto();
}

// Brings one product row up to date without a new search. It compares the row's ordered boxes and
// weight with the totals carried by the order query, and when they differ it reads the physical
// sums of the material and copies them into the row.
void TF_ConsultaEstoqueVendas::AtualizaLinhaProduto()
{
    try {
        // Both current rows are needed for the comparison, so an empty or closed query ends it
        // here.
        if (!Q_ConsultaDetalhe->Active() || Q_ConsultaDetalhe->IsEmpty() || !Q_Consulta->Active() || Q_Consulta->IsEmpty())
            return;
        const double pedidoCaixa = Q_Consulta->FieldByName(QStringLiteral("PEDIDO_CAIXA"))->AsFloat();
        const double pedidoPeso = Q_Consulta->FieldByName(QStringLiteral("PEDIDO_PESO"))->AsFloat();
        const double totalCaixa = Q_ConsultaDetalhe->FieldByName(QStringLiteral("QUANTIDADE_PEDIDO_CAIXA_TOTAL"))->AsFloat();
        const double totalPeso = Q_ConsultaDetalhe->FieldByName(QStringLiteral("QUANTIDADE_PEDIDO_PESO_TOTAL"))->AsFloat();
        // If the row says 10 boxes and 200 kg and the order totals agree, nothing is read. If the
        // totals say 12 boxes, the material is read again.
        if (pedidoCaixa == totalCaixa && pedidoPeso == totalPeso)
            return;
        // Guards are undone in reverse order: the grid's controls come back first, then the order
        // link, and this query closes last. On an exception all three have run before the catch
        // block starts.
        struct Fecha {
            TQuery *q;
            ~Fecha() { q->Close(); }
        } fecha{Q_AtualizaGrid};
        Q_AtualizaGrid->Close();
        Q_AtualizaGrid->ParamByName(QStringLiteral("data_entrega"))->SetAsDate(cxDataEntrega->Date());
        Q_AtualizaGrid->ParamByName(QStringLiteral("codigo_material"))->SetValue(
            Q_Consulta->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->Value());
        Q_AtualizaGrid->Open();
        // The order query follows the product row: keep it where it is while the row is posted.
        Q_ConsultaDetalhe->SetDataSource(nullptr);
        struct Religa {
            TF_ConsultaEstoqueVendas *t;
            ~Religa() { t->Q_ConsultaDetalhe->SetDataSource(t->DS_Consulta); }
        } religa{this};
        // The grid hears of the row once, after the post, not once per field written: each
        // notice rebuilds its grouped view of every row.
        Q_Consulta->DisableControls();
        struct Reabilita {
            TQuery *q;
            ~Reabilita() { q->EnableControls(); }
        } reabilita{Q_Consulta};
        Q_Consulta->Edit();
        // Copies by name, so each column of SqlAtualizaGrid needs a field of the same name in
        // SqlConsulta. A missing one raises an error and the edit is cancelled below.
        for (int i = 0; i < Q_AtualizaGrid->FieldCount(); ++i) {
            TField *f = Q_AtualizaGrid->Fields(i);
            Q_Consulta->FieldByName(f->FieldName())->SetValue(f->Value());
        }
        Q_Consulta->Post();
    } catch (const std::exception &) {
        // A row left in edit state would block later moves, so a half-copied row is given up and
        // the old values remain.
        if (Q_Consulta->State() == dsEdit)
            Q_Consulta->Cancel();
    }
}

// ---- order drill-down ------------------------------------------------------------------------------

bool TF_ConsultaEstoqueVendas::PedidoAlterado(TQuery *consulta)
{
    // Tells whether the current order differs from what the order grid shows. It runs the same
    // statement again for this order alone and compares the fresh rows with the loaded ones, by
    // count first and then field by field.
    if (!consulta->Active() || consulta->IsEmpty())
        return false;
    std::unique_ptr<TQuery> nova = NovaConsulta(consulta->SQLText());
    // Same filters as the loaded rows, so that a difference can come only from the data.
    for (int i = 0; i < consulta->Params().Count(); ++i) {
        TParam *p = consulta->Params().Items(i);
        nova->ParamByName(p->Name())->SetValue(p->Value());
    }
    // Master values the order query takes from the product row.
    for (const char *nome : {"codigo_produto", "id_disponibilidade_produto"}) {
        TParam *p = nova->Params().FindParam(QString::fromUtf8(nome));
        // Values that arrived through the master link may not be in the copied parameters. Unbound
        // ones are taken from the focused product row, whose fields have the parameter names in
        // capitals.
        if (p && !p->Bound())
            p->SetValue(Q_Consulta->FieldByName(QString::fromUtf8(nome).toUpper())->Value());
    }
    const QVariant pedido = consulta->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    // Replaces the 0 sent by AbreConsultaDetalhe and so limits the result to one order.
    nova->ParamByName(QStringLiteral("sequencial_pedido"))->SetValue(pedido);
    nova->Open();
    // Rows of this order in the order query: a line removed or cut away leaves fewer.
    int linhasAntes = 0;
    TField *pedidoAntes = consulta->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"));
    // Counted by row number with ValueAt, which leaves the cursor of the order grid in place.
    for (int r = 0; r < consulta->RecordCount(); ++r)
        if (consulta->ValueAt(r, pedidoAntes) == pedido)
            ++linhasAntes;
    // Three lines before and two now means one was taken out. The loop below could not notice
    // that, as it looks only at lines that still exist.
    if (nova->RecordCount() < linhasAntes)
        return true;
    for (nova->First(); !nova->Eof(); nova->Next()) {
        const QVariantList chave = {nova->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value(),
                                    nova->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value()};
        // A fresh line with no loaded counterpart was added to the order. Locate moves the cursor
        // of the order query, and the comparison below reads that row.
        if (!consulta->Locate(QStringLiteral("SEQUENCIAL_PEDIDO;SEQUENCIAL_PRODUTO"), QVariant(chave)))
            return true;
        for (int i = 0; i < nova->FieldCount(); ++i) {
            TField *f = nova->Fields(i);
            TField *g = consulta->FindField(f->FieldName());
            // Fields unknown to the loaded query are skipped; the first unequal value settles the
            // answer.
            if (g && g->Value() != f->Value())
                return true;
        }
    }
    return false;
}

// Opens the selected order in the order editor and refreshes the screen if it was changed. It
// checks the line of business, then the user's rights, loads the order into a hidden order list,
// triggers that list's edit button, and afterwards compares the order with the loaded lines.
void TF_ConsultaEstoqueVendas::B_DetalhePedidoClick(TObject *)
{
    if (!Q_ConsultaDetalhe->Active() || Q_ConsultaDetalhe->IsEmpty())
        return;
    std::unique_ptr<TQuery> ramo = NovaConsulta(QStringLiteral(
        "SELECT E.RAMO_ATIVIDADE FROM MIRVO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :codigo_empresa"));
    ramo->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(EmpresaAtual());
    ramo->Open();
    // For companies in another line of business the command does nothing and gives no message.
    if (ramo->IsEmpty() || ramo->Fields(0)->AsString().trimmed() != QLatin1String("FRIG"))
        return;
    Ocupacao ocupado(this);
    const QString aviso = QStringLiteral("Atenção");
    std::unique_ptr<TQuery> direitos = NovaConsulta(QStringLiteral(
        "SELECT /*PRG# 7654*/ F.ALTERAR_PEDIDOS, F.VISUALIZAR_PEDIDOS FROM MIRVO_RH.FUNCIONARIO F\n"
        " WHERE F.USERNAME = :usuario"));
    direitos->ParamByName(QStringLiteral("usuario"))->SetAsString(UsuarioBanco().trimmed());
    direitos->Open();
    // A user without an employee row is treated like one without the right to alter orders.
    if (direitos->IsEmpty() || direitos->FieldByName(QStringLiteral("ALTERAR_PEDIDOS"))->AsInteger() == 0) {
        MessageBox(QStringLiteral("Este pedido não pode ser exibido. O Funcionário não tem permissão para Alterar "
                                  "Pedidos enviados para Expedição. Verifique as permissões no cadastro de Entidade - "
                                  "Funcionário"),
                   aviso, MB_ICONWARNING);
        return;
    }
    // Taken from the current order line in one go; the hidden list is then filtered by exactly
    // these values.
    const QVariant empresa = Q_ConsultaDetalhe->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    const QVariant pedido = Q_ConsultaDetalhe->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    const QDate emissao = Q_ConsultaDetalhe->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime().date();
    const QVariant equipe = Q_ConsultaDetalhe->FieldByName(QStringLiteral("ID_EQUIPE_VENDA"))->Value();

    // The hidden order list lives for this drill-down only, whatever happens in it.
    struct ListaTemporaria {
        // Releases the header editor (once: its variable empties itself), then the list.
        void Libera()
        {
            // The editor goes before the list it was opened from.
            if (F_DigitacaoPedidoDetalhe)
                F_DigitacaoPedidoDetalhe->Free();
            if (lista) {
                // The global is cleared only if it still names this list, so a list opened
                // elsewhere in the meantime keeps its pointer.
                if (F_DigitacaoPedido == lista)
                    F_DigitacaoPedido = nullptr;
                TF_DigitacaoPedido *l = lista;
                // Emptied before Free, so the second call, from the destructor after the explicit
                // release, finds nothing to do.
                lista = nullptr;
                l->Free();
            }
        }
        // Covers the early return for an empty list and exceptions from the editor.
        ~ListaTemporaria() { Libera(); }
        TF_DigitacaoPedido *lista = nullptr;
    } temporaria;
    temporaria.lista = TComponent::Create<TF_DigitacaoPedido>(this);
    // The global names the hidden list while the drill-down lasts, for code that reaches the order
    // list through it.
    F_DigitacaoPedido = temporaria.lista;
    TF_DigitacaoPedido *lista = temporaria.lista;
    lista->origem = QStringLiteral("CA");
    TQuery *mt = lista->MainTable;
    mt->Close();
    // The markers are comments in the list's statement. Replacing them adds the conditions with
    // their parameters, so this has to come before the values are set below.
    SubstituiTextoSQL(mt, QStringLiteral("/*FILTRO_DATA*/"), QStringLiteral(" AND PEDIDO.DATA_EMISSAO = :DATA "));
    SubstituiTextoSQL(mt, QStringLiteral("/*FILTRO_PEDIDO*/"),
                      QStringLiteral(" AND PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "));
    // These parameters are set only if the statement has them, hence FindParam with a test. Those
    // set by ParamByName afterwards are required.
    for (const char *zero : {"SOMENTE_AGUARDANDO_LIBERACAO", "REGIAO_VENDA", "CODIGO_EQUIPE_VENDA", "CONSULTA"})
        if (TParam *p = mt->Params().FindParam(QString::fromUtf8(zero)))
            p->SetAsInteger(0);
    mt->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    mt->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(pedido);
    mt->ParamByName(QStringLiteral("DATA"))->SetAsDate(emissao);
    // Start and end are the same issue date, so a date range in the statement covers just that
    // day.
    if (TParam *p = mt->Params().FindParam(QStringLiteral("DATA_FINAL")))
        p->SetAsDate(emissao);
    mt->Open();
    // The order exists in the grid but the list does not return it, so the message looks for the
    // reason. An order with sales team 12 names that team; with no team, or 0, the right to view
    // orders is checked; if that is present too, a general text is shown.
    if (mt->IsEmpty()) {
        if (!equipe.isNull() && equipe.toDouble() != 0) {
            std::unique_ptr<TQuery> q = NovaConsulta(QStringLiteral(
                "SELECT E.CODIGO_EQUIPE_VENDA, E.DESCRICAO FROM MIRVO_VEN.EQUIPE_VENDA E WHERE E.ID_EQUIPE_VENDA = :id"));
            q->ParamByName(QStringLiteral("id"))->SetValue(equipe);
            q->Open();
            MessageBox(QStringLiteral("Este pedido não pode ser exibido. O Funcionário não pertence a Equipe de vendas ou "
                                      "não tem permissão para visualizar os pedidos da equipe.")
                           + QChar(13) + QStringLiteral("Verifique no cadastro da Equipe de Vendas ")
                           + q->FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->AsString() + QStringLiteral(" - ")
                           + q->FieldByName(QStringLiteral("DESCRICAO"))->AsString() + QStringLiteral(" na aba Usuários"),
                       aviso, MB_ICONWARNING);
        } else if (direitos->FieldByName(QStringLiteral("VISUALIZAR_PEDIDOS"))->AsInteger() == 0) {
            MessageBox(QStringLiteral("Este pedido não pode ser exibido. O Funcionário não tem permissão para visualizar "
                                      "pedidos. Verifique as permissões no cadastro de Entidade - Funcionário"),
                       aviso, MB_ICONWARNING);
        } else {
            // An empty list would start a new order: nothing opens.
            MessageBox(QStringLiteral("Este pedido não pode ser exibido."), aviso, MB_ICONWARNING);
        }
        return;
    }
    // The list's parameters are read for the company of the order, not for the current company,
    // and must be open before the edit button is triggered.
    lista->Q_Parametros->Close();
    lista->Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(empresa);
    lista->Q_Parametros->Open();
    lista->B_Altera->Click();
    // Releases editor and list before the comparison. This relies on the editing being finished
    // when Click returns.
    temporaria.Libera();

    // An unchanged order costs no refresh, and both grids stay exactly as they were.
    if (!PedidoAlterado(Q_ConsultaDetalhe))
        return;
    // Saved before the order query closes, because the selection and scroll position would be lost
    // with its rows.
    LayoutConsulta = std::make_unique<TcxGridStatus>(grdFamiliaGrupo);
    LayoutDetalhe = std::make_unique<TcxGridStatus>(grdPedidos);
    // Only with on-line stock set to "0" must the job run for the changed order to count in the
    // stock figures. It runs before the queries are read again.
    if (ValorConfiguracao(QStringLiteral("ESTOQUE_ON_LINE")).toString().trimmed() == QLatin1String("0")) {
        ExecutaAtualizacaoEstoque();
        lbl_ultimaAtualizacaoJob->SetCaption(UltimaAtualizacaoEstoque());
    }
    Q_ConsultaDetalhe->Close();
    // The parameters and the master link are still in place, so reopening is enough to get the
    // current lines.
    Q_ConsultaDetalhe->Open();
    // Needs the reopened order query, as it compares the product row with the new totals.
    AtualizaLinhaProduto();
    LayoutConsulta->Restore(grdFamiliaGrupo);
    LayoutDetalhe->Restore(grdPedidos);
}

// Opens the customer dialog for the row that was clicked, read by row number, so the result does
// not depend on where the cursor is.
void TF_ConsultaEstoqueVendas::ClienteLinkClick(TColumn *, int Row)
{
    if (Row < 0 || !Q_ConsultaDetalhe->Active())
        return;
    const QVariant cliente = Q_ConsultaDetalhe->ValueAt(Row, Q_ConsultaDetalhe->FieldByName(QStringLiteral("CODIGO_CLIENTE")));
    // An order the user may not see shows no customer to open.
    if (VarIsNull(cliente))
        return;
    Ocupacao ocupado(this);
    // Created without an owner, so this pointer alone disposes of the dialog. It does so through
    // Free and not delete, even when opening the query or the dialog throws.
    std::unique_ptr<TF_ConsultaPedidosDetalheCliente, void (*)(TF_ConsultaPedidosDetalheCliente *)> dialogo(
        TComponent::Create<TF_ConsultaPedidosDetalheCliente>(nullptr),
        [](TF_ConsultaPedidosDetalheCliente *d) { d->Free(); });
    dialogo->Q_Cliente->Close();
    dialogo->Q_Cliente->ParamByName(QStringLiteral("codigo_cliente"))->SetValue(cliente);
    dialogo->Q_Cliente->Open();
    dialogo->ShowModal();
    dialogo->Q_Cliente->Close();
}

// ---- stock report --------------------------------------------------------------------------------

namespace {

// Height of one text line in the report, in the report's own units; bands and positions are
// derived from it.
constexpr int kLinhaRel = 40;

// A new font description with just size and weight set; the rest keeps the defaults of
// TReportFont.
TReportFont FonteRel(double size, bool bold = false)
{
    TReportFont f;
    f.size = size;
    f.bold = bold;
    return f;
}

// The ten figures of a line: per group the boxes and the weight.
const char *const FigurasRelatorio[][2] = {
    {"ESTOQUE_CAIXA", "ESTOQUE_PESO"},   {"PEDIDO_CAIXA", "PEDIDO_PESO"},
    {"PRODUCAO_DIA_CAIXA", "PRODUCAO_DIA_PESO"}, {"DISPONIVEL_CAIXA", "DISPONIVEL_PESO"},
    {"QUANTIDADE_BLOQUEADA", "PESO_BLOQUEADO"}};
// In the same order as FigurasRelatorio: title g stands above the figure pair g, so both tables
// must change together.
const char *const GruposRelatorio[] = {"Estoque", "Pedido", "Produção Dia", "Disponível", "Bloqueado"};
// Boxes are padded to three digits, so 5 prints as 005. The weight mask has a second part for
// negative values, which keeps the minus sign and the separator.
const QString FormatoCaixaRel = QStringLiteral("000");
const QString FormatoPesoRel = QStringLiteral("#,0.000;-#,0.000");

}  // namespace

// Describes the printed report once, when the screen is built: page header, family and line groups
// with totals, detail line and footer. Only the callbacks and the data change from one print to
// the next.
void TF_ConsultaEstoqueVendas::MontaRelatorio()
{
    relatorio_ = std::make_unique<TReport>();
    // A second, non-owning name for the report; B_ImprimirClick prints through it.
    ppLayout = relatorio_.get();
    // Wraps the query without opening it. The screen owns both, and the report keeps a plain
    // pointer to this object.
    fonteRelatorio_ = std::make_unique<TDataSetRowSource>(Q_ConsultaRel);
    TReport &r = *relatorio_;
    r.title = QStringLiteral("Relatório de Estoque de Vendas");
    r.setOrientation(TReport::Landscape);
    r.setMargins(8, 8, 8, 8);
    r.setDataSource(fonteRelatorio_.get());
    const int w = r.contentWidth();
    const int x0 = 900;   // first figure column
    // The rest of the width is shared by five groups, in whole units. With a content width of 2800
    // that is (2800 - 900) / 5 = 380 per group.
    const int larguraGrupo = (w - x0) / 5;

    TReportBand *cab = r.pageHeader();
    cab->name = QStringLiteral("ppHeaderBand1");
    cab->height = 330;
    TReportImage *logo = cab->addImage(QStringLiteral("ppLogo"), 0, 0, 360, 150);
    logo->stretch = true;
    logo->keepAspect = true;
    TReportLabel *titulo = cab->addLabel(QStringLiteral("ppTitulo"), 380, 20, w - 760, 70,
                                         QStringLiteral("Relatório de Estoque de Vendas"));
    titulo->font = FonteRel(14, true);
    titulo->alignment = Qt::AlignHCenter;
    TReportCheckBox *producao = cab->addCheckBox(QStringLiteral("ppProducaoDia"), w - 900, 100, 900, kLinhaRel,
                                                 QStringLiteral("Descontar Produção Dia do Disponível"));
    producao->font = FonteRel(8);
    cab->addLabel(QStringLiteral("lbAlmoxarifado"), 380, 110, 0, kLinhaRel, QStringLiteral("Almoxarifado:"))->font =
        FonteRel(8, true);
    TReportLabel *almox = cab->addLabel(QStringLiteral("ppAlmoxarifados"), 620, 110, 1200, kLinhaRel, QString());
    almox->font = FonteRel(8);
    cab->addLabel(QStringLiteral("lbEntrega"), 380, 160, 0, kLinhaRel, QStringLiteral("Entrega Programada até:"))->font =
        FonteRel(8, true);
    TReportLabel *entrega = cab->addLabel(QStringLiteral("ppEntrega"), 820, 160, 400, kLinhaRel, QString());
    entrega->font = FonteRel(8);
    cab->addShape(QStringLiteral("ppLinha1"), 0, 215, w, 8, TReportShape::HorizontalLine);
    cab->addLabel(QStringLiteral("lbCodigo"), 0, 270, 0, kLinhaRel, QStringLiteral("Código"))->font = FonteRel(8, true);
    cab->addLabel(QStringLiteral("lbProduto"), 200, 270, 0, kLinhaRel, QStringLiteral("Produto"))->font = FonteRel(8, true);
    for (int g = 0; g < 5; ++g) {
        const int x = x0 + g * larguraGrupo;
        TReportLabel *l = cab->addLabel(QStringLiteral("lbGrupo%1").arg(g), x, 225, larguraGrupo, kLinhaRel,
                                        QString::fromUtf8(GruposRelatorio[g]));
        l->font = FonteRel(8, true);
        l->alignment = Qt::AlignHCenter;
        // Boxes take two fifths and weight three fifths less a gap of 10: of a group 380 wide, 152
        // and 218. The titles here and the figures in figuras use the same formula and have to
        // stay aligned.
        TReportLabel *v = cab->addLabel(QStringLiteral("lbVolumes%1").arg(g), x, 270, larguraGrupo * 2 / 5, kLinhaRel,
                                        QStringLiteral("Volumes"));
        v->font = FonteRel(8, true);
        v->alignment = Qt::AlignRight;
        TReportLabel *p = cab->addLabel(QStringLiteral("lbPeso%1").arg(g), x + larguraGrupo * 2 / 5, 270,
                                        larguraGrupo * 3 / 5 - 10, kLinhaRel, QStringLiteral("Peso"));
        p->font = FonteRel(8, true);
        p->alignment = Qt::AlignRight;
    }
    cab->addShape(QStringLiteral("ppLinha2"), 0, 315, w, 8, TReportShape::HorizontalLine);
    // Before the page header: the check box, the warehouses and the date as the screen has them.
    cab->beforePrint = [this, producao, almox, entrega](TReportBand &) {
        // The captured pointers belong to the report, which this callback is part of. Reading the
        // controls at print time means the heading shows the filters as they are then.
        producao->checked = ckbProducao_Disponivel->Checked();
        QStringList linhas;
        for (int i = 0; i < Memo1->Lines()->Count(); ++i)
            if (!Memo1->Lines()->Strings(i).trimmed().isEmpty())
                linhas << Memo1->Lines()->Strings(i).trimmed();
        almox->caption = linhas.join(QLatin1Char(','));
        entrega->caption = cxDataEntrega->Text();
        return true;
    };
    // The logo is read once per screen; a failure leaves it empty.
    r.beforePrint = [logo](TReport &) {
        if (logo->tag != 0)
            return;
        // Marked before the attempt, so a logo that cannot be loaded is not tried again at each
        // print.
        logo->tag = 1;
        try {
            logo->setPicture(LogotipoEmpresa());
        } catch (const std::exception &) {
        }
    };

    // Places the ten figures in a band, as sums for the group footers and as plain fields for the
    // detail line. The prefix keeps the names apart, for instance somaFamiliaPEDIDO_PESO and
    // dbPEDIDO_PESO.
    auto figuras = [&](TReportBand *b, bool soma, const QString &prefixo) {
        for (int g = 0; g < 5; ++g) {
            const int x = x0 + g * larguraGrupo;
            for (int k = 0; k < 2; ++k) {
                const QString campo = QString::fromUtf8(FigurasRelatorio[g][k]);
                // k is 0 for boxes and 1 for weight, matching the order inside each pair of
                // FigurasRelatorio.
                const int cx = k == 0 ? x : x + larguraGrupo * 2 / 5;
                const int cw = k == 0 ? larguraGrupo * 2 / 5 : larguraGrupo * 3 / 5 - 10;
                TReportTextItem *t;
                if (soma)
                    t = b->addCalc(prefixo + campo, cx, 0, cw, kLinhaRel, TReportCalc::Sum, campo);
                else
                    t = b->addDBText(prefixo + campo, cx, 0, cw, kLinhaRel, campo);
                t->font = FonteRel(8, soma);
                t->displayFormat = k == 0 ? FormatoCaixaRel : FormatoPesoRel;
                t->alignment = Qt::AlignRight;
            }
        }
    };

    // Grouped by the description but titled with the field FAMILIA, so the report query must
    // return both. The line group below does the same with DESCRICAO_LINHA and LINHA. The family
    // is added first and encloses the line.
    TReportGroup *familia = r.addGroup(QStringLiteral("ppGroupFamilia"), QStringLiteral("DESCRICAO_FAMILIA"));
    familia->header()->height = kLinhaRel + 10;
    familia->header()->addLabel(QStringLiteral("lbFamilia"), 0, 5, 0, kLinhaRel, QStringLiteral("Família :"))->font =
        FonteRel(9, true);
    familia->header()->addDBText(QStringLiteral("dbFamilia"), 200, 5, 1500, kLinhaRel, QStringLiteral("FAMILIA"))->font =
        FonteRel(9, true);
    familia->footer()->height = kLinhaRel + 10;
    familia->footer()->addLabel(QStringLiteral("lbTotalFamilia"), 200, 0, 0, kLinhaRel, QStringLiteral("Total Família"))
        ->font = FonteRel(8, true);
    figuras(familia->footer(), true, QStringLiteral("somaFamilia"));

    TReportGroup *linha = r.addGroup(QStringLiteral("ppGroupLinha"), QStringLiteral("DESCRICAO_LINHA"));
    linha->header()->height = kLinhaRel + 6;
    linha->header()->addLabel(QStringLiteral("lbLinha"), 60, 3, 0, kLinhaRel, QStringLiteral("Linha :"))->font =
        FonteRel(8, true);
    linha->header()->addDBText(QStringLiteral("dbLinha"), 220, 3, 1500, kLinhaRel, QStringLiteral("LINHA"))->font =
        FonteRel(8, true);
    linha->footer()->height = kLinhaRel + 6;
    linha->footer()->addLabel(QStringLiteral("lbTotalLinha"), 200, 0, 0, kLinhaRel, QStringLiteral("Total Linha"))->font =
        FonteRel(8, true);
    figuras(linha->footer(), true, QStringLiteral("somaLinha"));

    TReportBand *d = r.detail();
    d->height = kLinhaRel;
    d->addDBText(QStringLiteral("dbCodigo"), 0, 0, 180, kLinhaRel, QStringLiteral("CODIGO_PRODUTO"))->font = FonteRel(8);
    // Twenty units short of the first figure column, so a long description does not touch the
    // numbers.
    d->addDBText(QStringLiteral("dbDescricao"), 200, 0, x0 - 220, kLinhaRel, QStringLiteral("DESCRICAO_PRODUTO"))->font =
        FonteRel(8);
    figuras(d, false, QStringLiteral("db"));

    TReportBand *rod = r.pageFooter();
    rod->height = 60;
    rod->addShape(QStringLiteral("ppLinhaRodape"), 0, 0, w, 8, TReportShape::HorizontalLine);
    rod->addLabel(QStringLiteral("lbMirvo"), 0, 15, 0, kLinhaRel, QStringLiteral("Mirvo - Sistemas Corporativos"))->font =
        FonteRel(7);
    rod->addLabel(QStringLiteral("lbEmissao"), w / 2 - 300, 15, 0, kLinhaRel, QStringLiteral("Emissão:"))->font = FonteRel(7);
    TReportSysData *emissao = rod->addSysData(QStringLiteral("ppEmissao"), w / 2 - 140, 15, 500, kLinhaRel,
                                              TReportSysData::DateTime);
    emissao->font = FonteRel(7);
    // In this mask mm is the month and nn the minutes.
    emissao->displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    rod->addLabel(QStringLiteral("lbPagina"), w - 300, 15, 0, kLinhaRel, QStringLiteral("Pag.:"))->font = FonteRel(7);
    TReportSysData *pagina = rod->addSysData(QStringLiteral("ppPagina"), w - 180, 15, 180, kLinhaRel,
                                             TReportSysData::PageNumber);
    pagina->font = FonteRel(7);
    pagina->alignment = Qt::AlignRight;
}

// Sets the field masks of the report query, with the same box and weight formats as the screen,
// and refreshes the time of the last stock update.
void TF_ConsultaEstoqueVendas::Q_ConsultaRelAfterOpen(TDataSet *)
{
    for (const char *const *par : FigurasRelatorio) {
        Q_ConsultaRel->FieldByName(QString::fromUtf8(par[0]))->SetDisplayFormat(FormatoCaixa);
        Q_ConsultaRel->FieldByName(QString::fromUtf8(par[1]))->SetDisplayFormat(FormatoPeso);
    }
    lbl_ultimaAtualizacaoJob->SetCaption(UltimaAtualizacaoEstoque());
}

// Prints the products currently shown in the grid. It writes their codes under the report's key,
// opens the report query with the date and the production option, and hands the layout to the
// preview.
void TF_ConsultaEstoqueVendas::B_ImprimirClick(TObject *)
{
    Ocupacao ocupado(this);
    // The products on the screen, by the text of their code column; codes that are not numbers
    // are left out.
    LimpaClausulaIn(estoque::ChaveProdutosRelatorio);
    QList<double> produtos;
    TColumn *codigo = grdFamiliaGrupo->ColumnByFieldName(QStringLiteral("CODIGO_PRODUTO"));
    // Follows the rows as the grid shows them and not the query, so what the user does not see is
    // not printed.
    for (int row : grdFamiliaGrupo->ShownRows()) {
        bool ok = false;
        const double valor = codigo->DisplayText(row).trimmed().toDouble(&ok);
        // A product can have a row per company, so its code may turn up again; it is written once.
        if (ok && !produtos.contains(valor))
            produtos << valor;
    }
    // With no usable code the key is left without rows, and the report runs on an empty product
    // list.
    if (!produtos.isEmpty())
        GravaClausulaIn(estoque::ChaveProdutosRelatorio, produtos);
    Q_ConsultaRel->Close();
    Q_ConsultaRel->ParamByName(QStringLiteral("data_entrega"))->SetAsDate(cxDataEntrega->Date());
    // Has the report treat the day's production as the check box says, 1 when checked.
    Q_ConsultaRel->ParamByName(QStringLiteral("desconsidera_producao_dia"))
        ->SetAsInteger(ckbProducao_Disponivel->Checked() ? 1 : 0);
    Q_ConsultaRel->Open();
    // Freed through Free when the method ends, also if the preview throws, instead of staying with
    // the screen that owns it.
    std::unique_ptr<TF_Preview, void (*)(TF_Preview *)> preview(TComponent::Create<TF_Preview>(this),
                                                                 [](TF_Preview *p) { p->Free(); });
    preview->Execute(*ppLayout);
}
