// The "Critério Expedição" page of the item editor: the line's FIFO/FEFO shipping criteria, kept
// in their own table and saved by the criterion dialog in a transaction of their own.
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <db/params.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/dialogs.h>

#include <cmath>

namespace {

// A null AUTOMATICO reads as 0, which B_AlteraClick and B_ExcluiClick treat as a criterion entered
// by hand. The order by key matters too: AjustaTipoCriterio takes the type of the whole list from
// the first row.
const QString SqlCriterios = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, CRITERIO, DATA_INICIAL, DATA_FINAL, NUMERO_LOTE,
       QUANTIDADE, USUARIO_CRIACAO, coalesce(AUTOMATICO, 0) AUTOMATICO
  FROM MIRVO_VEN.CRITERIO_EXPEDICAO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 ORDER BY ID_CRITERIO_EXPEDICAO)SQL");

// AUTOMATICO is left out, so a criterion added on this page gets whatever the table gives that
// column by default.
const QString SqlInsereCriterio = QStringLiteral(R"SQL(/*PRG# 271*/
INSERT INTO MIRVO_VEN.CRITERIO_EXPEDICAO
  (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, CRITERIO, DATA_INICIAL, DATA_FINAL, NUMERO_LOTE, QUANTIDADE,
   USUARIO_CRIACAO)
VALUES (:ID_CRITERIO_EXPEDICAO, :SEQUENCIAL_ITEM_PEDIDO, :CRITERIO, :DATA_INICIAL, :DATA_FINAL, :NUMERO_LOTE,
        :QUANTIDADE, :USUARIO_CRIACAO))SQL");

// The OLD_ parameter carries the key as it was when the row was read, so the row is still found if
// the key field in the buffer has changed.
const QString SqlAlteraCriterio = QStringLiteral(R"SQL(/*PRG# 271*/
UPDATE MIRVO_VEN.CRITERIO_EXPEDICAO
   SET ID_CRITERIO_EXPEDICAO = :ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO,
       CRITERIO = :CRITERIO, DATA_INICIAL = :DATA_INICIAL, DATA_FINAL = :DATA_FINAL, NUMERO_LOTE = :NUMERO_LOTE,
       QUANTIDADE = :QUANTIDADE, USUARIO_CRIACAO = :USUARIO_CRIACAO
 WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO)SQL");

const QString SqlExcluiCriterio = QStringLiteral(
    "/*PRG# 271*/\nDELETE FROM MIRVO_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO");

// The line's quantity in units: a product without composition counts its units ('U' lines only),
// one with composition its units times each component's quantity.
const QString SqlQuantidadeUnidades = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT CASE WHEN EXISTS (SELECT 1 FROM MIRVO_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)
            THEN (SELECT coalesce(sum(I.QUANTIDADE * C.QUANTIDADE), 0) FROM MIRVO_VEN.COMPOSICAO C
                   WHERE C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)
            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN coalesce(I.QUANTIDADE, 0)
            ELSE 0 END
  FROM MIRVO_VEN.ITEM_PEDIDO I
 WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL");

// Sums the stored criteria of the line, with 0 when there are none. While a criterion is being
// altered its former quantity is still part of this sum, and AntesDeGravar takes it off.
const QString SqlSomaCriterios = QStringLiteral(
    "/*PRG# 271*/\nSELECT coalesce(sum(QUANTIDADE), 0) FROM MIRVO_VEN.CRITERIO_EXPEDICAO\n"
    " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");

// Deletes the dialog however the call ends.
struct DialogoCriterio {
    TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao *d;
    ~DialogoCriterio() { d->Free(); }
};

}   // namespace

