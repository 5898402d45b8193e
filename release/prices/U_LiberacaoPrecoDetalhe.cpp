/*
 * Lets the user enter or change one price release, working directly on the current record of the
 * list's dataset. Showing the form first unlocks the controls, then locks them again according to
 * the record's state and, when an order line is pending in vLiberacaoTelaPedido, fills the record
 * from it. Typed codes are turned into internal keys and names by the field exits, which refuse
 * bad input by a message and Abort. The exits build on each other: representative and client give
 * the default table and condition, and table, product, condition and quantity give the previous
 * prices. The lookup buttons write just a code and then run the same exit as typing would.
 */
#include "U_LiberacaoPrecoDetalhe.h"
#include <core/formatting.h>
#include <core/variant.h>
#include <C_CriaComponente.h>
#include "FaixaLiberacaoPreco.h"
#include "U_LiberacaoPreco.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

TF_LiberacaoPrecoDetalhe *F_LiberacaoPrecoDetalhe = nullptr;

using liberacao::Numero;

namespace {

// An entity code's entity id, null when no entity has the code.
QVariant IdEntidade(const QVariant &codigo)
{
    auto q = NovaConsulta(QStringLiteral("SELECT ID_ENTIDADE\nFROM MIRVO_VEN.ENTIDADE\n"
                                         "WHERE CODIGO_ENTIDADE = CAST(:CODIGO_ENTIDADE AS numeric)"));
    q->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(Numero(codigo));
    q->Open();
    // A null result means the code is unknown; callers test it before they use the id to find a
    // client or representative.
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

// Zero counts as filled here, because its text is "0"; exits that treat code 0 as absent test for
// it separately.
bool Vazio(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}   // namespace

// Takes the data source from the list, so the list must not be null and has to outlive this form:
// the controls stay bound to it, and L is used later for the company, the parameters and the
// user's permissions.
TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(TComponent *AOwner, TF_LiberacaoPreco *lista)
    : TF_DetailGrid5(AOwner), L(lista), DS(lista->DS_MainTable)
{
    SetName(QStringLiteral("F_LiberacaoPrecoDetalhe"));
    SetCaption(QStringLiteral("Detalhes da Liberação de Preço"));
    SetBounds(0, 0, 640, 470);
    F_LiberacaoPrecoDetalhe = this;
    ClearOnDestroy(&F_LiberacaoPrecoDetalhe);

    // The three panels stack from the top in order of creation, 170 + 36 + 190 = 396 pixels high,
    // so creating them in another order would rearrange the form.
    auto painel = [this](const char *nome, int altura) {
        TPanel *p = Cria<TPanel>(this, this, nome);
        p->SetAlign(alTop);
        p->SetHeight(altura);
        return p;
    };
    Panel1 = painel("Panel1", 170);
    Panel2 = painel("Panel2", 36);
    Panel3 = painel("Panel3", 190);
    auto edit = [this](TWinControl *pai, const char *nome, const char *campo, int x, int y, int w) {
        TDBEdit *e = Cria<TDBEdit>(this, pai, nome);
        e->SetDataSource(DS);
        e->SetDataField(QString::fromLatin1(campo));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    auto texto = [this](TWinControl *pai, const char *nome, const char *campo, int x, int y, int w) {
        TDBText *t = Cria<TDBText>(this, pai, nome);
        t->SetDataSource(DS);
        t->SetDataField(QString::fromLatin1(campo));
        t->SetBounds(x, y, w, 18);
        return t;
    };
    auto botao = [this](TWinControl *pai, const char *nome, const char *dica, int x, int y) {
        TSpeedButton *b = Cria<TSpeedButton>(this, pai, nome);
        b->SetCaption(QStringLiteral("..."));
        // Hints carry accented text and are read as UTF-8, while the field names are plain ASCII
        // and go through fromLatin1.
        b->SetHint(QString::fromUtf8(dica));
        b->SetShowHint(true);
        b->SetBounds(x, y, 24, 22);
        return b;
    };
    auto caixa = [this](TWinControl *pai, const char *nome, const char *campo, const QString &titulo, int x, int y,
                        int w) {
        TDBCheckBox *c = Cria<TDBCheckBox>(this, pai, nome);
        c->SetDataSource(DS);
        c->SetDataField(QString::fromLatin1(campo));
        c->SetCaption(titulo);
        // The boxes store 1 and 0, the same values the code writes to and compares with these
        // fields.
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
        c->SetBounds(x, y, w, 20);
        return c;
    };

    TWinControl *p = Panel1;
    Rotulo(this, p, "Label3", QStringLiteral("Representante"), 8, 10, 130);
    DBEdit3 = edit(p, "DBEdit3", "CODIGO_ENTIDADE_REPRESENTANTE", 140, 8, 90);
    SpeedButton2 = botao(p, "SpeedButton2", "Pesquisa Representantes", 232, 8);
    DBText3 = texto(p, "DBText3", "REPRESENTANTE", 262, 10, 360);
    Rotulo(this, p, "Label1", QStringLiteral("Cliente"), 8, 40, 130);
    DBEdit1 = edit(p, "DBEdit1", "CODIGO_ENTIDADE_CLIENTE", 140, 38, 90);
    SpeedButton8 = botao(p, "SpeedButton8", "Pesquisa Clientes", 232, 38);
    DBText1 = texto(p, "DBText1", "CLIENTE", 262, 40, 250);
    ckhLiberarRede = caixa(p, "ckhLiberarRede", "REDE", QStringLiteral("Liberar Rede"), 520, 38, 110);
    Rotulo(this, p, "Label5", QStringLiteral("Tabela de Preço"), 8, 70, 130);
    DBEdit5 = edit(p, "DBEdit5", "NUMERO_TABELA", 140, 68, 90);
    SpeedButton3 = botao(p, "SpeedButton3", "Pesquisa Tabela de Preços", 232, 68);
    DBText5 = texto(p, "DBText5", "TABELA_PRECO", 262, 70, 360);
    Rotulo(this, p, "Label6", QStringLiteral("Condição"), 8, 100, 130);
    DBEdit6 = edit(p, "DBEdit6", "CODIGO_CONDICAO_PAGAMENTO", 140, 98, 90);
    SpeedButton4 = botao(p, "SpeedButton4", "Pesquisa Condições de Pagamento", 232, 98);
    DBText6 = texto(p, "DBText6", "CONDICAO_PAGAMENTO", 262, 100, 360);
    Rotulo(this, p, "Label2", QStringLiteral("Produto"), 8, 130, 130);
    DBEdit2 = edit(p, "DBEdit2", "CODIGO_PRODUTO", 140, 128, 90);
    SpeedButton1 = botao(p, "SpeedButton1", "Pesquisa Produtos", 232, 128);
    DBText2 = texto(p, "DBText2", "PRODUTO", 262, 130, 250);
    Rotulo(this, p, "Label9", QStringLiteral("Data"), 520, 110, 60);
    AdrockDBDateTimeEdit1 = Cria<TDBDateEdit>(this, p, "AdrockDBDateTimeEdit1");
    AdrockDBDateTimeEdit1->SetDataSource(DS);
    AdrockDBDateTimeEdit1->SetDataField(QStringLiteral("DATA_VENCIMENTO"));
    AdrockDBDateTimeEdit1->SetBounds(520, 128, 100, 22);

    Rotulo(this, Panel2, "Label10", QStringLiteral("Quantidade Prevista"), 8, 10, 130);
    DBEdit9 = edit(Panel2, "DBEdit9", "PESO_MINIMO_LIBERACAO", 140, 8, 110);

    // From here on p is the third panel; the coordinates below are relative to it.
    p = Panel3;
    Rotulo(this, p, "Label4", QStringLiteral("Preço Anterior"), 8, 10, 130);
    DBText4 = texto(p, "DBText4", "PRECO_ANTERIOR", 140, 10, 120);
    LabelPrecoLiberado = Rotulo(this, p, "Label7", QStringLiteral("Preço Liberado"), 8, 40, 130);
    DBEdit4 = edit(p, "DBEdit4", "PRECO_LIBERADO", 140, 38, 120);
    DBChk_VendaLiberada = caixa(p, "DBChk_VendaLiberada", "VENDA_LIBERADA", QStringLiteral("Forçar Venda Liberada"),
                                300, 38, 200);
    DBChk_VendaLiberada->SetHint(QStringLiteral("A venda para o produto ficará liberada, independentemente de estar "
                                                "bloqueada na tabela de preços"));
    DBChk_VendaLiberada->SetShowHint(true);
    Rotulo(this, p, "Label8", QStringLiteral("Preço Custo Anterior"), 8, 70, 130);
    DBText8 = texto(p, "DBText8", "PRECO_CUSTO_ANTERIOR", 140, 70, 120);
    // The previous prices right-aligned over the released ones typed below them.
    for (TDBText *t : {DBText4, DBText8}) {
        // With automatic sizing on, the text would shrink to its contents and right alignment
        // would have no visible effect.
        t->SetAutoSize(false);
        // The texts start at x = 140, so 115 pixels end them at 255, five short of the edits'
        // outer edge at 140 + 120 = 260.
        t->SetWidth(115);   // its right edge where the edits' text ends
        t->SetAlignment(taRightJustify);
    }
    Rotulo(this, p, "Label11", QStringLiteral("Preço Custo Liberado"), 8, 100, 130);
    DBEdit8 = edit(p, "DBEdit8", "PRECO_CUSTO_LIBERADO", 140, 98, 120);
    cxDBCheckBox1 = caixa(p, "cxDBCheckBox1", "ALTERA_PRECO_CUSTO", QStringLiteral("Altera Preço Custo"), 300, 98, 200);
    Rotulo(this, p, "Label12", QStringLiteral("Comissão"), 8, 130, 130);
    DBEdit7 = edit(p, "DBEdit7", "COMISSAO", 140, 128, 120);
    AdrockDBCheckBox1 = caixa(p, "AdrockDBCheckBox1", "ALTERA_COMISSAO", QStringLiteral("Altera Comissão"), 300, 128, 200);
    Rotulo(this, p, "Label13", QStringLiteral("Usuário Liberação"), 8, 160, 130);
    DBText7 = texto(p, "DBText7", "USUARIO", 140, 160, 200);
    FirstTabField = DBEdit3;
    TamanhoPeloConteudo(nullptr, {});

    OnShow = Handler(&TF_LiberacaoPrecoDetalhe::FormShow);
    OnClose = Handler(&TF_LiberacaoPrecoDetalhe::FormClose);
    DBEdit3->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::DBEdit3Exit);
    DBEdit1->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::DBEdit1Exit);
    DBEdit5->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::DBEdit5Exit);
    DBEdit6->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::DBEdit6Exit);
    DBEdit2->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::DBEdit2Exit);
    AdrockDBDateTimeEdit1->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit);
    DBEdit9->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::DBEdit9Exit);
    DBEdit4->OnExit = Handler(&TF_LiberacaoPrecoDetalhe::DBEdit4Exit);
    SpeedButton2->OnClick = Handler(&TF_LiberacaoPrecoDetalhe::SpeedButton2Click);
    SpeedButton8->OnClick = Handler(&TF_LiberacaoPrecoDetalhe::SpeedButton8Click);
    SpeedButton3->OnClick = Handler(&TF_LiberacaoPrecoDetalhe::SpeedButton3Click);
    SpeedButton4->OnClick = Handler(&TF_LiberacaoPrecoDetalhe::SpeedButton4Click);
    SpeedButton1->OnClick = Handler(&TF_LiberacaoPrecoDetalhe::SpeedButton1Click);
    AdrockDBCheckBox1->OnClick = Handler(&TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click);
    cxDBCheckBox1->OnClick = Handler(&TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click);
    // F3 in a key edit opens its lookup when the button is enabled.
    const std::pair<TDBEdit *, TSpeedButton *> f3[] = {
        {DBEdit3, SpeedButton2}, {DBEdit1, SpeedButton8}, {DBEdit5, SpeedButton3}, {DBEdit6, SpeedButton4},
        {DBEdit2, SpeedButton1}};
    for (const auto &[e, b] : f3) {
        // A plain copy is needed because a structured binding cannot be captured by a lambda
        // before C++20.
        TSpeedButton *botaoF3 = b;
        e->OnKeyDown = [botaoF3](TObject *, int &Key, TShiftState) {
            // Click is called from code, so this test is what makes F3 respect the button locks
            // set when a stored release is shown, when an order line is filled in or when the
            // table takes no condition.
            if (Key == VK_F3 && botaoF3->Enabled())
                botaoF3->Click();
        };
    }
}

