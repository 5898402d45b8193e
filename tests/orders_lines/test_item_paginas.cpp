// The item editor's FIFO campaign panel, billing-criterion page and export page with its
// export-data dialog and inbound-invoice lookup.
#include "itens_fixture.h"

#include <U_DigitacaoPedidoDetalheProdutoExportacao.h>
#include <U_DigitacaoPedidoDetalheProduto_Paginas.h>
#include <U_PesquisaGlobal5.h>

using namespace ui::testing;

namespace {

// Shared base of the item editor tests. The editor is modal and opens from inside a button click,
// so the work on it is handed over as a script that runs during that click. Whatever a script
// leaves unsaved is cancelled afterwards, so a test that expects a stored value has to save it
// within its own script.
class ItemPaginas : public ItensTest {
protected:
    // Runs the script in the item editor on the first line (change) or on a new line.
    void noEditor(bool novo, std::function<void(TF_DigitacaoPedidoDetalheProduto &)> script)
    {
        altera([&](TF_DigitacaoPedidoDetalhe &e) {
            // The script is registered before the click below, because the editor opens and closes
            // within that click. Scripts for dialogs opened from the editor follow the same rule
            // one level deeper.
            ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
                script(i);
                // A script may have closed the editor by saving. If it did not, the pending edit
                // is cancelled first, so that leaving through B_Sair does not meet a half-typed
                // line. B_Sair can still refuse to close, for example when the export rows do not
                // add up to the line's quantity.
                if (!i.ModalClosed()) {
                    i.MainTable->Cancel();
                    Click(i.B_Sair);
                }
            });
            Click(novo ? e.B_Adiciona : e.B_Altera);
            // A script still pending means the editor never opened. The messages shown so far are
            // printed because they usually tell what stopped it.
            EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
            sai(e);
        });
    }
};

// ---- FIFO campaign -----------------------------------------------------------------------------

class ItemCampanha : public ItemPaginas {
protected:
    // Both campaigns share the product, price table and agent, so campaign 8 differs from 7 only
    // by its dates and by having no price row. The dates are relative to current_date, which keeps
    // 7 in force and 8 expired whatever day the tests run.
    void SetUp() override
    {
        ItemPaginas::SetUp();
        // Campaign 7 in force for company 1, product 7, table number 5 and agent 200; campaign 8
        // ended last month.
        exec(R"SQL(
          INSERT INTO mirvo_ven.campanha_fifo (id_campanha_fifo, codigo_empresa, descricao, data_vigencia_inicial,
              data_vigencia_final)
            VALUES (7, 1, 'CAMPANHA SETE', current_date - 1, current_date + 30),
                   (8, 1, 'CAMPANHA VENCIDA', current_date - 60, current_date - 30);
          INSERT INTO mirvo_ven.campanha_fifo_item (id_campanha_fifo, sequencial_produto) VALUES (7, 7), (8, 7);
          INSERT INTO mirvo_ven.campanha_fifo_tabela_preco VALUES (7, 50), (8, 50);
          INSERT INTO mirvo_ven.campanha_fifo_representante VALUES (7, 200), (8, 200);
          INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, id_campanha_fifo,
              preco_tabela, preco_minimo, preco_minimo_tabela, preco_fifo)
            VALUES (50, 7, 7, 8.5, 8.5, 8.5, 8.5);
        )SQL");
    }
};