// Builds the page and the dataset behind it. The query, its update statements and the data source
// belong to this object, while the controls belong to the editor form. The flags, the sales order
// and the destination are fields of the item itself, bound to F.DS_Item, and are saved with the
// line; only the grid shows the separate criteria table.
TCriteriosExpedicao::TCriteriosExpedicao(TF_DigitacaoPedidoDetalheProduto &editor) : QObject(&editor), F(editor)
{
    setObjectName(QStringLiteral("CriteriosExpedicao"));
    TabSheet2 = F.TabSheet2;

    Q_CriterioExpedicao = ConsultaDaTela(this, QStringLiteral("Q_CriterioExpedicao"), SqlCriterios);
    // With cached updates a post or a delete stays in memory until the updates are applied, and
    // only then do the statements of Upd_CriterioExpedicao run. That lets ReabreCriterios throw
    // away what a failed or cancelled dialog left behind.
    Q_CriterioExpedicao->SetCachedUpdates(true);
    Upd_CriterioExpedicao = new TUpdateSQL(this);
    Upd_CriterioExpedicao->setObjectName(QStringLiteral("Upd_CriterioExpedicao"));
    Upd_CriterioExpedicao->SetInsertSQL(QStringList{SqlInsereCriterio});
    Upd_CriterioExpedicao->SetModifySQL(QStringList{SqlAlteraCriterio});
    Upd_CriterioExpedicao->SetDeleteSQL(QStringList{SqlExcluiCriterio});
    Q_CriterioExpedicao->SetUpdateObject(Upd_CriterioExpedicao);
    // A new criterion takes its key from the sequence and the line's key from the item at once, so
    // it is tied to the line before the user types anything. An insert that is given up leaves a
    // gap in the sequence.
    Q_CriterioExpedicao->AfterInsert = [this](TDataSet *) {
        Q_CriterioExpedicao->FieldByName(QStringLiteral("ID_CRITERIO_EXPEDICAO"))
            ->SetValue(ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_CRITERIO_EXPEDICAO")));
        Q_CriterioExpedicao->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
            ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
    };
    Q_CriterioExpedicao->BeforePost = [this](TDataSet *) { AntesDeGravar(); };
    // The first criterion locks the choice of type and removing the last one frees it, so both
    // events work the radio buttons out again.
    Q_CriterioExpedicao->AfterPost = [this](TDataSet *) { AjustaTipoCriterio(); };
    Q_CriterioExpedicao->AfterDelete = [this](TDataSet *) { AjustaTipoCriterio(); };
    Q_CriterioExpedicao->AfterOpen = [this](TDataSet *) {
        for (const char *c : {"DATA_INICIAL", "DATA_FINAL"})
            Q_CriterioExpedicao->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    };
    DS_CriterioExpedicao = new TDataSource(this);
    DS_CriterioExpedicao->setObjectName(QStringLiteral("DS_CriterioExpedicao"));
    DS_CriterioExpedicao->SetDataSet(Q_CriterioExpedicao);

    gbFifoFefo = new TGroupBox(&F, TabSheet2);
    gbFifoFefo->SetName(QStringLiteral("gbFifoFefo"));
    gbFifoFefo->SetCaption(QStringLiteral(" FIFO / FEFO "));
    gbFifoFefo->SetBounds(4, 4, 300, 200);
    auto *rotulo = new TLabel(&F, gbFifoFefo);
    rotulo->SetName(QStringLiteral("lblCriterio"));
    rotulo->SetCaption(QStringLiteral("Critério"));
    rotulo->SetBounds(8, 20, 60, 18);
    RBDataProducao = new TRadioButton(&F, gbFifoFefo);
    RBDataProducao->SetName(QStringLiteral("RBDataProducao"));
    RBDataProducao->SetCaption(QStringLiteral("Data de Produção"));
    RBDataProducao->SetBounds(8, 40, 140, 20);
    // Checked before the OnClick handlers are attached: a radio button fires its click when it is
    // checked from code, and AjustaColunasCriterio needs DBGrid1, which is created further down.
    RBDataProducao->SetChecked(true);
    RbDataValidade = new TRadioButton(&F, gbFifoFefo);
    RbDataValidade->SetName(QStringLiteral("RbDataValidade"));
    RbDataValidade->SetCaption(QStringLiteral("Data de Validade"));
    RbDataValidade->SetBounds(150, 40, 140, 20);
    RBDataProducao->OnClick = [this](TObject *) { AjustaColunasCriterio(); };
    RbDataValidade->OnClick = [this](TObject *) { AjustaColunasCriterio(); };
    auto botao = [this](const char *nome, const QString &caption, int x) {
        auto *b = new TSpeedButton(&F, gbFifoFefo);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(caption);
        b->SetBounds(x, 64, 90, 24);
        return b;
    };
    B_Adiciona = botao("B_AdicionaCriterio", QStringLiteral("&Adicionar"), 8);
    B_Altera = botao("B_AlteraCriterio", QStringLiteral("Al&terar"), 102);
    B_Exclui = botao("B_ExcluiCriterio", QStringLiteral("E&xcluir"), 196);
    DBGrid1 = new TDBGrid(&F, gbFifoFefo);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_CriterioExpedicao);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetBounds(8, 92, 284, 100);
    DBGrid1->AddColumn(QStringLiteral("DATA_INICIAL"), QStringLiteral("Data Inicial"), 85);
    DBGrid1->AddColumn(QStringLiteral("DATA_FINAL"), QStringLiteral("Data Final"), 85);
    DBGrid1->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 85);
    // The button, the object and the method are held by value, because the handler runs long after
    // this constructor has returned.
    auto liga = [](TSpeedButton *b, auto metodo, TCriteriosExpedicao *self) {
        b->OnClick = [self, metodo](TObject *) { (self->*metodo)(); };
    };
    liga(B_Adiciona, &TCriteriosExpedicao::B_AdicionaClick, this);
    liga(B_Altera, &TCriteriosExpedicao::B_AlteraClick, this);
    liga(B_Exclui, &TCriteriosExpedicao::B_ExcluiClick, this);
    // A double click bypasses the button, so the Enabled test at the start of B_AlteraClick is
    // what keeps a locked line from being altered this way.
    DBGrid1->OnDblClick = [this](TObject *) { B_AlteraClick(); };

    DBCheckBox1 = new TDBCheckBox(&F, TabSheet2);
    DBCheckBox1->SetName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->SetCaption(QStringLiteral("Permite Carregar Produção Dia"));
    DBCheckBox1->SetDataSource(F.DS_Item);
    DBCheckBox1->SetDataField(QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA"));
    DBCheckBox1->SetValueChecked(QStringLiteral("1"));
    DBCheckBox1->SetValueUnchecked(QStringLiteral("0"));
    DBCheckBox1->SetBounds(8, 208, 290, 20);
    pnlDesativarValidacaoOrdemVenda = new TPanel(&F, TabSheet2);
    pnlDesativarValidacaoOrdemVenda->SetName(QStringLiteral("pnlDesativarValidacaoOrdemVenda"));
    pnlDesativarValidacaoOrdemVenda->SetBevelOuter(bvNone);
    pnlDesativarValidacaoOrdemVenda->SetBounds(4, 230, 300, 22);
    DBCheckBox2 = new TDBCheckBox(&F, pnlDesativarValidacaoOrdemVenda);
    DBCheckBox2->SetName(QStringLiteral("DBCheckBox2"));
    DBCheckBox2->SetCaption(QStringLiteral("Desativar Validação da Ordem de Venda"));
    DBCheckBox2->SetDataSource(F.DS_Item);
    DBCheckBox2->SetDataField(QStringLiteral("DESATIVAR_CONTRATO"));
    DBCheckBox2->SetValueChecked(QStringLiteral("1"));
    DBCheckBox2->SetValueUnchecked(QStringLiteral("0"));
    DBCheckBox2->SetBounds(4, 1, 290, 20);
    auto *rotuloOrdem = new TLabel(&F, TabSheet2);
    rotuloOrdem->SetName(QStringLiteral("lblOrdemVenda"));
    rotuloOrdem->SetCaption(QStringLiteral("Ordem de Venda"));
    rotuloOrdem->SetBounds(8, 258, 106, 18);
    DBEdit9 = new TDBEdit(&F, TabSheet2);
    DBEdit9->SetName(QStringLiteral("DBEdit9"));
    DBEdit9->SetDataSource(F.DS_Item);
    DBEdit9->SetDataField(QStringLiteral("ID_ORDEM_VENDA"));
    DBEdit9->SetBounds(116, 256, 70, 22);
    b_OrdemVenda = new TSpeedButton(&F, TabSheet2);
    b_OrdemVenda->SetName(QStringLiteral("b_OrdemVenda"));
    b_OrdemVenda->SetCaption(QStringLiteral("..."));
    b_OrdemVenda->SetBounds(188, 256, 24, 22);
    txtOrdemVenda = new TDBText(&F, TabSheet2);
    txtOrdemVenda->SetName(QStringLiteral("DBText9"));
    txtOrdemVenda->SetDataSource(F.DS_Item);
    txtOrdemVenda->SetDataField(QStringLiteral("DESC_ORDEM_VENDA"));
    txtOrdemVenda->SetBounds(8, 280, 296, 18);
    DBCheckBox2->OnClick = [this](TObject *) { DBCheckBox2Click(); };
    DBEdit9->OnExit = [this](TObject *) { DBEdit9Exit(); };
    b_OrdemVenda->OnClick = [this](TObject *) { b_OrdemVendaClick(); };
    DBEdit9->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_F3 && b_OrdemVenda->Enabled())
            b_OrdemVenda->Click();
    };

    lblDestinoAbate = new TLabel(&F, TabSheet2);
    lblDestinoAbate->SetName(QStringLiteral("lblDestinoAbate"));
    lblDestinoAbate->SetCaption(QStringLiteral("Mercado Destino"));
    lblDestinoAbate->SetBounds(8, 304, 106, 18);
    dbedtDestinoAbate = new TDBEdit(&F, TabSheet2);
    dbedtDestinoAbate->SetName(QStringLiteral("dbedtDestinoAbate"));
    dbedtDestinoAbate->SetDataSource(F.DS_Item);
    dbedtDestinoAbate->SetDataField(QStringLiteral("ID_DESTINO_ABATE"));
    dbedtDestinoAbate->SetBounds(116, 302, 70, 22);
    btnDestinoAbate = new TSpeedButton(&F, TabSheet2);
    btnDestinoAbate->SetName(QStringLiteral("btnDestinoAbate"));
    btnDestinoAbate->SetCaption(QStringLiteral("..."));
    btnDestinoAbate->SetBounds(188, 302, 24, 22);
    DBText15 = new TDBText(&F, TabSheet2);
    DBText15->SetName(QStringLiteral("DBText15"));
    DBText15->SetDataSource(F.DS_Item);
    DBText15->SetDataField(QStringLiteral("DESCRICAO_DESTINO_ABATE"));
    DBText15->SetBounds(8, 326, 296, 18);
    dbedtDestinoAbate->OnExit = [this](TObject *) { dbedtDestinoAbateExit(); };
    btnDestinoAbate->OnClick = [this](TObject *) { btnDestinoAbateClick(); };
    dbedtDestinoAbate->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_F3 && btnDestinoAbate->Enabled())
            btnDestinoAbate->Click();
    };
    // Applies the visibility the editor holds now and then registers for later changes, so the
    // page is right whether the editor settles it before or after this object is built. The
    // callback holds this object and may be called only while it exists.
    MostraDestinoAbate(F.vDestinoMercadoVisivel);
    F.MostraDestinoMercado = [this](bool visivel) { MostraDestinoAbate(visivel); };
}

