// The "Critério Faturamento" page of the item editor: the product, unit, quantity and unit price
// the line is billed by, when the company bills by a criterion of its own.
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <db/params.h>
#include <ui/dialogs.h>

namespace {

// The conversion units of the billing product's material, or of the line's product's when the
// line has no billing product.
const QString SqlUnidadesConversao = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT U.DESCRICAO "Descrição", U.CODIGO_UNIDADE_MEDIDA "Código"
  FROM MIRVO_MAT.UNIDADE_MEDIDA U
 WHERE U.CODIGO_UNIDADE_MEDIDA IN (
       SELECT C.UNIDADE_MEDIDA_CONVERSAO FROM MIRVO_MAT.CONVERSAO_UNIDADE C
         JOIN MIRVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = C.CODIGO_MATERIAL
        WHERE P.CODIGO_PRODUTO = coalesce(CAST(:CODIGO_PRODUTO_FATURAMENTO AS numeric),
                                          CAST(:CODIGO_PRODUTO AS numeric))))SQL");

}   // namespace

TCriterioFaturamento::TCriterioFaturamento(TF_DigitacaoPedidoDetalheProduto &editor) : QObject(&editor), F(editor)
{
    setObjectName(QStringLiteral("CriterioFaturamento"));
    TWinControl *g = F.TabSheet3;
    // Labels are 18 high and start 2 below the row's y, which centres them on the 22-high edits:
    // in the row at 10 the edit spans 10 to 32 and the label 12 to 30.
    auto rotulo = [&](const char *nome, const QString &texto, int y) {
        auto *l = new TLabel(&F, g);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(texto);
        l->SetBounds(8, y + 2, 170, 18);
    };
    auto campo = [&](const char *nome, const char *coluna, int x, int y, int w) {
        auto *e = new TDBEdit(&F, g);
        e->SetName(QString::fromLatin1(nome));
        e->SetDataSource(F.DS_Item);
        e->SetDataField(QString::fromLatin1(coluna));
        e->SetBounds(x, y, w, 22);
        return e;
    };
    auto texto = [&](const char *nome, const char *coluna, int x, int y, int w) {
        auto *t = new TDBText(&F, g);
        t->SetName(QString::fromLatin1(nome));
        t->SetDataSource(F.DS_Item);
        t->SetDataField(QString::fromLatin1(coluna));
        t->SetBounds(x, y + 2, w, 18);
        return t;
    };
    // The button fits between edit and description: the 80-wide edit at 180 ends at 260, the
    // button runs from 262 to 286, and the text starts at 292.
    auto botao = [&](const char *nome, int x, int y) {
        auto *b = new TSpeedButton(&F, g);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(QStringLiteral("..."));
        b->SetBounds(x, y, 24, 22);
        return b;
    };
    // The core's unit label goes; this page lays its fields out itself.
    if (auto *antigo = F.findChild<TLabel *>(QStringLiteral("Label11")))
        antigo->Hide();
    rotulo("lblProdutoFaturamento", QStringLiteral("Produto Faturamento"), 10);
    edtProdutoFaturamento = campo("edtProdutoFaturamento", "CODIGO_PRODUTO_FATURAMENTO", 180, 10, 80);
    b_DescFaturamento = botao("b_DescFaturamento", 262, 10);
    NOME_PRODUTO_FATURAMENTO = texto("NOME_PRODUTO_FATURAMENTO", "NOME_PRODUTO_FATURAMENTO", 292, 10, 330);
    rotulo("lblUnidadeFaturamento", QStringLiteral("Código Unidade Medida"), 40);
    // DBEdit6 is the editor's own control, not one created here; the page only moves it into the
    // unit row and sets its handlers. A change to it elsewhere in the editor therefore shows here
    // too.
    F.DBEdit6->SetBounds(180, 40, 80, 22);
    // The unit code is matched with a plain = in UnidadeFaturamentoExit, where case counts, so
    // "kg" would not find a unit stored as "KG".
    F.DBEdit6->SetCharCase(ecUpperCase);
    btnUnidade = botao("btnUnidade", 262, 40);
    DESC_UNIDADE_MEDIDA_FAT = texto("DESC_UNIDADE_MEDIDA_FAT", "DESC_UNIDADE_MEDIDA_FAT", 292, 40, 330);
    rotulo("lblQuantidadeFaturamento", QStringLiteral("Quantidade Faturamento"), 70);
    edtQuantidadeFaturamento = campo("edtQuantidadeFaturamento", "QUANTIDADE_FATURAMENTO", 180, 70, 110);
    rotulo("lblValorUnitarioFaturamento", QStringLiteral("Valor Unitário Faturamento"), 100);
    edtValorUnitarioFaturamento = campo("edtValorUnitarioFaturamento", "VALOR_UNITARIO_FATURAMENTO", 180, 100, 110);
    rotulo("lblTotalFaturamento", QStringLiteral("Total Pedido"), 130);
    VALOR_TOTAL_FATURAMENTO = texto("VALOR_TOTAL_FATURAMENTO", "VALOR_TOTAL_FATURAMENTO", 180, 130, 140);

    edtProdutoFaturamento->OnExit = [this](TObject *) { ProdutoFaturamentoExit(); };
    F.DBEdit6->OnExit = [this](TObject *) { UnidadeFaturamentoExit(); };
    // Quantity and unit price share one handler, so the total is worked out again whichever of the
    // two is left last.
    edtQuantidadeFaturamento->OnExit = [this](TObject *) { CalculaValorFaturamento(); };
    edtValorUnitarioFaturamento->OnExit = [this](TObject *) { CalculaValorFaturamento(); };
    b_DescFaturamento->OnClick = [this](TObject *) { b_DescFaturamentoClick(); };
    btnUnidade->OnClick = [this](TObject *) { btnUnidadeClick(); };
    // F3 goes through the button's Click instead of calling the handler directly, so keyboard and
    // mouse take the same path.
    edtProdutoFaturamento->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_F3)
            b_DescFaturamento->Click();
    };
    F.DBEdit6->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_F3)
            btnUnidade->Click();
    };
}

