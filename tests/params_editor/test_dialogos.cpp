// The editor's satellite dialogs: the DANFE text's markers and history, the certificate
// observations, the suppliers per state.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

#include <QTextCursor>

using namespace ui::testing;

namespace {

// Drives the editor's satellite dialogs the way a user would and then checks the rows left in the
// database. The fixture gives company 1 known values, reloads MainTable and builds a fresh editor.
// Altera queues a script that runs inside the open editor; that script queues further scripts,
// search choices and answers just before the click that needs them. The checks after Altera read
// the tables directly, so they show what was really written and not what a grid displays.
class Dialogos : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // 'N' keeps the client-label check out of the way, since the editor refuses to close on
        // 'P' without a layout. 'ATUAL' is the text the DANFE test starts from.
        exec("UPDATE mirvo_ven.parametros SET imprime_etq_cliente_expedicao = 'N', dados_adicionais_danfe = 'ATUAL'"
             " WHERE codigo_empresa = 1");
        // The UPDATE goes past the dataset, so it has to be reopened before the editor is given
        // its row.
        MainTable->Close();
        MainTable->Open();
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    void Altera(std::function<void(TF_ParametrosVendaDetalhe &)> script)
    {
        // The script must be queued before AlteraRegistro opens the form, because it runs while
        // the form is up.
        ui->modals.Expect<TF_ParametrosVendaDetalhe>(std::move(script));
        editor->AlteraRegistro(MainTable);
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(Dialogos, DanfeMarkersAndAReturnedHistoryVersion)
{
    // Both log rows name the same table and column and differ in the company inside chave_tabela,
    // so a history that ignored the key would show two versions. The E string turns \n into a real
    // line break.
    exec("INSERT INTO mirvo.parametro_log (id_parametro_log, nome_tabela, nome_campo, chave_tabela, usuario, data_alteracao, valor_atual)"
         " VALUES (1, 'MIRVO_VEN.PARAMETROS', 'DADOS_ADICIONAIS_DANFE', 'CODIGO_EMPRESA: 1', 'ANA', '2026-01-10 08:00', E'VERSAO ANTIGA\\nSEGUNDA LINHA'),"
         "        (2, 'MIRVO_VEN.PARAMETROS', 'DADOS_ADICIONAIS_DANFE', 'CODIGO_EMPRESA: 2', 'ANA', '2026-01-11 08:00', 'OUTRA EMPRESA')");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TAbaDanfe &d = f.Danfe();
        SelectPage(f.PageControl1, f.Aba("Faturamento"));
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Dados Adicionais Danfe"));
        EXPECT_EQ(d.mmDados->toPlainText(), "ATUAL");

        // The consumer section goes in as its two markers, the caret before the end marker.
        Focus(d.mmDados);
        // The markers go in at the caret, so it is moved behind the last letter of 'ATUAL' first.
        QTextCursor fim = d.mmDados->textCursor();
        fim.movePosition(QTextCursor::End);
        d.mmDados->setTextCursor(fim);
        EscolheNaPesquisa("Trecho impresso");
        PressKey(d.mmDados, VK_F3);
        EXPECT_EQ(d.mmDados->toPlainText(), "ATUAL<inicio_trecho_consumidor_final> <final_trecho_consumidor_final>");
        // The start marker has 32 characters, so the caret stands at 5 + 32 + 1 = 38, after the
        // blank. That is why the order number added next lands inside the consumer section and not
        // behind it.
        EXPECT_EQ(d.mmDados->textCursor().position(), int(QString("ATUAL<inicio_trecho_consumidor_final> ").size()));
        EscolheNaPesquisa("Número do pedido");
        Click(d.bAdicionaVariavelDados);
        EXPECT_EQ(d.mmDados->toPlainText(),
                  "ATUAL<inicio_trecho_consumidor_final> <numero_pedido><final_trecho_consumidor_final>");

        // The company's history only; the chosen version replaces the whole text.
        ui->modals.Expect<TF_ParametrosVendaDetalheHistoricoDadosAdicionais>([](TF_ParametrosVendaDetalheHistoricoDadosAdicionais &h) {
            EXPECT_EQ(h.Q_historico->RecordCount(), 1);
            Click(h.B_Grava);
        });
        Click(d.b_modificaDanfe);
        EXPECT_EQ(d.mmDados->toPlainText(), "VERSAO ANTIGA\nSEGUNDA LINHA");
        Click(f.B_Grava);
    });
    // Accepts a break stored as CR LF or as LF alone. Without the 'g' flag only the first break is
    // replaced, which is enough for a text of two lines.
    EXPECT_EQ(scalar("SELECT regexp_replace(dados_adicionais_danfe, E'\\r?\\n', '|') FROM mirvo_ven.parametros WHERE codigo_empresa = 1"),
              "VERSAO ANTIGA|SEGUNDA LINHA");
}

