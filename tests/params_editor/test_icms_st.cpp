// The anticipated-ICMS-ST account of "ICMS" under a unified chart of accounts: the account's
// number is what its lookup stores, its id is kept, and its cost objects fix or narrow the ST
// cost object.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

class IcmsSt : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        exec("UPDATE mirvo.config_mirvo SET plano_contas_unificado = '1', utiliza_icms_st_antecipado = 1");
        exec(R"(
            INSERT INTO mirvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, ativa, visivel_financeiro,
                                                  possui_centro_custo)
                 VALUES (7, 1, '21105', 'ICMS ST A RECOLHER', 1, 1, 1), (8, 1, '21106', 'ICMS ST FILIAIS', 1, 1, 1);
            INSERT INTO mirvo_ger.objeto_custo (codigo_objeto_custo, descricao, ativo)
                 VALUES (60, 'ADMINISTRATIVO', 1), (61, 'COMERCIAL', 1), (62, 'FABRICA', 1), (63, 'LOGISTICA', 1);
            INSERT INTO mirvo_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
                 VALUES (7, 60), (8, 61), (8, 62);
        )");
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(IcmsSt, TheAccountFixesOrNarrowsTheStCostObject)
{
    MainTable->Close();
    MainTable->Open();
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        // The unified chart names the freight commitments as accounts.
        EXPECT_EQ(f.Abas().Pesquisa("FR1")->Rotulo->Caption(), QStringLiteral("Conta Contábil"));
        EXPECT_EQ(f.Abas().Pesquisa("FR11")->Rotulo->Caption(), QStringLiteral("Conta Contábil Fora do Estado"));
        SelectPage(f.PageControl1, f.Aba("ICMS"));
        TDataSet *r = f.MainTable;
        // The lookup stores the account's number.
        EscolheNaPesquisa("21105");
        Click(f.Controle<TSpeedButton>("b_empenho_ant"));
        EXPECT_EQ(r->FieldByName("CONTA")->AsString(), "21105");
        Focus(f.Controle<TWinControl>("DBEdit85"));
        Focus(f.Controle<TWinControl>("DBEdit87"));
        // One cost object: taken, and the edit is locked.
        EXPECT_EQ(r->FieldByName("CONTA_CONTABIL_ICMSST_ANT")->AsInteger(), 7);
        EXPECT_EQ(r->FieldByName("OBJETO_CUSTO_ICMSST_ANT")->AsInteger(), 60);
        EXPECT_EQ(r->FieldByName("NOME_OBJETO_CST_ANT")->AsString(), "ADMINISTRATIVO");
        EXPECT_FALSE(f.Controle<TControl>("DBEdit86")->Enabled());

        // Two cost objects: the edit is free and the list keeps only those two.
        auto *conta = f.Controle<TDBEdit>("DBEdit85");
        Focus(conta);
        PressKey(conta, VK_END);
        for (int i = 0; i < 5; ++i)
            PressKey(conta, VK_BACK);
        Type(conta, "21106");
        Focus(f.Controle<TWinControl>("DBEdit87"));
        EXPECT_EQ(r->FieldByName("CONTA_CONTABIL_ICMSST_ANT")->AsInteger(), 8);
        EXPECT_TRUE(f.Controle<TControl>("DBEdit86")->Enabled());
        QString sql;
        EscolheNaPesquisa("62", &sql);
        Click(f.Controle<TSpeedButton>("b_objeto_custo"));
        EXPECT_TRUE(sql.contains("CODIGO_CONTA_CONTABIL = 8")) << sql.toStdString();
        EXPECT_EQ(r->FieldByName("OBJETO_CUSTO_ICMSST_ANT")->AsInteger(), 62);
        EXPECT_EQ(r->FieldByName("NOME_OBJETO_CST_ANT")->AsString(), "FABRICA");
        EXPECT_EQ(scalar("SELECT count(*) FROM (" + sql.toStdString() + ") x"), "2");
        // F3 in the edit is the button's click: the same narrowed list.
        sql.clear();
        EscolheNaPesquisa("61", &sql);
        auto *objeto = f.Controle<TDBEdit>("DBEdit86");
        Focus(objeto);
        PressKey(objeto, VK_F3);
        EXPECT_TRUE(sql.contains("CODIGO_CONTA_CONTABIL = 8")) << sql.toStdString();
        EXPECT_EQ(r->FieldByName("OBJETO_CUSTO_ICMSST_ANT")->AsInteger(), 61);
        EXPECT_EQ(r->FieldByName("NOME_OBJETO_CST_ANT")->AsString(), "COMERCIAL");
        r->Cancel();
        if (r->UpdatesPending())
            r->CancelUpdates();
        Click(f.B_Sair);
    });
    editor->AlteraRegistro(MainTable);
}

}  // namespace
