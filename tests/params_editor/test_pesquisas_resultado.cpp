// Lookup fields whose list shows the description first: the row picked in the lookup dialog must
// store its code (or account number) in the record, by the button and by F3 in the edit, and
// the description must follow with no complaint.
#include "abas_fixture.h"

using namespace ui::testing;

namespace {

// Checks what a lookup dialog writes back into the record, working on single pages through abas.
// Both tests choose a page with MostraPagina, open lookups by button or key and read MainTable
// before anything is posted. The cases share one record, so earlier values stay in place unless a
// test clears or cancels them.
class PesquisaResultado : public AbasTest {
protected:
    void SetUp() override
    {
        AbasTest::SetUp();
        // Codes and descriptions never look alike, so storing the wrong column shows. The account
        // also has an internal code, 7, besides its number 31107, and only the number is accepted
        // as the result.
        exec(R"(
            INSERT INTO mirvo_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, ativa, utiliza_permissao_usuario)
                 VALUES (45, 'FRETE CTE', 1, 0), (46, 'FRETE CTE COMPLEMENTAR', 1, 0);
            INSERT INTO mirvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, ativa, visivel_financeiro)
                 VALUES (7, 1, '31107', 'FRETES A PAGAR', 1, 1);
            INSERT INTO mirvo_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (63, 'LOGISTICA', 1);
            INSERT INTO mirvo_mat.integracao_api (id_integracao_api, nome) VALUES (12, 'MULTI CTE PRODUCAO');
            UPDATE mirvo_ven.parametros SET ativar_integracao_multi_cte = 1 WHERE codigo_empresa = 1;
        )");
        MainTable->Close();
        MainTable->Open();
    }
};

TEST_F(PesquisaResultado, APickedRowStoresItsCodeNotItsDescription)
{
    // The Multi CTe account comes before its cost object because that search needs the account,
    // and the value stays in the record from one case to the next.
    const struct {
        const char *pagina, *edit, *botao, *palavra, *coluna, *esperado, *descricao, *textoDescricao;
        bool porF3;
    } casos[] = {
        {"Integração|Multi CTe", "edCategoriaCte", "btCategoriaCte", "45", "MULTICTE_CATEGORIA", "45",
         "DESCR_CATEGORIA_CTE", "FRETE CTE", false},
        {"Integração|Multi CTe", "edCategoriaCteComplementar", "btCategoriaCteComplementar", "46", "MULTICTE_COMP_CATEGORIA", "46",
         "DESCR_CATEGORIA_CTE_COMPL", "FRETE CTE COMPLEMENTAR", true},
        {"Integração|Multi CTe", "edContaContabilMultiCte", "btContaContabilMultiCte", "31107", "MULTICTE_CONTA_CONTABIL", "31107",
         "DESCR_CONTA_CONTABIL_MC", "FRETES A PAGAR", false},
        {"Integração|Multi CTe", "edObjetoCustoMultiCte", "btObjetoCustoMultiCte", "63", "MULTICTE_OBJETO_CUSTO", "63",
         "DESCR_OBJETO_CUSTO_MC", "LOGISTICA", true},
        {"ICMS", "DBEdit85", "b_empenho_ant", "31107", "CONTA", "31107", "NOME_CONTA_ICMS_ANT", "FRETES A PAGAR", false},
        {"ICMS", "DBEdit86", "b_objeto_custo", "63", "OBJETO_CUSTO_ICMSST_ANT", "63", "NOME_OBJETO_CST_ANT", "LOGISTICA", false},
        {"ICMS", "DBEdit86", "b_objeto_custo", "63", "OBJETO_CUSTO_ICMSST_ANT", "63", "NOME_OBJETO_CST_ANT", "LOGISTICA", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.botao) + (c.porF3 ? " by F3" : " by its button"));
        MostraPagina(QString::fromUtf8(c.pagina));
        // Only the first case finds the record at rest; later ones go on in the same edit.
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
        // Without this the second "DBEdit86" case would pass on the 63 left by the first, even if
        // F3 did nothing.
        MainTable->FieldByName(c.coluna)->Clear();
        const int mensagens = ui->messages.Count();
        QString sql;
        EscolheNaPesquisa(QString::fromUtf8(c.palavra), &sql);
        if (c.porF3) {
            auto *edit = abas->Controle<TDBEdit>(c.edit);
            Focus(edit);
            PressKey(edit, VK_F3);
        } else {
            auto *botao = abas->Controle<TSpeedButton>(c.botao);
            ASSERT_TRUE(botao->Enabled());
            Click(botao);
        }
        EXPECT_FALSE(sql.isEmpty()) << "the lookup dialog did not open";
        // Read before the field is left, so the code must come from the pick itself; the
        // description is compared only after Sai.
        EXPECT_EQ(Texto(c.coluna).toStdString(), c.esperado);
        Sai();
        EXPECT_EQ(Texto(c.descricao).toStdString(), c.textoDescricao);
        EXPECT_EQ(ui->messages.Count(), mensagens) << (ui->messages.Count() ? ui->messages.Last().Text.toStdString() : std::string());
    }
    Grava();
    // In SQL, joining with a null gives null, so a single column that was not saved would fail the
    // whole comparison.
    EXPECT_EQ(valor("multicte_categoria || ',' || multicte_comp_categoria || ',' || multicte_conta_contabil || ',' "
                    "|| multicte_objeto_custo || ',' || objeto_custo_icmsst_ant"),
              "45,46,31107,63,63");
}

