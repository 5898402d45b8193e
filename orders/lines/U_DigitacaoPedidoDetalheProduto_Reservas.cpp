// The " Reservas " group of the item editor's "Critério Expedição" page: the line's pallet and
// box reservations, its total and what is still missing. Reservations are written and removed at
// once, outside the line's own save.
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"
#include "U_DigitacaoPedidoDetalheReserva.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/dialogs.h>

#include <cmath>

namespace {

// One row per reservation and product of the pallet's lots, with that product's quantity there.
const QString SqlReservaPallet = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT R.ID_ITEM_RESERVA_PALLET, R.SEQUENCIAL_ITEM_PEDIDO, R.ID_PALLET, R.DATA_RESERVA, R.USUARIO_RESERVA,
       R.QUANTIDADE_RESERVADA, R.ID_LOTE_SEPARACAO_LEITURA, R.DATA_CANCELAMENTO, R.USUARIO_CANCELAMENTO,
       L.SEQUENCIAL_PRODUTO, CA.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO, L.QUANTIDADE
  FROM MIRVO_VEN.ITEM_RESERVA_PALLET R
  LEFT JOIN MIRVO_PCP.PALLET P ON P.ID_PALLET = R.ID_PALLET
  LEFT JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN MIRVO_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA
  LEFT JOIN LATERAL (SELECT LE.SEQUENCIAL_PRODUTO,
                            sum(CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN coalesce(LE.QUANTIDADE, 0) ELSE 1 END) QUANTIDADE
                       FROM MIRVO_PCP.LOTE_ENTRADA LE
                       JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                      WHERE LE.ID_PALLET = R.ID_PALLET
                      GROUP BY LE.SEQUENCIAL_PRODUTO) L ON true
 WHERE R.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 ORDER BY R.ID_ITEM_RESERVA_PALLET)SQL");

// One row per reserved box. The address comes from the box's pallet, and from the box itself when
// it has no pallet or the pallet has no address. The left joins keep a reservation listed, and so
// removable, even when its lot or room is not found.
const QString SqlReservaCaixa = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT R.ID_ITEM_RESERVA_CAIXA, R.SEQUENCIAL_ITEM_PEDIDO, R.ID_LOTE_ENTRADA, LE.ID_PALLET,
       CA.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO
  FROM MIRVO_VEN.ITEM_RESERVA_CAIXA R
  LEFT JOIN MIRVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA
  LEFT JOIN MIRVO_PCP.PALLET P ON P.ID_PALLET = LE.ID_PALLET
  LEFT JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO EA
    ON EA.ID_ENDERECO_ALMOXARIFADO = coalesce(P.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO)
  LEFT JOIN MIRVO_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA
 WHERE R.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 ORDER BY R.ID_ITEM_RESERVA_CAIXA)SQL");

// Pallets add their reserved quantity and each box adds 1: pallets of 40 and 20 with three boxes
// make 63. The sum over no pallets is null and would turn the whole total null, hence the
// coalesce; count already gives 0.
const QString SqlTotalReserva = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT coalesce((SELECT sum(QUANTIDADE_RESERVADA) FROM MIRVO_VEN.ITEM_RESERVA_PALLET
                  WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO), 0)
     + (SELECT count(*) FROM MIRVO_VEN.ITEM_RESERVA_CAIXA
         WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) TOTAL_RESERVA)SQL");

// Two digits at least, as many as the number needs.
QString DoisDigitos(double v) { return FormatFloat(QStringLiteral("00"), v); }

}   // namespace