// Goes through the campaign field's outcomes in one editor session: accepted, out of its dates,
// unknown with the panel shown, and unknown with the panel hidden. A second session then removes
// the agent from the campaign. The order matters, since each step starts from the campaign the one
// before it left in the line.
TEST_F(ItemCampanha, PanelShowsOnlyForAProductWithACampaignInForce)
{
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        TCampanhaItem &c = *i.Campanha;
        EXPECT_FALSE(c.PnlItemPedidoCampanhaFIFO->Visible());
        Type(i.Codigo_Produto, "1007");
        // Moving the focus away is what makes the editor react to the typed code, so each Type
        // whose effect is checked is followed by a Focus on another control.
        Focus(i.DBEdit2);
        EXPECT_TRUE(c.PnlItemPedidoCampanhaFIFO->Visible());
        // A campaign chosen prices the line through it.
        Type(c.edtI_CamanhaFIFO, "7");
        Focus(i.DBEdit2);
        EXPECT_EQ(i.MainTable->FieldByName("DESCRICAO_CAMPANHA")->AsString(), "CAMPANHA SETE");
        // 8.5 comes from the price row that SetUp stores for table 50, product 7 and campaign 7.
        EXPECT_DOUBLE_EQ(i.MainTable->FieldByName("VALOR_UNITARIO")->AsFloat(), 8.5);
        // The quota is read again for the campaign.
        EXPECT_TRUE(i.Q_Disponibilidade->Active());
        EXPECT_EQ(i.Q_Disponibilidade->ParamByName("P_ID_CAMPANHA_FIFO")->Value().toInt(), 7);
        SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "item_editor_campaign");
        // One out of force, typed by hand, is refused with its code.
        ui->messages.Clear();
        // Campaign 8 covers the same product, table and agent as campaign 7, so only its dates can
        // cause this refusal.
        Type(c.edtI_CamanhaFIFO, "8");
        Focus(i.DBEdit2);
        EXPECT_EQ(ui->messages.Texts(),
                  QStringList{"Data de vigência da campanha 8 está fora da data de emissão deste pedido!"});
        // The focus goes back to the campaign field, so the user has to correct the code before
        // moving on.
        EXPECT_EQ(i.FocusedControl(), c.edtI_CamanhaFIFO);
        // An unknown one: refused while the field can take the focus, silent when it cannot.
        ui->messages.Clear();
        // Code 99 goes straight into the dataset and the exit handler is called directly, so that
        // the EAbort it raises can be observed here.
        i.MainTable->FieldByName("ID_CAMPANHA_FIFO")->SetValue(99);
        c.edtI_CamanhaFIFO->DataLink().Reset();
        EXPECT_THROW(c.edtI_CamanhaFIFOExit(), EAbort);
        EXPECT_EQ(ui->messages.Texts(), QStringList{"Não foi localizado Campanha. Por favor verifique."});
        // The description is emptied even though the handler aborts, so the name of an earlier
        // campaign does not stay beside an unknown code.
        EXPECT_TRUE(i.MainTable->FieldByName("DESCRICAO_CAMPANHA")->IsNull());
        // The line still holds 99. Hiding the panel is the only change, so the silence that
        // follows comes from the field being unable to take the focus.
        c.PnlItemPedidoCampanhaFIFO->Hide();
        ui->messages.Clear();
        EXPECT_NO_THROW(c.edtI_CamanhaFIFOExit());
        EXPECT_EQ(ui->messages.Count(), 0);
    });
    // Without the agent on the campaign the panel hides and the campaign is cleared.
    exec("DELETE FROM mirvo_ven.campanha_fifo_representante");
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        // The campaign is set before the product is typed, so it has to be leaving the product
        // code that hides the panel and clears the value.
        i.MainTable->FieldByName("ID_CAMPANHA_FIFO")->SetValue(7);
        Type(i.Codigo_Produto, "1007");
        Focus(i.DBEdit2);
        EXPECT_FALSE(i.Campanha->PnlItemPedidoCampanhaFIFO->Visible());
        // Cleared, not 0: no campaign is stored as none.
        EXPECT_TRUE(i.MainTable->FieldByName("ID_CAMPANHA_FIFO")->IsNull());
    });
}

// A saved campaign line is locked: the campaign field, its search button and the price are all
// disabled, whereas the new line in the test above accepts a typed campaign.
TEST_F(ItemCampanha, ACampaignLineKeepsItsCampaignAndPriceAndTakesNoManualCriterion)
{
    const std::string k = item(1, 10, 8.5, "U");
    // The campaign is written to the stored row before the editor opens, so the editor meets it as
    // saved data and not as a choice being made.
    exec("UPDATE mirvo_ven.item_pedido SET id_campanha_fifo = 7 WHERE sequencial_item_pedido = " + k);
    exec("UPDATE mirvo_rh.funcionario SET visualiza_criterio_expedicao = 1 WHERE username = 'ADMIN'");
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_TRUE(i.Campanha->PnlItemPedidoCampanhaFIFO->Visible());
        EXPECT_FALSE(i.Campanha->edtI_CamanhaFIFO->Enabled());
        EXPECT_FALSE(i.Campanha->B_Campanha->Enabled());
        EXPECT_FALSE(i.DBEdit3->Enabled());
        i.PageControl1->SetActivePage(i.TabSheet2);
        ui->messages.Clear();
        // No modal script is registered for this click, because adding a criterion is expected to
        // stop at the message without opening a dialog.
        Click(i.Criterios->B_Adiciona);
        EXPECT_EQ(ui->messages.Texts(),
                  QStringList{"Para a campanha FIFO o critério de Expedição será incluido automaticamente!"});
        // The message offers a single button, so it informs the user and asks nothing.
        EXPECT_EQ(ui->messages.Last().Buttons, mbYes);
    });
}

// ---- billing criterion ------------------------------------------------------------------------

