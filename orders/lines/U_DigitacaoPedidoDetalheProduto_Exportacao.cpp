// The "Exportação" page of the item editor: shown for export orders; for indirect export the
// line lists the inbound invoices whose goods it exports, and those rows must cover the line's
// quantity in kilograms exactly before the line can be saved or left.
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <C_RegrasGravacao.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/dialogs.h>

using namespace regras;

namespace {

// The left joins keep a row in the grid even when its invoice or supplier is not found; those
// columns then come back without data. QUANTIDADE adds up every item of that invoice with the
// row's material, so an invoice with two entries of 100 and 50 of the same material shows 150. It
// is null when the invoice has no such material. Ordering by the key keeps rows in a stable order
// across reopenings.
const QString SqlExportacao = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT E.ID_ITEM_PEDIDO_EXPORTACAO, E.SEQUENCIAL_ITEM_PEDIDO, E.SEQUENCIAL_NOTA_ENTRADA, E.CODIGO_MATERIAL,
       E.QUANTIDADE_EXPORTADA, E.NUMERO_RE, NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA,
       F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL FORNECEDOR,
       (SELECT sum(IE.QUANTIDADE) FROM MIRVO_MAT.ITEM_ENTRADA IE
         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA AND IE.CODIGO_MATERIAL = E.CODIGO_MATERIAL) QUANTIDADE
  FROM MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO E
  LEFT JOIN MIRVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN MIRVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
 WHERE E.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
 ORDER BY E.ID_ITEM_PEDIDO_EXPORTACAO)SQL");

// Writes only the columns of the export table itself. The invoice, supplier and purchased quantity
// that the select brings along belong to other tables and are never written from here.
const QString SqlInsereExportacao = QStringLiteral(R"SQL(/*PRG# 271*/
INSERT INTO MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_NOTA_ENTRADA,
       CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE)
VALUES (:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL,
        :QUANTIDADE_EXPORTADA, :NUMERO_RE))SQL");

// The OLD_ parameter carries the key as it was read, before any edit, so the update still finds
// its row. The key itself is not among the columns set.
const QString SqlAlteraExportacao = QStringLiteral(R"SQL(/*PRG# 271*/
UPDATE MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO
   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL = :CODIGO_MATERIAL,
       SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA,
       NUMERO_RE = :NUMERO_RE
 WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO)SQL");

const QString SqlExcluiExportacao = QStringLiteral(
    "/*PRG# 271*/\nDELETE FROM MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO WHERE ID_ITEM_PEDIDO_EXPORTACAO = "
    ":OLD_ID_ITEM_PEDIDO_EXPORTACAO");

// A sum without grouping yields one row even when nothing matches, and coalesce turns its null
// into 0. That lets the caller read the first field without testing for an empty result. The
// rounding to three decimals sets the precision at which the comparison is made later.
const QString SqlExportado = QStringLiteral(
    "/*PRG# 271*/\nSELECT coalesce(round(sum(QUANTIDADE_EXPORTADA), 3), 0) FROM MIRVO_VEN.ITEM_PEDIDO_EXPORTACAO\n"
    " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");

// The weight kept on the order line wins, and the product's net weight is used only when that one
// is null. A stored zero is not null, so it is returned as zero without reaching the product.
const QString SqlPesoMedio = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO)
  FROM MIRVO_VEN.ITEM_PEDIDO I
  LEFT JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)SQL");

}   // namespace