TF_LiberacaoPrecoDetalhe::~TF_LiberacaoPrecoDetalhe() = default;

// Shorthand for the current record's field. MainTable must be assigned already; the two state
// tests below are the ones that tolerate a null table.
TField *TF_LiberacaoPrecoDetalhe::F(const char *nome) const
{
    return MainTable->FieldByName(QString::fromLatin1(nome));
}
// True just for a new record. Defaults and previous prices are sought in this state alone, so a
// stored release keeps the values it was saved with.
bool TF_LiberacaoPrecoDetalhe::Inserindo() const { return MainTable && MainTable->State() == dsInsert; }
// Tells whether fields may be written now; code that can run while the record is merely displayed
// asks this first.
bool TF_LiberacaoPrecoDetalhe::EmEdicao() const
{
    return MainTable && (MainTable->State() == dsInsert || MainTable->State() == dsEdit);
}
// Skips controls that cannot take the focus, so callers need not check. After an order-line fill,
// for example, DBEdit3 is disabled and the last step of FormShow simply does nothing.
void TF_LiberacaoPrecoDetalhe::Volta(TWinControl *c)
{
    if (c->CanFocus())
        c->SetFocus();
}

// ---- show and close ------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::FormShow(TObject *Sender)
{
    // A previous order-line show leaves controls locked: every show starts from the open form.
    for (TWinControl *c : std::initializer_list<TWinControl *>{DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9,
                                                              DBEdit4, AdrockDBDateTimeEdit1, DBChk_VendaLiberada}) {
        // DBEdit7 and DBEdit8 are not in this list because HabilitaValor sets them below from
        // their check boxes.
        c->SetEnabled(true);
        c->SetColor(clWindow);
    }
    LabelPrecoLiberado->SetEnabled(true);

    TF_DetailGrid5::FormShow(Sender);
    // A stored release keeps its key fields, planned quantity and date: these become read-only and
    // their lookups are disabled, while the released prices and commission can still be changed.
    // Setting the flag both ways also removes a read-only state left on DBEdit6 by an earlier
    // table.
    const bool editando = MainTable->State() == dsEdit;
    for (TDBEdit *e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9})
        e->SetReadOnly(editando);
    AdrockDBDateTimeEdit1->SetReadOnly(editando);
    for (TSpeedButton *b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->SetEnabled(!editando);
    // Until this is set, the check box clicks do nothing, so a box that changes while a record is
    // being loaded cannot alter fields or move the focus.
    Ativo = true;
    HabilitaValor(AdrockDBCheckBox1, DBEdit7, "COMISSAO");
    HabilitaValor(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
    // Reapplies the record's own flag. On a new record without variation this also clears the
    // planned quantity.
    DefineVariacaoQuantidade(Numero(F("VARIACAO_UNIDADE_VENDIDA")->Value()) == 1);
    // A pending entry means the form was opened for an order line. The fill comes after the normal
    // locks because it reads DBEdit6's read-only state and then puts its own locks on top.
    if (!vLiberacaoTelaPedido.empty())
        PreencheLiberacaoPedido();
    // A release tied to an order item can only be looked at from the visible list. With item 7 on
    // the record and the list visible the panels are disabled; with the list hidden, as when an
    // order drives it, the same release stays open for changes.
    const bool somenteVisualiza = L->Visible() && !F("SEQUENCIAL_ITEM_PEDIDO")->IsNull();
    for (TPanel *p : {Panel1, Panel2, Panel3})
        p->SetEnabled(!somenteVisualiza);
    // HabilitaValor may have moved the focus to the commission or cost edit, so it is brought back
    // to the first field.
    Volta(DBEdit3);
}

void TF_LiberacaoPrecoDetalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
    // The inherited close can refuse by setting caNone. The form then stays open, and Ativo must
    // stay true for the check boxes to keep working.
    if (Action != caNone) {
        Ativo = false;
        // Lifts the lock that an order-line fill puts on B_Novo, except where inserting is not
        // allowed at all.
        B_Novo->SetEnabled(!NO_Insert);
    }
}

