// Cost objects tied to ledger accounts: under a unified chart of accounts the ICMS guide's cost
// object list keeps to the commitment's account and the Multi CTe cost object to the chosen
// account (search and typed code); without it the plain lists are used and nothing is checked.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Checks which cost objects the editor offers and accepts, depending on the ledger account and on
// whether the chart of accounts is unified. SetUp stores accounts that differ in their cost centre
// flag and their linked cost objects. Each case then updates company 1's parameters and calls
// Edita, which sets the chart option, opens a new editor on the page and leaves without saving.
// The lookup's query is captured and counted with Linhas, so the whole list is checked and not
// only the picked row.
class ObjetosCusto : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // 21105 has one cost object, 21106 two, 21107 a cost centre without cost objects and
        // 21108 cost objects without a cost centre. Commitments 501..503 point at the first three.
        exec(R"(
            INSERT INTO mirvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, ativa, visivel_financeiro,
                                                  possui_centro_custo)
                 VALUES (7, 1, '21105', 'ICMS A RECOLHER', 1, 1, 1), (8, 1, '21106', 'FRETES SOBRE VENDAS', 1, 1, 1),
                        (9, 1, '21107', 'DESPESAS GERAIS', 1, 1, 1), (10, 1, '21108', 'SEM CENTRO', 1, 1, 0);
            INSERT INTO mirvo_ger.objeto_custo (codigo_objeto_custo, descricao, ativo)
                 VALUES (60, 'ADMINISTRATIVO', 1), (61, 'COMERCIAL', 1), (62, 'FABRICA', 1), (63, 'LOGISTICA', 1),
                        (64, 'DESATIVADO', 0);
            INSERT INTO mirvo_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
                 VALUES (7, 60), (8, 61), (8, 62), (8, 64), (10, 63);
            INSERT INTO mirvo_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, id_conta_contabil)
                 VALUES (501, 'FRETES', 1, 1, 8), (502, 'ICMS', 1, 1, 7), (503, 'GERAIS', 1, 1, 9);
            UPDATE mirvo_ven.parametros SET ativar_integracao_multi_cte = 1 WHERE codigo_empresa = 1;
        )");
        // Counted after the inserts and taken from the table, so that active rows from the base
        // fixture are included. It is the expected size of the unrestricted list.
        ativos = std::stoi(scalar("SELECT count(*) FROM mirvo_ger.objeto_custo WHERE ativo = 1"));
    }

    // Opens the editor on company 1's row with the given chart setting, on a page.
    void Edita(int plano, const char *pagina, std::function<void(TF_ParametrosVendaDetalhe &)> script)
    {
        // Set before the record is reopened and the editor created, so that both start under the
        // option being tested.
        exec("UPDATE mirvo.config_mirvo SET plano_contas_unificado = '" + std::to_string(plano) + "'");
        MainTable->Close();
        MainTable->Open();
        // A new editor for every call, destroyed on return, so that nothing it holds from one case
        // reaches the next.
        auto editor = std::make_unique<TF_ParametrosVendaDetalhe>(nullptr);
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
            const QString caminho = QString::fromUtf8(pagina);
            // The part before the first bar is the outer page: "Integração|Multi CTe" gives
            // "Integração". "ICMS" has no bar, is the whole path by itself, and needs no second
            // selection.
            SelectPage(f.PageControl1, f.Aba(caminho.section(QLatin1Char('|'), 0, 0)));
            if (caminho.contains(QLatin1Char('|')))
                SelectPage(f.Abas().PaginasDe(caminho.section(QLatin1Char('|'), 0, 0)), f.Aba(caminho));
            script(f);
            SaiSemGravar(f);
        });
        editor->AlteraRegistro(MainTable);
    }
    // Wraps the captured query as a subquery to count its rows. An empty text would make invalid
    // SQL, so callers first assert that the dialog opened.
    int Linhas(const QString &sql) { return std::stoi(scalar("SELECT count(*) FROM (" + sql.toStdString() + ") x")); }
    int ativos = 0;
};