TEST_F(ItemPaginas, BillingUnitMustBeAConversionUnitAndTheTotalIsUnrounded)
{
    // The line starts without a billing product, so the unit is first checked against the line's
    // own product and later against the billing product typed here.
    const std::string k = item(1, 10, 10, "P");
    // Each material gets exactly one conversion here, 80 to PC and 70 to CX. The same text "pc" is
    // therefore refused or accepted purely according to which product is being billed.
    exec("INSERT INTO mirvo_mat.unidade_medida VALUES ('PC', 'PECA');"
         "INSERT INTO mirvo_mat.conversao_unidade VALUES (80, 'PC'), (70, 'CX')");
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        TCriterioFaturamento &f = *i.Faturamento;
        i.PageControl1->SetActivePage(i.TabSheet3);
        i.TabSheet3->Show();
        // Product 7's material (70) converts to CX only.
        Type(i.DBEdit6, "pc");
        ui->messages.Clear();
        Focus(f.edtQuantidadeFaturamento);
        EXPECT_EQ(ui->messages.Texts(),
                  QStringList{"Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas "
                              "conversões de unidade do cadastro de produto."});
        EXPECT_TRUE(i.MainTable->FieldByName("DESC_UNIDADE_MEDIDA_FAT")->IsNull());
        // A billing product of material 80 allows PC.
        Type(f.edtProdutoFaturamento, "1008");
        Focus(f.edtQuantidadeFaturamento);
        EXPECT_EQ(i.MainTable->FieldByName("NOME_PRODUTO_FATURAMENTO")->AsString(), "ALCATRA CX");
        // The unit is typed again because it is checked on leaving its own field, against the
        // billing product in force at that moment. It is typed in lower case and stored as PC, as
        // the final query shows.
        Type(i.DBEdit6, "pc");
        Focus(f.edtQuantidadeFaturamento);
        EXPECT_EQ(i.MainTable->FieldByName("DESC_UNIDADE_MEDIDA_FAT")->AsString(), "PECA");
        Type(f.edtQuantidadeFaturamento, "3");
        Type(f.edtValorUnitarioFaturamento, "1,2345");
        Focus(f.edtQuantidadeFaturamento);
        // 3 times 1.2345 is 3.7035, while a total rounded to cents would be 3.70. The typed value
        // uses a comma as its decimal separator.
        EXPECT_DOUBLE_EQ(i.MainTable->FieldByName("VALOR_TOTAL_FATURAMENTO")->AsFloat(), 3 * 1.2345);
        SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "item_editor_billing_page");
        // An unknown billing product has no name and no message.
        ui->messages.Clear();
        Type(f.edtProdutoFaturamento, "4242");
        Focus(f.edtQuantidadeFaturamento);
        EXPECT_TRUE(i.MainTable->FieldByName("NOME_PRODUTO_FATURAMENTO")->IsNull());
        EXPECT_EQ(ui->messages.Count(), 0);
        // The valid product is put back before saving, since the stored row is expected to hold
        // product 8, whose code is 1008.
        Type(f.edtProdutoFaturamento, "1008");
        Focus(f.edtQuantidadeFaturamento);
        Click(i.B_Grava);
        EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    // The casts to float8 drop the trailing zeros of the numeric columns, so the text compared is
    // 3 and 1.2345 whatever scale the columns have.
    EXPECT_EQ(naLinha("sequencial_produto_faturamento || '/' || unidade_medida_faturamento || '/' ||"
                      " quantidade_faturamento::float8 || '/' || valor_unitario_faturamento::float8", k),
              "8/PC/3/1.2345");
}

// ---- export -----------------------------------------------------------------------------------

class ItemExportacao : public ItemPaginas {
protected:
    // The configuration flag works the opposite way to what its name suggests: '0' shows the
    // export page and '1' hides it. Invoice 501 received 40 and outbound invoice 1, with situation
    // 'I', exported 40, so its balance is 0. Natures 1501.001, 1501 and 2501 count as export
    // natures, while 5101 does not.
    void SetUp() override
    {
        // The base set-up has to run first, because the UPDATE statements below only affect
        // configuration and category rows that already exist.
        ItemPaginas::SetUp();
        // Category 1 is an indirect export; invoices of material 70 (product 7): 500 with 100 kg
        // left, 501 fully exported by an issued outbound invoice, 502 not of an export nature,
        // 503 already on the line (set by the test).
        exec(R"SQL(
          UPDATE mirvo.config_mirvo SET utiliza_exportacao = '0';
          UPDATE mirvo_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1
           WHERE sequencial_categoria_pedido = 1;
          INSERT INTO mirvo_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (900, 'FRIGORIFICO A');
          INSERT INTO mirvo_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, especie, data_entrada,
              codigo_fornecedor)
            VALUES (500, 1500, '1', 'NFE', '2026-01-10', 900), (501, 1501, '1', 'NFE', '2026-01-11', 900),
                   (502, 1502, '1', 'NFE', '2026-01-12', 900), (503, 1503, '1', 'NFE', '2026-01-13', 900);
          INSERT INTO mirvo_mat.item_entrada (sequencial_nota_entrada, codigo_material, quantidade,
              codigo_unidade_medida, codigo_natureza_operacao)
            VALUES (500, 70, 100, 'KG', 1501.001), (501, 70, 40, 'KG', 2501), (502, 70, 50, 'KG', 5101),
                   (503, 70, 30, 'KG', 1501);
          INSERT INTO mirvo_mat.nota_saida (sequencial_nota_saida, situacao) VALUES (1, 'I');
          INSERT INTO mirvo_mat.item_nota_servico VALUES (1, 1);
          INSERT INTO mirvo_mat.item_nota_exportacao VALUES (1, 501, 70, 40);
        )SQL");
    }
    // Stores an export row directly, without the dialog and its checks. The quantity is passed as
    // text and goes into the SQL unchanged, so a value such as 5.5 reaches the database without
    // floating-point error. The ids that callers pass must not collide with each other or with ids
    // the program generates.
    void exporta(const std::string &item, int id, int nota, const char *quantidade)
    {
        exec("INSERT INTO mirvo_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido,"
             " sequencial_nota_entrada, codigo_material, quantidade_exportada, numero_re) VALUES ("
             + std::to_string(id) + ", " + item + ", " + std::to_string(nota) + ", 70, " + quantidade + ", 'RE-1')");
    }
};

