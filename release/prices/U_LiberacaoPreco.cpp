/*
 * Lists the price releases of one company and controls how they are added, changed and deleted.
 * The company is the current row of Q_Empresa: EscolheEmpresa moves to it and refreshes its
 * parameters, and B_LocalizaClick must follow to load MainTable for it. Button clicks meet in
 * B_NovoClick, which passes MainTable to the record editor. A new record is prefilled by
 * MainTableAfterInsert, and RegrasGravacao runs before a post, both testing the record and
 * completing some of its fields. The order screen drives the same list through the global
 * F_LiberacaoPreco without showing it.
 */
#include "U_LiberacaoPreco.h"
#include "FaixaLiberacaoPreco.h"
#include "U_LiberacaoPrecoDetalhe.h"
#include "U_LiberacaoPrecoProduto.h"

#include <core/formatting.h>
#include <core/variant.h>
#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

// Set by the constructor and cleared on destruction. It holds a single form, so creating a second
// list redirects every user of the global to the newer one.
TF_LiberacaoPreco *F_LiberacaoPreco = nullptr;

using liberacao::Numero;

// The payment condition is a left join because a release on a "UN" table has none; an inner join
// would hide those releases. The other joins are inner, so a release whose client, representative,
// table or product is gone is not listed. A null VENDA_LIBERADA reads as 1, while new records
// start at 0.
const QString SqlLiberacaoPreco = QStringLiteral(R"SQL(SELECT /*PRG#295*/ * FROM(
SELECT L.CODIGO_CLIENTE, L.SEQUENCIAL_PRODUTO, L.CODIGO_REPRESENTANTE, L.DATA_VENCIMENTO,
       L.PRECO_ANTERIOR, L.PRECO_LIBERADO, L.ID_LIBERACAO_PRECO, L.CODIGO_EMPRESA,
       L.SEQUENCIAL_TABELA_PRECO, L.ALTERA_COMISSAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO, L.COMISSAO,
       L.USUARIO, L.PRECO_CUSTO_ANTERIOR, L.PRECO_CUSTO_LIBERADO, L.ALTERA_PRECO_CUSTO,
       NVL(L.VENDA_LIBERADA,1) VENDA_LIBERADA, L.LIBERADO_PRECO_FORA_ALCADA, L.PESO_MINIMO_LIBERACAO,
       L.REDE, L.SEQUENCIAL_ITEM_PEDIDO,
       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.CPF_CNPJ CGC_CLIENTE, EC.FANTASIA CLIENTE,
       EC.NOME RAZAO_SOCIAL_CLIENTE,
       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ER.NOME RAZAO_SOCIAL_REPRESENTANTE,
       ER.FANTASIA REPRESENTANTE,
       P.CODIGO_PRODUTO, P.DESCRICAO PRODUTO,
       T.NUMERO_TABELA, T.DESCRICAO TABELA_PRECO, NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,
       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO CONDICAO_PAGAMENTO
  FROM MIRVO_VEN.LIBERACAO_PRECO L
  JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
  JOIN MIRVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE
  JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE
  JOIN MIRVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE
  JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO
  JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  LEFT JOIN MIRVO_VEN.CONDICAO_PAGAMENTO CP ON L.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO
 WHERE L.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
 ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC) X)SQL");

// Each parameter takes the name of a MainTable field. The names and descriptions joined in for
// display are absent, since they belong to other tables.
const QString SqlInsereLiberacaoPreco = QStringLiteral(R"SQL(INSERT /*PRG#295*/ INTO MIRVO_VEN.LIBERACAO_PRECO
  (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,
   SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO,
   COMISSAO, ALTERA_COMISSAO, PRECO_CUSTO_ANTERIOR, PRECO_CUSTO_LIBERADO, ALTERA_PRECO_CUSTO,
   VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA, PESO_MINIMO_LIBERACAO, REDE, SEQUENCIAL_ITEM_PEDIDO)
VALUES
  (:ID_LIBERACAO_PRECO, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_REPRESENTANTE, :SEQUENCIAL_TABELA_PRECO,
   :SEQUENCIAL_CONDICAO_PAGAMENTO, :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR, :PRECO_LIBERADO, :DATA_VENCIMENTO,
   :COMISSAO, :ALTERA_COMISSAO, :PRECO_CUSTO_ANTERIOR, :PRECO_CUSTO_LIBERADO, :ALTERA_PRECO_CUSTO,
   :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA, :PESO_MINIMO_LIBERACAO, :REDE, :SEQUENCIAL_ITEM_PEDIDO))SQL");