// The label, edit, button and description change together, so that no part of the destination is
// left alone on the page.
void TCriteriosExpedicao::MostraDestinoAbate(bool visivel)
{
    for (TControl *c : std::initializer_list<TControl *>{lblDestinoAbate, dbedtDestinoAbate, btnDestinoAbate, DBText15})
        c->SetVisible(visivel);
}

// Only an active destination may be chosen; an unknown or retired code is refused and cleared.
void TCriteriosExpedicao::dbedtDestinoAbateExit()
{
    TQuery *i = F.MainTable;
    if (!i || (i->State() != dsInsert && i->State() != dsEdit))
        return;
    TField *codigo = i->FieldByName(QStringLiteral("ID_DESTINO_ABATE"));
    // An empty destination is allowed; it clears the description and asks nothing of the database.
    if (codigo->IsNull()) {
        i->FieldByName(QStringLiteral("DESCRICAO_DESTINO_ABATE"))->Clear();
        return;
    }
    // A destination whose ATIVO is null counts as active, here and in the list of
    // btnDestinoAbateClick.
    auto q = NovaConsulta(QStringLiteral(
        "SELECT DESCRICAO FROM MIRVO_PEC.DESTINO_ABATE\n"
        " WHERE ID_DESTINO_ABATE = CAST(:ID_DESTINO_ABATE AS numeric) AND NVL(ATIVO, 1) = 1"));
    q->ParamByName(QStringLiteral("ID_DESTINO_ABATE"))->SetValue(codigo->Value());
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Destino Abate não cadastrado ou inativo!"), mtWarning, mbOK);
        // The refused code is removed before EAbort, so the next exit finds the field empty and
        // lets the user leave.
        codigo->Clear();
        i->FieldByName(QStringLiteral("DESCRICAO_DESTINO_ABATE"))->Clear();
        throw EAbort();
    }
    i->FieldByName(QStringLiteral("DESCRICAO_DESTINO_ABATE"))->SetValue(q->Fields(0)->Value());
}

