/*
 * Lists the stock of one product that can still be reserved for an order line and inserts the
 * marked rows as reservations. A common base builds the grid, the search bar and the query; two
 * derived dialogs supply the statement, key, columns and insert, one for pallets and one for
 * boxes. Pesquisa must run first, since it sets the product and opens the list. Marks then live in
 * the query's SELECIONADO field, which B_GravaClick reads. After a complete run both dialogs
 * refresh the editor's figures and close with mrOk.
 */
#include "U_DigitacaoPedidoDetalheReserva.h"
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <C_CriaComponente.h>
#include <RotinasBanco.h>
#include <SqlClausulas.h>
#include <core/exceptions.h>
#include <db/database.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <cmath>

// Points at the pallet dialog built last: the constructor stores itself here and registers the
// pointer with ClearOnDestroy. The box dialog does the same with the variable below.
TF_DigitacaoPedidoDetalheReservaPallet *F_DigitacaoPedidoDetalheReservaPallet = nullptr;
TF_DigitacaoPedidoDetalheReservaCaixa *F_DigitacaoPedidoDetalheReservaCaixa = nullptr;

namespace {

// The boxes (entry lots) of a product that may still be reserved: the product is a principal one,
// its incubation time has passed, the box is neither shipped nor cancelled, its pallet is closed
// or in stock ('C', 'I') in a room open to sale that is not the separation room of the
// warehouse's company, the pallet has no open separation occurrence, and neither the pallet nor
// the box is reserved by any order.
const QString SqlLotesLivres = QStringLiteral(R"SQL(
SELECT LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, LE.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,
       coalesce(LE.DATA_IMPRESSA, LE.DATA_ETIQUETA, LE.DATA_PRODUCAO) DATA_PRODUCAO, LE.DATA_VALIDADE,
       CA.CODIGO_CAMARA, CA.ID_CAMARA, CA.DESCRICAO CAMARA_DESCRICAO, EA.DESCRICAO ENDERECO_DESCRICAO,
       P.ID_PALLET, EA.ID_ENDERECO_ALMOXARIFADO,
       CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN coalesce(LE.QUANTIDADE, 0) ELSE 1 END QUANTIDADE_LOTE
  FROM MIRVO_PCP.LOTE_ENTRADA LE
  JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  JOIN MIRVO_PCP.PALLET P ON P.ID_PALLET = LE.ID_PALLET
  JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO EA
    ON EA.ID_ENDERECO_ALMOXARIFADO = coalesce(P.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO)
  JOIN MIRVO_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA
  LEFT JOIN MIRVO_MAT.ALMOXARIFADO AX ON AX.CODIGO_ALMOXARIFADO = CA.CODIGO_ALMOXARIFADO
  LEFT JOIN MIRVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = AX.CODIGO_EMPRESA
 WHERE LE.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO AS numeric)
   AND PR.PRINCIPAL = 1
   AND coalesce(LE.DATA_IMPRESSA, LE.DATA_ETIQUETA, LE.DATA_PRODUCAO)
       <= sysdate() - make_interval(secs => coalesce(PR.TEMPO_INCUBACAO, 0) * 3600)
   AND coalesce(LE.EXPEDIDO, 0) = 0 AND coalesce(LE.CANCELADO, 0) = 0
   AND P.SITUACAO IN ('C', 'I')
   AND coalesce(CA.NAO_DISPONIVEL_VENDA, 0) = 0
   AND CA.ID_CAMARA IS DISTINCT FROM PA.ID_CAMARA_SEPARACAO
   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.LOTE_SEPARACAO_OCORRENCIA O
                    WHERE O.ID_PALLET = LE.ID_PALLET AND O.DATA_ESTORNO IS NULL)
   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_RESERVA_PALLET RP WHERE RP.ID_PALLET = LE.ID_PALLET)
   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_RESERVA_CAIXA RC WHERE RC.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA))SQL");