TEST_F(ObjetosCusto, TheGuideCostObjectListKeepsToTheCommitmentsAccount)
{
    // Commitment 501 leads to account 8, which is linked to 61, 62 and the inactive 64, so its
    // list has 2 rows. 503 leads to account 9, which has no links, so the full list is expected.
    // 502 leads to account 7 with only cost object 60, yet without a unified chart 63 can still be
    // picked.
    const struct {
        const char *nome;
        int plano, empenho;
        bool porF3;
        int linhas;   // rows of the list; 0: all active cost objects
        const char *escolha, *codigo;
    } casos[] = {
        {"several cost objects: only the account's", 1, 501, false, 2, "FABRICA", "62"},
        {"the same by F3", 1, 501, true, 2, "COMERCIAL", "61"},
        {"cost centre without cost objects: plain list", 1, 503, false, 0, "LOGISTICA", "63"},
        {"no unified chart: plain list, no check", 0, 501, false, 0, "ADMINISTRATIVO", "60"},
        {"no unified chart, one cost object: not imposed", 0, 502, true, 0, "LOGISTICA", "63"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The cost object is emptied for each case, so the code found afterwards can only come
        // from this lookup.
        exec("UPDATE mirvo_ven.parametros SET empenho_icms = " + std::to_string(c.empenho) + ", objeto_custo_icms = NULL");
        Edita(c.plano, "ICMS", [&](TF_ParametrosVendaDetalhe &f) {
            auto *botao = f.Controle<TSpeedButton>("btObjetoCustoIcms");
            ASSERT_TRUE(botao->Enabled());
            QString sql;
            // Must come before the button or F3, because the dialog opens and closes within that
            // action.
            EscolheNaPesquisa(QString::fromUtf8(c.escolha), &sql);
            if (c.porF3) {
                auto *edit = f.Controle<TDBEdit>("edObjetoCustoIcms");
                // The key is meant for the edit, so it gets the focus first; the result must be
                // the same as by the button.
                Focus(edit);
                PressKey(edit, VK_F3);
            } else {
                Click(botao);
            }
            ASSERT_FALSE(sql.isEmpty()) << "the lookup dialog did not open";
            // A 0 in the table of cases stands for the full list and is replaced by the number of
            // active cost objects.
            EXPECT_EQ(Linhas(sql), c.linhas ? c.linhas : ativos) << sql.toStdString();
            EXPECT_EQ(f.MainTable->FieldByName("OBJETO_CUSTO_ICMS")->AsString().toStdString(), c.codigo);
            EXPECT_EQ(f.MainTable->FieldByName("DESCRICAO_OBJETO_ICMS")->AsString(), QString::fromUtf8(c.escolha));
        });
    }
}

TEST_F(ObjetosCusto, TheMultiCteCostObjectSearchNeedsTheAccountAndKeepsToIt)
{
    // Without an account there is no list: a warning, and the cost object stays.
    exec("UPDATE mirvo_ven.parametros SET multicte_conta_contabil = NULL, multicte_objeto_custo = 63");
    Edita(1, "Integração|Multi CTe", [&](TF_ParametrosVendaDetalhe &f) {
        // The editor is itself a modal dialog, so the number of runs is compared with the one
        // before the click and not with zero.
        const auto antes = ui->modals.Runs().size();
        Click(f.Controle<TSpeedButton>("btObjetoCustoMultiCte"));
        ASSERT_GT(ui->messages.Count(), 0);
        EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Informe o campo \"Conta Contábil\"."));
        EXPECT_EQ(ui->messages.Last().Type, mtWarning);
        EXPECT_EQ(ui->modals.Runs().size(), antes);
        EXPECT_EQ(f.MainTable->FieldByName("MULTICTE_OBJETO_CUSTO")->AsInteger(), 63);
    });

    // Only 21106 has both a cost centre and linked cost objects, so only it limits the list, to 61
    // and 62, and only under a unified chart. 21108 is linked to 63 but has no cost centre;
    // picking 60 there shows that the link is ignored.
    const struct {
        const char *nome;
        int plano;
        const char *conta;
        int linhas;   // 0: all active cost objects
        const char *escolha, *codigo;
    } casos[] = {
        {"account with cost objects", 1, "21106", 2, "FABRICA", "62"},
        {"cost centre without cost objects", 1, "21107", 0, "LOGISTICA", "63"},
        {"cost objects without a cost centre", 1, "21108", 0, "ADMINISTRATIVO", "60"},
        {"no unified chart", 0, "21106", 0, "ADMINISTRATIVO", "60"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(std::string("UPDATE mirvo_ven.parametros SET multicte_conta_contabil = '") + c.conta + "', multicte_objeto_custo = NULL");
        Edita(c.plano, "Integração|Multi CTe", [&](TF_ParametrosVendaDetalhe &f) {
            // Messages add up over the cases, so each case compares with the count at its own
            // start.
            const int mensagens = ui->messages.Count();
            QString sql;
            EscolheNaPesquisa(QString::fromUtf8(c.codigo), &sql);   // this list searches by code
            Click(f.Controle<TSpeedButton>("btObjetoCustoMultiCte"));
            ASSERT_FALSE(sql.isEmpty()) << "the lookup dialog did not open";
            EXPECT_EQ(Linhas(sql), c.linhas ? c.linhas : ativos) << sql.toStdString();
            EXPECT_EQ(f.MainTable->FieldByName("MULTICTE_OBJETO_CUSTO")->AsString().toStdString(), c.codigo);
            EXPECT_EQ(f.MainTable->FieldByName("DESCR_OBJETO_CUSTO_MC")->AsString(), QString::fromUtf8(c.escolha));
            EXPECT_EQ(ui->messages.Count(), mensagens);
        });
    }
}

