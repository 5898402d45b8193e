/*
 * Shows and prints the remaining sales quota per product, either for one sales region or for one
 * sales team. FormShow reads the company's filter parameter, keeps it in vFiltro_digitacao_pedido
 * and opens the matching query with values taken from the order list; the grid, RelatorioDoModo
 * and the print button follow that choice. Both queries, row sources and reports are built once in
 * the constructor, and because the two queries share their column names, one grid and one layout
 * routine serve both. Until the form has been shown, or with a parameter other than R or E, there
 * is no report to print.
 */
#include "U_DigitacaoPedidoConsultaSaldo.h"

#include <C_DataSetRowSource.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_Preview.h>

#include <core/core.h>
#include <ui/application.h>

namespace {

// The quota left of each product for one sales region or one sales team: what was allotted
// (initial plus reallocated), what was sold and the balance, for the company's day.
QString sqlSaldo(bool regiao)
{
    // The number is padded to three digits, so region 7 named Sul reads "007 - Sul".
    const QString grupo = regiao
        ? QStringLiteral("       to_char(RV.SEQUENCIAL_REGIAO_VENDA, 'FM000') || ' - ' || RV.NOME REGIAO_VENDA,\n")
        : QStringLiteral("       EV.CODIGO_EQUIPE_VENDA || ' - ' || EV.DESCRICAO EQUIPE_VENDA,\n");
    // The region is left-joined, so a quota row without a matching region still lists its product,
    // with a null group text. A quota row without a matching team is dropped.
    const QString juncao = regiao
        ? QStringLiteral("  JOIN MIRVO_VEN.DISPONIBILIDADE_REGIAO DR ON DR.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO\n"
                         "  LEFT JOIN MIRVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = DR.SEQUENCIAL_REGIAO_VENDA\n")
        : QStringLiteral("  JOIN MIRVO_VEN.DISPONIBILIDADE_EQUIPE_VENDA DR ON DR.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO\n"
                         "  JOIN MIRVO_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = DR.ID_EQUIPE_VENDA\n");
    const QString filtro = regiao ? QStringLiteral("   AND DR.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA\n")
                                  : QStringLiteral("   AND EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA\n");
    // With 100 initial, -20 reallocated and 30 sold, a row gives ESTOQUE 80, VENDIDOS 30 and
    // DISPONIVEL 50; coalesce makes a null quantity count as zero. The half-open date range also
    // matches a DATA that carries a time of day. The product text starts with the code padded to
    // six digits, so sorting by it follows the code, and its 6 + 1 + 200 characters fit the cut at
    // 210. Rows whose initial quantity is null or zero are left out, whatever was reallocated.
    return QStringLiteral("/*PRG# 0263*/\n"
                          "SELECT session_user USUARIO, DV.DATA,\n")
           + grupo
           + QStringLiteral(
               "       substr(to_char(P.CODIGO_PRODUTO, 'FM000000') || '-' || substr(coalesce(P.DESCRICAO, P.NOME), 1, 200), 1, 210) DESCRICAO_PRODUTO,\n"
               "       coalesce(DR.QUANTIDADE_INICIAL, 0) + coalesce(DR.QUANTIDADE_REALOCADA, 0) ESTOQUE,\n"
               "       coalesce(DR.VENDIDO, 0) VENDIDOS,\n"
               "       coalesce(DR.QUANTIDADE_INICIAL, 0) + coalesce(DR.QUANTIDADE_REALOCADA, 0) - coalesce(DR.VENDIDO, 0) DISPONIVEL\n"
               "  FROM MIRVO_VEN.DISPONIBILIDADE_VENDA DV\n"
               "  JOIN MIRVO_VEN.DISPONIBILIDADE_PRODUTO DP ON DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA\n")
           + juncao
           + QStringLiteral("  JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n"
                            " WHERE DV.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                            "   AND DV.DATA >= CAST(:DATA AS date) AND DV.DATA < CAST(:DATA AS date) + 1\n")
           + filtro
           + QStringLiteral("   AND DR.QUANTIDADE_INICIAL > 0\n"
                            " ORDER BY DESCRICAO_PRODUTO");
}

TReportFont fonte(double size, bool bold = false)
{
    TReportFont f;
    f.size = size;
    f.bold = bold;
    return f;
}

// Thousands separators and three decimals; the part after the semicolon formats negatives, as a
// balance below zero occurs when more was sold than allotted.
const QString kFormatoQuantidade = QStringLiteral(",0.000;-,0.000");
const QColor kCinza(219, 219, 219);

}  // namespace

// Built during static initialisation; sqlSaldo uses only literals, so it does not depend on other
// globals being ready.
const QString TF_DigitacaoPedidoConsultaSaldo::SqlRegiao = sqlSaldo(true);
const QString TF_DigitacaoPedidoConsultaSaldo::SqlEquipe = sqlSaldo(false);

TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(TComponent *AOwner, TF_DigitacaoPedido *lista)
    : TF_Single_Form5(AOwner), lista_(lista)
{
    SetName(QStringLiteral("F_DigitacaoPedidoConsultaSaldo"));
    SetCaption(QStringLiteral("Consulta Saldo Estoque"));
    SetBounds(0, 0, 760, 480);
    SetPosition(poScreenCenter);

    SpeedButton1 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Imprime"),
                             QStringLiteral("Imprimir"));
    // "&Imprime" first, "&Sair" after it.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);

