// The bottom pages of "Faturamento": reception on cancellation and its destination, the
// reversal movement and e-mail auto text checks, the product groups of the generic import and
// the products that take the invoice's volume.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Drives the bottom billing pages of the editor through a scripted modal run. SetUp seeds lookup
// rows that come mostly as an accepted and a refused example, and creates one editor without an
// owner. A test hands Altera a page name and a script; Altera queues the script, opens the record,
// lets the script act inside the modal form and then leaves without saving. Edits of the parameter
// record are therefore read from the form's dataset, while the import groups and volume products
// are read from the database, where those pages write at once.
class FaturamentoPaginas : public EditorTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the inserts and the editor rely on the test
        // environment. TearDown goes in reverse, deleting the editor before the base is taken
        // down.
        EditorTest::SetUp();
        // Each row has a role. D1 is active without a chamber, D2 active with chamber 5, D3
        // inactive. Movements 10 and 11 are both entries, but 11 belongs to species EC, which
        // counts in the cost value. The group flags in family and group order start as 100, and
        // ALCATRA is the one seeded product that already takes the volume.
        exec(R"(
            INSERT INTO mirvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo, id_camara)
                 VALUES (1, 'D1', 'DOCA UM', 1, NULL), (2, 'D2', 'DOCA CAMARA', 1, 5), (3, 'D3', 'DOCA INATIVA', 0, NULL);
            INSERT INTO mirvo_mat.especie (codigo_especie, incide_valor_custo, sobrepor_valor_custo) VALUES ('EN', 0, 0), ('EC', 1, 0);
            INSERT INTO mirvo_mat.tipo_movimentacao (codigo_tipo_movimentacao, codigo_especie, descricao, operacao)
                 VALUES (10, 'EN', 'ENTRADA ESTORNO', 'E'), (11, 'EC', 'ENTRADA COM CUSTO', 'E');
            INSERT INTO mirvo.auto_texto (id_auto_texto, nome, id_processo_notificacao) VALUES (72, 'ARQUIVO EXPEDICAO', 7);
            INSERT INTO mirvo_mat.familia (codigo_familia, nome, codigo_almoxarifado) VALUES (1, 'BOVINOS', 5), (2, 'SUINOS', 5);
            INSERT INTO mirvo_mat.grupo (codigo_familia, codigo_grupo, nome, baixa_estoque_importacao_nota)
                 VALUES (1, 1, 'TRASEIRO', 1), (1, 2, 'DIANTEIRO', 0), (2, 1, 'PERNIL', 0);
            INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, assume_volume_nota)
                 VALUES (801, 101, 'PICANHA', 0), (802, 102, 'ALCATRA', 1);
        )");
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    // The script must be queued before AlteraRegistro, which runs the modal form and comes back
    // after it closes. The queued lambda copies the script and the page name, while the tests' own
    // lambdas capture by reference, which holds because the form closes within the calling test.
    void Altera(const char *pagina, std::function<void(TF_ParametrosVendaDetalhe &, TAbaFaturamentoPaginas &)> script)
    {
        // Reopening makes the dataset read the row again, so the editor starts from what the table
        // holds now.
        MainTable->Close();
        MainTable->Open();
        ui->modals.Expect<TF_ParametrosVendaDetalhe>([this, pagina, script](TF_ParametrosVendaDetalhe &f) {
            SelectPage(f.PageControl1, f.Aba("Faturamento"));
            // Inner pages are addressed by a path, such as "Faturamento|Frete". The page name
            // arrives as a narrow string with accents, hence the UTF-8 conversion.
            SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba(QStringLiteral("Faturamento|") + QString::fromUtf8(pagina)));
            script(f, f.FaturamentoPaginas());
            // A failed ASSERT in a script returns from that script alone, so this line still runs
            // and closes the form.
            SaiSemGravar(f);
        });
        editor->AlteraRegistro(MainTable);
    }
    // Reads the record being edited, so a value shows here before any save. A cleared field reads
    // as an empty string.
    QString Campo(TF_ParametrosVendaDetalhe &f, const char *c) { return f.MainTable->FieldByName(c)->AsString(); }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(FaturamentoPaginas, ReceptionOnCancellationAndItsDestination)
{
    Altera("Cancelamento Nota", [&](TF_ParametrosVendaDetalhe &f, TAbaFaturamentoPaginas &) {
        auto *exige = f.Controle<TCheckBox>("chkExigeRecpFisRetEstCancelamento");
        auto *retorno = f.Controle<TCheckBox>("cxRetornoAutomatico");
        auto *destino = f.Controle<TControl>("edtDestinoRecep");
        EXPECT_FALSE(destino->Enabled());

        // The two check boxes exclude each other: automatic return disables the required reception
        // and opens the destination edit. The end of the test shows the opposite direction.
        Click(retorno);
        EXPECT_FALSE(exige->Enabled());
        EXPECT_TRUE(destino->Enabled());
        // The destinations offered: active ones, without a chamber at this station.
        QString sql;
        // The choice is queued before the click because the search dialog opens and closes inside
        // it. The pointer receives the query text, checked below for the chamber condition.
        EscolheNaPesquisa("DOCA UM", &sql);
        Click(f.Controle<TSpeedButton>("btnDestino"));
        EXPECT_TRUE(sql.contains("ID_CAMARA IS  NULL")) << sql.toStdString();
        EXPECT_EQ(Campo(f, "ID_DESTINO_RECEPCAO"), "1");
        EXPECT_EQ(Campo(f, "CODIGO_DESTINO"), "D1");
        EXPECT_EQ(Campo(f, "DESC_DESTINO_RECEP"), "DOCA UM");

        Digita(f, "edtDestinoRecep", "XX", "cxRetornoAutomatico");
        EXPECT_EQ(ui->messages.Last().Text, "Destino de Recepção não encontrado. Por favor, verifique!");
        // D2 has chamber 5, so the button's query leaves it out, yet its typed code is accepted
        // and its id stored.
        Digita(f, "edtDestinoRecep", "D2", "cxRetornoAutomatico");
        EXPECT_EQ(Campo(f, "ID_DESTINO_RECEPCAO"), "2");   // a typed code is saved too
        // Zero acts as a clearing code: id, code and description are all emptied, without going
        // through the not-found message.
        Digita(f, "edtDestinoRecep", "0", "cxRetornoAutomatico");
        EXPECT_EQ(Campo(f, "CODIGO_DESTINO"), "");
        EXPECT_EQ(Campo(f, "DESC_DESTINO_RECEP"), "");
        EXPECT_EQ(Campo(f, "ID_DESTINO_RECEPCAO"), "");

        // A destination is filled in again first. After the zero above the id is already empty, so
        // unticking the box would otherwise prove nothing.
        Digita(f, "edtDestinoRecep", "D1", "cxRetornoAutomatico");
        Click(retorno);   // off: the destination goes
        EXPECT_TRUE(exige->Enabled());
        EXPECT_FALSE(destino->Enabled());
        EXPECT_EQ(Campo(f, "ID_DESTINO_RECEPCAO"), "");
        Click(exige);
        EXPECT_FALSE(retorno->Enabled());
        EXPECT_EQ(Campo(f, "EXIGE_RECEPCAO_CANCELAMENTO"), "1");
    });
}

