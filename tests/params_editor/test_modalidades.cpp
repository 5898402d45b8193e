// Freight modalities on the billing page "Frete": the list in numeric code order (10 after 9), the modality
// dialog with its required fields, adding and removing written at once, and the default-modality
// combo over the codes an electronic invoice knows.
#include "editor_fixture.h"

#include <U_ParametrosVendaDetalhe.h>

using namespace ui::testing;

namespace {

// Runs the parameter editor as a user would and checks the freight data both in its datasets and
// in the tables. The fixture stores five modalities and a default, reloads MainTable and creates
// the editor. Each test first queues a script with ui->modals.Expect, then calls AlteraRegistro,
// which shows the editor and lets the script run. What stands after that call reads the tables, so
// it sees what was really written and not what was only pending in the record.
class Modalidades : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Inserted out of order on purpose: neither insertion order (10, 2, 9, 0, 1) nor text
        // order (0, 1, 10, 2, 9) gives the expected 0, 1, 2, 9, 10.
        exec("INSERT INTO mirvo_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao, tipo_transporte)"
             " VALUES (10, 'RETIRADA', 'X'), (2, 'TERCEIROS', 'T'), (9, 'SEM FRETE', 'X'), (0, 'CIF', 'T'), (1, 'FOB', 'T')");
        exec("UPDATE mirvo_ven.parametros SET frete_padrao = '1' WHERE codigo_empresa = 1");
        // The UPDATE went past the dataset, so it is reopened to load the new default before the
        // editor shows it.
        MainTable->Close();
        MainTable->Open();
        editor = new TF_ParametrosVendaDetalhe(nullptr);
    }
    void TearDown() override
    {
        delete editor;
        EditorTest::TearDown();
    }
    // Collects the codes in dataset order, which is what the order checks compare. It leaves the
    // cursor at the end, so callers use Locate before reading a particular row.
    static QStringList Codigos(TDataSet *q)
    {
        QStringList r;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName("CODIGO_MODALIDADE_FRETE")->AsString();
        return r;
    }
    TF_ParametrosVendaDetalhe *editor = nullptr;
};

