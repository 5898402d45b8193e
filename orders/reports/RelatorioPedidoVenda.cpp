// The three laid-out order reports of the print dialog: "Venda" (Report1), "Distribuição"
// (Report2) and the print model 'B' with taxes (RepModeloB). Each prints the run's orders, one
// group per order with its header, its items (a sub-report fed from the run's items), its
// totals and its observations; the page header carries the logo, the page footer the date,
// time and page count.
#include "U_DigitacaoPedidoParametroRelatorio.h"

#include "RelatorioPedidoComum.h"

#include <C_DataSetRowSource.h>

#include <core/editmask.h>

namespace {

// Report units (0.1 mm); A4 portrait between margins of 10 mm is 1900 wide.
constexpr int kLinha = 42;

TReportFont fonte(double size, bool bold = false)
{
    TReportFont f;
    f.size = size;
    f.bold = bold;
    return f;
}

// Adds a bold caption. The width w counts only for labels that aren't left-aligned. For the others
// it merely records the room the layout leaves, so a longer text can run into the field beside it.
TReportLabel *rotulo(TReportBand *b, const QString &nome, int x, int y, int w, const QString &texto,
                     Qt::Alignment a = Qt::AlignLeft, double tamanho = 8)
{
    // Left-aligned labels take the width of their text: none is cut.
    TReportLabel *l = b->addLabel(nome, x, y, a == Qt::AlignLeft ? 0 : w, kLinha - 4, texto);
    l->font = fonte(tamanho, true);
    l->alignment = a;
    return l;
}

// Adds a text bound to a field of the band's row. The component is named "db" plus the field name,
// so using one field twice in a band would repeat the name. The pointer is returned so that
// callers can adjust the font, wrapping or text.
TReportDBText *campo(TReportBand *b, const QString &campo, int x, int y, int w, const QString &formato = QString(),
                     Qt::Alignment a = Qt::AlignLeft, double tamanho = 8)
{
    TReportDBText *t = b->addDBText(QStringLiteral("db") + campo, x, y, w, kLinha - 4, campo);
    t->font = fonte(tamanho);
    t->displayFormat = formato;
    t->alignment = a;
    return t;
}

// Adds a bold, right-aligned sum of a field. Callers pass the x and width of the matching detail
// column so that the total lines up under its figures; a column that moves must be moved in both
// places.
TReportCalc *soma(TReportBand *b, const QString &campo, int x, int y, int w, const QString &formato)
{
    TReportCalc *c = b->addCalc(QStringLiteral("soma") + campo, x, y, w, kLinha - 4, TReportCalc::Sum, campo);
    c->font = fonte(8, true);
    c->displayFormat = formato;
    c->alignment = Qt::AlignRight;
    return c;
}

// A tax number with its mask; blank stays blank.
QString cnpjMascarado(const QVariant &v, const TReportRow &)
{
    // Without this test a blank number would still print the dots, slash and dash of the mask.
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? QString() : FormatMaskText(MascaraCnpj, s);
}

}  // namespace

// Builds the three reports once, before any is printed. The unique_ptr members own them; Report1,
// Report2 and RepModeloB are plain pointers to the same objects and must not be deleted. "Venda"
// and model 'B' share MontaVenda, told apart by its flag.
void TF_DigitacaoPedidoParametroRelatorio::MontaRelatorios()
{
    report1_ = std::make_unique<TReport>();
    report2_ = std::make_unique<TReport>();
    repModeloB_ = std::make_unique<TReport>();
    Report1 = report1_.get();
    Report2 = report2_.get();
    RepModeloB = repModeloB_.get();
    MontaVenda(*Report1, false);
    MontaDistribuicao(*Report2);
    MontaVenda(*RepModeloB, true);
}