// Page visibility needs both the configuration flag and the category's sub-operation, so each is
// switched off in turn while the other stays on. The settings are changed between editor sessions,
// so each editor opens with the new values.
TEST_F(ItemExportacao, PageFollowsTheConfigurationAndIndirectExportForcesManualShipping)
{
    exec("UPDATE mirvo.config_mirvo SET utiliza_exportacao = '1'");
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_FALSE(i.Exportacao->TabSheetExport->TabVisible());
    });
    exec("UPDATE mirvo.config_mirvo SET utiliza_exportacao = '0'");
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_TRUE(i.Exportacao->TabSheetExport->TabVisible());
        EXPECT_TRUE(i.Exportacao->GroupBoxExp->Visible());
        EXPECT_EQ(i.MainTable->FieldByName("MODO_EMBARQUE")->AsString(), "B");
        // Index 1 of the radio group corresponds to mode "B". The group is disabled as well, so
        // the user cannot undo the forced choice.
        EXPECT_EQ(i.AdrockDBRadioGroup2->ItemIndex(), 1);
        EXPECT_FALSE(i.AdrockDBRadioGroup2->Enabled());
        // A product whose default is the reader still ships by hand on an indirect export.
        Type(i.Codigo_Produto, "1007");
        // Leaving the product code is the point where a product's own default could replace the
        // shipping mode, so the value is checked again afterwards.
        Focus(i.DBEdit2);
        EXPECT_EQ(i.MainTable->FieldByName("MODO_EMBARQUE")->AsString(), "B");
    });
    // Not an export category: no page.
    exec("UPDATE mirvo_ven.categoria_pedido SET sub_operacao = 'VEN'");
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_FALSE(i.Exportacao->TabSheetExport->TabVisible());
    });
}

TEST_F(ItemExportacao, RowsMustCoverTheLineToTheThousandth)
{
    // The line has a quantity of 10 and the two rows add up to 4.5 + 5 = 9.5, so it starts 0.5
    // short.
    const std::string k = item(1, 10, 10, "P");
    exporta(k, 9001, 500, "4.5");
    exporta(k, 9002, 503, "5");
    // In the message the quantities use a decimal comma and no trailing zeros (9,5), while the
    // grid footer shows the same sum with three decimals.
    const QString menor = QStringLiteral("Atenção! Na aba exportação, a quantidade informada que será exportada está "
                                         "menor que a quantidade do item do Pedido! Quantidade exportada:9,5, "
                                         "Quantidade do pedido:10.  Por Favor verifique!");
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_EQ(i.Exportacao->grdExportacao->FooterText(i.Exportacao->grdExportacao->ColumnByFieldName("QUANTIDADE_EXPORTADA")),
                  " 9,500");
        // Saving, starting a new line and leaving all go through the same check. Even leaving is
        // refused, so a script on a line with export rows must end with a matching sum or the
        // editor will not close.
        for (TSpeedButton *b : {i.B_Grava, i.B_Novo, i.B_Sair}) {
            ui->messages.Clear();
            Click(b);
            EXPECT_EQ(ui->messages.Texts(), QStringList{menor}) << b->Name().toStdString();
            EXPECT_EQ(ui->messages.Last().Type, mtError);
            EXPECT_FALSE(i.ModalClosed());
        }
        // The row is changed in the database while the editor is open. The sum becomes 4.5 + 6 =
        // 10.5 and the next save already reports it, so the check does not rely on the quantities
        // loaded when the editor opened.
        exec("UPDATE mirvo_ven.item_pedido_exportacao SET quantidade_exportada = 6 WHERE id_item_pedido_exportacao = 9002");
        ui->messages.Clear();
        Click(i.B_Grava);
        // The first 80 characters end exactly with the word "menor", so this compares the wording
        // up to "maior" and leaves out the quantities that follow.
        EXPECT_EQ(ui->messages.Last().Text.left(80), menor.left(80).replace("menor", "maior"));
        // Equal to the thousandth passes.
        exec("UPDATE mirvo_ven.item_pedido_exportacao SET quantidade_exportada = 5.5004 WHERE id_item_pedido_exportacao = 9002");
        ui->messages.Clear();
        // 4.5 + 5.5004 = 10.0004, which is 10.000 at three decimals. The note is changed as well,
        // so the stored row can prove that the save went through.
        i.MainTable->FieldByName("OBSERVACAO")->SetValue(QStringLiteral("CONFERIDO"));
        Click(i.B_Grava);
        EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    EXPECT_EQ(naLinha("observacao", k), "CONFERIDO");
}