// Each box starts with SELECIONADO '0', so no row is marked after opening. The FILTRO marker is a
// plain SQL comment until Pesquisa replaces it with an AND clause, and 1 = 1 gives that clause
// something to follow.
const QString SqlSelecaoCaixas = QStringLiteral("/*PRG# 271*/\nSELECT '0'::varchar(1) SELECIONADO, X.* FROM (")
                                 + SqlLotesLivres
                                 + QStringLiteral(") X\n WHERE 1 = 1 /*FILTRO*/\n"
                                                  " ORDER BY X.DATA_PRODUCAO, X.ENDERECO_DESCRICAO, X.ID_LOTE_ENTRADA");

// Lots reserved as boxes are left out of their pallet's figures.
const QString SqlSelecaoPallets =
    QStringLiteral("/*PRG# 271*/\nSELECT X.ID_PALLET, X.ID_PALLET CODIGO_PALLET, '0'::varchar(1) SELECIONADO,\n"
                   "       X.SEQUENCIAL_PRODUTO, X.CODIGO_PRODUTO, X.ID_CAMARA, X.CAMARA_DESCRICAO,\n"
                   "       X.ENDERECO_DESCRICAO, min(X.DATA_PRODUCAO) DATA_PRODUCAO, min(X.DATA_VALIDADE) DATA_VALIDADE,\n"
                   "       sum(X.QUANTIDADE_LOTE) QUANTIDADE\n"
                   "  FROM (")
    + SqlLotesLivres
    + QStringLiteral(") X\n WHERE 1 = 1 /*FILTRO*/\n"
                     " GROUP BY X.ID_PALLET, X.SEQUENCIAL_PRODUTO, X.CODIGO_PRODUTO, X.ID_CAMARA, X.CAMARA_DESCRICAO,\n"
                     "          X.ENDERECO_DESCRICAO\n"
                     " ORDER BY min(X.DATA_PRODUCAO), X.ENDERECO_DESCRICAO, X.ID_PALLET");

// A box is reserved whole, so no quantity is stored. The new row also takes the box out of both
// selection lists, because SqlLotesLivres skips reserved lots.
const QString SqlReservaCaixa = QStringLiteral(
    "/*PRG# 271*/\nINSERT INTO MIRVO_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, DATA_RESERVA,"
    " USUARIO_RESERVA)\nVALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_LOTE_ENTRADA, sysdate(), session_user)");
// A pallet can be reserved in part, hence the quantity. The free-stock test looks only at the
// pallet's key, so a pallet of 60 reserved for 40 leaves the lists altogether, not just for those
// 40.
const QString SqlReservaPallet = QStringLiteral(
    "/*PRG# 271*/\nINSERT INTO MIRVO_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, DATA_RESERVA,"
    " USUARIO_RESERVA, QUANTIDADE_RESERVADA)\n"
    "VALUES (:SEQUENCIAL_ITEM_PEDIDO, :ID_PALLET, sysdate(), session_user, :QUANTIDADE_RESERVADA)");

}   // namespace

