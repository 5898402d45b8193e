// The header editor's side of closing and reopening an order and of the credit panel: the
// editor interfaces of both units on the editor's own record, items, controls and save protocol,
// and the buttons that reach them.
#include "U_DigitacaoPedidoDetalhe.h"
#include "U_DigitacaoPedidoDetalhe_Comum.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

namespace {

using detalhe_pedido::Consulta;

double Soma(TDataSet *itens, const char *coluna)
{
    if (!itens || !itens->Active() || itens->IsEmpty())
        return 0.0;
    TField *f = itens->FindField(QString::fromLatin1(coluna));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

}  // namespace

// ---- closing and reopening ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::ReabreItens()
{
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName(QStringLiteral("Sequencial_pedido"))
        ->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    Q_Item_Pedido->Open();
}

// Both totals are columns of every item row (the whole order's sums).
double TF_DigitacaoPedidoDetalhe::ValorTotalGeralItens() { return Soma(Q_Item_Pedido, "VALOR_TOTAL_GERAL_PEDIDO"); }
double TF_DigitacaoPedidoDetalhe::TotalQuantidadeItens() { return Soma(Q_Item_Pedido, "TOTAL_QUANTIDADE_ITEM"); }

void TF_DigitacaoPedidoDetalhe::Grava() { TF_DetailGrid5::Grava(); }

QString TF_DigitacaoPedidoDetalhe::CaptionFecharPedido() const { return B_FecharPedido->Caption(); }
void TF_DigitacaoPedidoDetalhe::SetCaptionFecharPedido(const QString &caption) { B_FecharPedido->SetCaption(caption); }
void TF_DigitacaoPedidoDetalhe::ClicaFecharPedido() { B_FecharPedido->Click(); }

// A closed order leaves the editor without the "save changes?" question: the close block
// already stored it.
void TF_DigitacaoPedidoDetalhe::FechaEditor()
{
    exibeMensagem = false;
    Close();
}

bool TF_DigitacaoPedidoDetalhe::RemessaContaOrdemVisivel() const { return tabRemessaContaOrdem->TabVisible(); }
bool TF_DigitacaoPedidoDetalhe::ExibirQtdeNegociadaMixProduto() const
{
    return F_DigitacaoPedido && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto;
}
bool TF_DigitacaoPedidoDetalhe::PedidoClienteFocado() const { return FocusedControl() == DBEdit12; }
void TF_DigitacaoPedidoDetalhe::FocaProximoControle() { FocaSePuder(PageControl1); }
void TF_DigitacaoPedidoDetalhe::ChecaQuantidadePrevista() { AvisaPartes(&TParteEditorPedido::QuantidadePrevistaExit); }

QString TF_DigitacaoPedidoDetalhe::SituacaoPedido()
{
    auto q = Consulta(SqlBuscaSituacao);
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("SITUACAO_PED"))->AsString();
}

void TF_DigitacaoPedidoDetalhe::HabilitaCalcular(bool habilitar) { btnCalcular->SetEnabled(habilitar); }
void TF_DigitacaoPedidoDetalhe::HabilitaLiberarPrecoVenda(bool habilitar) { btnLiberarPrecoVenda->SetEnabled(habilitar); }

// A reopened ordinary order is typed again: the whole editor with the items grid and its
// buttons; a derived order only gets its delivery date back.
void TF_DigitacaoPedidoDetalhe::HabilitaEdicaoReaberta(bool semOrigem)
{
    if (semOrigem) {
        HabilitaControles(this, true);
        TravaAgenteCliente();
        cxGridItens->SetEnabled(true);
        for (TSpeedButton *b : {B_Adiciona, B_Altera, B_Exclui})
            b->SetEnabled(true);
        EstadoLocalEntrega();
    } else {
        CheckBox1->SetEnabled(true);
        AdrockDBDateTimeEdit1->SetEnabled(CheckBox1->Checked());
    }
}

void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() { AvisaPartes(&TParteEditorPedido::AtualizaPrecoMinimoItens); }

