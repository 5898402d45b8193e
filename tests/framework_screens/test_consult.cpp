// The consultation base: its Localizar accepts the pending input, its title click sorts the
// query behind the grid with one marker pair, and Sair stays the last tool bar button.
#include "screens_fixture.h"

#include <C_Consult_Form5.h>
#include <SqlClausulas.h>

using namespace ui::testing;

namespace {

class TF_TesteConsulta : public TF_Consult_Form5 {
public:
    // The form builds its own controls and wires them by hand: the grid reads through DS from
    // Q_Consulta, so sorting the query's SQL changes what the grid shows. CODIGO and NOME are the
    // two columns the test can click.
    explicit TF_TesteConsulta(TComponent *AOwner) : TF_Consult_Form5(AOwner)
    {
        Q_Consulta = new TQuery(this);
        Q_Consulta->SetDatabaseName("data_base");
        Q_Consulta->SetSQL({"SELECT CODIGO, NOME FROM public.t_cliente"});
        DS = new TDataSource(this);
        DS->SetDataSet(Q_Consulta);
        Edit1 = Cria<TEdit>(this, this, "Edit1");
        Edit1->SetBounds(10, 40, 100, 22);
        // Typing alone leaves accepted empty; it is filled when Edit1 fires its exit event, so the
        // test can tell that the Localizar click made the pending input count.
        Edit1->OnExit = [this](TObject *) { accepted = Edit1->Text(); };
        DBGrid1 = Cria<TDBGrid>(this, this, "DBGrid1");
        DBGrid1->SetBounds(10, 70, 300, 200);
        DBGrid1->SetDataSource(DS);
        DBGrid1->OnTitleClick = [this](TColumn *c) { CliqueTitulo(c); };
    }
    TQuery *Q_Consulta;
    TDataSource *DS;
    TEdit *Edit1;
    TDBGrid *DBGrid1;
    QString accepted;
};

TEST_F(ScreensTest, ConsultFormLocalizarAndTitleClick)
{
    auto *f = TComponent::Create<TF_TesteConsulta>(&ui->app());
    {
        TToolBar *bar = f->ToolBar1;
        // The assertion stops the test before ButtonCount() - 1 is used as an index on a bar with
        // too few buttons.
        ASSERT_GE(bar->ButtonCount(), 5);
        EXPECT_EQ(bar->Buttons(bar->ButtonCount() - 1), f->B_Sair);
        EXPECT_FALSE(f->b_grafico->Visible());
        EXPECT_EQ(f->b_detalhe->Caption(), "&Detalhes");
        EXPECT_EQ(f->PrintDialog1->Name(), "PrintDialog1");
    }
    f->Show();
    f->Q_Consulta->Open();
    Idle();
    Type(f->Edit1, "ACME");
    Click(f->B_Localiza);
    EXPECT_EQ(f->accepted, "ACME");
    EXPECT_EQ(f->FocusedControl(), nullptr);

    const int nome = f->DBGrid1->ColumnByFieldName("NOME")->Index();
    ClickTitle(f->DBGrid1, nome);
    // The second click on the same title must give the same SQL as a single one: one marker pair
    // and one ORDER BY line, neither stacked nor reversed.
    ClickTitle(f->DBGrid1, nome);
    EXPECT_EQ(f->Q_Consulta->SQL(),
              QStringList({"SELECT CODIGO, NOME FROM public.t_cliente", SqlClausulas::MarcaWhere,
                           SqlClausulas::MarcaOrderBy, "ORDER BY \"nome\""}));
    EXPECT_EQ(f->Q_Consulta->FieldByName("NOME")->AsString(), "ALCATRA");
    EXPECT_EQ(ui->messages.Count(), 0);
    f->Free();
}

}   // namespace
