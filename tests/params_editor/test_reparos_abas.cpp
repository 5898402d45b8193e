// Mends of the tabs: the price table found within the company when tables are filtered by
// company, the collection users offered only once, and a failing "Forma Expedição" add undone
// and reported; an emptied toll expense clears it.
#include "abas_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

class ReparosAbas : public AbasTest {};

// The edit takes the number a user knows, while TABELA_PRECO_ESTOQUE stores the table's key. With
// company 1 current, 7 has to give 902, the row inserted here, and not the row of company 2 with
// the same number.
TEST_F(ReparosAbas, PriceTableOfTheCompanyWhenTablesAreFilteredByCompany)
{
    // Number 7 exists in companies 1 and 2.
    exec("INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa)"
         " VALUES (902, 7, 'TABELA SETE DA MATRIZ', 1)");
    // The dataset has to be in edit state before its fields are set. The flag is then set in the
    // open record, without a post, and the lookup must already go by it.
    MainTable->Edit();
    MainTable->FieldByName("TABELA_PRECO_DESCENTRALIZADA")->SetAsInteger(1);
    MostraPagina("Parâmetros Gerais");
    Digita("edTabelaPrecoEstoque", "7");
    EXPECT_EQ(Texto("DESC_TABELA_PRECO"), "TABELA SETE DA MATRIZ");
    EXPECT_EQ(Texto("TABELA_PRECO_ESTOQUE"), "902");
    // Only another company's table with the number: none is taken.
    Digita("edTabelaPrecoEstoque", "8");
    EXPECT_EQ(Texto("TABELA_PRECO_ESTOQUE"), "901");
    // The same 8 is typed again with just the company changed, so the different outcome comes from
    // the company filter. Key 901 is still in the field at this point: a lookup that kept the old
    // value when it finds nothing would fail here.
    MainTable->FieldByName("CODIGO_EMPRESA")->SetAsInteger(2);
    Digita("edTabelaPrecoEstoque", "8");
    EXPECT_TRUE(MainTable->FieldByName("TABELA_PRECO_ESTOQUE")->IsNull());
    EXPECT_TRUE(MainTable->FieldByName("DESC_TABELA_PRECO")->IsNull());
}

// Checks the text of the search's query instead of its rows: it has to name the table of users
// already listed and restrict it to company 1.
TEST_F(ReparosAbas, CollectionUsersAlreadyListedAreNotOfferedAgain)
{
    exec("INSERT INTO mirvo_ven.parametros_usuario_cobranca (codigo_empresa, usuario) VALUES (1, 'ANA')");
    MostraPagina("Crédito e Cobrança|Acompanhamento de Cobrança");
    TGradeUsuario *g = abas->Grade("CG1");
    ASSERT_NE(g, nullptr);
    abas->AbreGrade(*g);
    QString sql;
    // The answer to the search is prepared before GradeAdiciona opens it, so the two calls can't
    // be swapped. The query's text arrives in sql during the add, which is why sql is read
    // afterwards.
    EscolheNaPesquisa(QString(), &sql);
    abas->GradeAdiciona(*g);
    // QString::contains is case-sensitive by default, so the upper case and the spaces around the
    // equals sign are part of what is checked.
    EXPECT_TRUE(sql.contains("PARAMETROS_USUARIO_COBRANCA")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("CODIGO_EMPRESA = 1")) << sql.toStdString();
}

