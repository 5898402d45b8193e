// The order header record: the defaults of a new order, what the insert and modify statements
// store, and the status model the list derives.
#include "pedido_fixture.h"

#include <RotinasBanco.h>

using namespace ui::testing;

namespace {

class HeaderRecord : public PedidoTest {};

// The defaults are filled in by Insert itself, so they are read before any save, and the row is
// cancelled at the end.
TEST_F(HeaderRecord, NewOrderDefaultsFromTheDefaultSequenceAndTheCompany)
{
    abreLista();
    lista->Data->SetDate(QDate(2001, 1, 1));   // a past start date: the issue date is today
    lista->MainTable->Insert();
    const QString seq = campo("SEQUENCIAL_PEDIDO")->AsString();
    // The key is drawn from the sequence at insert time, not at save time. The comparison holds as
    // long as nothing else draws a number between the insert and this query.
    EXPECT_EQ(seq.toStdString(), scalar("select last_value from mirvo_ven.sq_pedido"));
    EXPECT_EQ(campo("NUMERO_PEDIDO")->AsString(), seq);
    EXPECT_EQ(campo("CODIGO_EMPRESA")->AsInteger(), 1);
    EXPECT_EQ(campo("USUARIO_DIGITACAO")->AsString(), "ADMIN");
    EXPECT_EQ(campo("SITUACAO")->AsString(), "A");
    EXPECT_EQ(campo("MERCADO")->AsString(), "I");
    EXPECT_EQ(campo("TIPO_FRETE")->AsString(), "C");
    EXPECT_EQ(campo("FECHADO")->AsInteger(), 0);
    EXPECT_EQ(campo("ORDEM_CARREGAMENTO")->AsInteger(), 0);
    // Zero stands here until the order is saved; a saved valid order takes region 7 from its
    // customer.
    EXPECT_EQ(campo("SEQUENCIAL_REGIAO_VENDA")->AsInteger(), 0);
    EXPECT_EQ(campo("CODIGO_MODALIDADE_FRETE")->AsInteger(), 0);
    EXPECT_EQ(campo("SITUACAO_PED")->AsString(), "Incompleto");
    EXPECT_EQ(campo("DESCRICAO_CARTAO_SITUACAO")->AsString(), "Aguardando geração do link.");
    EXPECT_EQ(campo("DATA_EMISSAO")->Value().toDateTime().date(), DataHoraServidor().date());
    EXPECT_EQ(campo("DATA_CHEGADA")->Value().toDateTime().date(), DataHoraServidor().date());
    lista->MainTable->Cancel();
}

TEST_F(HeaderRecord, CompanySequenceFutureStartDateAndNumberingControl)
{
    // The sequence is created through superExec and then granted to mirvo_user, which has to draw
    // numbers from it. Starting at 7001 makes its numbers easy to tell from those of the default
    // sequence.
    superExec("create sequence mirvo_ven.sq_pedido_norte start 7001;"
              " grant usage, select, update on mirvo_ven.sq_pedido_norte to mirvo_user");
    exec("update mirvo_ven.parametros set sq_pedido = 'mirvo_ven.sq_pedido_norte', frete_padrao = 1"
         " where codigo_empresa = 2;"
         " update mirvo.config_mirvo set controla_numeracao_pedido = '1'");
    // The combo's key and the current row of Q_Empresa are both moved to company 2, so that they
    // agree before the list opens and the new order takes its defaults.
    lista->ComboEmpresa->SetKeyValue(2);
    lista->Q_Empresa->Locate("CODIGO_EMPRESA", 2);
    abreLista();
    const QDate futura = DataHoraServidor().date().addDays(10);
    // A start date ahead of today becomes the issue date, while the past date in the previous test
    // gave way to today's.
    lista->Data->SetDate(futura);
    lista->MainTable->Insert();
    EXPECT_EQ(campo("SEQUENCIAL_PEDIDO")->AsInteger(), 7001);
    EXPECT_EQ(campo("CODIGO_EMPRESA")->AsInteger(), 2);
    EXPECT_EQ(campo("CODIGO_MODALIDADE_FRETE")->AsInteger(), 1);
    EXPECT_EQ(campo("DATA_EMISSAO")->Value().toDateTime().date(), futura);
    lista->MainTable->Cancel();   // abandoned: the number stays taken
    // With numbering control on, a number that was taken leaves an occurrence even though its
    // order was never stored: one row for 7001, with company 2 and user ADMIN.
    EXPECT_EQ(scalar("select count(*) || ' ' || min(codigo_empresa) || ' ' || min(usuario_ult_alt_pedido)"
                     " from mirvo_ven.ocorrencia_pedido where sequencial_pedido = 7001"),
              "1 2 ADMIN");
}

TEST_F(HeaderRecord, ModifyStoresZeroForEmptyDiscountsAndSNForAnEmptyCustomerOrder)
{
    editorAberto();
    novoPedidoValido();
    // Gives the customer order a stored value first, so that emptying it later is a real change
    // and "S/N" cannot be left over from the insert.
    poe("PEDIDO_CLIENTE", QStringLiteral("PC-1"));
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    const std::string seq = campo("SEQUENCIAL_PEDIDO")->AsString().toStdString();
    lista->MainTable->Edit();
    poe("DESCONTO_PROMOCIONAL", QVariant());
    poe("DESCONTO_ESPECIAL", QVariant());
    poe("PEDIDO_CLIENTE", QVariant());
    ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
    // A null in any of these columns would make the whole concatenation null, so the leading "0 0"
    // proves that real zeros were stored. The rest shows that the edit kept status A, freight type
    // C and region 7.
    EXPECT_EQ(scalar("select desconto_promocional || ' ' || desconto_especial || ' ' || pedido_cliente || ' '"
                     " || situacao || ' ' || tipo_frete || ' ' || sequencial_regiao_venda"
                     " from mirvo_ven.pedido where sequencial_pedido = " + seq),
              "0 0 S/N A C 7");
}

TEST_F(HeaderRecord, ObservationsRecordUpdatesOnlyAStoredOrder)
{
    // Reopens the query for another order. It is closed first because the parameter takes effect
    // when the query is opened.
    auto abre = [this](const QVariant &pedido) {
        lista->Q_Observacoes->Close();
        lista->Q_Observacoes->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido);
        lista->Q_Observacoes->Open();
    };
    abre(4242);   // not stored yet: one row of blanks
    ASSERT_EQ(lista->Q_Observacoes->RecordCount(), 1);
    EXPECT_EQ(lista->Q_Observacoes->FieldByName("OBSERVACAO_PEDIDO")->AsString(), " ");
    EXPECT_EQ(lista->Q_Observacoes->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 4242);