    // Creates one query with its data source and returns both through the reference parameters.
    // The number format is set in AfterOpen, so it is applied again each time FormShow reopens the
    // query.
    auto cria = [this](const QString &sql, TQuery *&q, TDataSource *&ds) {
        q = ConsultaDaTela(this, QStringLiteral("q"), sql);
        q->AfterOpen = [](TDataSet *d) {
            for (const char *f : {"ESTOQUE", "VENDIDOS", "DISPONIVEL"})
                d->FieldByName(QString::fromLatin1(f))->SetDisplayFormat(kFormatoQuantidade);
        };
        ds = new TDataSource(this);
        ds->SetDataSet(q);
    };
    cria(SqlRegiao, Q_ConsultaEstoqueR, DS_ConsultaEstoqueR);
    cria(SqlEquipe, Q_ConsultaEstoqueE, DS_ConsultaEstoqueE);

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetReadOnly(true);
    // These field names exist in both queries, so the columns stay as they are when FormShow
    // switches the grid's data source.
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição Produto"), 390);
    for (auto [campo, titulo] : {std::pair{"ESTOQUE", "Alocado "}, std::pair{"VENDIDOS", "Vendidos"},
                                 std::pair{"DISPONIVEL", "Saldo p/ Venda"}}) {
        TColumn *c = DBGrid1->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 110);
        c->SetAlignment(taRightJustify);
        c->SetTitleAlignment(taRightJustify);
    }

    // The row sources must exist before MontaRelatorio, which hands them to the reports. The
    // unique_ptr members own the reports; RB_RelatorioR and RB_RelatorioE are plain pointers to
    // the same objects and must not be deleted.
    fonteR_ = std::make_unique<TDataSetRowSource>(Q_ConsultaEstoqueR);
    fonteE_ = std::make_unique<TDataSetRowSource>(Q_ConsultaEstoqueE);
    relR_ = std::make_unique<TReport>();
    relE_ = std::make_unique<TReport>();
    RB_RelatorioR = relR_.get();
    RB_RelatorioE = relE_.get();
    MontaRelatorio(*RB_RelatorioR, true);
    MontaRelatorio(*RB_RelatorioE, false);

    OnShow = Handler(&TF_DigitacaoPedidoConsultaSaldo::FormShow);
    SpeedButton1->OnClick = Handler(&TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click);
}

TF_DigitacaoPedidoConsultaSaldo::~TF_DigitacaoPedidoConsultaSaldo() = default;

