// The real list, header editor and item editor over the order fixture, with products priced on
// table 5: product 1007 (KG, 2,5 kg a unit, price 10) and 1008 (CX, 1 kg), both on line 3 of
// agent 200.
#pragma once

#include "orders/pedido_fixture.h"

#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_DigitacaoPedidoDetalheProduto.h>

#include <functional>

// Stores one order for delivery tomorrow through the application's editor, then gives the list the
// real header editor with its items, cuts and distribution parts. A test puts lines into that
// order with item() and calls altera(), which finds the order in the list, opens the editor and
// runs the test's script in it; the script ends with sai(). naLinha and noPedido read single
// values back by line key or order number. seq and p hold the same order number, as a number for
// dataset lookups and as text for SQL, and are filled once SetUp has saved the order.
class ItensTest : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        exec(R"SQL(
          UPDATE mirvo_rh.funcionario SET permite_reabrir_pedido = 1 WHERE username = 'ADMIN';
          INSERT INTO mirvo_fin.cliente_tabela_preco VALUES (100, 50, 1);
          UPDATE mirvo_ven.entidade SET fantasia = 'AGENTE UM' WHERE id_entidade = 20;
          UPDATE mirvo.config_mirvo SET calculo_faturamento = 'METODO_X', utiliza_tabela_preco = 1;
          INSERT INTO mirvo_mat.material (codigo_material, descricao, tipo_material) VALUES (70, 'PICANHA', 'P'), (80, 'ALCATRA', 'P');
          INSERT INTO mirvo_mat.unidade_medida VALUES ('KG', 'QUILOGRAMA'), ('CX', 'CAIXA');
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, nome, descricao, peso_liquido,
              codigo_unidade_peso, codigo_unidade_medida, sequencial_linha, codigo_material)
            VALUES (7, 1007, 'PICANHA KG', 'PICANHA KG', 2.5, 'KG', 'KG', 3, 70),
                   (8, 1008, 'ALCATRA CX', 'ALCATRA CX', 1, NULL, 'CX', 3, 80),
                   (9, 1009, 'FORA DA LINHA', 'FORA DA LINHA', 1, 'KG', 'KG', 4, 80);
          INSERT INTO mirvo_ven.linha_representante VALUES (3, 200);
          INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor)
            VALUES (50, 7, 10), (50, 8, 20), (50, 9, 5);
        )SQL");
        // ADMIN is the user updated in the SQL above, and the name the tests later expect in
        // columns such as usuario_corte.
        database->SetParams({QStringLiteral("SERVER NAME=") + QString::fromStdString(db->serverName()),
                             QStringLiteral("USER NAME=ADMIN"), QStringLiteral("DEFAULT COMPANY=1")});
        editorAberto();
        novoPedidoValido();
        poe("DATA_ENTREGA", QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)));
        EXPECT_TRUE(grava());
        seq = campo("SEQUENCIAL_PEDIDO")->AsFloat();
        p = std::to_string(int(seq));
        // Done only after the order is saved: the list's editor is cleared, then the real one and
        // its parts are registered, before the list is shown and a test can open the order.
        lista->Editor = nullptr;
        RegistraEditorCabecalhoPedido();
        DefinePartesEditorPedido({ParteItensPedido(), ParteCortesProdutos(), ParteDistribuicaoRede()});
        lista->Show();
        ui::testing::Idle();
    }
    void TearDown() override
    {
        // The parts are set through a free function, not on the fixture object, so they are
        // emptied here to keep them from outliving the test.
        DefinePartesEditorPedido({});
        PedidoTest::TearDown();
    }
    // A stored line of the order (unit 'U' or 'P').
    std::string item(int n, double qtd, double valor, const char *unidade = "P", int produto = 7)
    {
        const std::string chave = std::to_string(int(seq) * 100 + n);
        exec("INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
             " quantidade, quantidade_original, valor_unitario, expedido, quantidade_expedido, tipo_unidade_medida,"
             " modo_embarque) VALUES (" + chave + ", " + p + ", " + std::to_string(produto) + ", " + std::to_string(qtd)
             + ", " + std::to_string(qtd) + ", " + std::to_string(valor) + ", 0, 0, '" + unidade + "', 'L')");
        return chave;
    }
    // Opens the order in the header editor (Change) and runs the script; the script must close it.
    void altera(std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        abreLista();
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", seq));
        // Registered before the click, because the click opens the modal editor; no script left
        // pending afterwards shows that the editor did open.
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>(std::move(script));
        ui::testing::Click(lista->B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << ui->messages.Texts().join("|").toStdString();
    }
    void sai(TF_DigitacaoPedidoDetalhe &e)
    {
        ui::testing::Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << ui->messages.Texts().join("|").toStdString();
    }
    std::string naLinha(const std::string &coluna, const std::string &chave)
    {
        // coluna goes into the select as it stands, so a whole SQL expression such as
        // coalesce(usuario_descarte, '-') works too.
        return scalar("select " + coluna + " from mirvo_ven.item_pedido where sequencial_item_pedido = " + chave);
    }
    std::string noPedido(const std::string &coluna)
    {
        return scalar("select " + coluna + " from mirvo_ven.pedido where sequencial_pedido = " + p);
    }
    double seq = 0;
    std::string p;
};