// Builds what the two dialogs share. Pesquisa relies on sql containing the FILTRO marker, exposing
// its columns through the alias X and taking a SEQUENCIAL_PRODUTO parameter. chave names the
// column used to find rows again, campoPesquisa the one compared with the search text.
TF_DigitacaoPedidoDetalheReserva::TF_DigitacaoPedidoDetalheReserva(TF_DigitacaoPedidoDetalheProduto *editor,
                                                                   const QString &sql, const QString &chave,
                                                                   const QString &campoPesquisa)
    : TF_DetailGrid5(editor), Editor(editor), chave_(chave), campoPesquisa_(campoPesquisa)
{
    SetBounds(0, 0, 800, 460);
    B_Novo->Hide();
    // The inherited save button becomes the reserve button; each derived class overrides
    // B_GravaClick to write its own kind of reservation.
    B_Grava->SetCaption(QStringLiteral("&Reservar"));
    auto *topo = new TPanel(this, this);
    topo->SetName(QStringLiteral("pnlPesquisa"));
    topo->SetBevelOuter(bvNone);
    topo->SetAlign(alTop);
    topo->SetHeight(34);
    Word_Search = new TEdit(this, topo);
    Word_Search->SetName(QStringLiteral("Word_Search"));
    Word_Search->SetBounds(8, 5, 200, 22);
    B_Pesquisa = Botao(this, topo, "B_Pesquisa", QString(), 214, 4, 130, 24);
    b_SelecionarTodos = Botao(this, topo, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"), 360, 4, 130, 24);
    b_DesmarcarTodos = Botao(this, topo, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), 496, 4, 130, 24);

    Q_Selecao = ConsultaDaTela(this, QStringLiteral("Q_Selecao"), sql);
    // Kept unchanged because Pesquisa replaces the marker inside the query's text; without this
    // copy a second search would find no marker left to replace.
    SQL_Original = sql;
    // Marks are kept in memory only: the update object writes nothing.
    Q_Selecao->SetCachedUpdates(true);
    UpdSelecao = new TUpdateSQL(this);
    Q_Selecao->SetUpdateObject(UpdSelecao);
    // Applied at each opening, as every search closes and reopens the query. A statement given to
    // this base must therefore return both date columns.
    Q_Selecao->AfterOpen = [this](TDataSet *) {
        for (const char *c : {"DATA_PRODUCAO", "DATA_VALIDADE"})
            Q_Selecao->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    };
    DS_Selecao = new TDataSource(this);
    DS_Selecao->SetDataSet(Q_Selecao);
    grd_Selecao = new TDBGrid(this, this);
    grd_Selecao->SetName(QStringLiteral("grd_Selecao"));
    grd_Selecao->SetAlign(alClient);
    grd_Selecao->SetDataSource(DS_Selecao);
    grd_Selecao->SetKeyFieldNames(chave);
    grd_Selecao->SetSortInView(true);
    grd_Selecao->SetFilterRowVisible(true);
    grd_Selecao->SetAutoWidth(true);

    B_Pesquisa->OnClick = [this](TObject *) { B_PesquisaClick(); };
    Word_Search->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        // Setting Key to 0 marks Enter as handled here, so it is not processed further.
        if (Key == VK_RETURN) {
            Key = 0;
            B_PesquisaClick();
        }
    };
    b_SelecionarTodos->OnClick = [this](TObject *) { MarcaTodos(1); };
    b_DesmarcarTodos->OnClick = [this](TObject *) { MarcaTodos(0); };
    FirstTabField = Word_Search;
}

// Cuts the link between data source and query before they are destroyed with the form.
TF_DigitacaoPedidoDetalheReserva::~TF_DigitacaoPedidoDetalheReserva() { DS_Selecao->SetDataSet(nullptr); }

// Enter searches in the search edit and moves nowhere else.
void TF_DigitacaoPedidoDetalheReserva::FormKeyPress(TObject *, QChar &) {}

// Starts from the original statement at each call, so an earlier search leaves no trace. Reopening
// also brings SELECIONADO back as '0', so marks made before a new search are gone.
void TF_DigitacaoPedidoDetalheReserva::Pesquisa(double sequencialProduto)
{
    produto_ = sequencialProduto;
    Q_Selecao->Close();
    Q_Selecao->SetSQLText(SQL_Original);
    const QString texto = Word_Search->Text().trimmed();
    // The typed text anywhere in the column, a % or _ in it matching itself.
    const SqlClausulas::CondicaoBusca busca = SqlClausulas::CondicaoDeBusca(
        QStringLiteral("X.") + campoPesquisa_, false, QStringLiteral("Contendo"), texto, QStringLiteral("PESQUISA"));
    // Empty text leaves the marker as a comment and creates no PESQUISA parameter, which is why
    // the binding below repeats this test. In the pallet dialog a text of 12 becomes a condition
    // on X.ID_PALLET containing 12.
    if (!texto.isEmpty())
        SubstituiTextoSQL(Q_Selecao, QStringLiteral("/*FILTRO*/"), QStringLiteral("AND ") + busca.sql);
    Q_Selecao->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(sequencialProduto);
    if (!texto.isEmpty())
        Q_Selecao->ParamByName(QStringLiteral("PESQUISA"))->SetValue(busca.valor);
    Q_Selecao->Open();
}

// Repeats the search for the product of the last Pesquisa call; before the first one produto_ is
// still 0.
void TF_DigitacaoPedidoDetalheReserva::B_PesquisaClick() { Pesquisa(produto_); }

