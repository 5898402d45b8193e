/*
 * Moves orders between a box of candidates and a load list, numbers them for loading and sends the
 * list to shipping. TF_MontagemRomaneio holds the controls, queries and database steps;
 * TF_AdicionaPedidoRomaneio adds the plain screen's rules on what may join and what closing does.
 * FormShow picks the candidate text, AbreCandidatos fills its parameters and opens it, and
 * AbreListaRomaneio reads the list named by sequencial_romaneio. A change to an existing list
 * first locks its row through TravaRomaneio, and refusals are shown once the transaction has
 * ended. The registration of the screens and an order-editor part close the file.
 */
#include "U_AdicionaPedidoRomaneio.h"

#include "SqlRomaneio.h"
#include "U_AdicionaPedidoRomaneioCarregamento.h"
#include "U_DigitacaoPedidoSelecionaRomaneio.h"
#include "U_RefaturamentoPedido.h"

#include <C_CriaComponente.h>
#include <RotinasBanco.h>
#include <SqlClausulas.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_ExpedicaoNovoConsultaClienteSefaz.h>
#include <U_PesquisaGlobal5.h>
#include <C_DetailGrid5.h>

#include <core/core.h>
#include <core/formatting.h>
#include <db/database.h>
#include <db/transaction.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QDate>

#include <algorithm>
#include <memory>

using namespace romaneio;

TF_AdicionaPedidoRomaneio *F_AdicionaPedidoRomaneio = nullptr;

