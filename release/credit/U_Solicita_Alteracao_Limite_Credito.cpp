/*
 * Lists the credit-limit requests that match a customer and a period, and hands the current row to
 * an editor form to be created, changed or deleted. Both forms work on the same MainTable, so
 * defaults, validation and the statements that write a row are set up once, here. FormShow loads
 * the list, then checks the user's permission and posts a close when it is denied. An order editor
 * takes another path: AbreSolicitacaoLimiteCredito creates the list without showing it, runs the
 * editor for one customer and frees both.
 */
#include "U_Solicita_Alteracao_Limite_Credito.h"
#include <C_CriaComponente.h>

#include <RotinasBanco.h>
#include <U_CreditoCliente.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/application.h>
#include <ui/dialogs.h>


// Set by the two constructors and put back to null through ClearOnDestroy. The button handlers
// test the editor's pointer, which stays null until the list's FormCreate has run.
TF_Solicita_Alteracao_Limite_Credito *F_Solicita_Alteracao_Limite_Credito = nullptr;
TF_Solicita_Alteracao_Limite_Credito_Detalhe *F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

// A codigo_cliente of 0 switches the customer filter off. The end date comes in as midnight, so
// the + 1 carries the window over the whole final day: 10 May to 10 May ends at 11 May 00:00. A
// code outside a CASE list gives a null label. Both forms compare INFO_SITUACAO with 'Pendente' to
// choose a colour, so a new wording has to be changed there too.
const QString SqlSolicitacoesLimite = QStringLiteral(R"SQL(SELECT LS.ID_LIMITE_SOLICITACAO, LS.CODIGO_CLIENTE, LS.DATA, LS.USUARIO,
       LS.VALOR_SOLICITADO, LS.MOTIVO, LS.SITUACAO, LS.ORIGEM, LS.DATA_SITUACAO, LS.VALOR_APROVADO,
       LS.DATA_APROVACAO, LS.USUARIO_APROVACAO, LS.VALOR_ANTERIOR, LS.VALOR_RECOMENDADO, LS.OBSERVACAO,
       LS.SEQUENCIAL_SITUACAO_CLIENTE, LS.SITUACAO_APROVADA,
       CASE LS.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'E' THEN 'Em Avaliação' WHEN 'A' THEN 'Aprovada'
                        WHEN 'C' THEN 'Recusada' END::varchar(20) INFO_SITUACAO,
       CASE LS.ORIGEM WHEN 'MA' THEN 'Manual' WHEN 'TE' THEN 'Telemarketing' WHEN 'EN' THEN 'Entidade Novo'
                      WHEN 'ES' THEN 'Entidade Solicitação' WHEN 'PD' THEN 'Pedido Desktop' WHEN 'PW' THEN 'Pedido Web'
                      WHEN 'FC' THEN 'Perfil Cliente' END::varchar(30) ORIGEM_SOLICITACAO,
       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA
  FROM MIRVO_FIN.LIMITE_SOLICITACAO LS
  JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = LS.CODIGO_CLIENTE
/* Clausula WHERE */
 WHERE (CAST(:codigo_cliente AS numeric) = 0 OR LS.CODIGO_CLIENTE = CAST(:codigo_cliente AS numeric))
   AND LS.DATA BETWEEN CAST(:DATA_INICIO AS timestamp) AND CAST(:DATA_FINAL AS timestamp) + 1
/* Clausula ORDER BY */
 ORDER BY LS.DATA)SQL");