// Lists active destinations by the same rule as the exit check, writes the choice to the item and
// lets dbedtDestinoAbateExit fill the description. A null choice returns before the dataset is put
// into edit, so giving up the search does not change the line.
void TCriteriosExpedicao::btnDestinoAbateClick()
{
    if (!btnDestinoAbate->Enabled() || !F_PesquisaGlobal5)
        return;
    if (dbedtDestinoAbate->CanFocus())
        dbedtDestinoAbate->SetFocus();
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("/*PRG# 271*/ SELECT ID_DESTINO_ABATE \"Código\", DESCRICAO \"Descrição\", SIGLA \"Sigla\"\n"
                       "  FROM MIRVO_PEC.DESTINO_ABATE\n"
                       " WHERE NVL(ATIVO, 1) = 1"),
        1, 2, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (F.MainTable->State() == dsBrowse)
        F.MainTable->Edit();
    F.MainTable->FieldByName(QStringLiteral("ID_DESTINO_ABATE"))->SetValue(escolha);
    dbedtDestinoAbateExit();
}

// Without the sales-order check the line refers to no sales order.
void TCriteriosExpedicao::DBCheckBox2Click()
{
    TQuery *i = F.MainTable;
    // With shipped lots the click returns before it touches the controls, so the locks that Mostra
    // set on the sales order hold.
    if (!i || !i->Active() || NumeroOuZero(i->FieldByName(QStringLiteral("EXPEDIDO"))->Value()) != 0)
        return;
    const bool desativa = DBCheckBox2->Checked();
    DBEdit9->SetEnabled(!desativa);
    DBEdit9->SetColor(desativa ? clMenu : clWindow);
    b_OrdemVenda->SetEnabled(!desativa);
    txtOrdemVenda->SetEnabled(!desativa);
    // Mostra also calls this for a line that is only being shown. In browse state the fields
    // cannot be written, so then just the controls follow the box.
    if (desativa && (i->State() == dsInsert || i->State() == dsEdit)) {
        i->FieldByName(QStringLiteral("ID_ORDEM_VENDA"))->Clear();
        i->FieldByName(QStringLiteral("DESC_ORDEM_VENDA"))->Clear();
    }
}

