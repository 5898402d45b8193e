// The order list itself: the filter panel and the condition it builds (bound values only), the
// word search and its look-ups, the status boxes, the order grid with its footers and colours,
// the items of the focused order, the "Imprime" marks, and the buttons that start a load list,
// the print dialog and the balance query.
#include "U_DigitacaoPedido.h"
#include "C_ConsultaPedido.h"

#include <C_CriaComponente.h>
#include <C_Global_Form5.h>
#include <C_TabelaColunas.h>
#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <SqlClausulas.h>
#include <U_PesquisaGlobal5.h>
#include <core/core.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <cmath>
#include <optional>

// Builds the order list inside TF_DigitacaoPedido and runs its searches. CriaLista creates the
// controls, wires the events and calls DispoeLista to place them. B_LocalizaClick then starts from
// a clean SQL template, swaps marker comments for conditions, binds the values and opens MainTable
// with a small first page. Opening discards the items of the former list, and CarregaItensListados
// reads new ones when an order is expanded. Items, load list and print dialog share key 2 of
// CLAUSULA_IN, so whoever needs it rewrites it just before use. Code that walks the list reads the
// remaining pages first and puts the current row back.
std::function<TTelaRomaneio(bool)> CriaTelaRomaneio;
// These factories hold nothing until something assigns them, and calling an empty std::function
// throws. The click handlers therefore test them first and fall back to TelaIndisponivel.
std::function<TDialogoImpressaoPedidos()> CriaDialogoImpressaoPedidos;
std::function<TForm *(TF_DigitacaoPedido *)> CriaConsultaSaldo;

// The caller passes the subject with its article, because the text is simply joined: "A impressão
// de pedidos" becomes "A impressão de pedidos ainda não está disponível."
void TelaIndisponivel(const QString &tela)
{
    MessageDlg(tela + QStringLiteral(" ainda não está disponível."), mtInformation, mbOK);
}

using namespace pedido;

namespace {

// The position of a caption here is the search field's identity: handlers look up the combo's text
// in this list and compare the index with the enum below, which also indexes ColunasBusca. A new
// field must be put at the same position in all three. A text that is not in the list gives -1 and
// counts as no search field.
const QStringList Campos = {QStringLiteral("Número Pedido"), QStringLiteral("Categoria"), QStringLiteral("Romaneio"),
                            QStringLiteral("Cliente"), QStringLiteral("CNPJ/CPF Cliente"),
                            QStringLiteral("Equipe de Venda"), QStringLiteral("Região de Venda")};
enum { cpNumero, cpCategoria, cpRomaneio, cpCliente, cpCnpj, cpEquipe, cpRegiao };

// Column, marker and whether the column holds numbers, by search column.
struct ColunaBusca {
    // SQL expression placed on the left of the comparison. It can be a plain column or a
    // correlated subquery on PEDIDO.
    const char *coluna;
    const char *marcador;
    // Passed to CondicaoDeBusca, which refuses with ECriterioInvalido a word the column cannot
    // take.
    bool numerica;
};
// The team's subquery is wrapped in coalesce because an order without a team would yield null, and
// null compared with "<>" is not true in SQL. With the empty text in its place such orders do
// match "<> 12".
const ColunaBusca ColunasBusca[] = {
    {"PEDIDO.NUMERO_PEDIDO", "/*FILTRO_PEDIDO*/", true},
    {"PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO", "/*FILTRO*/", true},
    {"ROMANEIO.SEQUENCIAL_ROMANEIO", "/*FILTRO_ROMANEIO*/", true},
    {"PEDIDO.CODIGO_CLIENTE", "/*FILTRO*/", true},
    {"(SELECT CLI_B.CGC FROM MIRVO_FIN.CLIENTE CLI_B WHERE CLI_B.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE)",
     "/*FILTRO*/", false},
    {"coalesce((SELECT EQP_B.CODIGO_EQUIPE_VENDA FROM MIRVO_VEN.EQUIPE_VENDA EQP_B"
     " WHERE EQP_B.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA), '')",
     "/*FILTRO*/", false},
    {"PEDIDO.SEQUENCIAL_REGIAO_VENDA", "/*FILTRO*/", true},
};

// The eight status boxes' texts in the order the status list is built.
const char *const SituacoesFiltro[] = {"Incompleto", "Pendente", "Expedido", "Em Expedição",
                                       "Aprovado", "Cancelado", "Faturado", "Reprovado"};

// The list shows its first screenful at once; later pages are bigger.
constexpr int PrimeiraPaginaPedidos = 60;
// A list of 1300 orders is thus read as 60, 500, 500 and 240 rows.
constexpr int PaginaPedidos = 500;

// Looks at the current row of the dataset, and the three columns must agree before the order
// counts as cancelled. Callers check for an empty list beforehand.
bool Cancelado(TDataSet *ds)
{
    return ds->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QStringLiteral("C")
        && ds->FieldByName(QStringLiteral("SITUACAO_PEDIDO"))->AsString() == QStringLiteral("CA")
        && ds->FieldByName(QStringLiteral("CONDICAO_PEDIDO"))->AsString() == QStringLiteral("CANCELADO");
}

} // namespace

// Returns the first and last day, both included, for an index of ComboPeriodo. The switch follows
// the order in which CriaLista fills that combo, so the two must change together. Index 6 and
// anything unexpected, such as -1 for no selection, take the two typed dates as they are.
std::pair<QDate, QDate> PeriodoFiltroPedidos(int periodo, const QDate &hoje, const QDate &data, const QDate &dataFinal)
{
    // Qt numbers Monday as 1 and Sunday as 7. On Wednesday the 15th the offset is 1 - 3 = -2,
    // which gives Monday the 13th; on a Monday it is 0.
    const QDate segunda = hoje.addDays(1 - hoje.dayOfWeek());
    const QDate primeiro = PrimeiroDiaMes(hoje);
    switch (periodo) {
    case 0: return {hoje, hoje};
    case 1: return {hoje.addDays(-1), hoje.addDays(-1)};
    // The current week and month end today, not on their last day.
    case 2: return {segunda, hoje};
    // With Monday the 13th as the start of this week, this is the 6th to the 12th, a full Monday
    // to Sunday.
    case 3: return {segunda.addDays(-7), segunda.addDays(-1)};
    case 4: return {primeiro, hoje};
    // The day before the 1st is the last day of the former month, whatever its length, and it also
    // carries the step from January back to December.
    case 5: return {PrimeiroDiaMes(primeiro.addDays(-1)), primeiro.addDays(-1)};
    default: return {data, dataFinal};
    }
}

// Compares the exact status text shown in the grid, accents included. A text outside this list
// returns clDefault, which EstiloCelulaPedido takes as "leave the font alone".
TColor CorSituacaoPedido(const QString &situacao)
{
    if (situacao == QStringLiteral("Incompleto")) return clRed;
    if (situacao == QStringLiteral("Pendente")) return RGBColor(30, 144, 255);
    if (situacao == QStringLiteral("Aprovado")) return clBlue;
    if (situacao == QStringLiteral("Em Expedição")) return RGBColor(0, 255, 128);
    if (situacao == QStringLiteral("Expedido")) return clGreen;
    if (situacao == QStringLiteral("Faturado")) return clGray;
    if (situacao == QStringLiteral("Cancelado")) return RGBColor(140, 0, 140);
    if (situacao == QStringLiteral("Reprovado")) return RGBColor(255, 111, 40);
    return clDefault;
}

// ---- layout ------------------------------------------------------------------------------------