// The inner select names the figures so that the outer one can add them up. With a total credit
// and a LIMITE_CREDITO of 10000, a category at 5, a debt of 3000 and 2000 in pending orders, the
// tolerance is 10000 * 5 / 100 = 500 and the balance 10000 + 500 - 3000 - 2000 = 5500. A category
// that is null or not found gives a tolerance of 0. The Rede limit is read from the customer whose
// CGC equals CGC_MATRIZ, or is 0 without one.
const QString SqlSituacaoCliente = QStringLiteral(R"SQL(SELECT X.*,
       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO
  FROM (SELECT NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
               NVL((SELECT M.LIMITE_PEDIDO FROM MIRVO_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ LIMIT 1), 0) VALOR_LIMITE_PEDIDO_REDE,
               MIRVO_FIN.PKG_CLIENTE__LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,
               NVL(C.LIMITE_CREDITO, 0) * NVL((SELECT CP.TOLERANCIA FROM MIRVO_VEN.CATEGORIA_PEDIDO CP
                                                WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = CAST(:SEQUENCIAL_CATEGORIA_PEDIDO AS numeric)), 0)
                 / 100 VALOR_TOLERANCIA_CTG,
               MIRVO_FIN.PKG_CLIENTE__VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,
               MIRVO_FIN.PKG_CLIENTE__PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,
               S.DESCRICAO DESCRICAO_SITUACAO, C.CGC_MATRIZ
          FROM MIRVO_FIN.CLIENTE C
          LEFT JOIN MIRVO_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
         WHERE C.CODIGO_CLIENTE = CAST(:CODIGO_CLIENTE AS numeric)) X)SQL");

namespace {

const QString SqlPesquisaClientes = QStringLiteral(
    "SELECT /*PRG# 9086*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"\n"
    "  FROM MIRVO_FIN.CLIENTE C\n"
    " ORDER BY C.RAZAO_SOCIAL");

}   // namespace

