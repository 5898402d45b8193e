// A clerk's day on the demo database, through the real screens: the order list, a new order for
// the butcher's 90004 with three lines (one at a released price), its close past a credit
// refusal, a load list with a demo order, the prints, the stock screen, a cut and its restore,
// and the reopened order cancelled by the supervisor. The stored rows are checked after each
// step, and each step leaves a picture for a person to look at.
#include "support/erp_test_grid.h"
#include "support/erp_test_order_list.h"

#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <RelatoriosPedido.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_AdicionaPedidoRomaneio.h>
#include <U_ConsultaEstoqueVendas.h>
#include <U_DigitacaoPedidoCancelamento.h>
#include <U_DigitacaoPedidoCorteProduto.h>
#include <U_DigitacaoPedidoDetalheProduto.h>
#include <U_DigitacaoPedidoListaCortesProdutos.h>
#include <U_LiberacaoPreco.h>
#include <U_LiberacaoPrecoDetalhe.h>
#include <U_Solicita_Alteracao_Limite_Credito.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobal5Report.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace ui::testing;

namespace {

const char *const kCliente = "90004";              // CASA DE CARNES PAMPA, region 1 (the clerk's)
const char *const kRepresentante = "990091";       // VENDAS NORTE, by its entity code

class DiaDoVendedor : public erptest::OrderListDemoTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OrderListDemoTest::SetUp());
        database.reset();   // the clerk's own logon below
        vendedor = db->connect("VENDEDOR");
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        F_PesquisaGlobal5Report = TComponent::Create<TF_PesquisaGlobal5Report>(&ui->app());
        RegistraEditorCabecalhoPedido();
        DefinePartesEditorPedido({ParteItensPedido(), ParteCortesProdutos(), ParteDistribuicaoRede(), ParteLiberacaoPreco(),
                                  ParteSolicitacaoLimiteCredito(),
                                  ParteBoletimPedido()});
        RegistraRelatoriosPedido();
        RegistraRomaneio();
        abreLista(vendedor);
    }
    void TearDown() override
    {
        fechaLista();
        if (F_PesquisaGlobal5Report)
            F_PesquisaGlobal5Report->Free();
        F_PesquisaGlobal5Report = nullptr;
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        CriaEditorCabecalhoPedido = nullptr;
        DefinePartesEditorPedido({});
        OrderListDemoTest::TearDown();
    }
    // The order list of company 1 for the user of the logon, as it opens (today's orders).
    void abreLista(PGconn *logon)
    {
        fechaLista();
        database = erptest::adoptDataBase(logon);
        abreListaPedidos(1, Periodo::Inicial, logon);
    }
    void foto(TForm *tela, const char *nome)
    {
        SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), QString::fromLatin1(nome));
    }
    QString mensagens() const { return ui->messages.Texts().join(" | "); }
    // Types into a header edit and leaves it for the next one, as a user tabs through.
    static void digita(TWinControl *campo, const QString &texto, TWinControl *proximo)
    {
        Focus(campo);
        Type(campo, texto);
        Focus(proximo);
    }
    std::string pedido(const std::string &colunas)
    {
        return scalar("select " + colunas + " from mirvo_ven.pedido where sequencial_pedido = " + novo);
    }

    // A new order of the story's customer through "Novo": representative, customer, payment kind
    // and delivery date typed; the first line the editor opens by itself is left for later; saved
    // without closing. Returns its key.
    std::string criaPedido(const QDate &entrega, const char *imagem)
    {
        const std::string ultimo = scalar("select max(sequencial_pedido) from mirvo_ven.pedido");
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &e) {
            digita(e.DBEdit1, kRepresentante, e.DBEdit4);
            digita(e.DBEdit4, kCliente, e.DBEdit3);
            ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
                Click(i.B_Sair);
            });
            digita(e.DBEdit11, "91", e.DBEdit6);
            EXPECT_EQ(ui->modals.PendingScripts(), 0) << "the first line opened by itself";
            if (!e.CheckBox1->Checked())
                Click(e.CheckBox1);
            digita(e.AdrockDBDateTimeEdit1, entrega.toString("dd/MM/yyyy"), e.CheckBox1);
            foto(&e, imagem);
            ui->messages.Answer(mrNo, "Fechar o pedido?");
            Click(e.B_Grava);
            EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
            if (!e.ModalClosed())
                Click(e.B_Sair);
        });
        Click(lista->B_Novo);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        return scalar("select max(sequencial_pedido) from mirvo_ven.pedido where sequencial_pedido > " + ultimo);
    }
    // Opens the order from the list in the header editor and runs the script there.
    void altera(std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        altera(novo, std::move(script));
    }
    void altera(const std::string &chave, std::function<void(TF_DigitacaoPedidoDetalhe &)> script)
    {
        Click(lista->B_Localiza);
        ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", std::stod(chave))) << chave;
        ui->modals.Expect<TF_DigitacaoPedidoDetalhe>(std::move(script));
        Click(lista->B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
    }
    // A line through the item editor: product, unit ("U" units, "P" kilos), quantity and, when
    // given, the price typed over the one the table proposes (which comes back).
    QString linha(TF_DigitacaoPedidoDetalhe &e, const QString &produto, const char *unidade, const QString &quantidade,
                  const QString &preco = {})
    {
        QString proposto;
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            Type(i.Codigo_Produto, produto);
            Focus(i.DBEdit2);
            SelectItem(i.dbRgTipoUnidadeMedida, QLatin1String(unidade) == QLatin1String("U") ? 0 : 1);
            Type(i.DBEdit2, quantidade);
            Focus(i.DBEdit3);
            proposto = i.DBEdit3->Text();
            if (!preco.isEmpty()) {
                i.DBEdit3->SelectAll();
                Type(i.DBEdit3, preco);
            }
            foto(&i, qPrintable(QStringLiteral("dia_04_item_") + produto));
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << mensagens().toStdString();
            if (!i.ModalClosed()) {
                ui->messages.Answer(mrNo);
                Click(i.B_Sair);
            }
        });
        Click(e.B_Adiciona);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        return proposto;
    }
    std::string linhas()
    {
        return scalar("select string_agg(pr.codigo_produto || ':' || i.tipo_unidade_medida || ':' || i.quantidade::float"
                      " || ':' || i.valor_unitario::float, ' ' order by pr.codigo_produto)"
                      " from mirvo_ven.item_pedido i join mirvo_ven.produto pr using (sequencial_produto)"
                      " where i.sequencial_pedido = " + novo);
    }

    // Prints the load list through the host's print entry, as the clerk runs it: the text pages
    // (empty when none) and the host's report.
    QString imprime(const QString &entrada, const std::string &romaneio, QString *paginas)
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("paginas.txt");
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(ERPHOST, {"--server", QString::fromStdString(db->serverName()), "--user", "VENDEDOR", "--password",
                          QString::fromStdString(erptest::settings().userPassword), "--module-dir", MODULE_DIR,
                          "--company", "1", "--print", entrada, "--load-list", QString::fromStdString(romaneio),
                          "--print-text", arquivo, "--answer-dialogs"});
        if (!p.waitForFinished(60000)) {
            p.kill();
            ADD_FAILURE() << "erphost did not finish";
        }
        QFile f(arquivo);
        *paginas = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        QFile copia(QString::fromStdString(erptest::outputDir()) + "/dia_" + entrada + ".txt");
        if (copia.open(QIODevice::WriteOnly | QIODevice::Truncate))
            copia.write((saida + *paginas).toUtf8());
        return saida + QString::fromUtf8(p.readAllStandardError());
    }

    // The orders the stock screen shows behind a product (the product's row made current).
    static QStringList pedidosDoProduto(TF_ConsultaEstoqueVendas &t, int produto)
    {
        QStringList r;
        if (!t.Q_Consulta->Locate("CODIGO_PRODUTO", produto))
            return {QStringLiteral("no product %1").arg(produto)};
        for (int i = 0; i < t.Q_ConsultaDetalhe->RecordCount(); ++i)
            r << t.Q_ConsultaDetalhe->ValueAt(i, t.Q_ConsultaDetalhe->FieldByName("SEQUENCIAL_PEDIDO")).toString();
        return r;
    }

    // The administrator's stock update (the stock job is his), from his stock screen; the order
    // list is closed meanwhile and the module's database is his.
    void atualizaEstoque()
    {
        fechaLista();
        database = erptest::adoptDataBase(conn);
        auto *estoque = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
        estoque->Show();
        ui->messages.Answer(mrYes, "Deseja executar o processo de atualização do estoque?");
        Click(estoque->b_AtualizarEstoque);
        EXPECT_EQ(ui->messages.Last().Text, "Procedimento de atualização do Estoque concluído.");
        estoque->Free();
        database.reset();
        ui->messages.Clear();
    }

    PGconn *vendedor = nullptr;
    std::string novo;      // the new order's key
    std::string resgate;   // the order the cut boxes are restored into
};

