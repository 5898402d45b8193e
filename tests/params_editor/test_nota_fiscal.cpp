// "Faturamento|Nota Fiscal Eletrônica" and " Fundeinfra ": the group follows its box, the
// service-form box needs production, the Mirvo issuer is confirmed, contingency ranges are
// checked, the XML list never offers an authorised entity, and turning Fundeinfra off clears it.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Checks the invoice pages under "Faturamento" by running short scripts inside the open editor.
// Each test prepares company 1 with SQL and calls Altera, which reloads the record, walks to the
// page, hands the script the form and its invoice part, and leaves without saving. Record changes
// are therefore checked in MainTable while the editor is open, whereas the contingency and XML
// rows are checked in their own tables because they are written at once.
class NotaFiscal : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    // Opens the editor on one page and runs the script there. The page is given as a path below
    // "Faturamento". A failed ASSERT in the script ends only the script, so SaiSemGravar still
    // closes the editor.
    void Altera(const char *pagina, std::function<void(TF_ParametrosVendaDetalhe &, TAbaNotaFiscal &)> script)
    {
        // Reopened here and not in SetUp, because the tests change the tables after SetUp has run.
        MainTable->Close();
        MainTable->Open();
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([this, pagina, script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Faturamento"));
            const QString caminho = QStringLiteral("Faturamento|") + QString::fromUtf8(pagina);
            // Splits the path at its last bar into parent and page. "Faturamento|Nota Fiscal
            // Eletrônica|Geral" has a parent longer than "Faturamento", so that middle page is
            // selected first. For "Faturamento| Fundeinfra " the bar is at 11, the length of
            // "Faturamento", and the middle step is skipped.
            const int corte = caminho.lastIndexOf('|');
            if (corte > QString("Faturamento").size())
                SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba(caminho.left(corte)));
            SelectPage(f.Abas().PaginasDe(caminho.left(corte)), f.Aba(caminho));
            script(f, f.NotaFiscal());
            SaiSemGravar(f);
        });
        editor->AlteraRegistro(MainTable);
    }
    QString Campo(TF_ParametrosVendaDetalhe &f, const char *c) { return f.MainTable->FieldByName(c)->AsString(); }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(NotaFiscal, TheGroupFollowsItsBoxAndTheServiceFormNeedsProduction)
{
    // Starts with the paper flag set in an environment that does not allow it, so the page has
    // something to correct when shown.
    exec("UPDATE mirvo_ven.parametros SET utiliza_nfe = 1, identificacao_ambiente_nfe = 2, tipo_emissor = 2,"
         " imprime_nota_avulsa_papel = 1 WHERE codigo_empresa = 1");
    Altera("Nota Fiscal Eletrônica|Geral", [&](TF_ParametrosVendaDetalhe &f, TAbaNotaFiscal &) {
        auto *papel = f.Controle<TCheckBox>("cbImprimeNotaAvulsaPapel");
        EXPECT_FALSE(papel->Enabled());   // homologation
        // The stored 1 becomes 0 in the record as the page is shown; disabling the box alone would
        // leave the old value to be saved.
        EXPECT_EQ(Campo(f, "IMPRIME_NOTA_AVULSA_PAPEL"), "0");
        EXPECT_TRUE(f.Controle<TControl>("edIpNfe")->Enabled());
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_nfe").isEmpty());

        SelectItem(f.Controle<TDBRadioGroup>("rgIdentificacaoAmbienteNfe"), 0);
        auto *nfe = f.Controle<TCheckBox>("DBCheckBox47");
        // The first click turns the group off, the paper box included, although production is now
        // selected. The second turns it on again, and the paper box comes back because both
        // conditions hold.
        Click(nfe);
        EXPECT_FALSE(f.Controle<TControl>("edIpNfe")->Enabled());
        EXPECT_FALSE(papel->Enabled());
        Click(nfe);
        EXPECT_TRUE(papel->Enabled());
        EXPECT_TRUE(f.Controle<TControl>("rgIdentificacaoAmbienteNfe")->Enabled());   // stored as 2 when shown

        // The folder picker stores the chosen folder.
        ui->files.Answer("/srv/nfe/saida");
        // The answer is queued before the click, since the picker runs inside it.
        Click(f.Controle<TSpeedButton>("btnPastaDestinoNfe"));
        EXPECT_EQ(Campo(f, "PASTA_DESTINO_NFE"), "/srv/nfe/saida");

        // The Mirvo issuer asks first; "No" keeps Sefaz.
        auto *emissor = f.Controle<TDBRadioGroup>("cxDBRadioGroup4");
        ui->messages.Answer(mrNo, "Uma vez escolhido Emissor Mirvo");
        SelectItem(emissor, 0);
        // Refusing must put the field back to 2 and keep the group usable, so that the question
        // can be asked again below.
        EXPECT_EQ(Campo(f, "TIPO_EMISSOR"), "2");
        EXPECT_TRUE(emissor->Enabled());
        ui->messages.Answer(mrYes, "Deseja Continuar?");
        SelectItem(emissor, 0);
        EXPECT_EQ(Campo(f, "TIPO_EMISSOR"), "1");
        // Once confirmed, the choice is locked: the group can no longer be used to go back.
        EXPECT_FALSE(emissor->Enabled());
    });
}