// Sets up what the three reports have in common: title, margins, source of the orders, page header
// and page footer. fontePedidos_ must already exist, because its pointer is taken here. It is
// called first because the band layouts need the content width that the margins give.
void TF_DigitacaoPedidoParametroRelatorio::MontaCabecalhoPagina(TReport &r, bool usuario)
{
    r.title = TituloImpressao;
    r.setMargins(10, 10, 10, 10);
    r.printIfEmpty = true;
    r.setDataSource(fontePedidos_.get());
    const int w = r.contentWidth();

    TReportBand *cab = r.pageHeader();
    cab->name = QStringLiteral("ppHeaderBand1");
    cab->height = 190;
    TReportImage *logo = cab->addImage(QStringLiteral("ppImage1"), 0, 0, 400, 170);
    logo->stretch = true;
    logo->keepAspect = true;
    // Starting at 420 with a width of w - 840 leaves 420 free on both sides, so the centred title
    // is centred on the page and also clears the logo, which ends at 400.
    TReportLabel *titulo = cab->addLabel(QStringLiteral("ppTitulo"), 420, 50, w - 840, 80, QStringLiteral("Pedidos de Venda"));
    titulo->font = fonte(14, true);
    titulo->alignment = Qt::AlignHCenter;
    cab->addShape(QStringLiteral("ppLinhaCabecalho"), 0, 175, w, 10, TReportShape::HorizontalLine);

    TReportBand *rod = r.pageFooter();
    rod->name = QStringLiteral("ppFooterBand1");
    rod->height = 60;
    rod->addShape(QStringLiteral("ppLinhaRodape"), 0, 0, w, 10, TReportShape::HorizontalLine);
    TReportLabel *produto = rod->addLabel(QStringLiteral("ppProduto"), 0, 15, 450, 38, QStringLiteral("TERVALIO Software"));
    produto->font = fonte(7);
    TReportSysData *dataHora = rod->addSysData(QStringLiteral("ppDataHora"), 500, 15, 500, 38, TReportSysData::DateTime);
    dataHora->font = fonte(7);
    // In this format "mm" is the month and "nn" the minutes.
    dataHora->displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    // Model 'B' alone asks for the user. The text runs from 1020 to 1500, which is where the page
    // count begins when w is 1900, so neither can be widened without moving the other.
    if (usuario) {
        TReportDBText *u = rod->addDBText(QStringLiteral("ppUsuario"), 1020, 15, 480, 38, QStringLiteral("USUARIO_DIGITACAO"));
        u->font = fonte(7);
        u->onGetText = [](const QVariant &v, const TReportRow &) { return QStringLiteral("Usuário: ") + v.toString(); };
    }
    TReportSysData *pagina = rod->addSysData(QStringLiteral("ppPagina"), w - 400, 15, 400, 38,
                                             TReportSysData::PageNumberOfCount);
    pagina->font = fonte(7);
    pagina->displayFormat = QStringLiteral("Página %1 de %2");
    pagina->alignment = Qt::AlignRight;
}

// Adds the item list to a band and leaves its columns to the caller. The items aren't queried
// here: for each order row the sub-report is pointed at that order's items, taken from
// ItensDoPedido as in the dot-matrix layout.
TReportSubReport *TF_DigitacaoPedidoParametroRelatorio::SubRelatorioItens(TReportBand *banda, const QString &nome)
{
    TReportSubReport *sub = banda->addSubReport(nome);
    sub->reprintColumnHeader = true;
    // The lambda keeps this and sub as plain pointers, so the dialog and the sub-report must live
    // as long as the report can run.
    sub->onMasterRow = [this, sub](const TReportRow &master) {
        sub->setDataSource(ItensDoPedido(master.value(QStringLiteral("SEQUENCIAL_PEDIDO"))));
    };
    // Source used until the first order row sets its own. It is a member passed by address, so it
    // has to outlive the report.
    sub->setDataSource(&semItens_);
    return sub;
}

