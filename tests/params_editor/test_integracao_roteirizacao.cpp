// Routing and monitoring of "Integração": the layouts decide which fields and pages show, the
// path edits take folders through their pickers, and "Ravex 2.0" edits the Ravex API with a
// description of its own.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Checks how two layout columns of the parameter row shape the "Integração" page. The tests write
// the columns by SQL, then Altera reopens the table, opens the editor on that page, runs the
// script inside the modal form and leaves without saving. One editor object serves all openings
// within a test, so visibility and positions must be worked out again for the row at each opening.
// The folder tests also depend on the dataset's state: the pickers answer in edit and stay silent
// in browse.
class IntegracaoRoteirizacao : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The two names differ in their first word, so a search for RAVEX can match 31 but not 32.
        exec("INSERT INTO mirvo_mat.integracao_api (id_integracao_api, nome) VALUES (31, 'RAVEX API'), (32, 'TRAFEGUS API')");
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &)> script)
    {
        // The tests change the layouts by SQL just before this call; without reopening, the
        // dataset would still hold the row it read earlier and the form would follow the old
        // layout.
        MainTable->Close();
        MainTable->Open();
        // The script is copied into the queue and runs during AlteraRegistro, so it has to be
        // queued first.
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Integração"));
            script(f);
            SaiSemGravar(f);
        });
        editor->AlteraRegistro(MainTable);
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(IntegracaoRoteirizacao, LayoutsDecideFieldsAndPages)
{
    // One route planner layout and the visibility expected for six controls, each flag matched by
    // one check in the loop.
    struct Caso {
        int roteirizador;
        bool ravex, exportacao, usuarioWs, pedagio, coordenadas, crossDocking;
    };
    // Layout 3, for example, shows the export path, the toll expense and the coordinates box, and
    // hides the other three. Layout 4 is the one case that shows the API edit and hides the export
    // path.
    const Caso casos[] = {
        {1, false, true, false, false, false, false}, {2, false, true, true, false, false, false},
        {3, false, true, false, true, true, false},   {4, true, false, false, false, false, false},
        {5, false, true, false, false, false, true},
    };
    for (const Caso &c : casos) {
        exec("UPDATE mirvo_ven.parametros SET layout_exportacao_dados = " + std::to_string(c.roteirizador)
             + ", layout_integracao = 'X' WHERE codigo_empresa = 1");
        Altera([&](TF_ParametrosVendaDetalhe &f) {
            // The layout number goes into the failure text because the same checks run for five
            // layouts.
            const std::string t = "layout " + std::to_string(c.roteirizador);
            EXPECT_EQ(f.Controle<TControl>("edApiRavex")->Visible(), c.ravex) << t;
            EXPECT_EQ(f.Controle<TControl>("edCaminhoGravacaoArquivoExp")->Visible(), c.exportacao) << t;
            EXPECT_EQ(f.Controle<TControl>("edUsuarioWsVisilog")->Visible(), c.usuarioWs) << t;
            EXPECT_EQ(f.Controle<TControl>("edDespesaPedagio")->Visible(), c.pedagio) << t;
            EXPECT_EQ(f.Controle<TControl>("cbAtualizarCoordenadas")->Visible(), c.coordenadas) << t;
            EXPECT_EQ(f.Controle<TControl>("cbCrossDocking")->Visible(), c.crossDocking) << t;
            // Monitoring "X": only the "Ravex 2.0" page.
            for (const char *p : {"Ravex 1.0", "PathFind", "Trafegus"})
                EXPECT_FALSE(f.Aba(QStringLiteral("Integração|Sistema Monitoramento|") + p)->TabVisible()) << p;
            EXPECT_TRUE(f.Aba("Integração|Sistema Monitoramento|Ravex 2.0")->TabVisible());
        });
    }
}