// Typing a code gets the same account rule as the search, but here it shows as a refusal instead
// of a shorter list. One text covers all reasons: not linked to the account, inactive, or unknown.
TEST_F(ObjetosCusto, ATypedMultiCteCostObjectMustBeActiveAndTheAccounts)
{
    const QString recusa = QStringLiteral("O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.");
    // For 21106, 61 is linked and active, 60 is active but not linked, and 64 is linked but
    // inactive. The last two chart cases show that dropping the account rule does not drop the
    // need to be active.
    const struct {
        const char *nome;
        int plano;
        const char *conta, *digitado;
        const char *descricao;   // null: refused
    } casos[] = {
        {"the account's own", 1, "21106", "61", "COMERCIAL"},
        {"not the account's", 1, "21106", "60", nullptr},
        {"inactive, although the account's", 1, "21106", "64", nullptr},
        {"account without cost objects takes any active", 1, "21107", "60", "ADMINISTRATIVO"},
        {"no unified chart: any active", 0, "21106", "60", "ADMINISTRATIVO"},
        {"no unified chart: still not an inactive one", 0, "21106", "64", nullptr},
        {"unknown", 1, "21107", "99", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(std::string("UPDATE mirvo_ven.parametros SET multicte_conta_contabil = '") + c.conta + "', multicte_objeto_custo = NULL");
        Edita(c.plano, "Integração|Multi CTe", [&](TF_ParametrosVendaDetalhe &f) {
            f.MainTable->Edit();
            const int mensagens = ui->messages.Count();
            // Types into the first edit named; the second one gives the focus somewhere to go, so
            // that the typed code gets checked.
            Digita(f, "edObjetoCustoMultiCte", QString::fromUtf8(c.digitado), "edCodigoFilialMultiCte");
            if (c.descricao) {
                EXPECT_EQ(ui->messages.Count(), mensagens);
                EXPECT_EQ(f.MainTable->FieldByName("MULTICTE_OBJETO_CUSTO")->AsString().toStdString(), c.digitado);
                EXPECT_EQ(f.MainTable->FieldByName("DESCR_OBJETO_CUSTO_MC")->AsString(), QString::fromUtf8(c.descricao));
            } else {
                // Exactly one message: the check must not complain again when the focus is put
                // back.
                ASSERT_EQ(ui->messages.Count(), mensagens + 1);
                EXPECT_EQ(ui->messages.Last().Text, recusa);
                // A refused code is removed from the record together with its description, so it
                // cannot be saved by a later post.
                EXPECT_TRUE(f.MainTable->FieldByName("MULTICTE_OBJETO_CUSTO")->IsNull());
                EXPECT_TRUE(f.MainTable->FieldByName("DESCR_OBJETO_CUSTO_MC")->AsString().isEmpty());
                // The focus returns to the refused edit, ready for another code.
                EXPECT_EQ(f.FocusedControl(), f.Controle<TWinControl>("edObjetoCustoMultiCte"));
            }
        });
    }
}

}  // namespace