// Copies the first pending order line into the record. A new release gets all the fields, an
// existing one just the released price; either way the form is then locked down to what may be
// decided from the order. The caller must have checked that the list is not empty, since front()
// on an empty one is undefined.
void TF_LiberacaoPrecoDetalhe::PreencheLiberacaoPedido()
{
    const TLiberacaoTelaPedido v = vLiberacaoTelaPedido.front();
    // Each exit runs as if the user had left the field; one that refuses has shown its message
    // and the filling goes on with the next field.
    auto sai = [this](void (TF_LiberacaoPrecoDetalhe::*saida)(TObject *), TObject *Sender) {
        // Only EAbort is swallowed. A database error still leaves the method and ends the fill.
        try {
            (this->*saida)(Sender);
        } catch (const EAbort &) {
        }
    };
    if (Inserindo()) {
        // The company goes first because the table searches started by the next exits filter by it
        // when price tables are kept per company.
        F("CODIGO_EMPRESA")->SetValue(v.CODIGO_EMPRESA);
        F("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(v.CODIGO_REPRESENTANTE);
        sai(&TF_LiberacaoPrecoDetalhe::DBEdit3Exit, DBEdit3);
        // With client and representative both present, this exit also searches the default table
        // and condition; the order's own values are written afterwards so that they win over those
        // defaults.
        F("CODIGO_ENTIDADE_CLIENTE")->SetValue(v.CODIGO_CLIENTE);
        sai(&TF_LiberacaoPrecoDetalhe::DBEdit1Exit, DBEdit1);
        // An empty number is stored as null, and DBEdit5Exit then returns without searching.
        F("NUMERO_TABELA")->SetValue(v.NUMERO_TABELA.isEmpty() ? QVariant() : QVariant(v.NUMERO_TABELA));
        sai(&TF_LiberacaoPrecoDetalhe::DBEdit5Exit, DBEdit5);
        F("CODIGO_PRODUTO")->SetValue(v.CODIGO_PRODUTO);
        sai(&TF_LiberacaoPrecoDetalhe::DBEdit2Exit, DBEdit2);
        // The previous prices and the force-sale flag taken from the order are starting values:
        // the later exits replace them when BuscaPrecoAnteriorLiberacao finds a price, and leave
        // them when it finds none.
        F("PRECO_ANTERIOR")->SetValue(v.PRECO_ANTERIOR);
        F("PRECO_LIBERADO")->SetValue(v.PRECO_LIBERADO);
        F("DATA_VENCIMENTO")->SetValue(QDateTime(v.DATA, QTime(0, 0)));
        F("COMISSAO")->SetValue(v.COMISSAO);
        F("ALTERA_COMISSAO")->SetValue(v.ALTERA_COMISSAO);
        F("PRECO_CUSTO_ANTERIOR")->SetValue(v.PRECO_CUSTO_ANTERIOR);
        F("PRECO_CUSTO_LIBERADO")->SetValue(v.PRECO_CUSTO_LIBERADO);
        F("ALTERA_PRECO_CUSTO")->SetValue(v.ALTERA_PRECO_CUSTO);
        F("VENDA_LIBERADA")->SetValue(v.VENDA_LIBERADA);
        F("LIBERADO_PRECO_FORA_ALCADA")->SetValue(v.LIBERADO_PRECO_FORA_ALCADA);
        // Zero stands for no item and becomes null, because FormShow recognises a release tied to
        // an order by this field not being null.
        F("SEQUENCIAL_ITEM_PEDIDO")->SetValue(v.SEQUENCIAL_ITEM_PEDIDO == 0 ? QVariant() : QVariant(v.SEQUENCIAL_ITEM_PEDIDO));
        // DBEdit6 is read-only here when DBEdit5Exit found a table of type UN, which takes no
        // condition. Writing the order's condition then would bring back what that exit has just
        // cleared.
        if (!DBEdit6->ReadOnly()) {
            F("SEQUENCIAL_CONDICAO_PAGAMENTO")->SetValue(v.SEQUENCIAL_CONDICAO_PAGAMENTO == 0
                                                             ? QVariant() : QVariant(v.SEQUENCIAL_CONDICAO_PAGAMENTO));
            F("CODIGO_CONDICAO_PAGAMENTO")->SetValue(v.CODIGO_CONDICAO_PAGAMENTO.isEmpty()
                                                         ? QVariant() : QVariant(v.CODIGO_CONDICAO_PAGAMENTO));
            sai(&TF_LiberacaoPrecoDetalhe::DBEdit6Exit, DBEdit6);
        }
        // The price search needs table, product and condition, so it runs after all three are on
        // the record.
        sai(&TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit, AdrockDBDateTimeEdit1);
        // Written after the table's exit, which clears the planned quantity when the table has no
        // variation. The exit below repeats the price search, this time with the quantity.
        F("PESO_MINIMO_LIBERACAO")->SetValue(v.PESO_MINIMO_LIBERACAO);
        sai(&TF_LiberacaoPrecoDetalhe::DBEdit9Exit, DBEdit9);
        // Last, because it compares the released price with the previous price, which the two
        // exits above may have replaced.
        sai(&TF_LiberacaoPrecoDetalhe::DBEdit4Exit, DBEdit4);
    } else {
        // The release already exists, so its client, product and other keys stay as stored and the
        // price alone follows the order line.
        F("PRECO_LIBERADO")->SetValue(v.PRECO_LIBERADO);
    }
    // One order line leads to one release, so starting another record from here is blocked.
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    // Everything is greyed first, then the released price and the force-sale box are given back.
    // DBEdit7 and DBEdit8 are left alone, as their state follows their check boxes.
    for (TWinControl *c : std::initializer_list<TWinControl *>{DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9,
                                                              DBEdit4, AdrockDBDateTimeEdit1}) {
        c->SetEnabled(false);
        c->SetColor(clBtnFace);
    }
    DBChk_VendaLiberada->SetEnabled(false);
    LabelPrecoLiberado->SetEnabled(true);
    DBEdit4->SetEnabled(true);
    DBEdit4->SetColor(clWindow);
    DBChk_VendaLiberada->SetEnabled(true);
    for (TSpeedButton *b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->SetEnabled(false);
}

// ---- defaults from the client ---------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::BuscaPadroesLiberacao()
{
    // Both exits call this, whichever field is filled first; nothing is searched until the second
    // code is there.
    if (F("CODIGO_ENTIDADE_CLIENTE")->IsNull() || F("CODIGO_ENTIDADE_REPRESENTANTE")->IsNull())
        return;
    // The table has to come first: the condition search filters by the SEQUENCIAL_TABELA_PRECO
    // written here.
    BuscaTabelaPrecoLiberacao();
    BuscaCondicaoPagamentoLiberacao();
}

// Proposes a price table in two steps: the client's own tables, the one marked as default first,
// and failing that the representative's table, provided there is exactly one. Cancelled tables are
// left out of both.
void TF_LiberacaoPrecoDetalhe::BuscaTabelaPrecoLiberacao()
{
    const bool porEmpresa = L->TabelaPrecoDescentralizada();
    auto q = NovaConsulta(QStringLiteral(
        "SELECT T.SEQUENCIAL_TABELA_PRECO, T.Numero_Tabela, T.Descricao, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA\n"
        "FROM MIRVO_FIN.CLIENTE_TABELA_PRECO C,\n"
        "MIRVO_VEN.TABELA_PRECO T\n"
        "WHERE C.CODIGO_CLIENTE = CAST(:CLIENTE AS numeric)\n"
        "AND C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
        "AND NVL(T.CANCELADO, 0) <> 1"));
    // This belongs to the WHERE clause, so it must be appended before the ORDER BY.
    if (porEmpresa)
        q->SQL().append(QStringLiteral(" AND T.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)"));
    // Rows with PADRAO = 1 come first and a null counts as 0, so the first row is the default
    // table, or some other table of the client when none is marked.
    q->SQL().append(QStringLiteral(" ORDER BY NVL(C.PADRAO,0) DESC"));
    q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Numero(F("CODIGO_CLIENTE")->Value()));
    if (porEmpresa)
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Numero(F("CODIGO_EMPRESA")->Value()));
    q->Open();
    // Writes key, number and description together so that they always describe the same table. The
    // table's type and variation are applied by DBEdit5Exit, not here.
    auto copia = [this](TQuery *t) {
        F("SEQUENCIAL_TABELA_PRECO")->SetValue(t->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value());
        F("NUMERO_TABELA")->SetValue(t->FieldByName(QStringLiteral("NUMERO_TABELA"))->Value());
        F("TABELA_PRECO")->SetValue(t->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    };
    // Replaces a table already on the record, so leaving the representative or client edit again
    // during an insert brings back the client's first table.
    if (!q->IsEmpty())
        copia(q.get());
    // A number still on the record, found just now or typed earlier, ends the search; so does a
    // missing representative key, which the second query needs.
    if (!F("NUMERO_TABELA")->IsNull() || F("CODIGO_REPRESENTANTE")->IsNull())
        return;
    auto r = NovaConsulta(QStringLiteral(
        "SELECT T.SEQUENCIAL_TABELA_PRECO, T.Numero_Tabela, T.Descricao, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA,\n"
        "       COUNT(1) over() qtde_tabela\n"
        "FROM MIRVO_VEN.TABELA_PRECO T,\n"
        "MIRVO_VEN.TABELA_PRECO_REPRESENTANTE TP\n"
        "WHERE TP.CODIGO_REPRESENTANTE = CAST(:REPRESENTANTE AS numeric)\n"
        "AND T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
        "AND NVL(T.CANCELADO, 0) <> 1"));
    if (porEmpresa) {
        r->SQL().append(QStringLiteral(" AND T.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)"));
        r->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Numero(F("CODIGO_EMPRESA")->Value()));
    }
    r->ParamByName(QStringLiteral("REPRESENTANTE"))->SetValue(Numero(F("CODIGO_REPRESENTANTE")->Value()));
    r->Open();
    // The window count repeats the total on each row, so the first row is enough to tell. One
    // table is taken; with three, QTDE_TABELA is 3 and the choice is left to the user.
    if (!r->IsEmpty() && Numero(r->FieldByName(QStringLiteral("QTDE_TABELA"))->Value()) == 1)
        copia(r.get());
}