TEST_F(FaturamentoPaginas, ReversalMovementAndAutoTextAreChecked)
{
    Altera("Cancelamento Nota", [&](TF_ParametrosVendaDetalhe &f, TAbaFaturamentoPaginas &) {
        // Movement 11 is an entry, operation E, so it passes the direction rule and is refused for
        // its species' cost flag alone.
        Digita(f, "dbeTipoMovEstoqueEstorno", "11", "DBEdit48");
        EXPECT_EQ(ui->messages.Last().Text, "Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de "
                                            "Entrada e que não incida no Custo Médio.");
        EXPECT_EQ(Campo(f, "TIPO_MOV_ESTOQUE_CANCELAMENTO"), "11");
        // The refused code stays in the record, but the focus is on the movement edit and not on
        // DBEdit48, so the user must deal with it there.
        EXPECT_EQ(f.FocusedControl(), f.Controle<TWinControl>("dbeTipoMovEstoqueEstorno"));
        Digita(f, "dbeTipoMovEstoqueEstorno", "10", "DBEdit48");
        EXPECT_EQ(Campo(f, "DESC_MOV_CANCELAMENTO_ESTORNO"), "ENTRADA ESTORNO");

        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Arquivo Expedição"));
        // SetUp ties text 72 to process 7; 71 is not among its rows and is refused with the
        // process message.
        Digita(f, "dbedtAutoTexto", "71", f.Faturamento().DBVerticalGrid_Faturamento);
        EXPECT_EQ(ui->messages.Last().Text, "Código Auto Texto informado não pertence ao Processo de Notificação 7 - Comercial!");
        Digita(f, "dbedtAutoTexto", "72", f.Faturamento().DBVerticalGrid_Faturamento);
        EXPECT_EQ(Campo(f, "DESC_AUTO_TXT_EXPED_FAT_EMAIL"), "ARQUIVO EXPEDICAO");
    });
}