// Finds the row by the key's value before the edit, hence the OLD_ prefix. Client, representative,
// product, table, condition and date are not in the SET list, so they stay as they were inserted.
const QString SqlAlteraLiberacaoPreco = QStringLiteral(R"SQL(UPDATE /*PRG#295*/ MIRVO_VEN.LIBERACAO_PRECO
   SET PRECO_LIBERADO = :PRECO_LIBERADO,
       PRECO_CUSTO_LIBERADO = :PRECO_CUSTO_LIBERADO,
       ALTERA_PRECO_CUSTO = :ALTERA_PRECO_CUSTO,
       ALTERA_COMISSAO = :ALTERA_COMISSAO,
       COMISSAO = :COMISSAO,
       VENDA_LIBERADA = :VENDA_LIBERADA,
       LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA,
       PESO_MINIMO_LIBERACAO = :PESO_MINIMO_LIBERACAO,
       REDE = :REDE
 WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO)SQL");

const QString SqlExcluiLiberacaoPreco = QStringLiteral(
    "DELETE /*PRG#295*/ FROM MIRVO_VEN.LIBERACAO_PRECO WHERE ID_LIBERACAO_PRECO = :OLD_ID_LIBERACAO_PRECO");

namespace {

// The company's latest release, whose keys a new release copies under "METODO_C".
const QString SqlUltimaLiberacao = QStringLiteral(R"SQL(SELECT /*PRG#295*/ L.CODIGO_REPRESENTANTE, L.CODIGO_CLIENTE,
       L.SEQUENCIAL_TABELA_PRECO, L.SEQUENCIAL_CONDICAO_PAGAMENTO,
       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, ER.FANTASIA REPRESENTANTE,
       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.FANTASIA CLIENTE,
       T.NUMERO_TABELA, T.DESCRICAO TABELA_PRECO, NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,
       CP.DESCRICAO CONDICAO_PAGAMENTO, CP.CODIGO_CONDICAO_PAGAMENTO
  FROM MIRVO_VEN.LIBERACAO_PRECO L
  JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE
  JOIN MIRVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE
  JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = L.CODIGO_REPRESENTANTE
  JOIN MIRVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE
  JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO
  LEFT JOIN MIRVO_VEN.CONDICAO_PAGAMENTO CP ON L.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO
 WHERE 1 = 1
   AND T.CANCELADO <> 1
   AND L.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
 ORDER BY L.DATA_VENCIMENTO DESC, L.ID_LIBERACAO_PRECO DESC
 LIMIT 1)SQL");

}   // namespace