// Brings the description in line with the sales order code. An unknown code is not refused:
// descricao stays an empty QVariant, so the description goes blank while the code remains. An
// empty code gives the same blank without a query.
void TCriteriosExpedicao::DBEdit9Exit()
{
    TQuery *i = F.MainTable;
    if (!i || (i->State() != dsInsert && i->State() != dsEdit))
        return;
    QVariant descricao;
    if (!i->FieldByName(QStringLiteral("ID_ORDEM_VENDA"))->IsNull()) {
        auto q = NovaConsulta(QStringLiteral(
            "SELECT DESCRICAO FROM MIRVO_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA"));
        q->ParamByName(QStringLiteral("ID_ORDEM_VENDA"))->SetValue(NumeroOuZero(i->FieldByName(QStringLiteral("ID_ORDEM_VENDA"))->Value()));
        q->Open();
        if (!q->IsEmpty())
            descricao = q->Fields(0)->Value();
    }
    i->FieldByName(QStringLiteral("DESC_ORDEM_VENDA"))->SetValue(descricao);
}

// Offers the sales orders that have an item for the line's product. The choice goes into the item,
// switched to edit first if it was being browsed, and DBEdit9Exit then fills the description; in
// browse state that handler would do nothing.
void TCriteriosExpedicao::b_OrdemVendaClick()
{
    if (!b_OrdemVenda->Enabled() || !F_PesquisaGlobal5)
        return;
    if (DBEdit9->CanFocus())
        DBEdit9->SetFocus();
    TParams p;
    p.CreateParam(ftFloat, QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(F.sequencial_produto);
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("/*PRG# 271*/ SELECT O.ID_ORDEM_VENDA \"Código\", O.DESCRICAO \"Descrição\"\n"
                       "  FROM MIRVO_VEN.ORDEM_VENDA O\n"
                       " WHERE EXISTS (SELECT 1 FROM MIRVO_VEN.ORDEM_VENDA_ITEM I WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA\n"
                       "                 AND I.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO AS numeric))"),
        p, 1, 2, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (F.MainTable->State() == dsBrowse)
        F.MainTable->Edit();
    F.MainTable->FieldByName(QStringLiteral("ID_ORDEM_VENDA"))->SetValue(escolha);
    DBEdit9Exit();
}

// The grid belongs to the editor form and may outlive this object, so the data source lets go of
// the query before the query is destroyed.
TCriteriosExpedicao::~TCriteriosExpedicao() { DS_CriterioExpedicao->SetDataSet(nullptr); }

// Prepares the page for the line the editor is on, which must already be loaded in F.MainTable.
// The criteria are reopened before AjustaTipoCriterio runs at the end, because the radio buttons
// are worked out from them, and the state left by an earlier criterion is put back to 0.
void TCriteriosExpedicao::Mostra()
{
    auto u = NovaConsulta(QStringLiteral(
        "SELECT VISUALIZA_CRITERIO_EXPEDICAO FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = session_user"));
    u->Open();
    // The tab shows only when the user has an employee record with the flag at 1; a missing record
    // hides it like a 0 does.
    TabSheet2->SetTabVisible(!u->IsEmpty() && NumeroOuZero(u->Fields(0)->Value()) == 1);
    ReabreCriterios();
    situacao_alteracao = 0;
    criterio = 0;
    auto pd = NovaConsulta(QStringLiteral(
        "SELECT PERMITE_DESATIVAR_VALIDACAO FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = session_user"));
    pd->Open();
    pnlDesativarValidacaoOrdemVenda->SetVisible(!pd->IsEmpty() && NumeroOuZero(pd->Fields(0)->Value()) == 1);
    // A line whose lots went out keeps its criteria, flags and sales order (EXPEDIDO counts the
    // shipped lots; the stored shipped flag is also set on every line shipped by hand).
    if (NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("EXPEDIDO"))->Value()) > 0) {
        for (TSpeedButton *b : {B_Adiciona, B_Altera, B_Exclui, b_OrdemVenda, btnDestinoAbate})
            b->SetEnabled(false);
        DBCheckBox1->SetEnabled(false);
        DBEdit9->SetEnabled(false);
        dbedtDestinoAbate->SetEnabled(false);
        DBText15->SetEnabled(false);
    } else if (DBCheckBox2->Checked()) {
        // The line came with the sales-order check already off, so the click handler is run by
        // hand to disable the sales order controls to match.
        DBCheckBox2Click();
    }
    AjustaTipoCriterio();
}