// Lays out "Venda" and, with modeloB, the print model with taxes. The header of the order is the
// same but for some captions; the flag decides the item columns, their totals and the user in the
// page footer. The order's data sit in the group header, the items in a sub-report of that header
// and the observations in the group footer.
void TF_DigitacaoPedidoParametroRelatorio::MontaVenda(TReport &r, bool modeloB)
{
    MontaCabecalhoPagina(r, modeloB);
    const int w = r.contentWidth();

    // The group follows NUMERO_PEDIDO, while the items are looked up by SEQUENCIAL_PEDIDO. The
    // source must deliver both fields.
    TReportGroup *g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("NUMERO_PEDIDO"));
    g->keepTogether = true;
    TReportBand *h = g->header();
    h->name = QStringLiteral("ppGroupHeaderBand1");
    // Hooked to the group header because it belongs to the order itself; the report's own detail
    // band has no height and shows nothing.
    h->afterPrint = [this](TReportBand &b) { ContaPedidoNaPagina(b); };
    h->addShape(QStringLiteral("ppLinhaPedido"), 0, 0, w, 10, TReportShape::HorizontalLine);
    // y is the top of the current header row and moves down by kLinha. The seven rows start at 15,
    // 57, 99, 141, 183, 225 and 267, and the height set at the end is 267 + 42 + 10 = 319. A new
    // row needs its own step, or it prints over the next one.
    int y = 15;
    rotulo(h, QStringLiteral("lbNumero"), 0, y, 240, QStringLiteral("Número Pedido:"));
    campo(h, QStringLiteral("NUMERO_PEDIDO"), 270, y, 300, QStringLiteral("0"))->font.bold = true;
    rotulo(h, QStringLiteral("lbEmissao"), 600, y, 220, modeloB ? QStringLiteral("Emissão:") : QStringLiteral("Data Emissão:"));
    campo(h, QStringLiteral("DATA_EMISSAO"), 830, y, 200, QStringLiteral("dd/mm/yyyy"));
    rotulo(h, QStringLiteral("lbEntrega"), 1050, y, 220, QStringLiteral("Data Entrega:"));
    campo(h, QStringLiteral("DATA_ENTREGA"), 1280, y, 200, QStringLiteral("dd/mm/yyyy"));
    rotulo(h, QStringLiteral("lbSituacao"), 1500, y, 150, QStringLiteral("Situação:"));
    // The last field of a row takes what is left up to the right margin, here 1900 - 1660 = 240.
    campo(h, QStringLiteral("SITUACAO_PED"), 1660, y, w - 1660);
    y += kLinha;
    rotulo(h, QStringLiteral("lbCliente"), 0, y, 240, QStringLiteral("Cliente:"));
    campo(h, QStringLiteral("NOME_CLIENTE"), 250, y, 1000);
    rotulo(h, QStringLiteral("lbCnpjCliente"), 1300, y, 100, QStringLiteral("CNPJ:"));
    // The mask is applied through onGetText and not through displayFormat, so that a customer
    // without a number prints blank.
    campo(h, QStringLiteral("CGC_CLIENTE"), 1410, y, w - 1410)->onGetText = cnpjMascarado;
    y += kLinha;
    rotulo(h, QStringLiteral("lbEndereco"), 0, y, 240, QStringLiteral("Endereço:"));
    campo(h, QStringLiteral("ENDERECO_CLIENTE"), 250, y, 1000);
    rotulo(h, QStringLiteral("lbCidade"), 1300, y, 120, QStringLiteral("Cidade:"));
    campo(h, QStringLiteral("CLIENTE_CIDADE"), 1430, y, 330);
    rotulo(h, QStringLiteral("lbUF"), 1770, y, 60, QStringLiteral("UF:"));
    campo(h, QStringLiteral("CLIENTE_UF"), 1835, y, w - 1835);
    y += kLinha;
    rotulo(h, QStringLiteral("lbCep"), 0, y, 240, QStringLiteral("CEP:"));
    campo(h, QStringLiteral("CLIENTE_CEP"), 250, y, 190);
    // The company's name starts under the issue date so a branch's long name prints whole.
    rotulo(h, QStringLiteral("lbEmpresa"), 450, y, 140, QStringLiteral("Empresa:"));
    campo(h, QStringLiteral("RAZAO_SOCIAL_EMPRESA"), 600, y, 800);
    rotulo(h, QStringLiteral("lbCnpjEmpresa"), 1410, y, 100, QStringLiteral("CNPJ:"));
    campo(h, QStringLiteral("CNPJ_EMPRESA"), 1520, y, w - 1520)->onGetText = cnpjMascarado;
    y += kLinha;
    rotulo(h, QStringLiteral("lbAgente"), 0, y, 240, QStringLiteral("Agente:"));
    campo(h, QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"), 250, y, 750);
    rotulo(h, QStringLiteral("lbOrdem"), 1020, y, 280, modeloB ? QStringLiteral("Ordem Entrega:") : QStringLiteral("Ordem de Entrega:"));
    campo(h, QStringLiteral("ORDEM_CARREGAMENTO"), 1330, y, 150, QStringLiteral("0"));
    rotulo(h, QStringLiteral("lbRomaneio"), 1500, y, 160, QStringLiteral("Romaneio:"));
    campo(h, QStringLiteral("SEQUENCIAL_ROMANEIO"), 1680, y, w - 1680, QStringLiteral("0"));
    y += kLinha;
    rotulo(h, QStringLiteral("lbCategoria"), 0, y, 240, QStringLiteral("Categoria:"));
    campo(h, QStringLiteral("DESCRICAO_CATEGORIA"), 250, y, 750);
    rotulo(h, QStringLiteral("lbTabela"), 1020, y, 280, modeloB ? QStringLiteral("Tabela de Preço:") : QStringLiteral("Tabela Preço:"));
    campo(h, QStringLiteral("DESCRICAO_TABELA_PRECO"), 1330, y, w - 1330);
    y += kLinha;
    rotulo(h, QStringLiteral("lbCondicao"), 0, y, 240, QStringLiteral("Condição Pgto:"));
    campo(h, QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"), 250, y, 750);
    rotulo(h, QStringLiteral("lbEspecie"), 1020, y, 280, QStringLiteral("Espécie Pgto:"));
    campo(h, QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"), 1330, y, w - 1330);
    h->height = y + kLinha + 10;

    // The items of the order, with its totals.
    TReportSubReport *sub = SubRelatorioItens(h, modeloB ? QStringLiteral("ppSubReportModeloB") : QStringLiteral("ppSubReport1"));
    TReportBand *ch = sub->columnHeader();
    TReportBand *d = sub->detail();
    TReportBand *t = sub->summary();
    // The extra 10 units hold the rule: it starts at 42, below the captions, and is 8 high. In the
    // summary the rule comes first, and the totals start at 10 to clear it.
    ch->height = kLinha + 10;
    d->height = kLinha;
    t->height = kLinha + 10;
    ch->addShape(QStringLiteral("ppLinhaItens"), 0, kLinha, w, 8, TReportShape::HorizontalLine);
    t->addShape(QStringLiteral("ppLinhaTotal"), 0, 0, w, 8, TReportShape::HorizontalLine);
    rotulo(t, QStringLiteral("lbTotal"), 0, 10, 200, QStringLiteral("TOTAL"));
    if (!modeloB) {
        rotulo(ch, QStringLiteral("lbProduto"), 0, 0, 150, QStringLiteral("Produto"));
        rotulo(ch, QStringLiteral("lbDescricao"), 160, 0, 660, QStringLiteral("Descrição"));
        rotulo(ch, QStringLiteral("lbQuantidade"), 830, 0, 200, QStringLiteral("Quantidade"), Qt::AlignRight);
        rotulo(ch, QStringLiteral("lbUn"), 1050, 0, 90, QStringLiteral("Un."));
        rotulo(ch, QStringLiteral("lbValUnitario"), 1140, 0, 200, QStringLiteral("Val.Unitário"), Qt::AlignRight);
        rotulo(ch, QStringLiteral("lbValorTotal"), 1350, 0, 220, QStringLiteral("Valor Total"), Qt::AlignRight);
        rotulo(ch, QStringLiteral("lbPeso"), 1580, 0, 220, QStringLiteral("Peso"), Qt::AlignRight);
        rotulo(ch, QStringLiteral("lbDiv"), 1820, 0, w - 1820, QStringLiteral("Div"));
        campo(d, QStringLiteral("CODIGO_PRODUTO"), 0, 0, 150, QStringLiteral("0"));
        campo(d, QStringLiteral("NOME"), 160, 0, 660);
        campo(d, QStringLiteral("QUANTIDADE"), 830, 0, 200, FormatoPeso, Qt::AlignRight);
        campo(d, QStringLiteral("TIPO_UNIDADE"), 1050, 0, 90);
        // The pointer is kept because the number of decimals depends on the order and is set again
        // before each row prints.
        TReportDBText *preco = campo(d, QStringLiteral("VALOR_UNITARIO"), 1140, 0, 200, FormatoValor, Qt::AlignRight);
        campo(d, QStringLiteral("VALOR_TOTAL"), 1350, 0, 220, FormatoValor, Qt::AlignRight);
        campo(d, QStringLiteral("PESO_LIQUIDO"), 1580, 0, 220, FormatoPeso, Qt::AlignRight);
        campo(d, QStringLiteral("PROBLEMA_CADASTRAL"), 1820, 0, w - 1820);
        // Two decimals while every price of the order has at most two, else four.
        d->name = QStringLiteral("ppDetailBand4");
        // The format is set on each row, since the same text object serves all the orders and
        // would otherwise keep the choice made for the previous one. A QTDE_DECIMAL of 2, or null,
        // which reads as 0, gives two decimals; 3 gives four.
        d->beforePrint = [preco](TReportBand &band) {
            preco->displayFormat = FormatoPrecoUnitario(band.row().value(QStringLiteral("QTDE_DECIMAL")));
            return true;
        };
        // Quantity, value and weight are totalled; the unit price isn't, as its sum would mean
        // nothing.
        soma(t, QStringLiteral("QUANTIDADE"), 830, 10, 200, FormatoPeso);
        soma(t, QStringLiteral("VALOR_TOTAL"), 1350, 10, 220, FormatoValor);
        soma(t, QStringLiteral("PESO_LIQUIDO"), 1580, 10, 220, FormatoPeso);
    } else {
        // Model 'B': the tax columns.
        struct Coluna {
            const char *titulo, *campo;
            int x, w;
            QString formato;
            bool direita;
        };
        // Thirteen columns share the 1900 units, so captions, fields and totals use a smaller type
        // than the 8 points of "Venda".
        const double fs = 6.5;
        const Coluna colunas[] = {
            {"Item", "", 0, 55, QString(), false},
            {"Produto", "COD_NOME_PRODUTO", 60, 320, QString(), false},
            {"Quantidade", "QUANTIDADE", 385, 160, FormatoValor, true},
            {"Un.", "TIPO_UNIDADE_MEDIDA_PRODUTO", 555, 50, QString(), false},
            {"IPI (%)", "ALIQ_IPI", 610, 95, FormatoValor, true},
            {"Valor Un.", "VALOR_UNITARIO", 710, 140, FormatoValor, true},
            {"Total Produto", "VALOR_TOTAL", 855, 185, FormatoValor, true},
            {"ICMS (%)", "ALIQ_ICMS", 1045, 115, FormatoValor, true},
            {"Valor IPI", "VALOR_IPI", 1165, 135, FormatoValor, true},
            {"Total Item", "TOTAL_ITEM", 1305, 165, FormatoValor, true},
            {"Div", "PROBLEMA_CADASTRAL", 1480, 40, QString(), false},
            {"Peso Bruto", "PESO_BRUTO", 1525, 185, FormatoPeso, true},
            {"Peso Líquido", "PESO_LIQUIDO", 1715, w - 1715, FormatoPeso, true},
        };
        for (const Coluna &c : colunas) {
            const Qt::Alignment a = c.direita ? Qt::AlignRight : Qt::AlignLeft;
            // The component name is the caption without spaces: "Valor IPI" becomes "lbValorIPI".
            // Changing a caption therefore changes the name too, and two equal captions would
            // clash.
            rotulo(ch, QStringLiteral("lb") + QString::fromUtf8(c.titulo).remove(QLatin1Char(' ')), c.x, 0, c.w,
                   QString::fromUtf8(c.titulo), a, fs);
            if (*c.campo) {
                TReportDBText *t2 = campo(d, QString::fromLatin1(c.campo), c.x, 0, c.w, c.formato, a, fs);
                // Code and name share a column of 320 units, so this text may wrap; the other
                // columns stay on one line.
                if (QLatin1String(c.campo) == QLatin1String("COD_NOME_PRODUTO"))
                    t2->wordWrap = true;
            }
        }
        // Fills the "Item" column, whose field is empty in the table above: the number comes from
        // the report's row counter and not from the data. The format pads it to two digits, 7 as
        // "07".
        TReportSysData *item = d->addSysData(QStringLiteral("ppItem"), 0, 0, 60, kLinha - 4, TReportSysData::DetailNumber);
        item->font = fonte(fs);
        item->displayFormat = QStringLiteral("00");
        // Repeats x and width from the columns above, so a change there must be made here as well.
        // The titles are empty because soma doesn't use them.
        const Coluna totais[] = {
            {"", "VALOR_TOTAL", 855, 185, FormatoValor, true},
            {"", "VALOR_IPI", 1165, 135, FormatoValor, true},
            {"", "TOTAL_ITEM", 1305, 165, FormatoValor, true},
            {"", "PESO_BRUTO", 1525, 185, FormatoPeso, true},
            {"", "PESO_LIQUIDO", 1715, w - 1715, FormatoPeso, true},
        };
        for (const Coluna &c : totais)
            soma(t, QString::fromLatin1(c.campo), c.x, 10, c.w, c.formato)->font.size = fs;
        // Right-aligned to end at 560 + 285 = 845, just before the first sum at 855. The caption
        // fills the space under the quantity, unit, tax rate and price columns, which have no
        // total.
        rotulo(t, QStringLiteral("lbTotalProduto"), 560, 10, 285, QStringLiteral("Total Produto"), Qt::AlignRight, fs);
    }

    // Observations and the divergence note after the items.
    TReportBand *f = g->footer();
    f->name = QStringLiteral("ppGroupFooterBand1");
    rotulo(f, QStringLiteral("lbObservacoes"), 0, 10, 300, QStringLiteral("Observações"));
    TReportDBText *obs = campo(f, QStringLiteral("OBSERVACOES_CONCATENADAS"), 0, 10 + kLinha, w);
    obs->wordWrap = true;
    TReportLabel *nota = f->addLabel(QStringLiteral("lbDivergencia"), 0, 20 + 2 * kLinha, w, kLinha - 4,
                                     QStringLiteral("* Divergência: Favor Verificar ! Produto com problemas "
                                                    "cadastrais (Ex: Grupo de ICMS)"));
    nota->font = fonte(8, true);
    // The note starts hidden and keeps its place in the footer. Its pointer goes to
    // notasDivergencia_, through which the dialog can reach it later. Both calls of MontaVenda add
    // one, so the list covers "Venda" and model 'B'.
    nota->visible = false;
    notasDivergencia_.push_back(nota);
    // The caption starts at 10, the observations at 52 and the note at 104, so the footer is 20 +
    // 3 * 42 = 146 high.
    f->height = 20 + 3 * kLinha;
    // The rows of the main source are the orders, and their fields are printed by the group's
    // bands. A detail band with height would add a gap to each order.
    r.detail()->height = 0;
}

// Follows the structure of MontaVenda without prices, taxes or weights: a shorter order header
// that adds the shipping date, four item columns and one total. It has no divergence note, so it
// adds nothing to notasDivergencia_.
void TF_DigitacaoPedidoParametroRelatorio::MontaDistribuicao(TReport &r)
{
    MontaCabecalhoPagina(r, false);
    const int w = r.contentWidth();
    TReportGroup *g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("NUMERO_PEDIDO"));
    g->keepTogether = true;
    TReportBand *h = g->header();
    h->name = QStringLiteral("ppGroupHeaderBand2");
    h->afterPrint = [this](TReportBand &b) { ContaPedidoNaPagina(b); };
    h->addShape(QStringLiteral("ppLinhaPedido"), 0, 0, w, 10, TReportShape::HorizontalLine);
    int y = 15;
    rotulo(h, QStringLiteral("lbNumero"), 0, y, 240, QStringLiteral("Número Pedido:"));
    campo(h, QStringLiteral("NUMERO_PEDIDO"), 270, y, 300, QStringLiteral("0"))->font.bold = true;
    rotulo(h, QStringLiteral("lbEmissao"), 600, y, 220, QStringLiteral("Data Emissão:"));
    campo(h, QStringLiteral("DATA_EMISSAO"), 830, y, 200, QStringLiteral("dd/mm/yyyy"));
    rotulo(h, QStringLiteral("lbEntrega"), 1050, y, 220, QStringLiteral("Data Entrega:"));
    campo(h, QStringLiteral("DATA_ENTREGA"), 1280, y, 200, QStringLiteral("dd/mm/yyyy"));
    y += kLinha;
    rotulo(h, QStringLiteral("lbCliente"), 0, y, 240, QStringLiteral("Cliente:"));
    campo(h, QStringLiteral("NOME_CLIENTE"), 250, y, 1000);
    rotulo(h, QStringLiteral("lbEmbarque"), 1300, y, 240, QStringLiteral("Data Embarque:"));
    campo(h, QStringLiteral("DATA_FATURAMENTO"), 1550, y, w - 1550, QStringLiteral("dd/mm/yyyy"));
    y += kLinha;
    rotulo(h, QStringLiteral("lbCidade"), 0, y, 240, QStringLiteral("Cidade:"));
    campo(h, QStringLiteral("CLIENTE_CIDADE"), 250, y, 600);
    rotulo(h, QStringLiteral("lbUF"), 900, y, 60, QStringLiteral("UF:"));
    campo(h, QStringLiteral("CLIENTE_UF"), 970, y, 100);
    rotulo(h, QStringLiteral("lbCep"), 1100, y, 90, QStringLiteral("CEP:"));
    campo(h, QStringLiteral("CLIENTE_CEP"), 1200, y, 300);
    // Three rows, at 15, 57 and 99, give a height of 99 + 42 + 10 = 151.
    h->height = y + kLinha + 10;

    TReportSubReport *sub = SubRelatorioItens(h, QStringLiteral("ppSubReport2"));
    TReportBand *ch = sub->columnHeader();
    TReportBand *d = sub->detail();
    TReportBand *t = sub->summary();
    ch->height = kLinha + 10;
    d->height = kLinha;
    t->height = kLinha + 10;
    ch->addShape(QStringLiteral("ppLinhaItens"), 0, kLinha, w, 8, TReportShape::HorizontalLine);
    rotulo(ch, QStringLiteral("lbProduto"), 0, 0, 180, QStringLiteral("Produto"));
    rotulo(ch, QStringLiteral("lbDescricao"), 190, 0, 1000, QStringLiteral("Descrição"));
    rotulo(ch, QStringLiteral("lbQtdeSolicitada"), 1200, 0, 300, QStringLiteral("Qtde. Solicitada"), Qt::AlignRight);
    rotulo(ch, QStringLiteral("lbUnid"), 1540, 0, w - 1540, QStringLiteral("Unid."));
    campo(d, QStringLiteral("CODIGO_PRODUTO"), 0, 0, 180, QStringLiteral("0"));
    campo(d, QStringLiteral("NOME"), 190, 0, 1000);
    // Ends at 1500, and the unit starts at 1540, so that the right-aligned figure doesn't touch
    // it. The caption above and the sum below use the same 1200 and 300.
    campo(d, QStringLiteral("QUANTIDADE"), 1200, 0, 300, FormatoPeso, Qt::AlignRight);
    campo(d, QStringLiteral("TIPO_UNIDADE"), 1540, 0, w - 1540);
    t->addShape(QStringLiteral("ppLinhaTotal"), 0, 0, w, 8, TReportShape::HorizontalLine);
    rotulo(t, QStringLiteral("lbTotal"), 0, 10, 200, QStringLiteral("TOTAL"));
    soma(t, QStringLiteral("QUANTIDADE"), 1200, 10, 300, FormatoPeso);

    TReportBand *f = g->footer();
    f->name = QStringLiteral("ppGroupFooterBand2");
    rotulo(f, QStringLiteral("lbObservacoes"), 0, 10, 300, QStringLiteral("Observações:"));
    TReportDBText *obs = campo(f, QStringLiteral("OBSERVACOES_CONCATENADAS"), 0, 10 + kLinha, w);
    obs->wordWrap = true;
    // Room for the caption and the observations alone, 20 + 2 * 42 = 104, one row less than in
    // MontaVenda.
    f->height = 20 + 2 * kLinha;
    r.detail()->height = 0;
}