namespace {
// Tool bar on top, the filter panel under it, the items of the focused order at the bottom and
// the orders filling the rest.
void DispoeLista(TF_DigitacaoPedido *f)
{
    // The fixed positions below are laid out for this width: the search panels end at 712 + 300 =
    // 1012 and the situations box at 8 + 1008 = 1016.
    f->SetWidth(1024);
    f->SetHeight(680);

    auto *pnFiltro = Cria<TPanel>(f, f, QStringLiteral("pnFiltro"));
    pnFiltro->SetBevelOuter(bvNone);
    // Three rows fit in this height: the situations box ends at 94 + 48 = 142 and leaves 6 pixels
    // of margin.
    pnFiltro->SetHeight(148);
    pnFiltro->SetAlign(alTop);

    // First row: company and the search field.
    Rotulo(f, pnFiltro, QStringLiteral("lbEmpresa"), QStringLiteral("Empresa"), 8, 6, LarguraDoTexto, 16);
    f->ComboEmpresa->SetParent(pnFiltro);
    f->ComboEmpresa->SetBounds(8, 22, 280, 24);
    Rotulo(f, pnFiltro, QStringLiteral("lbPesquisa"), QStringLiteral("Pesquisar por"), 300, 6, LarguraDoTexto, 16);
    f->ComboCampo->SetParent(pnFiltro);
    f->ComboCampo->SetBounds(300, 22, 140, 24);
    f->ComboOperador->SetParent(pnFiltro);
    f->ComboOperador->SetBounds(444, 22, 90, 24);
    f->Word_Search->SetParent(pnFiltro);
    f->Word_Search->SetBounds(538, 22, 170, 24);
    // At most one of the search panels shows, beside the search text.
    for (TPanel *p : {f->pnPesqCliente, f->pnPesqEquipeVendas, f->pnPesqRegiaoVenda}) {
        // The three panels take the same rectangle, which works because ComboCampoCloseUp makes at
        // most one visible, according to the chosen field.
        p->SetParent(pnFiltro);
        p->SetBevelOuter(bvNone);
        p->SetBounds(712, 22, 300, 24);
    }
    for (TSpeedButton *b : {f->btnPesquisaCliente, f->btnPesqEquipeVendas, f->btnPesqRegiaoVenda})
        b->SetBounds(0, 0, 26, 24);
    // Starts right of the 26 pixel button and ends at 32 + 268 = 300, the width of the panel.
    for (TLabel *l : {f->lbCliente, f->lbEquipeVendas, f->lbRegiaoVenda})
        l->SetBounds(32, 4, 268, 16);

    // Second row: the period and the orders waiting for a price release.
    f->lbPeriodo->SetParent(pnFiltro);
    f->lbPeriodo->SetBounds(8, 50, f->lbPeriodo->Widget()->sizeHint().width(), 16);
    f->ComboTipoData->SetParent(pnFiltro);
    f->ComboTipoData->SetBounds(8, 66, 110, 24);
    f->ComboPeriodo->SetParent(pnFiltro);
    f->ComboPeriodo->SetBounds(122, 66, 166, 24);
    f->pnData->SetParent(pnFiltro);
    f->pnData->SetBevelOuter(bvNone);
    // The dates and the "a" between them are placed relative to this panel, so hiding it hides the
    // three together. Their right edge is 128 + 104 = 232 of its 234 pixels.
    f->pnData->SetBounds(300, 66, 234, 24);
    f->Data->SetBounds(0, 0, 104, 24);
    f->lb1->SetBounds(110, 4, 14, 16);
    f->DataFinal->SetBounds(128, 0, 104, 24);
    f->pnl_aguardando_liberacao_preco->SetParent(pnFiltro);
    f->pnl_aguardando_liberacao_preco->SetBevelOuter(bvNone);
    f->pnl_aguardando_liberacao_preco->SetBounds(538, 66, 380, 24);
    f->cb_somente_aguardando_liberacao->SetBounds(0, 2, 380, 20);

    // Third row: the situations, side by side.
    f->gbSituacoes->SetParent(pnFiltro);
    f->gbSituacoes->SetCaption(QStringLiteral("Situações"));
    f->gbSituacoes->SetBounds(8, 94, 1008, 48);
    int x = 10;
    for (TCheckBox *c : {f->cbSituacoes, f->cbIncompletos, f->cbPendentes, f->cbAprovados, f->cbEmExpedicao,
                         f->cbExpedidos, f->cbFaturados, f->cbCancelados, f->cbReprovados}) {
        // Captions differ in length, so each box takes its own preferred width and pushes the next
        // one along. A hint of 80 gives a width of 82, and the next box starts at 10 + 82 + 6 =
        // 98.
        const int w = c->Widget()->sizeHint().width() + 2;
        c->SetBounds(x, 22, w, 20);
        x += w + 6;
    }

    // alClient takes whatever the top-aligned panels leave free, so the grid grows with the
    // window.
    f->grd_Pedido->SetAlign(alClient);
}
} // namespace

// ---- building the screen -----------------------------------------------------------------------