// Builds the controls and queries and connects the handlers, but opens no query. Opening is left
// to FormCreate and FormShow, when the parts they depend on exist.
TF_LiberacaoPreco::TF_LiberacaoPreco(TComponent *AOwner) : TF_EntryGrid5(AOwner)
{
    SetName(QStringLiteral("F_LiberacaoPreco"));
    SetCaption(QStringLiteral("Liberação de Preço"));
    SetBounds(0, 0, 900, 520);
    // The global is set here so that the editor created in FormCreate can already find its list;
    // ClearOnDestroy resets it, so no dangling pointer stays behind.
    F_LiberacaoPreco = this;
    ClearOnDestroy(&F_LiberacaoPreco);

    MainTable->SetDatabaseName(NomeBancoDados);
    MainTable->SetSQLText(SqlLiberacaoPreco);
    // With cached updates, posted changes wait in memory until they are applied through the three
    // statements of UPD_MainTable. The joined select could not be updated directly.
    MainTable->SetCachedUpdates(true);
    MainTable->SetUpdateObject(UPD_MainTable);
    UPD_MainTable->SetInsertSQL(QStringList{SqlInsereLiberacaoPreco});
    UPD_MainTable->SetModifySQL(QStringList{SqlAlteraLiberacaoPreco});
    UPD_MainTable->SetDeleteSQL(QStringList{SqlExcluiLiberacaoPreco});

    // Offers just the companies that permissao_empresa grants to the login, sorted by the name
    // shown. A company asked for in EscolheEmpresa may therefore be absent from it.
    Q_Empresa = ConsultaDaTela(this, QStringLiteral("Q_Empresa"), QStringLiteral(
        "SELECT E.CODIGO_EMPRESA,\n"
        "       ") + SqlEmpresaEntreParenteses(QStringLiteral("E")) + QStringLiteral(" RAZAO_SOCIAL\n"
        "  FROM MIRVO_FIS.EMPRESA E\n"
        " WHERE mirvo.permissao_empresa(E.CODIGO_EMPRESA) = 1\n"
        " ORDER BY 2"));
    DS_Empresa = new TDataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);
    Q_Parametros = ConsultaDaTela(this, QStringLiteral("Q_Parametros"), QStringLiteral(
        "SELECT utiliza_ordem_carregamento, consulta_sintegra, consulta_sintegra_marchant, utiliza_frete_pedido,\n"
        "       dias_maximo_entrega, tabela_preco_descentralizada, filtro_digitacao_pedido\n"
        "  FROM MIRVO_VEN.PARAMETROS\n"
        " WHERE codigo_empresa = CAST(:codigo_empresa AS numeric)"));
    // Kept open to reuse for the form's life; PermiteForaFaixa closes and reopens it at each
    // check.
    Q_PermissaoUsuario = ConsultaDaTela(this, QStringLiteral("Q_PermissaoUsuario"), SqlPermissaoUsuario);

    Panel1 = new TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(36);
    auto *rotulo = new TLabel(this, Panel1);
    rotulo->SetName(QStringLiteral("Label1"));
    rotulo->SetCaption(QStringLiteral("Empresa"));
    rotulo->SetBounds(8, 10, 60, 18);
    DBLookupComboBox1 = new TDBLookupComboBox(this, Panel1);
    DBLookupComboBox1->SetName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(70, 6, 360, 22);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));

    Panel2 = new TPanel(this, this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetAlign(alBottom);
    Panel2->SetHeight(32);
    SpeedButton1 = new TSpeedButton(this, Panel2);
    SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
    SpeedButton1->SetCaption(QStringLiteral("Planilha de Liberação"));
    SpeedButton1->SetBounds(8, 4, 180, 24);

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    // The grid only displays. Changes go through the record editor, so direct typing in a cell is
    // shut off.
    DBGrid1->SetDataSource(DS_MainTable);
    DBGrid1->SetReadOnly(true);
    struct Coluna { const char *campo; const char *titulo; int largura; };
    for (const Coluna &c : {Coluna{"DATA_VENCIMENTO", "Data", 84}, Coluna{"CLIENTE", "Cliente", 205},
                            Coluna{"PRODUTO", "Produto", 247}, Coluna{"PRECO_ANTERIOR", "Anterior", 63},
                            Coluna{"PRECO_LIBERADO", "Liberado", 70}, Coluna{"REPRESENTANTE", "Representante", 265}}) {
        TColumn *col = DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col->SetTitleAlignment(taCenter);
    }
    Grid = DBGrid1;

    OnCreate = Handler(&TF_LiberacaoPreco::FormCreate);
    OnShow = Handler(&TF_LiberacaoPreco::FormShow);
    OnDestroy = Handler(&TF_LiberacaoPreco::FormDestroy);
    // New, change, delete and the grid's double click share one handler, which tells them apart by
    // Sender. A further control connected here does nothing until B_NovoClick knows it.
    B_Novo->OnClick = Handler(&TF_LiberacaoPreco::B_NovoClick);
    B_Altera->OnClick = Handler(&TF_LiberacaoPreco::B_NovoClick);
    B_Exclui->OnClick = Handler(&TF_LiberacaoPreco::B_NovoClick);
    DBGrid1->OnDblClick = Handler(&TF_LiberacaoPreco::B_NovoClick);
    SpeedButton1->OnClick = Handler(&TF_LiberacaoPreco::SpeedButton1Click);
    DBLookupComboBox1->OnCloseUp = Handler(&TF_LiberacaoPreco::DBLookupComboBox1CloseUp);
    // These two cover records inserted or posted by the record editor too, since it works on this
    // same MainTable.
    MainTable->AfterInsert = Handler(&TF_LiberacaoPreco::MainTableAfterInsert);
    MainTable->BeforePost = Handler(&TF_LiberacaoPreco::MainTableBeforePost);
}