TEST_F(Dialogos, CertificateObservationsAddChangeAndDelete)
{
    // Longer than the 250 characters the grid shows, so that the shortened display can be told
    // from the real length.
    const QString corpo = QString(300, QLatin1Char('x'));
    exec("INSERT INTO mirvo_ven.parametros_obs_certificado (id_parametros_obs_certificado, codigo_empresa, observacao_geral, observacao_corpo)"
         " VALUES (7, 1, 'GERAL', repeat('x', 300))");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Certificado Inspeção Sanitária"));
        // Changing the general text keeps the long body whole.
        ui->modals.Expect<TF_ParametrosVendaDetalheCertificadoInspecao>([](TF_ParametrosVendaDetalheCertificadoInspecao &d) {
            // The old text is cleared before typing, so that the new one replaces it instead of
            // mixing with it.
            d.mmObservacaoGeral->SetText(QString());
            Type(d.mmObservacaoGeral, "GERAL NOVA");
            Click(d.B_Grava);
        });
        DoubleClick(f.grdCertificadoInspecao);
        EXPECT_EQ(f.grdCertificadoInspecao->Columns(2)->DisplayText(0).size(), 250);
        // A new observation gets its key and the company.
        ui->modals.Expect<TF_ParametrosVendaDetalheCertificadoInspecao>([](TF_ParametrosVendaDetalheCertificadoInspecao &d) {
            Type(d.mmObservacaoGeral, "SEGUNDA");
            Click(d.B_Grava);
        });
        Click(f.btAdicionaObservacao);
        EXPECT_EQ(f.Q_Certificado_Inspecao->RecordCount(), 2);
        // Deleted after the question, at once.
        ASSERT_TRUE(f.Q_Certificado_Inspecao->Locate("ID_PARAMETROS_OBS_CERTIFICADO", 7));
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        Click(f.btExcluiObservacao);
        Click(f.B_Sair);
    });
    // Row 7 is gone, so the aggregate needs no ORDER BY. The body was never filled in the second
    // row and coalesce turns its missing length into 0; the last 1 is the company, which the
    // script did not type.
    EXPECT_EQ(scalar("SELECT string_agg(observacao_geral || ':' || coalesce(length(observacao_corpo), 0) || ':' || codigo_empresa, ' ')"
                     " FROM mirvo_ven.parametros_obs_certificado"),
              "SEGUNDA:0:1");
}

TEST_F(Dialogos, SuppliersPerStateOnePerStateAndActiveOnly)
{
    // Suppliers 1 and 3 share a state and an entity, which sets up the one-per-state rule.
    // Supplier 2 alone hangs on entity 11 and is the one refused as inactive.
    exec(R"(
        INSERT INTO mirvo_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, uf)
             VALUES (1, 10, 'FRIGO GOIAS', 'GO'), (2, 11, 'FRIGO PARADO', 'MT'), (3, 10, 'OUTRO GOIANO', 'GO'), (4, 10, 'MINEIRO', 'MG');
        UPDATE mirvo.config_mirvo SET utiliza_icms_st_antecipado = 1;   -- the button belongs to the ICMS-ST title
    )");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("ICMS"));
        ui->modals.Expect<TF_ParametrosVendaDetalheFornecedorUF>([&](TF_ParametrosVendaDetalheFornecedorUF &d) {
            EXPECT_EQ(d.Caption(), "Fornecedores por UF");
            EXPECT_FALSE(d.B_Visualiza->Visible());
            // An inactive supplier: refused before any row.
            EscolheNaPesquisa("PARADO");
            Click(d.btnAdiciona);
            EXPECT_EQ(ui->messages.Last().Text.toStdString(),
                      "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
            // Still browsing with no rows: the refusal comes before the insert, so no half-filled
            // row is left to cancel.
            EXPECT_EQ(d.Q_parametros_uf->State(), dsBrowse);
            EXPECT_EQ(d.Q_parametros_uf->RecordCount(), 0);
            EscolheNaPesquisa("GOIAS");
            Click(d.btnAdiciona);
            EXPECT_EQ(d.Q_parametros_uf->FieldByName("UF")->AsString(), "GO");
            // Goiás is served now: its other supplier is not offered.
            QString sql;
            // The second argument receives the search's SQL, which is run again below to see
            // exactly which suppliers were on offer.
            EscolheNaPesquisa(QString(), &sql);
            Click(d.btnAdiciona);
            d.Q_parametros_uf->Close();
            TFDQuery oferta;
            oferta.SetConnection(ConexaoModulo());
            oferta.SetSQL({sql});
            oferta.Open();
            QStringList codigos;
            for (oferta.First(); !oferta.Eof(); oferta.Next())
                codigos << oferta.Fields(0)->AsString();
            // Suppliers 1 and 3 drop out because GO already has its row. Supplier 2 is still
            // offered although inactive, so that refusal has to come after the choice and cannot
            // be left to the search.
            EXPECT_EQ(codigos.join(","), "2,4") << "the other supplier of Goiás is not offered";
            Click(d.B_Sair);
        });
        Click(f.btnConfigurarUF);
        Click(f.B_Sair);
    });
    EXPECT_EQ(scalar("SELECT uf || ':' || codigo_fornecedor || ':' || codigo_empresa FROM mirvo_ven.parametros_fornecedor_uf"), "GO:1:1");
}