void TF_DigitacaoPedido::CriaLista()
{
    // The CASE turns the flag into a plain 1 or 0, and a null flag also becomes 0, so a reader
    // needs no null test.
    Q_Funcionario = ConsultaDaTela(this, QStringLiteral("Q_Funcionario"), QStringLiteral(
        "SELECT CASE WHEN PERMITE_LIBERAR_PRECO_VENDA = '1' THEN 1 ELSE 0 END PERMITE_LIBERAR_PRECO_VENDA\n"
        "  FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"));
    Q_ItemPedido = ConsultaDaTela(this, QStringLiteral("Q_ItemPedido"), MarcadorPedido + QStringLiteral(R"SQL(
SELECT I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, P.CODIGO_PRODUTO, P.NOME, I.QUANTIDADE,
       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)
            ELSE I.QUANTIDADE END PESO_LIQUIDO,
       CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'Und' ELSE 'Peso' END TIPO_UNIDADE,
       I.VALOR_UNITARIO,
       MIRVO_VEN.PKG_ITEM_PEDIDO__CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO,
         I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE, P.CODIGO_UNIDADE_PESO,
         P.CODIGO_UNIDADE_MEDIDA, P.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, CAST(:CODIGO_INDICE AS numeric),
         CFG.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL,
       I.QUANTIDADE_ORIGINAL
  FROM MIRVO_VEN.ITEM_PEDIDO I
  JOIN MIRVO_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
  LEFT JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  CROSS JOIN MIRVO.CONFIG_MIRVO CFG
 WHERE PED.CODIGO_EMPRESA = :CODIGO_EMPRESA
/*FILTRO*/
 ORDER BY I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO)SQL"));
    Q_ItemPedido->SetCachedUpdates(true);
    DS_ItemPedido = new TDataSource(this);
    DS_ItemPedido->SetDataSet(Q_ItemPedido);

    // Filter panel.
    ComboOperador = Cria<TComboBox>(this, this, QStringLiteral("ComboOperador"));
    // These texts are more than captions: the chosen one goes unchanged to CondicaoDeBusca as the
    // operator, and Word_SearchKeyDown compares it with "=". Index 3, the "=", is the default here
    // and after a change of search field.
    for (const char *o : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
        ComboOperador->Items()->Add(QString::fromUtf8(o));
    ComboOperador->SetItemIndex(3);
    Word_Search->SetCharCase(ecUpperCase);
    lbPeriodo = Cria<TLabel>(this, this, QStringLiteral("lbPeriodo"));
    lbPeriodo->SetCaption(QStringLiteral("Período"));
    ComboTipoData = Cria<TComboBox>(this, this, QStringLiteral("ComboTipoData"));
    ComboTipoData->Items()->Add(QStringLiteral("Emitidos"));
    // Index 1 makes B_LocalizaClick filter by the invoicing date; the other choice filters by the
    // issue date.
    ComboTipoData->Items()->Add(QStringLiteral("Faturados"));
    ComboTipoData->SetItemIndex(0);
    ComboPeriodo = Cria<TComboBox>(this, this, QStringLiteral("ComboPeriodo"));
    // The order must match the cases of PeriodoFiltroPedidos, and the last entry must stay at
    // index 6, which ComboPeriodoCloseUp tests to show the date fields.
    for (const char *p : {"Hoje", "Ontem", "Esta Semana", "Semana Passada", "Este Mês", "Mês Passado",
                          "Periodo Personalizado"})
        ComboPeriodo->Items()->Add(QString::fromUtf8(p));
    ComboPeriodo->SetItemIndex(0);
    pnData = Cria<TPanel>(this, this, QStringLiteral("pnData"));
    pnData->SetVisible(false);
    // Data and DataFinal exist before this method runs; they are merely moved into the panel so
    // that they appear and vanish with it.
    Data->SetParent(pnData);
    DataFinal->SetParent(pnData);
    lb1 = Cria<TLabel>(this, pnData, QStringLiteral("lb1"));
    lb1->SetCaption(QStringLiteral("a"));

    gbSituacoes = Cria<TGroupBox>(this, this, QStringLiteral("gbSituacoes"));
    // Creates one status box, already ticked. The handler is attached after SetChecked, because a
    // change of state fires OnClick and the handler walks the eight boxes, some of which do not
    // exist yet at this point.
    auto caixa = [this](const QString &nome, const QString &texto, TColor cor) {
        auto *c = Cria<TCheckBox>(this, gbSituacoes, nome);
        c->SetCaption(texto);
        c->SetChecked(true);
        c->Font()->SetColor(cor);
        c->OnClick = Handler(&TF_DigitacaoPedido::cbSituacaoClick);
        return c;
    };
    cbIncompletos = caixa(QStringLiteral("cbIncompletos"), QStringLiteral(" Incompletos"), clRed);
    cbPendentes = caixa(QStringLiteral("cbPendentes"), QStringLiteral(" Pendentes"), RGBColor(30, 144, 255));
    cbAprovados = caixa(QStringLiteral("cbAprovados"), QStringLiteral(" Aprovados"), clBlue);
    cbEmExpedicao = caixa(QStringLiteral("cbEmExpedicao"), QStringLiteral(" Em Expedição"), RGBColor(60, 179, 113));
    cbFaturados = caixa(QStringLiteral("cbFaturados"), QStringLiteral(" Faturados"), clGray);
    cbCancelados = caixa(QStringLiteral("cbCancelados"), QStringLiteral(" Cancelados"), RGBColor(140, 0, 140));
    cbReprovados = caixa(QStringLiteral("cbReprovados"), QStringLiteral(" Reprovados"), RGBColor(255, 111, 40));
    cbExpedidos = caixa(QStringLiteral("cbExpedidos"), QStringLiteral(" Expedidos"), clGreen);
    cbSituacoes = Cria<TCheckBox>(this, gbSituacoes, QStringLiteral("cbSituacoes"));
    cbSituacoes->SetCaption(QStringLiteral(" &Todas Situações "));
    // Ticked before its handler is attached, so starting up does not run cbSituacoesClick. It also
    // agrees with the eight boxes, which start ticked.
    cbSituacoes->SetChecked(true);
    cbSituacoes->OnClick = Handler(&TF_DigitacaoPedido::cbSituacoesClick);

    pnl_aguardando_liberacao_preco = Cria<TPanel>(this, this, QStringLiteral("pnl_aguardando_liberacao_preco"));
    cb_somente_aguardando_liberacao =
        Cria<TCheckBox>(this, pnl_aguardando_liberacao_preco, QStringLiteral("cb_somente_aguardando_liberacao"));
    cb_somente_aguardando_liberacao->SetCaption(QStringLiteral("Somente Pedidos aguardando li&beração de preço"));
    cb_somente_aguardando_liberacao->OnClick = Handler(&TF_DigitacaoPedido::cb_somente_aguardando_liberacaoClick);

    // The last two parameters are references to the form's pointer members, so the lambda fills
    // the members themselves. The panel starts hidden until its search field is chosen.
    auto painelBusca = [this](const QString &painel, const QString &botao, TPanel *&p, TSpeedButton *&b) {
        p = Cria<TPanel>(this, this, painel);
        p->SetVisible(false);
        b = Cria<TSpeedButton>(this, p, botao);
        b->SetCaption(QStringLiteral("..."));
    };
    painelBusca(QStringLiteral("pnPesqCliente"), QStringLiteral("btnPesquisaCliente"), pnPesqCliente, btnPesquisaCliente);
    painelBusca(QStringLiteral("pnPesqEquipeVendas"), QStringLiteral("btnPesqEquipeVendas"), pnPesqEquipeVendas,
                btnPesqEquipeVendas);
    painelBusca(QStringLiteral("pnPesqRegiaoVenda"), QStringLiteral("btnPesqRegiaoVenda"), pnPesqRegiaoVenda,
                btnPesqRegiaoVenda);
    lbCliente = Cria<TLabel>(this, pnPesqCliente, QStringLiteral("lbCliente"));
    // Both names now point to the same label, so a caption set through one shows through the
    // other.
    lbEquipeVendas = lblEqpVenda;
    lbEquipeVendas->SetParent(pnPesqEquipeVendas);
    lbRegiaoVenda->SetParent(pnPesqRegiaoVenda);
    btnPesquisaCliente->OnClick = Handler(&TF_DigitacaoPedido::btnPesquisaClienteClick);
    btnPesqEquipeVendas->OnClick = Handler(&TF_DigitacaoPedido::btnPesqEquipeVendasClick);
    btnPesqRegiaoVenda->OnClick = Handler(&TF_DigitacaoPedido::btnPesqRegiaoVendaClick);

    B_Carregamento = CriaBotao(this, ToolBar1, QStringLiteral("B_Carregamento"), QStringLiteral("&Gerar Romaneio"),
                               QStringLiteral("Gera romaneio com os pedidos listados"));
    // Hiding is separate from enabling: B_CarregamentoClick and the focus handler work with
    // Enabled.
    B_Carregamento->SetVisible(false);
    B_Pesquisa_Principal->SetCaption(QStringLiteral("Est&oque"));
    B_Pesquisa_Principal->SetHint(QStringLiteral("Consulta o saldo de estoque para venda"));
    B_Pesquisa_Principal->SetVisible(true);
    TMenuItem *localiza = PopupMenu1->AddItem(QStringLiteral("Localiza1"), QStringLiteral("Localiza"));
    localiza->OnClick = [this](TObject *) { B_LocalizaClick(B_Localiza); };
    TMenuItem *estoque = PopupMenu1->AddItem(QStringLiteral("Estoque1"), QStringLiteral("Estoque"));
    // Goes through the button's Click, so the menu entry and the tool bar run the same handler.
    estoque->OnClick = [this](TObject *) { B_Pesquisa_Principal->Click(); };
    b_SelecionarTodos = CriaBotao(this, ToolBar1, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"),
                                  QStringLiteral("Marca todos os pedidos para impressão"));
    b_DesmarcarTodos = CriaBotao(this, ToolBar1, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                                 QStringLiteral("Desmarca todos os pedidos"));
    b_InverterSelecao = CriaBotao(this, ToolBar1, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"),
                                  QStringLiteral("Inverte as marcas de impressão"));
    b_Expandir = CriaBotao(this, ToolBar1, QStringLiteral("b_Expandir"), QStringLiteral("Expandir"),
                           QStringLiteral("Mostra os itens dos pedidos"));
    b_Retrair = CriaBotao(this, ToolBar1, QStringLiteral("b_Retrair"), QStringLiteral("Retrair"),
                          QStringLiteral("Esconde os itens dos pedidos"));
    btnExportaExcel = CriaBotao(this, ToolBar1, QStringLiteral("btnExportaExcel"), QStringLiteral("Excel"),
                                QStringLiteral("Exporta o grid para planilha"));
    // With every button shown the bar is wider than the screen: the rest goes on a second row.
    ToolBar1->SetWrapable(true);

    // The order grid.
    grd_Pedido = Cria<TcxGrid>(this, this, QStringLiteral("grd_Pedido"));
    view_Pedido = new TcxGridDBTableView(this, grd_Pedido);
    view_Pedido->SetName(QStringLiteral("view_Pedido"));
    // The view follows MainTable's data source, while the items get their own source and are
    // linked as a detail level further down.
    view_Pedido->SetDataSource(DS_MainTable);
    view_Pedido->KeyFieldNames = QStringLiteral("SEQUENCIAL_PEDIDO");
    view_Pedido->SetFooter(true);
    // A title click sorts the listed orders by that column, as the grid pack's views do.
    grd_Pedido->SetSortInView(true);
    cxGridTV = view_Pedido;
    // Widths that show a whole status ("Em Expedição"), a date with its time and a name, and
    // keep the weight in view beside the fixed number and mark at the list's opening size.
    CriaColunas(view_Pedido, {
        {"colEmpresa", "CODIGO_EMPRESA", "Emp.", 90},
        {"colNumeroPedido", "NUMERO_PEDIDO", "Nº Pedido", 80},
        {"colSituacao", "SITUACAO_PED", "Situação", 95},
        {"colCategoria", "DESCRICAO_CATEGORIA", "Categoria", 160},
        {"colRomaneio", "SEQUENCIAL_ROMANEIO", "Romaneio", 64},
        {"colDataEntrega", "DATA_ENTREGA", "Data Entrega", 88, "dd/mm/yyyy"},
        {"colCliente", "CODIGO_CLIENTE", "Cliente", 64},
        {"colNomeCliente", "NOME_CLIENTE", "Nome", 170},
        {"colPeso", "PESO", "Peso Total", 100, ",0.000"},
        {"colDesconto", "TOTAL_DESCONTOS", "Desconto", 90, ",0.00"},
        {"colValorTotal", "VALOR_TOTAL_GRID", "Valor Total", 120, ",0.00"},
        {"colRepresentante", "CODIGO_REPRESENTANTE", "Agente Vendas", 100},
        {"colNomeRepresentante", "NOME_FANTASIA_REPRESENTANTE", "Nome", 160},
        {"colTabelaPreco", "DESCRICAO_TABELA_PRECO", "Tabela de Preço", 140},
        {"colCondicaoPagamento", "DESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento", 140},
        {"colEspecieCobranca", "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 150},
        {"colTipoPessoa", "TIPO_PESSOA", "Tipo Pessoa", 80},
        {"colCnpj", "CGC_CLIENTE", "CNPJ/CPF", 120},
        {"colCep", "CLIENTE_CEP", "CEP", 75},
        {"colCidade", "CLIENTE_CIDADE", "Cidade", 140},
        {"colUf", "UF", "UF", 64},
        {"colRegiaoVenda", "REGIAO_VENDA", "Região de Venda", 160},
        {"colModeloNf", "MODELO_NF", "Modelo", 64},
        {"colEspecie", "ESPECIE", "Espécie", 64},
        {"colNotaFiscal", "NR_NF", "Nota Fiscal", 76},
        {"colSerie", "SERIE", "Série", 64},
        {"colDataFaturamento", "DATA_FATURAMENTO", "Data", 80, "dd/mm/yyyy"},
        {"colSituacaoNf", "SITUACAO_NF", "Situação", 64},
        {"colUsuarioCriacao", "USUARIO_CRIACAO", "Usuário", 90},
        {"colDataCriacao", "DATA_CRIACAO", "Data", 115, "dd/mm/yyyy hh:nn"},
        {"colUsuarioAlteracao", "USUARIO_ALTERACAO", "Usuário", 90},
        {"colDataAlteracao", "DATA_ALTERACAO", "Data", 115, "dd/mm/yyyy hh:nn"},
        {"colUsuarioCancelamento", "USUARIO_CANCELAMENTO", "Usuário", 90},
        {"colDataCancelamento", "DATA_CANCELAMENTO", "Data", 115, "dd/mm/yyyy hh:nn"},
        {"colSeleciona", "SELECIONA", "Imprime", 64},
    }, TColunasSomenteLeitura::Sim);
    TColumn *seleciona = view_Pedido->ColumnByFieldName(QStringLiteral("SELECIONA"))->Column();
    // The list was created read-only as a whole; the print mark is the one column opened again for
    // editing.
    seleciona->SetReadOnly(false);
    // The values 1 and 0 match the code that reads the marks, which tests AsInteger() == 1.
    seleciona->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    // Bands: the order's number and status stay at the left and the print mark at the right
    // while the rest scrolls.
    struct Banda {
        const char *caption;
        TBandFixedKind fixa;
        std::initializer_list<const char *> campos;
    };
    // Each column created above appears in exactly one band. A new column needs an entry here as
    // well, and a name that is not among the columns would break the lookup in the loop.
    const Banda bandas[] = {
        {"", fkLeft, {"CODIGO_EMPRESA", "NUMERO_PEDIDO", "SITUACAO_PED"}},
        {"Pedido", fkNone, {"DESCRICAO_CATEGORIA", "SEQUENCIAL_ROMANEIO", "DATA_ENTREGA", "CODIGO_CLIENTE", "NOME_CLIENTE",
                            "PESO", "TOTAL_DESCONTOS", "VALOR_TOTAL_GRID"}},
        {"Condições Comerciais", fkNone, {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "DESCRICAO_TABELA_PRECO",
                                          "DESCRICAO_CONDICAO_PAGAMENTO", "DESCRICAO_ESPECIE_COBRANCA"}},
        {"Cliente", fkNone, {"TIPO_PESSOA", "CGC_CLIENTE", "CLIENTE_CEP", "CLIENTE_CIDADE", "UF", "REGIAO_VENDA"}},
        {"Faturamento", fkNone, {"MODELO_NF", "ESPECIE", "NR_NF", "SERIE", "DATA_FATURAMENTO", "SITUACAO_NF"}},
        {"Criação", fkNone, {"USUARIO_CRIACAO", "DATA_CRIACAO"}},
        {"Alteração", fkNone, {"USUARIO_ALTERACAO", "DATA_ALTERACAO"}},
        {"Cancelamento", fkNone, {"USUARIO_CANCELAMENTO", "DATA_CANCELAMENTO"}},
        {"", fkRight, {"SELECIONA"}},
    };
    for (const Banda &b : bandas) {
        // Captions carry accents and are decoded as UTF-8; the field names are plain ASCII, for
        // which Latin-1 is enough.
        TGridBand *banda = grd_Pedido->AddBand(QString::fromUtf8(b.caption), b.fixa);
        for (const char *campo : b.campos)
            view_Pedido->ColumnByFieldName(QString::fromLatin1(campo))->Column()->SetBand(banda);
    }

    // Footer: a caption, the order count under the number, weight, discounts and value.
    TFooterItem *legenda = grd_Pedido->AddFooterItem(
        view_Pedido->ColumnByFieldName(QStringLiteral("CODIGO_EMPRESA"))->Column(), skNone);
    legenda->FixedText = QStringLiteral("Quantidade->");
    // While rows remain unread the footers show the statement's totals of every listed order;
    // once all are read the grid's own sums over the rows it lets through.
    auto totalLido = [this](const char *total, QVariant &valor) {
        if (!MainTable->Active() || !MainTable->CanFetchMore() || MainTable->IsEmpty())
            return false;
        valor = MainTable->ValueAt(0, MainTable->FieldByName(QString::fromLatin1(total)));
        return true;
    };
    TFooterItem *qtd = view_Pedido->AddFooterSummary(view_Pedido->ColumnByFieldName(QStringLiteral("NUMERO_PEDIDO")),
                                                     skCount);
    // texto arrives with the grid's count and is replaced while rows are unread: with 60 of 1234
    // orders loaded the footer says "1234 Pedidos", not "60 Pedidos". A zero or null count leaves
    // the footer blank.
    qtd->OnGetText = [totalLido](TFooterItem *, const QVariant &contados, QString &texto) {
        QVariant valor = contados;
        if (totalLido("TOTAL_PEDIDO", valor))
            texto = FormatFloat(QStringLiteral("0"), valor.toDouble());
        texto = texto == QStringLiteral("0") || VarIsNull(valor) ? QString() : texto + QStringLiteral(" Pedidos");
    };
    // Pairs the column under which a footer stands with the statement's total for it and the
    // number format used for both.
    const struct {
        const char *campo, *total, *formato;
    } somas[] = {{"PESO", "TOTAL_PESO", ",0.000"},
                 {"TOTAL_DESCONTOS", "TOTAL_DESCONTOS_GERAL", ",0.00"},
                 {"VALOR_TOTAL_GRID", "VALOR_TOTAL_GERAL", ",0.00"}};
    for (const auto &s : somas) {
        TFooterItem *item = view_Pedido->AddFooterSummary(view_Pedido->ColumnByFieldName(QString::fromLatin1(s.campo)),
                                                          skSum, QString::fromLatin1(s.formato));
        // Both captures are copies because the handler outlives this method, and with it the array
        // and the loop variable. The char pointers inside the copy refer to string literals, which
        // last for the whole run. When totalLido returns false the text stays as the grid's sum.
        item->OnGetText = [totalLido, s](TFooterItem *, const QVariant &, QString &texto) {
            QVariant valor;
            if (totalLido(s.total, valor))
                texto = FormatFloat(QString::fromLatin1(s.formato), valor.toDouble());
        };
    }

    // Called per cell while painting, so the style is worked out from the row number and does not
    // move the dataset.
    grd_Pedido->OnGetCellStyle = [this](TObject *, int row, TColumn *, TCellStyle &style) {
        EstiloCelulaPedido(row, style);
    };
    // The focused row is drawn white on dark blue by the cell style, also while another control
    // has the focus.
    grd_Pedido->SetShowsInactiveCurrentRow(false);
    grd_Pedido->SetStyleDrawsCurrentRow(true);
    grd_Pedido->OnFocusedRowChanged = [this](TObject *s, int, int) { view_PedidoFocusedRecordChanged(s); };
    grd_Pedido->OnDblClick = [this](TObject *s) { view_PedidoCellDblClick(s); };

    // Each order's items under it; they are read when first shown.
    ItensPedido = grd_Pedido->AddDetailLevel(DS_ItemPedido, QStringLiteral("SEQUENCIAL_PEDIDO"),
                                             QStringLiteral("SEQUENCIAL_PEDIDO"));
    struct ColunaItem {
        const char *campo, *caption;
        int largura;
        const char *formato;
    };
    // The positions matter, because the footers below address these columns by index counted from
    // 0.
    const ColunaItem colunasItem[] = {
        {"CODIGO_PRODUTO", "Produto", 70, ""},         {"NOME", "Descrição", 240, ""},
        {"QUANTIDADE", "Quantidade", 90, ",0.000"},    {"PESO_LIQUIDO", "Peso", 90, ",0.000"},
        {"TIPO_UNIDADE", "Und.", 50, ""},              {"VALOR_UNITARIO", "Unitário", 90, ",0.00"},
        {"VALOR_TOTAL", "Total", 100, ",0.00"},        {"QUANTIDADE_ORIGINAL", "Qtde Original", 100, ",0.000"},
    };
    for (const ColunaItem &c : colunasItem)
        ItensPedido->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.caption), c.largura,
                               QString::fromLatin1(c.formato));
    // Index 6 is VALOR_TOTAL, a money value with two decimals.
    ItensPedido->AddFooterItem(6, skSum, QStringLiteral(",0.00"));
    // Indexes 2, 3 and 7 are the quantity, the weight and the original quantity, with three
    // decimals.
    for (int coluna : {2, 3, 7})
        ItensPedido->AddFooterItem(coluna, skSum, QStringLiteral(",0.000"));
    // The hook that makes reading lazy: the first expansion of an order, by hand or through
    // Expande, loads the items of the whole list.
    ItensPedido->OnExpanding = [this] { CarregaItensListados(); };

    ComboEmpresa->OnCloseUp = Handler(&TF_DigitacaoPedido::ComboEmpresaCloseUp);
    ComboCampo->OnCloseUp = Handler(&TF_DigitacaoPedido::ComboCampoCloseUp);
    ComboPeriodo->OnCloseUp = Handler(&TF_DigitacaoPedido::ComboPeriodoCloseUp);
    Word_Search->OnChange = Handler(&TF_DigitacaoPedido::Word_SearchChange);
    Word_Search->OnEnter = Handler(&TF_DigitacaoPedido::Word_SearchEnter);
    Word_Search->OnExit = Handler(&TF_DigitacaoPedido::Word_SearchExit);
    Word_Search->OnKeyDown = Handler(&TF_DigitacaoPedido::Word_SearchKeyDown);
    // These two must be attached before Q_Empresa is opened, or that opening would leave the name
    // column's caption and the expedition flag unset.
    Q_Empresa->AfterOpen = Handler(&TF_DigitacaoPedido::Q_EmpresaAfterOpen);
    Q_Empresa->AfterScroll = Handler(&TF_DigitacaoPedido::Q_EmpresaAfterScroll);
    B_Carregamento->OnClick = Handler(&TF_DigitacaoPedido::B_CarregamentoClick);
    B_Pesquisa_Principal->OnClick = Handler(&TF_DigitacaoPedido::B_Pesquisa_PrincipalClick);
    // The argument is the wanted mark: 1 sets, 0 clears and a negative value inverts.
    b_SelecionarTodos->OnClick = [this](TObject *) { MarcaPedidos(1); };
    b_DesmarcarTodos->OnClick = [this](TObject *) { MarcaPedidos(0); };
    b_InverterSelecao->OnClick = [this](TObject *) { MarcaPedidos(-1); };
    b_Expandir->OnClick = [this](TObject *) { Expande(true); };
    b_Retrair->OnClick = [this](TObject *) { Expande(false); };
    btnExportaExcel->OnClick = [this](TObject *) { ExportaExcel(); };

    // Comes last because it dereferences the controls created above.
    DispoeLista(this);
}