namespace {
// The conditions of the client's situation that fit the table (the table clause of the
// condition test).
const QString SqlCondicoesCliente = QStringLiteral(R"SQL(SELECT P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO
FROM MIRVO_FIN.CLIENTE C, MIRVO_FIN.CONDICAO_SITUACAO S, MIRVO_VEN.CONDICAO_PAGAMENTO P
WHERE C.CODIGO_CLIENTE = CAST(:CLIENTE AS numeric)
AND C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE
AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
AND EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO_CONDICAO TC, MIRVO_VEN.TABELA_PRECO TP
             WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO
               AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
               AND TP.SEQUENCIAL_TABELA_PRECO = CAST(:TABELA AS numeric) AND TP.TIPO_PRECO = 'CA'
            UNION
            SELECT 1 FROM MIRVO_VEN.ITEM_PRECO IP, MIRVO_VEN.TABELA_PRECO TP
             WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO
               AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
               AND TP.SEQUENCIAL_TABELA_PRECO = CAST(:TABELA AS numeric) AND TP.TIPO_PRECO = 'CO'
            UNION
            SELECT 1 FROM MIRVO_VEN.TABELA_PRECO TP
             WHERE TP.SEQUENCIAL_TABELA_PRECO = CAST(:TABELA AS numeric) AND TP.TIPO_PRECO = 'UN'))SQL");
}   // namespace