// Reads the criteria of the current line again from the table, and closing the query drops
// anything still in its cache. The button handlers call it after success and after failure alike,
// so the grid shows what was stored and not what was attempted.
void TCriteriosExpedicao::ReabreCriterios()
{
    Q_CriterioExpedicao->Close();
    Q_CriterioExpedicao->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
    Q_CriterioExpedicao->Open();
}

// Keeps the criteria of a line to one type. While there is a row both radio buttons are locked and
// follow it; with none the user may choose. AntesDeGravar takes CRITERIO from these buttons, so
// without the lock a second criterion could be saved with another type.
void TCriteriosExpedicao::AjustaTipoCriterio()
{
    TQuery *q = Q_CriterioExpedicao;
    if (!q->Active() || q->IsEmpty()) {
        RBDataProducao->SetEnabled(true);
        RbDataValidade->SetEnabled(true);
    } else {
        RBDataProducao->SetEnabled(false);
        RbDataValidade->SetEnabled(false);
        // The first row decides; a lot criterion leaves both off.
        QString tipo;
        // Reading the first row moves the cursor, which is also the grid's selected row. Its
        // number is kept and restored, with the controls disabled so that the grid does not follow
        // the trip.
        const int atual = q->RecNo();
        q->DisableControls();
        q->First();
        tipo = q->FieldByName(QStringLiteral("CRITERIO"))->AsString();
        q->SetRecNo(atual);
        q->EnableControls();
        RBDataProducao->SetChecked(tipo == QLatin1String("P"));
        RbDataValidade->SetChecked(tipo == QLatin1String("V"));
    }
    AjustaColunasCriterio();
}