TEST_F(ItemExportacao, ExportRowsNeedTheirNumberAQuantityAndAnInvoiceWithBalance)
{
    const std::string k = item(1, 10, 10, "P");
    // The line has a quantity of 10 and this row covers 2. The dialog below adds 8, which makes
    // the sum match and lets the editor close at the end.
    exporta(k, 9001, 503, "2");
    // The lookup runs on this global form, so it has to exist before the invoice button is
    // clicked.
    F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        TExportacaoItem &x = *i.Exportacao;
        i.PageControl1->SetActivePage(x.TabSheetExport);
        // The scripts nest the way the windows do: the dialog's is registered before the click
        // that opens the dialog, and the lookup's inside it before the click on btnNE.
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProdutoExportacao>([&](TF_DigitacaoPedidoDetalheProdutoExportacao &d) {
            // The lookup offers invoice 500 only: 501 has no balance, 502 is no export, 503 is on the line.
            ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &pg) {
                EXPECT_EQ(pg.Query->RecordCount(), 1);
                EXPECT_EQ(pg.Query->FieldByName("Código")->AsString(), "500");
                EXPECT_DOUBLE_EQ(pg.Query->FieldByName("Saldo")->AsFloat(), 100);
                Click(pg.B_OK);
            });
            Click(d.btnNE);
            EXPECT_EQ(d.MainTable->FieldByName("NOTA_ENTRADA")->AsString(), "1500");
            EXPECT_EQ(d.MainTable->FieldByName("FORNECEDOR")->AsString(), "900 - FRIGORIFICO A");
            // A key typed by hand: refused without an export-nature item, accepted with one.
            ui->messages.Clear();
            // This field takes the invoice key, not its number: key 501 is the invoice numbered
            // 1501, which is what NOTA_ENTRADA shows.
            Type(d.DBEditnota, "502");
            Focus(d.DBEditqtd);
            EXPECT_EQ(ui->messages.Texts(), QStringList{"Atenção, nota não encontrada no sistema ou já foi exportado "
                                                        "todo o saldo deste item! Por favor verifique!"});
            Type(d.DBEditnota, "501");
            Focus(d.DBEditqtd);
            EXPECT_EQ(d.MainTable->FieldByName("NOTA_ENTRADA")->AsString(), "1501");
            // Without R.E., then with a quantity of 0.
            ui->messages.Clear();
            // Two failed saves give exactly two messages, so each attempt reports one problem,
            // with the R.E. number checked before the quantity.
            Click(d.B_Grava);
            Type(d.DBEditRE, "RE-77");
            Type(d.DBEditqtd, "0");
            Click(d.B_Grava);
            EXPECT_EQ(ui->messages.Texts(),
                      (QStringList{"Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor "
                                   "verifique!",
                                   "Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!"}));
            Type(d.DBEditqtd, "8");
            SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "item_export_dialog");
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
        });
        Click(x.btnincluiNEEXP);
        // The count includes the new row, so the page's query is refreshed once the dialog closes.
        EXPECT_EQ(x.Q_ItemPedidoExportacao->RecordCount(), 2);
        SaveScreenshot(&i, QString::fromStdString(erptest::outputDir()), "item_editor_export_page");
    });
    // The new row sorts first because its generated id is lower than the 9001 given to the stored
    // one. Material 70 was never typed, so the program fills it in itself.
    EXPECT_EQ(scalar("select string_agg(sequencial_nota_entrada || ':' || quantidade_exportada::float8 || ':' || numero_re"
                     " || ':' || codigo_material, ',' order by id_item_pedido_exportacao) from mirvo_ven.item_pedido_exportacao"),
              "501:8:RE-77:70,503:2:RE-1:70");
}