// ---- company and filter panel ------------------------------------------------------------------

void TF_DigitacaoPedido::Q_EmpresaAfterOpen(TDataSet *)
{
    // The customer name column is headed by the kind of name the company uses: 'R' for the
    // registered name, anything else for the trade name. The look-up and the customer search make
    // the same test.
    view_Pedido->ColumnByFieldName(QStringLiteral("NOME_CLIENTE"))
        ->SetCaption(Q_Empresa->FieldByName(QStringLiteral("TIPO_NOME_CLIENTE"))->AsString() == QStringLiteral("R")
                         ? QStringLiteral("Razão Social")
                         : QStringLiteral("Nome Fantasia"));
    // Called directly so that the flag is set for the row on which the query opens.
    Q_EmpresaAfterScroll(Q_Empresa);
}

// Keeps the flag in step with the current company row; the Locate in ComboEmpresaCloseUp moves
// that row when the user chooses another company. A null value reads as 0, which means false.
void TF_DigitacaoPedido::Q_EmpresaAfterScroll(TDataSet *)
{
    ProcessoSimplificadoExpedicaoManual =
        Q_Empresa->FieldByName(QStringLiteral("EXPEDICAO_MANUAL_SIMPLIFICADA"))->AsInteger() != 0;
}

void TF_DigitacaoPedido::ComboEmpresaCloseUp(TObject *)
{
    // The chosen company's parameters follow the choice even when the search word is refused.
    bool recusada = false;
    // Just the silent abort is held back, the one B_LocalizaClick raises for a refused word. Other
    // errors leave this method at once, before the parameters are read.
    try {
        B_LocalizaClick(B_Localiza);
    } catch (const EAbort &) {
        recusada = true;
    }
    // A null selection has no row to find, so Q_Empresa stays where it is.
    if (!VarIsNull(EmpresaSelecionada()))
        Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), EmpresaSelecionada());
    AbreParametros();
    // Raises the held abort again once the parameters are in place, so the caller still learns
    // that no search took place.
    if (recusada)
        Abort();
}