TEST_F(NotaFiscal, ContingencyRangesAreCheckedAndCounted)
{
    Altera("Nota Fiscal Eletrônica|Autorização Pedido Contingência", [&](TF_ParametrosVendaDetalhe &, TAbaNotaFiscal &n) {
        TFDQuery *q = n.Q_NFE_Contingencia;
        // One button does both steps: in browse it starts a new row and makes the grid writable,
        // and in insert it checks and posts the row.
        Click(n.SpeedButton41);
        ASSERT_EQ(q->State(), dsInsert);
        EXPECT_FALSE(n.grdContingencia->ReadOnly());
        Click(n.SpeedButton41);   // the second press posts: nothing filled in
        EXPECT_EQ(ui->messages.Last().Text, "É necessário informar o Número de Autorização");
        q->FieldByName("NUMERO_AUTORIZACAO")->SetAsString("AUT-1");
        q->FieldByName("DATA_INICIO")->SetAsDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        q->FieldByName("NUMERO_INICIAL")->SetAsFloat(100);
        // Equal limits are refused too: the first number must be strictly below the last, so 100
        // to 100 does not pass.
        q->FieldByName("NUMERO_FINAL")->SetAsFloat(100);
        Click(n.SpeedButton41);
        EXPECT_EQ(ui->messages.Last().Text, "O Número Inicial deve ser menor que o Número Final");
        // A refused post leaves the row in insert with its values, so only the wrong field has to
        // be corrected.
        EXPECT_EQ(q->State(), dsInsert);
        q->FieldByName("NUMERO_FINAL")->SetAsFloat(149);
        Click(n.SpeedButton41);
        // The quantity counts both ends: 149 - 100 + 1 = 50. Nothing in the test sets it, so it is
        // filled in on the way to the table.
        EXPECT_EQ(scalar("SELECT numero_autorizacao || ' ' || quantidade || ' ' || vencido FROM mirvo_ven.parametros_nfe_contingencia"
                         " WHERE codigo_empresa = 1"),
                  "AUT-1 50 0");
        // After a successful post the grid is locked again.
        EXPECT_TRUE(n.grdContingencia->ReadOnly());
        EXPECT_EQ(q->FieldByName("DESCRICAO_VENCIDO")->AsString(), "Não");
        ui->messages.Answer(mrYes, "Deseja excluir o registro?");
        Click(n.SpeedButton39);
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_nfe_contingencia"), "0");
    });
}

TEST_F(NotaFiscal, TheXmlListNeverOffersAnAuthorisedEntity)
{
    // Gives entity 10 the data of a company. The number is stored as 14 bare digits, and the list
    // is expected to show it with its punctuation.
    exec("UPDATE mirvo_ven.entidade SET codigo_entidade = id_entidade, tipo_entidade = 'J', cpf_cnpj = '11222333000181'"
         " WHERE id_entidade = 10");
    Altera("Nota Fiscal Eletrônica|Autorização Download XML", [&](TF_ParametrosVendaDetalhe &, TAbaNotaFiscal &n) {
        QString sql;
        // Prepares the pick in the lookup dialog that the next click opens. The text of the list's
        // query ends up in sql, so the test can run it again later.
        EscolheNaPesquisa("ATIVA", &sql);
        Click(n.btnAdicionaAutorizacaoDownloadXML);
        ASSERT_EQ(n.Q_Autorizacao_Download_XML->RecordCount(), 1);
        EXPECT_EQ(n.Q_Autorizacao_Download_XML->FieldByName("CPF_CNPJ")->AsString(), "11.222.333/0001-81");
        EXPECT_EQ(scalar("SELECT id_entidade FROM mirvo_ven.parametros_autoriza_xml WHERE codigo_empresa = 1"), "10");
        // The same list now leaves the authorised entity out.
        EXPECT_EQ(scalar("SELECT count(*) FROM (" + sql.toStdString() + ") x WHERE \"id entidade\" = 10"), "0");
        // Entity 11 is still offered, which shows that the zero for entity 10 comes from leaving
        // it out and not from an empty list. The query text dates from before the authorisation,
        // so the exclusion is worked out each time it runs.
        EXPECT_EQ(scalar("SELECT count(*) FROM (" + sql.toStdString() + ") x WHERE \"id entidade\" = 11"), "1");
        ui->messages.Answer(mrYes, "Deseja excluir o registro?");
        Click(n.btnExcluiAutorizacaoDownloadXML);
        EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_ven.parametros_autoriza_xml"), "0");
    });
}