// The name of the billing product (none, silently, for an unknown code); the stored line keeps
// the product's key.
void TCriterioFaturamento::ProdutoFaturamentoExit()
{
    // The exit also runs when the user merely tabs through a line being browsed. Fields can be set
    // only while inserting or editing, so in other states nothing is looked up or written, and the
    // exit does not start an edit by itself.
    TQuery *i = F.MainTable;
    if (!i || (i->State() != dsInsert && i->State() != dsEdit))
        return;
    TField *codigo = i->FieldByName(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"));
    // Both start null and are filled only when a row is found. An emptied or unknown code thus
    // clears the name and the key together, and the previous product's key cannot stay behind a
    // new code.
    QVariant nome, sequencial;
    if (!codigo->IsNull()) {
        auto q = NovaConsulta(QStringLiteral(
            "SELECT DESCRICAO, SEQUENCIAL_PRODUTO FROM MIRVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"));
        q->ParamByName(QStringLiteral("CODIGO_PRODUTO"))->SetValue(NumeroOuZero(codigo->Value()));
        q->Open();
        if (!q->IsEmpty()) {
            nome = q->Fields(0)->Value();
            sequencial = q->Fields(1)->Value();
        }
    }
    i->FieldByName(QStringLiteral("NOME_PRODUTO_FATURAMENTO"))->SetValue(nome);
    i->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FATURAMENTO"))->SetValue(sequencial);
}

// Checks the typed unit against the product's conversion units and fills its description. A blank
// unit is accepted and only clears the description; a unit outside the list is refused with a
// warning and an abort, unlike an unknown billing product, which passes silently.
void TCriterioFaturamento::UnidadeFaturamentoExit()
{
    TQuery *i = F.MainTable;
    if (!i || (i->State() != dsInsert && i->State() != dsEdit))
        return;
    TField *descricao = i->FieldByName(QStringLiteral("DESC_UNIDADE_MEDIDA_FAT"));
    const QString unidade = i->FieldByName(QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO"))->AsString().trimmed();
    if (unidade.isEmpty()) {
        descricao->Clear();
        return;
    }
    // The list query is wrapped as a subselect so that this check and the search in
    // btnUnidadeClick share one definition of the permitted units. The filter relies on the quoted
    // alias "Código", accent and case included, so renaming that column in the list breaks this
    // line.
    auto q = NovaConsulta(QStringLiteral("SELECT X.* FROM (") + SqlUnidadesConversao
                          + QStringLiteral(") X WHERE X.\"Código\" = :UNIDADE"));
    const QVariant faturamento = i->FieldByName(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"))->Value();
    // An empty billing product must be passed as null, not zero, because the query's coalesce
    // falls back to the line's product only on null. With no billing product and line product 150
    // the units of 150 are listed; a zero would look for product 0 instead.
    q->ParamByName(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"))->SetValue(faturamento.isNull() ? QVariant() : QVariant(NumeroOuZero(faturamento)));
    q->ParamByName(QStringLiteral("CODIGO_PRODUTO"))->SetValue(NumeroOuZero(i->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->Value()));
    q->ParamByName(QStringLiteral("UNIDADE"))->SetValue(unidade);
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas "
                                  "conversões de unidade do cadastro de produto."),
                   mtWarning, mbOK);
        // The description goes before the abort so that it cannot describe a unit that was
        // refused. The typed code itself stays in its field for the user to correct.
        descricao->Clear();
        throw EAbort();
    }
    // Column 0 is the description, by the order of the select list in SqlUnidadesConversao.
    descricao->SetValue(q->Fields(0)->Value());
}

// Quantity times unit price, unrounded.
void TCriterioFaturamento::CalculaValorFaturamento()
{
    TQuery *i = F.MainTable;
    if (!i || (i->State() != dsInsert && i->State() != dsEdit))
        return;
    const double q = NumeroOuZero(i->FieldByName(QStringLiteral("QUANTIDADE_FATURAMENTO"))->Value());
    const double v = NumeroOuZero(i->FieldByName(QStringLiteral("VALOR_UNITARIO_FATURAMENTO"))->Value());
    // The product is stored as calculated: 2.5 at 3.333 gives 8.3325, with no rounding to cents
    // here.
    i->FieldByName(QStringLiteral("VALOR_TOTAL_FATURAMENTO"))->SetValue(q * v);
}

// Lets the user pick the billing product from a search, then runs the same lookup as a typed code.
// ProdutoFaturamentoExit is called explicitly because setting the field from code does not leave
// the edit.
void TCriterioFaturamento::b_DescFaturamentoClick()
{
    if (!b_DescFaturamento->Enabled() || !F_PesquisaGlobal5)
        return;
    // The focus moves before the search opens, so the exit handler of whatever edit the user was
    // in runs first, on the line as it stands.
    if (edtProdutoFaturamento->CanFocus())
        edtProdutoFaturamento->SetFocus();
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("/*PRG# 271*/ SELECT DESCRICAO \"Descrição\", CODIGO_PRODUTO \"Cod. Produto\"\n"
                       "  FROM MIRVO_VEN.PRODUTO ORDER BY DESCRICAO"),
        2, 2, 3, pgWordSearch, QString());
    // A cancelled search returns here, before Edit, so a browsed line is not put into edit for
    // nothing.
    if (escolha.isNull())
        return;
    // Edit has to come before the assignment and before ProdutoFaturamentoExit, which does nothing
    // on a browsed line. A line already being inserted or edited keeps its state.
    if (F.MainTable->State() == dsBrowse)
        F.MainTable->Edit();
    F.MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"))->SetValue(escolha);
    ProdutoFaturamentoExit();
}