TEST_F(Dialogos, TimeExceptionsEqualHoursRefusedOnlyWhileTheRuleIsOn)
{
    // Puts the employees in the company being edited, before the dialog looks for the user ANA.
    exec("UPDATE mirvo_rh.funcionario SET codigo_empresa = 1");
    Altera([&](TF_ParametrosVendaDetalhe &f) {
        TExcecoesHorario &x = f.ExcecoesHorario();
        SelectPage(f.PageControl1, f.Aba("Pedido"));
        SelectPage(f.Abas().PaginasDe("Pedido"), f.Aba("Pedido|Horário Digitação"));
        EXPECT_FALSE(x.btIncluiExcecao->Enabled()) << "rule off";
        Click(f.Controle<TDBCheckBox>("cbAtivaHorarioPedidos"));
        ASSERT_TRUE(x.btIncluiExcecao->Enabled());
        // Rule on: equal hours refused, the row stays in the dialog.
        ui->modals.Expect<TF_ParametrosVendaDetalheExcecoesHorario>([&](TF_ParametrosVendaDetalheExcecoesHorario &d) {
            EXPECT_EQ(d.Caption(), "Detalhe Exceções");
            EscolheNaPesquisa("ANA");
            Click(d.btnUsuario);
            Type(d.cxdbHoraInicial, "08:00");
            Type(d.cxdbHoraFinal, "08:00");
            // Leaving the hour edit hands its text to the record, so the save checks the value
            // just typed.
            Focus(d.edtUsuario);
            Click(d.B_Grava);
            EXPECT_EQ(ui->messages.Last().Text.toStdString(), "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!");
            // The dialog survives the refusal, so one script can go on to 08:00-07:30, also
            // refused, and then 08:00-18:00, which closes it.
            EXPECT_FALSE(d.ModalClosed());
            d.cxdbHoraFinal->SetText(QString());
            Type(d.cxdbHoraFinal, "07:30");
            Focus(d.edtUsuario);
            Click(d.B_Grava);
            EXPECT_EQ(ui->messages.Last().Text.toStdString(), "Hora inicial não pode ser maior que hora final. Por favor verifique!");
            d.cxdbHoraFinal->SetText(QString());
            Type(d.cxdbHoraFinal, "18:00");
            Focus(d.edtUsuario);
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed());
        });
        Click(x.btIncluiExcecao);
        EXPECT_EQ(x.Q_ExcecoesUsuarioPedidos->RecordCount(), 1);
        EXPECT_EQ(x.Q_ExcecoesUsuarioPedidos->FieldByName("DESC_HORARIO_FINAL")->AsString(), "18:00");
        // Rule off: the same equal hours pass.
        Click(f.Controle<TDBCheckBox>("cbAtivaHorarioPedidos"));
        // Edits the query directly, past the dialog, so this exercises the check made when the row
        // itself is posted.
        x.Q_ExcecoesUsuarioPedidos->Edit();
        x.Q_ExcecoesUsuarioPedidos->FieldByName("HORARIO_FINAL")->SetValue(x.Q_ExcecoesUsuarioPedidos->FieldByName("HORARIO_INICIAL")->Value());
        x.Q_ExcecoesUsuarioPedidos->Post();
        // Post alone leaves the change in the dataset's cache; this sends it to the table.
        x.Q_ExcecoesUsuarioPedidos->ApplyUpdates();
        // The ticked and unticked rule leaves the company record in question. Answering no drops
        // that record only: the exception was already applied and is expected below.
        ui->messages.Answer(mrNo, "Deseja gravar");
        Click(f.B_Sair);
    });
    EXPECT_EQ(scalar("SELECT usuario || ' ' || to_char(horario_inicial, 'HH24:MI') || ' ' || to_char(horario_final, 'HH24:MI')"
                     " FROM mirvo_ven.usuario_excecao_horario"),
              "ANA 08:00 08:00");
}

}  // namespace