// The export row's checks run by name on the row being typed.
TEST_F(ItemExportacao, ExportRowChecksRunByName)
{
    const std::string k = item(1, 10, 10, "P");
    exporta(k, 9001, 503, "10");   // the line covered: the editor closes
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        TExportacaoItem &x = *i.Exportacao;
        // The list is built once, yet its rules read the query's current row each time they run.
        // That is why the same list refuses the row at first and accepts it after the fields
        // change.
        const TListaRegras regras = x.RegrasGravacao();
        EXPECT_EQ(NomesRegras(regras), (QStringList{"NumeroREInformado", "QuantidadeExportadaPositiva"}));
        TQuery *q = x.Q_ItemPedidoExportacao;
        q->Append();
        // Two spaces count as a missing number, so the rule does not merely test for an empty
        // field.
        q->FieldByName("NUMERO_RE")->SetAsString("  ");
        q->FieldByName("QUANTIDADE_EXPORTADA")->SetAsFloat(0);
        // A rule that fails returns a refusal carrying its type and message, and a rule that
        // passes returns an empty result.
        auto r = VerificaRegra(regras, "NumeroREInformado");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Tipo, TTipoRecusa::Erro);
        EXPECT_TRUE(r->Mensagem.contains("Registro de Exportação")) << r->Mensagem.toStdString();
        EXPECT_TRUE(VerificaRegra(regras, "QuantidadeExportadaPositiva"));
        q->FieldByName("NUMERO_RE")->SetAsString("RE-9");
        // 0.001 is the smallest quantity at three decimals, so the rule asks only for more than
        // zero.
        q->FieldByName("QUANTIDADE_EXPORTADA")->SetAsFloat(0.001);
        EXPECT_FALSE(VerificaRegra(regras, "NumeroREInformado"));
        EXPECT_FALSE(VerificaRegra(regras, "QuantidadeExportadaPositiva"));
        // The appended row is dropped before the editor closes. The stored row alone covers the
        // quantity of 10, and the count below confirms that nothing was added.
        q->Cancel();
    });
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.item_pedido_exportacao where sequencial_item_pedido = " + k), "1");
}

// With the export page shown, leaving the price neither saves the line nor starts the next one:
// the page still waits for its data.
TEST_F(ItemExportacao, LeavingThePriceSavesNothingWhileTheExportPageShows)
{
    // Only the indirect-export flag is turned off. The category's sub-operation is still 'EXP', so
    // the page stays visible without the forced shipping mode.
    exec("UPDATE mirvo_ven.categoria_pedido SET venda_exportacao_indireta = 0");
    const std::string k = item(1, 10, 10, "P");
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        // An assertion that stops the script, since the remaining checks mean nothing if the page
        // is hidden.
        ASSERT_TRUE(i.Exportacao->TabSheetExport->TabVisible());
        Type(i.Codigo_Produto, "1007");
        SelectItem(i.dbRgTipoUnidadeMedida, 1);
        Type(i.DBEdit2, "4");
        Type(i.DBEdit3, "10");
        Focus(i.DBEdit2);
        // Still inserting, with the product code in place: the line was neither posted nor
        // replaced by an empty one for the next item.
        EXPECT_EQ(i.MainTable->State(), dsInsert);
        EXPECT_EQ(i.Codigo_Produto->Text(), "1007");
    });
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        Type(i.DBEdit3, "11");
        Focus(i.DBEdit2);
        EXPECT_FALSE(i.ModalClosed());
        i.MainTable->Cancel();
    });
    // One line with a highest price of 10 rules out both the new line and the changed price of 11.
    EXPECT_EQ(scalar("select count(*) || ':' || max(valor_unitario)::float8 from mirvo_ven.item_pedido"
                     " where sequencial_pedido = " + p),
              "1:10");
    EXPECT_EQ(naLinha("valor_unitario::float8", k), "10");
}

TEST_F(ItemExportacao, PageChangeOnAUnitLineWithoutAverageWeightSavesTheLine)
{
    const std::string k = item(1, 10, 10, "U");
    // An average weight of 0 from the stock (the product itself has 2,5 kg).
    exec("UPDATE mirvo_ven.item_pedido SET peso_medio_estoque = 0 WHERE sequencial_item_pedido = " + k);
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        i.MainTable->FieldByName("OBSERVACAO")->SetValue(QStringLiteral("ANTES DA PAGINA"));
        SelectPage(i.PageControl1, i.tabObs);
        EXPECT_EQ(i.Exportacao->lblpesoexpr->Caption(), "Unidade");
        // The dataset is back in edit mode after the page change, so the user can go on typing in
        // the same line.
        EXPECT_EQ(i.MainTable->State(), dsEdit);
        // Kilograms show the quantity itself.
        i.MainTable->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(QStringLiteral("P"));
        SelectPage(i.PageControl1, i.TabSheet1);
        EXPECT_EQ(i.Exportacao->lblpesoexpr->Caption(), "Quilos");
        // Everything pending is cancelled here. The note found in the database afterwards can
        // therefore only have been stored by a page change, not by closing the editor.
        i.MainTable->Cancel();
    });
    EXPECT_EQ(naLinha("observacao", k), "ANTES DA PAGINA");
}