// Turns the default search into the lookup statement by swapping its column list. The text
// searched for must match the first line of SqlCondicoesCliente exactly, since replace changes
// nothing when it finds no match. Description becomes column 1 and code column 2, the order
// SpeedButton4Click relies on.
QString liberacao::SqlPesquisaCondicoesCliente()
{
    QString sql = SqlCondicoesCliente;
    sql.replace(QStringLiteral("SELECT P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO"),
                QStringLiteral("SELECT DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_CONDICAO_PAGAMENTO \"Código\""));
    return sql;
}

// Proposes a payment condition: the only one that fits, otherwise the one marked as principal.
// When there are several and none is principal, the record keeps what it has.
void TF_LiberacaoPrecoDetalhe::BuscaCondicaoPagamentoLiberacao()
{
    // What fits depends on the table's TIPO_PRECO: for CA the condition must be linked to the
    // table, for CO some price item of the table must use it, and for UN all conditions of the
    // client's situation pass.
    auto consulta = [this](bool principal) {
        // The extra test can simply be added at the end because the statement closes with its
        // EXISTS clause and has no ORDER BY.
        auto q = NovaConsulta(SqlCondicoesCliente + (principal ? QStringLiteral("\nAND S.PRINCIPAL = 1") : QString()));
        q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Numero(F("CODIGO_CLIENTE")->Value()));
        q->ParamByName(QStringLiteral("TABELA"))->SetValue(Numero(F("SEQUENCIAL_TABELA_PRECO")->Value()));
        q->Open();
        return q;
    };
    auto toma = [this](TQuery *q) {
        const QVariant codigo = q->FieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->Value();
        F("CODIGO_CONDICAO_PAGAMENTO")->SetValue(codigo);
        F("CONDICAO_PAGAMENTO")->SetValue(q->FieldByName(QStringLiteral("DESCRICAO"))->Value());
        // The search returns code and description without the key, so the key is looked up from
        // the code.
        F("SEQUENCIAL_CONDICAO_PAGAMENTO")->SetValue(
            BuscaValorCampo(QStringLiteral("MIRVO_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                            QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), codigo.toString()));
    };
    auto todas = consulta(false);
    // A single match is taken even if it is not marked as principal. With codes 10, 20 and 30
    // fitting, the second query decides.
    if (todas->RecordCount() == 1) {
        toma(todas.get());
        return;
    }
    auto principal = consulta(true);
    if (!principal->IsEmpty())
        toma(principal.get());
}

// Opens or closes the payment condition as the table requires. Closing also empties code,
// description and key, so that no condition is saved with a table that takes none.
void TF_LiberacaoPrecoDetalhe::HabilitaCondicaoLiberacao(bool a)
{
    if (!a) {
        // Clearing fields needs a record in insert or edit state, so a record that is merely
        // displayed is put into edit first.
        if (!EmEdicao())
            MainTable->Edit();
        F("CODIGO_CONDICAO_PAGAMENTO")->Clear();
        F("CONDICAO_PAGAMENTO")->Clear();
        F("SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
        DBEdit6->SetReadOnly(true);
        DBEdit6->SetColor(clMenu);
    } else {
        DBEdit6->SetReadOnly(false);
        DBEdit6->SetColor(clWindow);
    }
    SpeedButton4->SetEnabled(a);
    // Remembers the last choice, so other code can tell whether a condition applies without
    // looking at the controls.
    CondicaoAtiva = a;
}

void TF_LiberacaoPrecoDetalhe::DefineVariacaoQuantidade(bool a)
{
    // A displayed record cannot be written, so the flag and quantity stay as they are.
    if (!EmEdicao())
        return;
    // Only a table changed while inserting drops the planned quantity; opening a stored release
    // keeps what it holds.
    if (!a && Inserindo())
        F("PESO_MINIMO_LIBERACAO")->Clear();
    // The price search reads this flag to decide whether the planned quantity counts.
    F("VARIACAO_UNIDADE_VENDIDA")->SetValue(a ? 1 : 0);
}

// Ties a value to its check box: ticked opens the edit, unticked closes it and sets the value to
// zero, so that no unused commission or cost price is saved.
void TF_LiberacaoPrecoDetalhe::HabilitaValor(TDBCheckBox *caixa, TDBEdit *edit, const char *campo)
{
    if (caixa->Checked()) {
        edit->SetEnabled(true);
        edit->SetColor(clWindow);
        // The focus moves to the edit only once the form is in use, not while it is still being
        // prepared for show.
        if (Ativo && Visible())
            Volta(edit);
    } else {
        edit->SetEnabled(false);
        edit->SetColor(clBtnFace);
        // Writes only when there is something to remove: a commission of 2.5 becomes 0, while a
        // value already at 0 is not written again.
        if (EmEdicao() && Numero(F(campo)->Value()) != 0)
            F(campo)->SetValue(0);
    }
}

// ---- field exits ----------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(TObject *)
{
    const QVariant codigo = F("CODIGO_ENTIDADE_REPRESENTANTE")->Value();
    // An empty or zero code and an unaltered record skip the lookup. The rest goes from the typed
    // entity code to the entity id, and from that to the representative's key.
    if (!Vazio(codigo) && Numero(codigo) != 0 && RegistroAlterado(MainTable)) {
        const QVariant id = IdEntidade(codigo);
        const QVariant representante = id.isNull() ? QVariant()
            : BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("CODIGO_REPRESENTANTE"),
                              QStringLiteral("ID_ENTIDADE"), Numero(id));
        // Stored before the test on purpose: for an unknown code the old key is replaced by null,
        // so it cannot stay beside the new code.
        F("CODIGO_REPRESENTANTE")->SetValue(representante);
        if (Vazio(representante)) {
            MessageDlg(QStringLiteral("Representante não cadastrado!"), mtWarning, mbOK);
            Volta(DBEdit3);
            // Abort raises EAbort, which ends the exit without a second message; the order-line
            // fill catches it and goes on.
            Abort();
        }
        F("REPRESENTANTE")->SetValue(BuscaValorCampo(QStringLiteral("MIRVO_VEN.ENTIDADE"), QStringLiteral("FANTASIA"),
                                                     QStringLiteral("ID_ENTIDADE"), Numero(id)));
        if (EntidadeAtiva(Numero(id)) == 0) {
            MessageDlg(liberacao::MsgAgenteInativo, mtError, mbOK);
            Abort();
        }
    }
    // Outside the change test, so the defaults are searched each time the field is left without
    // refusal during an insert.
    if (Inserindo())
        BuscaPadroesLiberacao();
}

void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(TObject *)
{
    const QVariant codigo = F("CODIGO_ENTIDADE_CLIENTE")->Value();
    // Unlike the representative's exit, code 0 is looked up here and must belong to a registered
    // client.
    if (!Vazio(codigo) && RegistroAlterado(MainTable)) {
        const QVariant id = IdEntidade(codigo);
        const QVariant cliente = id.isNull() ? QVariant()
            : BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                              QStringLiteral("ID_ENTIDADE"), Numero(id));
        F("CODIGO_CLIENTE")->SetValue(cliente);
        if (Vazio(cliente)) {
            MessageDlg(QStringLiteral("Cliente não cadastrado!"), mtWarning, mbOK);
            Volta(DBEdit1);
            Abort();
        }
        F("CLIENTE")->SetValue(BuscaValorCampo(QStringLiteral("MIRVO_VEN.ENTIDADE"), QStringLiteral("FANTASIA"),
                                               QStringLiteral("ID_ENTIDADE"), Numero(id)));
        // Client code 0 is exempt from the active test, though it still has to exist.
        if (Numero(codigo) != 0 && EntidadeAtiva(Numero(id)) == 0) {
            MessageDlg(liberacao::MsgClienteInativo, mtError, mbOK);
            Abort();
        }
    }
    if (Inserindo())
        BuscaPadroesLiberacao();
}

void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(TObject *)
{
    const QString numero = F("NUMERO_TABELA")->AsString().trimmed();
    // Blank and "0" both mean that no table was given; the key and description on the record are
    // then left untouched.
    if (numero.isEmpty() || numero == QLatin1String("0") || !RegistroAlterado(MainTable))
        return;
    const bool porEmpresa = L->TabelaPrecoDescentralizada();
    auto q = NovaConsulta(QStringLiteral(
        "SELECT SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO, NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
        "FROM MIRVO_VEN.TABELA_PRECO\n"
        " WHERE NUMERO_TABELA  = CAST(:NUMERO_TABELA AS numeric)"));
    if (porEmpresa) {
        // When tables are kept per company the search is limited to the record's company, so
        // another company's table with the same number is not accepted.
        q->SQL().append(QStringLiteral(" AND CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric) "));
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Numero(F("CODIGO_EMPRESA")->Value()));
    }
    double n = 0;
    const bool ok = TryStrToFloat(numero, n);
    // Text that is not a number is passed as null, which matches no row. The user then gets the
    // message about an unregistered table instead of a conversion error.
    q->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(ok ? QVariant(n) : QVariant());
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Tabela de preço não cadastrada!"), mtWarning, mbOK);
        Volta(DBEdit5);
        Abort();
    }
    F("SEQUENCIAL_TABELA_PRECO")->SetValue(q->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value());
    F("TABELA_PRECO")->SetValue(q->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    // A table of type UN closes the payment condition and any other type opens it. This has to
    // happen before the condition's own exit runs.
    HabilitaCondicaoLiberacao(q->FieldByName(QStringLiteral("TIPO_PRECO"))->AsString() != QLatin1String("UN"));
    DefineVariacaoQuantidade(Numero(q->FieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->Value()) == 1);
}