TEST_F(DiaDoVendedor, FromTheOrderListToTheCancelledOrder)
{
    // ---- The order list: today's orders of the clerk's regions, then the customer's ------------
    const int hoje = lista->MainTable->RecordCount();
    EXPECT_GT(hoje, 0) << "today's orders of the clerk's regions";
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
        EXPECT_EQ(lista->MainTable->FieldByName("DATA_EMISSAO")->AsDateTime().date(), QDate::currentDate());
    foto(lista, "dia_01_lista_hoje");
    lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf("Cliente"));
    Type(lista->Word_Search, kCliente);
    Click(lista->B_Localiza);
    EXPECT_GT(lista->MainTable->RecordCount(), 0);
    EXPECT_LT(lista->MainTable->RecordCount(), hoje);
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
        EXPECT_EQ(lista->MainTable->FieldByName("CODIGO_CLIENTE")->AsString(), kCliente);
    foto(lista, "dia_02_lista_cliente");

    // ---- A new order: the header, saved without closing ----------------------------------------
    const QDate entrega = QDate::currentDate().addDays(2);
    novo = criaPedido(entrega, "dia_03_cabecalho");
    ASSERT_FALSE(novo.empty()) << mensagens().toStdString();
    EXPECT_EQ(pedido("codigo_empresa || '/' || codigo_cliente || '/' || codigo_representante || '/' ||"
                     " sequencial_categoria_pedido || '/' || sequencial_tabela_preco || '/' ||"
                     " sequencial_condicao_pagamento || '/' || id_especie_cobranca || '/' || situacao || '/' || fechado"
                     " || '/' || codigo_modalidade_frete || '/' || usuario_digitacao || '/' || data_entrega::date"),
              "1/90004/91/91/1/2/91/A/0/1/VENDEDOR/" + entrega.toString("yyyy-MM-dd").toStdString());
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Fechar o pedido?"}) << "no refusal on the way";
    ui->messages.Clear();

    // ---- Three lines: by weight and by units at the table's prices, one below the table ---------
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        e.PageControl1->SetActivePage(e.Tab_Produto);
        EXPECT_EQ(linha(e, "1003", "P", "120"), "32,9") << "the table's price proposed";
        EXPECT_EQ(linha(e, "1004", "U", "10"), "33,9");
        EXPECT_EQ(linha(e, "1005", "P", "200"), "34,9");
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 3);
        // The header's total follows the lines: 120 kg at 32,90, 10 boxes at 33,90, 200 kg at 34,90.
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 3948 + 339 + 6980);
        foto(&e, "dia_05_tres_linhas");
        ui->messages.Answer(mrNo, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
    });
    EXPECT_EQ(linhas(), "1003:P:120:32.9 1004:U:10:33.9 1005:P:200:34.9");
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Fechar o pedido?"}) << "no refusal on the way";
    ui->messages.Clear();

    // ---- The plant is short of FRALDINHA: the clerk cuts 4 of its 10 boxes while the order is
    // open (a closed or invoiced order takes no cut), then restores them into a new order of the
    // same customer, which he closes -------------------------------------------------------------
    const std::string fraldinha = scalar("select sequencial_item_pedido from mirvo_ven.item_pedido i"
                                         " join mirvo_ven.produto p using (sequencial_produto)"
                                         " where i.sequencial_pedido = " + novo + " and p.codigo_produto = 1004");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        e.PageControl1->SetActivePage(e.Tab_Produto);
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(fraldinha)));
        ui->modals.Expect<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto &d) {
            Type(d.nedtQtdeCortar, "4");
            // The screen driver types no accented letter: the reason is put in whole.
            d.mmJustificativa->SetText(QStringLiteral("Falta de produção"));
            foto(&d, "dia_12_corte");
            Click(d.btnCortarProduto);
            EXPECT_TRUE(d.ModalClosed()) << mensagens().toStdString();
            if (!d.ModalClosed())
                Click(d.B_Sair);
        });
        Click(e.btnCortarProdutoPedido);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
    });
    EXPECT_EQ(scalar("select quantidade::float || '/' || quantidade_corte::float || '/' || coalesce(quantidade_resgatada, 0)"
                     " || '/' || usuario_corte || '/' || justificativa_corte from mirvo_ven.item_pedido"
                     " where sequencial_item_pedido = " + fraldinha),
              "6/4/0/VENDEDOR/Falta de produção");
    EXPECT_EQ(ui->messages.Count(), 0) << mensagens().toStdString();

    resgate = criaPedido(QDate::currentDate().addDays(3), "dia_13_pedido_resgate");
    ASSERT_FALSE(resgate.empty());
    ui->messages.Clear();
    altera(resgate, [&](TF_DigitacaoPedidoDetalhe &e) {
        e.PageControl1->SetActivePage(e.Tab_Produto);
        ui->modals.Expect<TF_DigitacaoPedidoListaCortesProdutos>([&](TF_DigitacaoPedidoListaCortesProdutos &d) {
            ASSERT_TRUE(d.Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(fraldinha)))
                << "the customer's pending cut";
            ToggleCheck(d.cxGridPendentes, d.Q_Pendentes->RecNo() - 1,
                        d.cxGridPendentes->ColumnByFieldName("FLAG")->Index());
            foto(&d, "dia_14_lista_cortes");
            Click(d.btnRecuperar);
            EXPECT_TRUE(d.ModalClosed()) << mensagens().toStdString();
            if (!d.ModalClosed())
                Click(d.B_Sair);
        });
        Click(e.btnListaCortesProdutos);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        EXPECT_EQ(e.Q_Item_Pedido->RecordCount(), 1);
        foto(&e, "dia_15_pedido_resgatado");
        ui->messages.Answer(mrYes, "Fechar o pedido?");
        Click(e.B_Grava);
        EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
    });
    EXPECT_EQ(scalar("select fechado from mirvo_ven.pedido where sequencial_pedido = " + resgate), "1");
    EXPECT_EQ(scalar("select string_agg(p.codigo_produto || ':' || i.tipo_unidade_medida || ':' || i.quantidade::float"
                     " || ':' || i.valor_unitario::float, ' ') from mirvo_ven.item_pedido i"
                     " join mirvo_ven.produto p using (sequencial_produto) where i.sequencial_pedido = " + resgate),
              "1004:U:4:33.9") << "the restored boxes at the cut line's price";
    EXPECT_EQ(scalar("select quantidade::float || '/' || quantidade_resgatada::float from mirvo_ven.item_pedido"
                     " where sequencial_item_pedido = " + fraldinha),
              "6/4");
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Fechar o pedido?"}) << "no refusal on the way";
    ui->messages.Clear();

    // ---- The customer asks 33,50 for the ribs: the clerk releases it from the line (4 % off,
    // within his range), then saves the line at the released price -----------------------------
    const std::string costela = scalar("select sequencial_item_pedido from mirvo_ven.item_pedido i"
                                       " join mirvo_ven.produto p using (sequencial_produto)"
                                       " where i.sequencial_pedido = " + novo + " and p.codigo_produto = 1005");
    altera([&](TF_DigitacaoPedidoDetalhe &e) {
        e.PageControl1->SetActivePage(e.Tab_Produto);
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(costela)));
        ui->modals.Expect<TF_LiberacaoPrecoDetalhe>([&](TF_LiberacaoPrecoDetalhe &d) {
            EXPECT_EQ(d.MainTable->State(), dsInsert);
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName("PRECO_ANTERIOR")->AsFloat(), 34.9);
            d.DBEdit4->SelectAll();
            Type(d.DBEdit4, "33,50");
            foto(&d, "dia_06_liberacao");
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed()) << mensagens().toStdString();
        });
        Click(e.btnLiberarPrecoVenda);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        ASSERT_TRUE(e.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", std::stod(costela)));
        ui->modals.Expect<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto &i) {
            Focus(i.DBEdit3);
            i.DBEdit3->SelectAll();
            Type(i.DBEdit3, "33,50");
            Click(i.B_Grava);
            EXPECT_TRUE(i.ModalClosed()) << mensagens().toStdString();
        });
        Click(e.B_Altera);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        EXPECT_EQ(ui->messages.Count(), 0) << mensagens().toStdString();

        // ---- Close: the customer's credit was cut meanwhile; the close is refused, the clerk
        // asks for credit, the supervisor approves it, the close passes ----------------------------
        exec("UPDATE mirvo_fin.cliente SET limite_credito = 80000 WHERE codigo_cliente = 90004");
        Click(e.B_FecharPedido);
        EXPECT_FALSE(e.ModalClosed());
        EXPECT_EQ(mensagens(), "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
        EXPECT_EQ(pedido("fechado"), "0");
        foto(&e, "dia_07_credito_recusado");
        ui->messages.Clear();
        ui->modals.Expect<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(
            [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe &d) {
                EXPECT_EQ(d.DBT_RazaoSocial->Caption(), "CASA DE CARNES PAMPA LTDA");
                Type(d.DBE_LimiteSolicitado, "150000");
                Focus(d.DBM_Motivo);
                Type(d.DBM_Motivo, QString::fromStdString("Pedido " + novo + " acima do limite"));
                foto(&d, "dia_08_solicitacao_credito");
                Click(d.B_Grava);
                EXPECT_TRUE(d.ModalClosed()) << mensagens().toStdString();
            });
        Click(e.B_SolicitaCredito);
        EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
        const std::string solicitacao = scalar(
            "select id_limite_solicitacao from mirvo_fin.limite_solicitacao where codigo_cliente = 90004"
            " and usuario = 'VENDEDOR' and situacao = 'P' and origem = 'PD' and valor_solicitado = 150000");
        ASSERT_FALSE(solicitacao.empty()) << "the request, pending";
        // The supervisor approves it in the ERP's credit analysis, which raises the limit.
        PGconn *supervisor = db->connect("SUPERVISOR");
        erptest::exec(supervisor, "UPDATE mirvo_fin.limite_solicitacao SET situacao = 'A', valor_aprovado = 150000,"
                                  " data_aprovacao = localtimestamp, usuario_aprovacao = session_user"
                                  " WHERE id_limite_solicitacao = " + solicitacao + ";"
                                  " UPDATE mirvo_fin.cliente SET limite_credito = 150000 WHERE codigo_cliente = 90004");
        Click(e.B_FecharPedido);
        EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
        EXPECT_EQ(ui->messages.Count(), 0) << mensagens().toStdString();
    });
    EXPECT_EQ(pedido("fechado || '/' || coalesce(revalidar_pedido, 0) || '/' || situacao"), "1/0/A");
    ui->messages.Clear();

    // ---- A load list with this order and the customer's demo order 700004, the new order put
    // first, sent to shipping ------------------------------------------------------------------
    std::string romaneio;
    abreLista(vendedor);
    ASSERT_TRUE(lista->B_Carregamento->Visible());
    ui->modals.Expect<TF_AdicionaPedidoRomaneio>([&](TF_AdicionaPedidoRomaneio &f) {
        auto linhaDe = [&](TDataSet *ds, const std::string &p) {
            for (int i = 0; i < ds->RecordCount(); ++i)
                if (ds->ValueAt(i, ds->FieldByName("SEQUENCIAL_PEDIDO")).toString().toStdString() == p)
                    return i;
            return -1;
        };
        const int nosso = linhaDe(f.Q_Pedidos, novo), demo = linhaDe(f.Q_Pedidos, "700004");
        ASSERT_GE(nosso, 0) << "the closed order is a candidate";
        ASSERT_GE(demo, 0);
        ClickCell(f.DBGrid1, demo, 0);
        ClickCell(f.DBGrid1, nosso, 0, true);
        ui->messages.Answer(mrYes, "Deseja gerar um novo romaneio? ");
        Click(f.b_Adiciona);
        ASSERT_EQ(f.Q_Pedido_Romaneio->RecordCount(), 2) << mensagens().toStdString();
        romaneio = f.Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO")->AsString().toStdString();
        const auto ordem = [&] {
            return scalar("select string_agg(sequencial_pedido::text, ',' order by ordem_carregamento)"
                          " from mirvo_ven.pedido where sequencial_romaneio = " + romaneio);
        };
        const std::string antes = ordem();
        // The new order is delivered first: it moves up to lead the list.
        EXPECT_EQ(antes, "700004," + novo) << "the list takes the orders in the candidates' order";
        ClickCell(f.DBGrid2, linhaDe(f.Q_Pedido_Romaneio, novo), 0);
        Click(f.b_Sobe);
        EXPECT_EQ(ordem(), novo + ",700004");
        Type(f.Edit1, "DOCA 2 - SAIDA 5H");
        foto(&f, "dia_09_romaneio");
        Click(f.b_enviar);
        EXPECT_FALSE(f.Q_Pedido_Romaneio->Active()) << mensagens().toStdString();
        Click(f.B_Sair);
    });
    Click(lista->B_Carregamento);
    EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
    ASSERT_FALSE(romaneio.empty());
    EXPECT_EQ(scalar("select expedido || '/' || coalesce(observacoes, '') || '/' || codigo_empresa"
                     " from mirvo_ven.romaneio where sequencial_romaneio = " + romaneio),
              "1/DOCA 2 - SAIDA 5H/1");
    // Company 1 lists its orders in delivery order: the send turns it into the loading order (the
    // first delivered goes in last).
    EXPECT_EQ(scalar("select string_agg(sequencial_pedido || ':' || ordem_carregamento || ':' || usuario_inclusao_romaneio,"
                     " ' ' order by ordem_carregamento) from mirvo_ven.pedido where sequencial_romaneio = " + romaneio),
              "700004:1:VENDEDOR " + novo + ":2:VENDEDOR");
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Deseja gerar um novo romaneio? "}) << "no refusal on the way";
    ui->messages.Clear();

    // ---- The ERP invoices the list (one invoice per order, as ordered: boxes and kilos); the
    // clerk prints its sanitary certificate and transit guide ------------------------------------
    exec("INSERT INTO mirvo_mat.nota_saida (sequencial_nota_saida, nota_saida, sequencial_pedido, codigo_cliente,"
         "  codigo_empresa, sequencial_romaneio, situacao, data_emissao)"
         " SELECT 990000 + row_number() OVER (ORDER BY p.sequencial_pedido), 71000 + row_number() OVER (ORDER BY p.sequencial_pedido),"
         "        p.sequencial_pedido, p.codigo_cliente, p.codigo_empresa, p.sequencial_romaneio, 'G', localtimestamp(0)"
         "   FROM mirvo_ven.pedido p WHERE p.sequencial_romaneio = " + romaneio + ";"
         "INSERT INTO mirvo_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, peso)"
         " SELECT n.sequencial_nota_saida, i.sequencial_produto,"
         "        CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade ELSE round(i.quantidade / pr.peso_liquido) END,"
         "        CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade * pr.peso_liquido ELSE i.quantidade END"
         "   FROM mirvo_mat.nota_saida n JOIN mirvo_ven.item_pedido i ON i.sequencial_pedido = n.sequencial_pedido"
         "   JOIN mirvo_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
         "  WHERE n.sequencial_romaneio = " + romaneio);
    for (const char *entrada : {"ex_impressao_certificado_sanitario_quenari", "ex_impressao_guia_transito_caldeo"}) {
        SCOPED_TRACE(entrada);
        QString paginas;
        const QString saida = imprime(QString::fromLatin1(entrada), romaneio, &paginas);
        EXPECT_TRUE(saida.startsWith(QString::fromLatin1(entrada) + ": printed, pages ")) << saida.toStdString();
        // The customer, each line of the new order with its kilos and boxes, the list's totals.
        EXPECT_TRUE(paginas.contains("CASA DE CARNES PAMPA LTDA")) << paginas.toStdString();
        EXPECT_TRUE(paginas.contains("GOIANIA - GO"));
        for (const char *linha : {"CARNE BOVINA CONTRA FILE RESFRIADA KG +120,000 +48,00 +CAIXAS",
                                  "CARNE BOVINA FRALDINHA RESFRIADA KG +6,000 +6,00 +CAIXAS",
                                  "CARNE BOVINA COSTELA RESFRIADA KG +200,000 +133,00 +CAIXAS", " 653,000 +379,00"})
            EXPECT_TRUE(paginas.contains(QRegularExpression(QString::fromLatin1(linha)))) << linha;
    }

    // ---- The stock screen: the stock is not kept on line; after the administrator's stock update
    // (the job is his) the order holds its lines' stock on the physical base and its share of
    // today's quota ------------------------------------------------------------------------------
    atualizaEstoque();
    EXPECT_EQ(scalar("select string_agg(e.quantidade_reservada::float || '/' || e.peso_reservado::float, ' '"
                     " order by i.sequencial_produto) from mirvo_ven.estoque_reservado e"
                     " join mirvo_ven.item_pedido i using (sequencial_item_pedido) where i.sequencial_pedido = " + novo),
              "48/120 6/6 133/200");
    {
        database = erptest::adoptDataBase(vendedor);
        auto *estoque = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
        estoque->Show();
        EXPECT_EQ(estoque->RG_BaseEstoque->ItemIndex(), 0);
        for (int produto : {1003, 1004, 1005})
            EXPECT_TRUE(pedidosDoProduto(*estoque, produto).contains(QString::fromStdString(novo))) << produto;
        pedidosDoProduto(*estoque, 1005);
        estoque->Q_ConsultaDetalhe->Locate("SEQUENCIAL_PEDIDO", std::stod(novo));
        foto(estoque, "dia_10_estoque_fisico");
        SelectItem(estoque->RG_BaseEstoque, 1);
        for (int produto : {1003, 1004, 1005})
            EXPECT_TRUE(pedidosDoProduto(*estoque, produto).contains(QString::fromStdString(novo))) << produto;
        estoque->Q_ConsultaDetalhe->Locate("SEQUENCIAL_PEDIDO", std::stod(novo));
        foto(estoque, "dia_11_estoque_cota");
        SelectItem(estoque->RG_BaseEstoque, 0);   // the clerk's base stays the physical one
        estoque->Free();
    }

    // ---- The customer calls the second delivery off: the clerk reopens the restored order, the
    // supervisor cancels it; the list shows it cancelled and the stock gives its boxes back ------
    abreLista(vendedor);
    altera(resgate, [&](TF_DigitacaoPedidoDetalhe &e) {
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Reabrir");
        Click(e.B_FecharPedido);
        EXPECT_EQ(e.B_FecharPedido->Caption(), "&Fechar");
        Click(e.B_Sair);
        EXPECT_TRUE(e.ModalClosed()) << mensagens().toStdString();
    });
    EXPECT_EQ(scalar("select fechado || '/' || revalidar_pedido from mirvo_ven.pedido where sequencial_pedido = "
                     + resgate), "0/1");
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", std::stod(resgate)));
    EXPECT_FALSE(lista->B_Cancela->Enabled()) << "the clerk may not cancel";
    EXPECT_EQ(ui->messages.Count(), 0) << mensagens().toStdString();

    abreLista(db->connect("SUPERVISOR"));
    lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf("Cliente"));
    Type(lista->Word_Search, kCliente);
    Click(lista->B_Localiza);
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", std::stod(resgate)));
    ASSERT_TRUE(lista->B_Cancela->Enabled()) << "the supervisor may cancel";
    ui->messages.Answer(mrYes, "Deseja cancelar o pedido selecionado ?");
    ui->modals.Expect<TF_DigitacaoPedidoCancelamento>([&](TF_DigitacaoPedidoCancelamento &d) {
        for (int i = 0; i < d.cmbMotivo->Items()->Count(); ++i)
            if (d.cmbMotivo->Items()->Strings(i) == QLatin1String("CLIENTE DESISTIU DA COMPRA"))
                SelectItem(d.cmbMotivo, i);
        foto(&d, "dia_16_cancelamento");
        Click(d.btnConfirmar);
        EXPECT_TRUE(d.ModalClosed()) << mensagens().toStdString();
        if (!d.ModalClosed())
            d.Close();
    });
    Click(lista->B_Cancela);
    EXPECT_EQ(ui->modals.PendingScripts(), 0) << mensagens().toStdString();
    EXPECT_EQ(scalar("select situacao || '/' || sequencial_motivo_cancelamento || '/' || usuario_cancelamento"
                     " from mirvo_ven.pedido where sequencial_pedido = " + resgate), "C/2/SUPERVISOR");
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", std::stod(resgate)));
    EXPECT_EQ(lista->MainTable->FieldByName("SITUACAO_PED")->AsString(), "Cancelado");
    EXPECT_FALSE(lista->B_Cancela->Enabled());
    foto(lista, "dia_17_lista_cancelado");
    EXPECT_EQ(ui->messages.Texts(), QStringList{"Deseja cancelar o pedido selecionado ?"}) << "no refusal on the way";
    ui->messages.Clear();

    atualizaEstoque();
    EXPECT_EQ(scalar("select count(*) from mirvo_ven.estoque_reservado e join mirvo_ven.item_pedido i"
                     " using (sequencial_item_pedido) where i.sequencial_pedido = " + resgate), "0");
    {
        database = erptest::adoptDataBase(vendedor);
        auto *estoque = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
        estoque->Show();
        const QStringList fisico = pedidosDoProduto(*estoque, 1004);
        EXPECT_TRUE(fisico.contains(QString::fromStdString(novo)));
        EXPECT_FALSE(fisico.contains(QString::fromStdString(resgate))) << "its reservation given back";
        SelectItem(estoque->RG_BaseEstoque, 1);
        const QStringList cota = pedidosDoProduto(*estoque, 1004);
        EXPECT_TRUE(cota.contains(QString::fromStdString(novo)));
        EXPECT_FALSE(cota.contains(QString::fromStdString(resgate))) << "its quota share given back";
        SelectItem(estoque->RG_BaseEstoque, 0);
        estoque->Free();
    }

    EXPECT_EQ(scalar("select preco_anterior::float || '/' || preco_liberado::float || '/' || usuario || '/' ||"
                     " codigo_cliente || '/' || sequencial_produto from mirvo_ven.liberacao_preco"
                     " where sequencial_item_pedido = " + costela),
              "34.9/33.5/VENDEDOR/90004/5");
    EXPECT_EQ(linhas(), "1003:P:120:32.9 1004:U:6:33.9 1005:P:200:33.5");
    std::cerr << mensagens().toStdString() << "\n";
}

}  // namespace