namespace {

using Parametros = ValoresConsulta;

// Writing statements pass executa = true. The two updates with RETURNING do not, because their
// callers count the rows that come back.
std::unique_ptr<TQuery> Consulta(const QString &sql, Parametros params, bool executa = false)
{
    return AbreConsulta(sql, params, executa);
}

// Abort raises EAbort, so nothing after a call to this runs; PodeFechar catches it to keep the
// form open. It waits for the user to answer, so it is called before a transaction opens or after
// it has ended.
[[noreturn]] void Recusa(const QString &texto, TMsgDlgType tipo)
{
    MessageDlg(texto, tipo, mbOK);
    Abort();
}

QString NumeroTexto(double n)
{
    // Order and list numbers travel as double. Fixed notation prints 1234567 as it is, where the
    // default format would give "1.23457e+06" and break both messages and the comparison in
    // PedidoQueNaoSai.
    return QString::number(n, 'f', 0);
}

QString TextoFaturado(double pedido)
{
    return QStringLiteral("Operação não Permitida! O Pedido (") + NumeroTexto(pedido) + QStringLiteral("), está Faturado!");
}

const QString TextoSelecione = QStringLiteral(
    "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
const QString TextoMarchant = QStringLiteral(
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");

// The list's weight as the footer shows it, empty or not ("0,000 KG").
QString PesoDoRomaneio(double peso)
{
    return FormatFloat(QStringLiteral("###,###,##0.000"), peso) + QStringLiteral(" KG");
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

TF_MontagemRomaneio::TF_MontagemRomaneio(TComponent *AOwner, bool carregamento)
    : TF_Single_Form5(AOwner), carregamento_(carregamento)
{
    // Both screens are built here, with carregamento choosing the SQL form, the grid columns and a
    // few controls. The handlers are bound at the very end, when the controls and queries they use
    // exist.
    SetWidth(1200);
    SetHeight(700);
    ToolBar1->SetButtonWidth(120);

    b_enviar = CriaBotao(this, ToolBar1, carregamento ? QStringLiteral("b_Enviar") : QStringLiteral("b_enviar"),
                         QStringLiteral("&Enviar Expedição"), QStringLiteral("Envia o romaneio para a expedição"));
    b_Romaneio = CriaBotao(this, ToolBar1, QStringLiteral("b_Romaneio"), QStringLiteral("Romaneio"),
                           QStringLiteral("Abre um romaneio ainda não enviado"));
    b_enviar->SetEnabled(false);
    b_Romaneio->SetEnabled(false);

    // Top: filters, client-name switch, observation.
    pnTopo = Cria<TPanel>(this, this, QStringLiteral("pnTopo"));
    pnTopo->SetAlign(alTop);
    pnTopo->SetHeight(72);
    pnTopo->SetBevelOuter(bvNone);
    int x = 8;
    if (!carregamento) {
        // This box exists on the plain screen alone, so shared methods must not touch
        // chkMeusPedidos. TF_AdicionaPedidoRomaneio binds its click and reads its state.
        chkMeusPedidos = Cria<TCheckBox>(this, pnTopo, QStringLiteral("chkMeusPedidos"));
        chkMeusPedidos->SetCaption(QStringLiteral("Visualizar Somente  meus Pedidos"));
        chkMeusPedidos->SetBounds(x, 6, chkMeusPedidos->Widget()->sizeHint().width() + 4, 20);
        x += chkMeusPedidos->Width() + 12;
    }
    CHK_FiltroData = Cria<TCheckBox>(this, pnTopo, QStringLiteral("CHK_FiltroData"));
    CHK_FiltroData->SetCaption(QStringLiteral("Data Entrega"));
    CHK_FiltroData->SetBounds(x, 6, CHK_FiltroData->Widget()->sizeHint().width() + 4, 20);
    x += CHK_FiltroData->Width() + 6;
    EDT_DataInicial = Cria<TDateEdit>(this, pnTopo, QStringLiteral("EDT_DataInicial"));
    EDT_DataInicial->SetBounds(x, 4, 100, 24);
    x += 104;
    lblA = Rotulo(this, pnTopo, QStringLiteral("lblA"), QStringLiteral("a"), x, 8);
    x += lblA->Width() + 4;
    EDT_DataFinal = Cria<TDateEdit>(this, pnTopo, QStringLiteral("EDT_DataFinal"));
    EDT_DataFinal->SetBounds(x, 4, 100, 24);
    x += 104;
    B_Filtrar = Botao(this, pnTopo, QStringLiteral("B_Filtrar"), QStringLiteral("Filtrar"),
                      QStringLiteral("Filtra os pedidos pela data de entrega"));
    B_Filtrar->SetBounds(x, 4, 60, 24);
    x += 72;
    lblIdentificar = Rotulo(this, pnTopo, QStringLiteral("lblIdentificar"), QStringLiteral("Identificar clientes por"),
                            x, 8);
    x += lblIdentificar->Width() + 6;
    rdgNomeSocialRazaoSocial = Cria<TRadioGroup>(this, pnTopo, QStringLiteral("rdgNomeSocialRazaoSocial"));
    rdgNomeSocialRazaoSocial->Items()->Add(QStringLiteral("Nome Fantasia"));
    rdgNomeSocialRazaoSocial->Items()->Add(QStringLiteral("Razão Social"));
    rdgNomeSocialRazaoSocial->SetColumns(2);
    rdgNomeSocialRazaoSocial->SetItemIndex(0);
    rdgNomeSocialRazaoSocial->SetBounds(x, 0, 260, 40);
    Label1 = Rotulo(this, pnTopo, QStringLiteral("Label1"), QStringLiteral("Observações"), 8, 48);
    Edit1 = Cria<TEdit>(this, pnTopo, QStringLiteral("Edit1"));
    Edit1->SetBounds(90, 44, 400, 24);

    // Bottom: count and weight of the list.
    pnRodape = Cria<TPanel>(this, this, QStringLiteral("pnRodape"));
    pnRodape->SetAlign(alBottom);
    pnRodape->SetHeight(28);
    pnRodape->SetBevelOuter(bvNone);
    Label2 = Rotulo(this, pnRodape, QStringLiteral("Label2"), QStringLiteral("Quantidade Pedidos"), 8, 6);
    Label4 = Rotulo(this, pnRodape, QStringLiteral("Label4"), QStringLiteral("0"), Label2->Width() + 16, 6);
    Label4->SetWidth(80);
    Label3 = Rotulo(this, pnRodape, QStringLiteral("Label3"), QStringLiteral("Peso"), Label4->Left() + 96, 6);
    Label5 = Rotulo(this, pnRodape, QStringLiteral("Label5"), PesoDoRomaneio(0), Label3->Left() + Label3->Width() + 8, 6);
    Label5->SetWidth(200);

    // Centre: the two boxes with their buttons.
    pnCentro = Cria<TPanel>(this, this, QStringLiteral("pnCentro"));
    pnCentro->SetAlign(alClient);
    pnCentro->SetBevelOuter(bvNone);
    gbPedidos = Cria<TGroupBox>(this, pnCentro, QStringLiteral("gbPedidos"));
    gbPedidos->SetCaption(QStringLiteral("Pedidos"));
    gbPedidos->SetAlign(alLeft);
    DBGrid1 = Cria<TDBGrid>(this, gbPedidos, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetHint(TextoSelecione);
    DBGrid1->SetShowHint(true);
    pnBotoes = Cria<TPanel>(this, pnCentro, QStringLiteral("pnBotoes"));
    pnBotoes->SetAlign(alLeft);
    pnBotoes->SetWidth(48);
    pnBotoes->SetBevelOuter(bvNone);
    b_Adiciona_Todos = Botao(this, pnBotoes, QStringLiteral("b_Adiciona_Todos"), QStringLiteral(">>"),
                             QStringLiteral("Adiciona todos os pedidos"));
    b_Adiciona = Botao(this, pnBotoes, QStringLiteral("b_Adiciona"), QStringLiteral(">"),
                       QStringLiteral("Adiciona os pedidos selecionados"));
    b_Remove_Todos = Botao(this, pnBotoes, QStringLiteral("b_Remove_Todos"), QStringLiteral("<<"),
                           QStringLiteral("Remove todos os pedidos"));
    b_Remove = Botao(this, pnBotoes, QStringLiteral("b_Remove"), QStringLiteral("<"),
                     QStringLiteral("Remove os pedidos selecionados"));
    int y = 120;
    // The tops come out at 120, 156, 192 and 228. The two move buttons further down take 156 and
    // 192, in line with the second and third of these.
    for (TSpeedButton *b : {b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove}) {
        b->SetBounds(6, y, 36, 28);
        y += 36;
    }
    b_Remove_Todos->SetEnabled(false);
    b_Remove->SetEnabled(false);
    gbRomaneio = Cria<TGroupBox>(this, pnCentro, QStringLiteral("gbRomaneio"));
    gbRomaneio->SetCaption(QStringLiteral("Romaneio"));
    gbRomaneio->SetAlign(alLeft);
    DBGrid2 = Cria<TDBGrid>(this, gbRomaneio, QStringLiteral("DBGrid2"));
    DBGrid2->SetAlign(alClient);
    pnOrdem = Cria<TPanel>(this, pnCentro, QStringLiteral("pnOrdem"));
    pnOrdem->SetAlign(alLeft);
    pnOrdem->SetWidth(40);
    pnOrdem->SetBevelOuter(bvNone);
    b_Sobe = Botao(this, pnOrdem, QStringLiteral("b_Sobe"), QStringLiteral("▲"),
                   QStringLiteral("Carrega o pedido antes"));
    b_Desce = Botao(this, pnOrdem, QStringLiteral("b_Desce"), QStringLiteral("▼"),
                    QStringLiteral("Carrega o pedido depois"));
    b_Sobe->SetBounds(4, 156, 32, 28);
    b_Desce->SetBounds(4, 192, 32, 28);

    // Datasets.
    Q_Pedidos = ConsultaDaTela(this, QStringLiteral("Q_Pedidos"));
    DS_Pedidos = new TDataSource(this);
    DS_Pedidos->setObjectName(QStringLiteral("DS_Pedidos"));
    DS_Pedidos->SetDataSet(Q_Pedidos);
    const QString marcador = Marcador();
    Q_PedidosEquipe = ConsultaDaTela(this, QStringLiteral("Q_PedidosEquipe"), SqlCandidatos({carregamento, false, false}));
    Q_PedidosRegiao = ConsultaDaTela(this, QStringLiteral("Q_PedidosRegiao"), SqlCandidatos({carregamento, true, false}));
    Q_PedidoEquipeFiltroData = ConsultaDaTela(this, QStringLiteral("Q_PedidoEquipeFiltroData"),
                                            SqlCandidatos({carregamento, false, true}));
    Q_PedidoRegiaoFiltroData = ConsultaDaTela(this, QStringLiteral("Q_PedidoRegiaoFiltroData"),
                                            SqlCandidatos({carregamento, true, true}));
    Q_Pedido_Romaneio = ConsultaDaTela(this, QStringLiteral("Q_Pedido_Romaneio"), SqlPedidosRomaneio(carregamento));
    DS_Pedido_Romaneio = new TDataSource(this);
    DS_Pedido_Romaneio->setObjectName(QStringLiteral("DS_Pedido_Romaneio"));
    DS_Pedido_Romaneio->SetDataSet(Q_Pedido_Romaneio);
    Q_OrdemCarregamento = ConsultaDaTela(this, QStringLiteral("Q_OrdemCarregamento"),
                                       QStringLiteral("select ") + marcador
                                           + QStringLiteral(" max(ordem_carregamento) ordem_carregamento\n"
                                                            "  from mirvo_ven.pedido\n"
                                                            " where sequencial_romaneio = CAST(:sequencial_romaneio AS numeric)"));
    Q_Marchant = ConsultaDaTela(this, QStringLiteral("Q_Marchant"), SqlMarchant(marcador));
    Q_VerificaRoteirizacao = ConsultaDaTela(this, QStringLiteral("Q_VerificaRoteirizacao"),
                                          SqlVerificaRoteirizacao(marcador));

    // Grids.
    auto prepara = [](TDBGrid *g, TDataSource *ds) {
        g->SetDataSource(ds);
        g->SetReadOnly(true);
        g->SetOptions(g->Options() | dgMultiSelect | dgRowSelect);
    };
    prepara(DBGrid1, DS_Pedidos);
    prepara(DBGrid2, DS_Pedido_Romaneio);
    // Titles carry accents and go through fromUtf8; fromLatin1, enough for the plain ASCII field
    // names, would garble them.
    auto coluna = [](TDBGrid *g, const char *campo, const char *titulo, int largura, const QString &formato = QString()) {
        TColumn *c = g->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
        if (!formato.isEmpty())
            c->SetDisplayFormat(formato);
        return c;
    };
    const QString formatoData = QStringLiteral("dd/mm/yyyy");
    const int larguraData = 88;
    const QString valor = QStringLiteral(",0.00");
    const QString peso = QStringLiteral("###,###0.000");
    // The forms swap the two date columns, yet FANTASIA stays at index 5 in both grids.
    // rdgNomeSocialRazaoSocialPropertiesChange addresses it as Columns(5), so adding or removing a
    // column ahead of it must be matched there.
    if (!carregamento) {
        coluna(DBGrid1, "NUMERO_PEDIDO", "Pedido", 64);
        coluna(DBGrid1, "DATA_EMISSAO", "Emissão", larguraData, formatoData);
        coluna(DBGrid1, "DATA_ENTREGA", "Entrega", larguraData, formatoData);
    } else {
        coluna(DBGrid1, "NUMERO_PEDIDO", "Pedido", 64);
        coluna(DBGrid1, "DATA_ENTREGA", "Entrega", larguraData, formatoData);
        coluna(DBGrid1, "DATA_EMISSAO", "Emissão", larguraData, formatoData);
    }
    coluna(DBGrid1, "VALOR_TOTAL", "Valor", 84, valor);
    coluna(DBGrid1, "CODIGO_CLIENTE", "Código", 56);
    coluna(DBGrid1, "FANTASIA", "Nome Fantasia Cliente", 170);
    coluna(DBGrid1, "LOCAL_ENTREGA", "Local de Entrega", 280);
    coluna(DBGrid1, carregamento ? "FRETE" : "CODIGO_MODALIDADE_FRETE", "Frete", 44);
    coluna(DBGrid1, "CEP", "CEP", 70);
    coluna(DBGrid1, "CIDADE", "Cidade", 120);
    coluna(DBGrid1, "UF", "UF", 30);
    coluna(DBGrid1, "BAIRRO", "Bairro", 110);
    // Only the plain candidate text selects DESCRICAO_COMPOSICAO; in the loading-order form the
    // column would have no field behind it.
    if (!carregamento)
        coluna(DBGrid1, "DESCRICAO_COMPOSICAO", "Tipo Comissão", 96);
    coluna(DBGrid1, "DATA_ENTREGA", "Previsão Embarque", 124, formatoData);
    coluna(DBGrid1, "PESO_TOTAL_PEDIDO", "Peso Pedido", 90, peso);

    coluna(DBGrid2, "ORDEM_CARREGAMENTO", "Ord.", 36);
    coluna(DBGrid2, "NUMERO_PEDIDO", "Pedido", 64);
    coluna(DBGrid2, "DATA_EMISSAO", "Emissão", larguraData, formatoData);
    coluna(DBGrid2, "VALOR_TOTAL", "Valor", 84, valor);
    coluna(DBGrid2, "CODIGO_CLIENTE", "Código", 56);
    coluna(DBGrid2, "FANTASIA", "Nome Fantasia Cliente", 170);
    coluna(DBGrid2, "LOCAL_ENTREGA", "Local de Entrega", 280);
    if (carregamento) {
        coluna(DBGrid2, "FRETE", "Frete", 44);
        coluna(DBGrid2, "CIDADE", "Cidade", 120);
        coluna(DBGrid2, "UF", "UF", 30);
        coluna(DBGrid2, "BAIRRO", "Bairro", 110);
        coluna(DBGrid2, "DATA_ENTREGA", "Previsão Embarque", 124, formatoData);
    } else {
        coluna(DBGrid2, "CODIGO_MODALIDADE_FRETE", "Frete", 44);
        coluna(DBGrid2, "DATA_ENTREGA", "Previsão Embarque", 124, formatoData);
        coluna(DBGrid2, "CIDADE", "Cidade", 120);
        coluna(DBGrid2, "UF", "UF", 30);
        coluna(DBGrid2, "BAIRRO", "Bairro", 110);
    }
    coluna(DBGrid2, "PESO_TOTAL_PEDIDO", "Peso Pedido", 90, peso);

    // Bindings.
    b_Adiciona->OnClick = Handler(&TF_MontagemRomaneio::b_AdicionaClick);
    DBGrid1->OnDblClick = Handler(&TF_MontagemRomaneio::b_AdicionaClick);
    b_Adiciona_Todos->OnClick = Handler(&TF_MontagemRomaneio::b_Adiciona_TodosClick);
    b_Remove->OnClick = Handler(&TF_MontagemRomaneio::b_RemoveClick);
    b_Remove_Todos->OnClick = Handler(&TF_MontagemRomaneio::b_Remove_TodosClick);
    b_Sobe->OnClick = Handler(&TF_MontagemRomaneio::b_SobeClick);
    b_Desce->OnClick = Handler(&TF_MontagemRomaneio::b_DesceClick);
    b_Romaneio->OnClick = Handler(&TF_MontagemRomaneio::b_RomaneioClick);
    b_enviar->OnClick = Handler(&TF_MontagemRomaneio::b_EnviarClick);
    DBGrid1->OnTitleClick = Handler(&TF_MontagemRomaneio::CliqueTitulo);
    // The plain list cannot be re-sorted by a title click and keeps its loading order, which the
    // move buttons work on.
    if (carregamento)
        DBGrid2->OnTitleClick = Handler(&TF_MontagemRomaneio::CliqueTitulo);
    CHK_FiltroData->OnClick = Handler(&TF_MontagemRomaneio::CHK_FiltroDataClick);
    B_Filtrar->OnClick = Handler(&TF_MontagemRomaneio::B_FiltrarClick);
    rdgNomeSocialRazaoSocial->OnClick = Handler(&TF_MontagemRomaneio::rdgNomeSocialRazaoSocialPropertiesChange);
    // Opening a box refreshes its buttons through these events, so code that reopens one need not
    // do it. When something else changes, such as the planner block, the handlers are called by
    // hand, as in b_RomaneioClick.
    Q_Pedidos->AfterOpen = Handler(&TF_MontagemRomaneio::Q_PedidosAfterOpen);
    Q_Pedido_Romaneio->AfterOpen = Handler(&TF_MontagemRomaneio::Q_Pedido_RomaneioAfterOpen);
    Q_Pedido_Romaneio->AfterScroll = Handler(&TF_MontagemRomaneio::Q_Pedido_RomaneioAfterScroll);
}

TF_MontagemRomaneio::~TF_MontagemRomaneio() = default;

QString TF_MontagemRomaneio::Marcador() const
{
    return carregamento_ ? MarcadorCarregamento : MarcadorRomaneio;
}

TF_DigitacaoPedido *TF_MontagemRomaneio::Lista() const
{
    // Throwing here lets callers use the result without a null test. Company, filters and
    // permissions all come from the open order list, so this screen cannot work without it.
    if (!F_DigitacaoPedido)
        throw Exception(QStringLiteral("A tela de pedidos não está aberta."));
    return F_DigitacaoPedido;
}

void TF_MontagemRomaneio::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    SetWindowState(wsMaximized);
}

void TF_MontagemRomaneio::resizeEvent(QResizeEvent *event)
{
    TF_Single_Form5::resizeEvent(event);
    AjustaLayoutRomaneio();
}

void TF_MontagemRomaneio::AjustaLayoutRomaneio()
{
    // Skips a resize that comes while the form is still being built. pnOrdem is the last created
    // of the controls used below, so once it exists the others do too.
    if (!pnOrdem || !Edit1)
        return;
    // The boxes share what the two button strips leave. At a width of 1200, with strips of 40 and
    // 48, largura is 556: the candidates take 0 to 556, the buttons end at 604, the list is 546
    // wide and ends at 1150, where the move buttons start.
    const int largura = std::max(0, (Width() - pnOrdem->Width() - pnBotoes->Width()) / 2);
    gbPedidos->SetLeft(0);
    gbPedidos->SetWidth(largura);
    pnBotoes->SetLeft(largura);
    gbRomaneio->SetLeft(largura + pnBotoes->Width());
    gbRomaneio->SetWidth(std::max(0, largura - 10));
    pnOrdem->SetLeft(gbRomaneio->Left() + gbRomaneio->Width());
    // The panels are aligned left, so the new positions take effect through this call. The
    // observation label and field are placed after it, because they line up with where gbRomaneio
    // ended up.
    pnCentro->AlignControls();
    Label1->SetLeft(gbRomaneio->Left());
    Edit1->SetLeft(Label1->Left() + Label1->Width() + 2);
    Edit1->SetWidth(std::max(40, gbRomaneio->Left() + gbRomaneio->Width() - Edit1->Left()));
}

// ---- showing and the candidate box -------------------------------------------------------------

void TF_MontagemRomaneio::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    existe_romaneio = false;
    FIsRegiao = false;
    FIsEquipe = false;
    // PodeFechar gives back the orders recorded here when the user does not send the list, so each
    // showing must start with none.
    incluidosNestaTela_.clear();
    // "R" selects the region text, another value the team text. FSQLRomaneio keeps the text
    // without the delivery range, to go back to when that filter is switched off.
    if (vFiltro_digitacao_pedido == QLatin1String("R")) {
        FSQLRomaneio = Q_PedidosRegiao->SQLText();
        FIsRegiao = true;
    } else {
        FSQLRomaneio = Q_PedidosEquipe->SQLText();
        FIsEquipe = true;
    }
    // The query gets its text but stays closed. The plain FormShow still has to set filtrarData_,
    // which goes in as a parameter, before it opens the box.
    Q_Pedidos->Close();
    Q_Pedidos->SetSQLText(FSQLRomaneio);
}

void TF_MontagemRomaneio::FiltroPedidosRomaneio()
{
    TF_DigitacaoPedido *lista = Lista();
    // The candidate texts differ in their parameters; for example FILTRAR_DATA is missing from the
    // ones with the delivery range. Looking each name up first lets one method serve them all.
    auto poe = [this](const char *nome, const QVariant &v) {
        if (TParam *p = Q_Pedidos->Params().FindParam(QString::fromLatin1(nome)))
            p->SetValue(v);
    };
    poe("CODIGO_EMPRESA", lista->EmpresaSelecionada());
    QString equipe = lista->EqpVenda().trimmed();
    // The team filter in the SQL reads '0' as no restriction, so an empty team shows the orders of
    // all teams that the other filters let through.
    poe("CODIGO_EQUIPE_VENDA", equipe.isEmpty() ? QStringLiteral("0") : equipe);
    // A region word that is not a whole number matches no region.
    bool ok = false;
    const int regiao = lista->RegVenda().trimmed().toInt(&ok);
    poe("SEQUENCIAL_REGIAO_VENDA", ok ? QVariant(regiao) : QVariant());
    if (carregamento_) {
        poe("DATA", QDateTime(lista->Data->Date(), QTime(0, 0)));
        poe("DATA_FINAL", QDateTime(lista->DataFinal->Date(), QTime(0, 0)));
    } else {
        // The bounds the order list was last queried with (there even when it shows no row).
        poe("DATA", lista->MainTable->ParamByName(QStringLiteral("DATA"))->Value());
        poe("DATA_FINAL", lista->MainTable->ParamByName(QStringLiteral("DATA_FINAL"))->Value());
        poe("FILTRAR_DATA", filtrarData_);
    }
    // filtroEntrega_ tells which kind of text Q_Pedidos holds, so it has to be set before
    // AbreCandidatos is called.
    if (filtroEntrega_) {
        poe("DATA_INICIAL_FILTRO", QDateTime(EDT_DataInicial->Date(), QTime(0, 0)));
        poe("DATA_FINAL_FILTRO", QDateTime(EDT_DataFinal->Date(), QTime(0, 0)));
    }
}

void TF_MontagemRomaneio::AbreCandidatos()
{
    // The parameters are filled again on each opening, so the box follows what the order list has
    // selected now and also works after the text was exchanged.
    Q_Pedidos->Close();
    FiltroPedidosRomaneio();
    Q_Pedidos->Open();
}

void TF_MontagemRomaneio::Q_PedidosAfterOpen(TDataSet *)
{
    // The route-planner block wins over the contents: a blocked list keeps both add buttons off
    // even when there are candidates.
    const bool tem = !Q_Pedidos->IsEmpty();
    b_Adiciona->SetEnabled(tem && !bloqueioRoteirizacao_);
    b_Adiciona_Todos->SetEnabled(tem && !bloqueioRoteirizacao_);
}

// Replaces the candidate text (keeping the sort the user chose) and reopens the box.
static void TrocaTexto(TQuery *q, const QString &texto, const QString &ordem)
{
    // The query is left closed with its new text. Callers follow with AbreCandidatos, which fills
    // the parameters and opens it. The sort has to be put in again because the stored texts do not
    // carry it.
    q->Close();
    q->SetSQLText(texto);
    if (!ordem.isEmpty())
        q->SetSQL(SqlClausulas::OrdenaPorCampo(q->SQL(), ordem, SqlClausulas::ModoOrdenacao::Browse));
}

void TF_MontagemRomaneio::CHK_FiltroDataClick(TObject *)
{
    const bool marcado = CHK_FiltroData->Checked();
    // Ticking the box just prepares today's date and enables the fields; the candidates change
    // when B_Filtrar is clicked. Unticking clears the dates again below.
    EDT_DataInicial->SetDate(QDate::currentDate());
    EDT_DataFinal->SetDate(QDate::currentDate());
    EDT_DataInicial->SetEnabled(marcado);
    EDT_DataFinal->SetEnabled(marcado);
    B_Filtrar->SetEnabled(marcado);
    if (!marcado) {
        EDT_DataInicial->Clear();
        EDT_DataFinal->Clear();
        // Back to the candidates without the delivery filter, so the box never shows a filter
        // that is off.
        if (filtroEntrega_ && Q_Pedidos->Active()) {
            filtroEntrega_ = false;
            TrocaTexto(Q_Pedidos, FSQLRomaneio, ordemCandidatos_);
            AbreCandidatos();
        }
        filtroEntrega_ = false;
    }
}

void TF_MontagemRomaneio::B_FiltrarClick(TObject *)
{
    if (!CHK_FiltroData->Checked()) {
        filtroEntrega_ = false;
        TrocaTexto(Q_Pedidos, FSQLRomaneio, ordemCandidatos_);
    } else {
        // Flag and text change together: the text with the range needs DATA_INICIAL_FILTRO and
        // DATA_FINAL_FILTRO, which are filled only while the flag is on.
        filtroEntrega_ = true;
        TrocaTexto(Q_Pedidos, FIsRegiao ? Q_PedidoRegiaoFiltroData->SQLText() : Q_PedidoEquipeFiltroData->SQLText(),
                   ordemCandidatos_);
    }
    // The grid is disabled while the query reopens. The catch enables it again before passing the
    // error on, since the grid would otherwise stay dead after a failed query.
    DBGrid1->SetEnabled(false);
    try {
        AbreCandidatos();
    } catch (...) {
        DBGrid1->SetEnabled(true);
        throw;
    }
    DBGrid1->SetEnabled(true);
}

void TF_MontagemRomaneio::rdgNomeSocialRazaoSocialPropertiesChange(TObject *)
{
    const bool razao = rdgNomeSocialRazaoSocial->ItemIndex() == 1;
    for (TDBGrid *g : {DBGrid1, DBGrid2}) {
        // Index 5 is the client-name column in both grids and both forms. Changing the field name
        // is enough, as the queries select FANTASIA and RAZAO_SOCIAL_CLIENTE side by side, so
        // nothing is reopened.
        TColumn *c = g->Columns(5);
        c->SetFieldName(razao ? QStringLiteral("RAZAO_SOCIAL_CLIENTE") : QStringLiteral("FANTASIA"));
        c->SetCaption(razao ? QStringLiteral("Razão Social") : QStringLiteral("Nome Fantasia"));
    }
}

void TF_MontagemRomaneio::CliqueTitulo(TColumn *Column)
{
    if (!Column || Column->FieldName().isEmpty())
        return;
    const TCursor antes = ScreenCursor();
    SetScreenCursor(crHourGlass);
    try {
        // One handler serves both grids and tells them apart by the column's grid. The chosen
        // field is remembered; for the candidates TrocaTexto puts it back when the text is
        // exchanged.
        if (Column->Grid() == DBGrid2) {
            ordemLista_ = Column->FieldName();
            Q_Pedido_Romaneio->Close();
            Q_Pedido_Romaneio->SetSQL(SqlClausulas::OrdenaPorCampo(Q_Pedido_Romaneio->SQL(), ordemLista_,
                                                                    SqlClausulas::ModoOrdenacao::Browse));
            AbreListaRomaneio();
        } else {
            ordemCandidatos_ = Column->FieldName();
            Q_Pedidos->Close();
            Q_Pedidos->SetSQL(SqlClausulas::OrdenaPorCampo(Q_Pedidos->SQL(), ordemCandidatos_,
                                                            SqlClausulas::ModoOrdenacao::Browse));
            AbreCandidatos();
        }
    } catch (...) {
        // The earlier cursor comes back on the error path too, otherwise the hourglass would stay
        // after a failed sort.
        SetScreenCursor(antes);
        throw;
    }
    SetScreenCursor(antes);
}

// ---- the list box, weight and button states ----------------------------------------------------

void TF_MontagemRomaneio::AbreListaRomaneio()
{
    // sequencial_romaneio must name the list before this runs. Opening fires
    // Q_Pedido_RomaneioAfterOpen, which refreshes the buttons.
    Q_Pedido_Romaneio->Close();
    Q_Pedido_Romaneio->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Lista()->EmpresaSelecionada());
    Q_Pedido_Romaneio->ParamByName(QStringLiteral("ROMANEIO"))->SetValue(sequencial_romaneio);
    Q_Pedido_Romaneio->Open();
    // QUANTIDADE_REGISTROS counts the orders of the list without a company filter and is the same
    // on each row, so the current row is enough. An empty result has no row to read, hence the
    // literal "0".
    Label4->SetCaption(Q_Pedido_Romaneio->IsEmpty()
                           ? QStringLiteral("0")
                           : Q_Pedido_Romaneio->FieldByName(QStringLiteral("QUANTIDADE_REGISTROS"))->AsString());
}

void TF_MontagemRomaneio::Q_Pedido_RomaneioAfterOpen(TDataSet *)
{
    // The highest loading order is read before the scroll handler runs, because that handler
    // compares the current row with it to decide on the "move down" button.
    maiorOrdemLista_ = sequencial_romaneio.isEmpty() ? 0 : MaiorOrdemCarregamento();
    AtualizaBotoesLista();
    Q_Pedido_RomaneioAfterScroll(Q_Pedido_Romaneio);
}

void TF_MontagemRomaneio::AtualizaBotoesLista()
{
    const bool com = ListaComPedidos();
    // This looks at the list as a whole. Q_Pedido_RomaneioAfterScroll then narrows the remove
    // buttons by the batches, so it has to run after this method, not before.
    b_Remove->SetEnabled(com && !bloqueioRoteirizacao_);
    b_Remove_Todos->SetEnabled(com && !bloqueioRoteirizacao_);
    // A list is sent only while it holds orders; the screen closes freely while it holds none.
    b_enviar->SetEnabled(com);
    B_Sair->SetEnabled(!com);
}

void TF_MontagemRomaneio::Q_Pedido_RomaneioAfterScroll(TDataSet *)
{
    if (!ListaComPedidos()) {
        b_Sobe->SetEnabled(false);
        b_Desce->SetEnabled(false);
        return;
    }
    // QDTE_EXPEDIDO counts batch rows: for the whole list on the plain screen, for the current
    // order on the loading-order screen. One is enough to block removal.
    const bool livre = Q_Pedido_Romaneio->FieldByName(QStringLiteral("QDTE_EXPEDIDO"))->AsInteger() == 0;
    b_Remove->SetEnabled(livre && !bloqueioRoteirizacao_);
    b_Remove_Todos->SetEnabled(livre && !bloqueioRoteirizacao_);
    const int ordemAtual = Q_Pedido_Romaneio->FieldByName(QStringLiteral("ORDEM_CARREGAMENTO"))->AsInteger();
    // The first order cannot go up nor the last one down. In a list numbered 1 to 3, row 1 has
    // just "down", row 3 just "up" and row 2 both.
    b_Sobe->SetEnabled(ordemAtual != 1 && !bloqueioRoteirizacao_);
    b_Desce->SetEnabled(ordemAtual != maiorOrdemLista_ && !bloqueioRoteirizacao_);
}

void TF_MontagemRomaneio::AtualizaPeso()
{
    std::vector<double> pedidos;
    QStringList numeros;
    if (ListaNaTela())
        for (int i = 0; i < Q_Pedido_Romaneio->RecordCount(); ++i) {
            pedidos.push_back(PedidoDaLinha(Q_Pedido_Romaneio, i));
            numeros << NumeroTexto(pedidos.back());
        }
    // clausula_in keeps the same orders as a comma list. With no rows it becomes empty and the
    // method ends before the query, leaving the weight caption as it was.
    clausula_in = numeros.join(QLatin1Char(','));
    if (pedidos.empty())
        return;
    // The loading-order form takes an item of type 'P' by its quantity and others by gross weight
    // times quantity: 12.5 of type 'P' plus 4 pieces of 3 kg give 24.500 KG. A missing product
    // weight counts as 0. The plain form leaves the calculation to the database function that also
    // fills the grid's weight column.
    const QString sql = carregamento_
        ? QStringLiteral("SELECT /*PRG# 6544*/ SUM(NVL(CASE WHEN ITEM_PEDIDO.TIPO_UNIDADE_MEDIDA = 'P' THEN ITEM_PEDIDO.QUANTIDADE\n"
                         "                          ELSE PRODUTO.PESO_BRUTO * ITEM_PEDIDO.QUANTIDADE END, 0)) PESO_BRUTO\n"
                         "  FROM MIRVO_VEN.PEDIDO PEDIDO\n"
                         "  JOIN MIRVO_VEN.ITEM_PEDIDO ITEM_PEDIDO ON ITEM_PEDIDO.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO\n"
                         "  LEFT JOIN MIRVO_VEN.PRODUTO PRODUTO ON PRODUTO.SEQUENCIAL_PRODUTO = ITEM_PEDIDO.SEQUENCIAL_PRODUTO\n"
                         " WHERE PEDIDO.SEQUENCIAL_PEDIDO = ANY(CAST(:PEDIDOS AS numeric[]))")
        : QStringLiteral("SELECT SUM(PESO_TOTAL_PEDIDO) PESO_TOTAL_PEDIDO FROM (\n"
                         "SELECT MIRVO_VEN.CALCULA_PESO_ITENS_PEDIDO(PEDIDO.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO\n"
                         "  FROM MIRVO_VEN.PEDIDO PEDIDO\n"
                         " WHERE PEDIDO.SEQUENCIAL_PEDIDO = ANY(CAST(:PEDIDOS AS numeric[]))) X");
    auto q = Consulta(sql, {{"PEDIDOS", ArrayNumeros(pedidos)}});
    Label5->SetCaption(PesoDoRomaneio(q->Fields(0)->AsFloat()));
}

void TF_MontagemRomaneio::MostraNumeroRomaneio()
{
    gbRomaneio->SetCaption(QStringLiteral(" Romaneio Número - ") + sequencial_romaneio);
}

// ---- rows -----------------------------------------------------------------------------------------

std::vector<int> TF_MontagemRomaneio::LinhasSelecionadas(TDBGrid *grid) const
{
    return grid->SelectedRows();
}

QVariant TF_MontagemRomaneio::ValorDaLinha(TDataSet *ds, int linha, const QString &campo) const
{
    // Rows are numbered from 0 here, while RecNo counts from 1; b_AdicionaClick makes the
    // conversion.
    return ds->ValueAt(linha, ds->FieldByName(campo));
}

double TF_MontagemRomaneio::PedidoDaLinha(TDataSet *ds, int linha) const
{
    return ValorDaLinha(ds, linha, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
}

bool TF_MontagemRomaneio::EhMarchant(int linha) const
{
    // QTDE_MARCHANT belongs to the date and team or region of the order, not to the order itself,
    // so both tests are needed: an order of composition 'S' that shares the date and team with two
    // Marchant orders is not one.
    return ValorDaLinha(Q_Pedidos, linha, QStringLiteral("COMPOSICAO")).toString() == QLatin1String("R")
        && ValorDaLinha(Q_Pedidos, linha, QStringLiteral("QTDE_MARCHANT")).toDouble() > 0;
}

// ---- creating, picking and filling a list --------------------------------------------------------

QVariant TF_MontagemRomaneio::BuscaObjetoCustoPedido(double pedido)
{
    auto q = Consulta(QStringLiteral("SELECT /*PRG# 0231*/ C.CODIGO_OBJETO_CUSTO\n"
                                     "  FROM MIRVO_VEN.CATEGORIA_PEDIDO C\n"
                                     "  JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                                     " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND C.CODIGO_OBJETO_CUSTO IS NOT NULL"),
                      {{"PEDIDO", pedido}});
    // A null result means the category has no cost object, and the new list is then written with a
    // null one.
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

int TF_MontagemRomaneio::MaiorOrdemCarregamento()
{
    Q_OrdemCarregamento->Close();
    Q_OrdemCarregamento->ParamByName(QStringLiteral("sequencial_romaneio"))->SetValue(sequencial_romaneio);
    Q_OrdemCarregamento->Open();
    const int r = Q_OrdemCarregamento->Fields(0)->AsInteger();
    Q_OrdemCarregamento->Close();
    return r;
}

bool TF_MontagemRomaneio::CriaRomaneio(double pedidoReferencia)
{
    // Returns true when there is a list to add to: novoRomaneio_ holds one still to be written, or
    // sequencial_romaneio names a picked one. False means the user gave up or may not change the
    // picked list. The reset keeps data left from an earlier attempt from being taken for a new
    // list.
    novoRomaneio_.reset();
    auto ref = Consulta(QStringLiteral("SELECT CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA, CODIGO_MODALIDADE_FRETE\n"
                                       "  FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
                        {{"PEDIDO", pedidoReferencia}});
    if (ref->IsEmpty())
        Abort();
    const QVariant empresa = ref->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    QVariant modalidade = ref->FieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"))->Value();
    // The freight modality falls back in steps: the order's own, then the company's FRETE_PADRAO,
    // then "0". It is therefore not null when the new list is put together.
    if (VarIsNull(modalidade)) {
        auto p = Consulta(QStringLiteral("SELECT ") + Marcador()
                              + QStringLiteral(" P.FRETE_PADRAO FROM MIRVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                          {{"CODIGO_EMPRESA", empresa}});
        modalidade = p->IsEmpty() ? QVariant(QStringLiteral("0")) : p->Fields(0)->Value();
        if (VarIsNull(modalidade))
            modalidade = QStringLiteral("0");
    }

    TF_DigitacaoPedido *lista = Lista();
    if (!lista->Q_VerificaPermissao->Active())
        lista->BuscaPermissaoUsuario();
    // A user without the ALTERAR_PEDIDOS right is not asked and gets a new list; picking an
    // existing one is offered only with that right.
    bool novo = true;
    if (lista->Q_VerificaPermissao->FieldByName(QStringLiteral("ALTERAR_PEDIDOS"))->AsInteger() == 1)
        novo = MessageDlg(QStringLiteral("Deseja gerar um novo romaneio? "), mtConfirmation, mbYesNo) == mrYes;

    if (novo) {
        // Written by the inclusion, in the same transaction as the orders that join it.
        TNovoRomaneio n;
        n.empresa = empresa;
        n.dataSaida = ref->FieldByName(QStringLiteral("DATA_EMISSAO"))->Value();
        n.regiao = ref->FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value();
        n.objetoCusto = BuscaObjetoCustoPedido(pedidoReferencia);
        // The modality is written as text, as the list keeps it.
        n.modalidade = QString::number(modalidade.toDouble(), 'g', 15);
        novoRomaneio_ = n;
        // The number stays empty until IncluiPedidoRomaneio has committed the list, so a refused
        // attempt leaves no number on screen that has no list behind it.
        sequencial_romaneio.clear();
        codigo_empresa = empresa.toInt();
        return true;
    }

    // Adiciona emptied sequencial_romaneio before calling, so a number found after the dialog is
    // the one picked there. An empty number is treated like a cancelled dialog.
    auto *picker = TComponent::Create<TF_DigitacaoPedidoSelecionaRomaneio>(this);
    try {
        picker->vFiltroDigitacaoPedido = vFiltro_digitacao_pedido;
        picker->ShowModal();
        const bool cancelado = picker->cancela;
        picker->Free();
        // The pointer is cleared right after Free because the checks below can still throw, Recusa
        // for one, and the catch block would otherwise free the dialog a second time.
        picker = nullptr;
        if (cancelado || sequencial_romaneio.isEmpty())
            return false;
        if (!ValidaAlteracaoRomaneioIntegrado(sequencial_romaneio))
            return false;
        // A picked list that already holds a Marchant order takes no other order, so it is refused
        // here before anything is asked or written.
        Q_Marchant->Close();
        Q_Marchant->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->SetValue(sequencial_romaneio);
        Q_Marchant->Open();
        const int marchant = Q_Marchant->Fields(0)->AsInteger();
        Q_Marchant->Close();
        if (marchant > 0)
            Recusa(TextoMarchant, mtError);
    } catch (...) {
        if (picker)
            picker->Free();
        throw;
    }
    // A picked list may have gone to shipping already: what it is now is what the screen knows.
    expedidoNaTela_.reset();
    return true;
}

QString TF_MontagemRomaneio::TravaRomaneio(const QString &lista, bool enviando)
{
    // FOR UPDATE holds the row until the transaction ends, so the caller must already have one
    // open and do its writing in the same one. An empty result text means the list is locked and
    // may be changed.
    auto q = Consulta(QStringLiteral("SELECT ") + Marcador()
                          + QStringLiteral(" R.EXPEDIDO FROM MIRVO_VEN.ROMANEIO R\n"
                                           " WHERE R.SEQUENCIAL_ROMANEIO = CAST(:ROMANEIO AS numeric)\n"
                                           "   FOR UPDATE"),
                      {{"ROMANEIO", lista}});
    if (q->IsEmpty())
        return QStringLiteral("Atenção! Romaneio não encontrado.");
    const bool expedido = q->Fields(0)->AsInteger() == 1;
    // expedidoNaTela_ can be unset, false or true, and "== false" holds for a known unsent list
    // alone. A list sent by someone else while on this screen is refused. Right after picking,
    // with the state unset, a sent list is accepted and its state is recorded below. A send is
    // refused whenever the list is already sent.
    if (expedido && (enviando || expedidoNaTela_ == false))
        return QStringLiteral("O romaneio ") + lista + QStringLiteral(" já foi enviado para a expedição");
    if (!enviando)
        expedidoNaTela_ = expedido;
    return QString();
}

void TF_MontagemRomaneio::RecusaAlteracao(const QString &texto, bool listaSaiDaTela)
{
    // Called once the transaction has ended, so no lock is held while the message waits and the
    // boxes reload what is really stored. With listaSaiDaTela the list is cleared away, otherwise
    // it is read again. Abort then ends the user's action.
    MessageDlg(texto, mtWarning, mbOK);
    if (listaSaiDaTela) {
        incluidosNestaTela_.clear();
        ReiniciaTela();
    } else if (ListaNaTela()) {
        AbreListaRomaneio();
    }
    AbreCandidatos();
    Abort();
}

void TF_MontagemRomaneio::RenumeraRomaneio(const QString &lista)
{
    // The list box's own order: the plain screen puts loading order 0 last, this one first.
    const QString ordemDaLista = carregamento_
        ? QStringLiteral("ORDEM_CARREGAMENTO, NUMERO_PEDIDO, DATA_EMISSAO, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO")
        : QStringLiteral("decode(ORDEM_CARREGAMENTO, 0::numeric, 9999::numeric, ORDEM_CARREGAMENTO), NUMERO_PEDIDO,"
                         " DATA_EMISSAO, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO");
    // Numbers run from 1 without gaps: loading orders 1, 3, 4 become 1, 2, 3, and "is distinct
    // from" skips the row that keeps its number while still catching a null one. It runs in the
    // caller's transaction, after the list is locked, so two users cannot renumber at once.
    Consulta(QStringLiteral("update ") + Marcador()
                 + QStringLiteral(" mirvo_ven.pedido p set ordem_carregamento = v.ordem\n"
                                  "  from (select sequencial_pedido, row_number() over (order by ")
                 + ordemDaLista
                 + QStringLiteral(") ordem\n"
                                  "          from mirvo_ven.pedido\n"
                                  "         where sequencial_romaneio = CAST(:ROMANEIO AS numeric)\n"
                                  "           and codigo_empresa = :CODIGO_EMPRESA) v\n"
                                  " where p.sequencial_pedido = v.sequencial_pedido\n"
                                  "   and p.ordem_carregamento is distinct from v.ordem"),
             {{"ROMANEIO", lista}, {"CODIGO_EMPRESA", Lista()->EmpresaSelecionada()}}, true);
}

std::vector<double> TF_MontagemRomaneio::IncluiPedidoRomaneio(const std::vector<double> &pedidos, bool renumera)
{
    // The overdue-client check of every order: its customers read at once, the questions asked
    // one order at a time, before anything is written or locked.
    TF_DigitacaoPedido *tela = Lista();
    std::vector<std::pair<double, double>> clientes;
    std::vector<std::pair<double, QVariantList>> candidatos;
    for (double pedido : pedidos) {
        const QVariantList v = Q_Pedidos->Lookup(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido,
                                                 QStringLiteral("CODIGO_CLIENTE;CODIGO_EMPRESA"))
                                   .toList();
        // Lookup finds nothing for an order that is not in the candidate box, and such an order is
        // left out without a message.
        if (v.size() < 2)
            continue;
        clientes.emplace_back(v[0].toDouble(), v[1].toDouble());
        candidatos.emplace_back(pedido, v);
    }
    std::vector<double> aceitos;
    QStringList usuarios, datas;
    if (!candidatos.empty()) {
        const TInadimplentesRomaneio lidos = LeInadimplentesRomaneio(clientes);
        for (const auto &[pedido, v] : candidatos) {
            // A refused order is dropped and the others go on, so aceitos can be shorter than
            // pedidos.
            if (!tela->validaClienteInadimplenteRomaneio(v[0].toDouble(), v[1].toDouble(), lidos))
                continue;
            aceitos.push_back(pedido);
            // User and date are read straight after the check of their own order, before the next
            // check runs. The three lists must stay equal in length and order, because unnest
            // pairs them by position. A missing date goes in as a null text and ends up as SQL
            // NULL.
            usuarios << tela->usuarioInclusaoRomaneio;
            datas << (tela->dataInclusaoRomaneio.isValid()
                          ? tela->dataInclusaoRomaneio.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QString());
        }
    }

    // One transaction: the new list, the lock of the list, the orders that join and the
    // renumbering, all or nothing.
    QString numero = sequencial_romaneio;
    QString recusa;
    bool listaSai = false;
    {
        // Refusals found inside are just noted in recusa. Leaving the block without Commit undoes
        // the work and frees the locks, and the user is told afterwards.
        TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
        if (novoRomaneio_) {
            numero = NumeroTexto(ProximoSequencial(QStringLiteral("Mirvo_Ven.SQ_Romaneio")));
            Consulta(QStringLiteral("Insert ") + Marcador()
                         + QStringLiteral(" Into Mirvo_Ven.Romaneio\n"
                                          "  (Sequencial_Romaneio, Codigo_Empresa, Data, Data_Saida, Sequencial_Regiao_Venda,\n"
                                          "   Usuario_visto, codigo_objeto_custo, codigo_modalidade_frete)\n"
                                          "Values (CAST(:SEQUENCIAL_ROMANEIO AS numeric), :CODIGO_EMPRESA, sysdate(), :DATA_SAIDA,\n"
                                          "        :SEQUENCIAL_REGIAO_VENDA, session_user, :CODIGO_OBJETO_CUSTO,\n"
                                          "        :CODIGO_MODALIDADE_FRETE)"),
                     {{"SEQUENCIAL_ROMANEIO", numero},
                      {"CODIGO_EMPRESA", novoRomaneio_->empresa},
                      {"DATA_SAIDA", novoRomaneio_->dataSaida},
                      {"SEQUENCIAL_REGIAO_VENDA", novoRomaneio_->regiao},
                      {"CODIGO_OBJETO_CUSTO", novoRomaneio_->objetoCusto},
                      {"CODIGO_MODALIDADE_FRETE", novoRomaneio_->modalidade}},
                     true);
            // A list inserted in this transaction is unsent and not yet visible to other sessions,
            // so it needs no TravaRomaneio; just the known state is set.
            expedidoNaTela_ = false;
        } else {
            recusa = TravaRomaneio(numero, false);
            listaSai = !recusa.isEmpty();
        }
        if (recusa.isEmpty() && !aceitos.empty()) {
            // Only an order still in no list joins; its loading order follows the list's highest,
            // read after the lock.
            auto q = Consulta(QStringLiteral(
                                  "update /*PRG# 0231*/ mirvo_ven.pedido p set\n"
                                  "       sequencial_romaneio = CAST(:sequencial_romaneio AS numeric),\n"
                                  "       usuario_inclusao_romaneio = v.usuario,\n"
                                  "       data_inclusao_romaneio = v.data,\n"
                                  "       ordem_carregamento = m.maior + v.n\n"
                                  "  from unnest(CAST(:pedidos AS numeric[]), CAST(:usuarios AS varchar[]),\n"
                                  "              CAST(:datas AS timestamp(0)[])) WITH ORDINALITY v(pedido, usuario, data, n),\n"
                                  "       (select coalesce(max(ordem_carregamento), 0) maior from mirvo_ven.pedido\n"
                                  "         where sequencial_romaneio = CAST(:sequencial_romaneio AS numeric)) m\n"
                                  " where p.sequencial_pedido = v.pedido\n"
                                  "   and p.sequencial_romaneio is null\n"
                                  "returning p.sequencial_pedido"),
                              {{"sequencial_romaneio", numero},
                               {"pedidos", ArrayNumeros(aceitos)},
                               {"usuarios", ArrayTextos(usuarios)},
                               {"datas", ArrayTextos(datas)}});
            // The returned rows are the orders that really joined. With three asked and two
            // returned, one was taken meanwhile, so none of them joins and the message names the
            // first one concerned.
            if (q->RecordCount() != int(aceitos.size()))
                recusa = PedidoJaEmRomaneio(aceitos, numero);
        }
        if (recusa.isEmpty()) {
            // Still before the commit and under the list's lock, so the orders and their numbers
            // become visible together.
            if (renumera)
                RenumeraRomaneio(numero);
            transacao.Commit();
        }
    }
    if (!recusa.isEmpty()) {
        // The list that was to be created has been undone, so its data and number are forgotten
        // and the next attempt starts again at CriaRomaneio. A picked list keeps its number.
        if (novoRomaneio_)
            sequencial_romaneio.clear();
        novoRomaneio_.reset();
        RecusaAlteracao(recusa, listaSai);
    }
    // The screen's own state changes only after the commit. A refusal leaves through
    // RecusaAlteracao above and does not get this far.
    novoRomaneio_.reset();
    sequencial_romaneio = numero;
    for (double p : aceitos)
        incluidosNestaTela_.push_back(p);
    // This keeps the orders asked for, including any the client check turned down; the accepted
    // ones are the return value.
    sequencialPedidosIncluir = pedidos;
    count = int(pedidos.size());
    return aceitos;
}

QString TF_MontagemRomaneio::PedidoJaEmRomaneio(const std::vector<double> &pedidos, const QString &lista)
{
    // Inside the add's transaction: the orders that joined now stand in this list.
    auto q = Consulta(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_ROMANEIO FROM MIRVO_VEN.PEDIDO P\n"
                                     " WHERE P.SEQUENCIAL_PEDIDO = ANY(CAST(:PEDIDOS AS numeric[]))\n"
                                     "   AND P.SEQUENCIAL_ROMANEIO IS DISTINCT FROM CAST(:ROMANEIO AS numeric)\n"
                                     " ORDER BY array_position(CAST(:PEDIDOS AS numeric[]), P.SEQUENCIAL_PEDIDO)"),
                      {{"PEDIDOS", ArrayNumeros(pedidos)}, {"ROMANEIO", lista}});
    // array_position sorts by the order in which they were passed, so the first row is the first
    // one that did not join. When the row is missing or its list is null there is no list to name,
    // and the general message is used.
    if (q->IsEmpty() || q->Fields(1)->IsNull())
        return MensagemRegistroAlterado;
    return QStringLiteral("O pedido ") + NumeroTexto(q->Fields(0)->AsFloat()) + QStringLiteral(" já está no romaneio ")
        + NumeroTexto(q->Fields(1)->AsFloat());
}

// ---- route planner and the user's unsent lists ---------------------------------------------------

bool TF_MontagemRomaneio::ValidaAlteracaoRomaneioIntegrado(const QString &lista)
{
    // Returns true when the list may be changed: it was not integrated with a route planner, or
    // the employee record of the session user allows it. A user without such a record counts as
    // not allowed. Otherwise the message is shown here and the caller just stops.
    Q_VerificaRoteirizacao->Close();
    Q_VerificaRoteirizacao->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->SetValue(lista);
    Q_VerificaRoteirizacao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Lista()->EmpresaSelecionada());
    Q_VerificaRoteirizacao->Open();
    const bool integrado = Q_VerificaRoteirizacao->FieldByName(QStringLiteral("POSSUI_ROTEIRIZACAO"))->AsInteger() == 1;
    const QString roteirizador = Q_VerificaRoteirizacao->FieldByName(QStringLiteral("ROTEIRIZADOR"))->AsString();
    if (!integrado)
        return true;
    auto direito = Consulta(QStringLiteral("SELECT PERMITE_ALTERAR_ROM_INTEGRADO FROM MIRVO_RH.FUNCIONARIO"
                                           " WHERE USERNAME = session_user"),
                            {});
    if (!direito->IsEmpty() && direito->Fields(0)->AsInteger() == 1)
        return true;
    MessageDlg(QStringLiteral("Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no ")
                   + roteirizador + QStringLiteral("! Verifique!"),
               mtWarning, mbOK);
    return false;
}

void TF_MontagemRomaneio::HabilitaBotoesRoteirizacao()
{
    // Makes the same test as ValidaAlteracaoRomaneioIntegrado but without a message, and keeps the
    // answer in bloqueioRoteirizacao_. The methods that enable add, remove and move buttons
    // consult that flag.
    bloqueioRoteirizacao_ = false;
    if (!sequencial_romaneio.isEmpty()) {
        Q_VerificaRoteirizacao->Close();
        Q_VerificaRoteirizacao->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->SetValue(sequencial_romaneio);
        Q_VerificaRoteirizacao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Lista()->EmpresaSelecionada());
        Q_VerificaRoteirizacao->Open();
        if (Q_VerificaRoteirizacao->FieldByName(QStringLiteral("POSSUI_ROTEIRIZACAO"))->AsInteger() == 1) {
            auto direito = Consulta(QStringLiteral("SELECT PERMITE_ALTERAR_ROM_INTEGRADO FROM MIRVO_RH.FUNCIONARIO"
                                                   " WHERE USERNAME = session_user"),
                                    {});
            bloqueioRoteirizacao_ = direito->IsEmpty() || direito->Fields(0)->AsInteger() != 1;
        }
    }
    // All six buttons are switched without looking at the rows, so an empty list would get its
    // remove buttons enabled. The caller has to run the list handlers afterwards.
    for (TSpeedButton *b : {b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
        b->SetEnabled(!bloqueioRoteirizacao_);
}

void TF_MontagemRomaneio::HabilitaBotaoRomaneio()
{
    // An unsent list of the session user is enough to offer the button; without one it is hidden
    // as well as disabled.
    auto q = Consulta(QStringLiteral("SELECT ") + Marcador()
                          + QStringLiteral(" 1 FROM mirvo_ven.romaneio WHERE usuario_visto = session_user AND expedido = 0 LIMIT 1"),
                      {});
    const bool tem = !q->IsEmpty();
    b_Romaneio->SetEnabled(tem);
    b_Romaneio->SetVisible(tem);
}

void TF_MontagemRomaneio::b_RomaneioClick(TObject *)
{
    const QVariant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT ") + Marcador()
            + QStringLiteral(" SEQUENCIAL_ROMANEIO ROMANEIO, DATA FROM MIRVO_VEN.ROMANEIO"
                             " WHERE USUARIO_VISTO = session_user AND EXPEDIDO = 0"),
        1, 1, 1, pgWordSearch, QString());
    // A null choice means the search was closed without picking, and the screen stays as it was.
    if (VarIsNull(escolhido))
        return;
    const QString numero = NumeroTexto(escolhido.toDouble());
    // The right is checked before sequencial_romaneio changes, so a refused choice leaves the
    // current list on screen.
    if (!ValidaAlteracaoRomaneioIntegrado(numero))
        Abort();
    sequencial_romaneio = numero;
    // The user's unsent lists only.
    expedidoNaTela_ = false;
    AbreListaRomaneio();
    MostraNumeroRomaneio();
    // The open above ran its handlers with the earlier value of bloqueioRoteirizacao_. Now that
    // the flag fits this list, the button states are worked out again, first for the list and then
    // for the current row.
    HabilitaBotoesRoteirizacao();
    AtualizaBotoesLista();
    Q_Pedido_RomaneioAfterScroll(Q_Pedido_Romaneio);
    AtualizaPeso();
}

// ---- removing --------------------------------------------------------------------------------------

void TF_MontagemRomaneio::RemovePedidos(const std::vector<double> &pedidos, bool renumera)
{
    // Nothing leaves when one of them is invoiced.
    for (double pedido : pedidos) {
        // This test uses the rows as last read and serves to name the invoiced order before
        // anything is locked. The update below tests again, since an order may have been invoiced
        // in between.
        const QVariant situacao = Q_Pedido_Romaneio->Lookup(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido,
                                                            QStringLiteral("SITUACAO"));
        if (situacao.toString() == QLatin1String("F"))
            Recusa(TextoFaturado(pedido), mtError);
    }
    sequencial_pedido = 0;
    if (pedidos.empty() || sequencial_romaneio.isEmpty())
        return;
    // One transaction: the orders leave (only from this list, only when not invoiced meanwhile),
    // what is left is renumbered, an emptied list is dissolved.
    QString recusa;
    bool listaSai = false;
    int restantes = 0;
    {
        TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
        recusa = TravaRomaneio(sequencial_romaneio, false);
        listaSai = !recusa.isEmpty();
        if (recusa.isEmpty()) {
            // The null parameter is what takes the order out of the list, and the loading order
            // returns to 0. Requiring the current list number keeps an order alone that has moved
            // to another list meanwhile.
            auto q = Consulta(QStringLiteral("update ") + Marcador()
                                  + QStringLiteral(" mirvo_ven.pedido set sequencial_romaneio = :sequencial_romaneio,\n"
                                                   "       ordem_carregamento = 0\n"
                                                   " where sequencial_pedido = ANY(CAST(:PEDIDOS AS numeric[]))\n"
                                                   "   and sequencial_romaneio = CAST(:ROMANEIO AS numeric)\n"
                                                   "   and NVL(situacao, 'X') <> 'F'\n"
                                                   "returning sequencial_pedido"),
                              {{"sequencial_romaneio", QVariant()},
                               {"PEDIDOS", ArrayNumeros(pedidos)},
                               {"ROMANEIO", sequencial_romaneio}});
            // Fewer rows than orders means at least one could not leave. The transaction then ends
            // without a commit, so the others stay as well.
            if (q->RecordCount() != int(pedidos.size()))
                recusa = PedidoQueNaoSai(pedidos);
        }
        if (recusa.isEmpty()) {
            auto resto = Consulta(QStringLiteral("SELECT COUNT(1) FROM MIRVO_VEN.PEDIDO\n"
                                                 " WHERE SEQUENCIAL_ROMANEIO = CAST(:ROMANEIO AS numeric)"
                                                 " AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                  {{"ROMANEIO", sequencial_romaneio}, {"CODIGO_EMPRESA", Lista()->EmpresaSelecionada()}});
            restantes = resto->Fields(0)->AsInteger();
            // After 2 leaves a list of 1, 2, 3, the remaining 1 and 3 become 1 and 2. Callers that
            // empty the list, or give back orders on closing, pass false and leave the numbers
            // alone.
            if (restantes > 0 && renumera)
                RenumeraRomaneio(sequencial_romaneio);
            if (restantes == 0)
                Consulta(SqlDissolveRomaneio(), {{"sequencial_romaneio", sequencial_romaneio}}, true);
            transacao.Commit();
        }
    }
    if (!recusa.isEmpty())
        RecusaAlteracao(recusa, listaSai);
    // Orders that have left are no longer among those added in this showing, so PodeFechar must
    // not try to give them back.
    incluidosNestaTela_.erase(std::remove_if(incluidosNestaTela_.begin(), incluidosNestaTela_.end(),
                                             [&](double p) {
                                                 return std::find(pedidos.begin(), pedidos.end(), p) != pedidos.end();
                                             }),
                              incluidosNestaTela_.end());
}

QString TF_MontagemRomaneio::PedidoQueNaoSai(const std::vector<double> &pedidos)
{
    // Inside the remove's transaction: the orders that left stand in no list now.
    auto q = Consulta(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_ROMANEIO, P.SITUACAO FROM MIRVO_VEN.PEDIDO P\n"
                                     " WHERE P.SEQUENCIAL_PEDIDO = ANY(CAST(:PEDIDOS AS numeric[]))\n"
                                     "   AND (P.SEQUENCIAL_ROMANEIO IS NOT NULL OR P.SITUACAO = 'F')\n"
                                     " ORDER BY array_position(CAST(:PEDIDOS AS numeric[]), P.SEQUENCIAL_PEDIDO)"),
                      {{"PEDIDOS", ArrayNumeros(pedidos)}});
    // Rows come in the order the caller passed the orders. For each one, being invoiced is
    // reported ahead of standing in another list, as that alone already keeps it from leaving.
    for (q->First(); !q->Eof(); q->Next()) {
        const double pedido = q->Fields(0)->AsFloat();
        if (q->Fields(2)->AsString() == QLatin1String("F"))
            return TextoFaturado(pedido);
        if (NumeroTexto(q->Fields(1)->AsFloat()) != sequencial_romaneio)
            return QStringLiteral("O pedido ") + NumeroTexto(pedido) + QStringLiteral(" já está no romaneio ")
                + NumeroTexto(q->Fields(1)->AsFloat());
    }
    // Another user took it out already.
    for (double pedido : pedidos) {
        bool saiu = true;
        for (q->First(); !q->Eof(); q->Next())
            if (q->Fields(0)->AsFloat() == pedido)
                saiu = false;
        if (saiu)
            return QStringLiteral("O pedido ") + NumeroTexto(pedido) + QStringLiteral(" já foi retirado do romaneio ")
                + sequencial_romaneio;
    }
    return MensagemRegistroAlterado;
}

void TF_MontagemRomaneio::b_RemoveClick(TObject *)
{
    const std::vector<int> linhas = LinhasSelecionadas(DBGrid2);
    if (linhas.empty())
        Recusa(TextoSelecione, mtError);
    std::vector<double> pedidos;
    // The order numbers are gathered before the removal, because the row indices mean nothing once
    // the list is read again.
    for (int l : linhas)
        pedidos.push_back(PedidoDaLinha(Q_Pedido_Romaneio, l));
    RemovePedidos(pedidos, true);
    AbreCandidatos();
    AbreListaRomaneio();
    // ListaComPedidos is asked after the reload, so it sees what is left. An emptied list has been
    // dissolved and the screen starts over.
    if (ListaComPedidos())
        AtualizaPeso();
    else
        ReiniciaTela();
}

QString TF_MontagemRomaneio::SqlDissolveRomaneio() const
{
    // The delete checks for itself that no order of whatever company still points to the list and
    // that the session user is the one recorded in it. If either fails, no row is deleted, no
    // error is raised and the list stays.
    return QStringLiteral("delete ") + Marcador()
        + QStringLiteral(" from mirvo_ven.romaneio r\n"
                         " where not exists (select 1 from mirvo_ven.pedido where sequencial_romaneio = r.sequencial_romaneio)\n"
                         "   and usuario_visto = session_user\n"
                         "   and r.sequencial_romaneio = CAST(:sequencial_romaneio AS numeric)");
}

void TF_MontagemRomaneio::ReiniciaTela()
{
    // sequencial_romaneio keeps its value here; Adiciona clears it when the next list is started.
    // B_Sair is enabled again because there is no list left to send or give back.
    Q_Pedido_Romaneio->Close();
    Label4->SetCaption(QStringLiteral("0"));
    Label5->SetCaption(PesoDoRomaneio(0));
    gbRomaneio->SetCaption(QStringLiteral("Romaneio"));
    B_Sair->SetEnabled(true);
    b_enviar->SetEnabled(false);
    // The "Romaneio" button stays only while the user still has unsent lists (one the remove
    // left with orders bound to batches, for one).
    HabilitaBotaoRomaneio();
    b_Remove->SetEnabled(false);
    b_Remove_Todos->SetEnabled(false);
    b_Sobe->SetEnabled(false);
    b_Desce->SetEnabled(false);
}

// ---- moving ------------------------------------------------------------------------------------------

void TF_MontagemRomaneio::MoveOrdem(const QString &funcao)
{
    if (!ListaComPedidos())
        return;
    // The list number comes from the current row, so list and order passed to the function belong
    // together.
    const QVariant lista = Q_Pedido_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->Value();
    QString recusa;
    {
        // The list locked first, so two users moving orders of one list take turns.
        TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
        recusa = TravaRomaneio(NumeroTexto(lista.toDouble()), false);
        if (recusa.isEmpty()) {
            // The function name is put into the text because it cannot be a parameter; it is one
            // of the two fixed names given by b_SobeClick and b_DesceClick. The numbers are bound
            // as parameters.
            Consulta(QStringLiteral("BEGIN\n"
                                    "  PERFORM MIRVO_VEN.PKG_PEDIDO__%1(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);\n"
                                    "END;")
                         .arg(funcao),
                     {{"SEQUENCIAL_ROMANEIO", lista.toDouble()},
                      {"SEQUENCIAL_PEDIDO", Q_Pedido_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat()}},
                     true);
            transacao.Commit();
        }
    }
    // Only the lock can refuse here, which means that the list was sent or no longer exists, so it
    // is taken off the screen. RecusaAlteracao aborts, and the line after it is not reached then.
    if (!recusa.isEmpty())
        RecusaAlteracao(recusa, true);
    ReposicionaRegistro();
}

void TF_MontagemRomaneio::b_SobeClick(TObject *)
{
    MoveOrdem(QStringLiteral("ADIANTA_ORDEM_CARREGAMENTO"));
}

void TF_MontagemRomaneio::b_DesceClick(TObject *)
{
    MoveOrdem(QStringLiteral("RETARDA_ORDEM_CARREGAMENTO"));
}

void TF_MontagemRomaneio::ReposicionaRegistro()
{
    // The order is remembered before the reopening, which loses the current row. Going back to it
    // lets the user click the same button repeatedly to move one order several places.
    const int pedido = Q_Pedido_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsInteger();
    AbreListaRomaneio();
    Q_Pedido_Romaneio->Locate(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
}

// ---- sending -------------------------------------------------------------------------------------------

void TF_MontagemRomaneio::b_EnviarClick(TObject *)
{
    EnviaRomaneio();
}

void TF_MontagemRomaneio::EnviaRomaneio()
{
    // A list without orders is never sent.
    if (!ListaComPedidos() || sequencial_romaneio.isEmpty())
        return;
    const double numero = sequencial_romaneio.toDouble();
    // The freight check and the client check below come before the transaction, because they may
    // wait for the user and would otherwise keep the list locked. Giving up in either leaves the
    // list unsent.
    if (!Lista()->ValidaTipoFretePedidoRomaneio(numero))
        Abort();

    auto *consulta = TComponent::Create<TF_ExpedicaoNovoConsultaClienteSefaz>(this);
    // The form is freed on both paths: in the catch for a refusal or a cancelled question, and
    // after the block when the checks pass.
    try {
        consulta->gerenciaConsultaClienteSefaz(numero);
        if (consulta->bloqueado)
            Recusa(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Romaneio (") + sequencial_romaneio
                       + QStringLiteral(") possui Cliente(s) Bloqueado(s). \n") + consulta->sMsg,
                   mtError);
        // Clients that could not be looked up do not block the list by themselves. The user must
        // agree first, and then validarPedidosSemConsulta must agree as well.
        if (consulta->qtdeNaoConsultado > 0) {
            if (MessageDlg(QStringLiteral("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o "
                                          "Romaneio para Expedição?"),
                           mtConfirmation, mbYesNo)
                != mrYes)
                Abort();
            if (!consulta->validarPedidosSemConsulta())
                Abort();
        }
    } catch (...) {
        consulta->Free();
        throw;
    }
    consulta->Free();

    QString recusa;
    bool semParametro = false;
    {
        // The list locked and still unsent, or nothing is written: a second send would reverse
        // the loading order again and overwrite the observation.
        TTransactionScope transacao(TDatabase::FindDatabase(NomeBancoDados), TTransactionScope::Own);
        recusa = TravaRomaneio(sequencial_romaneio, true);
        if (recusa.isEmpty()) {
            auto parametro = Consulta(QStringLiteral(" select ") + Marcador()
                                          + QStringLiteral(" utiliza_ordem_entrega from mirvo_ven.parametros"
                                                           " where codigo_empresa = :codigo_empresa"),
                                      {{"codigo_empresa", Lista()->EmpresaSelecionada()}});
            // Without a parameter row for the company nothing is written and the block ends
            // without a commit. The message waits until then, so the lock is not held while it is
            // open.
            semParametro = parametro->IsEmpty();
            if (!semParametro) {
                if (InverteOrdemNoEnvio() && parametro->Fields(0)->AsInteger() == 1) {
                    // Orders are delivered in the reverse of the loading order.
                    if (auto *inverte = dynamic_cast<TQuery *>(FindObject(QStringLiteral("Q_Inverte_Ordem")))) {
                        inverte->ParamByName(QStringLiteral("romaneio"))->SetValue(sequencial_romaneio);
                        inverte->ExecSQL();
                    }
                }
                // The reversal and the sent mark are committed together, so a list is not left
                // reversed but unsent.
                Consulta(QStringLiteral(" update ") + Marcador()
                             + QStringLiteral(" mirvo_ven.romaneio set expedido = 1, observacoes = :observacoes "
                                              "where sequencial_romaneio = CAST(:romaneio AS numeric)"),
                         {{"observacoes", Edit1->Text()}, {"romaneio", sequencial_romaneio}}, true);
                transacao.Commit();
            }
        }
    }
    if (semParametro)
        Recusa(QStringLiteral("É necessário configurar o tipo da ordem do romaneio \nno programa de parâmetros de vendas. "),
               mtWarning);
    if (!recusa.isEmpty())
        RecusaAlteracao(recusa, true);

    gbRomaneio->SetCaption(QStringLiteral("Romaneio"));
    Q_Pedido_Romaneio->Close();
    B_Sair->SetEnabled(true);
    b_enviar->SetEnabled(false);
    b_Remove->SetEnabled(false);
    b_Remove_Todos->SetEnabled(false);
    b_Sobe->SetEnabled(false);
    b_Desce->SetEnabled(false);
    HabilitaBotaoRomaneio();
    Edit1->SetText(QString());
    // The orders now belong to a sent list, so closing the screen must not give them back.
    incluidosNestaTela_.clear();
}

bool TF_MontagemRomaneio::CloseQuery()
{
    // The screen's own question comes first; the inherited check runs only when the list was sent,
    // given back or empty.
    if (!PodeFechar())
        return false;
    return TF_Single_Form5::CloseQuery();
}

// ==== the plain screen ===================================================================================

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(TComponent *AOwner) : TF_MontagemRomaneio(AOwner, false)
{
    SetName(QStringLiteral("F_AdicionaPedidoRomaneio"));
    SetCaption(QStringLiteral("Adiciona Pedido ao Romaneio"));
    // EnviaRomaneio finds this query by its name, so the name must not change. Loading orders 1,
    // 2, 3 become 3, 2, 1, and among equal ones the higher SEQUENCIAL_PEDIDO comes first. The new
    // numbers are worked out in v before any row is changed.
    Q_Inverte_Ordem = ConsultaDaTela(this, QStringLiteral("Q_Inverte_Ordem"),
                                   QStringLiteral("update /*PRG# 0231*/ mirvo_ven.pedido p set ordem_carregamento = v.nova\n"
                                                  "  from (select sequencial_pedido,\n"
                                                  "               row_number() over (order by ordem_carregamento desc,"
                                                  " sequencial_pedido desc) nova\n"
                                                  "          from mirvo_ven.pedido\n"
                                                  "         where sequencial_romaneio = CAST(:romaneio AS numeric)) v\n"
                                                  " where p.sequencial_pedido = v.sequencial_pedido"));
    chkMeusPedidos->OnClick = Handler(&TF_AdicionaPedidoRomaneio::chkMeusPedidosClick);
    // VISUALIZA_PEDIDOS_USUARIO is filled at this event, which keeps the check box out of the
    // FiltroPedidosRomaneio shared with the other screen.
    Q_Pedidos->BeforeOpen = Handler(&TF_AdicionaPedidoRomaneio::Q_PedidosBeforeOpen);
    // The global pointer is emptied when the form is destroyed, so it does not point to a dead
    // object.
    ClearOnDestroy(&F_AdicionaPedidoRomaneio);
}

void TF_AdicionaPedidoRomaneio::FormShow(TObject *Sender)
{
    TF_MontagemRomaneio::FormShow(Sender);
    // max(1) returns one row in any case: 1 when key 2 exists, null when it does not. Only the 1
    // sets filtrarData_ to 0, which switches the emission period off in the candidate text.
    auto chave2 = Consulta(QStringLiteral("select max(1) filtrar_por_pedido from mirvo.clausula_in where chave = 2 "), {});
    filtrarData_ = chave2->Fields(0)->AsInteger() == 1 ? 0 : 1;
    AbreCandidatos();
    HabilitaBotaoRomaneio();
    TF_DigitacaoPedido *lista = Lista();
    if (!lista->Q_VerificaPermissao->Active())
        lista->BuscaPermissaoUsuario();
    // With this right set to 1 the user is held to his own orders: the box is ticked and cannot be
    // changed. Otherwise it starts unticked and is his to choose.
    if (lista->Q_VerificaPermissao->FieldByName(QStringLiteral("VISUALIZA_PEDIDOS_USUARIO"))->AsInteger() == 1) {
        chkMeusPedidos->SetChecked(true);
        chkMeusPedidos->SetEnabled(false);
    } else {
        chkMeusPedidos->SetChecked(false);
        chkMeusPedidos->SetEnabled(true);
    }
    const bool filtro = CHK_FiltroData->Checked();
    EDT_DataInicial->SetEnabled(filtro);
    EDT_DataFinal->SetEnabled(filtro);
    B_Filtrar->SetEnabled(filtro);
    // The handler is called by hand so that column field and title match the current choice from
    // the start, without waiting for a click.
    rdgNomeSocialRazaoSocialPropertiesChange(rdgNomeSocialRazaoSocial);
}

void TF_AdicionaPedidoRomaneio::Q_PedidosBeforeOpen(TDataSet *)
{
    TF_DigitacaoPedido *lista = Lista();
    if (!lista->Q_VerificaPermissao->Active())
        lista->BuscaPermissaoUsuario();
    if (TParam *p = Q_Pedidos->Params().FindParam(QStringLiteral("VISUALIZA_PEDIDOS_USUARIO")))
        p->SetValue(chkMeusPedidos->Checked() ? 1 : 0);
}

void TF_AdicionaPedidoRomaneio::chkMeusPedidosClick(TObject *)
{
    // Goes back to the base text without the delivery range, so the flag must be off before
    // AbreCandidatos fills the parameters. The chosen sort is kept.
    filtroEntrega_ = false;
    TrocaTexto(Q_Pedidos, vFiltro_digitacao_pedido == QLatin1String("R") ? Q_PedidosRegiao->SQLText()
                                                                          : Q_PedidosEquipe->SQLText(),
               ordemCandidatos_);
    AbreCandidatos();
    HabilitaBotaoRomaneio();
}

void TF_AdicionaPedidoRomaneio::Adiciona(const std::vector<int> &linhas, int linhaReferencia)
{
    clausula_in.clear();
    // Marchant orders go to a list of their own.
    std::vector<double> marchant, outros;
    QString textoMarchant;
    for (int l : linhas) {
        const double pedido = PedidoDaLinha(Q_Pedidos, l);
        if (EhMarchant(l)) {
            marchant.push_back(pedido);
            textoMarchant += NumeroTexto(pedido) + QStringLiteral(", ");
        } else {
            outros.push_back(pedido);
        }
    }
    const QString informacaoMarchant =
        QStringLiteral(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: ")
        + textoMarchant + QStringLiteral("não serão incluidos no romaneio!");
    // The reference order is what CriaRomaneio copies company, departure date, region, freight
    // modality and cost object from. It is read before the box is reopened and its rows change.
    const double referencia = PedidoDaLinha(Q_Pedidos, linhaReferencia);

    if (!ListaNaTela()) {
        sequencial_romaneio.clear();
        codigo_empresa = 0;
        // Marchant orders 101 and 102 alone are refused, and 101 alone gets through. 101 together
        // with 103 and 104 goes on with 103 and 104, after a notice that names 101.
        if (marchant.size() > 1 && outros.empty())
            Recusa(TextoMarchant, mtError);
        if (!marchant.empty() && !outros.empty())
            MessageDlg(informacaoMarchant, mtInformation, mbOK);
        if (!CriaRomaneio(referencia))
            Abort();
        const std::vector<double> incluir = outros.empty() ? marchant : outros;
        // A new list is numbered by position; a picked one continues after its highest.
        IncluiPedidoRomaneio(incluir, !existe_romaneio);
        MostraNumeroRomaneio();
        AbreCandidatos();
        AbreListaRomaneio();
    } else {
        // MARCHANT counts over the whole list, so one such order closes the list to further
        // additions, whatever was selected.
        if (Q_Pedido_Romaneio->FieldByName(QStringLiteral("MARCHANT"))->AsInteger() > 0)
            Recusa(QStringLiteral("O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! "),
                   mtInformation);
        if (EhMarchant(linhaReferencia)) {
            MessageDlg(informacaoMarchant, mtInformation, mbOK);
            if (outros.empty())
                Abort();
        }
        // Marchant orders never join a list already on screen.
        IncluiPedidoRomaneio(outros, !existe_romaneio);
        AbreCandidatos();
        AbreListaRomaneio();
        if (!existe_romaneio)
            Q_Pedido_Romaneio->Last();
    }
    // The weight is worked out from the rows of the list box, so this has to follow the reopening
    // that brought the new orders in.
    AtualizaPeso();
    AbreListaRomaneio();
}

void TF_AdicionaPedidoRomaneio::b_AdicionaClick(TObject *)
{
    const std::vector<int> linhas = LinhasSelecionadas(DBGrid1);
    if (linhas.empty())
        Recusa(TextoSelecione, mtError);
    // RecNo counts from 1 and the row methods from 0. The row under the cursor supplies the data
    // for a new list.
    Adiciona(linhas, Q_Pedidos->RecNo() - 1);
}

void TF_AdicionaPedidoRomaneio::b_Adiciona_TodosClick(TObject *)
{
    // The box is read again first. An order that joined another list since the last reading would
    // make IncluiPedidoRomaneio refuse the whole batch.
    AbreCandidatos();
    if (Q_Pedidos->IsEmpty())
        return;
    DBGrid1->SelectAllRows();
    std::vector<int> linhas;
    for (int i = 0; i < Q_Pedidos->RecordCount(); ++i)
        linhas.push_back(i);
    Q_Pedidos->First();
    Adiciona(linhas, 0);
}

void TF_AdicionaPedidoRomaneio::b_Remove_TodosClick(TObject *)
{
    if (!ListaComPedidos())
        return;
    DBGrid2->SelectAllRows();
    std::vector<double> pedidos;
    for (int i = 0; i < Q_Pedido_Romaneio->RecordCount(); ++i)
        pedidos.push_back(PedidoDaLinha(Q_Pedido_Romaneio, i));
    // Every row of the box is to leave, so there is nothing to renumber.
    RemovePedidos(pedidos, false);
    AbreCandidatos();
    ReiniciaTela();
}

bool TF_AdicionaPedidoRomaneio::PodeFechar()
{
    if (!ListaComPedidos())
        return true;
    // A refusal or a cancelled question inside raises EAbort, which is turned into "do not close".
    // Other errors pass through to the caller.
    try {
        if (MessageDlg(QStringLiteral("Deseja enviar o romaneio gerado para expedição ?"), mtConfirmation, mbYesNo)
            == mrYes) {
            EnviaRomaneio();
            return true;
        }
        // Only the orders that joined during this showing go back; orders that were in a picked
        // or reopened list before stay where they were.
        std::vector<double> devolver;
        // If a picked list held 10 and 11 and 12 was added here, answering "no" takes out just 12.
        // With nothing added, devolver is empty, RemovePedidos returns without writing and the
        // screen closes.
        for (int i = 0; i < Q_Pedido_Romaneio->RecordCount(); ++i) {
            const double p = PedidoDaLinha(Q_Pedido_Romaneio, i);
            if (std::find(incluidosNestaTela_.begin(), incluidosNestaTela_.end(), p) != incluidosNestaTela_.end())
                devolver.push_back(p);
        }
        RemovePedidos(devolver, false);
        AbreCandidatos();
        ReiniciaTela();
        return true;
    } catch (const EAbort &) {
        return false;
    }
}

// ---- registration ------------------------------------------------------------------------------------

void RegistraRomaneio()
{
    // Stores a factory that builds either screen on demand, under Application, and keeps it in its
    // global pointer.
    CriaTelaRomaneio = [](bool ordemCarregamento) -> TTelaRomaneio {
        TTelaRomaneio tela;
        TF_MontagemRomaneio *f = nullptr;
        if (ordemCarregamento) {
            F_AdicionaPedidoRomaneioCarregamento = TComponent::Create<TF_AdicionaPedidoRomaneioCarregamento>(Application);
            f = F_AdicionaPedidoRomaneioCarregamento;
        } else {
            F_AdicionaPedidoRomaneio = TComponent::Create<TF_AdicionaPedidoRomaneio>(Application);
            f = F_AdicionaPedidoRomaneio;
        }
        tela.Tela = f;
        tela.Q_PedidosRegiao = f->Q_PedidosRegiao;
        tela.Q_PedidosEquipe = f->Q_PedidosEquipe;
        // The filter letter is handed out by address, so a value written through it before showing
        // is what FormShow reads. This address and the two query pointers are good only as long as
        // the form lives.
        tela.vFiltro_digitacao_pedido = &f->vFiltro_digitacao_pedido;
        return tela;
    };
}

namespace {
// A part of the order editor that answers to a single action. Atende decides whether Executa is
// meant for it, so Executa does not look at the action again.
class TParteBoletim : public TParteEditorPedido {
public:
    using TParteEditorPedido::TParteEditorPedido;
    bool Atende(Acao acao) const override { return acao == Acao::AdicionaItensBoletim; }
    void Executa(Acao) override
    {
        TF_DigitacaoPedidoDetalhe &editor = Editor();
        // ContextoBoletimAtual may be unset or may return null. Both mean there is no boletim to
        // take items from, and the action ends without a message, as it does while the editor's
        // add button is disabled.
        TContextoBoletim *boletim = ContextoBoletimAtual ? ContextoBoletimAtual() : nullptr;
        if (!boletim || !editor.B_AdicionaItens->Enabled())
            return;
        // The callback saves the editor when IncluiPedidoBoletim calls it. It holds the editor by
        // reference, so it must not be kept beyond the editor's life.
        IncluiPedidoBoletim(*boletim, editor.MainTable, [&editor] { editor.Grava(); });
    }
};
}  // namespace

TTipoParteEditorPedido ParteBoletimPedido()
{
    // The lambda makes a new part for each editor it is given and captures nothing, so the
    // returned description depends on no particular editor.
    return {QStringLiteral("boletim"), [](TF_DigitacaoPedidoDetalhe &e) { return new TParteBoletim(e); }};
}
