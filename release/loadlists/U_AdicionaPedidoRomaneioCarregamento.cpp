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

double TF_AdicionaPedidoRomaneioCarregamento::ValidaObjetoCustoRomaneio(const QString &lista,
                                                                       const std::vector<double> &pedidos)
{
    if (pedidos.empty())
        return 0;
    auto q = NovaConsulta(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO\n"
                                 "  FROM MIRVO_VEN.CATEGORIA_PEDIDO C, MIRVO_VEN.PEDIDO P\n"
                                 " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                                 "   AND P.SEQUENCIAL_PEDIDO = ANY(CAST(:PEDIDOS AS numeric[]))\n"
                                 "   AND NVL(C.CODIGO_OBJETO_CUSTO, 0) <>\n"
                                 "       NVL((SELECT R.CODIGO_OBJETO_CUSTO FROM MIRVO_VEN.ROMANEIO R\n"
                                 "             WHERE R.SEQUENCIAL_ROMANEIO = CAST(:ROMANEIO AS numeric)), 0)"));
    q->ParamByName(QStringLiteral("PEDIDOS"))->SetValue(ArrayNumeros(pedidos));
    q->ParamByName(QStringLiteral("ROMANEIO"))->SetValue(lista);
    q->Open();
    std::vector<double> diferentes;
    for (q->First(); !q->Eof(); q->Next())
        diferentes.push_back(q->Fields(0)->AsFloat());
    for (double p : pedidos)
        if (std::find(diferentes.begin(), diferentes.end(), p) != diferentes.end())
            return p;
    return 0;
}

std::vector<double> TF_AdicionaPedidoRomaneioCarregamento::IncluiPedidoRomaneio(const QString &lista,
                                                                                 const std::vector<double> &pedidos,
                                                                                 int primeiraOrdem)
{
    const double diferente = ValidaObjetoCustoRomaneio(lista, pedidos);
    std::vector<double> aceitos = pedidos;
    if (diferente != 0) {
        // An add-all into a list on screen keeps the orders met before the mismatch.
        aceitos.clear();
        if (inclusaoParcial_)
            for (double p : pedidos) {
                if (p == diferente)
                    break;
                aceitos.push_back(p);
            }
        TF_MontagemRomaneio::IncluiPedidoRomaneio(lista, aceitos, primeiraOrdem);
        MessageDlg(QStringLiteral("A categoria do pedido (") + QString::number(diferente, 'f', 0)
                       + QStringLiteral(") não possui o mesmo objeto de custo do romaneio!"),
                   mtError, mbOK);
        if (!aceitos.empty()) {
            AbreCandidatos();
            AbreListaRomaneio();
            AtualizaPeso();
        }
        Abort();
    }
    return TF_MontagemRomaneio::IncluiPedidoRomaneio(lista, aceitos, primeiraOrdem);
}

void TF_AdicionaPedidoRomaneioCarregamento::Adiciona(const std::vector<int> &linhas, int linhaReferencia, bool todos)
{
    clausula_in.clear();
    count = 0;
    std::vector<double> pedidos;
    for (int l : linhas)
        pedidos.push_back(PedidoDaLinha(Q_Pedidos, l));
    const double referencia = PedidoDaLinha(Q_Pedidos, linhaReferencia);
    inclusaoParcial_ = false;
    if (!ListaNaTela()) {
        sequencial_romaneio.clear();
        codigo_empresa = 0;
        if (!CriaRomaneio(referencia))
            Abort();
        MostraNumeroRomaneio();
        ordem_carregamento = MaiorOrdemCarregamento();
        IncluiPedidoRomaneio(sequencial_romaneio, pedidos, ordem_carregamento + 1);
        AbreCandidatos();
        AbreListaRomaneio();
        if (!existe_romaneio)
            RenumeraPorPosicao();
    } else {
        if (!todos && Q_Pedido_Romaneio->FieldByName(QStringLiteral("MARCHANT"))->AsInteger() > 0
            && ValorDaLinha(Q_Pedidos, linhaReferencia, QStringLiteral("COMPOSICAO")).toString() == QLatin1String("R"))
            Recusa(QStringLiteral("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! "), mtInformation);
        ordem_carregamento = MaiorOrdemCarregamento();
        // A picked or reopened list continues after its highest loading order; a list built here
        // gives the new orders the places after the ones it shows.
        const int primeira = existe_romaneio ? ordem_carregamento + 1 : Q_Pedido_Romaneio->RecordCount() + 1;
        inclusaoParcial_ = todos;
        try {
            IncluiPedidoRomaneio(sequencial_romaneio, pedidos, primeira);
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
    Adiciona(linhas, Q_Pedidos->RecNo() - 1, false);
}

void TF_AdicionaPedidoRomaneioCarregamento::b_Adiciona_TodosClick(TObject *)
{
    if (!Q_Pedidos->Active() || Q_Pedidos->IsEmpty())
        return;
    if (Q_Pedidos->FieldByName(QStringLiteral("QTDE_MARCHANT"))->AsInteger() > 1)
        Recusa(TextoMarchant, mtError);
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
    for (int i = 0; i < Q_Pedido_Romaneio->RecordCount(); ++i)
        if (ValorDaLinha(Q_Pedido_Romaneio, i, QStringLiteral("QDTE_EXPEDIDO")).toInt() == 0) {
            pedidos.push_back(PedidoDaLinha(Q_Pedido_Romaneio, i));
            DBGrid2->SelectRow(i);
        }
    RemovePedidos(pedidos);
    AbreCandidatos();
    AbreListaRomaneio();
    if (!ListaComPedidos()) {
        DissolveRomaneio();
        return;
    }
    ReiniciaTela();
}

void TF_AdicionaPedidoRomaneioCarregamento::RenumeraAposRemocao()
{
    // The remaining orders keep their relative loading order, whatever column the box is sorted by.
    std::vector<std::tuple<int, int, double>> linhas;
    for (int i = 0; i < Q_Pedido_Romaneio->RecordCount(); ++i)
        linhas.emplace_back(ValorDaLinha(Q_Pedido_Romaneio, i, QStringLiteral("ORDEM_CARREGAMENTO")).toInt(),
                            ValorDaLinha(Q_Pedido_Romaneio, i, QStringLiteral("POSICAO")).toInt(),
                            PedidoDaLinha(Q_Pedido_Romaneio, i));
    std::sort(linhas.begin(), linhas.end());
    std::vector<double> pedidos;
    for (const auto &l : linhas)
        pedidos.push_back(std::get<2>(l));
    GravaOrdens(pedidos);
}

void TF_AdicionaPedidoRomaneioCarregamento::DissolveRomaneio()
{
    auto q = NovaConsulta(QStringLiteral("delete /*PRG# 6544*/ from mirvo_ven.romaneio r\n"
                                 " where not exists (select 1 from mirvo_ven.pedido where sequencial_romaneio = r.sequencial_romaneio)\n"
                                 "   and not exists (select 1 from mirvo_ven.item_romaneio where sequencial_romaneio = r.sequencial_romaneio)\n"
                                 "   and r.usuario_visto = session_user\n"
                                 "   and r.sequencial_romaneio = CAST(:sequencial_romaneio AS numeric)"));
    q->ParamByName(QStringLiteral("sequencial_romaneio"))->SetValue(sequencial_romaneio);
    q->ExecSQL();
    ReiniciaTela();
}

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