// Runs the query for the company's mode with the day and the region or team currently set in the
// order list. For any other parameter value neither query is opened here.
void TF_DigitacaoPedidoConsultaSaldo::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    const QVariant empresa = lista_->Q_Empresa->FieldByName(QStringLiteral("Codigo_Empresa"))->Value();
    // Kept in a member because RelatorioDoModo needs it later; trimmed so that padding does not
    // defeat the comparison with R and E.
    vFiltro_digitacao_pedido = BuscaValorCampo(QStringLiteral("MIRVO_VEN.PARAMETROS"),
                                               QStringLiteral("FILTRO_DIGITACAO_PEDIDO"),
                                               QStringLiteral("CODIGO_EMPRESA"), empresa)
                                   .toString()
                                   .trimmed();
    const QDate dia = lista_->Data->Date();
    if (vFiltro_digitacao_pedido == QStringLiteral("R")) {
        DBGrid1->SetDataSource(DS_ConsultaEstoqueR);
        // Closed before the parameters are set, so if the region conversion fails the old rows are
        // gone and the query stays closed.
        Q_ConsultaEstoqueR->Close();
        Q_ConsultaEstoqueR->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
        Q_ConsultaEstoqueR->ParamByName(QStringLiteral("DATA"))->SetValue(dia);
        // A search text that is not a whole number stops here with the conversion error.
        Q_ConsultaEstoqueR->ParamByName(QStringLiteral("REGIAO_VENDA"))->SetValue(StrToInt(lista_->RegVenda()));
        Q_ConsultaEstoqueR->Open();
    } else if (vFiltro_digitacao_pedido == QStringLiteral("E")) {
        DBGrid1->SetDataSource(DS_ConsultaEstoqueE);
        Q_ConsultaEstoqueE->Close();
        Q_ConsultaEstoqueE->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
        Q_ConsultaEstoqueE->ParamByName(QStringLiteral("DATA"))->SetValue(dia);
        // The team code is compared as text, so unlike the region it needs no conversion, only
        // trimming.
        Q_ConsultaEstoqueE->ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetValue(lista_->EqpVenda().trimmed());
        Q_ConsultaEstoqueE->Open();
    }
}

// Gives the report matching the mode found by FormShow, or nullptr for no known mode; callers must
// test for it.
TReport *TF_DigitacaoPedidoConsultaSaldo::RelatorioDoModo()
{
    if (vFiltro_digitacao_pedido == QStringLiteral("R"))
        return RB_RelatorioR;
    if (vFiltro_digitacao_pedido == QStringLiteral("E"))
        return RB_RelatorioE;
    return nullptr;
}

// Prepares the report without opening a preview; without a known mode the result is an empty
// document.
TReportDocument TF_DigitacaoPedidoConsultaSaldo::PreparaRelatorio()
{
    TReport *r = RelatorioDoModo();
    return r ? r->prepare() : TReportDocument();
}

void TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click(TObject *)
{
    if (TReport *r = RelatorioDoModo())
        VisualizaRelatorio(*r, this);
}