// True when a word is typed for an order number or a load list number. Such a search looks through
// the whole history: HabilitaPeriodo greys the period and the statuses out, and B_LocalizaClick
// leaves both conditions away.
bool TF_DigitacaoPedido::BuscaPorNumero() const
{
    const int campo = Campos.indexOf(ComboCampo->Text());
    return (campo == cpNumero || campo == cpRomaneio) && !Word_Search->Text().trimmed().isEmpty();
}

void TF_DigitacaoPedido::HabilitaPeriodo(bool habilita)
{
    // The element type is spelled out because the controls have different classes, from which the
    // compiler could not deduce a common list type. Disabling the "aguardando liberação" box has
    // an effect beyond its look: B_LocalizaClick treats a disabled box as unticked.
    for (TControl *c : std::initializer_list<TControl *>{lbPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lb1,
                                                         cb_somente_aguardando_liberacao, gbSituacoes, cbSituacoes,
                                                         cbIncompletos, cbPendentes, cbAprovados, cbEmExpedicao,
                                                         cbFaturados, cbCancelados, cbReprovados, cbExpedidos})
        c->SetEnabled(habilita);
}

void TF_DigitacaoPedido::ComboCampoCloseUp(TObject *)
{
    // A word typed for one field means nothing for another, so the word and the descriptions found
    // for it go together.
    Word_Search->Clear();
    lbCliente->SetCaption(QString());
    lbEquipeVendas->SetCaption(QString());
    lbRegiaoVenda->SetCaption(QString());
    const int campo = Campos.indexOf(ComboCampo->Text());
    pnPesqCliente->SetVisible(campo == cpCliente);
    pnPesqEquipeVendas->SetVisible(campo == cpEquipe);
    pnPesqRegiaoVenda->SetVisible(campo == cpRegiao);
    // The word was cleared above, so BuscaPorNumero is false here and the period and status
    // controls become usable again, even after a search by number.
    HabilitaPeriodo(!BuscaPorNumero());
    ComboOperador->SetItemIndex(3);
    if (Word_Search->CanFocus())
        Word_Search->SetFocus();
}

void TF_DigitacaoPedido::ComboPeriodoCloseUp(TObject *)
{
    // 6 is "Periodo Personalizado", the one choice whose dates the user types.
    const bool personalizado = ComboPeriodo->ItemIndex() == 6;
    pnData->SetVisible(personalizado);
    // The cast gives both branches of the conditional a common type, since a date field and a
    // combo box are different classes.
    TWinControl *foco = personalizado ? static_cast<TWinControl *>(Data) : ComboPeriodo;
    if (foco->CanFocus())
        foco->SetFocus();
}

void TF_DigitacaoPedido::Word_SearchChange(TObject *)
{
    // Modified separates typing from text put in by code. Clearing the word or filling it from a
    // search dialog does not pass through here.
    if (Word_Search->Modified())
        HabilitaPeriodo(!BuscaPorNumero());
}

void TF_DigitacaoPedido::Word_SearchEnter(TObject *)
{
    const int campo = Campos.indexOf(ComboCampo->Text());
    // The region look-up and its search dialog read Q_VerificaPermissao to decide what the user
    // may see, so it is refreshed before they are needed.
    if (campo == cpEquipe || campo == cpRegiao)
        BuscaPermissaoUsuario();
}

void TF_DigitacaoPedido::Word_SearchKeyDown(TObject *, int &Key, TShiftState)
{
    // 13 is Enter and 9 is Tab. With an empty word both keys keep their usual effect and no search
    // runs.
    if ((Key != 13 && Key != 9) || Word_Search->Text().trimmed().isEmpty())
        return;
    // If the word is refused this call aborts, so the test below does not see the rows of the
    // former list as a result.
    B_LocalizaClick(B_Localiza);
    // An exact search by order number that finds a single order opens it straight away. While
    // ChamadaTelaDetalhe is set the order is not opened.
    if (!ChamadaTelaDetalhe && Campos.indexOf(ComboCampo->Text()) == cpNumero && ComboOperador->Text() == QStringLiteral("=")
        && MainTable->RecordCount() == 1)
        B_Altera->Click();
}

void TF_DigitacaoPedido::Word_SearchExit(TObject *)
{
    // Shows the name behind a typed code when the field is left. It is also called by Pesquisa,
    // and a code that is not found clears the label, so no stale name stays beside a new code.
    const QString w = Word_Search->Text().trimmed();
    switch (Campos.indexOf(ComboCampo->Text())) {
    case cpCliente: {
        QString nome;
        // Codes compare as numbers, as the search does ("0100" is customer 100).
        bool numero = false;
        const double codigo = w.toDouble(&numero);
        if (numero && std::isfinite(codigo)) {
            const bool razao = Q_Empresa->FieldByName(QStringLiteral("TIPO_NOME_CLIENTE"))->AsString() == QStringLiteral("R");
            // What arg pastes into the statement is one of two constant column names; the typed
            // code travels as a bound parameter.
            auto q = Consulta(QStringLiteral("SELECT %1 FROM MIRVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE")
                                  .arg(razao ? QStringLiteral("RAZAO_SOCIAL") : QStringLiteral("NOME_FANTAZIA")),
                              {{"CLIENTE", codigo}});
            if (!q->IsEmpty())
                nome = q->Fields(0)->AsString();
        }
        lbCliente->SetCaption(nome);
        break;
    }
    case cpEquipe: {
        // Joined to the teams of the database user, so the code of a team the user does not belong
        // to gives an empty label, the same as an unknown code.
        auto q = Consulta(QStringLiteral("SELECT E.DESCRICAO FROM MIRVO_VEN.EQUIPE_VENDA E\n"
                                         "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA\n"
                                         " WHERE U.USERNAME = session_user AND E.CODIGO_EQUIPE_VENDA = :EQUIPE"),
                          {{"EQUIPE", w}});
        lbEquipeVendas->SetCaption(q->IsEmpty() ? QString() : q->Fields(0)->AsString());
        break;
    }
    case cpRegiao: {
        // Without an open permission query the user counts as restricted and finds just the
        // regions assigned to them.
        const bool todas = Q_VerificaPermissao->Active()
            && Q_VerificaPermissao->FieldByName(QStringLiteral("VISUALIZAR_PEDIDOS"))->AsInteger() != 0;
        bool numero = false;
        const double regiao = RegVenda().toDouble(&numero);
        // A region that is no number cannot be looked up, so the label is emptied and no query is
        // sent.
        if (!numero) {
            lbRegiaoVenda->SetCaption(QString());
            break;
        }
        // The bound TODAS switches the restriction off: with 1 the first half of the OR is true,
        // with 0 the region needs a row in REGIAO_USUARIO for the session's user.
        auto q = Consulta(QStringLiteral("SELECT RV.NOME FROM MIRVO_FIN.REGIAO_VENDA RV\n"
                                         " WHERE RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO\n"
                                         "   AND (:TODAS = 1 OR EXISTS (SELECT 1 FROM MIRVO_FIN.REGIAO_USUARIO RU\n"
                                         "        WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA\n"
                                         "          AND RU.USUARIO = session_user))"),
                          {{"REGIAO", regiao}, {"TODAS", todas ? 1 : 0}});
        lbRegiaoVenda->SetCaption(q->IsEmpty() ? QString() : q->Fields(0)->AsString());
        break;
    }
    default:
        break;
    }
}