// ---- the list -----------------------------------------------------------------------------------

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(TComponent *AOwner) : TF_EntryGrid5(AOwner)
{
    SetName(QStringLiteral("F_Solicita_Alteracao_Limite_Credito"));
    SetCaption(QStringLiteral("Solicitação de Limite de Crédito"));
    SetBounds(0, 0, 1080, 540);
    F_Solicita_Alteracao_Limite_Credito = this;
    ClearOnDestroy(&F_Solicita_Alteracao_Limite_Credito);

    MainTable->SetDatabaseName(NomeBancoDados);
    MainTable->SetSQLText(SqlSolicitacoesLimite);
    // The query joins two tables and computes labels, so rows are written by the three statements
    // below, which touch LIMITE_SOLICITACAO alone.
    MainTable->SetCachedUpdates(true);
    MainTable->SetUpdateObject(UPD_MainTable);
    UPD_MainTable->SetInsertSQL(QStringList{QStringLiteral(
        "INSERT INTO MIRVO_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO,\n"
        "       VALOR_SOLICITADO, SITUACAO, ORIGEM)\n"
        "VALUES (:ID_LIMITE_SOLICITACAO, :CODIGO_CLIENTE, :DATA, :USUARIO, :MOTIVO, :VALOR_SOLICITADO, :SITUACAO, :ORIGEM)")});
    // A request changes or goes only in the situation it was read in: once an analyst took it up
    // (approved it, say), the requester's stale save is refused.
    UPD_MainTable->SetModifySQL(QStringList{QStringLiteral(
        "UPDATE MIRVO_FIN.LIMITE_SOLICITACAO SET MOTIVO = :MOTIVO, VALOR_SOLICITADO = :VALOR_SOLICITADO\n"
        " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO AND SITUACAO IS NOT DISTINCT FROM :OLD_SITUACAO")});
    // The OLD_ parameters carry the values as they were read. IS NOT DISTINCT FROM counts two
    // nulls as equal, so a row read with a null SITUACAO can still be matched, which a plain =
    // would prevent.
    UPD_MainTable->SetDeleteSQL(QStringList{QStringLiteral(
        "DELETE FROM MIRVO_FIN.LIMITE_SOLICITACAO\n"
        " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO AND SITUACAO IS NOT DISTINCT FROM :OLD_SITUACAO")});

    // Gives a row only when the company has parameters and this user has a permission entry for
    // it; ValidaPermissaoSolicitacao treats a missing row as a refusal.
    Q_ValidaUsuario = ConsultaDaTela(this, QStringLiteral("Q_ValidaUsuario"), QStringLiteral(
        "SELECT NVL(P.ATIVAR_CONTROLE_ANALI_CREDITO, 0) ATIVAR_CONTROLE_ANALI_CREDITO,\n"
        "       NVL(A.SOLICITAR_CREDITO, 0) SOLICITAR_CREDITO\n"
        "  FROM MIRVO_VEN.PARAMETROS P\n"
        "  JOIN MIRVO_VEN.PERMISSAO_ANALISE_CREDITO A ON A.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        " WHERE P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)\n"
        "   AND A.USUARIO = :USUARIO"));

    PanelFiltro = Cria<TPanel>(this, this, "PanelFiltro");
    PanelFiltro->SetAlign(alTop);
    PanelFiltro->SetHeight(40);
    Rotulo(this, PanelFiltro, "Label1", QStringLiteral("Cliente"), 8, 12, 50);
    edtCliente = Cria<TEdit>(this, PanelFiltro, "edtCliente");
    edtCliente->SetBounds(60, 8, 80, 22);
    edtCliente->SetText(QStringLiteral("0"));
    B_ClienteSolicitaLimite = Cria<TSpeedButton>(this, PanelFiltro, "B_ClienteSolicitaLimite");
    B_ClienteSolicitaLimite->SetCaption(QStringLiteral("..."));
    B_ClienteSolicitaLimite->SetBounds(142, 8, 24, 22);
    lblCliente = Rotulo(this, PanelFiltro, "lblCliente", QStringLiteral("< Todos >"), 172, 12, 300);
    Rotulo(this, PanelFiltro, "Label2", QStringLiteral("Período"), 500, 12, 60);
    edtDataInicial = Cria<TDateEdit>(this, PanelFiltro, "edtDataInicial");
    edtDataInicial->SetBounds(560, 8, 100, 22);
    Rotulo(this, PanelFiltro, "Label3", QStringLiteral("a"), 666, 12, 14);
    edtDataFinal = Cria<TDateEdit>(this, PanelFiltro, "edtDataFinal");
    edtDataFinal->SetBounds(684, 8, 100, 22);

    gridManutencaoCredito = Cria<TcxGrid>(this, this, "gridManutencaoCredito");
    gridManutencaoCredito->SetAlign(alClient);
    auto *view = new TcxGridDBTableView(this, gridManutencaoCredito);
    view->SetName(QStringLiteral("gridManutencaoCreditoDBBandedTableView1"));
    view->SetDataSource(DS_MainTable);
    view->SetEditing(false);
    TGridBand *solicitacao = gridManutencaoCredito->AddBand(QStringLiteral("Solicitação"));
    TGridBand *aprovacao = gridManutencaoCredito->AddBand(QStringLiteral("Aprovação"));
    struct Coluna { const char *nome; const char *campo; const char *titulo; int largura; TGridBand *banda; };
    // Widths that show a request whole (who, why, from where, how much) at the list's size.
    for (const Coluna &c : {Coluna{"colId", "ID_LIMITE_SOLICITACAO", "ID", 44, solicitacao},
                            Coluna{"colOrigem", "ORIGEM_SOLICITACAO", "Origem", 118, solicitacao},
                            Coluna{"colCodigoCliente", "CODIGO_CLIENTE", "Código Cliente", 100, solicitacao},
                            Coluna{"colRazaoSocial", "RAZAO_SOCIAL", "Razão Social", 250, solicitacao},
                            Coluna{"colData", "DATA", "Data", 136, solicitacao},
                            Coluna{"colUsuario", "USUARIO", "Usuário", 76, solicitacao},
                            Coluna{"colMotivo", "MOTIVO", "Motivo", 200, solicitacao},
                            Coluna{"colValor", "VALOR_SOLICITADO", "Valor", 90, solicitacao},
                            Coluna{"colValorAprovado", "VALOR_APROVADO", "Valor", 90, aprovacao},
                            Coluna{"colDataAprovacao", "DATA_APROVACAO", "Data", 136, aprovacao},
                            Coluna{"colUsuarioAprovacao", "USUARIO_APROVACAO", "Usuário", 80, aprovacao},
                            Coluna{"colSituacao", "INFO_SITUACAO", "Situação", 90, aprovacao}}) {
        TcxGridDBColumn *col = view->CreateColumn(QString::fromLatin1(c.nome), QString::fromLatin1(c.campo),
                                                  QString::fromUtf8(c.titulo), c.largura);
        col->Column()->SetBand(c.banda);
    }
    cxGridBandTV = view;

    Localiza1 = new TMenuItem(this);
    Localiza1->SetName(QStringLiteral("Localiza1"));
    Localiza1->SetCaption(QStringLiteral("&Localiza"));
    Localiza1->SetShortCut(ShortCut(VK_F9));
    PopupMenu1->Items()->Add(Localiza1);
    Localiza1->OnClick = [this](TObject *) { B_Localiza->Click(); };

    OnCreate = Handler(&TF_Solicita_Alteracao_Limite_Credito::FormCreate);
    OnShow = Handler(&TF_Solicita_Alteracao_Limite_Credito::FormShow);
    OnClose = Handler(&TF_Solicita_Alteracao_Limite_Credito::FormClose);
    B_Novo->OnClick = Handler(&TF_Solicita_Alteracao_Limite_Credito::B_NovoClick);
    gridManutencaoCredito->OnDblClick = [this](TObject *s) { B_AlteraClick(s); };
    gridManutencaoCredito->OnGetCellStyle = Handler(&TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoCustomDrawCell);
    // Both events belong to the shared dataset, so they also run for rows that the editor inserts
    // or posts.
    MainTable->AfterInsert = Handler(&TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert);
    MainTable->BeforePost = Handler(&TF_Solicita_Alteracao_Limite_Credito::MainTableBeforePost);
    edtCliente->OnExit = Handler(&TF_Solicita_Alteracao_Limite_Credito::edtClienteExit);
    edtCliente->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_F3)
            B_ClienteSolicitaLimite->Click();
    };
    B_ClienteSolicitaLimite->OnClick = Handler(&TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick);
}

