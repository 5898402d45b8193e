// The sales balance query: quota of the list's region or sales team for the company's day, the
// grid and its report.
#include "relatorios_fixture.h"

#include <U_DigitacaoPedidoConsultaSaldo.h>

#include <report/report_render.h>

using namespace relatoriostest;
using namespace ui::testing;

namespace {

// Drives the balance dialog through the list's own search, so the region or team reaches it the
// way a user would give it. The checks run inside the script handed to consulta, while the dialog
// is still open.
class ConsultaSaldo : public RelatoriosTest {
protected:
    // The base SetUp must come first: the quota rows refer to products 1 to 3, and the date is set
    // on the list it opens.
    void SetUp() override
    {
        RelatoriosTest::SetUp();
        // Today's quota of company 1: region 7 and sales team EQ1 (products 11 and 12; product 13
        // starts at 0), region 8 elsewhere; yesterday's quota is not today's.
        exec(R"SQL(
          INSERT INTO mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) VALUES (5, 'EQ1', 'EQUIPE UM');
          INSERT INTO mirvo_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (8, 'INTERIOR');
          INSERT INTO mirvo_ven.disponibilidade_venda (id_disponibilidade_venda, codigo_empresa, data) VALUES
            (1, 1, trunc(sysdate())), (2, 1, trunc(sysdate()) - 1);
          INSERT INTO mirvo_ven.disponibilidade_produto (id_disponibilidade_produto, id_disponibilidade_venda, sequencial_produto)
            VALUES (11, 1, 1), (12, 1, 2), (13, 1, 3), (21, 2, 1);
          INSERT INTO mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto, sequencial_regiao_venda,
                 quantidade_inicial, quantidade_realocada, vendido) VALUES
            (11, 7, 10, 2, 5), (12, 7, 5, NULL, 8), (13, 7, 0, 10, 0), (11, 8, 100, 0, 0), (21, 7, 99, 0, 0);
          INSERT INTO mirvo_ven.disponibilidade_equipe_venda (id_disponibilidade_produto, id_equipe_venda,
                 quantidade_inicial, quantidade_realocada, vendido) VALUES (12, 5, 30, 0, 1);
        )SQL");
        // Picks quota 1, dated today. If the date were ignored, yesterday's 99 for region 7 would
        // show up in the PICANHA row.
        lista->Data->SetDate(QDate::currentDate());
    }
    // Searches the list by the column (5 sales team, 6 region) and opens the dialog.
    void consulta(int coluna, const QString &texto, std::function<void(TF_DigitacaoPedidoConsultaSaldo &)> script)
    {
        lista->ComboCampo->SetItemIndex(coluna);
        lista->Word_Search->SetText(texto);
        bool rodou = false;
        // The expectation is registered before the click because the dialog is modal and the
        // script has to run while the click is still in progress. rodou makes the test fail if no
        // dialog opened, since the checks in the script would otherwise be skipped in silence.
        ui->modals.Expect<TF_DigitacaoPedidoConsultaSaldo>([&](TF_DigitacaoPedidoConsultaSaldo &d) {
            rodou = true;
            script(d);
            d.Close();
        });
        lista->B_Pesquisa_PrincipalClick(nullptr);
        Idle();
        EXPECT_TRUE(rodou);
    }
    // Reads the displayed text, not the field values, so the number format is checked too. Each
    // row becomes one string such as "000011-PICANHA BOVINA|12,000|5,000|7,000".
    static QStringList linhas(TF_DigitacaoPedidoConsultaSaldo &d)
    {
        QStringList r;
        TDBGrid *g = d.DBGrid1;
        for (int row = 0; row < g->RowCount(); ++row) {
            QStringList c;
            for (int col = 0; col < g->ColumnCount(); ++col)
                c << g->Columns(col)->DisplayText(row);
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
};

}  // namespace