// ---- per-line price table -------------------------------------------------------------------

class ItemTabelaPreco : public ItemPaginas {
protected:
    // Both extra tables have a price of 9 for product 7, so refusing table 52 cannot come from a
    // missing price. The configuration flag switches on the choice of a table for each line.
    void SetUp() override
    {
        ItemPaginas::SetUp();
        // The customer has tables 5 and 51; table 52 is neither the customer's nor the agent's.
        exec(R"SQL(
          UPDATE mirvo.config_mirvo SET multi_tabela_app_pedido = '1';
          INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)
            VALUES (51, 51, 'TABELA CINQUENTA E UM', 1, 'CA'), (52, 52, 'TABELA ALHEIA', 1, 'UN');
          INSERT INTO mirvo_fin.cliente_tabela_preco VALUES (100, 51, 1);
          INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor) VALUES (51, 7, 9), (52, 7, 9);
        )SQL");
    }
    // Puts the table on the line, runs the editor's check and returns the refusal text, or an
    // empty string when the table is accepted. A refusal shows its message and then raises EAbort,
    // which is swallowed here. Messages are cleared first so that an earlier refusal is not
    // returned by mistake.
    QString recusa(TF_DigitacaoPedidoDetalheProduto &i, double tabela)
    {
        i.MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO")->SetValue(tabela);
        ui->messages.Clear();
        try {
            i.validaTabelaPrecoItem();
        } catch (const EAbort &) {
        }
        return ui->messages.Count() ? ui->messages.Last().Text : QString();
    }
};

TEST_F(ItemTabelaPreco, ListChangeAndTheThreeTableChecks)
{
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        TTabelaPrecoItem &t = *i.TabelaPreco;
        EXPECT_TRUE(t.pnlTabelaPreco->Visible());
        EXPECT_TRUE(t.cmbTabelaPreco->Enabled());
        QStringList tabelas;
        for (t.Q_TabelaPreco->First(); !t.Q_TabelaPreco->Eof(); t.Q_TabelaPreco->Next())
            tabelas << t.Q_TabelaPreco->FieldByName("SEQUENCIAL_TABELA_PRECO")->AsString();
        // Tables 50 and 51 are offered but 52 is not, although it belongs to the same company and
        // has a price for the product.
        EXPECT_EQ(tabelas, (QStringList{"50", "51"}));
        EXPECT_EQ(i.MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO")->AsFloat(), 50);
        // Choosing another table clears the product.
        Type(i.Codigo_Produto, "1007");
        Focus(i.DBEdit2);
        // Payment condition 30 is added to table 51 before the switch, so the change is not
        // refused for lacking it.
        exec("INSERT INTO mirvo_ven.tabela_preco_condicao VALUES (51, 30)");
        i.MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO")->SetValue(51);
        // The table was set through the dataset and not picked in the combo, so the change handler
        // is called by hand.
        t.MudouTabela(true);
        EXPECT_TRUE(i.MainTable->FieldByName("CODIGO_PRODUTO")->IsNull());
        EXPECT_EQ(i.vSequencialTabelaPreco, 51);
        // The three checks.
        exec("DELETE FROM mirvo_ven.tabela_preco_condicao");
        EXPECT_EQ(recusa(i, 51), "Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de "
                                 "preço informada neste Item !");
        exec("INSERT INTO mirvo_ven.tabela_preco_condicao VALUES (51, 30);"
             "INSERT INTO mirvo_ven.ocorrencia_tabela_preco VALUES (51, now() - interval '1 day', 'B')");
        EXPECT_EQ(recusa(i, 51), "Não é possível realizar esta operação com uma Tabela Bloqueada!");
        // The release 'L' is dated later than the block 'B' from a day before, and the latest
        // occurrence decides. The table is accepted although the block is still on record.
        exec("INSERT INTO mirvo_ven.ocorrencia_tabela_preco VALUES (51, now(), 'L')");
        EXPECT_EQ(recusa(i, 51), "");
        // Table 52 has no payment condition either, yet the refusal reported is the one about
        // ownership.
        EXPECT_EQ(recusa(i, 52), "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
    });
}