namespace {
// Runs a search dialog over the given SELECT and puts the chosen code into the search word. A null
// result means nothing was chosen and leaves the word as it was.
void Pesquisa(TF_DigitacaoPedido *lista, const QString &sql)
{
    auto *dialogo = TComponent::Create<TF_PesquisaGlobal5>(lista);
    QVariant r;
    try {
        r = dialogo->Open(sql, 1, 2, 1, pgWordSearch, QString());
    } catch (...) {
        // The dialog is released on this path too, then the error goes on to the caller unchanged.
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    if (!VarIsNull(r)) {
        lista->Word_Search->SetText(r.toString());
        // Setting the text from code does not leave the field, so the look-up is called by hand to
        // show the name that belongs to the code.
        lista->Word_SearchExit(lista->Word_Search);
    }
}
} // namespace

void TF_DigitacaoPedido::btnPesquisaClienteClick(TObject *)
{
    const bool razao = Q_Empresa->FieldByName(QStringLiteral("TIPO_NOME_CLIENTE"))->AsString() == QStringLiteral("R");
    // The first column is the code that the customer filter compares; the second follows the
    // company's choice of name, like the grid's caption.
    Pesquisa(this, razao ? QStringLiteral("SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM MIRVO_FIN.CLIENTE")
                         : QStringLiteral("SELECT CODIGO_CLIENTE \"Código\", NOME_FANTAZIA \"Nome Fantasia\" FROM MIRVO_FIN.CLIENTE"));
}

void TF_DigitacaoPedido::btnPesqEquipeVendasClick(TObject *)
{
    Pesquisa(this, QStringLiteral("SELECT E.CODIGO_EQUIPE_VENDA \"Código\", E.DESCRICAO \"Descrição\"\n"
                                  "  FROM MIRVO_VEN.EQUIPE_VENDA E\n"
                                  "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA\n"
                                  " WHERE U.USERNAME = session_user ORDER BY E.DESCRICAO"));
}

void TF_DigitacaoPedido::btnPesqRegiaoVendaClick(TObject *)
{
    // The same rule as in Word_SearchExit, so the dialog offers no region whose name the look-up
    // would then refuse to show.
    const bool todas = Q_VerificaPermissao->Active()
        && Q_VerificaPermissao->FieldByName(QStringLiteral("VISUALIZAR_PEDIDOS"))->AsInteger() != 0;
    // The first SELECT adds a row with code 0 for "< Todas >" and also names the columns of the
    // whole union. %1 sits inside the subquery, so the restriction applies to the real regions and
    // not to that extra row.
    Pesquisa(this, QStringLiteral("SELECT * FROM (SELECT 0 \"Código\", '< Todas >' \"Nome\"\n"
                                  "UNION ALL\n"
                                  "SELECT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME FROM MIRVO_FIN.REGIAO_VENDA RV%1) R")
                       .arg(todas ? QString()
                                  : QStringLiteral(" WHERE EXISTS (SELECT 1 FROM MIRVO_FIN.REGIAO_USUARIO RU\n"
                                                   " WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA\n"
                                                   "   AND RU.USUARIO = session_user)")));
}

// ---- status boxes ------------------------------------------------------------------------------

void TF_DigitacaoPedido::VerificaTodasSituacoes()
{
    // Recomputes "Todas Situações" from the eight boxes: ticked when the eight are ticked,
    // otherwise not.
    bool todas = true;
    for (TCheckBox *c : {cbIncompletos, cbPendentes, cbAprovados, cbEmExpedicao, cbFaturados, cbCancelados,
                         cbReprovados, cbExpedidos})
        todas = todas && c->Checked();
    if (todas != cbSituacoes->Checked()) {
        // The handler is taken off while the box changes. Otherwise, unticking "Cancelados" in a
        // full set would untick "Todas", whose handler would in turn untick the seven other boxes.
        auto handler = std::move(cbSituacoes->OnClick);
        cbSituacoes->OnClick = nullptr;
        cbSituacoes->SetChecked(todas);
        cbSituacoes->OnClick = std::move(handler);
    }
}

void TF_DigitacaoPedido::cbSituacaoClick(TObject *) { VerificaTodasSituacoes(); }

void TF_DigitacaoPedido::cbSituacoesClick(TObject *)
{
    // Read once, before the loop, so the eight boxes receive the same value.
    const bool marcado = cbSituacoes->Checked();
    for (TCheckBox *c : {cbIncompletos, cbPendentes, cbAprovados, cbEmExpedicao, cbFaturados, cbCancelados,
                         cbReprovados, cbExpedidos}) {
        // Detached for the same reason in the other direction: after the first of eight boxes was
        // ticked, VerificaTodasSituacoes would find the set incomplete and untick "Todas" again.
        auto handler = std::move(c->OnClick);
        c->OnClick = nullptr;
        c->SetChecked(marcado);
        c->OnClick = std::move(handler);
    }
}

// This box takes effect at once through a new search, unlike the status boxes, which wait for the
// next one.
void TF_DigitacaoPedido::cb_somente_aguardando_liberacaoClick(TObject *) { B_Localiza->Click(); }

// ---- the filter builder ------------------------------------------------------------------------

void TF_DigitacaoPedido::B_LocalizaClick(TObject *Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);

    // The search word: its value is always bound, never pasted into the statement. A word a
    // number column cannot take is said before anything changes: the list stays as it was.
    const int campo = Campos.indexOf(ComboCampo->Text());
    QString w = Word_Search->Text().trimmed();
    std::optional<SqlClausulas::CondicaoBusca> condicao;
    if (!w.isEmpty() && campo >= 0) {
        // Team codes are compared by their digits, so "12 A" searches for "12".
        if (campo == cpEquipe)
            w.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        const ColunaBusca &c = ColunasBusca[campo];
        // The check stands before MainTable is closed. On a refusal the message is shown, the
        // focus returns to the word and Abort ends the search silently, with the former rows still
        // on the screen.
        try {
            condicao = SqlClausulas::CondicaoDeBusca(QLatin1String(c.coluna), c.numerica, ComboOperador->Text(), w,
                                                     QStringLiteral("VALOR_PESQUISA"));
        } catch (const SqlClausulas::ECriterioInvalido &e) {
            MessageDlg(e.Message, mtWarning, mbOK);
            if (Word_Search->CanFocus())
                Word_Search->SetFocus();
            Abort();
        }
    }

    MainTable->Close();
    // Each search begins again from the untouched text. The markers replaced last time are back,
    // and conditions from an earlier search cannot pile up.
    MainTable->SetSQLText(MainTableOriginal.isEmpty() ? SqlListaPedidos : MainTableOriginal);
    QVariant valor;
    if (condicao) {
        valor = condicao->valor;
        // The condition goes to the marker that belongs to the column, and it refers to the value
        // through the parameter VALOR_PESQUISA, which is bound further down.
        SubstituiTextoSQL(MainTable, QString::fromLatin1(ColunasBusca[campo].marcador),
                          QStringLiteral(" AND ") + condicao->sql);
    }

    // "Hoje" and the other periods count from the server's date, so a wrong clock on the
    // workstation does not shift the list.
    const QDate hoje = DataHoraServidor().date();
    const auto [inicio, fim] = PeriodoFiltroPedidos(ComboPeriodo->ItemIndex(), hoje, Data->Date(), DataFinal->Date());
    if (!BuscaPorNumero()) {
        // One range per date kind, each on a plain column, so the index on that date serves it
        // (the server folds away the kind not chosen, as TIPO_DATA is known when it plans).
        SubstituiTextoSQL(MainTable, QStringLiteral("/*FILTRO_DATA*/"),
                          QStringLiteral(" AND ((CAST(:TIPO_DATA AS integer) = 0"
                                         " AND PEDIDO.DATA_EMISSAO >= CAST(:DATA AS date)"
                                         " AND PEDIDO.DATA_EMISSAO < CAST(:DATA_FINAL AS date) + 1)"
                                         " OR (CAST(:TIPO_DATA AS integer) <> 0"
                                         " AND PEDIDO.DATA_FATURAMENTO >= CAST(:DATA AS date)"
                                         " AND PEDIDO.DATA_FATURAMENTO < CAST(:DATA_FINAL AS date) + 1))"));
        QStringList situacoes;
        // Must follow the order of SituacoesFiltro, because box i is matched with text i. It
        // differs from the order on the screen.
        TCheckBox *caixas[] = {cbIncompletos, cbPendentes, cbExpedidos, cbEmExpedicao,
                               cbAprovados, cbCancelados, cbFaturados, cbReprovados};
        for (int i = 0; i < 8; ++i)
            if (caixas[i]->Checked())
                situacoes << QStringLiteral("'") + QString::fromUtf8(SituacoesFiltro[i]) + QStringLiteral("'");
        // With none or with all eight ticked no condition is added, so clearing every box lists
        // the same orders as ticking them all. With "Pendente" and "Aprovado" ticked it reads IN
        // ('Pendente', 'Aprovado'). The quoted texts are constants of this unit, not user input.
        if (!situacoes.isEmpty() && situacoes.size() < 8)
            SubstituiTextoSQL(MainTable, QStringLiteral("/*FILTRO_SITUACAO*/"),
                              QStringLiteral(" AND Z.SITUACAO_PED IN (") + situacoes.join(QStringLiteral(", "))
                                  + QStringLiteral(")"));
    }
    // Uses FindParam because these two parameters exist only if their condition was put into the
    // statement; it returns null for a missing name, and the binding is then skipped.
    auto param = [this](const char *nome) { return MainTable->Params().FindParam(QString::fromLatin1(nome)); };
    if (TParam *p = param("VALOR_PESQUISA"))
        p->SetValue(valor);
    if (TParam *p = param("TIPO_DATA"))
        p->SetAsInteger(ComboTipoData->ItemIndex() == 1 ? 1 : 0);
    // Bound in a search by number as well, so the statement has to contain the two date parameters
    // even without the date condition.
    MainTable->ParamByName(QStringLiteral("DATA"))->SetValue(QDateTime(inicio, QTime(0, 0)));
    MainTable->ParamByName(QStringLiteral("DATA_FINAL"))->SetValue(QDateTime(fim, QTime(0, 0)));
    // The box filters only while it is enabled; in a search by number it is greyed out and its
    // tick is ignored.
    MainTable->ParamByName(QStringLiteral("SOMENTE_AGUARDANDO_LIBERACAO"))
        ->SetAsInteger(cb_somente_aguardando_liberacao->Enabled() && cb_somente_aguardando_liberacao->Checked() ? 1 : 0);
    // Refreshes Q_VerificaPermissao, which is read after the list opens to decide on the cancel
    // button.
    BuscaPermissaoUsuario();
    MainTable->ParamByName(QStringLiteral("CONSULTA"))->SetAsFloat(0);
    MainTable->ParamByName(QStringLiteral("REGIAO_VENDA"))->SetAsFloat(0);
    MainTable->ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetAsFloat(0);
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(EmpresaSelecionada());
    // A screenful first with the totals of every listed order; the rest as the user scrolls
    // or acts on every row.
    MainTable->SetFetchPageSize(PrimeiraPaginaPedidos);
    MainTable->Open();
    MainTable->SetFetchPageSize(PaginaPedidos);
    MainTable->First();
    const bool podeCancelar = Q_VerificaPermissao->FieldByName(QStringLiteral("CANCELAR_PEDIDO"))->AsInteger() == 1;
    // The emptiness test comes first, so Cancelado does not read a row that is not there.
    B_Cancela->SetEnabled(!MainTable->IsEmpty() && !Cancelado(MainTable) && podeCancelar);
}