TEST_F(IntegracaoRoteirizacao, FolderPickersAndTheRavex2Api)
{
    exec("UPDATE mirvo_ven.parametros SET layout_exportacao_dados = 1, layout_integracao = 'X' WHERE codigo_empresa = 1");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TDataSet *r = f.MainTable;
        // The path cannot be typed, which leaves the picker button as the way to fill it.
        EXPECT_TRUE(f.Controle<TDBEdit>("edCaminhoGravacaoArquivoExp")->ReadOnly());
        // Not editing: the picker does nothing.
        if (r->State() != dsBrowse)
            r->Cancel();
        // No folder answer is queued here, and the empty request list proves that the dialog was
        // never asked for.
        Click(f.Find<TSpeedButton>("btnCaminhoGravacaoArquivoExp"));
        EXPECT_TRUE(ui->files.Requests().empty());
        // From here on the record is in edit again; both the folder picker and the API search
        // below store into it.
        r->Edit();
        ui->files.Answer("/srv/roteirizador/exportacao");
        Click(f.Find<TSpeedButton>("btnCaminhoGravacaoArquivoExp"));
        EXPECT_EQ(r->FieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP")->AsString(), "/srv/roteirizador/exportacao");

        // Pages are nested two deep, so the selection goes from the outer page control to the
        // inner one.
        SelectPage(f.Abas().PaginasDe("Integração"), f.Aba("Integração|Sistema Monitoramento"));
        SelectPage(f.Abas().PaginasDe("Integração|Sistema Monitoramento"), f.Aba("Integração|Sistema Monitoramento|Ravex 2.0"));
        EscolheNaPesquisa("RAVEX");
        Click(f.Controle<TSpeedButton>("btIdApiRavex2"));
        EXPECT_EQ(r->FieldByName("ID_API_RAVEX")->AsInteger(), 31);
        EXPECT_EQ(r->FieldByName("DSC_API_RAVEX")->AsString(), "RAVEX API");
        // The two integrations keep separate id fields: choosing the Ravex API leaves the Trafegus
        // one null.
        EXPECT_TRUE(r->FieldByName("ID_API_CARGA_TRAFEGUS")->IsNull());
    });
}

// Hidden routing fields leave no gap: the WebService rows close up under the path edits and the
// toll expense under them, whatever is hidden above.
TEST_F(IntegracaoRoteirizacao, RoutingRowsCloseUp)
{
    // The named control must sit exactly one row below the one in acima, under the given route
    // planner and monitoring layouts.
    struct Caso {
        int roteirizador;
        const char *monitoramento, *controle, *acima;
    };
    const Caso casos[] = {
        {1, "X", "edCaminhoImpPedRoteirizador", "edCaminhoGravacaoArquivoExp"},
        {2, "X", "edUsuarioWsVisilog", "edCaminhoImpPedRoteirizador"},
        {3, "X", "edDespesaPedagio", "edCaminhoImpPedRoteirizador"},
        {4, "X", "edApiRavex", "edCaminhoImpPedRoteirizador"},
        {5, "X", "cbCrossDocking", "edCaminhoImpPedRoteirizador"},
        // "R" hides the import path of every route planner but 1; the rows below move up.
        {2, "R", "edUsuarioWsVisilog", "edCaminhoGravacaoArquivoExp"},
        {3, "R", "edDespesaPedagio", "edCaminhoGravacaoArquivoExp"},
    };
    // Both measures are taken in the first case and kept for the later openings, so the case with
    // layout 1 and "X", where both path edits show, must stay first.
    int passo = 0, topoExportacao = 0;
    for (const Caso &c : casos) {
        exec("UPDATE mirvo_ven.parametros SET layout_exportacao_dados = " + std::to_string(c.roteirizador)
             + ", layout_integracao = '" + c.monitoramento + "' WHERE codigo_empresa = 1");
        Altera([&](TF_ParametrosVendaDetalhe &f) {
            const std::string t = std::to_string(c.roteirizador) + c.monitoramento + " " + c.controle;
            auto *controle = f.Controle<TControl>(c.controle);
            auto *acima = f.Controle<TControl>(c.acima);
            // Zero means not measured yet. If the export path were at 50 and the import path at
            // 80, the step would be 30, and every later pair must be 30 apart.
            if (passo == 0) {
                passo = controle->Top() - acima->Top();
                topoExportacao = acima->Top();
                ASSERT_GT(passo, 0);
            }
            EXPECT_TRUE(controle->Visible()) << t;
            EXPECT_EQ(controle->Top(), acima->Top() + passo) << t;
            // With the example above, the import path moves from 80 up to 50 and the API edit
            // takes 80. The step check alone would not notice both rows sitting too low.
            if (c.roteirizador == 4) {  // the export path is hidden: the import path takes its place
                EXPECT_EQ(acima->Top(), topoExportacao) << t;
            }
            // The comparison goes through std::string because two narrow string pointers would
            // compare addresses.
            if (c.roteirizador == 3 && std::string(c.monitoramento) == "R") {
                SelectPage(f.Abas().PaginasDe("Integração"), f.Aba("Integração|Sistema de Roteirização"));
                EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_roteirizacao").isEmpty());
            }
        });
    }
}