// Offers the conversion units in a search and stores the chosen code. The choice then goes through
// UnidadeFaturamentoExit, which fills the description and applies the same check as for a typed
// unit.
void TCriterioFaturamento::btnUnidadeClick()
{
    if (!btnUnidade->Enabled() || !F_PesquisaGlobal5)
        return;
    if (F.DBEdit6->CanFocus())
        F.DBEdit6->SetFocus();
    TParams p;
    // The list depends on the billing product at the moment of the click, so it is read here each
    // time. Null is kept as null for the same fallback to the line's product as in
    // UnidadeFaturamentoExit.
    const QVariant faturamento = F.MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"))->Value();
    p.CreateParam(ftFloat, QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"))
        ->SetValue(faturamento.isNull() ? QVariant() : QVariant(NumeroOuZero(faturamento)));
    // Both parameters named in SqlUnidadesConversao have to be created; the extra UNIDADE filter
    // belongs only to the exit's check.
    p.CreateParam(ftFloat, QStringLiteral("CODIGO_PRODUTO"))
        ->SetValue(NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->Value()));
    const QVariant escolha = F_PesquisaGlobal5->Open(SqlUnidadesConversao, p, 2, 2, 1, pgSingle, QString());
    if (escolha.isNull())
        return;
    if (F.MainTable->State() == dsBrowse)
        F.MainTable->Edit();
    F.MainTable->FieldByName(QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO"))->SetValue(escolha);
    UnidadeFaturamentoExit();
}