// ---- after the list opens: the items -----------------------------------------------------------

void TF_DigitacaoPedido::MainTableAfterOpen(TDataSet *DataSet)
{
    // The inherited work runs first; formats and field events are then set on the fields of the
    // list just opened.
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    if (TField *f = MainTable->FindField(QStringLiteral("DESCONTO_PROMOCIONAL")))
        f->SetDisplayFormat(QStringLiteral(",0.000000"));
    for (const char *nome : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
        if (TField *f = MainTable->FindField(QString::fromLatin1(nome)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    // A tick in "Imprime" is a mark of the screen only: the header checks stay out of its post,
    // and it makes no pending change (a later apply must not write the marked orders back).
    if (TField *f = MainTable->FindField(QStringLiteral("SELECIONA"))) {
        // Records that the change comes from the print mark, before the row is posted.
        // MarcaPedidos sets the same flag and clears it at the end.
        f->OnChange = [this](TField *) { vSelecao = true; };
        f->SetInUpdate(false);
    }
    // From here the items of the former list are dropped, as they belong to orders that may no
    // longer be listed.
    AbreItens();
}

void TF_DigitacaoPedido::LeTodosPedidos()
{
    // Costs nothing when the list is closed or already complete, so callers may use it freely
    // before walking the rows.
    if (!MainTable->Active() || !MainTable->CanFetchMore())
        return;
    // Keeps the wait cursor until the method returns, also when reading fails.
    THourGlass espera;
    MainTable->FetchAll();
}

// Writes the numbers of the listed orders, or just the marked ones, under key 2 and returns how
// many. It walks the rows the dataset lets through, so a caller that wants the grid's column
// filters respected creates a LinhasDaGrade first.
int TF_DigitacaoPedido::GravaPedidosListados(bool somenteMarcados)
{
    // Cleared before the early return, so an empty list does not leave the orders of a former use
    // under the key.
    LimpaClausulaIn(2);
    if (!MainTable->Active() || MainTable->IsEmpty())
        return 0;
    // Rows still on the server would be missing from the walk, so the rest is fetched before the
    // first step.
    LeTodosPedidos();
    // Keeps the grid and the focus handler from following the walk row by row.
    MainTable->DisableControls();
    const int linha = MainTable->RecNo();
    QList<double> pedidos;
    try {
        pedidos.reserve(MainTable->RecordCount());
        for (MainTable->First(); !MainTable->Eof(); MainTable->Next()) {
            const QVariant pedido = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
            // A row without an order number has nothing to select by and is passed over.
            if (VarIsNull(pedido))
                continue;
            if (somenteMarcados && MainTable->FieldByName(QStringLiteral("SELECIONA"))->AsInteger() != 1)
                continue;
            pedidos.append(pedido.toDouble());
        }
        GravaClausulaIn(2, pedidos);
    } catch (...) {
        // The same restoring as on the normal path: the row first, then the controls, so that the
        // screen wakes up on the row where the user was.
        MainTable->SetRecNo(linha);
        MainTable->EnableControls();
        throw;
    }
    MainTable->SetRecNo(linha);
    MainTable->EnableControls();
    return int(pedidos.size());
}

// A new list drops the items read for the former one; "Expandir" stays in force and reads them
// again, while single orders opened by hand close.
void TF_DigitacaoPedido::AbreItens()
{
    Q_ItemPedido->Close();
    // Without this reset CarregaItensListados could take the items as current and skip reading for
    // the new list.
    itensCarregados_ = false;
    if (MainTable->IsEmpty())
        return;
    MainTable->First();
    // Expanding fires OnExpanding, which reads the items of the new list at once.
    if (expandido_)
        Expande(true);
    else
        grd_Pedido->CollapseAllMasters();
}

// The items of every listed order in one statement (through key 2), read only when an order's
// details are first shown: a search over thousands of orders reads no item.
void TF_DigitacaoPedido::CarregaItensListados()
{
    // One read serves the whole list, so opening further orders returns here.
    if (itensCarregados_ && Q_ItemPedido->Active())
        return;
    Q_ItemPedido->Close();
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    GravaPedidosListados(false);
    // Saves the statement on first use, while the marker is still in it. Later loads start from
    // this copy, since the query's own text has the marker already replaced.
    if (SqlItemPedido.isEmpty())
        SqlItemPedido = Q_ItemPedido->SQLText();
    Q_ItemPedido->SetSQLText(SqlItemPedido);
    // Joining through the table keeps the statement the same size for 5 or 5000 orders, where a
    // literal list of numbers would grow with them.
    SubstituiTextoSQL(Q_ItemPedido, QStringLiteral("/*FILTRO*/"),
                      QStringLiteral(" AND EXISTS (SELECT 1 FROM MIRVO.CLAUSULA_IN C WHERE C.CHAVE = 2"
                                     " AND C.NUMERO = I.SEQUENCIAL_PEDIDO)"));
    Q_ItemPedido->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(EmpresaSelecionada());
    Q_ItemPedido->ParamByName(QStringLiteral("CODIGO_INDICE"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->Value());
    Q_ItemPedido->Open();
    // Set after Open has succeeded, so a failed read is tried again at the next expansion.
    itensCarregados_ = true;
}

// ---- the grid ----------------------------------------------------------------------------------

void TF_DigitacaoPedido::EstiloCelulaPedido(int row, TCellStyle &style)
{
    // The focused row returns early, which keeps white on dark blue readable instead of mixing in
    // a status colour.
    if (row == grd_Pedido->FocusedRow()) {
        style.FontColor = clWhite;
        style.Color = RGBColor(10, 36, 106);
        return;
    }
    // Rows count from 0, so the second, fourth and so on get the light grey.
    if (row % 2 == 1)
        style.Color = RGBColor(244, 244, 244);
    TcxGridDBColumn *situacao = view_Pedido->ColumnByFieldName(QStringLiteral("SITUACAO_PED"));
    // Takes the text by row number from the grid; MainTable stands on the focused order and not on
    // the row being painted.
    const TColor cor = CorSituacaoPedido(situacao->Column()->DisplayText(row));
    if (cor != clDefault)
        style.FontColor = cor;
}

void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged(TObject *)
{
    // There is no current order to read on a closed or empty list, so the buttons keep their
    // state.
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    BuscaPermissaoUsuario();
    // Counts as shipped when the order has a load list and that list is flagged as shipped; an
    // order on an unshipped list can still start the load list button.
    const bool expedido = !VarIsNull(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->Value())
        && MainTable->FieldByName(QStringLiteral("ROM_EXPEDIDO"))->AsInteger() != 0;
    B_Carregamento->SetEnabled(!expedido);
    // A cancelled order overrides the shipped test above and blocks both buttons. Otherwise
    // cancelling depends on the user's permission.
    if (Cancelado(MainTable)) {
        B_Cancela->SetEnabled(false);
        B_Carregamento->SetEnabled(false);
    } else {
        B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName(QStringLiteral("CANCELAR_PEDIDO"))->AsInteger() == 1);
    }
    // An order that belongs to a contract cannot be altered from here. Double click and the menu
    // go through the same button.
    B_Altera->SetEnabled(VarIsNull(MainTable->FieldByName(QStringLiteral("ID_CONTRATO"))->Value()));
}

void TF_DigitacaoPedido::view_PedidoCellDblClick(TObject *) { B_Altera->Click(); }

void TF_DigitacaoPedido::Altera1Click(TObject *)
{
    // The menu entry respects the state set for the focused order.
    if (B_Altera->Enabled())
        B_Altera->Click();
}

namespace {
// While it lives the grid's column filters also filter the dataset, so a walk over MainTable
// meets exactly the rows the grid shows.
class LinhasDaGrade {
public:
    // Remembers the former setting before switching the filter on, so that the destructor can
    // return to it.
    explicit LinhasDaGrade(TcxGrid *grade) : grade_(grade), antes_(grade->FilterDataSet())
    {
        grade_->SetFilterDataSet(true);
    }
    // Restores what was found rather than plain false, so one instance inside the life of another
    // does not switch the outer one's filter off. Being a destructor, it also runs when an error
    // leaves the scope.
    ~LinhasDaGrade() { grade_->SetFilterDataSet(antes_); }
    // A copy would restore the setting a second time, at the wrong moment, so copying is
    // forbidden.
    LinhasDaGrade(const LinhasDaGrade &) = delete;
    LinhasDaGrade &operator=(const LinhasDaGrade &) = delete;

private:
    TcxGrid *grade_;
    bool antes_;
};
}  // namespace

void TF_DigitacaoPedido::MarcaPedidos(int alvo)
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // Fetching comes before marking, because otherwise rows not yet scrolled to would stay
    // unmarked.
    LeTodosPedidos();
    LinhasDaGrade linhas(grd_Pedido);
    // Taken after the filter is on and restored before it goes off, so that the row number means
    // the same row both times.
    const int linha = MainTable->RecNo();
    grd_Pedido->BeginUpdate();
    MainTable->DisableControls();
    try {
        for (MainTable->First(); !MainTable->Eof(); MainTable->Next()) {
            TField *marca = MainTable->FieldByName(QStringLiteral("SELECIONA"));
            const int atual = marca->AsInteger() == 1 ? 1 : 0;
            // For inversion 1 - atual turns 1 into 0 and 0 into 1. Other values of the field were
            // already read as 0.
            const int novo = alvo < 0 ? 1 - atual : alvo;
            // Rows that already have the wanted mark are not edited or posted, which saves most of
            // the work on a second click.
            if (novo == atual)
                continue;
            MainTable->Edit();
            marca->SetAsInteger(novo);
            // Set again for each row, right before its Post, so that the post is recognised as a
            // change of the mark.
            vSelecao = true;
            MainTable->Post();
        }
    } catch (...) {
        // The flag must not survive an error, or a later genuine edit would be taken for a mark.
        vSelecao = false;
        MainTable->SetRecNo(linha);
        MainTable->EnableControls();
        grd_Pedido->EndUpdate();
        throw;
    }
    vSelecao = false;
    MainTable->SetRecNo(linha);
    MainTable->EnableControls();
    grd_Pedido->EndUpdate();
}

void TF_DigitacaoPedido::Expande(bool expandir)
{
    // Remembered beyond this click: AbreItens looks at it and expands the next list as well.
    expandido_ = expandir;
    if (expandir)
        grd_Pedido->ExpandAllMasters();   // reads the items first (OnExpanding)
    else
        grd_Pedido->CollapseAllMasters();
}

void TF_DigitacaoPedido::ExportaExcel()
{
    // The export works from the grid, so unread rows are fetched first to have the complete list
    // in the sheet.
    LeTodosPedidos();
    ExportaGridExcel(grd_Pedido);
}

// ---- load list, print, balance -----------------------------------------------------------------

void TF_DigitacaoPedido::B_CarregamentoClick(TObject *)
{
    // The handler checks for itself, since it could also be reached by a call other than a mouse
    // click.
    if (!B_Carregamento->Enabled())
        return;
    // The permission is asked for at the moment of the click, by the database user of the session.
    if (!Existe(QStringLiteral("SELECT 1 FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = session_user"
                               " AND PERMITE_GERAR_ROM_TELA_PEDIDO = '1'"),
                {})) {
        MessageDlg(QStringLiteral("Atenção! Usuário sem permissão para gerar romaneio! Verifique!"), mtWarning, mbOK);
        return;
    }
    int gravados = 0;
    {
        // The inner block limits the life of the filter: rows hidden by column filters stay out of
        // key 2, and the dataset is back to its former state before the load list screen opens.
        LinhasDaGrade linhas(grd_Pedido);
        gravados = GravaPedidosListados(false);
    }
    if (MainTable->Active())
        MainTable->First();
    // Without a row written the screen keeps its own choice of orders.
    const bool algum = gravados > 0;
    // The parameters supply the flag for the loading order, which the factory needs, and they may
    // not have been opened yet.
    if (!Q_Parametros->Active())
        AbreParametros();
    const bool ordem = Q_Parametros->FieldByName(QStringLiteral("UTILIZA_ORDEM_CARREGAMENTO"))->AsInteger() != 0;
    // After the message the method still continues to the refresh at the end.
    if (!CriaTelaRomaneio)
        TelaIndisponivel(QStringLiteral("A geração de romaneio"));
    if (CriaTelaRomaneio) {
        TTelaRomaneio tela = CriaTelaRomaneio(ordem);
        if (tela.Tela) {
            try {
                // The returned pointers are optional: whatever a screen leaves null is skipped.
                if (tela.vFiltro_digitacao_pedido)
                    *tela.vFiltro_digitacao_pedido = vFiltro_digitacao_pedido;
                if (algum) {
                    // Limits the screen's orders to those just written under key 2. With nothing
                    // written the marker stays in place and the screen shows its own choice.
                    const QString filtro = QStringLiteral(
                        " AND EXISTS (SELECT 1 FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 2"
                        " AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ");
                    for (TQuery *q : {tela.Q_PedidosRegiao, tela.Q_PedidosEquipe})
                        if (q)
                            SubstituiTextoSQL(q, QStringLiteral("/*FILTRO_PEDIDOS*/"), filtro);
                }
                tela.Tela->ShowModal();
            } catch (...) {
                // Released here as well as after a normal close, so a failing screen does not stay
                // in memory.
                tela.Tela->Release();
                throw;
            }
            tela.Tela->Release();
        }
    }
    // Raised while the list is searched again, so that the refresh is not taken as a request to
    // open an order; it is lowered on both the normal and the failing path.
    ChamadaTelaDetalhe = true;
    try {
        // Searches again with the same filter, because the load list screen may have changed the
        // load list numbers and statuses shown.
        B_Localiza->Click();
    } catch (...) {
        ChamadaTelaDetalhe = false;
        throw;
    }
    ChamadaTelaDetalhe = false;
}

void TF_DigitacaoPedido::B_PrintClick(TObject *Sender)
{
    // The listing of the grid first, then the order reports; both of every listed order.
    LeTodosPedidos();
    TF_EntryGrid5::B_PrintClick(Sender);
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    // Limits the search for marks and the orders written to the rows the grid shows: a marked
    // order hidden by a column filter is not printed.
    LinhasDaGrade linhas(grd_Pedido);
    grd_Pedido->BeginUpdate();
    // Expande(false) below overwrites expandido_, so the user's choice is kept here and put back
    // at the end, also after an error.
    const bool expandia = expandido_;
    try {
        LimpaClausulaIn(2);
        Expande(false);
        TDialogoImpressaoPedidos dialogo;
        if (CriaDialogoImpressaoPedidos)
            dialogo = CriaDialogoImpressaoPedidos();
        else
            TelaIndisponivel(QStringLiteral("A impressão de pedidos"));
        bool marcado = false;
        const int linha = MainTable->RecNo();
        MainTable->DisableControls();
        // Stops at the first mark found, as one is enough to decide between the two ways below.
        for (MainTable->First(); !MainTable->Eof() && !marcado; MainTable->Next())
            marcado = MainTable->FieldByName(QStringLiteral("SELECIONA"))->AsInteger() == 1;
        // Needed before the choice below: without marks the current row decides what is printed,
        // so it must again be the order the user had focused.
        MainTable->SetRecNo(linha);
        MainTable->EnableControls();
        // With 3 of 40 orders marked, the 3 go to the reports; with none marked, just the focused
        // one does.
        if (marcado)
            GravaPedidosListados(true);
        else
            GravaClausulaIn(2, MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value().toDouble());
        if (dialogo.Tela) {
            // The reports select their orders through key 2, which is why it is filled before the
            // dialog is shown.
            if (dialogo.Q_Pedidos)
                SubstituiTextoSQL(dialogo.Q_Pedidos, QStringLiteral("/*FILTRO*/"),
                                  QStringLiteral(" AND EXISTS (SELECT 1 FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 2"
                                                 " AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) "));
            try {
                dialogo.Tela->ShowModal();
            } catch (...) {
                dialogo.Tela->Release();
                throw;
            }
            dialogo.Tela->Release();
        }
    } catch (...) {
        Expande(expandia);
        grd_Pedido->EndUpdate();
        throw;
    }
    // Put back before EndUpdate, so the grid is redrawn once, in its final state.
    Expande(expandia);
    grd_Pedido->EndUpdate();
}

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(TObject *)
{
    // Checked before the call, with the message in place of the screen.
    if (!CriaConsultaSaldo) {
        TelaIndisponivel(QStringLiteral("A consulta de saldo de estoque"));
        return;
    }
    TForm *tela = CriaConsultaSaldo(this);
    // The factory may decline by returning null, and then nothing happens.
    if (!tela)
        return;
    try {
        tela->ShowModal();
    } catch (...) {
        // Releases the screen on an error too, then lets the error pass on.
        tela->Release();
        throw;
    }
    tela->Release();
}