// Rows hidden by the grid's filter keep the mark they had, and B_GravaClick still sees them, since
// it walks the query and not the grid.
void TF_DigitacaoPedidoDetalheReserva::MarcaTodos(int marca)
{
    if (!Q_Selecao->Active())
        return;
    const QString valor = QString::number(marca);
    // The keys are collected before the first edit, so changes made in the loop cannot alter the
    // list being walked.
    const std::vector<QVariant> chaves = grd_Selecao->ShownKeys();
    Q_Selecao->DisableControls();
    for (const QVariant &k : chaves) {
        if (!Q_Selecao->Locate(chave_, k))
            continue;
        Q_Selecao->Edit();
        Q_Selecao->FieldByName(QStringLiteral("SELECIONADO"))->SetValue(valor);
        Q_Selecao->Post();
    }
    Q_Selecao->First();
    Q_Selecao->EnableControls();
}

// ---- pallets ---------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(TF_DigitacaoPedidoDetalheProduto *editor)
    : TF_DigitacaoPedidoDetalheReserva(editor, SqlSelecaoPallets, QStringLiteral("ID_PALLET"),
                                       QStringLiteral("ID_PALLET"))
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalheReservaPallet"));
    SetCaption(QStringLiteral("Detalhe - Seleção de Pallet"));
    F_DigitacaoPedidoDetalheReservaPallet = this;
    ClearOnDestroy(&F_DigitacaoPedidoDetalheReservaPallet);
    B_Pesquisa->SetCaption(QStringLiteral("&Pesquisar Pallet"));
    TColumn *c = grd_Selecao->AddColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 30);
    // These strings match what the statement returns, what MarcaTodos writes and what B_GravaClick
    // compares with, so they must change together.
    c->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    grd_Selecao->AddColumn(QStringLiteral("CODIGO_PALLET"), QStringLiteral("Pallet"), 80)->SetReadOnly(true);
    grd_Selecao->AddColumn(QStringLiteral("CAMARA_DESCRICAO"), QStringLiteral("Câmara"), 170)->SetReadOnly(true);
    TColumn *endereco = grd_Selecao->AddColumn(QStringLiteral("ENDERECO_DESCRICAO"), QStringLiteral("Endereço"), 130);
    TColumn *producao = grd_Selecao->AddColumn(QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Menor Data Produção"), 160);
    grd_Selecao->AddColumn(QStringLiteral("DATA_VALIDADE"), QStringLiteral("Menor Data Validade"), 140)->SetReadOnly(true);
    TColumn *q = grd_Selecao->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Disponível"), 80);
    for (TColumn *x : {endereco, producao, q})
        x->SetReadOnly(true);
    grd_Selecao->SortBy(producao, soAscending);
    grd_Selecao->SortBy(endereco, soAscending, true);
}

// Spreads what the line still lacks over the marked pallets and stops once it is covered. Lacking
// 100, with marked pallets of 60, 50 and 30, the first is reserved for 60, the second for 40, and
// the third gets no row because the remainder is then -10. When nothing is lacking at the start no
// row is written, yet the dialog still closes.
void TF_DigitacaoPedidoDetalheReservaPallet::B_GravaClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja incluir os Pallet's selecionados na reserva?"), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // Walked in the order the query returned the pallets, until the line is covered.
    double restante = Editor->Reservas->Faltam();
    const QVariant item = Editor->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value();
    // Shared by the normal end and the failure path, so both refresh the editor's figures and
    // close the dialog.
    auto fim = [this] {
        Editor->AtualizaDadosReserva();
        SetModalResult(mrOk);
    };
    try {
        Q_Selecao->DisableControls();
        for (Q_Selecao->First(); !Q_Selecao->Eof() && restante > 0; Q_Selecao->Next()) {
            if (Q_Selecao->FieldByName(QStringLiteral("SELECIONADO"))->AsString() != QLatin1String("1"))
                continue;
            const double qtd = NumeroOuZero(Q_Selecao->FieldByName(QStringLiteral("QUANTIDADE"))->Value());
            auto ins = NovaConsulta(SqlReservaPallet);
            ins->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(item);
            ins->ParamByName(QStringLiteral("ID_PALLET"))->SetValue(Q_Selecao->FieldByName(QStringLiteral("ID_PALLET"))->Value());
            ins->ParamByName(QStringLiteral("QUANTIDADE_RESERVADA"))->SetValue(qtd <= restante ? qtd : restante);
            ins->ExecSQL();
            restante -= std::nearbyint(qtd);
        }
        Q_Selecao->EnableControls();
    } catch (...) {
        // What was reserved before the refusal stays; the figures show it and the dialog closes.
        Q_Selecao->EnableControls();
        // Runs before the exception is passed on, because nothing after the throw would be
        // reached.
        fim();
        throw;
    }
    fim();
}

