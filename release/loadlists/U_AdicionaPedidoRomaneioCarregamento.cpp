/*
 * Adds orders to a load list and takes them out, checking that the cost object of each added
 * order's category is the list's. Both add buttons hand row indexes to Adiciona, which reads the
 * order numbers, obtains a list when none is on screen, and writes through IncluiPedidoRomaneio.
 * That override runs the check and leaves the write itself to the base class. A refusal shows its
 * message and then aborts, so the rest of the click does not run. inclusaoParcial_ carries the
 * add-all case from Adiciona into the override.
 */
#include "U_AdicionaPedidoRomaneioCarregamento.h"

#include "SqlRomaneio.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>

#include <core/core.h>
#include <ui/dialogs.h>

#include <algorithm>
#include <memory>

using namespace romaneio;

TF_AdicionaPedidoRomaneioCarregamento *F_AdicionaPedidoRomaneioCarregamento = nullptr;

namespace {

const QString TextoSelecione = QStringLiteral(
    "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
const QString TextoMarchant = QStringLiteral(
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ");

// Shows the text and ends the current click: Abort leaves by an exception, so callers need no
// return after it.
[[noreturn]] void Recusa(const QString &texto, TMsgDlgType tipo)
{
    MessageDlg(texto, tipo, mbOK);
    Abort();
}

}  // namespace

TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(TComponent *AOwner)
    : TF_MontagemRomaneio(AOwner, true)
{
    SetName(QStringLiteral("F_AdicionaPedidoRomaneioCarregamento"));
    SetCaption(QStringLiteral("-"));
    vFiltro_digitacao_pedido = QStringLiteral("R");
    ClearOnDestroy(&F_AdicionaPedidoRomaneioCarregamento);
}

void TF_AdicionaPedidoRomaneioCarregamento::FormShow(TObject *Sender)
{
    TF_MontagemRomaneio::FormShow(Sender);
    AbreCandidatos();
    HabilitaBotaoRomaneio();
    const bool filtro = CHK_FiltroData->Checked();
    EDT_DataInicial->SetEnabled(filtro);
    EDT_DataFinal->SetEnabled(filtro);
    B_Filtrar->SetEnabled(filtro);
}

// Finds the mismatches in one query, then picks the first in the caller's order, as the query has
// no ORDER BY. With orders 10, 11, 12 and rows 12 and 11 returned, the result is 11. A missing
// cost object counts as 0 on both sides, so a category without one matches a list without one. 0
// also means that all match, so no order may have that number.
double TF_AdicionaPedidoRomaneioCarregamento::ValidaObjetoCustoRomaneio(const QString &lista,
                                                                       const std::vector<double> &pedidos)
{
    if (pedidos.empty())
        return 0;
    // A list the add is about to create has the cost object it will be written with.
    auto q = NovaConsulta(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO\n"
                                 "  FROM MIRVO_VEN.CATEGORIA_PEDIDO C, MIRVO_VEN.PEDIDO P\n"
                                 " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                                 "   AND P.SEQUENCIAL_PEDIDO = ANY(CAST(:PEDIDOS AS numeric[]))\n"
                                 "   AND NVL(C.CODIGO_OBJETO_CUSTO, 0) <>\n"
                                 "       NVL((SELECT R.CODIGO_OBJETO_CUSTO FROM MIRVO_VEN.ROMANEIO R\n"
                                 "             WHERE R.SEQUENCIAL_ROMANEIO = CAST(:ROMANEIO AS numeric)),\n"
                                 "           NVL(CAST(:OBJETO_CUSTO_NOVO AS numeric), 0))"));
    q->ParamByName(QStringLiteral("PEDIDOS"))->SetValue(ArrayNumeros(pedidos));
    q->ParamByName(QStringLiteral("ROMANEIO"))->SetValue(lista);
    q->ParamByName(QStringLiteral("OBJETO_CUSTO_NOVO"))->SetValue(novoRomaneio_ ? novoRomaneio_->objetoCusto : QVariant());
    q->Open();
    std::vector<double> diferentes;
    for (q->First(); !q->Eof(); q->Next())
        diferentes.push_back(q->Fields(0)->AsFloat());
    for (double p : pedidos)
        if (std::find(diferentes.begin(), diferentes.end(), p) != diferentes.end())
            return p;
    return 0;
}

// With orders 10, 11 and 12 and a mismatch at 11, an add-all into a list on screen writes 10 and
// leaves out 12 even if it matches; other adds write none of the three. After a mismatch it does
// not return, so callers get a result only when all orders passed.
std::vector<double> TF_AdicionaPedidoRomaneioCarregamento::IncluiPedidoRomaneio(const std::vector<double> &pedidos,
                                                                                 bool renumera)
{
    const double diferente = ValidaObjetoCustoRomaneio(sequencial_romaneio, pedidos);
    if (diferente == 0)
        return TF_MontagemRomaneio::IncluiPedidoRomaneio(pedidos, renumera);
    // An add-all into a list on screen keeps the orders met before the mismatch.
    std::vector<double> aceitos;
    if (inclusaoParcial_)
        for (double p : pedidos) {
            if (p == diferente)
                break;
            aceitos.push_back(p);
        }
    // A new list is written all the same, as the step creates it before the check.
    if (!aceitos.empty() || novoRomaneio_)
        TF_MontagemRomaneio::IncluiPedidoRomaneio(aceitos, renumera);
    MessageDlg(QStringLiteral("A categoria do pedido (") + QString::number(diferente, 'f', 0)
                   + QStringLiteral(") não possui o mesmo objeto de custo do romaneio!"),
               mtError, mbOK);
    // Abort skips the reloads that Adiciona does after a normal return, so the orders just kept
    // have to be shown here first.
    if (!aceitos.empty()) {
        AbreCandidatos();
        AbreListaRomaneio();
        AtualizaPeso();
    }
    Abort();
}

void TF_AdicionaPedidoRomaneioCarregamento::Adiciona(const std::vector<int> &linhas, int linhaReferencia, bool todos)
{
    clausula_in.clear();
    count = 0;
    std::vector<double> pedidos;
    // Rows are turned into order numbers before anything reloads Q_Pedidos, since AbreCandidatos
    // can move or drop rows.
    for (int l : linhas)
        pedidos.push_back(PedidoDaLinha(Q_Pedidos, l));
    const double referencia = PedidoDaLinha(Q_Pedidos, linhaReferencia);
    inclusaoParcial_ = false;
    if (!ListaNaTela()) {
        sequencial_romaneio.clear();
        codigo_empresa = 0;
        if (!CriaRomaneio(referencia))
            Abort();
        // A new list is numbered by position; a picked one continues after its highest.
        IncluiPedidoRomaneio(pedidos, !existe_romaneio);
        MostraNumeroRomaneio();
        AbreCandidatos();
        AbreListaRomaneio();
    } else {
        if (!todos && Q_Pedido_Romaneio->FieldByName(QStringLiteral("MARCHANT"))->AsInteger() > 0
            && ValorDaLinha(Q_Pedidos, linhaReferencia, QStringLiteral("COMPOSICAO")).toString() == QLatin1String("R"))
            Recusa(QStringLiteral("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! "), mtInformation);
        // The new orders take the places after the list's highest.
        inclusaoParcial_ = todos;
        // The Abort of a mismatch passes through here. The flag is put back so that it cannot leak
        // into a later write, and the rethrow keeps the click from going on to the reloads.
        try {
            IncluiPedidoRomaneio(pedidos, false);
        } catch (...) {
            inclusaoParcial_ = false;
            throw;
        }
        inclusaoParcial_ = false;
        AbreCandidatos();
        AbreListaRomaneio();
        Q_Pedido_Romaneio->Last();
    }
    AtualizaPeso();
    AtualizaBotoesLista();
}

void TF_AdicionaPedidoRomaneioCarregamento::b_AdicionaClick(TObject *)
{
    const std::vector<int> linhas = LinhasSelecionadas(DBGrid1);
    if (linhas.empty())
        Recusa(TextoSelecione, mtError);
    // A Marchant order goes alone.
    int marchant = 0;
    for (int l : linhas)
        if (EhMarchant(l))
            ++marchant;
    if (marchant > 1 || (marchant == 1 && linhas.size() > 1))
        Recusa(TextoMarchant, mtError);
    // RecNo counts from 1 and the rows from 0: with the cursor on the third record the reference
    // row is 2.
    Adiciona(linhas, Q_Pedidos->RecNo() - 1, false);
}

void TF_AdicionaPedidoRomaneioCarregamento::b_Adiciona_TodosClick(TObject *)
{
    if (!Q_Pedidos->Active() || Q_Pedidos->IsEmpty())
        return;
    if (Q_Pedidos->FieldByName(QStringLiteral("QTDE_MARCHANT"))->AsInteger() > 1)
        Recusa(TextoMarchant, mtError);
    // The candidates are read again so that the add covers what the database holds now; none may
    // be left by then, hence the second empty test. The row indexes are built only after this.
    AbreCandidatos();
    if (Q_Pedidos->IsEmpty())
        return;
    DBGrid1->SelectAllRows();
    std::vector<int> linhas;
    for (int i = 0; i < Q_Pedidos->RecordCount(); ++i)
        linhas.push_back(i);
    Q_Pedidos->First();
    Adiciona(linhas, 0, true);
}

void TF_AdicionaPedidoRomaneioCarregamento::b_Remove_TodosClick(TObject *)
{
    if (!ListaComPedidos())
        return;
    // Orders with bound batch rows stay in the list.
    std::vector<double> pedidos;
    DBGrid2->ClearSelection();
    // A null count converts to 0, so an order without a count is removed too.
    for (int i = 0; i < Q_Pedido_Romaneio->RecordCount(); ++i)
        if (ValorDaLinha(Q_Pedido_Romaneio, i, QStringLiteral("QDTE_EXPEDIDO")).toInt() == 0) {
            pedidos.push_back(PedidoDaLinha(Q_Pedido_Romaneio, i));
            DBGrid2->SelectRow(i);
        }
    RemovePedidos(pedidos, false);
    AbreCandidatos();
    ReiniciaTela();
}

// Deletes the list only when it has no orders and no item rows and the session user is its
// usuario_visto; otherwise the statement succeeds with no row deleted.
QString TF_AdicionaPedidoRomaneioCarregamento::SqlDissolveRomaneio() const
{
    return QStringLiteral("delete /*PRG# 6544*/ from mirvo_ven.romaneio r\n"
                          " where not exists (select 1 from mirvo_ven.pedido where sequencial_romaneio = r.sequencial_romaneio)\n"
                          "   and not exists (select 1 from mirvo_ven.item_romaneio where sequencial_romaneio = r.sequencial_romaneio)\n"
                          "   and r.usuario_visto = session_user\n"
                          "   and r.sequencial_romaneio = CAST(:sequencial_romaneio AS numeric)");
}

// The flag is set after the base handler, since ListaNaTela must be asked about the state that
// handler leaves.
void TF_AdicionaPedidoRomaneioCarregamento::b_RomaneioClick(TObject *Sender)
{
    TF_MontagemRomaneio::b_RomaneioClick(Sender);
    if (ListaNaTela())
        existe_romaneio = true;
}

bool TF_AdicionaPedidoRomaneioCarregamento::PodeFechar()
{
    // The list must be sent or emptied first.
    return !ListaComPedidos();
}