TF_Solicita_Alteracao_Limite_Credito::~TF_Solicita_Alteracao_Limite_Credito() = default;

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(TObject *Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    // The list is both owner and argument: the editor is destroyed with it and works on its
    // MainTable. The editor's constructor fills the global pointer that
    // AbreSolicitacaoLimiteCredito uses.
    TComponent::Create<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(this, this);
    edtDataInicial->SetDate(QDate::currentDate());
    edtDataFinal->SetDate(QDate::currentDate());
}

void TF_Solicita_Alteracao_Limite_Credito::FormShow(TObject *Sender)
{
    TF_EntryGrid5::FormShow(Sender);
    ReabreComFiltro();
    Q_ValidaUsuario->Close();
    Q_ValidaUsuario->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(NumeroOuZero(EmpresaAtual()));
    Q_ValidaUsuario->ParamByName(QStringLiteral("USUARIO"))->SetValue(UsuarioBanco());
    Q_ValidaUsuario->Open();
    ValidaPermissaoSolicitacao();
}

void TF_Solicita_Alteracao_Limite_Credito::ValidaPermissaoSolicitacao()
{
    // Emptiness is tested before a field is read. A missing row and a switched-off control share
    // the first message; the second appears when the control is on but SOLICITAR_CREDITO is 0.
    // With 1 in both, erro stays empty and the form stays open.
    const bool semLinha = Q_ValidaUsuario->IsEmpty();
    QString erro;
    if (semLinha || NumeroOuZero(Q_ValidaUsuario->FieldByName(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO"))->Value()) == 0)
        erro = QStringLiteral("Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle "
                              "de Análise de Crédito\" estiver marcado. Por favor, verifique!");
    else if (NumeroOuZero(Q_ValidaUsuario->FieldByName(QStringLiteral("SOLICITAR_CREDITO"))->Value()) == 0)
        erro = QStringLiteral("Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, "
                              "verifique em Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito.");
    if (erro.isEmpty())
        return;
    MessageDlg(erro, mtError, mbOK);
    // The close takes effect once the show has completed.
    std::weak_ptr<bool> vivo = AliveToken();
    // The posted call can run after the form is gone. The weak pointer does not keep the token
    // alive, so once the form has released it the lambda finds it expired and leaves the form
    // pointer untouched.
    Application->Post([this, vivo] {
        if (!vivo.expired())
            Close();
    });
}

void TF_Solicita_Alteracao_Limite_Credito::ReabreComFiltro()
{
    // The parameters are changed while the query is closed and take effect on the Open. A customer
    // text that yields 0 lists everyone. Both dates go in at 00:00; the SQL adds the day that
    // includes the end date, so adding it here as well would bring in a day too many.
    MainTable->Close();
    MainTable->ParamByName(QStringLiteral("codigo_cliente"))->SetValue(NumeroOuZero(edtCliente->Text().trimmed()));
    MainTable->ParamByName(QStringLiteral("DATA_INICIO"))->SetValue(QDateTime(edtDataInicial->Date(), QTime(0, 0)));
    MainTable->ParamByName(QStringLiteral("DATA_FINAL"))->SetValue(QDateTime(edtDataFinal->Date(), QTime(0, 0)));
    MainTable->Open();
}

void TF_Solicita_Alteracao_Limite_Credito::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_EntryGrid5::FormClose(Sender, Action);
    MainTable->Close();
}

void TF_Solicita_Alteracao_Limite_Credito::B_LocalizaClick(TObject *Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);
    // The customer name is refreshed by a direct call because F9 can be pressed while the field
    // still has the focus, before its exit event has fired. For an unknown code the list comes up
    // empty first and the warning follows.
    ReabreComFiltro();
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::B_NovoClick(TObject *)
{
    if (F_Solicita_Alteracao_Limite_Credito_Detalhe)
        F_Solicita_Alteracao_Limite_Credito_Detalhe->NovoRegistro(MainTable);
    // The list is queried again after the editor returns, so the rows show what the database
    // holds. A new request outside the chosen customer or period does not appear.
    B_Localiza->Click();
}

void TF_Solicita_Alteracao_Limite_Credito::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid5::B_AlteraClick(Sender);
    if (F_Solicita_Alteracao_Limite_Credito_Detalhe && MainTable->Active() && !MainTable->IsEmpty())
        F_Solicita_Alteracao_Limite_Credito_Detalhe->AlteraRegistro(MainTable);
}

void TF_Solicita_Alteracao_Limite_Credito::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid5::B_ExcluiClick(Sender);
    if (F_Solicita_Alteracao_Limite_Credito_Detalhe && MainTable->Active() && !MainTable->IsEmpty())
        F_Solicita_Alteracao_Limite_Credito_Detalhe->ExcluiRegistro(MainTable, true, mrNone);
}