// Date criteria show the two date columns and a lot criterion shows the quantity in their place,
// judged by whether either radio button is on.
void TCriteriosExpedicao::AjustaColunasCriterio()
{
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    DBGrid1->ColumnByFieldName(QStringLiteral("DATA_INICIAL"))->SetVisible(datas);
    DBGrid1->ColumnByFieldName(QStringLiteral("DATA_FINAL"))->SetVisible(datas);
    DBGrid1->ColumnByFieldName(QStringLiteral("QUANTIDADE"))->SetVisible(!datas);
}

// The quantity comes from the stored line and not from the edit buffer, so SalvaItem has to run
// first, as both callers do. An order of 10 for a product made of 2 and 3 units of its components
// gives 10 * 2 + 10 * 3 = 50. Without composition, a line not sold in 'U' gives 0, as does a line
// that is not found.
double TCriteriosExpedicao::QuantidadePedidoUnidades()
{
    auto q = NovaConsulta(SqlQuantidadeUnidades);
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
    q->Open();
    return q->IsEmpty() ? 0.0 : NumeroOuZero(q->Fields(0)->Value());
}

// The line is stored before a criterion refers to it.
void TCriteriosExpedicao::SalvaItem()
{
    TDataSetState s = F.MainTable->State();
    if (s == dsInsert || s == dsEdit) {
        F.Grava();
        // The line was open for editing before the save and is put back into that state, so the
        // user can go on with it. A line in browse state has nothing pending and is not touched.
        F.MainTable->Edit();
    }
}

// The order of the steps matters: the line is saved, its units are then read from the table into
// quantidade_pedido, and only then does the dialog add the row, whose post is checked against that
// number in AntesDeGravar.
void TCriteriosExpedicao::B_AdicionaClick()
{
    if (!B_Adiciona->Enabled())
        return;
    if (NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))->Value()) != 0) {
        MessageDlg(QStringLiteral("Para a campanha FIFO o critério de Expedição será incluido automaticamente!"),
                   mtWarning, mbYes);
        throw EAbort();
    }
    DialogoCriterio d{new TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(&F, *this)};
    try {
        SalvaItem();
        // With 0 AntesDeGravar takes the row as new and adds its quantity without taking an
        // earlier one off.
        situacao_alteracao = 0;
        quantidade_pedido = QuantidadePedidoUnidades();
        d.d->NovoRegistro(Q_CriterioExpedicao);
    } catch (...) {
        ReabreCriterios();
        throw;
    }
    ReabreCriterios();
}

// Alters the selected criterion through the dialog, after the same save and the same reading of
// the ordered units as B_AdicionaClick. Criteria marked AUTOMATICO are refused with EAbort before
// the dialog is created.
void TCriteriosExpedicao::B_AlteraClick()
{
    if (!B_Altera->Enabled() || !Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty())
        return;
    if (NumeroOuZero(Q_CriterioExpedicao->FieldByName(QStringLiteral("AUTOMATICO"))->Value()) == 1) {
        MessageDlg(QStringLiteral("Critério de Expedição incluido automaticamente, não será possível Alterar !"),
                   mtWarning, mbYes);
        throw EAbort();
    }
    const QVariant chave = Q_CriterioExpedicao->FieldByName(QStringLiteral("ID_CRITERIO_EXPEDICAO"))->Value();
    DialogoCriterio d{new TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(&F, *this)};
    try {
        SalvaItem();
        // The item's save may have reopened nothing of ours, but find the row again to be sure.
        Q_CriterioExpedicao->Locate(QStringLiteral("ID_CRITERIO_EXPEDICAO"), chave);
        // The quantity is noted before the dialog can change it, rounded to a whole number. The
        // stored sum still contains it, so AntesDeGravar needs it to avoid counting the row twice.
        peso_anterior = int(std::nearbyint(NumeroOuZero(Q_CriterioExpedicao->FieldByName(QStringLiteral("QUANTIDADE"))->Value())));
        situacao_alteracao = 1;
        quantidade_pedido = QuantidadePedidoUnidades();
        d.d->AlteraRegistro(Q_CriterioExpedicao);
    } catch (...) {
        // Put back to 0 on both ways out, so that a later insert is not checked as if it were an
        // alteration.
        situacao_alteracao = 0;
        ReabreCriterios();
        throw;
    }
    situacao_alteracao = 0;
    ReabreCriterios();
}