TF_LiberacaoPreco::~TF_LiberacaoPreco() = default;

// The order counts: the companies must be open before ReabreParametros, which takes the company
// from their current row. The record editor is created here with this form as owner, so it exists
// even when the list is never shown.
void TF_LiberacaoPreco::FormCreate(TObject *Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    TComponent::Create<TF_LiberacaoPrecoDetalhe>(this, this);
    Q_Empresa->Close();
    Q_Empresa->Open();
    ReabreParametros();
}

void TF_LiberacaoPreco::FormDestroy(TObject *Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    // Frees the editor only when this form owns it, because the global may by then point to the
    // editor of another list. The global is cleared before Free so that nothing reaches the editor
    // while it is being destroyed.
    if (F_LiberacaoPrecoDetalhe && F_LiberacaoPrecoDetalhe->Owner() == this) {
        TF_LiberacaoPrecoDetalhe *editor = F_LiberacaoPrecoDetalhe;
        F_LiberacaoPrecoDetalhe = nullptr;
        editor->Free();
    }
}

// Starts on the session's company and loads its releases. The order screen does not show the form,
// so it makes the same two calls itself, with the order's company.
void TF_LiberacaoPreco::FormShow(TObject *Sender)
{
    TF_EntryGrid5::FormShow(Sender);
    EscolheEmpresa(EmpresaAtual());
    B_LocalizaClick(B_Localiza);
}

// Null when the companies are closed or none is granted; callers turn that into 0 through Numero
// when they bind it.
QVariant TF_LiberacaoPreco::EmpresaAtualLista() const
{
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty())
        return {};
    return Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
}

// A null company keeps the current row. The list itself is not reloaded here: call B_LocalizaClick
// afterwards, or the grid goes on showing the previous company.
void TF_LiberacaoPreco::EscolheEmpresa(const QVariant &empresa)
{
    if (!Q_Empresa->Active())
        Q_Empresa->Open();
    if (!empresa.isNull())
        Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), Numero(empresa));
    // The combo is set from the row actually reached, not from the argument, so the two agree even
    // when the requested company is not among those granted.
    DBLookupComboBox1->SetKeyValue(EmpresaAtualLista());
    ReabreParametros();
}

// Queries the parameters only when the company has changed since the last reading. Parameters
// edited elsewhere meanwhile are thus not noticed until another company is chosen.
void TF_LiberacaoPreco::ReabreParametros()
{
    const QVariant empresa = EmpresaAtualLista();
    if (Q_Parametros->Active() && empresa == empresaParametros_)
        return;
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("codigo_empresa"))->SetValue(Numero(empresa));
    Q_Parametros->Open();
    // Stored after Open succeeds. If Open raises, the query stays closed and the next call tries
    // again.
    empresaParametros_ = empresa;
}