void TF_Solicita_Alteracao_Limite_Credito::B_PrintClick(TObject *Sender)
{
    // The base print handler finds these two pointers null, while cxGridBandTV still points to the
    // banded view set in the constructor. They have to be cleared before the call.
    Grid = nullptr;
    cxGridTV = nullptr;
    TF_EntryGrid5::B_PrintClick(Sender);
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterOpen(TDataSet *DataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    for (const char *c : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
        MainTable->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableAfterInsert(TDataSet *)
{
    auto poe = [this](const char *c, const QVariant &v) { MainTable->FieldByName(QString::fromLatin1(c))->SetValue(v); };
    // The id is drawn at insert and not at save, so an abandoned request leaves a gap in the
    // numbering.
    poe("ID_LIMITE_SOLICITACAO", ProximoSequencial(QStringLiteral("MIRVO_FIN.SQ_LIMITE_SOLICITACAO")));
    poe("DATA", DataHoraServidor());
    poe("USUARIO", UsuarioBanco());
    poe("SITUACAO", QStringLiteral("P"));
    // In rows read from the database the two labels come from the SQL's CASE expressions. A new
    // row has no such source, so each label is set next to its code and must agree with the
    // query's wording.
    poe("INFO_SITUACAO", QStringLiteral("Pendente"));
    poe("ORIGEM", QStringLiteral("MA"));
    poe("ORIGEM_SOLICITACAO", QStringLiteral("Manual"));
}

void TF_Solicita_Alteracao_Limite_Credito::MainTableBeforePost(TDataSet *)
{
    TField *valor = MainTable->FieldByName(QStringLiteral("VALOR_SOLICITADO"));
    // Runs for new and changed requests alike. Null, zero and negative values are refused; 0.01
    // passes. Abort raises the silent exception that stops the post.
    if (valor->IsNull() || valor->AsFloat() <= 0) {
        MessageDlg(QStringLiteral("Informe um valor solicitado maior que zero."), mtWarning, mbOK);
        Abort();
    }
}

void TF_Solicita_Alteracao_Limite_Credito::edtClienteExit(TObject *)
{
    const double codigo = NumeroOuZero(edtCliente->Text().trimmed());
    if (codigo == 0) {
        lblCliente->SetCaption(QStringLiteral("< Todos >"));
        return;
    }
    const QVariant nome = BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                          QStringLiteral("CODIGO_CLIENTE"), codigo);
    if (nome.isNull()) {
        MessageDlg(QStringLiteral("Cliente não Cadastrado no Sistema!"), mtWarning, mbOK);
        // The cleared text counts as 0, so the next exit takes the all-customers path and resets
        // the label. The focus goes back only if the field can take it, as this handler is also
        // called directly.
        edtCliente->Clear();
        if (edtCliente->CanFocus())
            edtCliente->SetFocus();
        return;
    }
    lblCliente->SetCaption(nome.toString());
}

void TF_Solicita_Alteracao_Limite_Credito::B_ClienteSolicitaLimiteClick(TObject *)
{
    const QVariant codigo = F_PesquisaGlobal5->Open(SqlPesquisaClientes, 1, 2, 3, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    // Fixed notation without decimals keeps long codes whole: by default QString::number would
    // turn 1234567 into 1.23457e+06. Setting the text from code does not count as leaving the
    // field, so the exit handler is called to update the name.
    edtCliente->SetText(QString::number(NumeroOuZero(codigo), 'f', 0));
    edtClienteExit(edtCliente);
}

void TF_Solicita_Alteracao_Limite_Credito::gridManutencaoCreditoCustomDrawCell(TObject *, int Row, TColumn *,
                                                                               TCellStyle &Style)
{
    // The text is taken from the row being drawn, since the dataset stands on one record while the
    // grid draws many.
    TColumn *situacao = gridManutencaoCredito->View()->ColumnByFieldName(QStringLiteral("INFO_SITUACAO"))->Column();
    if (situacao->DisplayText(Row) == QLatin1String("Pendente"))
        Style.FontColor = clRed;
    // Tested last so that white replaces the red of a pending request on the selected row.
    if (Row == gridManutencaoCredito->FocusedRow()) {
        Style.FontColor = clWhite;
        Style.Color = TColor(0x6A240A);
    }
}

// ---- the header editor's request ----------------------------------------------------------------

void AbreSolicitacaoLimiteCredito(const QString &origem, const QVariant &cliente)
{
    // Create has to run FormCreate as well, since that builds the editor used below. The list is
    // freed as soon as DadosCliente returns or throws, and the editor goes with it, so
    // DadosCliente must not return while the editor is still in use.
    auto *lista = TComponent::Create<TF_Solicita_Alteracao_Limite_Credito>(Application);
    try {
        F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(NumeroOuZero(cliente), origem);
    } catch (...) {
        lista->Free();
        throw;
    }
    lista->Free();
}

namespace {
class TParteSolicitacaoCredito : public TParteEditorPedido {
public:
    using TParteEditorPedido::TParteEditorPedido;
    bool SolicitaAlteracaoLimiteCredito(const QString &origem, const QVariant &cliente) override
    {
        AbreSolicitacaoLimiteCredito(origem, cliente);
        return true;
    }
};
}  // namespace

TTipoParteEditorPedido ParteSolicitacaoLimiteCredito()
{
    // Pairs the key with a factory, so a part is built for the order editor it receives and not
    // shared between editors.
    return {QStringLiteral("credito"), [](TF_DigitacaoPedidoDetalhe &e) { return new TParteSolicitacaoCredito(e); }};
}