// An existing line keeps table 51 even though the order uses 50, and its combo is disabled.
// Condition 30 is present, so the block is the only thing that can stop the save.
TEST_F(ItemTabelaPreco, ALineOnItsOwnTableKeepsItAndIsCheckedOnSave)
{
    const std::string k = item(1, 10, 10, "P");
    exec("UPDATE mirvo_ven.item_pedido SET sequencial_tabela_preco = 51 WHERE sequencial_item_pedido = " + k + ";"
         "INSERT INTO mirvo_ven.tabela_preco_condicao VALUES (51, 30);"
         "INSERT INTO mirvo_ven.ocorrencia_tabela_preco VALUES (51, now(), 'B')");
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_FALSE(i.TabelaPreco->cmbTabelaPreco->Enabled());
        EXPECT_EQ(i.vSequencialTabelaPreco, 51);
        Type(i.DBEdit2, "12");
        ui->messages.Clear();
        Click(i.B_Grava);
        EXPECT_EQ(ui->messages.Texts(), QStringList{"Não é possível realizar esta operação com uma Tabela Bloqueada!"});
        EXPECT_FALSE(i.ModalClosed());
        // Once the block is gone, the same click saves the line with the quantity of 12 typed
        // earlier, so the refused save did not lose the edit.
        exec("DELETE FROM mirvo_ven.ocorrencia_tabela_preco");
        Click(i.B_Grava);
        EXPECT_TRUE(i.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    });
    EXPECT_EQ(naLinha("sequencial_tabela_preco || '/' || quantidade::float8", k), "51/12");
}

// A customer without tables of its own: the list offers the representative's tables (of the
// company, where tables are kept per company).
TEST_F(ItemTabelaPreco, ACustomerWithoutTablesListsTheRepresentativesTables)
{
    // Agent 200 gets tables 50, 51 and 53, the last belonging to company 2, while table 52 goes to
    // agent 201 and should appear in neither pass.
    exec("DELETE FROM mirvo_fin.cliente_tabela_preco;"
         "INSERT INTO mirvo_ven.tabela_preco_representante VALUES (50, 200), (51, 200), (52, 201);"
         "INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa)"
         " VALUES (53, 53, 'TABELA DE OUTRA EMPRESA', 2);"
         "INSERT INTO mirvo_ven.tabela_preco_representante VALUES (53, 200)");
    for (int descentralizada : {0, 1}) {
        exec("UPDATE mirvo_ven.parametros SET tabela_preco_descentralizada = " + std::to_string(descentralizada));
        // The order form holds the parameters in an open query, so it is reopened to pick up the
        // value just stored.
        F_DigitacaoPedido->Q_Parametros->Close();
        F_DigitacaoPedido->Q_Parametros->Open();
        noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
            TTabelaPrecoItem &t = *i.TabelaPreco;
            QStringList tabelas;
            for (t.Q_TabelaPreco->First(); !t.Q_TabelaPreco->Eof(); t.Q_TabelaPreco->Next())
                tabelas << t.Q_TabelaPreco->FieldByName("SEQUENCIAL_TABELA_PRECO")->AsString();
            // With the setting at 0 the agent's three tables are listed. With 1 the list is
            // limited to the order's company, which removes 53.
            EXPECT_EQ(tabelas, descentralizada ? QStringList({"50", "51"}) : QStringList({"50", "51", "53"}))
                << descentralizada;
            EXPECT_EQ(i.MainTable->FieldByName("SEQUENCIAL_TABELA_PRECO")->AsFloat(), 50);
        });
    }
}

// Whether the price may be typed is the line's own table's rule, not the order's.
TEST_F(ItemTabelaPreco, ThePriceIsFreeOrFixedByTheLinesOwnTable)
{
    const std::string k = item(1, 10, 10, "P");
    // Only table 51 gets the type that forbids changing prices. The order's table 50 is left as it
    // was, so the two editors below differ by the line's table alone.
    exec("INSERT INTO mirvo_ven.tipo_tabela (id_tipo_tabela, permitir_alterar_preco) VALUES (1, 0);"
         "UPDATE mirvo_ven.tabela_preco SET id_tipo_tabela = 1 WHERE sequencial_tabela_preco = 51;"
         "UPDATE mirvo_ven.item_pedido SET sequencial_tabela_preco = 51 WHERE sequencial_item_pedido = " + k);
    noEditor(false, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_EQ(i.vSequencialTabelaPreco, 51);
        EXPECT_FALSE(i.AlteraPreco);
    });
    // A new line starts on the order's table 50, where the price can still be typed.
    noEditor(true, [&](TF_DigitacaoPedidoDetalheProduto &i) {
        EXPECT_EQ(i.vSequencialTabelaPreco, 50);
        EXPECT_TRUE(i.AlteraPreco);
    });
}

}   // namespace