TEST_F(ConsultaSaldo, RegionQuotaGridAndReport)
{
    consulta(6, "7", [&](TF_DigitacaoPedidoConsultaSaldo &d) {
        EXPECT_EQ(d.Caption(), "Consulta Saldo Estoque");
        EXPECT_EQ(d.Modo(), "R");
        EXPECT_EQ(d.DBGrid1->Columns(1)->Caption(), "Alocado ");
        // PICANHA is 10 initial plus 2 reallocated, 12, less 5 sold, 7. ALCATRA has a null
        // reallocation that counts as 0: 5 less 8 gives -3. CUPIM stays out although 10 were
        // reallocated to it, and region 8's 100 must not be added.
        EXPECT_EQ(d.DBGrid1->Columns(3)->Caption(), "Saldo p/ Venda");
        // Ordered by the product text; the product starting at 0 is not listed; oversold goes negative.
        EXPECT_EQ(linhas(d), (QStringList{"000011-PICANHA BOVINA|12,000|5,000|7,000",
                                          "000012-ALCATRA BOVINA|5,000|8,000|-3,000"}));
        SaveScreenshot(&d, saida(QString()), "consulta_saldo");

        const TReportDocument doc = d.PreparaRelatorio();
        // A failed ASSERT leaves just this script; consulta still closes the dialog. It has to
        // stand before pages[0] is read.
        ASSERT_EQ(doc.pageCount(), 1);
        const TReportPage &p = doc.pages[0];
        saveReportPage(p, saida("consulta_saldo_relatorio.png"), 100);
        EXPECT_NE(p.findText("Saldo Estoque"), nullptr);
        EXPECT_EQ(p.itemNamed("dbREGIAO_VENDA")->text, "007 - CAPITAL");
        EXPECT_NE(p.findText("Saldo para Venda"), nullptr);
        // The last detail row is ALCATRA, so this also checks the minus sign in print.
        EXPECT_EQ(p.itemsNamed("dbDISPONIVEL").back()->text, "-3,000");
        EXPECT_EQ(p.itemNamed("ppUsuario")->text, "Usuário: ADMIN");
        // Row backgrounds: grey (219) first, then white.
        std::vector<QColor> fundos;
        // Other bands may draw rectangles too, so the band name keeps the count at one background
        // for each of the two products.
        for (const TPageItem &it : p.items)
            if (it.kind == TPageItem::Rect && it.band == "ppDetailBand1")
                fundos.push_back(it.brushColor);
        ASSERT_EQ(fundos.size(), 2u);
        EXPECT_EQ(fundos[0], QColor(219, 219, 219));
        EXPECT_EQ(fundos[1], QColor(Qt::white));

        // "&Imprime" shows the report in the preview.
        bool preview = false;
        ui->modals.Expect<TF_Preview>([&](TF_Preview &pv) {
            preview = pv.ppViewer1->pageCount() == 1;
            pv.Close();
        });
        Click(d.SpeedButton1);
        EXPECT_TRUE(preview);
    });
}

TEST_F(ConsultaSaldo, NoSearchMeansAnEmptyGridAndBadRegionTextFails)
{
    consulta(0, "", [&](TF_DigitacaoPedidoConsultaSaldo &d) {
        EXPECT_EQ(lista->RegVenda(), "0");
        EXPECT_EQ(d.DBGrid1->RowCount(), 0);
    });
    // consulta is not used here because it requires the dialog to open, while the text "SETE" must
    // fail the conversion to a region number first.
    lista->ComboCampo->SetItemIndex(6);
    lista->Word_Search->SetText("SETE");
    EXPECT_THROW(lista->B_Pesquisa_PrincipalClick(nullptr), EConvertError);
    Idle();
}

TEST_F(ConsultaSaldo, SalesTeamMode)
{
    // The list is already open when the filter changes to 'E' and is not reopened, so the new mode
    // must be picked up by the search itself.
    exec("update mirvo_ven.parametros set filtro_digitacao_pedido = 'E' where codigo_empresa = 1");
    consulta(5, "EQ1", [&](TF_DigitacaoPedidoConsultaSaldo &d) {
        EXPECT_EQ(d.Modo(), "E");
        // Product 12 alone has a quota row for team 5: 30 plus 0 less 1 is 29. Region 7's figures
        // for the same product must not appear.
        EXPECT_EQ(linhas(d), (QStringList{"000012-ALCATRA BOVINA|30,000|1,000|29,000"}));
        const TReportDocument doc = d.PreparaRelatorio();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_NE(doc.pages[0].findText("Equipe de Venda:"), nullptr);
        EXPECT_EQ(doc.pages[0].itemNamed("dbEQUIPE_VENDA")->text, "EQ1 - EQUIPE UM");
    });
    consulta(0, "", [&](TF_DigitacaoPedidoConsultaSaldo &d) { EXPECT_EQ(d.DBGrid1->RowCount(), 0); });
}
