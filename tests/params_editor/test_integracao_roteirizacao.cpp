// Routing and monitoring of "Integração": the layouts decide which fields and pages show, the
// path edits take folders through their pickers, and "Ravex 2.0" edits the Ravex API with a
// description of its own.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

class IntegracaoRoteirizacao : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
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
        MainTable->Close();
        MainTable->Open();
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Integração"));
            script(f);
            if (f.MainTable->State() != dsBrowse)
                f.MainTable->Cancel();
            if (f.MainTable->UpdatesPending())
                f.MainTable->CancelUpdates();
            Click(f.B_Sair);
        });
        editor->AlteraRegistro(MainTable);
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(IntegracaoRoteirizacao, LayoutsDecideFieldsAndPages)
{
    struct Caso {
        int roteirizador;
        bool ravex, exportacao, usuarioWs, pedagio, coordenadas, crossDocking;
    };
    const Caso casos[] = {
        {1, false, true, false, false, false, false}, {2, false, true, true, false, false, false},
        {3, false, true, false, true, true, false},   {4, true, false, false, false, false, false},
        {5, false, true, false, false, false, true},
    };
    for (const Caso &c : casos) {
        exec("UPDATE mirvo_ven.parametros SET layout_exportacao_dados = " + std::to_string(c.roteirizador)
             + ", layout_integracao = 'X' WHERE codigo_empresa = 1");
        Altera([&](TF_ParametrosVendaDetalhe &f) {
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
        EXPECT_TRUE(f.Controle<TDBEdit>("edCaminhoGravacaoArquivoExp")->ReadOnly());
        // Not editing: the picker does nothing.
        if (r->State() != dsBrowse)
            r->Cancel();
        Click(f.Find<TSpeedButton>("btnCaminhoGravacaoArquivoExp"));
        EXPECT_TRUE(ui->files.Requests().empty());
        r->Edit();
        ui->files.Answer("/srv/roteirizador/exportacao");
        Click(f.Find<TSpeedButton>("btnCaminhoGravacaoArquivoExp"));
        EXPECT_EQ(r->FieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP")->AsString(), "/srv/roteirizador/exportacao");

        SelectPage(f.Abas().PaginasDe("Integração"), f.Aba("Integração|Sistema Monitoramento"));
        SelectPage(f.Abas().PaginasDe("Integração|Sistema Monitoramento"), f.Aba("Integração|Sistema Monitoramento|Ravex 2.0"));
        EscolheNaPesquisa("RAVEX");
        Click(f.Controle<TSpeedButton>("btIdApiRavex2"));
        EXPECT_EQ(r->FieldByName("ID_API_RAVEX")->AsInteger(), 31);
        EXPECT_EQ(r->FieldByName("DSC_API_RAVEX")->AsString(), "RAVEX API");
        EXPECT_TRUE(r->FieldByName("ID_API_CARGA_TRAFEGUS")->IsNull());
    });
}

}  // namespace