    exec("insert into mirvo_ven.pedido (sequencial_pedido, codigo_empresa) values (4242, 1)");
    // The open record still comes from the time when the order did not exist, so the query is
    // opened again to edit the stored row.
    abre(4242);
    lista->Q_Observacoes->Edit();
    lista->Q_Observacoes->FieldByName("OBSERVACAO_PEDIDO")->SetAsString("ENTREGAR PELA MANHA");
    lista->Q_Observacoes->FieldByName("OBSERVACAO_NOTA")->SetAsString("NOTA");
    lista->Q_Observacoes->Post();   // applied at once
    EXPECT_EQ(scalar("select observacao_pedido || ' / ' || observacao_nota from mirvo_ven.pedido"
                     " where sequencial_pedido = 4242"),
              "ENTREGAR PELA MANHA / NOTA");
}

TEST_F(HeaderRecord, StatusModel)
{
    // The minimum for the charging kind is 100. Items of 10 x 20 give 200 and pass it, order 2
    // with 1 x 20 = 20 stays below, and order 10 has no item at all. Order 5 has shipped 10 of 10,
    // order 6 has shipped 4 of 10. Orders 7 and 8 share load list 900, but 8 also has an invoice.
    exec(R"SQL(
      UPDATE mirvo_fin.especie_cobranca_repres SET pedido_minimo = 100;
      INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, nome) VALUES (1, 11, 'PICANHA');
      INSERT INTO mirvo_ven.romaneio (sequencial_romaneio, expedido) VALUES (900, 0);
      INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, fechado,
          codigo_cliente, codigo_representante, id_especie_cobranca, sequencial_regiao_venda,
          situacao_sintegra, sequencial_romaneio, data_emissao) VALUES
        (1, 1, 1, 'E', 1, 100, 200, 40, 7, 'H', NULL, now()),
        (2, 2, 1, 'E', 1, 100, 200, 40, 7, 'H', NULL, now()),
        (3, 3, 1, 'A', 1, 100, 200, 40, 7, 'N', NULL, now()),
        (4, 4, 1, 'C', 1, 100, 200, 40, 7, 'N', NULL, now()),
        (5, 5, 1, 'A', 1, 100, 200, 40, 7, 'H', NULL, now()),
        (6, 6, 1, 'A', 1, 100, 200, 40, 7, 'H', NULL, now()),
        (7, 7, 1, 'A', 1, 100, 200, 40, 7, 'H', 900, now()),
        (8, 8, 1, 'F', 1, 100, 200, 40, 7, 'H', 900, now()),
        (9, 9, 1, 'A', 0, 100, 200, 40, 7, 'H', NULL, now()),
        (10, 10, 1, 'A', 1, 100, 200, 40, 7, 'H', NULL, now());
      INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
          quantidade, valor_unitario, tipo_unidade_medida, expedido, quantidade_expedido) VALUES
        (101, 1, 1, 10, 20, 'P', 0, 0),
        (102, 2, 1, 1, 20, 'P', 0, 0),
        (103, 3, 1, 10, 20, 'P', 0, 0),
        (104, 4, 1, 10, 20, 'P', 0, 0),
        (105, 5, 1, 10, 20, 'P', 1, 10),
        (106, 6, 1, 10, 20, 'P', 0, 4),
        (107, 7, 1, 10, 20, 'P', 0, 0),
        (108, 8, 1, 10, 20, 'P', 0, 0),
        (109, 9, 1, 10, 20, 'P', 0, 0);
      INSERT INTO mirvo_mat.nota_saida (sequencial_nota_saida, sequencial_pedido, situacao, numero_nota, serie)
        VALUES (1, 8, 'A', 4711, '1');
      INSERT INTO mirvo_nfe.nota_fiscal (sequencial_nota, situacao) VALUES (1, 'I');
    )SQL");
    // The three derived columns are compared separately because they do not move together: order 5
    // is "Expedido" in the first while its condition remains "ABERTO".
    struct Caso {
        int pedido;
        const char *situacaoPed, *situacaoPedido, *condicao;
    };
    // The rows also fix which rule wins. Orders 3 and 4 both have registry status 'N', but the
    // cancelled one shows "Cancelado". Orders 7 and 8 are both in the load list, but the invoice
    // turns "EXPEDIDO" into "FATURADO".
    const Caso casos[] = {
        {1, "Pendente", "C", "ABERTO"},          // closed, awaiting approval, above the minimum
        {2, "Incompleto", "E", "ABERTO"},        // below the minimum, no automatic cut
        {3, "Incompleto", "C", "ABERTO"},        // registry not consulted
        {4, "Cancelado", "CA", "CANCELADO"},     // cancelled wins over the registry
        {5, "Expedido", "C", "ABERTO"},          // every item shipped
        {6, "Em Expedição", "C", "ABERTO"},      // partly shipped
        {7, "Aprovado", "C", "EXPEDIDO"},        // in a load list
        {8, "Faturado", "C", "FATURADO"},        // with an invoice
        {9, "Incompleto", "C", "ABERTO"},        // open
        {10, "Incompleto", "E", "ABERTO"},       // no items
    };
    abreLista();
    ASSERT_EQ(lista->MainTable->RecordCount(), 10);
    for (const Caso &c : casos) {
        // Stops the test if the order is missing, since the fields read next would then belong to
        // some other row.
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", c.pedido)) << c.pedido;
        EXPECT_EQ(campo("SITUACAO_PED")->AsString().toStdString(), c.situacaoPed) << "order " << c.pedido;
        EXPECT_EQ(campo("SITUACAO_PEDIDO")->AsString().toStdString(), c.situacaoPedido) << "order " << c.pedido;
        EXPECT_EQ(campo("CONDICAO_PEDIDO")->AsString().toStdString(), c.condicao) << "order " << c.pedido;
    }
    lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1);
    // Order 1 has one item of 10 at 20, hence 200. Its unit is 'P', for which the weight equals
    // the quantity, 10.
    EXPECT_EQ(campo("VALOR_TOTAL")->AsFloat(), 200);
    EXPECT_EQ(campo("PESO")->AsFloat(), 10);
    EXPECT_EQ(campo("NOME_CLIENTE")->AsString(), "CLIENTE UM");
    EXPECT_EQ(campo("SITUACAO_NF")->AsString(), "");
    lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 8);
    EXPECT_EQ(campo("SITUACAO_NF")->AsString(), "Autorizada");
    EXPECT_EQ(campo("NR_NF")->AsInteger(), 4711);

    // Below the minimum, a company that cuts automatically has the order pending.
    exec("update mirvo_ven.parametros set corte_automatico_pedido = 1 where codigo_empresa = 1");
    // The list is opened again so that the status is derived with the changed parameter. Order 2
    // still totals 20 against a minimum of 100, but moves from "Incompleto" to "Pendente".
    abreLista();
    lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 2);
    EXPECT_EQ(campo("SITUACAO_PED")->AsString(), "Pendente");
}

} // namespace