TEST_F(NotaFiscal, FundeinfraChecksItsAccountOnShowAndTurningItOffClearsIt)
{
    // The record points at account 99, which exists but is inactive, so the message below shows
    // that being in the table is not enough.
    exec("INSERT INTO mirvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, ativa, visivel_financeiro)"
         " VALUES (1, 1, '31101', 'FUNDEINFRA A RECOLHER', 1, 1), (2, 1, '99', 'CONTA INATIVA', 0, 1)");
    exec("INSERT INTO mirvo_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (5, 'FUNDEINFRA GO')");
    exec("UPDATE mirvo_ven.parametros SET gerar_contribuicao_fundeinfra = 1, empresa_local_fundeinfra = 1,"
         " conta_contabil_fundeinfra = '99', tipo_imposto_fundeinfra = 5 WHERE codigo_empresa = 1");
    Altera(" Fundeinfra ", [&](TF_ParametrosVendaDetalhe &f, TAbaNotaFiscal &n) {
        EXPECT_EQ(ui->messages.Last().Text, "Conta Contábil não encontrada, por favor, verifique");
        // The refused account is also cleared from the record, while the local company, which is
        // valid, keeps its description.
        EXPECT_TRUE(f.MainTable->FieldByName("CONTA_CONTABIL_FUNDEINFRA")->IsNull());
        EXPECT_EQ(n.DescricaoFundeinfra("FI1")->Caption(), "FRIGORIFICO BOM CORTE LTDA");

        auto *conta = f.Controle<TDBEdit>("dbeContaContabil");
        Focus(conta);
        Type(conta, "31101");
        // Moving the focus away ends the typing; the account's description is expected only after
        // that.
        Focus(f.Controle<TWinControl>("dbeTipoImpostoFundeinfra"));
        EXPECT_EQ(n.DescricaoFundeinfra("FI4")->Caption(), "FUNDEINFRA A RECOLHER");
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_fundeinfra").isEmpty());

        Click(f.Controle<TCheckBox>("cbkGerarFundeinfra"));
        // All six fields must be null, including the two that were never filled; the column name
        // in the failure message tells which one was left behind.
        for (const char *c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA", "CONTA_CONTABIL_FUNDEINFRA",
                              "OBJETO_CUSTO_FUNDEINFRA", "TIPO_IMPOSTO_FUNDEINFRA"})
            EXPECT_TRUE(f.MainTable->FieldByName(c)->IsNull()) << c;
        EXPECT_EQ(n.DescricaoFundeinfra("FI1")->Caption(), "");
        EXPECT_FALSE(conta->Enabled());
        // On again: nothing comes back.
        Click(f.Controle<TCheckBox>("cbkGerarFundeinfra"));
        EXPECT_TRUE(conta->Enabled());
        // The values were really removed from the record and not just hidden, so the user has to
        // enter them again.
        EXPECT_TRUE(f.MainTable->FieldByName("EMPRESA_LOCAL_FUNDEINFRA")->IsNull());
    });
}

// Runs on the row as the base fixture leaves it, with no preparation of its own.
TEST_F(NotaFiscal, AnEmptyFundeinfraPageShowsWithoutComplaints)
{
    // Nothing stored: showing the page checks the six fields and finds nothing to refuse (an empty
    // local company is no unknown company).
    Altera(" Fundeinfra ", [&](TF_ParametrosVendaDetalhe &f, TAbaNotaFiscal &n) {
        // On failure the texts of all messages are printed, so the field that complained can be
        // recognised.
        EXPECT_EQ(ui->messages.Count(), 0) << ui->messages.Texts().join(" | ").toStdString();
        EXPECT_EQ(n.DescricaoFundeinfra("FI1")->Caption(), "");
        EXPECT_FALSE(f.Controle<TControl>("dbeEmpresaLocal")->Enabled());
    });
}

}  // namespace