void TF_DigitacaoPedidoDetalhe::AtualizaAposFecharReabrir()
{
    HabilitaQtdeNegociadaMixProduto();
    ItemAtualMudou();
    atualizaSituacao();
    dblkModalidadeFreteCloseUp(nullptr);
}

void TF_DigitacaoPedidoDetalhe::HabilitaQtdeNegociadaMixProduto()
{
    gbQtdeNegociadaMixProduto->SetVisible(ExibirQtdeNegociadaMixProduto());
    AvisaPartes(&TParteEditorPedido::HabilitaQtdeNegociadaMixProduto);
}

QString TF_DigitacaoPedidoDetalhe::TextoSituacaoSefaz() const { return txtSituacaoConsultaSefaz->Caption(); }
void TF_DigitacaoPedidoDetalhe::MostraTextoSituacaoSefaz(const QString &texto) { txtSituacaoConsultaSefaz->SetCaption(texto); }
void TF_DigitacaoPedidoDetalhe::HabilitaBotaoHabilitaPedido(bool habilitar) { btnHabilitaPedido->SetEnabled(habilitar); }

void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(TObject *Sender) { Fechamento->B_FecharPedidoClick(Sender); }
void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(TObject *Sender) { Fechamento->btnHabilitaPedidoClick(Sender); }
void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(TObject *Sender) { Fechamento->btnSituacaoPagamentoClick(Sender); }
void TF_DigitacaoPedidoDetalhe::ValidaValorMinimoPedido() { Fechamento->ValidaValorMinimoPedido(); }
void TF_DigitacaoPedidoDetalhe::ValidaPedidoCliente() { Fechamento->ValidaPedidoCliente(); }
void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico() { Fechamento->ValidaFecharAutomatico(); }
void TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao() { Fechamento->GeraSuperLinkCartao(); }
void TF_DigitacaoPedidoDetalhe::ValidaFechamentoPedido() { Fechamento->ValidaFechamentoPedido(); }

// ---- credit panel -----------------------------------------------------------------------------

int TF_DigitacaoPedidoDetalhe::AlturaBotaoSolicitaCredito() const { return B_SolicitaCredito->Height(); }
int TF_DigitacaoPedidoDetalhe::AlturaPainelCartao() const
{
    return pnlSituacaoPagamento->Visible() ? pnlSituacaoPagamento->Height() : 0;
}
int TF_DigitacaoPedidoDetalhe::TopoPainelCredito() const { return gbSituacaoCliente->Top(); }
bool TF_DigitacaoPedidoDetalhe::FocaCliente()
{
    try {
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        return true;
    } catch (const Exception &) {
        return false;
    }
}
void TF_DigitacaoPedidoDetalhe::FocaPainelCliente() { FocaSePuder(Panel_AgenteCliente); }

// The credit unit keeps its own "history refreshed" mark; the editor's public one is the
// one other screens clear, so it is handed over around every call.
void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente()
{
    Credito->vExecutouAtualizacaoLimiteCredCliente = vExecutouAtualizacaoLimiteCredCliente;
    try {
        Credito->AtualizaCreditoCliente();
    } catch (...) {
        vExecutouAtualizacaoLimiteCredCliente = Credito->vExecutouAtualizacaoLimiteCredCliente;
        AplicaPainelCredito();
        throw;
    }
    vExecutouAtualizacaoLimiteCredCliente = Credito->vExecutouAtualizacaoLimiteCredCliente;
    AplicaPainelCredito();
}

void TF_DigitacaoPedidoDetalhe::AjustaPainelCredito()
{
    Credito->AjustaPainelCredito();
    AplicaPainelCredito();
}

void TF_DigitacaoPedidoDetalhe::ExibeCreditoRede()
{
    Credito->ExibeCreditoRede();
    AplicaPainelCredito();
    // Only this step decides the distribution box; later refreshes of the panel leave it as the
    // order's own flag set it.
    ckbDistribuicaoRede->SetEnabled(Credito->Painel.distribuicaoHabilitada);
    if (Credito->Painel.distribuicaoDesmarcada)
        ckbDistribuicaoRede->SetChecked(false);
}