// The group is built inside the page it is given, and the three queries only get their SQL here.
// They are opened by AtualizaDadosReserva, once the editor stands on a line whose key can be
// bound.
TReservasItem::TReservasItem(TF_DigitacaoPedidoDetalheProduto &editor, TWinControl *pagina)
    : QObject(&editor), F(editor)
{
    setObjectName(QStringLiteral("ReservasItem"));
    Q_ReservaPallet = ConsultaDaTela(this, QStringLiteral("Q_ReservaPallet"), SqlReservaPallet);
    Q_ReservaCaixa = ConsultaDaTela(this, QStringLiteral("Q_ReservaCaixa"), SqlReservaCaixa);
    Q_Reserva = ConsultaDaTela(this, QStringLiteral("Q_Reserva"), SqlTotalReserva);
    DS_ReservaPallet = new TDataSource(this);
    DS_ReservaPallet->SetDataSet(Q_ReservaPallet);
    DS_ReservaCaixa = new TDataSource(this);
    DS_ReservaCaixa->SetDataSet(Q_ReservaCaixa);

    // The visible controls are created on the editor's form, while the data sources are created on
    // this object. The destructor has to keep that split in mind.
    gbReservas = new TGroupBox(&F, pagina);
    gbReservas->SetName(QStringLiteral("gbReservas"));
    gbReservas->SetCaption(QStringLiteral(" Reservas "));
    // Contents run from 8 to 310 inside the 318 width: two 148-wide buttons at 8 and 162 with a
    // gap of 6, and grids 302 wide below them.
    gbReservas->SetBounds(310, 4, 318, 340);
    auto rotulo = [this](const char *nome, const QString &texto, int x, int y, int w) {
        auto *l = new TLabel(&F, gbReservas);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(texto);
        l->SetBounds(x, y, w, 18);
        return l;
    };
    rotulo("lblTotalDoITem", QStringLiteral("Total do Ítem:"), 8, 20, 90);
    // Only the two value labels are kept in members, since AtualizaDadosReserva rewrites them; the
    // captions beside them never change.
    lblTotalDoITemValor = rotulo("lblTotalDoITemValor", QStringLiteral("00"), 100, 20, 60);
    rotulo("lblFaltam", QStringLiteral("Faltam:"), 170, 20, 60);
    lblFaltamValor = rotulo("lblFaltamValor", QStringLiteral("0"), 232, 20, 70);
    auto botao = [this](const char *nome, const QString &caption, int x, int y) {
        auto *b = new TSpeedButton(&F, gbReservas);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(caption);
        b->SetBounds(x, y, 148, 24);
        return b;
    };
    btnReservaPallet = botao("btnReservaPallet", QStringLiteral("Reservar Pallet"), 8, 42);
    btnExcluiReservaPallet = botao("btnExcluiReservaPallet", QStringLiteral("Excluir Pallet"), 162, 42);
    DBGridResrvaPallet = new TDBGrid(&F, gbReservas);
    DBGridResrvaPallet->SetName(QStringLiteral("DBGridResrvaPallet"));
    DBGridResrvaPallet->SetDataSource(DS_ReservaPallet);
    // Rows change only through the buttons, which write to the database and not through the grid's
    // dataset.
    DBGridResrvaPallet->SetReadOnly(true);
    // Columns keep their widths (the room's name shows whole); the narrow grids scroll sideways
    // rather than cutting it.
    DBGridResrvaPallet->SetBounds(8, 70, 302, 110);
    // The columns add up to 414 against a grid width of 302, so the last ones are reached by
    // scrolling.
    DBGridResrvaPallet->AddColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"), 50);
    DBGridResrvaPallet->AddColumn(QStringLiteral("CAMARA"), QStringLiteral("Câmara"), 170);
    DBGridResrvaPallet->AddColumn(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 90);
    // This is the product's quantity on the pallet, for information; the next column holds what
    // the line reserved, and that is the figure the total counts.
    DBGridResrvaPallet->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde."), 44);
    DBGridResrvaPallet->AddColumn(QStringLiteral("QUANTIDADE_RESERVADA"), QStringLiteral("Reserva"), 60);
    btnReservaCaixa = botao("btnReservaCaixa", QStringLiteral("Reservar Caixa"), 8, 186);
    btnExcluiReservaCaixa = botao("btnExcluiReservaCaixa", QStringLiteral("Excluir Caixa"), 162, 186);
    DBGridReservaCaixas = new TDBGrid(&F, gbReservas);
    DBGridReservaCaixas->SetName(QStringLiteral("DBGridReservaCaixas"));
    DBGridReservaCaixas->SetDataSource(DS_ReservaCaixa);
    DBGridReservaCaixas->SetReadOnly(true);
    DBGridReservaCaixas->SetBounds(8, 214, 302, 118);
    DBGridReservaCaixas->AddColumn(QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("Número Caixa"), 100);
    DBGridReservaCaixas->AddColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"), 50);
    DBGridReservaCaixas->AddColumn(QStringLiteral("CAMARA"), QStringLiteral("Câmara"), 170);
    DBGridReservaCaixas->AddColumn(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 90);

    btnReservaPallet->OnClick = [this](TObject *) { btnReservaPalletClick(); };
    btnReservaCaixa->OnClick = [this](TObject *) { btnReservaCaixaClick(); };
    btnExcluiReservaPallet->OnClick = [this](TObject *) { btnExcluiReservaPalletClick(); };
    btnExcluiReservaCaixa->OnClick = [this](TObject *) { btnExcluiReservaCaixaClick(); };
}

// The sources let go of their queries while those still exist, so no grid on the form is left
// reading a dataset that is being destroyed.
TReservasItem::~TReservasItem()
{
    DS_ReservaPallet->SetDataSet(nullptr);
    DS_ReservaCaixa->SetDataSet(nullptr);
}

// Closing first makes the query run again, so it shows both the current line and the reservations
// just written. A new line whose key is still null matches no row, since = null is never true: the
// lists come up empty and the total is 0.
void TReservasItem::Abre(TQuery *q)
{
    q->Close();
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
    q->Open();
}

