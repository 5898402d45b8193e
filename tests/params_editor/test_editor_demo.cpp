// The parameter editor on the demo database: company 1's row opens, shows its pages with the demo
// lists, saves and closes; pictures for a person to look at.
#include "demo_fixture.h"
#include "editor_fixture.h"
#include "support/erp_test_db.h"
#include "support/erp_test_grid.h"

#include <FireDAC.h>
#include <U_AbasParametros.h>
#include <U_Global_Library.h>
#include <U_ParametrosVenda.h>
#include <U_ParametrosVendaDetalhe.h>
#include <U_PesquisaGlobalXE.h>

#include <ui/testing.h>

#include <QDate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

using namespace ui::testing;

namespace {

// Walks one open editor through its tabs in a single modal run, so edits made on an early tab are
// still pending when the save button is clicked at the end. The script only runs once
// AlteraRegistro opens the form, and the stored row is read back from the database after the
// editor has been deleted.
TEST_F(EditorDemo, CompanyOneOpensShowsItsPagesSavesAndCloses)
{
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    const QString saida = QString::fromStdString(erptest::outputDir());
    // The expectation has to be registered before AlteraRegistro, because that call opens the
    // dialog modally and returns only after the script has closed it. Capturing locals by
    // reference is fine here, as they all outlive that call.
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Expedição"));
        EXPECT_TRUE(f.Expedicao().LinhaVisivel("UtilizaEtiquetaRast"));
        EXPECT_EQ(dynamic_cast<TDBLookupComboBox *>(f.Expedicao().Editor("LayoutEtqCliente"))->Text(), "ETIQUETA CLIENTE 10X5");
        EXPECT_EQ(f.Expedicao().TextoBotao("EstacoesCaixaria")->Text(), "BALANÇA DOCA 1;BALANÇA DOCA 2");
        SaveScreenshot(&f, saida, "demo_params_expedicao");

        // Pages are brought forward from the outside in: first the tab of PageControl1, then the
        // page inside it. Aba takes the path of captions joined by '|', and PaginasDe gives the
        // page control found under such a path, so renaming a caption breaks the lookups here.
        SelectPage(f.PageControl1, f.Aba("Crédito e Cobrança"));
        SelectPage(f.Abas().PaginasDe("Crédito e Cobrança"), f.Aba("Crédito e Cobrança|Análise Crédito"));
        EXPECT_TRUE(f.Alcadas().pnAlcadas->Visible());
        EXPECT_EQ(f.Alcadas().Qr_Alcada_Limite_Credito->RecordCount(), 3);
        // The grid is scrolled into view before its titles and cells are measured and before the
        // picture is taken further down.
        MostraNaRolagem(f.Alcadas().grdAlcada);
        erptest::ExpectTitlesFit(f.Alcadas().grdAlcada);
        // At most 20 rows are measured. A grid of 3 rows has all 3 checked, while one of 500 stops
        // at 20, which keeps the run short and never asks for a row that does not exist.
        erptest::ExpectCellsFit(f.Alcadas().grdAlcada, std::min(f.Alcadas().grdAlcada->RowCount(), 20));
        erptest::ExpectTitlesFit(f.Alcadas().grdAlcadaUsuario);
        erptest::ExpectCellsFit(f.Alcadas().grdAlcadaUsuario, std::min(f.Alcadas().grdAlcadaUsuario->RowCount(), 20));
        erptest::ExpectTitlesFit(f.grdExcecaoAgente);
        erptest::ExpectCellsFit(f.grdExcecaoAgente, std::min(f.grdExcecaoAgente->RowCount(), 20));
        erptest::ExpectTitlesFit(f.grdAnaliseCredito);
        erptest::ExpectCellsFit(f.grdAnaliseCredito, std::min(f.grdAnaliseCredito->RowCount(), 20));
        SaveScreenshot(&f, saida, "demo_params_alcadas");
        // The other pages of credit, reception, returns and certificate, as the user finds them.
        const struct {
            // A null pagina marks a top tab that has no inner page to choose; the loop then
            // selects only the top one. The file name doubles as the failure message.
            const char *topo, *pagina, *imagem;
        } paginas[] = {
            {"Crédito e Cobrança", "Crédito e Cobrança|Bloqueio / Desbloqueio Cliente", "demo_params_credito_bloqueio"},
            {"Crédito e Cobrança", "Crédito e Cobrança|Maior Acúmulo (CISP) / Maior Exposição Cliente", "demo_params_credito_maior_acumulo"},
            {"Recepção de Produtos", "Recepção de Produtos|Geral", "demo_params_recepcao_geral"},
            {"Recepção de Produtos", "Recepção de Produtos|Devolução Entrada Física", "demo_params_recepcao_devolucao"},
            {"Devolução Nota de Saída", nullptr, "demo_params_devolucao_nota"},
            {"Certificado Inspeção Sanitária", nullptr, "demo_params_certificado"},
            {"Integração", "Integração|Safe Trace - Garantia Procedência", "demo_params_safe_trace"},
        };
        for (const auto &p : paginas) {
            // The table holds plain char literals with accented captions, so they are converted as
            // UTF-8 before being matched against the tabs.
            SelectPage(f.PageControl1, f.Aba(QString::fromUtf8(p.topo)));
            if (p.pagina)
                SelectPage(f.Abas().PaginasDe(QString::fromUtf8(p.topo)), f.Aba(QString::fromUtf8(p.pagina)));
            // An empty result counts as a failed picture, so a missing image fails the test under
            // its own name.
            EXPECT_FALSE(SaveScreenshot(&f, saida, p.imagem).isEmpty()) << p.imagem;
        }
        // The certificate page shows the company's observations whole and its print parameters.
        EXPECT_EQ(f.Q_Certificado_Inspecao->RecordCount(), 2);
        erptest::ExpectTitlesFit(f.grdCertificadoInspecao);
        EXPECT_EQ(f.Controle<TDBEdit>("edViasCertificado")->Text(), "3");

        SelectPage(f.PageControl1, f.Aba("Integração"));
        SelectPage(f.Abas().PaginasDe("Integração"), f.Aba("Integração|Integração Pré Cadastro Cliente"));
        auto *cliente = f.Controle<TDBEdit>("edTipoCliente");
        // Each typed value is followed by a move of focus, because the look-up behind a box is
        // expected to have run once the box is left. The sales channel description is therefore
        // read only after both boxes have been left, with 1 and 3 typed.
        Focus(cliente);
        Type(cliente, "1");
        Focus(f.Controle<TWinControl>("edTipoAtendimento"));
        Type(f.Controle<TWinControl>("edTipoAtendimento"), "3");
        Focus(f.Controle<TWinControl>("edClienteTamanho"));
        EXPECT_EQ(MainTable->FieldByName("DESCRICAO_CANAL_VENDAS")->AsString(), "ATACADO");
        SaveScreenshot(&f, saida, "demo_params_precadastro");

        SelectPage(f.PageControl1, f.Aba("Faturamento"));
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Dados Adicionais Danfe"));
        SaveScreenshot(&f, saida, "demo_params_danfe");
        EXPECT_EQ(f.Faturamento().Linha("TIPO_CARGA")->DisplayText(), "Frigorificada");
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Nota Fiscal Eletrônica"));
        SelectPage(f.Abas().PaginasDe("Faturamento|Nota Fiscal Eletrônica"),
                   f.Aba("Faturamento|Nota Fiscal Eletrônica|Autorização Pedido Contingência"));
        EXPECT_EQ(f.NotaFiscal().Q_NFE_Contingencia->RecordCount(), 2);
        {
            // Every column under its column name; every title and cell shows whole.
            TDBGrid *g = f.NotaFiscal().grdContingencia;
            // Joining the captions into one string checks names, order and number of shown columns
            // in a single comparison; an extra or moved column changes the string.
            QStringList titulos;
            for (TColumn *c : g->ShownColumns())
                titulos << c->Caption();
            EXPECT_EQ(titulos.join('|'), QStringLiteral("ID_PARAM_NFE_CONTINGENCIA|CODIGO_EMPRESA|NUMERO_AUTORIZACAO|"
                                                         "DATA_INICIO|QUANTIDADE|NUMERO_INICIAL|NUMERO_FINAL|"
                                                         "DESCRICAO_VENCIDO"));
            erptest::ExpectTitlesFit(g);
            erptest::ExpectCellsFit(g, 2);
            // The expected start is computed from the current date, 60 days back, so the demo row
            // must be dated relative to the day of the run. A fixed date here would fail on the
            // next day.
            const QString inicio = g->ColumnByFieldName("DATA_INICIO")->DisplayText(0);
            EXPECT_EQ(inicio, QDate::currentDate().addDays(-60).toString("dd/MM/yyyy"));
            EXPECT_EQ(g->ColumnByFieldName("DESCRICAO_VENCIDO")->DisplayText(0), QStringLiteral("Sim"));
        }
        SaveScreenshot(&f, saida, "demo_params_nfe_contingencia");

        SelectPage(f.PageControl1, f.Aba("Pedido"));
        SelectPage(f.Abas().PaginasDe("Pedido"), f.Aba("Pedido|Data Entrega"));
        EXPECT_EQ(f.DataEntrega().tsAbasDataEntrega->PageCount(), 2);
        EXPECT_EQ(f.DataEntrega().Q_TabelaHorariosDataEntrega->RecordCount(), 7);
        MostraNaRolagem(f.DataEntrega().grdDataEntrega);
        erptest::ExpectTitlesFit(f.DataEntrega().grdDataEntrega);
        erptest::ExpectCellsFit(f.DataEntrega().grdDataEntrega, std::min(f.DataEntrega().grdDataEntrega->RowCount(), 20));
        SaveScreenshot(&f, saida, "demo_params_data_entrega");
        // Freight: the incoming notes' lookups described, the per-sector fee with its expense.
        SelectPage(f.PageControl1, f.Aba("Frete"));
        SelectPage(f.Abas().PaginasDe("Frete"), f.Aba("Frete|Entradas - CTRC"));
        SelectPage(f.Abas().PaginasDe("Frete|Entradas - CTRC"), f.Aba("Frete|Entradas - CTRC|Notas de Entrada"));
        // Each box is entered and left again with nothing typed, which is enough for the stored
        // codes to get their descriptions. The note box serves as a neutral place to move the
        // focus to.
        for (const char *nome : {"DBEdit29", "DBEdit30", "DBEdit32"}) {
            Focus(f.Controle<TWinControl>(nome));
            Focus(f.Controle<TWinControl>("edObservacaoNotaFrete"));
        }
        EXPECT_EQ(MainTable->FieldByName("DESC_FORNECEDOR_FRETE")->AsString(), "TRANSPORTES RODOSUL LTDA");
        SaveScreenshot(&f, saida, "demo_params_frete_entradas");
        SelectPage(f.Abas().PaginasDe("Frete"), f.Aba("Frete|Fechamento Frete de Venda"));
        // This must hold before anything is typed below: a read-only box would not take the
        // expense code, and the later description check would fail for a less obvious reason.
        EXPECT_FALSE(f.Controle<TDBEdit>("edtDespesaTaxaEntrega")->ReadOnly()) << "the per-sector fee is on";
        auto *taxa = f.Controle<TDBEdit>("edtDespesaTaxaEntrega");
        Type(taxa, "TXE");
        Focus(f.Controle<TWinControl>("edtDespesaDescarga"));
        Type(f.Controle<TWinControl>("edtDespesaDescarga"), "DESC");
        Focus(f.Controle<TWinControl>("DBEdit36"));
        Type(f.Controle<TWinControl>("DBEdit36"), "ENT");
        // Focus returns to the first box so that the last one typed into, DBEdit36, is left as
        // well. The description is read only after all three codes have been entered.
        Focus(taxa);
        EXPECT_EQ(MainTable->FieldByName("DESCRICAO_DESPESA_TAXA_ENTREGA")->AsString(), "TAXA DE ENTREGA");
        SaveScreenshot(&f, saida, "demo_params_frete_fechamento");
        SelectPage(f.PageControl1, f.Aba("Faturamento"));
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Frete"));
        auto *cfop = f.Controle<TWinControl>("edtCFOPICMSFrete");
        // The CFOP box is entered and left unchanged. Its description must appear, and the stored
        // rate of 12 must survive the visit rather than be cleared or replaced.
        Focus(cfop);
        Focus(f.Controle<TWinControl>("edtAliquotaICMSFrete"));
        EXPECT_EQ(MainTable->FieldByName("RETENCAO_ICMS_FRETE_ALIQUOTA")->AsInteger(), 12) << "a stored rate stays on show";
        EXPECT_EQ(MainTable->FieldByName("RETENCAO_ICMS_FRETE_CFOP_DESC")->AsString(),
                  QStringLiteral("PRESTAÇÃO DE SERVIÇO DE TRANSPORTE - FORA DO ESTADO"));
        SaveScreenshot(&f, saida, "demo_params_faturamento_frete");
        // The demo row saves like a row made by the list, and the editor closes.
        Click(f.B_Grava);
        // If the save is refused the form stays open, and the texts of the messages shown so far
        // are printed to tell which rule stopped it.
        EXPECT_TRUE(f.ModalClosed()) << ui->messages.Texts().join(" | ").toStdString();
    });
    editor->AlteraRegistro(MainTable);
    delete editor;
    // Reads the table itself and not the data set, which proves the values reached the database. A
    // null in any of the three columns would make the whole concatenation null, so the comparison
    // also shows that all are filled; the leading 3 matches the value typed into
    // edTipoAtendimento.
    EXPECT_EQ(scalar("SELECT id_tipo_atendimento || ' ' || id_canal_vendas || ' ' || bandejado"
                     " FROM mirvo_ven.parametros WHERE codigo_empresa = 1"),
              "3 2 2");
}