void TF_DigitacaoPedidoDetalhe::AplicaPainelCredito()
{
    const TPainelCredito &p = Credito->Painel;
    // The figures' display format is set once the dataset opened, after the box first read them.
    DS_Credito_Cliente->SetDataSet(nullptr);
    DS_Credito_Cliente->SetDataSet(Credito->Q_Credito_Cliente);
    pnlLogoAnaliseCredito->SetVisible(p.logoVisivel);
    QImage logo;
    if (!p.logo.isEmpty())
        logo.loadFromData(p.logo);
    imgFoto->SetPicture(logo);
    dbObsAtualizacaoLimiteCredito->SetVisible(p.memoVisivel);
    dbObsAtualizacaoLimiteCredito->Font()->SetColor(p.corMemo == QColor(Qt::red) ? clRed : clBlack);
    btnAtualizaLimiteCredito->SetVisible(p.atualizaVisivel);
    B_SolicitaCredito->SetVisible(p.solicitaVisivel);
    B_SolicitaCredito->SetEnabled(p.solicitaHabilitado);
    if (!p.solicitaHint.isEmpty())
        B_SolicitaCredito->SetHint(p.solicitaHint);
    const TColor saldo = p.corSaldo == QColor(Qt::red) ? clRed : clNavy;
    VALOR_DISPONIVEL_EXIBICAO->Font()->SetColor(saldo);
    VALOR_DISPONIVEL_EXIBICAO_REDE->Font()->SetColor(saldo);
    for (TDBText *t : {VALOR_LIMITE_PEDIDO_REDE, VALOR_CREDITO_TOTAL_REDE, VALOR_TOLERANCIA_CTG_REDE,
                       VALOR_DEBITO_FINANCEIRO_REDE, VALOR_DEBITO_PED_EXIBICAO_REDE, VALOR_DISPONIVEL_EXIBICAO_REDE})
        t->SetVisible(p.colunaRedeVisivel);
    // The customer's debt stays visible in both layouts.
    for (TDBText *t : {VALOR_LIMITE_PEDIDO, VALOR_CREDITO_TOTAL, VALOR_TOLERANCIA_CTG, VALOR_DEBITO_PED_EXIBICAO,
                       VALOR_DISPONIVEL_EXIBICAO})
        t->SetVisible(p.colunaClienteVisivel);
    // Heights: the due-date rows (their two texts and, when shown, the request button), the
    // refresh row only when it shows something; the box takes what its rows need and the
    // registry box moves under it.
    pnlSituacao->SetHeight(p.alturaSituacao);
    pnlVencimentos->SetHeight(std::max(p.alturaVencimentos, 0) + 26);
    pnlAtualizaCredito->SetVisible(p.memoVisivel || p.atualizaVisivel || p.logoVisivel);
    int altura = 20;
    for (TControl *c : std::initializer_list<TControl *>{pnlSituacao, pnlSituacaoCliente, pnlVencimentos,
                                                        pnlSituacaoPagamento, pnlAtualizaCredito})
        if (c->Visible())
            altura += c->Height();
    gbSituacaoCliente->SetHeight(altura);
    gbConsultaSefaz->SetTop(gbSituacaoCliente->Top() + gbSituacaoCliente->Height() + 2);
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem)
{
    return Credito->UltrapassouLimiteCredito(atualizaItem, valorPendente);
}
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente)
{
    return Credito->UltrapassouLimitePedido(valorPendente);
}
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente)
{
    return Credito->UltrapassouLimiteDia(valorPendente);
}

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick(TObject *Sender) { Credito->B_SolicitaCreditoClick(Sender); }
void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick(TObject *Sender)
{
    Credito->vExecutouAtualizacaoLimiteCredCliente = vExecutouAtualizacaoLimiteCredCliente;
    Credito->btnAtualizaLimiteCreditoClick(Sender);
    vExecutouAtualizacaoLimiteCredCliente = Credito->vExecutouAtualizacaoLimiteCredCliente;
    AplicaPainelCredito();
}