// Closed, empty, null and any value other than 1 all count as no.
bool TF_LiberacaoPreco::TabelaPrecoDescentralizada() const
{
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty()
           && Numero(Q_Parametros->FieldByName(QStringLiteral("tabela_preco_descentralizada"))->Value()) == 1;
}

// Choosing a company moves Q_Empresa first, because B_LocalizaClick binds the company from that
// row and not from the combo.
void TF_LiberacaoPreco::DBLookupComboBox1CloseUp(TObject *)
{
    EscolheEmpresa(DBLookupComboBox1->KeyValue());
    B_LocalizaClick(B_Localiza);
}

void TF_LiberacaoPreco::B_LocalizaClick(TObject *Sender)
{
    TF_EntryGrid5::B_LocalizaClick(Sender);
    // The dataset is closed before the parameter changes, so the next Open runs with the new
    // company. With no company the parameter is 0.
    MainTable->Close();
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Numero(EmpresaAtualLista()));
    MainTable->Open();
}

// Forwards the Sender unchanged: called with something other than one of the known buttons or the
// grid, it has no effect.
void TF_LiberacaoPreco::B_AlteraClick(TObject *Sender) { B_NovoClick(Sender); }
void TF_LiberacaoPreco::B_ExcluiClick(TObject *Sender) { B_NovoClick(Sender); }

// The single entry to the record editor, for clicks and for LiberarPrecoVenda, which passes B_Novo
// or B_Altera as Sender. Change and delete need a current record and are silently ignored on a
// closed or empty list.
void TF_LiberacaoPreco::B_NovoClick(TObject *Sender)
{
    TF_LiberacaoPrecoDetalhe *editor = F_LiberacaoPrecoDetalhe;
    if (!editor)
        return;
    if (Sender == B_Novo) {
        editor->NovoRegistro(MainTable);
    } else if (Sender == B_Altera || Sender == DBGrid1) {
        if (MainTable->Active() && !MainTable->IsEmpty())
            editor->AlteraRegistro(MainTable);
    } else if (Sender == B_Exclui) {
        // Enabled is tested here because a call made from code would otherwise delete even while
        // the button is disabled.
        if (B_Exclui->Enabled() && MainTable->Active() && !MainTable->IsEmpty())
            editor->ExcluiRegistro(MainTable, true, mrNone);
    }
}

// The sheet is freed on both paths, then the list is reopened, with its company parameter still
// bound, to show what was changed in the sheet.
void TF_LiberacaoPreco::SpeedButton1Click(TObject *)
{
    auto *planilha = TComponent::Create<TF_LiberacaoPrecoProduto>(this);
    try {
        planilha->ShowModal();
    } catch (...) {
        planilha->Free();
        throw;
    }
    planilha->Free();
    MainTable->Close();
    MainTable->Open();
}

// Runs at each opening, after the base form's own work. Prices show four decimals and the
// commission two; this affects the display, not the stored values.
void TF_LiberacaoPreco::MainTableAfterOpen(TDataSet *DataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    for (const char *c : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "PRECO_CUSTO_ANTERIOR", "PRECO_CUSTO_LIBERADO"})
        MainTable->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral("##,###,##0.0000"));
    MainTable->FieldByName(QStringLiteral("COMISSAO"))->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    const std::pair<const char *, const char *> rotulos[] = {
        {"DATA_VENCIMENTO", "Data"}, {"PRECO_ANTERIOR", "Preço Anterior"}, {"PRECO_LIBERADO", "Preço Liberado"},
        {"USUARIO", "Usuário Liberação"}, {"CLIENTE", "Cliente"}, {"REPRESENTANTE", "Representante"},
        {"PRODUTO", "Produto"}, {"NUMERO_TABELA", "Número Tabela"}, {"TABELA_PRECO", "Tabela Preço"},
        {"CONDICAO_PAGAMENTO", "Condição Pagamento"}, {"COMISSAO", "Comissao"}};
    // Labels are read as UTF-8 because they carry accents: as Latin-1, the "ç" of "Preço" would
    // come out as two characters. Field names are plain ASCII, so either reading serves them.
    for (const auto &[campo, rotulo] : rotulos)
        MainTable->FieldByName(QString::fromLatin1(campo))->SetDisplayLabel(QString::fromUtf8(rotulo));
}