void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(TObject *)
{
    const QString codigo = F("CODIGO_CONDICAO_PAGAMENTO")->AsString().trimmed();
    if (codigo.isEmpty()) {
        // A removed condition is removed whole, so that it is not saved.
        F("CODIGO_CONDICAO_PAGAMENTO")->Clear();
        F("SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
        F("CONDICAO_PAGAMENTO")->Clear();
        return;
    }
    // A zero code is not searched, yet the test against the table below still runs.
    if (codigo != QLatin1String("0") && RegistroAlterado(MainTable)) {
        const QString tabela = QStringLiteral("MIRVO_VEN.CONDICAO_PAGAMENTO");
        F("SEQUENCIAL_CONDICAO_PAGAMENTO")->SetValue(BuscaValorCampo(tabela, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                                                     QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), codigo));
        F("CONDICAO_PAGAMENTO")->SetValue(BuscaValorCampo(tabela, QStringLiteral("DESCRICAO"),
                                                          QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), codigo));
    }
    // Runs even when the record was not altered, so a condition that stopped fitting after a new
    // client or table is caught when the field is next left.
    if (!VerificaCondicaoTabela(F("CODIGO_CLIENTE")->Value(), F("SEQUENCIAL_TABELA_PRECO")->Value(),
                                F("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value())) {
        MessageDlg(liberacao::MsgCondicaoTabela, mtWarning, mbOK);
        // All three fields are cleared together, so a refused condition cannot be saved through
        // its key.
        F("SEQUENCIAL_CONDICAO_PAGAMENTO")->Clear();
        F("CONDICAO_PAGAMENTO")->Clear();
        F("CODIGO_CONDICAO_PAGAMENTO")->Clear();
        Abort();
    }
}

void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(TObject *Sender)
{
    const QVariant codigo = F("CODIGO_PRODUTO")->Value();
    // There is no change test here: a filled product code is resolved again on each exit.
    if (!Vazio(codigo)) {
        const QString tabela = QStringLiteral("MIRVO_VEN.PRODUTO");
        const QVariant produto = BuscaValorCampo(tabela, QStringLiteral("SEQUENCIAL_PRODUTO"),
                                                 QStringLiteral("CODIGO_PRODUTO"), Numero(codigo));
        F("SEQUENCIAL_PRODUTO")->SetValue(produto);
        if (Vazio(produto)) {
            MessageDlg(QStringLiteral("Produto não cadastrado!"), mtWarning, mbOK);
            Volta(DBEdit2);
            Abort();
        }
        F("PRODUTO")->SetValue(BuscaValorCampo(tabela, QStringLiteral("DESCRICAO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                               Numero(produto)));
    }
    // The previous prices depend on the product, so they are searched again unless the product was
    // refused.
    AdrockDBDateTimeEdit1Exit(Sender);
}

// Refreshes the previous price, the previous cost and the force-sale flag of a new release. The
// product and quantity exits share it, since the date itself plays no part in the search.
void TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit(TObject *)
{
    if (!Inserindo())
        return;
    // The quantity matters only for tables whose price varies with it: 500 with the flag at 1
    // searches with 500, and with the flag at 0 searches with 0.
    const double unidade = Numero(F("VARIACAO_UNIDADE_VENDIDA")->Value()) == 1
                               ? Numero(F("PESO_MINIMO_LIBERACAO")->Value()) : 0.0;
    // When no price is found the fields keep their present values.
    if (auto p = BuscaPrecoAnteriorLiberacao(F("SEQUENCIAL_TABELA_PRECO")->Value(), F("SEQUENCIAL_PRODUTO")->Value(),
                                             F("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value(), unidade)) {
        F("PRECO_ANTERIOR")->SetValue(p->Preco);
        F("PRECO_CUSTO_ANTERIOR")->SetValue(p->PrecoCusto);
        F("VENDA_LIBERADA")->SetValue(p->VendaLiberada);
    }
}

// For a table with variation another quantity can mean another previous price, so the search is
// repeated.
void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(TObject *Sender) { AdrockDBDateTimeEdit1Exit(Sender); }

void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(TObject *)
{
    // Hands over both prices and the list's permission query, which the list owns. The previous
    // price must be up to date by now, since the check is made against it.
    VerificaFaixaLiberacaoPreco(Numero(F("PRECO_ANTERIOR")->Value()), Numero(F("PRECO_LIBERADO")->Value()),
                                L->Q_PermissaoUsuario);
}

void TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click(TObject *)
{
    // Clicks that arrive before the form is shown or after it is closed are ignored; FormShow sets
    // the initial state itself.
    if (Ativo)
        HabilitaValor(AdrockDBCheckBox1, DBEdit7, "COMISSAO");
}

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(TObject *)
{
    if (Ativo)
        HabilitaValor(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
}

// ---- lookups ----------------------------------------------------------------------------------------

QString TF_LiberacaoPrecoDetalhe::SqlPesquisaRepresentante() const
{
    // The code must stay the first column, because SpeedButton2Click asks for result column 1. The
    // same holds for the client, table and product lookups.
    return QStringLiteral("SELECT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\"\n"
                          "  FROM MIRVO_VEN.V_ENTIDADE E, MIRVO_FIN.REPRESENTANTE R\n"
                          " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE");
}

// Without a representative the list is empty: NULL matches no link.
QString TF_LiberacaoPrecoDetalhe::SqlPesquisaCliente() const
{
    // DISTINCT lists a client once even if several rows link it to the same representative.
    return QStringLiteral("SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\",\n"
                          "       E.CPF_CNPJ \"CNPJ\"\n"
                          "  FROM MIRVO_FIN.CLIENTE C , MIRVO_FIN.CLIENTE_REPRESENTANTE CR, MIRVO_VEN.V_ENTIDADE E\n"
                          " WHERE C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE\n"
                          "   AND C.ID_ENTIDADE = E.ID_ENTIDADE\n"
                          "   AND CR.CODIGO_REPRESENTANTE = CAST(:REPRESENTANTE AS numeric)\n"
                          " ORDER BY E.FANTASIA");
}

QString TF_LiberacaoPrecoDetalhe::SqlPesquisaTabela() const
{
    QString sql = QStringLiteral("SELECT T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\"\n"
                                 "  FROM MIRVO_VEN.TABELA_PRECO T, MIRVO_VEN.TABELA_PRECO_REPRESENTANTE TP\n"
                                 " WHERE T.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                                 "   AND TP.CODIGO_REPRESENTANTE = CAST(:REPRESENTANTE AS numeric)\n"
                                 "   AND NVL(T.CANCELADO, 0) <> 1");
    // The statement ends inside its WHERE clause, so the company test can be appended directly.
    if (L->TabelaPrecoDescentralizada())
        sql += QStringLiteral(" AND T.CODIGO_EMPRESA = CAST(:EMPRESA AS numeric)");
    return sql;
}

QString TF_LiberacaoPrecoDetalhe::SqlPesquisaCondicao() const
{
    // Shares its conditions with the default search, so the lookup offers the same conditions from
    // which the default is chosen.
    return liberacao::SqlPesquisaCondicoesCliente();
}

QString TF_LiberacaoPrecoDetalhe::SqlPesquisaProduto() const
{
    // Offers just the products that have a price item in the release's table; with no table on the
    // record the list is empty.
    return QStringLiteral("SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\"\n"
                          "  FROM MIRVO_VEN.PRODUTO P\n"
                          " WHERE EXISTS ( SELECT 1 FROM MIRVO_VEN.ITEM_PRECO IP\n"
                          "                 WHERE IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
                          "                   AND IP.SEQUENCIAL_TABELA_PRECO = CAST(:TABELA AS numeric))");
}

TParams TF_LiberacaoPrecoDetalhe::ParametrosPesquisa() const
{
    // Numbers, or null when the record has none (a lookup that then lists nothing).
    auto numero = [](const QVariant &v) {
        double d = 0;
        return v.isNull() || !TryStrToFloat(VarToStr(v), d) ? QVariant() : QVariant(d);
    };
    TParams p;
    // One set of parameters serves all the lookups, and the names must match those in the
    // statements. Each statement uses the ones it mentions: the client lookup needs REPRESENTANTE,
    // the condition lookup CLIENTE and TABELA.
    p.CreateParam(ftFloat, QStringLiteral("REPRESENTANTE"))->SetValue(numero(F("CODIGO_REPRESENTANTE")->Value()));
    p.CreateParam(ftFloat, QStringLiteral("CLIENTE"))->SetValue(numero(F("CODIGO_CLIENTE")->Value()));
    p.CreateParam(ftFloat, QStringLiteral("TABELA"))->SetValue(numero(F("SEQUENCIAL_TABELA_PRECO")->Value()));
    p.CreateParam(ftFloat, QStringLiteral("EMPRESA"))->SetValue(numero(L->EmpresaAtualLista()));
    return p;
}

// The common path of the lookup buttons: focus the edit, let the user choose, write the code and
// run the edit's exit, so that a chosen code passes the same checks as a typed one.
void TF_LiberacaoPrecoDetalhe::Pesquisa(TDBEdit *edit, const QString &sql, int resultado, int coluna, int operador,
                                        const char *campo, void (TF_LiberacaoPrecoDetalhe::*saida)(TObject *))
{
    // Done before the parameters are read, so that the exit of the field being left can first put
    // its key on the record.
    Volta(edit);
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, ParametrosPesquisa(), resultado, coluna, operador,
                                                     pgWordSearch, QString());
    // Nothing was chosen: the record stays as it was and the exit is not run.
    if (escolha.isNull())
        return;
    // Entered only after a choice, so a cancelled lookup does not put a displayed record into
    // edit.
    if (!EmEdicao())
        MainTable->Edit();
    // Only the code is written; the exit that follows finds the key and the name.
    F(campo)->SetValue(escolha);
    (this->*saida)(edit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(TObject *)
{
    Pesquisa(DBEdit3, SqlPesquisaRepresentante(), 1, 2, 3, "CODIGO_ENTIDADE_REPRESENTANTE",
             &TF_LiberacaoPrecoDetalhe::DBEdit3Exit);
}
void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(TObject *)
{
    Pesquisa(DBEdit1, SqlPesquisaCliente(), 1, 2, 3, "CODIGO_ENTIDADE_CLIENTE", &TF_LiberacaoPrecoDetalhe::DBEdit1Exit);
}
void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(TObject *)
{
    Pesquisa(DBEdit5, SqlPesquisaTabela(), 1, 1, 3, "NUMERO_TABELA", &TF_LiberacaoPrecoDetalhe::DBEdit5Exit);
}
void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(TObject *)
{
    // The result column is 2 here because SqlPesquisaCondicoesCliente puts the description before
    // the code; changing that order means changing these numbers too.
    Pesquisa(DBEdit6, SqlPesquisaCondicao(), 2, 1, 3, "CODIGO_CONDICAO_PAGAMENTO", &TF_LiberacaoPrecoDetalhe::DBEdit6Exit);
}
void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(TObject *)
{
    Pesquisa(DBEdit2, SqlPesquisaProduto(), 1, 2, 1, "CODIGO_PRODUTO", &TF_LiberacaoPrecoDetalhe::DBEdit2Exit);
}