// Opens the cost object look-up from two pages and compares the rows offered for each ledger
// account. Nothing is picked in either look-up, since only the content of the lists matters.
TEST_F(EditorDemo, CostObjectListsFollowTheLedgerAccounts)
{
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    const QString saida = QString::fromStdString(erptest::outputDir());
    // The lookup dialog's run: its statement and rows, a picture, then cancelled.
    auto lista = [&](const char *foto, int coluna, QStringList &linhas) {
        // Only prepares the answer to the next look-up dialog, so it must be called before the
        // click that opens it. The rows land in the caller's list by reference while that click is
        // being handled, and Escape then closes the dialog without a choice. The column index is a
        // parameter because the name sits in column 1 of one list and column 0 of the other.
        ui->modals.Expect<TF_PesquisaGlobalXE>([&linhas, saida, foto, coluna](TF_PesquisaGlobalXE &d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                linhas << d.Query->Fields(coluna)->AsString();
            SaveScreenshot(&d, saida, foto);
            PressKey(&d, VK_ESCAPE);
        });
    };
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        // The guide's commitment books to an account with two cost objects.
        SelectPage(f.PageControl1, f.Aba("ICMS"));
        EXPECT_EQ(f.Abas().Pesquisa("X2")->Rotulo->Caption(), QStringLiteral("Conta Contábil"));
        EXPECT_EQ(f.MainTable->FieldByName("OBJETO_CUSTO_ICMS")->AsInteger(), 40);
        EXPECT_TRUE(f.Controle<TControl>("btObjetoCustoIcms")->Enabled());
        SaveScreenshot(&f, saida, "demo_params_icms");
        QStringList guia;
        lista("demo_params_icms_objetos", 1, guia);
        Click(f.Controle<TSpeedButton>("btObjetoCustoIcms"));
        // Sorted before comparing, so the test fixes which cost objects are offered but not the
        // order in which the statement returns them.
        guia.sort();
        EXPECT_EQ(guia.join(",").toStdString(), "COMERCIAL,INDUSTRIAL");

        // The Multi CTe freight account narrows its cost objects the same way.
        SelectPage(f.PageControl1, f.Aba("Integração"));
        SelectPage(f.Abas().PaginasDe("Integração"), f.Aba("Integração|Multi CTe"));
        Click(f.Controle<TCheckBox>("cbAtivarIntegracaoMultiCte"));
        // The account is written straight to the field, after the integration has been switched
        // on, and the list must follow that unsaved value. It gives a different pair from the
        // first account: LOGISTICA in place of INDUSTRIAL.
        f.MainTable->FieldByName("MULTICTE_CONTA_CONTABIL")->SetValue("31020002");
        QStringList multi;
        lista("demo_params_multicte_objetos", 0, multi);
        Click(f.Controle<TSpeedButton>("btObjetoCustoMultiCte"));
        multi.sort();
        EXPECT_EQ(multi.join(",").toStdString(), "COMERCIAL,LOGISTICA");
        SaveScreenshot(&f, saida, "demo_params_multicte");

        // The script has changed the record by now, so it leaves through the helper instead of a
        // plain click on the exit button.
        SaiSemGravar(f);
    });
    editor->AlteraRegistro(MainTable);
    delete editor;
}

}  // namespace