// Fills the defaults of a new record, then, under "METODO_C", the keys of the company's latest
// release. It runs before the record editor's user types anything, so each of these values can
// still be replaced.
void TF_LiberacaoPreco::MainTableAfterInsert(TDataSet *)
{
    auto poe = [this](const char *campo, const QVariant &v) { MainTable->FieldByName(QString::fromLatin1(campo))->SetValue(v); };
    // The number is drawn at insert, not at save, so an abandoned record leaves a gap in the
    // sequence.
    poe("ID_LIBERACAO_PRECO", ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_LIBERACAO_PRECO")));
    poe("CODIGO_EMPRESA", EmpresaAtualLista());
    // The server's date at midnight, so the workstation's clock has no say and LiberarPrecoVenda's
    // one-day search finds the record.
    poe("DATA_VENCIMENTO", QDateTime(DataHoraServidor().date(), QTime(0, 0)));
    for (const char *c : {"ALTERA_COMISSAO", "ALTERA_PRECO_CUSTO", "VENDA_LIBERADA", "REDE"})
        poe(c, 0);
    poe("USUARIO", UsuarioBanco());
    if (ValorConfiguracao(QStringLiteral("calculo_faturamento")).toString() != QLatin1String("METODO_C"))
        return;
    auto q = NovaConsulta(SqlUltimaLiberacao);
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Numero(EmpresaAtualLista()));
    q->Open();
    // The company's first release has nothing to copy and keeps the plain defaults.
    if (q->IsEmpty())
        return;
    // The descriptions are copied along with the keys because they come from joins in the list's
    // select, and a record not yet saved has no joined row to show them from.
    // VARIACAO_UNIDADE_VENDIDA matters beyond display: two of the save rules read it.
    for (const char *c : {"CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "SEQUENCIAL_TABELA_PRECO",
                          "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_ENTIDADE_REPRESENTANTE", "REPRESENTANTE",
                          "CODIGO_ENTIDADE_CLIENTE", "CLIENTE", "NUMERO_TABELA", "TABELA_PRECO",
                          "VARIACAO_UNIDADE_VENDIDA", "CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO"})
        poe(c, q->FieldByName(QString::fromLatin1(c))->Value());
}