// Two API fields share the page. The Trafegus key and description are filled first as a witness;
// typing 2 for Ravex must then write DSC_API_RAVEX and leave the witness as it was.
TEST_F(ReparosAbas, RoutingApiHasADescriptionOfItsOwn)
{
    exec("INSERT INTO mirvo_mat.integracao_api (id_integracao_api, nome) VALUES (1, 'API TRAFEGUS'), (2, 'API RAVEX')");
    MainTable->Edit();
    MainTable->FieldByName("ID_API_CARGA_TRAFEGUS")->SetAsInteger(1);
    MainTable->FieldByName("DSC_API_CARGA_TRAFEGUS")->SetAsString("API TRAFEGUS");
    MostraPagina("Integração|Sistema de Roteirização");
    Digita("edApiRavex", "2");
    EXPECT_EQ(Texto("DSC_API_RAVEX"), "API RAVEX");
    EXPECT_EQ(Texto("DSC_API_CARGA_TRAFEGUS"), "API TRAFEGUS") << "the Trafegus description stays";
}

TEST_F(ReparosAbas, EmptiedTollExpenseClearsItWithoutAMessage)
{
    MostraPagina("Integração|Sistema de Roteirização");
    Digita("edDespesaPedagio", "PED");
    // An ASSERT, because the rest means nothing unless the expense was really set: PED must have
    // resolved to key 90 before it is emptied.
    ASSERT_EQ(MainTable->FieldByName("ID_TIPO_DESPESA_PEDAGIO")->AsInteger(), 90);
    Grava();
    // Counted after the first save, so messages from typing PED or from that save don't matter;
    // just the emptying is measured. The text streamed into the check below is evaluated only if
    // the check fails.
    const int mensagens = ui->messages.Count();
    Digita("edDespesaPedagio", QString());
    EXPECT_EQ(ui->messages.Count(), mensagens) << ui->messages.Last().Text.toStdString();
    EXPECT_NE(form->FocusedControl(), abas->Controle<TDBEdit>("edDespesaPedagio")) << "the focus goes on";
    EXPECT_TRUE(MainTable->FieldByName("ID_TIPO_DESPESA_PEDAGIO")->IsNull());
    EXPECT_TRUE(MainTable->FieldByName("DESCRICAO_DESPESA_PEDAGIO")->IsNull());
    // The second save carries the cleared key to the database. The query turns SQL NULL into the
    // word null, so the comparison doesn't depend on how scalar shows a NULL.
    Grava();
    EXPECT_EQ(scalar("SELECT coalesce(id_tipo_despesa_pedagio::text, 'null') FROM mirvo_ven.parametros WHERE codigo_empresa = 1"),
              "null");
}

class ReparosEditor : public EditorTest {};

TEST_F(ReparosEditor, AFailingFormaExpedicaoAddIsUndoneAndReported)
{
    exec("UPDATE mirvo_ven.parametros SET bloqueia_forma_expedicao = 1 WHERE codigo_empresa = 1");
    // The flag was changed by SQL behind the dataset's back; closing and opening reads the row
    // again, so the editor starts from the new value.
    MainTable->Close();
    MainTable->Open();
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    // The handler is registered first and runs while AlteraRegistro shows the form modally. The
    // checks therefore sit in the lambda, and its click on B_Sair lets AlteraRegistro return.
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        TGradeUsuario *g = f.Abas().Grade("PG1");
        ASSERT_NE(g, nullptr);
        // The key the sequence gives next is taken (by another company's row): the add's write fails.
        exec("SELECT setval('mirvo_ven.sq_usuario_forma_expedicao', 100)");
        // After setval to 100 the next value drawn is 101, exactly the key of this row, so the
        // add's insert collides. The row belongs to company 2 and so stays out of the final count
        // for company 1.
        exec("INSERT INTO mirvo_ven.usuario_forma_expedicao (id_usuario_forma_expedicao, codigo_empresa, usuario)"
             " VALUES (101, 2, 'BRUNO')");
        EscolheNaPesquisa("ANA");
        // The error has to reach the caller and not be swallowed. The two checks after it then
        // show that the pending insert was cancelled: the grid's query is back in browse state and
        // holds no leftover row.
        EXPECT_ANY_THROW(f.AdicionaUsuarioFormaExpedicao());
        EXPECT_EQ(g->Query->State(), dsBrowse);
        EXPECT_EQ(g->Query->RecordCount(), 0);
        Click(f.B_Sair);
    });
    editor->AlteraRegistro(MainTable);
    delete editor;
    EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.usuario_forma_expedicao WHERE codigo_empresa = 1"), "0");
}