// Lays out one report; the two differ only in row source, group label and field, and detail band
// name. Horizontal positions are repeated between header labels and detail fields (0, 1050, 1330
// and 1600), so moving a column means changing both.
void TF_DigitacaoPedidoConsultaSaldo::MontaRelatorio(TReport &r, bool regiao)
{
    r.title = QStringLiteral("Saldo Estoque");
    r.setMargins(10, 10, 10, 10);
    r.setDataSource(regiao ? fonteR_.get() : fonteE_.get());
    // Read after the margins are set; the title, the last column and the rules stretch to this
    // width.
    const int w = r.contentWidth();

    TReportBand *cab = r.pageHeader();
    cab->name = QStringLiteral("ppHeaderBand1");
    TReportImage *logo = cab->addImage(QStringLiteral("ppImage1"), 0, 0, 400, 170);
    logo->stretch = true;
    logo->keepAspect = true;
    TReportLabel *titulo = cab->addLabel(QStringLiteral("ppTitulo"), 420, 20, w - 420, 70, QStringLiteral("Saldo Estoque"));
    titulo->font = fonte(14, true);
    // This helper and the next capture by reference, which is fine only because they are used
    // within this call.
    auto rotulo = [&](TReportBand *b, const QString &nome, int x, int y, int lw, const QString &texto,
                      Qt::Alignment a = Qt::AlignLeft) {
        TReportLabel *l = b->addLabel(nome, x, y, lw, 40, texto);
        l->font = fonte(8, true);
        l->alignment = a;
        return l;
    };
    // The name serves twice: DATA becomes an item called dbDATA bound to the field DATA.
    auto campo = [&](TReportBand *b, const QString &nome, int x, int y, int lw, Qt::Alignment a = Qt::AlignLeft,
                     const QString &formato = QString()) {
        TReportDBText *t = b->addDBText(QStringLiteral("db") + nome, x, y, lw, 40, nome);
        t->font = fonte(8);
        t->alignment = a;
        t->displayFormat = formato;
        return t;
    };
    rotulo(cab, QStringLiteral("lbGrupo"), 420, 100, 280,
           regiao ? QStringLiteral("Região de Venda:") : QStringLiteral("Equipe de Venda:"));
    // A page header can show this field because the query filters on a single region or team, so
    // its rows agree on the value; the same holds for the date.
    campo(cab, regiao ? QStringLiteral("REGIAO_VENDA") : QStringLiteral("EQUIPE_VENDA"), 710, 100, 800);
    rotulo(cab, QStringLiteral("lbData"), 1520, 100, 100, QStringLiteral("Data:"));
    campo(cab, QStringLiteral("DATA"), 1620, 100, w - 1620, Qt::AlignLeft, QStringLiteral("dd/mm/yyyy"));
    rotulo(cab, QStringLiteral("lbProduto"), 0, 190, 1000, QStringLiteral("Produto"));
    rotulo(cab, QStringLiteral("lbAlocado"), 1050, 190, 260, QStringLiteral("Alocado"), Qt::AlignRight);
    rotulo(cab, QStringLiteral("lbVendido"), 1330, 190, 260, QStringLiteral("Vendido"), Qt::AlignRight);
    rotulo(cab, QStringLiteral("lbSaldo"), 1600, 190, w - 1600, QStringLiteral("Saldo para Venda"), Qt::AlignRight);
    cab->addShape(QStringLiteral("ppLinha"), 0, 232, w, 10, TReportShape::HorizontalLine);
    // Leaves room for the rule, which starts at 232 and is 10 high.
    cab->height = 245;

    TReportBand *d = r.detail();
    d->name = regiao ? QStringLiteral("ppDetailBand1") : QStringLiteral("ppDetailBand2");
    d->height = 42;
    campo(d, QStringLiteral("DESCRICAO_PRODUTO"), 0, 1, 1040);
    campo(d, QStringLiteral("ESTOQUE"), 1050, 1, 260, Qt::AlignRight, kFormatoQuantidade);
    campo(d, QStringLiteral("VENDIDOS"), 1330, 1, 260, Qt::AlignRight, kFormatoQuantidade);
    campo(d, QStringLiteral("DISPONIVEL"), 1600, 1, w - 1600, Qt::AlignRight, kFormatoQuantidade);
    // The rows alternate light grey and white, the first grey.
    d->beforePrint = [](TReportBand &band) {
        band.color = band.color == kCinza ? QColor(Qt::white) : kCinza;
        return true;
    };

    TReportBand *rod = r.pageFooter();
    rod->name = QStringLiteral("ppFooterBand1");
    rod->height = 60;
    rod->addShape(QStringLiteral("ppLinhaRodape"), 0, 0, w, 10, TReportShape::HorizontalLine);
    TReportLabel *produto = rod->addLabel(QStringLiteral("ppProduto"), 0, 15, 400, 38, QStringLiteral("TERVALIO Software"));
    produto->font = fonte(7);
    TReportSysData *emissao = rod->addSysData(QStringLiteral("ppEmissao"), 450, 15, 450, 38, TReportSysData::Date,
                                              QStringLiteral("Emissão: "));
    emissao->font = fonte(7);
    emissao->displayFormat = QStringLiteral("dd/mm/yyyy");
    TReportSysData *pagina = rod->addSysData(QStringLiteral("ppPagina"), 950, 15, 250, 38, TReportSysData::PageNumber,
                                             QStringLiteral("Pag.: "));
    pagina->font = fonte(7);
    // The user name comes from the query's session_user column, which is the same in each row.
    TReportDBText *usuario = rod->addDBText(QStringLiteral("ppUsuario"), 1250, 15, w - 1250, 38, QStringLiteral("USUARIO"));
    usuario->font = fonte(7);
    usuario->alignment = Qt::AlignRight;
    usuario->onGetText = [](const QVariant &v, const TReportRow &) { return QStringLiteral("Usuário: ") + v.toString(); };

    // Stored and run at print time, so it captures the band pointer by value, not the local
    // variables by reference.
    r.beforePrint = [this, d](TReport &rep) {
        // Clears the colour left by the previous run. After a run of three rows the band is grey,
        // and without this the next run would start with white.
        d->color = QColor();
        // The logo once for the dialog; a missing one leaves the image empty.
        if (!logoCarregado_) {
            // Set before loading, so an absent logo is not looked up again at each print.
            logoCarregado_ = true;
            const QImage img = LogotipoEmpresa();
            // Both reports get the image at once, since they share the flag and either may be the
            // first to print. The cast skips a report whose ppImage1 is missing or not an image.
            for (TReport *x : {RB_RelatorioR, RB_RelatorioE})
                if (auto *i = dynamic_cast<TReportImage *>(x->pageHeader()->item(QStringLiteral("ppImage1"))))
                    img.isNull() ? i->clear() : i->setPicture(img);
        }
        (void)rep;
    };
}