// The Ravex XML folder: any key in its read-only edit and the second button of "Faturamento"
// open the same picker, under the same rules.
TEST_F(IntegracaoRoteirizacao, XmlFolderByKeyAndFromBilling)
{
    // The folder starts as null, so any path seen later came from a picker. Monitoring is "R"
    // because "X" hides the "Ravex 1.0" page that holds the edit.
    exec("UPDATE mirvo_ven.parametros SET layout_exportacao_dados = 1, layout_integracao = 'R',"
         " caminho_exportacao_xml = NULL WHERE codigo_empresa = 1");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TDataSet *r = f.MainTable;
        auto *edit = f.Controle<TDBEdit>("edCaminhoExportacaoXml");
        auto *fat = f.Find<TSpeedButton>("btnCaminhoExportacaoXmlFat");
        ASSERT_TRUE(fat);
        if (r->State() != dsBrowse)
            r->Cancel();
        // Not editing: neither the button nor the key asks for a folder.
        SelectPage(f.PageControl1, f.Aba("Faturamento"));
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Arquivo Expedição"));
        Click(fat);
        SelectPage(f.PageControl1, f.Aba("Integração"));
        SelectPage(f.Abas().PaginasDe("Integração"), f.Aba("Integração|Sistema Monitoramento"));
        SelectPage(f.Abas().PaginasDe("Integração|Sistema Monitoramento"), f.Aba("Integração|Sistema Monitoramento|Ravex 1.0"));
        Type(edit, "a");
        // One check covers both attempts, the button on the billing page and the key in the edit.
        EXPECT_TRUE(ui->files.Requests().empty());

        r->Edit();
        ui->files.Answer("/srv/ravex/xml");
        Type(edit, "z");
        // Stops here if no request was made, since back() on an empty list is undefined.
        ASSERT_EQ(ui->files.Requests().size(), 1u);
        EXPECT_EQ(ui->files.Requests().back().DialogMode, TFileDialogRequest::Folder);
        EXPECT_EQ(r->FieldByName("CAMINHO_EXPORTACAO_XML")->AsString(), "/srv/ravex/xml");
        EXPECT_EQ(edit->Text(), "/srv/ravex/xml");  // the typed key is not taken

        SelectPage(f.PageControl1, f.Aba("Faturamento"));
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Arquivo Expedição"));
        ui->files.Answer("/srv/ravex/xml2");
        Click(fat);
        ASSERT_EQ(ui->files.Requests().size(), 2u);
        // The picker starts in the folder chosen through the other page, which shows that both
        // entries share one field.
        EXPECT_EQ(ui->files.Requests().back().InitialDir, "/srv/ravex/xml");
        EXPECT_EQ(r->FieldByName("CAMINHO_EXPORTACAO_XML")->AsString(), "/srv/ravex/xml2");
        EXPECT_EQ(f.Find<TDBText>("txCaminhoExportacaoXmlFat")->Caption(), "/srv/ravex/xml2");
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_arquivo_expedicao").isEmpty());

        // The XML picker follows the routing export picker.
        f.Find<TSpeedButton>("btnCaminhoGravacaoArquivoExp")->SetEnabled(false);
        // The record is still in edit, so the disabled export button is the sole reason why the
        // count stays at 2.
        Click(fat);
        EXPECT_EQ(ui->files.Requests().size(), 2u);
    });
}

}  // namespace