// Builds the checks of a save as a list of named rules. Their order is part of the logic, since
// some rules write fields that later ones read. The rules read the record when they run, not when
// the list is built.
TListaRegras TF_LiberacaoPreco::RegrasGravacao()
{
    using namespace regras;
    auto f = [this](const char *campo) { return MainTable->FieldByName(QString::fromLatin1(campo)); };
    // The editor's edit where the user fixes the value, when it can take the focus.
    auto foca = [](const char *controle) {
        // Returns an action to be run later, so the editor and the control are looked up at that
        // moment. The name is captured as a pointer: pass a string literal or other text that
        // outlives the rule.
        return [controle] {
            if (!F_LiberacaoPrecoDetalhe)
                return;
            TWinControl *c = F_LiberacaoPrecoDetalhe->Find<TWinControl>(QString::fromLatin1(controle));
            if (c && c->CanFocus())
                c->SetFocus();
        };
    };
    // An entity code without an entity row counts as an inactive entity.
    auto entidadeAtiva = [](const QVariant &codigo) {
        // EntidadeAtiva takes the entity's id, while the record carries its code, so the code is
        // translated first.
        const QVariant id = BuscaValorCampo(QStringLiteral("mirvo_ven.entidade"), QStringLiteral("id_entidade"),
                                            QStringLiteral("codigo_entidade"), Numero(codigo));
        return !id.isNull() && EntidadeAtiva(Numero(id)) != 0;
    };
    return {
        {QStringLiteral("ClienteAtivo"), [=, this]() -> TResultadoRegra {
             const QVariant c = f("CODIGO_ENTIDADE_CLIENTE")->Value();
             // A missing or zero code passes, since this rule judges only a client that was given.
             if (!c.isNull() && Numero(c) != 0 && !entidadeAtiva(c))
                 return Erro(liberacao::MsgClienteInativo);
             return Passa();
         }},
        {QStringLiteral("AgenteAtivo"), [=, this]() -> TResultadoRegra {
             const QVariant c = f("CODIGO_ENTIDADE_REPRESENTANTE")->Value();
             if (!c.isNull() && Numero(c) != 0 && !entidadeAtiva(c))
                 return Erro(liberacao::MsgAgenteInativo);
             return Passa();
         }},
        {QStringLiteral("ProdutoInformado"), [=, this]() -> TResultadoRegra {
             // Tests the product's key, not the code the user sees, so a code that led to no
             // product is refused as well.
             if (f("SEQUENCIAL_PRODUTO")->IsNull())
                 return Erro(QStringLiteral("Não foi informado o produto. Por favor, verifique!"),
                             foca("DBEdit2"));
             return Passa();
         }},
        {QStringLiteral("PrecoLiberadoInformado"), [=, this]() -> TResultadoRegra {
             // Only a null is refused; a released price of 0 counts as informed.
             if (f("PRECO_LIBERADO")->IsNull())
                 return Erro(QStringLiteral("Não foi informado o Preço Liberado. Por favor, verifique!"),
                             foca("DBEdit4"));
             return Passa();
         }},
        // The reference price comes first, so that the range check measures the discount against
        // the table's price of the product and table being saved.
        {QStringLiteral("PrecoAnteriorDaTabela"), [=, this]() -> TResultadoRegra {
             // An existing release keeps the reference price it was given unless its product or
             // table changes. Correcting just the released price therefore does not move the
             // reference, even if the table's price has changed since.
             const bool muda = MainTable->State() == dsInsert
                               || f("SEQUENCIAL_PRODUTO")->Value() != f("SEQUENCIAL_PRODUTO")->OldValue()
                               || f("SEQUENCIAL_TABELA_PRECO")->Value() != f("SEQUENCIAL_TABELA_PRECO")->OldValue();
             if (!muda)
                 return Passa();
             // The quantity counts only for a table that varies by quantity: with 50 planned, such
             // a table is asked for the price at 50, any other for the price at 0.
             const double unidade = Numero(f("VARIACAO_UNIDADE_VENDIDA")->Value()) == 1
                                        ? Numero(f("PESO_MINIMO_LIBERACAO")->Value()) : 0.0;
             // When the table does not carry the product, both previous prices stay as they are in
             // the record.
             if (auto p = BuscaPrecoAnteriorLiberacao(f("SEQUENCIAL_TABELA_PRECO")->Value(), f("SEQUENCIAL_PRODUTO")->Value(),
                                                      f("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value(), unidade)) {
                 f("PRECO_ANTERIOR")->SetValue(p->Preco);
                 f("PRECO_CUSTO_ANTERIOR")->SetValue(p->PrecoCusto);
             }
             return Passa();
         }},
        {QStringLiteral("DescontoNaFaixaDoUsuario"), [=, this]() -> TResultadoRegra {
             // Cleared before any exit, so a release once marked as outside the bands loses the
             // mark when its price is raised back to the reference or into a band.
             f("LIBERADO_PRECO_FORA_ALCADA")->SetValue(0);
             const double P = Numero(f("PRECO_ANTERIOR")->Value()), R = Numero(f("PRECO_LIBERADO")->Value());
             if (!(P > R))
                 return Passa();
             // Calls the bare decision instead of VerificaFaixaLiberacaoPreco, which would open
             // its own dialog; here the refusal text goes back as the rule's result. The right is
             // read just when no band holds the discount.
             const TDecisaoFaixa d = DecideFaixaLiberacaoPreco(
                 P, R, FaixasUsuario(), [this] { return PermiteForaFaixa(Q_PermissaoUsuario); });
             if (d.Recusada())
                 return Aviso(d.Mensagem);
             f("USUARIO")->SetValue(UsuarioBanco());
             // The mark records that the special right, and not a band, let the discount through.
             if (d.MarcaForaAlcada())
                 f("LIBERADO_PRECO_FORA_ALCADA")->SetValue(1);
             return Passa();
         }},
        {QStringLiteral("TabelaDaEmpresa"), [=, this]() -> TResultadoRegra {
             auto q = NovaConsulta(QStringLiteral("SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO\n"
                                                  "FROM MIRVO_VEN.TABELA_PRECO\n"
                                                  " WHERE NUMERO_TABELA = CAST(:NUMERO_TABELA AS numeric)"));
             if (TabelaPrecoDescentralizada()) {
                 // The text must be extended before CODIGO_EMPRESA is bound, because the parameter
                 // exists only with this line. Without decentralized tables, a table number of any
                 // company is accepted.
                 q->SQL().append(QStringLiteral(" AND CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric) "));
                 q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Numero(f("CODIGO_EMPRESA")->Value()));
             }
             double numero = 0;
             // Text that is not a number binds null. A comparison with null matches no row, so the
             // rule ends in the same error as an unknown table number.
             const bool ok = TryStrToFloat(f("NUMERO_TABELA")->AsString(), numero);
             q->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(ok ? QVariant(numero) : QVariant());
             q->Open();
             if (q->IsEmpty())
                 return Erro(QStringLiteral("Tabela de Preço não existente ou não permitida para a empresa selecionada! "));
             return Passa();
         }},
        {QStringLiteral("CondicaoDaTabela"), [=, this]() -> TResultadoRegra {
             auto q = NovaConsulta(QStringLiteral("SELECT /*PRG#295*/ 1 FROM MIRVO_VEN.TABELA_PRECO TP\n"
                                                  " WHERE TP.TIPO_PRECO              = 'UN'\n"
                                                  "   AND TP.SEQUENCIAL_TABELA_PRECO = CAST(:SEQUENCIAL_TABELA_PRECO AS numeric)"));
             q->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(Numero(f("SEQUENCIAL_TABELA_PRECO")->Value()));
             q->Open();
             // A "UN" table takes no payment condition, so one left in the record is removed
             // instead of refused. Key, code and description are cleared together, or the screen
             // would show a condition that is not saved.
             if (!q->IsEmpty()) {
                 f("SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
                 f("CODIGO_CONDICAO_PAGAMENTO")->Clear();
                 f("CONDICAO_PAGAMENTO")->Clear();
                 return Passa();
             }
             // For the other table types a missing condition is searched as 0, so leaving it blank
             // normally ends in this warning too.
             if (!VerificaCondicaoTabela(f("CODIGO_CLIENTE")->Value(), f("SEQUENCIAL_TABELA_PRECO")->Value(),
                                         f("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()))
                 return Aviso(liberacao::MsgCondicaoTabela);
             return Passa();
         }},
        {QStringLiteral("QuantidadePrevistaDaTabela"), [=, this]() -> TResultadoRegra {
             // The negated test refuses null, 0 and negative quantities alike. Without a quantity,
             // a table that varies by quantity could not tell which band's price applies.
             if (Numero(f("VARIACAO_UNIDADE_VENDIDA")->Value()) == 1 && !(Numero(f("PESO_MINIMO_LIBERACAO")->Value()) > 0))
                 return Erro(QStringLiteral("A Tabela de Preço informada exige que seja informado a Quantidade Prevista. "
                                            "Por favor verifique."));
             return Passa();
         }},
    };
}

// Runs before the post because the rules also set fields, such as PRECO_ANTERIOR and
// LIBERADO_PRECO_FORA_ALCADA, that must go out with the record.
void TF_LiberacaoPreco::MainTableBeforePost(TDataSet *) { ExecutaRegras(RegrasGravacao()); }