// Deletes the selected criterion through the dialog. Neither the line is saved nor the ordered
// units read here, since removing a criterion cannot push the total above the order.
void TCriteriosExpedicao::B_ExcluiClick()
{
    if (!B_Exclui->Enabled() || !Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty())
        return;
    if (NumeroOuZero(Q_CriterioExpedicao->FieldByName(QStringLiteral("AUTOMATICO"))->Value()) == 1) {
        MessageDlg(QStringLiteral("Critério de Expedição incluido automaticamente, não será possível Excluir !"),
                   mtWarning, mbYes);
        throw EAbort();
    }
    DialogoCriterio d{new TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(&F, *this)};
    try {
        d.d->ExcluiRegistro(Q_CriterioExpedicao, true, mrNone);
    } catch (...) {
        ReabreCriterios();
        // Set after a failed deletion as well as after a successful one; Mostra puts it back to 0
        // when the page is prepared again.
        criterio = 1;
        throw;
    }
    ReabreCriterios();
    criterio = 1;
}

// Runs before each post of a criterion. It fills the user, dates, lot and type from the state of
// the screen, then compares the total with the ordered units. Leaving by EAbort stops the post, so
// nothing of the refused row reaches the cache.
void TCriteriosExpedicao::AntesDeGravar()
{
    TQuery *q = Q_CriterioExpedicao;
    auto campo = [q](const char *n) { return q->FieldByName(QString::fromLatin1(n)); };
    campo("USUARIO_CRIACAO")->SetValue(UsuarioBanco());
    // The dates are taken from the dialog's own controls and stored at midnight, with an empty
    // control giving null. When the global dialog pointer is not set, the fields keep the dates
    // they have.
    if (auto *d = F_DigitacaoPedidoDetalheProdutoCriterioExpedicao) {
        const QDate i = d->AdrockDBDateTimeEdit1->Date(), f = d->AdrockDBDateTimeEdit2->Date();
        campo("DATA_INICIAL")->SetValue(i.isValid() ? QVariant(QDateTime(i, QTime(0, 0))) : QVariant());
        campo("DATA_FINAL")->SetValue(f.isValid() ? QVariant(QDateTime(f, QTime(0, 0))) : QVariant());
    }
    const bool producao = RBDataProducao->Checked(), validade = RbDataValidade->Checked();
    // Dates and lot exclude each other. This comes after the copy above, so that dates still
    // standing in the dialog do not end up in a lot criterion.
    if (producao || validade) {
        campo("NUMERO_LOTE")->Clear();
    } else {
        campo("DATA_INICIAL")->Clear();
        campo("DATA_FINAL")->Clear();
    }
    // Neither button on means a lot criterion, which is how AjustaTipoCriterio leaves them when
    // the first row is an 'L'.
    campo("CRITERIO")->SetValue(producao ? QStringLiteral("P") : validade ? QStringLiteral("V") : QStringLiteral("L"));
    // Unit lines may not get criteria for more units than they order (composition counted).
    if (TUnidadeItem::De(F.MainTable->FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString()).Unidade()) {
        auto s = NovaConsulta(SqlSomaCriterios);
        s->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
            ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
        s->Open();
        // The stored criteria plus the row being posted. With 100 units ordered and 40 and 30
        // stored, changing the 30 to 50 gives 70 + 50 - 30 = 90 and passes, while a new row of 50
        // gives 120 and is refused. A total equal to the order is accepted.
        double total = NumeroOuZero(s->Fields(0)->Value()) + NumeroOuZero(campo("QUANTIDADE")->Value());
        if (situacao_alteracao == 1)
            total -= peso_anterior;
        if (total > quantidade_pedido) {
            MessageDlg(QStringLiteral("Quantidade do critério(") + FloatToStr(total)
                           + QStringLiteral(") deve ser menor ou igual a quantidade do Pedido(")
                           + FloatToStr(quantidade_pedido)
                           + QStringLiteral(")!!\r\n\r\nObs: Aqui é considerado a quantidade da composição do produto."),
                       mtWarning, mbOK);
            throw EAbort();
        }
    }
}

void TF_DigitacaoPedidoDetalheProduto::MostraPaginaCriterios(bool alterar)
{
    // The general permission is applied to the page first and Mostra then locks what a shipped
    // line or a switched-off sales-order check forbids. In the reverse order the general step
    // could enable those controls again.
    HabilitaControles(TabSheet2, alterar);
    Criterios->Mostra();
    AtualizaDadosReserva();
}