TEST_F(ReparosEditor, WithoutTheUpdateRightNothingCanBeEditedOrWritten)
{
    exec("INSERT INTO mirvo.parametro_log (id_parametro_log, nome_tabela, nome_campo, chave_tabela, data_alteracao)"
         " VALUES (1, 'X', 'Y', 'Z', now())");
    {
        // The false passed to set_config keeps the setting for the whole session, not just the
        // transaction. It is made on the module's connection before the form is built, so the form
        // meets it from the start.
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        q.SetSQL({QStringLiteral("SELECT set_config('mirvo.no_update', '1', false)")});
        q.Open();
    }
    auto *editor = new TF_ParametrosVendaDetalhe(nullptr);
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        QStringList ativos;
        // Walks the form's components and collects the names of those still open to change, so one
        // failure lists them all. B_Sair and Sair1 are left out because leaving the form must stay
        // possible.
        for (TComponent *c : f.ComponentList()) {
            auto *w = dynamic_cast<TWinControl *>(c);
            const bool ligado = dynamic_cast<TDBEdit *>(c) || dynamic_cast<TDBCheckBox *>(c) || dynamic_cast<TDBRadioGroup *>(c)
                                || dynamic_cast<TDBLookupComboBox *>(c) || dynamic_cast<TDBMemo *>(c)
                                || (dynamic_cast<TSpeedButton *>(c) && c != f.B_Sair);
            if (w && ligado && w->Enabled())
                ativos << c->Name();
            // Grids are judged by ReadOnly and not by Enabled: a grid may stay enabled for
            // browsing as long as it can't be edited.
            if (auto *g = dynamic_cast<TCustomDBGrid *>(c); g && !g->ReadOnly())
                ativos << c->Name();
            if (auto *m = dynamic_cast<TMenuItem *>(c); m && m != f.Sair1 && m->Enabled())
                ativos << c->Name();
        }
        EXPECT_TRUE(ativos.isEmpty()) << ativos.join(", ").toStdString();
        EXPECT_TRUE(f.B_Sair->Enabled());
        Click(f.B_Sair);
    });
    editor->AlteraRegistro(MainTable);
    delete editor;
}

TEST_F(ReparosAbas, CreditTabHintsAndWholeRowCollectionUsers)
{
    // What the user reads when resting the mouse on the reminder's auto text and the collection
    // users' buttons; a collection user is picked as a whole row.
    const struct {
        const char *controle, *dica;
    } dicas[] = {
        {"edtAutoTextoLembrete", "Auto Texto de Divergências de Taras - Tara Balanção x Tara Caminhão"},
        {"btAddUsuarioCobranca", "Inclui Usuário"},
        {"btDelUsuarioCobranca", "Exclui Usuário"},
    };
    for (const auto &d : dicas) {
        // Looked up as TControl, a base common to the edit and the buttons. The hints hold
        // accented letters and are decoded as UTF-8; the control names are plain ASCII.
        auto *c = abas->Controle<TControl>(QString::fromLatin1(d.controle));
        ASSERT_NE(c, nullptr) << d.controle;
        EXPECT_EQ(c->Hint(), QString::fromUtf8(d.dica)) << d.controle;
    }
    auto *grade = abas->Controle<TDBGrid>("grdUsuarioCobranca");
    ASSERT_NE(grade, nullptr);
    // Options is a set of bits, so the row selection flag is tested with a mask and other options
    // may be on or off.
    EXPECT_TRUE(grade->Options() & dgRowSelect);
    // The other user grids keep their cell selection.
    EXPECT_FALSE(abas->Controle<TDBGrid>("grdControleVida")->Options() & dgRowSelect);
}

}  // namespace