// Every Multi CTe search puts the record into edit before the lookup dialog opens, so that a
// search started from a record at rest behaves as one started while typing; a cancelled search
// leaves the record in edit too.
TEST_F(PesquisaResultado, MultiCteSearchesPutTheRecordIntoEditFirst)
{
    // Posted and not just set, because the Cancel calls below would otherwise take the account
    // away before the cost object search.
    MainTable->Edit();
    MainTable->FieldByName("MULTICTE_CONTA_CONTABIL")->SetValue("31107");   // the cost objects need it
    Grava();
    const struct {
        const char *botao, *palavra, *coluna, *esperado;
    } casos[] = {
        {"btApiMultiCte", "PRODUCAO", "ID_INTEGRACAO_API_MULTI_CTE", "12"},
        {"btCategoriaCte", "45", "MULTICTE_CATEGORIA", "45"},
        {"btCategoriaCteComplementar", "46", "MULTICTE_COMP_CATEGORIA", "46"},
        {"btContaContabilMultiCte", "31107", "MULTICTE_CONTA_CONTABIL", "31107"},
        {"btObjetoCustoMultiCte", "63", "MULTICTE_OBJETO_CUSTO", "63"},
    };
    MostraPagina(QStringLiteral("Integração|Multi CTe"));
    for (const auto &c : casos) {
        // Cancelling comes first, while the column still holds its earlier value; the round that
        // picks a row follows.
        for (const bool escolhe : {false, true}) {
            SCOPED_TRACE(std::string(c.botao) + (escolhe ? " picking a row" : " cancelled"));
            // Every round leaves the record in edit, so it is cancelled here to start the next
            // search from rest.
            if (MainTable->State() != dsBrowse)
                MainTable->Cancel();
            ASSERT_EQ(MainTable->State(), dsBrowse);
            const QString antes = Texto(c.coluna);
            // Starts as a state that cannot match: if the dialog never opens, the check for dsEdit
            // fails.
            TDataSetState naPesquisa = dsInactive;
            ui->modals.Expect<TF_PesquisaGlobalXE>([&](TF_PesquisaGlobalXE &d) {
                // The state has to be read while the dialog is open; after the pick the record
                // would be in edit anyway, and a late switch would go unnoticed.
                naPesquisa = MainTable->State();
                if (!escolhe) {
                    PressKey(&d, VK_ESCAPE);
                    return;
                }
                Type(d.Word_Search, QString::fromUtf8(c.palavra));
                PressKey(d.Word_Search, VK_RETURN);
                // Return may already have picked the row and closed the dialog, so OK is pressed
                // only if it is still open.
                if (!d.ModalClosed())
                    Click(d.B_OK);
            });
            auto *botao = abas->Controle<TSpeedButton>(c.botao);
            ASSERT_TRUE(botao->Enabled());
            Click(botao);
            EXPECT_EQ(naPesquisa, dsEdit) << "the record was not in edit when the lookup opened";
            EXPECT_EQ(MainTable->State(), dsEdit);
            // After a cancelled search the column must hold what it had before, although the
            // record is now in edit.
            EXPECT_EQ(Texto(c.coluna).toStdString(), escolhe ? c.esperado : antes.toStdString());
        }
    }
}

}  // namespace