TEST_F(Modalidades, ListDialogChecksWrittenAtOnceAndTheDefaultCombo)
{
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Faturamento"));
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Frete"));
        // The default combo: the known codes only, shown with their description.
        auto *padrao = f.Controle<TDBLookupComboBox>("ModalidadePadrao");
        // A failed ASSERT leaves only this lambda: the rest of the script is skipped, but the test
        // body goes on after AlteraRegistro.
        ASSERT_NE(padrao, nullptr);
        EXPECT_EQ(padrao->Text(), "1 - FOB");
        EXPECT_EQ(padrao->count(), 4) << "10 is not a code of the electronic invoice";
        // The four items are 0, 1, 2 and 9, so index 3 is code 9. The choice changes the record
        // without posting it, which is why leaving the editor asks a question later.
        SelectItem(padrao, 3);
        EXPECT_EQ(f.MainTable->FieldByName("FRETE_PADRAO")->AsString(), "9");

        SelectPage(f.Abas().PaginasDe("Faturamento|Frete"), f.Aba("Faturamento|Frete|Modalidade"));
        EXPECT_EQ(Codigos(f.Q_ModalidadeFrete), QStringList({"0", "1", "2", "9", "10"}));
        ASSERT_TRUE(f.Q_ModalidadeFrete->Locate("CODIGO_MODALIDADE_FRETE", 2));
        // RecNo counts from 1 and the grid row from 0: code 2 is the third record, so its text is
        // read from row 2.
        EXPECT_EQ(f.grdModalidadeFrete->Columns(2)->DisplayText(f.Q_ModalidadeFrete->RecNo() - 1), "Terceiro");
        EXPECT_FALSE(SaveScreenshot(&f, QString::fromStdString(erptest::outputDir()), "params_editor_modalidades").isEmpty());

        // Each required field is refused in turn, the dialog stays open until all are given.
        ui->modals.Expect<TF_ParametrosVendaDetalheModalidadeFrete>([&](TF_ParametrosVendaDetalheModalidadeFrete &d) {
            EXPECT_EQ(d.Caption(), "Detalhes Modalidade Frete");
            Click(d.B_Grava);
            EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Atenção! É necessário informar a Código da Modalidade do Frete."));
            Type(d.edCodigo, "5");
            Click(d.B_Grava);
            EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Atenção! É necessário informar a Descrição da Modalidade do Frete."));
            Type(d.edDescricao, "PROPRIO REMETENTE");
            Click(d.B_Grava);
            EXPECT_EQ(ui->messages.Last().Text, QStringLiteral("Atenção! É necessário informar a Tipo Transporte da Modalidade do Frete."));
            EXPECT_FALSE(d.ModalClosed());
            // Checked before the valid save, to show that the three refused attempts inserted
            // nothing.
            EXPECT_EQ(scalar("SELECT count(*) FROM mirvo_fis.modalidade_frete_nfe WHERE codigo_modalidade_frete = 5"), "0");
            SelectItem(d.rgTipoTransporte, 0);
            EXPECT_FALSE(SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), "params_modalidade_frete").isEmpty());
            Click(d.B_Grava);
            EXPECT_TRUE(d.ModalClosed());
        });
        Click(f.btnNovaModalidadeFrete);
        // The new 5 must appear between 2 and 9 at once, with the list still in numeric order.
        EXPECT_EQ(Codigos(f.Q_ModalidadeFrete), QStringList({"0", "1", "2", "5", "9", "10"}));
        ASSERT_TRUE(f.Q_ModalidadeFrete->Locate("CODIGO_MODALIDADE_FRETE", 5));
        EXPECT_EQ(f.Q_ModalidadeFrete->FieldByName("TIPO_TRANSPORTE_DESC")->AsString(), QStringLiteral("Próprio"));

        // Removing asks first; "No" keeps the row.
        ASSERT_TRUE(f.Q_ModalidadeFrete->Locate("CODIGO_MODALIDADE_FRETE", 10));
        ui->messages.Answer(mrNo, "Deseja excluir registro?");
        Click(f.btnExcluirModalidadeFrete);
        EXPECT_EQ(f.Q_ModalidadeFrete->RecordCount(), 6);
        // There is no second Locate: the refused removal must leave the cursor on 10, or another
        // row would be deleted and the final table check would fail.
        ui->messages.Answer(mrYes, "Deseja excluir registro?");
        Click(f.btnExcluirModalidadeFrete);
        EXPECT_EQ(f.Q_ModalidadeFrete->RecordCount(), 5);
        // Leaving the editor without saving the record keeps both modality changes.
        ui->messages.Answer(mrNo, "Dados alterados. Deseja gravar o registro?");
        Click(f.B_Sair);
    });
    editor->AlteraRegistro(MainTable);
    // 5P is there and 10X is gone although the record was abandoned, so the modality changes do
    // not depend on saving the editor.
    EXPECT_EQ(scalar("SELECT string_agg(codigo_modalidade_frete || tipo_transporte, ',' ORDER BY codigo_modalidade_frete)"
                     " FROM mirvo_fis.modalidade_frete_nfe"),
              "0T,1T,2T,5P,9X");
    EXPECT_EQ(scalar("SELECT frete_padrao FROM mirvo_ven.parametros WHERE codigo_empresa = 1"), "1") << "record not saved";
}

// Counterpart of the abandoned change above: the default modality reaches the table only through
// B_Grava. Item 0 of the combo is code 0, which differs from the stored 1.
TEST_F(Modalidades, TheDefaultModalityIsSavedWithTheRecord)
{
    ui->modals.Expect<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe &f) {
        SelectPage(f.PageControl1, f.Aba("Faturamento"));
        SelectPage(f.Abas().PaginasDe("Faturamento"), f.Aba("Faturamento|Frete"));
        SelectItem(f.Controle<TDBLookupComboBox>("ModalidadePadrao"), 0);
        Click(f.B_Grava);
    });
    editor->AlteraRegistro(MainTable);
    EXPECT_EQ(scalar("SELECT frete_padrao FROM mirvo_ven.parametros WHERE codigo_empresa = 1"), "0");
}

}  // namespace