TEST_F(FaturamentoPaginas, ImportGroupsAreMarkedAtOnceWhileStockOutputIsOn)
{
    Altera("Importação Nota Saída (Genérica)", [&](TF_ParametrosVendaDetalhe &f, TAbaFaturamentoPaginas &p) {
        // All three groups of both families are listed, whatever their flag; the flag decides the
        // mark, not the presence of the row.
        EXPECT_EQ(p.Q_GeraSaidaEstoque->RecordCount(), 3);
        EXPECT_FALSE(p.cxGrid1->Enabled());
        EXPECT_FALSE(p.pnlMarcacao->Enabled());
        Click(f.Controle<TCheckBox>("DBCheckBox63"));
        EXPECT_TRUE(p.cxGrid1->Enabled());
        EXPECT_TRUE(f.Controle<TControl>("DBEdit93")->Enabled());
        // Joins the stored flags into one string ordered by family and group: the digits stand for
        // TRASEIRO, DIANTEIRO and PERNIL. Reading by SQL while the record is still unsaved proves
        // that marks are written at once.
        const auto marcas = [&] {
            return scalar("SELECT string_agg(baixa_estoque_importacao_nota::text, '' ORDER BY codigo_familia, codigo_grupo)"
                          "  FROM mirvo_mat.grupo");
        };
        // The flags start as 100, so 111 shows that the button sets every mark; an inversion would
        // give 011.
        Click(p.b_SelecionarTodosEtqOV);
        EXPECT_EQ(marcas(), "111");
        // Rows count from zero, so row 1 is DIANTEIRO and the middle digit drops: 111 becomes 101.
        ToggleCheck(p.cxGrid1, 1, 0);
        EXPECT_EQ(marcas(), "101");
        Click(p.b_InverterSelecaoEtqOV);
        EXPECT_EQ(marcas(), "010");
        // Starting from 010, a plain inversion would give 101; 000 shows that the marks are
        // cleared.
        Click(p.b_DesmarcarTodosEtqOv);
        EXPECT_EQ(marcas(), "000");
        MostraNaRolagem(p.cxGrid1);
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_importacao_nota").isEmpty());
    });
}

TEST_F(FaturamentoPaginas, ProductsTakingTheInvoiceVolumeAreAddedAndRemoved)
{
    Altera("Volume por Produto", [&](TF_ParametrosVendaDetalhe &, TAbaFaturamentoPaginas &p) {
        ASSERT_EQ(p.Q_VolumeProduto->RecordCount(), 1);
        EXPECT_EQ(p.Q_VolumeProduto->FieldByName("DESCRICAO")->AsString(), "ALCATRA");
        // 801 is the sequential number; the product's code is 101. The update below is keyed by
        // the same number.
        EscolheNaPesquisa("801");   // searched by the product's number
        Click(p.btnAdicionaVolume);
        EXPECT_EQ(scalar("SELECT assume_volume_nota FROM mirvo_ven.produto WHERE sequencial_produto = 801"), "1");
        // The list is refreshed after the insertion: ALCATRA from the seed plus PICANHA.
        EXPECT_EQ(p.Q_VolumeProduto->RecordCount(), 2);
        // The confirmation appears during the click, so its answer has to be waiting beforehand.
        ui->messages.Answer(mrYes, "Deseja excluir o registro?");
        Click(p.btnExcluirVolume);   // the first row: ALCATRA
        EXPECT_EQ(scalar("SELECT string_agg(descricao, ',') FROM mirvo_ven.produto WHERE assume_volume_nota = 1"), "PICANHA");
        EXPECT_EQ(p.Q_VolumeProduto->RecordCount(), 1);
    });
    // Cancelling the record keeps the product flagged.
    EXPECT_EQ(scalar("SELECT assume_volume_nota FROM mirvo_ven.produto WHERE sequencial_produto = 801"), "1");
}

}  // namespace