// ---- boxes -----------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(TF_DigitacaoPedidoDetalheProduto *editor)
    : TF_DigitacaoPedidoDetalheReserva(editor, SqlSelecaoCaixas, QStringLiteral("ID_LOTE_ENTRADA"),
                                       QStringLiteral("NUMERO_CAIXA"))
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalheReservaCaixa"));
    SetCaption(QStringLiteral("Detalhe - Seleção de Caixas"));
    F_DigitacaoPedidoDetalheReservaCaixa = this;
    ClearOnDestroy(&F_DigitacaoPedidoDetalheReservaCaixa);
    B_Pesquisa->SetCaption(QStringLiteral("&Pesquisar Caixa"));
    TColumn *c = grd_Selecao->AddColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 30);
    c->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    // The positions matter: leitura[4], the production date, and leitura[3], the address, are
    // picked for sorting below, so a column inserted before them shifts both.
    std::vector<TColumn *> leitura{
        grd_Selecao->AddColumn(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Caixa"), 90),
        grd_Selecao->AddColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"), 80),
        grd_Selecao->AddColumn(QStringLiteral("CAMARA_DESCRICAO"), QStringLiteral("Câmara"), 170),
        grd_Selecao->AddColumn(QStringLiteral("ENDERECO_DESCRICAO"), QStringLiteral("Endereço"), 110),
        grd_Selecao->AddColumn(QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção"), 110),
        grd_Selecao->AddColumn(QStringLiteral("DATA_VALIDADE"), QStringLiteral(" Data Validade"), 110)};
    for (TColumn *x : leitura)
        x->SetReadOnly(true);
    grd_Selecao->SortBy(leitura[4], soAscending);
    grd_Selecao->SortBy(leitura[3], soAscending, true);
}

// Reserves the marked boxes whole and, unlike the pallet dialog, does not compare them with what
// the line still lacks. Boxes are searched by NUMERO_CAIXA but written by ID_LOTE_ENTRADA, the key
// of the entry lot.
void TF_DigitacaoPedidoDetalheReservaCaixa::B_GravaClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja incluir as Caixas selecionados na reserva?"), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    const QVariant item = Editor->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value();
    // Keeps the grid from following the cursor through the loop. Both ways out have to enable the
    // controls again, or the grid would stop showing changes.
    Q_Selecao->DisableControls();
    try {
        for (Q_Selecao->First(); !Q_Selecao->Eof(); Q_Selecao->Next()) {
            if (Q_Selecao->FieldByName(QStringLiteral("SELECIONADO"))->AsString() != QLatin1String("1"))
                continue;
            auto ins = NovaConsulta(SqlReservaCaixa);
            ins->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(item);
            ins->ParamByName(QStringLiteral("ID_LOTE_ENTRADA"))
                ->SetValue(Q_Selecao->FieldByName(QStringLiteral("ID_LOTE_ENTRADA"))->Value());
            ins->ExecSQL();
        }
    } catch (...) {
        // The dialog stays open on the refusal.
        Q_Selecao->EnableControls();
        throw;
    }
    Q_Selecao->EnableControls();
    // Reached only when no insert failed, so mrOk tells the caller that the marked boxes were all
    // written.
    Editor->AtualizaDadosReserva();
    SetModalResult(mrOk);
}