// Builds the query, its write statements and the page's controls, then leaves the page hidden
// until ConfiguraAbaExportacao decides whether the order needs it. The controls are owned by the
// editor form, while the query's helper objects belong to this object.
TExportacaoItem::TExportacaoItem(TF_DigitacaoPedidoDetalheProduto &editor) : QObject(&editor), F(editor)
{
    setObjectName(QStringLiteral("ExportacaoItem"));
    TabSheetExport = new TTabSheet(&F, F.PageControl1);
    TabSheetExport->SetName(QStringLiteral("TabSheetExport"));
    TabSheetExport->SetCaption(QStringLiteral("Exportação"));

    Q_ItemPedidoExportacao = ConsultaDaTela(this, QStringLiteral("Q_ItemPedidoExportacao"), SqlExportacao);
    // The select joins several tables, so edits are cached and go out through the statements of
    // the update object, which touch the export table alone.
    Q_ItemPedidoExportacao->SetCachedUpdates(true);
    Upd_ItemPedidoExportacao = new TUpdateSQL(this);
    Upd_ItemPedidoExportacao->setObjectName(QStringLiteral("Upd_ItemPedidoExportacao"));
    Upd_ItemPedidoExportacao->SetInsertSQL(QStringList{SqlInsereExportacao});
    Upd_ItemPedidoExportacao->SetModifySQL(QStringList{SqlAlteraExportacao});
    Upd_ItemPedidoExportacao->SetDeleteSQL(QStringList{SqlExcluiExportacao});
    Q_ItemPedidoExportacao->SetUpdateObject(Upd_ItemPedidoExportacao);
    TQuery *q = Q_ItemPedidoExportacao;
    // Fills what the user does not type: the key from the sequence, the owning order line, and the
    // material of the line's product. The order line must already have its own key and product
    // here, because both are copied from the main table's current row.
    q->AfterInsert = [this, q](TDataSet *) {
        q->FieldByName(QStringLiteral("ID_ITEM_PEDIDO_EXPORTACAO"))
            ->SetValue(ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_ITEM_PEDIDO_EXPORTACAO")));
        q->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
            ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
        auto m = NovaConsulta(QStringLiteral(
            "SELECT CODIGO_MATERIAL FROM MIRVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
        m->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
            ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value());
        m->Open();
        // When the product is not found the material is set to null rather than left with an
        // earlier value.
        q->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->SetValue(m->IsEmpty() ? QVariant() : m->Fields(0)->Value());
    };
    // The rule list is built anew at each post. This handler is set before the export dialog
    // exists, and looking the dialog up at post time is what lets the rules put the focus on its
    // fields.
    q->BeforePost = [this](TDataSet *) { ExecutaRegras(RegrasGravacao()); };
    // Formats are applied at every opening, because ReabreExportacao closes and reopens this query
    // many times during an edit.
    q->AfterOpen = [q](TDataSet *) {
        for (const char *c : {"QUANTIDADE_EXPORTADA", "QUANTIDADE"})
            q->FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral("###,###0.000"));
        q->FieldByName(QStringLiteral("DATA_ENTRADA"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    };
    DS_ItemPedidoExportacao = new TDataSource(this);
    DS_ItemPedidoExportacao->SetDataSet(q);

    TWinControl *g = TabSheetExport;
    // Returns the label so that the two whose captions change later can be kept in members; the
    // fixed ones are simply left to the form.
    auto rotulo = [&](const char *nome, const QString &texto, int x, int y, int w) {
        auto *l = new TLabel(&F, g);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(texto);
        l->SetBounds(x, y, w, 18);
        return l;
    };
    rotulo("lblProdutoExportacao", QStringLiteral("Produto"), 8, 10, 90);
    lblProdutoExp = new TDBText(&F, g);
    lblProdutoExp->SetName(QStringLiteral("lblProdutoExp"));
    lblProdutoExp->SetDataSource(F.DS_Item);
    lblProdutoExp->SetDataField(QStringLiteral("NOME"));
    lblProdutoExp->SetBounds(100, 10, 400, 18);
    rotulo("lblQuantidadeExportacao", QStringLiteral("Quantidade"), 8, 34, 90);
    lblQuantExpt = rotulo("lblQuantExpt", QString(), 100, 34, 120);
    lblpesoexpr = rotulo("lblpesoexpr", QStringLiteral("Quilos"), 224, 34, 80);
    rotulo("lblDrawnback", QStringLiteral("Drawnback"), 8, 58, 90);
    edtDrawnback = new TDBEdit(&F, g);
    edtDrawnback->SetName(QStringLiteral("edtDrawnback"));
    edtDrawnback->SetDataSource(F.DS_Item);
    edtDrawnback->SetDataField(QStringLiteral("NUMERO_DRAWNBACK"));
    edtDrawnback->SetBounds(100, 56, 160, 22);
    GroupBoxExp = new TGroupBox(&F, g);
    GroupBoxExp->SetName(QStringLiteral("GroupBoxExp"));
    GroupBoxExp->SetCaption(QStringLiteral("Nota Entrada Referenciada (Exportação Indireta)"));
    GroupBoxExp->SetBounds(4, 84, 624, 260);
    Panel5expindireta = new TPanel(&F, GroupBoxExp);
    Panel5expindireta->SetName(QStringLiteral("Panel5expindireta"));
    Panel5expindireta->SetBevelOuter(bvNone);
    Panel5expindireta->SetBounds(6, 18, 612, 28);
    // The buttons sit on Panel5expindireta, so enabling or disabling that one panel governs all
    // three. The click handlers test the same panel.
    auto botao = [&](const char *nome, const QString &caption, int x, int w) {
        auto *b = new TSpeedButton(&F, Panel5expindireta);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(caption);
        b->SetBounds(x, 2, w, 24);
        return b;
    };
    btnincluiNEEXP = botao("btnincluiNEEXP", QStringLiteral("Inclui Nota Referenciada"), 0, 170);
    btnAlteraItemExp = botao("btnAlteraItemExp", QStringLiteral("Altera"), 174, 80);
    btnexcluiItemExp = botao("btnexcluiItemExp", QStringLiteral("Exclui"), 258, 80);
    grdExportacao = new TDBGrid(&F, GroupBoxExp);
    grdExportacao->SetName(QStringLiteral("grdExportacao"));
    grdExportacao->SetDataSource(DS_ItemPedidoExportacao);
    // Rows are changed only through the dialog opened by the buttons, which is where the rules can
    // send the focus.
    grdExportacao->SetReadOnly(true);
    // Columns keep their widths (the supplier's name and the RE number show whole); the grid
    // scrolls sideways rather than cutting them.
    grdExportacao->SetBounds(6, 50, 612, 202);
    grdExportacao->AddColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 56);
    grdExportacao->AddColumn(QStringLiteral("SERIE"), QStringLiteral("Série"), 40);
    grdExportacao->AddColumn(QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Documento"), 80);
    grdExportacao->AddColumn(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 240);
    grdExportacao->AddColumn(QStringLiteral("DATA_ENTRADA"), QStringLiteral("Emissão"), 82);
    grdExportacao->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Qtd. Compra"), 88);
    TColumn *exportada = grdExportacao->AddColumn(QStringLiteral("QUANTIDADE_EXPORTADA"), QStringLiteral("Qtd. Exportada"), 102);
    grdExportacao->AddColumn(QStringLiteral("NUMERO_RE"), QStringLiteral("Nro. RE"), 110);
    grdExportacao->SetShowFooter(true);
    // The footer totals the exported column, giving the user the figure that must match the
    // quantity shown at the top of the page.
    grdExportacao->AddFooterItem(exportada, skSum, QStringLiteral(" ,0.000;- ,0.000"));
    btnincluiNEEXP->OnClick = [this](TObject *) { btnincluiNEEXPClick(); };
    btnAlteraItemExp->OnClick = [this](TObject *) { btnAlteraItemExpClick(); };
    btnexcluiItemExp->OnClick = [this](TObject *) { btnexcluiItemExpClick(); };
    TabSheetExport->SetTabVisible(false);
    GroupBoxExp->Hide();
    // Runs on every change of page, not just on arrival at the export page, so MudouPagina has to
    // tolerate an editor with no open line.
    F.PageControl1->OnChange = [this](TObject *) { MudouPagina(); };
    // The export-data dialog lives as long as the editor.
    new TF_DigitacaoPedidoDetalheProdutoExportacao(&F, *this);
}

// This body runs before the QObject base deletes the children, so the data source lets go of the
// query while both still exist.
TExportacaoItem::~TExportacaoItem() { DS_ItemPedidoExportacao->SetDataSet(nullptr); }

// The parameter is taken from the line being edited at this moment. Call it again whenever the
// line changes or its rows may have been written, since an open query keeps the old result.
void TExportacaoItem::ReabreExportacao()
{
    Q_ItemPedidoExportacao->Close();
    Q_ItemPedidoExportacao->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
    Q_ItemPedidoExportacao->Open();
}

void TExportacaoItem::ConfiguraAbaExportacao()
{
    // Everything is hidden first, so each early return below leaves the page out of sight. This
    // also matters for saving: validaQuantidadeExpIndireta checks nothing while the page or the
    // group is hidden.
    GroupBoxExp->Hide();
    TabSheetExport->SetTabVisible(false);
    if (!F.MainTable || !F.MainTable->Active())
        return;
    // The page goes on only when this setting reads exactly 0. A missing setting or any other
    // value keeps it hidden.
    const QVariant usa = ValorConfiguracao(QStringLiteral("UTILIZA_EXPORTACAO"));
    if (usa.isNull() || usa.toString().trimmed() != QLatin1String("0"))
        return;
    auto q = NovaConsulta(QStringLiteral(
        "SELECT SUB_OPERACAO, VENDA_EXPORTACAO_INDIRETA FROM MIRVO_VEN.CATEGORIA_PEDIDO\n"
        " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))
        ->SetValue(F.Cabecalho().MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value());
    q->Open();
    // Only categories whose sub-operation is EXP get the page. The second column, read further
    // down, decides whether the inbound invoices are listed as well.
    if (q->IsEmpty() || q->Fields(0)->AsString() != QLatin1String("EXP"))
        return;
    TabSheetExport->SetTabVisible(true);
    // The quantity the rows must cover, as far as it is known without storing the line.
    TQuery *i = F.MainTable;
    // Index 1 of the unit group means the line is entered in kilograms, and QUANTIDADE is then
    // shown as it stands. Otherwise the pieces are multiplied by the average weight: 40 pieces at
    // 2.5 show 100. No weight is fetched from the database here, so a line without one shows 0
    // until MudouPagina works it out.
    const bool quilos = F.dbRgTipoUnidadeMedida->ItemIndex() == 1;
    lblpesoexpr->SetCaption(quilos ? QStringLiteral("Quilos") : QStringLiteral("Unidade"));
    lblQuantExpt->SetCaption(quilos ? FormatFloat(QStringLiteral("#,##0.000"), NumeroOuZero(i->FieldByName(QStringLiteral("QUANTIDADE"))->Value()))
                                    : FloatToStr(NumeroOuZero(i->FieldByName(QStringLiteral("QUANTIDADE_ITEM"))->Value())
                                                 * NumeroOuZero(i->FieldByName(QStringLiteral("PESO_MEDIO"))->Value())));
    // A direct export stops with the page visible but without the invoice group, and therefore
    // without the quantity check.
    if (NumeroOuZero(q->Fields(1)->Value()) == 1) {
        GroupBoxExp->Show();
        ReabreExportacao();
        // Indirect export leaves the floor no choice: shipped by hand.
        if (F.MainTable->State() == dsInsert || F.MainTable->State() == dsEdit)
            F.MainTable->FieldByName(QStringLiteral("MODO_EMBARQUE"))->SetValue(QStringLiteral("B"));
        // The group is locked whatever the state of the line, but the value above is written only
        // while the line is being inserted or edited, since a field cannot be set in browse state.
        F.AdrockDBRadioGroup2->SetEnabled(false);
    }
}

// Finds the weight by the line's key, so it sees what has been written to the table and not what
// is still being typed. A line that is not stored yet gives 0, as does one with no weight at all.
double TExportacaoItem::PesoMedioDoBanco()
{
    auto q = NovaConsulta(SqlPesoMedio);
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))
        ->SetValue(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
    q->Open();
    return q->IsEmpty() ? 0.0 : NumeroOuZero(q->Fields(0)->Value());
}

// Prefers the weight held in the current row; null counts as zero, and zero sends the search to
// the database.
double TExportacaoItem::PesoMedio()
{
    const double peso = NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("PESO_MEDIO"))->Value());
    return peso == 0 ? PesoMedioDoBanco() : peso;
}

// Refreshes the quantity caption for the line as it now stands. For a line in pieces with no
// weight, a mere change of page can save the line, so anything added here must expect that side
// effect.
void TExportacaoItem::MudouPagina()
{
    if (!F.MainTable || !F.MainTable->Active())
        return;
    TQuery *i = F.MainTable;
    // In kilograms no weight is needed, so this path returns before any saving or querying.
    if (F.dbRgTipoUnidadeMedida->ItemIndex() == 1) {
        lblpesoexpr->SetCaption(QStringLiteral("Quilos"));
        lblQuantExpt->SetCaption(FormatFloat(QStringLiteral("#,##0.000"), NumeroOuZero(i->FieldByName(QStringLiteral("QUANTIDADE"))->Value())));
        return;
    }
    double peso = NumeroOuZero(i->FieldByName(QStringLiteral("PESO_MEDIO"))->Value());
    const QString tipo = i->FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->AsString();
    if ((tipo == QLatin1String("UN") || tipo == QLatin1String("U")) && peso == 0) {
        // The stock's average weight is the stored line's: store it first.
        if (i->State() == dsInsert || i->State() == dsEdit) {
            // Grava ends the current edit, so the line is put back into edit for the user to go on
            // typing. The unit is then set to U, which also turns a line that held UN into U.
            // Outside insert and edit nothing is pending and the query below can run at once.
            F.Grava();
            i->Edit();
            i->FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA"))->SetValue(QStringLiteral("U"));
        }
        peso = PesoMedioDoBanco();
    }
    lblpesoexpr->SetCaption(QStringLiteral("Unidade"));
    lblQuantExpt->SetCaption(FloatToStr(NumeroOuZero(i->FieldByName(QStringLiteral("QUANTIDADE_ITEM"))->Value()) * peso));
}

// Both conditions count: the group may be marked visible inside a hidden tab, or hidden inside a
// visible one.
bool TExportacaoItem::ExportacaoIndiretaVisivel() const
{
    return TabSheetExport->TabVisible() && GroupBoxExp->Visible();
}

// Compares the line's weight with the sum of its export rows and reports an error when they
// differ. The sum is read from the table and not from the grid, so rows must have been written
// before they count. A line with no rows has exported 0 and fails unless its own quantity is also
// 0.
void TExportacaoItem::validaQuantidadeExpIndireta()
{
    if (!ExportacaoIndiretaVisivel() || !F.MainTable || !F.MainTable->Active())
        return;
    // A closed order is let through unchecked.
    if (NumeroOuZero(F.Cabecalho().MainTable->FieldByName(QStringLiteral("FECHADO"))->Value()) != 0)
        return;
    TQuery *i = F.MainTable;
    const bool quilos = F.dbRgTipoUnidadeMedida->ItemIndex() == 1;
    // The missing weight is looked up only for a line in pieces, because kilograms do not use it.
    // Unlike MudouPagina, nothing is saved here first.
    double peso = NumeroOuZero(i->FieldByName(QStringLiteral("PESO_MEDIO"))->Value());
    if (!quilos && peso == 0)
        peso = PesoMedioDoBanco();
    // Brings both kinds of line to kilograms: 10 pieces at 2.5 become 25, to be compared with the
    // rows' total.
    const double quantidade = quilos ? NumeroOuZero(i->FieldByName(QStringLiteral("QUANTIDADE"))->Value())
                                     : NumeroOuZero(i->FieldByName(QStringLiteral("QUANTIDADE_ITEM"))->Value()) * peso;
    auto q = NovaConsulta(SqlExportado);
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->SetValue(i->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->Value());
    q->Open();
    const double exportado = NumeroOuZero(q->Fields(0)->Value());
    // Compared to the thousandth, as the rows are summed.
    ExecutaRegras({{QStringLiteral("QuantidadeExportadaIgualAoItem"), [&]() -> TResultadoRegra {
        // Rounding absorbs the noise of multiplying by the weight. With 3 pieces at 0.3333 the
        // line weighs 0.9999; rows adding to 1.000 differ by 0.0001, which rounds to 0 and passes.
        // Rows adding to 0.999 differ by -0.0009, which rounds to -0.001 and is reported as
        // smaller.
        const double diferenca = std::round((exportado - quantidade) * 1000) / 1000;
        if (diferenca == 0)
            return Passa();
        // The focus action captures only this object, unlike the rule around it, which refers to
        // local variables and so must run before this method returns.
        return Erro(QStringLiteral("Atenção! Na aba exportação, a quantidade informada que será exportada está ")
                        + (diferenca > 0 ? QStringLiteral("maior") : QStringLiteral("menor"))
                        + QStringLiteral(" que a quantidade do item do Pedido! Quantidade exportada:")
                        + FloatToStr(exportado) + QStringLiteral(", Quantidade do pedido:") + FloatToStr(quantidade)
                        + QStringLiteral(".  Por Favor verifique!"),
                    [this] { F.FocaEditAposMensagem(); });
    }}});
}

// The rules outlive this call, so both share ownership of the context over the export query. The
// dialog pointer is copied once, when the list is built, and may be null; the error is then raised
// with no field to focus.
TListaRegras TExportacaoItem::RegrasGravacao()
{
    auto c = std::make_shared<TContextoRegras>(Q_ItemPedidoExportacao);
    auto *d = F_DigitacaoPedidoDetalheProdutoExportacao;
    return {
        {QStringLiteral("NumeroREInformado"), [c, d]() -> TResultadoRegra {
             if (!c->Vazio(QStringLiteral("NUMERO_RE")))
                 return Passa();
             return Erro(QStringLiteral("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! "
                                        "Por favor verifique!"),
                         TContextoRegras::Foco(d ? d->DBEditRE : nullptr));
         }},
        {QStringLiteral("QuantidadeExportadaPositiva"), [c, d]() -> TResultadoRegra {
             if (c->N(QStringLiteral("QUANTIDADE_EXPORTADA")) > 0)
                 return Passa();
             return Erro(QStringLiteral("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!"),
                         TContextoRegras::Foco(d ? d->DBEditqtd : nullptr));
         }},
    };
}

// Stores a pending line before its export rows are touched, so that the rows have a stored line to
// refer to, then resumes the edit so the user's session on the item continues. In browse state
// there is nothing to store and the line is left alone.
void TExportacaoItem::SalvaItem()
{
    if (F.MainTable->State() == dsInsert || F.MainTable->State() == dsEdit) {
        F.Grava();
        F.MainTable->Edit();
    }
}

// The rows' dialog may have written or failed half-way: the grid is read again either way.
void TExportacaoItem::ExecutaEReabre(const std::function<void()> &acao)
{
    // On failure the rows are reread before the exception goes on, so the caller still learns of
    // it. If the rereading itself fails inside the handler, its exception replaces the first one.
    try {
        acao();
    } catch (...) {
        ReabreExportacao();
        throw;
    }
    ReabreExportacao();
}

// Saving the item reopens the rows, so the selected row is found again by its key.
void TExportacaoItem::ExecutaNaLinhaSelecionada(const std::function<void()> &acao)
{
    // Shared by change and delete: nothing happens when the rows are locked, the dialog is absent
    // or there is no row to act on. The line is not saved either in those cases.
    if (!Panel5expindireta->Enabled() || !F_DigitacaoPedidoDetalheProdutoExportacao || !Q_ItemPedidoExportacao->Active()
        || Q_ItemPedidoExportacao->IsEmpty())
        return;
    // The key is copied into a local before the save, since afterwards the query may stand on
    // another row.
    const QVariant chave = Q_ItemPedidoExportacao->FieldByName(QStringLiteral("ID_ITEM_PEDIDO_EXPORTACAO"))->Value();
    SalvaItem();
    Q_ItemPedidoExportacao->Locate(QStringLiteral("ID_ITEM_PEDIDO_EXPORTACAO"), chave);
    ExecutaEReabre(acao);
}

// Needs no selected row, so it does not go through ExecutaNaLinhaSelecionada. The line is saved
// first, and the new row then takes its key in AfterInsert.
void TExportacaoItem::btnincluiNEEXPClick()
{
    if (!Panel5expindireta->Enabled() || !F_DigitacaoPedidoDetalheProdutoExportacao)
        return;
    SalvaItem();
    // The dialog inserts into this same query, which must therefore be open, even if it has no
    // rows.
    if (!Q_ItemPedidoExportacao->Active())
        ReabreExportacao();
    ExecutaEReabre([this] { F_DigitacaoPedidoDetalheProdutoExportacao->NovoRegistro(Q_ItemPedidoExportacao); });
}

void TExportacaoItem::btnAlteraItemExpClick()
{
    ExecutaNaLinhaSelecionada(
        [this] { F_DigitacaoPedidoDetalheProdutoExportacao->AlteraRegistro(Q_ItemPedidoExportacao); });
}

void TExportacaoItem::btnexcluiItemExpClick()
{
    ExecutaNaLinhaSelecionada(
        [this] { F_DigitacaoPedidoDetalheProdutoExportacao->ExcluiRegistro(Q_ItemPedidoExportacao, true, mrNone); });
}

// The editor may ask for this check before the export page object exists, in which case there is
// nothing to compare.
void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta()
{
    if (Exportacao)
        Exportacao->validaQuantidadeExpIndireta();
}

bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem() { return TabelaPreco->validaTabelaPrecoItem(); }

// Prepares the pages for the item on display. The page objects are used without a test, so they
// must have been created before this is called.
void TF_DigitacaoPedidoDetalheProduto::MostraPaginasItem()
{
    Campanha->Mostra();
    // Export rows become read-only when the order is closed or was generated from another order.
    // Only the panel with the buttons is disabled, so the grid can still be browsed.
    const bool travado = Cab("FECHADO")->AsInteger() == 1 || !Cab("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    Exportacao->Panel5expindireta->SetEnabled(!travado);
    Exportacao->ConfiguraAbaExportacao();
}

// The export page again on activation: its shipping-mode lock outlasts the show's own enabling.
void TF_DigitacaoPedidoDetalheProduto::FormActivate(TObject *Sender)
{
    TF_DetailGrid5::FormActivate(Sender);
    // Activation can come before the page object is created, hence the test. For indirect export
    // this also rereads the rows, so the grid goes back to what is stored each time the form is
    // activated.
    if (Exportacao)
        Exportacao->ConfiguraAbaExportacao();
}