// "Tipo Baixa", "Destino Recepção" and "Auto Texto" search by their button only; F3 in their
// edits opens nothing, while the reversal movement beside them does search with F3.
TEST_F(FaturamentoPaginas, OnlySomeLookupsSearchWithF3)
{
    Altera("Cancelamento Nota", [&](TF_ParametrosVendaDetalhe &f, TAbaFaturamentoPaginas &) {
        // Without this click the destination edit stays disabled and the enabled check in the loop
        // would stop the cases.
        Click(f.Controle<TCheckBox>("cxRetornoAutomatico"));   // the destination edit takes input
        const struct {
            const char *pagina, *edit;
            bool pesquisa;
        } casos[] = {
            {"Cancelamento Nota", "dbeTipoMovEstoqueEstorno", true},
            {"Cancelamento Nota", "DBEdit37", false},
            {"Cancelamento Nota", "edtDestinoRecep", false},
            {"Arquivo Expedição", "dbedtAutoTexto", false},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.edit);
            SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba(QStringLiteral("Faturamento|") + QString::fromUtf8(c.pagina)));
            auto *edit = f.Controle<TDBEdit>(c.edit);
            ASSERT_TRUE(edit->Enabled());
            Focus(edit);
            // The dialogs are counted from just before the key, so those run by earlier cases do
            // not blur this one.
            const auto antes = ui->modals.Runs().size();
            // A search script is queued just for the edit expected to open one; for the others the
            // key must leave the count unchanged.
            if (c.pesquisa)
                EscolheNaPesquisa(QString());   // cancelled
            PressKey(edit, VK_F3);
            EXPECT_EQ(ui->modals.Runs().size() - antes, c.pesquisa ? 1u : 0u);
        }
    });
}

// Coming back to the billing page "Frete" always shows its "Geral" page first, whichever inner
// page was left open.
TEST_F(FaturamentoPaginas, TheFreightPageOpensOnItsGeneralPage)
{
    Altera("Frete", [&](TF_ParametrosVendaDetalhe &f, TAbaFaturamentoPaginas &) {
        TPageControl *faturamento = f.Abas().PaginasDe("Faturamento");
        TPageControl *frete = f.Abas().PaginasDe("Faturamento|Frete");
        ASSERT_NE(frete, nullptr);
        SelectPage(frete, f.Aba("Faturamento|Frete|Modalidade"));
        // Makes sure the inner page really moved to "Modalidade"; otherwise the last check could
        // pass on a page that never left "Geral".
        ASSERT_EQ(frete->ActivePage(), f.Aba("Faturamento|Frete|Modalidade"));
        // The reset is tied to coming back, so the test leaves "Frete" for another billing page
        // and then returns.
        SelectPage(faturamento, f.Aba("Faturamento|Volume por Produto"));
        SelectPage(faturamento, f.Aba("Faturamento|Frete"));
        EXPECT_EQ(frete->ActivePage(), f.Aba("Faturamento|Frete|Geral"));
    });
}

// The note observations carry their own captions.
TEST_F(FaturamentoPaginas, TheNoteObservationCaptions)
{
    Altera("Observações Nota", [&](TF_ParametrosVendaDetalhe &f, TAbaFaturamentoPaginas &) {
        const struct {
            const char *rotulo, *titulo;
        } casos[] = {
            {"lbedObservacaoNotaPauta", "Observação para Notas na Pauta"},
            {"lbmmObservacaoCorpoNota", "Observação Corpo Nota"},
            {"lbedObservacaoLocalEntrega", "Observação Local de Entrega"},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.rotulo);
            auto *l = f.Controle<TLabel>(c.rotulo);
            // Stops the script before a null label is dereferenced on the next line.
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->Caption(), QString::fromUtf8(c.titulo));
        }
    });
}