double TReservasItem::Faltam() const
{
    const double quantidade = std::nearbyint(NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("QUANTIDADE"))->Value()));
    // A total not yet opened counts as nothing reserved, so the whole quantity is then missing.
    const double reservado = Q_Reserva->Active() && !Q_Reserva->IsEmpty()
                                 ? std::nearbyint(NumeroOuZero(Q_Reserva->Fields(0)->Value()))
                                 : 0.0;
    return quantidade - reservado;
}

// Reopens the lists and the total for the current line, then rewrites the labels. Q_Reserva must
// be reopened before Faltam is called, because Faltam reads whatever that query holds and would
// otherwise give the figure from before the change.
void TReservasItem::AtualizaDadosReserva()
{
    Abre(Q_ReservaPallet);
    Abre(Q_ReservaCaixa);
    Abre(Q_Reserva);
    const double faltam = Faltam();
    // Nothing missing, or too much reserved, shows as a single "0"; otherwise 5 shows as "05" and
    // 120 as "120".
    lblFaltamValor->SetCaption(faltam < 1 ? QStringLiteral("0") : DoisDigitos(faltam));
    // The quantity is rounded the same way as in Faltam, so with nothing reserved both labels show
    // the same number.
    lblTotalDoITemValor->SetCaption(
        DoisDigitos(std::nearbyint(NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("QUANTIDADE"))->Value()))));
}

// Lets code that knows only the editor refresh the group; it does nothing while the reservations
// object does not exist.
void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva()
{
    if (Reservas)
        Reservas->AtualizaDadosReserva();
}

// Opens the pallet selection for the line's product. The search runs before ShowModal, so the
// dialog appears with its list already filled.
void TReservasItem::btnReservaPalletClick()
{
    auto *d = new TF_DigitacaoPedidoDetalheReservaPallet(&F);
    // The destructor frees the dialog on every way out, also when Pesquisa or ShowModal throws;
    // without it the dialog would stay with the editor until the editor itself goes.
    struct Solta {
        TF_DigitacaoPedidoDetalheReservaPallet *d;
        ~Solta() { d->Free(); }
    } solta{d};
    d->Pesquisa(NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value()));
    d->ShowModal();
}

// Same sequence as for pallets, with the box dialog: create, search by the line's product, show,
// and free on leaving the scope.
void TReservasItem::btnReservaCaixaClick()
{
    auto *d = new TF_DigitacaoPedidoDetalheReservaCaixa(&F);
    struct Solta {
        TF_DigitacaoPedidoDetalheReservaCaixa *d;
        ~Solta() { d->Free(); }
    } solta{d};
    d->Pesquisa(NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value()));
    d->ShowModal();
}

// Removes the reservation of the selected row by its key. A pallet holding two products shows as
// two rows with the same ID_ITEM_RESERVA_PALLET, so deleting from either row removes the whole
// reservation and both rows disappear.
void TReservasItem::btnExcluiReservaPalletClick()
{
    if (!Q_ReservaPallet->Active() || Q_ReservaPallet->IsEmpty())
        return;
    // Closing the question or answering No leaves the reservation as it is; only an explicit Yes
    // goes on.
    if (MessageDlg(QStringLiteral("Deseja excluir o Pallet da reserva?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The delete is a statement of its own, not a change in the line's dataset, so cancelling the
    // line's edit afterwards does not bring the reservation back.
    auto q = NovaConsulta(QStringLiteral(
        "/*PRG# 271*/\nDELETE FROM MIRVO_VEN.ITEM_RESERVA_PALLET WHERE ID_ITEM_RESERVA_PALLET = :ID_ITEM_RESERVA_PALLET"));
    q->ParamByName(QStringLiteral("ID_ITEM_RESERVA_PALLET"))
        ->SetValue(Q_ReservaPallet->FieldByName(QStringLiteral("ID_ITEM_RESERVA_PALLET"))->Value());
    q->ExecSQL();
    // Refreshing comes after the delete so that grid, total and missing quantity are read without
    // the removed pallet. If ExecSQL throws, this line is not reached and the lists stay as they
    // were.
    AtualizaDadosReserva();
}

// Works like the pallet removal, but here each row is one reservation of one box, so a delete
// takes away a single row and raises the missing quantity by 1.
void TReservasItem::btnExcluiReservaCaixaClick()
{
    // The query may still be closed or have no rows, and then there is no current key to delete
    // by.
    if (!Q_ReservaCaixa->Active() || Q_ReservaCaixa->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir a Caixa da reserva?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    auto q = NovaConsulta(QStringLiteral(
        "/*PRG# 271*/\nDELETE FROM MIRVO_VEN.ITEM_RESERVA_CAIXA WHERE ID_ITEM_RESERVA_CAIXA = :ID_ITEM_RESERVA_CAIXA"));
    q->ParamByName(QStringLiteral("ID_ITEM_RESERVA_CAIXA"))
        ->SetValue(Q_ReservaCaixa->FieldByName(QStringLiteral("ID_ITEM_RESERVA_CAIXA"))->Value());
    q->ExecSQL();
    AtualizaDadosReserva();
}
